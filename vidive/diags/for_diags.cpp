// The report path of the library. Every diagnostic goes through
// for__issue_diagnostic: the template is taken from the catalog (or from
// the caller), formatted with the insert values, given its severity prefix
// and error number, assembled in the report buffer and written out; a
// severe report then ends the process.
#include "for_diags.h"
#include "for_entries.h"
#include "for_reentrancy.h"

#include <cstdio>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_globals.h"
#include "for_lock.h"
#include "diags/for_msg_inserts.h"
#include "diags/for_traceback.h"
#include "platform/plat_debug.h"
#include "platform/platform.h"

std::uint32_t for__diag_report_size = FOR_DIAG_REPORT_SIZE;
for_bug_site for__bug_site = {"unknown", 0};

for_cond_t for__bug_check_code(const char* module, std::int32_t line) {
  for__bug_site = {module, line};
  return FOR_S_BUG_CHECK;
}

namespace {

// Indexed by severity, plus one for error and severe. The warning entry
// keeps the table's shape; no severity selects it.
constexpr const char* kPrefixes[5] = {"vidive", "vidive: info", "vidive: warning",
                                      "vidive: error", "vidive: severe"};
constexpr std::uint32_t kSevereIndex = 4;
constexpr for_cond_t kNoncontinuable = 0xC00000A9;   // "noncontinuable exception"

// The alternate style names the report "run-time error", then a context
// letter with the error number and the context's label.
constexpr const char kAltHead[] = "\r\nrun-time error ";
constexpr const char kMathLabel[] = ": MATH\r\n- ";

// One report, resolved from the inputs of for__issue_diagnostic.
struct diag_report {
  std::uint32_t sev_index;    // index into kPrefixes
  std::int32_t number;        // error number shown
  int alternate;              // alternate style
  int context;                // context number
  const char* alt_text;       // extra text of the alternate style, or null
  char message[FOR_DIAG_MESSAGE_SIZE];
};

// The severity of the report: the code's top two bits, or the bare
// severity (anything above severe counts as severe).
std::uint32_t report_severity(int is_code, for_cond_t status) {
  if (is_code) return for_cond_severity(status);
  return status > FOR_SEV_SEVERE ? FOR_SEV_SEVERE : status;
}

std::int32_t shown_number(int is_code, for_cond_t status, int has_number, int number) {
  if (has_number) return static_cast<std::int16_t>(static_cast<std::uint32_t>(number) & 0xFFFFu);
  if (is_code) return for_cond_number(status);
  return 0;
}

// Copies the template into its fixed buffer, cut to 392 characters.
void load_template(int is_code, for_cond_t status, const char* text,
                   char (&tmpl)[FOR_DIAG_TEMPLATE_SIZE]) {
  const char* src = is_code ? for__msg_lookup(status) : (text ? text : FOR_MSG_NOT_FOUND);
  std::size_t n = strnlen(src, sizeof tmpl - 1);
  std::memcpy(tmpl, src, n);
  tmpl[n] = '\0';
}

// Applies the inserts. Without inserts the template is the message as it
// stands, so a "%" in it stays as it is.
void format_message(const char* tmpl, int count, va_list inserts,
                    char (&message)[FOR_DIAG_MESSAGE_SIZE]) {
  if (count < 1) {
    static_assert(FOR_DIAG_TEMPLATE_SIZE <= FOR_DIAG_MESSAGE_SIZE);
    std::strcpy(message, tmpl);
    return;
  }
  std::vsnprintf(message, sizeof message, tmpl, inserts);
}

// Writes the report text into buf (at most size bytes with the terminator)
// and returns the length of the whole text.
std::uint32_t compose(const diag_report& r, char* buf, std::uint32_t size) {
  int n;
  if (!r.alternate) {
    n = std::snprintf(buf, size, "%s (%i): %s", kPrefixes[r.sev_index], r.number, r.message);
  } else {
    bool math = r.context == FOR_DIAG_CONTEXT_MATH;
    n = std::snprintf(buf, size, "%s%s%d%s%s%s\r\n", kAltHead, math ? "M" : "", r.number,
                      math ? kMathLabel : ": ", r.alt_text ? r.alt_text : "", r.message);
  }
  return n < 0 ? 0 : static_cast<std::uint32_t>(n);
}

// Where a report is assembled. While the heap can be trusted the report
// buffer comes from the allocator, and when it cannot be had a block of
// exactly the report's size does; a report raised inside another one
// (from a signal handler, say) or while an exception is being handled
// takes the static reserve instead, or, when that is in use too, a buffer
// on the stack: neither touches the heap.
struct report_buffer {
  char* buf;
  std::uint32_t size;
  bool full;        // the whole report buffer, with room for a traceback
  bool from_heap;
  bool reserve;
};

char g_reserve[FOR_DIAG_REPORT_SIZE];
std::uint32_t g_reserve_busy = 0;
thread_local int t_report_depth = 0;

constexpr std::uint32_t kSmallReport = FOR_DIAG_MESSAGE_SIZE + 64;

bool heap_trusted() {
  return t_report_depth == 1 && !for__heap_forbidden &&
         !for__exception_held(for__rtl.exc_context);
}

report_buffer get_buffer(const diag_report& r, char* small) {
  if (!heap_trusted()) {
    if (__atomic_exchange_n(&g_reserve_busy, 1u, __ATOMIC_ACQUIRE) == 0)
      return {g_reserve, sizeof g_reserve, true, false, true};
    return {small, kSmallReport, false, false, false};
  }
  void* block = nullptr;
  if (for__get_vm(for__diag_report_size, 0, &block) == FOR_S_SUCCESS)
    return {static_cast<char*>(block), for__diag_report_size, true, true, false};
  const std::uint32_t exact = compose(r, nullptr, 0) + 1;
  if (for__get_vm(exact, 0, &block) == FOR_S_SUCCESS)
    return {static_cast<char*>(block), exact, false, true, false};
  return {nullptr, 0, false, false, false};
}

void put_buffer(const report_buffer& b) {
  if (b.from_heap) for__free_vm(b.buf);
  if (b.reserve) __atomic_store_n(&g_reserve_busy, 0u, __ATOMIC_RELEASE);
}

// A traceback goes with a severe report, and with any other only while an
// exception is handled whose reports return; never with a report raised
// inside another one.
bool wants_traceback(const diag_report& r, const report_buffer& b) {
  const for_exc_context* ctx = for__rtl.exc_context;
  if (!b.full || ctx == nullptr || t_report_depth != 1) return false;
  if (r.sev_index != kSevereIndex && ctx->report_returns == 0) return false;
  return !for_check_env_name("FOR_DISABLE_STACK_TRACE");
}

// Assembles the report with its traceback and writes it out. When no
// buffer at all can be had, only the error number is written.
void emit_report(const diag_report& r) {
  char small[kSmallReport];
  const report_buffer b = get_buffer(r, small);
  if (b.buf == nullptr) {
    char bare[16];
    std::snprintf(bare, sizeof bare, "%d", r.number);
    for__diag_output(r.alternate, bare);
    return;
  }
  std::memset(b.buf, 0, b.size);
  for_report_text text{b.buf, b.size, 0};
  const std::uint32_t n = compose(r, b.buf, b.size);
  text.len = n < b.size ? n : b.size - 1;
  if (wants_traceback(r, b)) for__traceback(for__rtl.exc_context, &text, heap_trusted());
  for__diag_output(r.alternate, b.buf);
  put_buffer(b);
}

// The code an __FF_error index stands for: the severe block by position,
// -2 for "direct record overflow", and the consistency-check failure for
// any other index.
for_cond_t ff_error_code(std::int32_t index) {
  if (index == -2) return FOR_S_DIRRECOVF;
  if (index >= 0 && static_cast<std::uint32_t>(index) < FOR_MSG_FF_COUNT)
    return FOR_MSG_FF_FIRST_CODE + static_cast<std::uint32_t>(index);
  return FOR_S_BUG_CHECK;
}

}  // namespace

const char* for__diag_prefix(std::uint32_t index) {
  return index < 5 ? kPrefixes[index] : kPrefixes[kSevereIndex];
}

std::uint32_t for__diag_severity_index(std::uint32_t severity) {
  severity &= 3u;
  return severity >= FOR_SEV_ERROR ? severity + 1 : severity;
}

namespace {

std::uint32_t g_fort0_lock = 0;
std::uint32_t g_fort0_done = 0;
thread_local bool t_fort0_owner = false;

// f77_dump_flag, or varnelfort_dump_flag when that one is not set: Y or y
// asks for the end by abort.
bool dump_flag_set() {
  const char* v = plat::env_value("f77_dump_flag");
  if (v == nullptr) v = plat::env_value("varnelfort_dump_flag");
  return v != nullptr && (v[0] == 'Y' || v[0] == 'y');
}

bool debug_switch(const char* name) { return for_check_env_name(name) && plat::debugger_present(); }

}  // namespace

// Once in the process, before its first diagnostic, FORT0 takes the place
// of the standard-error stream. A report raised while this thread is doing
// it (from a signal handler) does not wait for itself.
void for__diag_redirect_stderr() {
  if (__atomic_load_n(&g_fort0_done, __ATOMIC_ACQUIRE) || t_fort0_owner) return;
  for__take_lock(&g_fort0_lock);
  t_fort0_owner = true;
  if (!__atomic_load_n(&g_fort0_done, __ATOMIC_RELAXED)) {
    const char* file = plat::env_value("FORT0");
    if (file != nullptr && file[0] != '\0') plat::reopen_stderr_append(file);
    __atomic_store_n(&g_fort0_done, 1u, __ATOMIC_RELEASE);
  }
  t_fort0_owner = false;
  for__release_lock(&g_fort0_lock);
}

void for__diag_write_stderr(const char* text) {
  for__diag_redirect_stderr();
  plat::write(plat::std_handle(plat::kStdError), text,
              static_cast<std::uint32_t>(std::strlen(text)), nullptr);
}

// The output step of every report: the log file, then the console. This
// platform has no windowed programs, so a report is never shown in a
// message box (and its caption, "Morrow Fortran run-time error " or
// "run-time error " in the alternate style, never used): the console
// branch is always the one taken.
void for__diag_output(int alternate, const char* text) {
  for__diag_redirect_stderr();
  const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(text));
  const char* log = plat::env_value("FOR_DIAGNOSTIC_LOG_FILE");
  if (log != nullptr && log[0] != '\0') (void)plat::append_to_file(log, text, len);
  if (for_check_env_name("FOR_DISABLE_DIAGNOSTIC_DISPLAY")) return;
  plat::write(plat::std_handle(plat::kStdError), text, len, nullptr);
}

// A severe report ends the process after the exit handler has closed every
// unit, so that records written before the error reach their files; a
// debugger attached under FOR__IS_DEBUGGER_PRESENT gets the trap first, and
// a dump flag makes the end an abort.
void for__diag_end_process(std::uint32_t exit_status) {
  for__exit_handler();
  if (debug_switch("FOR__IS_DEBUGGER_PRESENT")) plat::raise_debug_trap();
  if (dump_flag_set()) plat::abort_process();
  plat::exit_process(exit_status);
}

namespace {

// The header of a report: severity, number shown and style.
diag_report new_report(int is_code, for_cond_t status, int has_number, int number, int context,
                       int alternate, const char* alt_text) {
  diag_report r;
  r.sev_index = for__diag_severity_index(report_severity(is_code, status));
  r.number = shown_number(is_code, status, has_number, number);
  r.alternate = alternate;
  r.context = context;
  r.alt_text = alt_text;
  r.message[0] = '\0';
  return r;
}

// The exit status of a severe end. A Linux parent sees only the low byte
// of the status, and 0 there reads as success: a code whose low byte is 0
// (error 256, say) ends with the low byte of the error number shown
// instead, or with 255 when that is 0 too.
std::uint32_t severe_exit_status(std::uint32_t status, std::int32_t number) {
  if ((status & 0xFFu) != 0) return status;
  if ((number & 0xFF) != 0) return static_cast<std::uint32_t>(number) & 0xFFu;
  return 255;
}

// The debug exception a severe report raises first under
// FOR_GENERATE_DEBUG_EXCEPTION: here the debugger's trap, when one is
// attached; without a debugger there is nothing to raise it to.
void debug_exception(for_cond_t status) {
  const for_exc_context* ctx = for__rtl.exc_context;
  if (status == kNoncontinuable || ctx == nullptr || ctx->report_returns != 0) return;
  if (debug_switch("FOR_GENERATE_DEBUG_EXCEPTION")) plat::raise_debug_trap();
}

// Writes the report out; a severe one ends the process here unless the
// exception being handled wants its reports to return.
void finish_report(const diag_report& r, std::uint32_t status) {
  const bool severe = r.sev_index == kSevereIndex;
  ++t_report_depth;
  if (severe && t_report_depth == 1) debug_exception(status);
  emit_report(r);
  --t_report_depth;
  if (!severe) return;
  const for_exc_context* ctx = for__rtl.exc_context;
  if (ctx != nullptr && ctx->report_returns != 0) return;
  for__diag_end_process(severe_exit_status(status, r.number));
}

}  // namespace

for_cond_t for__issue_diagnostic(int is_code, for_cond_t status, int has_number, int number,
                                 const char* text, int context, int alternate,
                                 const char* alt_text, int use_list, va_list* list, int count,
                                 ...) {
  diag_report r = new_report(is_code, status, has_number, number, context, alternate, alt_text);
  char tmpl[FOR_DIAG_TEMPLATE_SIZE];
  load_template(is_code, status, text, tmpl);
  va_list own;
  va_start(own, count);
  va_list inserts;
  if (use_list && list)
    va_copy(inserts, *list);
  else
    va_copy(inserts, own);
  format_message(tmpl, count, inserts, r.message);
  va_end(inserts);
  va_end(own);

  finish_report(r, is_code ? status : report_severity(is_code, status));
  return status;
}

void for__unit_message(for_cond_t code, std::int32_t unit, const char* name, char* out,
                       std::uint32_t size) {
  const bool bug = code == FOR_S_BUG_CHECK;
  const std::int32_t number = bug ? for__bug_site.line : unit;
  const char* text = bug ? for__bug_site.module : name;
  char tmpl[FOR_DIAG_TEMPLATE_SIZE];
  load_template(1, code, nullptr, tmpl);
  for__msg_fill(tmpl, {&number, 1, &text, 1}, out, size);
}

for_cond_t for__report_unit_error(for_cond_t code, std::int32_t unit, const char* name) {
  diag_report r = new_report(1, code, 0, 0, 0, 0, nullptr);
  for__unit_message(code, unit, name, r.message, sizeof r.message);
  finish_report(r, code);
  return code;
}

for_cond_t for__report_error_v(for_cond_t code, int count, va_list inserts) {
  va_list copy;
  va_copy(copy, inserts);
  for_cond_t r = for__issue_diagnostic(1, code, 0, 0, nullptr, 0, 0, nullptr, 1, &copy, count);
  va_end(copy);
  return r;
}

for_cond_t for__report_error(for_cond_t code, int count, ...) {
  va_list ap;
  va_start(ap, count);
  for_cond_t r = for__report_error_v(code, count, ap);
  va_end(ap);
  return r;
}

FOR_EXPORT std::int32_t __FF_error(std::int32_t index, std::int32_t context, ...) {
  va_list ap;
  va_start(ap, context);
  for__issue_diagnostic(1, ff_error_code(index), 0, 0, nullptr, 0, 0, nullptr, 1, &ap, 1);
  va_end(ap);
  return 0;
}

FOR_EXPORT std::int32_t __FF_puterr(std::int32_t number, const char* text, std::int32_t context,
                                    ...) {
  va_list ap;
  va_start(ap, context);
  for__issue_diagnostic(0, FOR_SEV_SEVERE, 1, number, text, context,
                        context == FOR_DIAG_CONTEXT_MATH, nullptr, 1, &ap, 1);
  va_end(ap);
  return 0;
}
