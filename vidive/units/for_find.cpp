// FIND, and the positioning of a direct unit at a record that FIND and
// DELETE share.
#include <cstdarg>

#include "for_catalog.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_fmt_stmt.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

// Does not check recno: callers must have made sure that it is at least 1 and within maxrec, or
// the offset is wrong.
for_cond_t for__position_record(LUB* lub, std::int32_t recno) {
  // Bytes read ahead belong to another record now.
  lub->ra_pos = nullptr;
  lub->readahead = 0;
  // The count and the flag go together with the pointer; for_eof subtracts unused read-ahead from
  // the file position, so a stale count would falsify its answer.
  lub->status_flags &= ~lub_status::READ_AHEAD;
  // Widened before multiplying so that large files do not overflow. Record 3 with 200-byte records
  // starts at byte 400.
  const std::int64_t offset = (static_cast<std::int64_t>(recno) - 1) * lub->rec_bytes;
  plat::set_last_error(0);
  if (!plat::seek_file(lub->handle, offset, plat::kFileBegin, nullptr)) {
    // The error was cleared before the seek, so an old code cannot be reported; a failure that
    // sets none is stored as 1.
    lub->os_error = plat::last_error() ? plat::last_error() : 1;
    return FOR_S_DELERR;
  }
  // Changed only after the seek succeeded, so a failed one leaves the old record number.
  lub->recno = recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_S_SUCCESS;
}

std::int32_t for__keyed_end(LUB* u, std::int32_t unit, std::uint32_t cw) {
  // The statement's flags are cleared while the unit is still held, before lub_release gives it
  // up.
  u->status_flags &= ~lub_status::STMT_END_CLEAR;
  u->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  u->option_flags &= ~lub_option::STMT_END_CLEAR;
  const for_cond_t c = lub_release(unit, 0);
  return c == FOR_S_SUCCESS ? 0 : for__lookup_error(c, unit, cw);
}

void for__keyed_copy_bits(LUB* u, std::uint32_t cw, bool with_end) {
  // Both bits are cleared first, so nothing lingers from an earlier statement. DELETE passes
  // with_end as false and so never has END_PRESENT set.
  u->status_flags &= ~(lub_status::USER_HANDLES_ERRORS | lub_status::END_PRESENT);
  if (cw & for_cw::ERR_OR_IOSTAT) u->status_flags |= lub_status::USER_HANDLES_ERRORS;
  if (with_end && (cw & for_cw::END)) u->status_flags |= lub_status::END_PRESENT;
}

namespace {

// A DEFINED unit is connected when a statement first needs its file.
for_cond_t connect_defined(LUB* u, std::uint32_t cw, std::uint32_t extra) {
  if (u->status_flags & lub_status::CONNECTED) return FOR_S_SUCCESS;
  for__copy_option_bits(u, cw, extra);
  return lub_connect_default(u, FOR_ACC_DIRECT, FOR_STAT_UNKNOWN, FOR_FORM_UNFORMATTED);
}

}  // namespace

// FIND (unit'recno): position at the record and tell the associated
// variable.
FOR_EXPORT std::int32_t for_find(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                 std::int32_t recno, ...) {
  va_list ap;
  va_start(ap, recno);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
  LUB* u = nullptr;
  for_cond_t c = lub_get(unit, &u, block, FOR_STMT_FIND);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  for__keyed_copy_bits(u, cw, true);
  // Tested before connecting: DEFINE FILE has already set DIRECT, so its units pass while still
  // unconnected.
  if (!(u->status_flags & lub_status::DIRECT))
    return for__io_error(FOR_IOACT_END_STATEMENT, FOR_S_OPEDEFREQ, FOR_S_OPEDEFREQ, u);
  c = connect_defined(u, cw, extra);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_DISCARD, c, c, u);
  // A maxrec of 0 means no upper limit. With 100 records defined, 100 passes and 101 is refused.
  if (recno < 1 || (u->maxrec != 0 && recno > u->maxrec))
    return for__io_error(FOR_IOACT_END_STATEMENT, FOR_S_RECNUMOUT, FOR_S_RECNUMOUT, u);
  c = for__position_record(u, recno);
  // Runs after positioning, when recno already holds the record found.
  if (c == FOR_S_SUCCESS) c = for__fmt_store_assoc(u).returned;
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
  return for__keyed_end(u, unit, cw);
}
