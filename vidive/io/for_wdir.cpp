// Unformatted direct-access WRITE: the record numbered by REC= is built in
// the buffer (or, when the statement's only item is exactly one record,
// taken straight from the variable) and written at its place in the file.
#include <cstdarg>
#include <cstring>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt_stmt.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "for_put.h"
#include "for_stmt.h"
#include "for_unf_item.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

// Both wdir_prepare and put_element ask this, and they must agree: a record that starts with a
// mark byte can't be written straight from a variable holding data alone.
bool relative_alt(const LUB* lub) {
  return lub->org == FOR_ORG_RELATIVE && (lub->status_flags & lub_status::ALT_COMPAT);
}

for_io_fail wdir_check(LUB* lub, const for_stmt_args& a) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::READONLY) return for_io_failure(FOR_S_WRIREAFIL);
  if (st & lub_status::KEYED) return {FOR_S_DIRIOKEY, FOR_S_MIXFILACC};
  if (st & lub_status::FORMATTED) return {FOR_S_UNFIOFMT, FOR_S_MIXFILACC};
  // Record numbers start at 1, and a maxrec of 0 means no upper limit. With maxrec 10, record 10
  // passes and 11 fails.
  if (a.recno < 1 || (lub->maxrec != 0 && a.recno > lub->maxrec))
    return for_io_failure(FOR_S_RECNUMOUT);
  return FOR_IO_OK;
}

// The record starts at the buffer; a RELATIVE record of the second
// compatibility mode begins with its record mark, a blank.
for_io_fail wdir_prepare(LUB* lub, const for_stmt_args& a) {
  lub->recno = a.recno;
  lub->ra_pos = nullptr;
  lub->readahead = 0;
  lub->status_flags &= ~lub_status::READ_AHEAD;
  // The bits are cleared before FIRST_ITEM is set, so the new statement starts without a
  // DIRECT_WRITE_ITEM left from an earlier one.
  for__unf_clear_stmt_bits(lub);
  lub->mode_flags |= lub_mode::FIRST_ITEM;
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + lub->rec_bytes;
  if (relative_alt(lub)) *lub->cur++ = ' ';
  return FOR_IO_OK;
}

// Called back by for__unf_put_item. In the straight case nothing is copied: only address and
// length are kept, so the variable must stay valid and unchanged until wdir_finish writes it.
for_io_fail put_element(LUB* lub, const std::uint8_t* a, std::uint32_t n, bool only, bool) {
  if (only && lub->rectype == FOR_RT_FIXED && n == lub->rec_bytes && !relative_alt(lub)) {
    lub->item_addr = const_cast<std::uint8_t*>(a);
    lub->item_len = n;
    lub->mode_flags |= lub_mode::DIRECT_WRITE_ITEM;
    return FOR_IO_OK;
  }
  // The record can't grow, since its length fixes where the next one lies. With rec_bytes 80 and a
  // leading mark, 79 bytes remain and an 80-byte element fails.
  if (n > static_cast<std::uint32_t>(lub->rec_end - lub->cur)) return for_io_failure(FOR_S_OUTSTAOVE);
  for__unf_copy(lub->cur, a, n);
  lub->cur += n;
  return FOR_IO_OK;
}

for_io_fail wdir_item(LUB* lub, const for_item& item) {
  return for__unf_put_item(lub, item, put_element);
}

// The single item of exactly one record, written from the variable at the
// record's place.
for_cond_t write_item_straight(LUB* lub) {
  // Widened to 64 bits before multiplying, so large files don't overflow. Record 3 of 80 bytes
  // starts at offset 160.
  const std::int64_t offset = (static_cast<std::int64_t>(lub->recno) - 1) * lub->rec_bytes;
  // A false return from the seek counts as failure only with a nonzero last error, so a stale code
  // must be cleared first.
  plat::set_last_error(0);
  if (!plat::seek_file(lub->handle, offset, plat::kFileBegin, nullptr) && plat::last_error() != 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return for__unf_write(lub, lub->item_addr, lub->item_len);
}

for_io_fail wdir_finish(LUB* lub) {
  // The choice reads DIRECT_WRITE_ITEM, so it comes before the bits are cleared. They are cleared
  // on failure too, but recno advances only on success: writing record 5 leaves 6, which is in
  // place before for__fmt_store_assoc runs.
  const for_cond_t c = (lub->mode_flags & lub_mode::DIRECT_WRITE_ITEM) ? write_item_straight(lub)
                                                                        : put_direct_record(lub);
  for__unf_clear_stmt_bits(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return for__fmt_store_assoc(lub);
}

// All three entry points pass this same table, so a statement's later items meet the same
// callbacks as its first.
const for_stmt_kind kWriteDir = {FOR_STMT_WRITE, FOR_ACC_DIRECT, FOR_STAT_UNKNOWN,
                                 FOR_FORM_UNFORMATTED, true, nullptr, false,
                                 wdir_check, wdir_prepare, wdir_item, wdir_finish};

}  // namespace

FOR_EXPORT std::int32_t for_write_dir(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                      const std::uint8_t* desc, const std::uint32_t* args,
                                      std::int32_t recno, ...) {
  va_list ap;
  va_start(ap, recno);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  for_stmt_args a = for__stmt_args(block, cw, extra);
  a.recno = recno;
  return for__stmt_start(kWriteDir, block, unit, a, desc, args);
}

FOR_EXPORT std::int32_t for_write_dir_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                           const std::uint32_t* args) {
  return for__stmt_items(kWriteDir, block, desc, args);
}

// Takes a LUB already in hand instead of a unit number, with no statement block and no extra
// option.
std::int32_t for__write_dir_on(LUB* lub, std::uint32_t cw, const std::uint8_t* desc,
                               const std::uint32_t* args, std::int32_t recno) {
  for_stmt_args a = for__stmt_args(nullptr, cw, 0);
  a.recno = recno;
  return for__stmt_continue(kWriteDir, lub, a, desc, args);
}
