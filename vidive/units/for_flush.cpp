// FLUSH: what the unit holds back is handed to the system, so that another
// process (or a person at the terminal) sees it. That is the complete
// records BUFFERED output collected and, on standard output, the record a
// non-advancing WRITE left open, written as a prompt without its line end.
// An open record of a file stays open: a later WRITE continues it, and the
// file gets it whole when it ends.
#include <cstring>

#include "for_entries.h"
#include "for_position.h"
#include "platform/plat_file.h"

namespace {

bool own_record_open(const LUB* lub) {
  const for_shared_file* sf = lub->share;
  return (lub->status_flags & lub_status::FORMATTED) && sf != nullptr && sf->out_pending &&
         sf->pending_lub == lub;
}

// Moves the open record of `n` bytes from `from` to the new record start
// after the waiting records went out, with the pointers into it.
void move_open_record(LUB* lub, std::uint8_t* from, std::uint32_t n) {
  std::uint8_t* to = record_start(lub);
  if (to == from) return;
  std::memmove(to, from, n);
  const std::ptrdiff_t d = to - from;
  lub->cur += d;
  lub->item_pos += d;
  if (lub->rec_high) lub->rec_high += d;
  lub->rec_end = from + n + d;
}

// Writes the waiting BUFFERED records. A record a non-advancing WRITE left
// open after them moves to the start of the buffer, where the next record
// begins once they are written.
for_cond_t write_waiting_records(LUB* lub) {
  if (!own_record_open(lub) || lub->pend_end == nullptr)
    return for__pos_flush(lub, FOR_S_ERRDURWRI);
  std::uint8_t* from = lub->pend_end;
  const std::uint32_t n = static_cast<std::uint32_t>(lub->rec_end - from);
  const for_cond_t c = for__pos_flush(lub, FOR_S_ERRDURWRI);
  move_open_record(lub, from, n);
  return c;
}

// The units connected to the console by default until a program opens
// them: before their first statement they hold nothing, and that is no error.
bool has_console_default(std::int32_t unit) {
  return (unit >= FOR_UNIT_READ && unit <= FOR_UNIT_PRINT) || unit == 0 || unit == 5 || unit == 6;
}

}  // namespace

// Statement type INQUIRE: taking the unit must not write out a record this
// unit left open, which a FLUSH of a file keeps open.
FOR_EXPORT std::int32_t for_flush(for_stmt_block* block, std::int32_t unit, std::uint32_t cw) {
  if (unit <= FOR_UNIT_INTERNAL || unit > FOR_UNIT_MAX)
    return for__lookup_error(FOR_S_FLUSHLUNIT, unit, cw);
  LUB* lub;
  std::int32_t result;
  if (!for__pos_acquire(block, unit, cw, FOR_STMT_INQUIRE, false, &lub, &result)) return result;
  if (!(lub->status_flags & lub_status::CONNECTED)) {
    const std::int32_t r = for__pos_end(lub);
    if (has_console_default(unit)) return r;
    return for__lookup_error(FOR_S_FLUSHNOTCON, unit, cw);
  }
  if (own_record_open(lub) && writes_to_terminal(lub)) {
    // A failed write of the prompt was dispatched and the unit released.
    const for_cond_t p = lub_flush_shared(lub, FOR_STMT_REWIND);
    if (p != FOR_S_SUCCESS) return for_cond_number(p);
  }
  const for_cond_t c = write_waiting_records(lub);
  if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
  return for__pos_end(lub);
}
