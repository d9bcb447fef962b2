// The statement-level error dispatcher and the last-error record.
//
// Every I/O statement that fails after it holds its unit hands the codes to
// for__io_error, which decides in one place whether the error goes back to
// the caller (IOSTAT=, ERR=, END=, EOR=) or is reported, and carries out the
// clean-up of the unit that the statement asks for.
#pragma once

#include "for_entries.h"  // for_errsns, for__gerror
#include "for_types.h"

// A failure of a statement's step: the code a report shows and the code
// whose number goes back to the caller (almost always the same).
struct for_io_fail {
  for_cond_t reported;
  for_cond_t returned;
  constexpr bool failed() const { return reported != 0; }
};
constexpr for_io_fail FOR_IO_OK = {0, 0};
constexpr for_io_fail for_io_failure(for_cond_t code) { return {code, code}; }

struct LUB;

// Clean-up actions.
enum for_io_action : int {
  FOR_IOACT_NONE = 0,
  FOR_IOACT_END_STATEMENT = 1,   // lub_release without freeing
  FOR_IOACT_DISCARD = 2,         // undo a failed connection, keep the LUB
  FOR_IOACT_CLOSE = 3,           // close with the default disposition and delete the LUB
};

// Returns -1 (end of file returned), -2 (end of record returned), the error
// number of the returned code, or that of the reported code after a report
// that did not end the process.
std::int32_t for__io_error(int action, for_cond_t reported, for_cond_t returned, LUB* lub);

// The statement-entry convention for a failed unit lookup, before a LUB
// exists: with IOSTAT=/ERR= (control-word bit 0) the error number is
// returned, otherwise the code is reported with the unit number and the
// file name "unknown" (all lookup failures are severe).
std::int32_t for__lookup_error(for_cond_t code, std::int32_t unit, std::uint32_t control_word);

// The process-wide record of the last dispatched error.
struct for_last_error_record {
  for_cond_t code;          // returned condition code
  std::uint32_t os_error;   // the unit's saved system error number
  std::uint32_t zero1;
  std::int32_t unit;
  std::uint32_t zero2;
};
static_assert(sizeof(for_last_error_record) == 20);
extern for_last_error_record for__last_error;

// Writes "vidive: <system text>" for a system error number, or the fallback
// line when the system has no text for it.
void for__system_error_line(std::uint32_t os_error);

// What the dispatcher calls in the layers below it: the record layer's raw
// write (the newline before a report) and CLOSE's per-unit close with the
// default disposition (both defined in for_close_unit.cpp).
for_cond_t for__raw_write(LUB* lub, const void* data, std::uint32_t len);
for_cond_t for__close_default(LUB* lub);
