// The exit handler run at the end of the program by for_rtl_finish_, STOP,
// EXIT and severe reports: every unit still connected is closed as CLOSE
// closes it, so that waiting records reach their files, and the
// exception-context record is released.
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_globals.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_open_internal.h"
#include "for_put.h"
#include "for_reentrancy.h"
#include "platform/platform.h"

namespace {

// A unit a console event could not close: the statement it interrupted
// holds it. Its whole records are written all the same.
void note_unit_held(const LUB* lub) {
  char message[FOR_DIAG_MESSAGE_SIZE];
  for__unit_message(FOR_S_RECIOOPE, lub->unit, lub->name ? lub->name : "", message,
                    sizeof message);
  for__issue_diagnostic(0, FOR_SEV_ERROR, 1, for_cond_number(FOR_S_RECIOOPE), message, 0, 0,
                        nullptr, 0, nullptr, 0);
}

// Closes one unit the walk handed out; the unit is freed afterwards.
void close_at_exit(LUB* lub) {
  const std::int32_t unit = lub->unit;
  if (lub->status_flags & lub_status::CONNECTED) {
    lub->mode_flags |= lub_mode::CLOSING;
    for_cond_t c = for__close_default(lub);   // as CLOSE does, with the default disposition
    if (c != FOR_S_SUCCESS) {
      lub->status_flags &= ~lub_status::CONNECTED;
      for__report_unit_error(c, unit, lub->name ? lub->name : "");
    }
  }
  lub_release(unit, 0);
  if (lub_delete(unit) != FOR_S_SUCCESS) FOR_BUG_CHECK("for_exit_handler");
}

// The LUB of a unit that is in a statement, found without taking it. With
// no_wait a chain lock that stays taken (the interrupted thread holds it)
// is not waited for: the chain is read as it is, its links being stored
// only once complete.
LUB* lub_in_statement(std::int32_t unit, bool no_wait) {
  lub_table_slot& slot = for__lub_table[lub_slot_of(unit)];
  if (unit <= FOR_UNIT_MAX_DIRECT) return __atomic_load_n(&slot.lub, __ATOMIC_ACQUIRE);
  bool locked = true;
  if (no_wait)
    locked = for__try_lock_word(&slot.busy);
  else
    for__lock_word(&slot.busy);
  LUB* lub = __atomic_load_n(&slot.lub, __ATOMIC_ACQUIRE);
  while (lub != nullptr && lub->unit < unit) lub = __atomic_load_n(&lub->next, __ATOMIC_ACQUIRE);
  if (locked) for__unlock_word(&slot.busy);
  return lub != nullptr && lub->unit == unit ? lub : nullptr;
}

// Closing a unit detaches it from its shared-file record under that
// record's bucket lock. Run from a signal handler, whose interrupted thread
// may hold the lock, a lock that stays taken is not waited for.
bool share_lock_free(const LUB* lub) {
  if (lub->share == nullptr) return true;
  std::int32_t* word = &for__shared_file_table[lub->share->bucket].lock;
  if (!for__try_lock_word(word)) return false;
  for__unlock_word(word);
  return true;
}

// A unit in a statement (a function in its I/O list ended the program, or
// another thread holds it) is not closed under that statement, but the
// whole records BUFFERED output collected for it are written out, so that
// they do not go with the process. The record the statement is building
// moves to the start of the buffer, where the unit expects it once nothing
// waits before it.
void write_waiting_records(LUB* lub) {
  std::uint8_t* start = lub->pend_end;
  if (start == nullptr || !(lub->status_flags & lub_status::CONNECTED)) return;
  if (raw_write(lub, nullptr, 0) < 0 || lub->cur < start) return;
  const std::ptrdiff_t moved = start - lub->buf;
  std::uint8_t* end = lub->rec_high && lub->rec_high > lub->cur ? lub->rec_high : lub->cur;
  std::memmove(lub->buf, start, static_cast<std::size_t>(end - start));
  lub->cur -= moved;
  if (lub->item_pos >= start) lub->item_pos -= moved;
  if (lub->rec_high) lub->rec_high -= moved;
}

// A unit that cannot be closed now: its whole records are written, and a
// console event says that it was not closed.
void skip_held_unit(LUB* held) {
  if (for__console_event_active) note_unit_held(held);
  write_waiting_records(held);
  for__some_unit_opened = 1;   // a later run closes it once its statement is over
}

// From a signal handler (the heap is forbidden then) nothing is waited for:
// the interrupted thread may hold the lock and never run again. A unit
// behind a lock that stays taken is skipped as a held one is.
void close_all_units() {
  const bool no_wait = for__heap_forbidden != 0;
  std::int32_t position = -1;
  for (;;) {
    LUB* lub = nullptr;
    for_cond_t c = lub_next(&lub, &position, FOR_STMT_CLOSE, no_wait);
    if (position == -1) return;
    if (c == FOR_S_RECIOOPE) {
      if (LUB* held = lub_in_statement(position - 5, no_wait)) skip_held_unit(held);
      else for__some_unit_opened = 1;
      continue;
    }
    if (c != FOR_S_SUCCESS) {
      FOR_BUG_CHECK("for_exit_handler");
      return;
    }
    if (no_wait && !share_lock_free(lub)) {
      skip_held_unit(lub);
      lub_release(lub->unit, 0);
      continue;
    }
    close_at_exit(lub);
  }
}

// Reports the trap counts the program asked for, in the order underflow,
// overflow, divide-by-zero, invalid.
void report_trap_counts() {
  struct trap { std::uint32_t msg_bit; int counter; for_cond_t code; };
  static constexpr trap kTraps[] = {
      {FOR_FPE_MSG_UNDERFLOW, FOR_FPE_COUNT_UNDERFLOW, FOR_S_FLTUNDCNT},
      {FOR_FPE_MSG_OVERFLOW, FOR_FPE_COUNT_OVERFLOW, FOR_S_FLTOVFCNT},
      {FOR_FPE_MSG_DIVZERO, FOR_FPE_COUNT_DIVZERO, FOR_S_FLTDIVCNT},
      {FOR_FPE_MSG_INVALID, FOR_FPE_COUNT_INVALID, FOR_S_FLTINVCNT},
  };
  for (const trap& t : kTraps) {
    const std::uint32_t count = for__rtl.fpe_counts[t.counter];
    if ((for__rtl.fpe_settings & t.msg_bit) && count != 0)
      for__report_error(t.code, 1, static_cast<int>(count));
  }
}

}  // namespace

std::int32_t for__exit_in_progress = 0;
volatile std::int32_t for__exit_running = 0;
volatile std::int32_t for__console_event_active = 0;
volatile std::int32_t for__console_event_deferred = 0;

std::int32_t for__exit_handler() {
  __atomic_add_fetch(&for__exit_running, 1, __ATOMIC_SEQ_CST);
  report_trap_counts();
  for__exit_in_progress = 1;
  // Only the first run after units were connected closes anything.
  if (for__some_unit_opened) {
    for__some_unit_opened = 0;
    close_all_units();
  }
  for__free_exc_context();
  __atomic_sub_fetch(&for__exit_running, 1, __ATOMIC_SEQ_CST);
  // A console event that came while the units were being closed ends the
  // process now, by its signal, the closing done.
  const std::int32_t deferred = __atomic_exchange_n(&for__console_event_deferred, 0,
                                                    __ATOMIC_SEQ_CST);
  if (deferred != 0) plat::end_as_console_event(deferred);
  return 0;
}
