// Reporting of condition codes. for__report_error writes the report of a
// condition code with its printf-style insert values to the diagnostic
// stream; a severe code ends the process.
#pragma once

#include <cstdarg>

#include "for_types.h"

for_cond_t for__report_error(for_cond_t code, int count, ...);
for_cond_t for__report_error_v(for_cond_t code, int count, va_list inserts);

// Internal consistency check: reports error 8 with the module and line.
#define FOR_BUG_CHECK(module) for__report_error(FOR_S_BUG_CHECK, 2, module, __LINE__)

// Internal consistency check of code that returns its condition code rather
// than reporting it: the module and line are kept as the place of the last
// failure found, for the dispatcher's report and for GERROR, and the
// function returns FOR_S_BUG_CHECK.
struct for_bug_site {
  const char* module;
  std::int32_t line;
};
extern for_bug_site for__bug_site;
for_cond_t for__bug_check_code(const char* module, std::int32_t line);
#define FOR_BUG_CHECK_CODE(module) for__bug_check_code(module, __LINE__)

// Reports a code raised for a unit: the template's conversions are filled
// with the unit number and the file name, or, for an internal consistency
// failure, with the module and line of for__bug_site. Each conversion takes
// a value of its own kind, whatever the row.
for_cond_t for__report_unit_error(for_cond_t code, std::int32_t unit, const char* name);
// The catalog text of that report (without prefix and number) into out,
// size bytes with the terminator.
void for__unit_message(for_cond_t code, std::int32_t unit, const char* name, char* out,
                       std::uint32_t size);

// The context number that selects the MATH label of the alternate style.
constexpr int FOR_DIAG_CONTEXT_MATH = 15;

// Sizes of the buffers a report is built in: the template (392 characters
// and the terminator), the formatted message, and the whole report.
constexpr std::uint32_t FOR_DIAG_TEMPLATE_SIZE = 393;
constexpr std::uint32_t FOR_DIAG_MESSAGE_SIZE = 396;
constexpr std::uint32_t FOR_DIAG_REPORT_SIZE = 16384;

// The one routine that produces every report. Inputs, in order:
//   is_code      1: `status` is a condition code; 0: a bare severity 0-3
//   status       the condition code or the bare severity
//   has_number   nonzero: show `number` instead of the code's low 16 bits
//   number       the explicit error number (low 16 bits used)
//   text         the template when is_code is 0 (null: "Message not found")
//   context      context number; only FOR_DIAG_CONTEXT_MATH has an effect,
//                and only in the alternate style
//   alternate    nonzero: the alternate "run-time error" style
//   alt_text     extra text of the alternate style, put before the message
//   use_list     1: the inserts come through `list`; 0: they follow `count`
//   list         the argument list of the inserts when use_list is 1
//   count        the number of inserts; below 1 the template is taken as
//                it stands and a "%" in it stays literal
// Returns `status` for a report that is not severe; a severe report ends
// the process with the condition code (or the bare severity) as status,
// except that a status whose low byte is 0 becomes the low byte of the
// number shown, or 255, so that the end never reads as success.
for_cond_t for__issue_diagnostic(int is_code, for_cond_t status, int has_number, int number,
                                 const char* text, int context, int alternate,
                                 const char* alt_text, int use_list, va_list* list, int count,
                                 ...);

// The severity prefix of reports: index 0 "vidive", 1 "vidive: info",
// 3 "vidive: error", 4 "vidive: severe" (index 2 is never selected).
// for__diag_severity_index maps a severity 0-3 onto that table.
const char* for__diag_prefix(std::uint32_t index);
std::uint32_t for__diag_severity_index(std::uint32_t severity);

// Where a finished report leaves the library: every report text goes
// through for__diag_output (appended to FOR_DIAGNOSTIC_LOG_FILE when set,
// then written to standard error unless FOR_DISABLE_DIAGNOSTIC_DISPLAY is
// on), and a severe report ends the process through for__diag_end_process
// once its text is out. Lines that are not reports (the system-error
// lines) go to standard error through for__diag_write_stderr. Both move
// standard error to FORT0 first, once in the process
// (for__diag_redirect_stderr).
void for__diag_output(int alternate, const char* text);
void for__diag_write_stderr(const char* text);
void for__diag_redirect_stderr();
[[noreturn]] void for__diag_end_process(std::uint32_t exit_status);

// Test hook: the size of the report buffer that a report first asks the
// allocator for (FOR_DIAG_REPORT_SIZE). A size the allocator cannot give
// makes a report fall back to a block of exactly the size it needs.
extern std::uint32_t for__diag_report_size;

// Entry points of the intrinsic procedures and the math library.
// __FF_error raises the catalog row of the severe block by its index (0 to
// 219, or -2 for "direct record overflow"); __FF_puterr reports a severe
// error with the caller's own error number and text. Neither returns.
FOR_EXPORT std::int32_t __FF_error(std::int32_t index, std::int32_t context, ...);
FOR_EXPORT std::int32_t __FF_puterr(std::int32_t number, const char* text, std::int32_t context,
                                    ...);
