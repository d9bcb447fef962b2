// The error dispatcher of I/O statements, the last-error record, and the
// ERRSNS and GERROR routines that read it.
#include "for_io_error.h"
#include "for_entries.h"

#include <cstdio>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_lub.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

for_last_error_record for__last_error;

namespace {

constexpr std::uint32_t kMaxReportName = 259;
constexpr char kUnknownName[] = "\"Unknown\"";

bool is_eof_code(for_cond_t c) { return c == FOR_S_ENDDURREA || c == 0xC0000265; }
bool is_eor_code(for_cond_t c) { return c == FOR_S_ENDRECDUR || c == 0xC00002F6; }

std::int32_t sign_extend(std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFFu); }

// The unit's file name as a report shows it: cut to 259 characters, or the
// quoted word Unknown when the unit has none.
void report_name(const LUB* lub, char* out) {
  if (lub->name == nullptr) {
    std::memcpy(out, kUnknownName, sizeof kUnknownName);
    return;
  }
  std::size_t n = std::strlen(lub->name);
  if (n > kMaxReportName) n = kMaxReportName;
  std::memcpy(out, lub->name, n);
  out[n] = '\0';
}

// Decides whether the error goes back to the caller. Returns true with
// *result set when it does; false when it must be reported.
bool returned_to_caller(LUB* lub, for_cond_t reported, for_cond_t returned, std::int32_t* result) {
  const std::uint32_t st = lub->status_flags, mode = lub->mode_flags;
  if (st & lub_status::USER_HANDLES_ERRORS) {
    *result = is_eof_code(reported) ? -1 : is_eor_code(reported) ? -2 : sign_extend(returned);
  } else if ((mode & lub_mode::QUIET_CONVERSION) && reported == FOR_S_OUTCONERR) {
    *result = sign_extend(returned);
  } else if ((st & lub_status::END_PRESENT) &&
             (is_eof_code(reported) || reported == FOR_S_TOOMANREC)) {
    *result = -1;
  } else if ((mode & lub_mode::EOR_PRESENT) && is_eor_code(reported)) {
    *result = -2;
  } else {
    return false;
  }
  lub->os_error = 0;
  return true;
}

// A unit whose console line on standard error is left open gets a line feed
// so that the report starts on a line of its own. Returns true when it
// examined a unit that qualified (whatever the write did).
bool end_open_line(LUB* lub) {
  if (lub == nullptr || !(lub->status_flags & lub_status::CONNECTED) || lub->share == nullptr)
    return false;
  for_shared_file* sf = lub->share;
  if (!(sf->cr_owed || sf->line_open)) return false;
  if (lub->handle != plat::std_handle(plat::kStdError)) return false;
  if (for__raw_write(lub, "\n", 1) != FOR_S_SUCCESS) for__system_error_line(plat::last_error());
  sf->cr_owed = 0;
  sf->line_open = 0;
  return true;
}

// Looks at units 6, -2, 0 and -1 in turn; the failing unit is taken as it
// is, the others only when no statement holds them.
void newline_before_report(LUB* failing) {
  static constexpr std::int32_t kUnits[] = {6, -2, 0, -1};
  for (std::int32_t unit : kUnits) {
    if (failing->unit == unit) {
      if (end_open_line(failing)) return;
      continue;
    }
    // The unit is taken as a statement takes it, with one exchange, so that
    // a statement of another thread on it is never written under.
    lub_table_slot& slot = for__lub_table[lub_slot_of(unit)];
    if (__atomic_exchange_n(&slot.busy, 1, __ATOMIC_ACQUIRE) != 0) continue;
    LUB* other = slot.lub;
    const bool done = other != nullptr && end_open_line(other);
    __atomic_store_n(&slot.busy, 0, __ATOMIC_RELEASE);
    if (done) return;
  }
}

// Undoes a failed connection: the unit keeps its number and statement
// block but nothing of the connection.
void discard_connection(LUB* lub) {
  for__free_vm(lub->formatted_block);
  for__free_vm(lub->buf);
  if (lub->name_len != 0) for__free_vm(lub->name);
  if (lub->handle != 0 && lub->handle != plat::kInvalidHandle) plat::close_file(lub->handle);
  LUB* next = lub->next;
  const std::int32_t busy = lub->busy, unit = lub->unit;
  void* block = lub->stmt_block;
  std::memset(lub, 0, sizeof *lub);
  lub->busy = busy;
  lub->next = next;
  lub->unit = unit;
  lub->stmt_block = block;
  lub_release(unit, 0);
}

// A statement that failed while it continued a record an earlier
// non-advancing WRITE left open gives that record back as pending, so that
// the next WRITE or the close still writes what the earlier one placed.
void keep_open_record(LUB* lub) {
  if (!(lub->status_flags & lub_status::CONTINUES_RECORD)) return;
  lub->status_flags &= ~lub_status::CONTINUES_RECORD;
  if (lub->share == nullptr) return;
  lub->share->out_pending = 1;
  lub->share->pending_lub = lub;
}

void close_and_delete(LUB* lub) {
  const std::int32_t unit = lub->unit;
  lub->mode_flags |= lub_mode::CLOSING;
  for_cond_t c = for__close_default(lub);
  if (c != FOR_S_SUCCESS) {
    for__io_error(FOR_IOACT_END_STATEMENT, c, c, lub);
    return;
  }
  lub_delete(unit);  // frees the LUB although this statement holds it
}

// Ends the failed statement on its unit. The per-statement bits of
// mode_flags and option_flags (a REWRITE in progress, the statement's pad
// mode) are cleared as at a normal statement end, so that none outlives
// the statement. status_flags keeps AT_EOF, which says how the statement
// ended, and the error specifiers, which the next statement sets afresh.
void end_failed_statement(LUB* lub) {
  lub->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  lub->option_flags &= ~lub_option::STMT_END_CLEAR;
  lub_release(lub->unit, 0);
}

void clean_up(int action, LUB* lub) {
  switch (action) {
    case FOR_IOACT_NONE: return;
    case FOR_IOACT_END_STATEMENT: end_failed_statement(lub); return;
    case FOR_IOACT_DISCARD: discard_connection(lub); return;
    case FOR_IOACT_CLOSE: close_and_delete(lub); return;
    default: for__report_error(FOR_S_BUG_CHECK, 2, "for_diags", __LINE__); return;
  }
}

}  // namespace

std::int32_t for__io_error(int action, for_cond_t reported, for_cond_t returned, LUB* lub) {
  char name[kMaxReportName + 1];
  report_name(lub, name);
  keep_open_record(lub);
  for__last_error = {returned, lub->os_error, 0, lub->unit, 0};

  std::int32_t result;
  const bool to_caller = returned_to_caller(lub, reported, returned, &result);
  if (to_caller && (result == -1 || result == -2)) {
    const bool at_eof = (lub->status_flags & lub_status::AFTER_ENDFILE) ||
                        !(lub->status_flags & lub_status::ALT_COMPAT);
    if (at_eof)
      lub->status_flags |= lub_status::AT_EOF;
    else
      lub->status_flags &= ~lub_status::AT_EOF;
  } else if (!to_caller) {
    newline_before_report(lub);
    if (lub->os_error != 0) {
      for__system_error_line(lub->os_error);
      lub->os_error = 0;
    }
    result = sign_extend(reported);
  }
  const std::int32_t unit = lub->unit;
  clean_up(action, lub);
  if (!to_caller) for__report_unit_error(reported, unit, name);
  return result;
}

std::int32_t for__lookup_error(for_cond_t code, std::int32_t unit, std::uint32_t control_word) {
  if (control_word & 1u) return static_cast<std::int32_t>(code & 0xFFFFu);
  for__report_unit_error(code, unit, "unknown");
  return static_cast<std::int32_t>(code & 0xFFFFu);
}

void for__system_error_line(std::uint32_t os_error) {
  char line[1100];
  const char* text = plat::system_message(os_error);
  int n;
  if (text != nullptr)
    n = std::snprintf(line, sizeof line, "%s: %.1023s", "vidive", text);
  else
    n = std::snprintf(line, sizeof line, "%s: FormatMessage failed for sysmem message number %i",
                      "vidive", static_cast<int>(os_error));
  if (n > static_cast<int>(sizeof line) - 1) n = sizeof line - 1;
  for__diag_write_stderr(line);
}

FOR_EXPORT void for_errsns(std::int32_t* number, std::int32_t* os_error, std::int32_t* zero1,
                           std::int32_t* unit, std::int32_t* zero2) {
  const for_last_error_record r = for__last_error;
  if (number) *number = static_cast<std::int32_t>(r.code & 0xFFFFu);
  if (os_error) *os_error = static_cast<std::int32_t>(r.os_error);
  if (zero1) *zero1 = static_cast<std::int32_t>(r.zero1);
  if (unit) *unit = r.unit;
  if (zero2) *zero2 = static_cast<std::int32_t>(r.zero2);
  for__last_error = {};
}

FOR_EXPORT void for_errsns_w(std::int16_t* number, std::int16_t* os_error, std::int16_t* zero1,
                             std::int16_t* unit, std::int16_t* zero2) {
  const for_last_error_record r = for__last_error;
  if (number) *number = static_cast<std::int16_t>(r.code);
  if (os_error) *os_error = static_cast<std::int16_t>(r.os_error);
  if (zero1) *zero1 = static_cast<std::int16_t>(r.zero1);
  if (unit) *unit = static_cast<std::int16_t>(r.unit);
  if (zero2) *zero2 = static_cast<std::int16_t>(r.zero2);
  for__last_error = {};
}

namespace {

// The file name of a unit for GERROR, looked up without disturbing a
// statement that holds the unit.
void unit_name_for_gerror(std::int32_t unit, char* out, std::size_t size) {
  out[0] = '\0';
  LUB* lub = nullptr;
  if (lub_get(unit, &lub, nullptr, FOR_STMT_GERROR) != FOR_S_SUCCESS || lub == nullptr) return;
  if (lub->name) {
    std::strncpy(out, lub->name, size - 1);
    out[size - 1] = '\0';
  }
  lub_release(unit, 0);
}

}  // namespace

FOR_EXPORT void for__gerror(char* buf, std::int32_t len) {
  if (len <= 0) return;
  const std::size_t size = static_cast<std::size_t>(len);
  const for_last_error_record r = for__last_error;
  if (r.code == 0) {
    std::memset(buf, 0, size);
    return;
  }
  char text[FOR_DIAG_MESSAGE_SIZE + 1024];
  // The system error word holds the platform's error number: its text is
  // the one the report's system-error line shows.
  const char* system = r.os_error != 0 ? plat::system_message(r.os_error) : nullptr;
  if (system != nullptr) {
    std::snprintf(text, sizeof text, "%s", system);
  } else {
    char name[kMaxReportName + 1];
    unit_name_for_gerror(r.unit, name, sizeof name);
    for__unit_message(r.code, r.unit, name, text, sizeof text);
  }
  std::strncpy(buf, text, size);
}
