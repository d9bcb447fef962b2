// Unformatted direct-access READ: the record numbered by REC= is read into
// the buffer (or, when its first element is the whole record or a large
// part of it, that part straight into the variable) and the items take its
// bytes.
#include <cstdarg>
#include <cstring>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt_stmt.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_stmt.h"
#include "for_unf_item.h"

namespace {

bool relative_alt(const LUB* lub) {
  return lub->org == FOR_ORG_RELATIVE && (lub->status_flags & lub_status::ALT_COMPAT);
}

for_io_fail rdir_check(LUB* lub, const for_stmt_args& a) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::KEYED) return {FOR_S_DIRIOKEY, FOR_S_MIXFILACC};
  if (st & lub_status::FORMATTED) return for_io_failure(FOR_S_UNFIOFMT);
  if (a.recno < 1 || (lub->maxrec != 0 && a.recno > lub->maxrec))
    return for_io_failure(FOR_S_RECNUMOUT);
  return FOR_IO_OK;
}

for_io_fail read_record(LUB* lub) {
  lub->mode_flags &= ~lub_mode::FIRST_ITEM;
  const for_cond_t c = get_direct_record(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  if (relative_alt(lub) && lub->cur < lub->rec_end) ++lub->cur;
  return FOR_IO_OK;
}

// FIXED records are read when the first element is moved, so that an
// element of the whole record, or a large one at its start, can be read
// straight into the variable.
for_io_fail rdir_prepare(LUB* lub, const for_stmt_args& a) {
  lub->recno = a.recno;
  for__unf_clear_stmt_bits(lub);
  if (lub->rectype == FOR_RT_FIXED && !relative_alt(lub)) {
    lub->mode_flags |= lub_mode::FIRST_ITEM;
    return FOR_IO_OK;
  }
  return read_record(lub);
}

for_io_fail get_element(LUB* lub, std::uint8_t* a, std::uint32_t n, bool /*only*/) {
  if (lub->mode_flags & lub_mode::FIRST_ITEM) {
    if (for__unf_fixed_straight(lub, n)) {
      lub->item_addr = a;
      lub->item_len = n;
      lub->mode_flags |= lub_mode::DIRECT_READ_ITEM;
    }
    for_io_fail f = read_record(lub);
    if (f.failed() || (lub->mode_flags & lub_mode::DIRECT_READ_ITEM)) return f;
  }
  if (n > static_cast<std::uint32_t>(lub->rec_end - lub->cur)) return for_io_failure(FOR_S_INPSTAREQ);
  for__unf_copy(a, lub->cur, n);
  lub->cur += n;
  return FOR_IO_OK;
}

for_io_fail rdir_item(LUB* lub, const for_item& item) {
  return for__unf_get_item(lub, item, get_element);
}

// A READ without items still reads its record, so that a record that does
// not exist is an error.
for_io_fail rdir_finish(LUB* lub) {
  for_io_fail f = FOR_IO_OK;
  if (lub->mode_flags & lub_mode::FIRST_ITEM) f = read_record(lub);
  for__unf_clear_stmt_bits(lub);
  if (f.failed()) return f;
  return for__fmt_store_assoc(lub);
}

const for_stmt_kind kReadDir = {FOR_STMT_READ, FOR_ACC_DIRECT, FOR_STAT_OLD, FOR_FORM_UNFORMATTED,
                                true, nullptr, false, rdir_check, rdir_prepare, rdir_item,
                                rdir_finish};

}  // namespace

FOR_EXPORT std::int32_t for_read_dir(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                     const std::uint8_t* desc, const std::uint32_t* args,
                                     std::int32_t recno, ...) {
  va_list ap;
  va_start(ap, recno);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  for_stmt_args a = for__stmt_args(block, cw, extra);
  a.recno = recno;
  return for__stmt_start(kReadDir, block, unit, a, desc, args);
}

FOR_EXPORT std::int32_t for_read_dir_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                          const std::uint32_t* args) {
  return for__stmt_items(kReadDir, block, desc, args);
}
