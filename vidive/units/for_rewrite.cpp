// REWRITE: the record last read is written again, as a direct WRITE of
// that record with the statement's items (unformatted or formatted).
#include "for_catalog.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"

namespace {

// The checks of REWRITE before the record is replaced; the unit's recno
// becomes the number of the record last read.
for_io_fail check_rewrite(LUB* u, bool formatted) {
  const std::uint32_t st = u->status_flags;
  if (!(st & lub_status::CONNECTED)) return for_io_failure(FOR_S_NOCURREC);
  if (st & lub_status::READONLY) return for_io_failure(FOR_S_WRIREAFIL);
  if (st & lub_status::SEQUENTIAL) return for_io_failure(FOR_S_MIXFILACC);
  if (formatted && !(st & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  if (!formatted && (st & lub_status::FORMATTED)) return {FOR_S_UNFIOFMT, FOR_S_MIXFILACC};
  if (u->recno <= 0) return for_io_failure(FOR_S_RECNUMOUT);
  if (u->recno > 1) --u->recno;
  return FOR_IO_OK;
}

// Acquires the unit and checks it; null when the statement has ended
// (its status in *result).
LUB* start_rewrite(for_stmt_block* block, std::int32_t unit, std::uint32_t cw, bool formatted,
                   std::int32_t* result) {
  if (unit == FOR_UNIT_INTERNAL) {
    *result = for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
    return nullptr;
  }
  LUB* u = nullptr;
  const for_cond_t c = lub_get(unit, &u, block, FOR_STMT_REWRITE);
  if (c != FOR_S_SUCCESS) {
    *result = for__lookup_error(c, unit, cw);
    return nullptr;
  }
  for__keyed_copy_bits(u, cw, true);
  const for_io_fail f = check_rewrite(u, formatted);
  if (f.failed()) {
    *result = for__io_error(FOR_IOACT_END_STATEMENT, f.reported, f.returned, u);
    return nullptr;
  }
  u->mode_flags |= lub_mode::REWRITE_ACTIVE;
  return u;
}

}  // namespace

// REWRITE (unit) items
FOR_EXPORT std::int32_t for_rewrite(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                    const std::uint8_t* desc, const std::uint32_t* args) {
  std::int32_t result = 0;
  LUB* u = start_rewrite(block, unit, cw, false, &result);
  if (u == nullptr) return result;
  return for__write_dir_on(u, cw, desc, args, u->recno);
}

// REWRITE (unit, format) items
FOR_EXPORT std::int32_t for_rewrite_fmt(for_stmt_block* block, std::int32_t unit,
                                        std::uint32_t cw, const std::uint8_t* desc,
                                        const std::uint32_t* args, const void* format, ...) {
  std::int32_t result = 0;
  LUB* u = start_rewrite(block, unit, cw, true, &result);
  if (u == nullptr) return result;
  return for__write_dir_fmt_on(block, u, cw, desc, args, u->recno, format);
}

// The item calls are those of the direct WRITE the statement became.

FOR_EXPORT std::int32_t for_rewrite_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                         const std::uint32_t* args) {
  return for_write_dir_xmit(block, desc, args);
}

FOR_EXPORT std::int32_t for_rewrite_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                             const std::uint32_t* args) {
  return for_write_dir_fmt_xmit(block, desc, args);
}
