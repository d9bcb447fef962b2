// REWIND: the unit goes back to the start of its file; the next
// sequential WRITE cuts off what followed.
#include "for_entries.h"
#include "for_position.h"
#include "platform/plat_file.h"

namespace {

// Record number and flags change here only once the sync, the file ending and the seek have all
// succeeded; an early return skips those updates.
for_cond_t rewind_unit(LUB* lub) {
  const std::uint32_t st = lub->status_flags;
  if (!(st & (lub_status::SEQUENTIAL | lub_status::APPEND)) && !for__pos_direct_compat(lub))
    return FOR_S_REWERR;
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return FOR_S_REWERR;
  if (end_compatible_file(lub) != FOR_S_SUCCESS) return FOR_S_REWERR;
  if (!plat::seek_file(lub->handle, 0, plat::kFileBegin, nullptr)) {
    // Only a failed seek records the system error here, read before another call can replace it.
    lub->os_error = plat::last_error();
    return FOR_S_REWERR;
  }
  lub->recno = 1;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  lub->status_flags &= ~lub_status::APPEND;
  if (lub->io_kind == FOR_IO_COMPAT_SEQ) lub->option_flags |= lub_option::COMPAT_AT_START;
  // Units that pass for__pos_direct_compat are not marked, so a rewind alone does not set up their
  // later records to be cut.
  if (!for__pos_direct_compat(lub)) lub->status_flags |= lub_status::TRUNCATE;
  return FOR_S_SUCCESS;
}

}  // namespace

FOR_EXPORT std::int32_t for_rewind(for_stmt_block* block, std::int32_t unit, std::uint32_t cw) {
  LUB* lub;
  std::int32_t result;
  if (!for__pos_acquire(block, unit, cw, FOR_STMT_REWIND, false, &lub, &result)) return result;
  // Rewinding an unconnected unit does nothing, but still ends through for__pos_end.
  if (!(lub->status_flags & lub_status::CONNECTED)) return for__pos_end(lub);
  for_cond_t c = for__pos_flush(lub, FOR_S_REWERR);
  // A failed flush skips the rewind and becomes the statement's status.
  if (c == FOR_S_SUCCESS) c = rewind_unit(lub);
  if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
  return for__pos_end(lub);
}
