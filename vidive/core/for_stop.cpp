// STOP, EXIT and PAUSE (module for_stop). STOP writes its message as one
// formatted record on its unit, then the exit handler closes every unit
// and the process ends with the stop code's status.
#include <cstring>

#include "for_catalog.h"
#include "for_control_word.h"
#include "for_desc_item.h"
#include "for_entries.h"
#include "for_globals.h"
#include "for_io_error.h"
#include "for_lock.h"
#include "for_lub.h"
#include "for_put.h"
#include "for_reentrancy.h"
#include "platform/plat_file.h"
#include "platform/plat_process.h"
#include "platform/platform.h"

namespace {

std::uint32_t g_stop_lock = 0;
std::uint32_t g_stop_in_progress = 0;
// Set while this thread runs a STOP that has taken the lock.
thread_local bool t_stopping = false;

constexpr std::uint32_t kCompatBit = 1u << 27;
constexpr char kCompatStop[] = "Stop - Program terminated.";
constexpr char kReturnCode[] = "Return code ";

[[noreturn]] void finish_and_exit(std::uint32_t status) {
  for__exit_handler();
  for__release_lock(&g_stop_lock);
  plat::exit_process(status);
}

// The message of STOP and the unit it goes to.
struct stop_message {
  std::int32_t unit;
  char text[300];
  std::uint32_t len;
};

void append(stop_message* m, const char* s, std::uint32_t n) {
  const std::uint32_t room = sizeof m->text - m->len;
  if (n > room) n = room;
  std::memcpy(m->text + m->len, s, n);
  m->len += n;
}

stop_message choose_message(const char* code, std::int32_t len, std::uint32_t cw,
                            std::int32_t is_integer) {
  stop_message m{};
  const std::uint32_t n = len > 0 ? static_cast<std::uint32_t>(len) : 0;
  if (!(cw & kCompatBit)) {
    m.unit = 0;
    append(&m, code, n);
  } else {
    m.unit = 6;
    if (is_integer) append(&m, kReturnCode, sizeof kReturnCode - 1);
    if (n > 0 || is_integer) append(&m, code, n);
    else append(&m, kCompatStop, sizeof kCompatStop - 1);
  }
  return m;
}

// Control-word bit 0 belongs to this statement, as it does to every other:
// it is set or cleared whether the unit was connected before or not.
void take_error_specifier(LUB* lub, std::uint32_t cw) {
  if (cw & for_cw::ERR_OR_IOSTAT)
    lub->status_flags |= lub_status::USER_HANDLES_ERRORS;
  else
    lub->status_flags &= ~lub_status::USER_HANDLES_ERRORS;
  lub->status_flags &= ~lub_status::END_PRESENT;
}

// Starts the message's record as a WRITE to the unit would: a formatted
// sequential record (where a SEGMENTED record type is error 44), or an
// unformatted one in the unit's own record type.
for_cond_t begin_message_record(LUB* lub) {
  if (lub->status_flags & lub_status::FORMATTED) return for__wseq_begin_record(lub);
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  begin_output_record(lub);
  return FOR_S_SUCCESS;
}

// Copies as much of the message as the record holds.
void place_message(LUB* lub, const stop_message& m) {
  const bool formatted = (lub->status_flags & lub_status::FORMATTED) != 0;
  if (formatted && lub->cc == FOR_CC_FORTRAN && lub->cur < lub->rec_end) *lub->cur++ = ' ';
  const std::ptrdiff_t room = lub->rec_end - lub->cur;
  std::uint32_t n = m.len;
  if (room <= 0)
    n = 0;
  else if (n > static_cast<std::uint64_t>(room))
    n = static_cast<std::uint32_t>(room);
  std::memcpy(lub->cur, m.text, n);
  lub->cur += n;
}

// Writes the message as one record of the unit; returns 0 or the result of
// the dispatcher (or of the lookup convention) when it cannot.
std::int32_t write_message(const stop_message& m, std::uint32_t cw, std::uint32_t extra) {
  for_stmt_block block{};
  LUB* lub = nullptr;
  for_cond_t c = lub_get(m.unit, &lub, &block, FOR_STMT_STOP);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, m.unit, cw);
  take_error_specifier(lub, cw);
  if (!(lub->status_flags & lub_status::CONNECTED)) {
    for__copy_option_bits(lub, cw, extra);
    c = lub_connect_default(lub, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN, FOR_FORM_FORMATTED);
    if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_DISCARD, c, c, lub);
  }
  c = begin_message_record(lub);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, lub);
  place_message(lub, m);
  c = (lub->status_flags & lub_status::FORMATTED) ? for__wseq_put_record(lub)
                                                   : put_unformatted_record(lub);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, lub);
  lub_release(m.unit, 0);
  return 0;
}

}  // namespace

FOR_EXPORT std::int32_t for_stop_core(const char* code, std::int32_t len, std::uint32_t cw,
                                      std::int32_t int_code, std::int32_t is_integer,
                                      std::uint32_t extra) {
  // A STOP from a signal handler that interrupted a STOP of this thread
  // could never get the lock the first one holds: it ends the process at
  // once. A STOP of another thread waits on the lock instead, so that the
  // first one closes every unit and ends the process with its own status.
  if (t_stopping) plat::exit_process(0);
  for__take_lock(&g_stop_lock);
  if (g_stop_in_progress) {
    for__release_lock(&g_stop_lock);
    plat::exit_process(0);
  }
  __atomic_store_n(&g_stop_in_progress, 1u, __ATOMIC_RELEASE);
  t_stopping = true;
  const std::uint32_t status = is_integer == 1 ? static_cast<std::uint32_t>(int_code) : 0;
  if (len <= 0 && !(cw & kCompatBit)) finish_and_exit(0);
  const stop_message m = choose_message(code, len, cw, is_integer);
  const std::int32_t r = write_message(m, cw, (cw & for_cw::EXTRA_BYTE) ? extra : 0);
  if (r != 0) {
    t_stopping = false;
    __atomic_store_n(&g_stop_in_progress, 0u, __ATOMIC_RELEASE);
    for__release_lock(&g_stop_lock);
    return r;
  }
  finish_and_exit(status);
}

FOR_EXPORT std::int32_t for_stop(const char* code, std::int32_t len) {
  return for_stop_core(code, len, 0, 0, 0, 0);
}

FOR_EXPORT void for_exit(const std::int32_t* status) {
  for__exit_handler();
  plat::exit_process(status ? static_cast<std::uint32_t>(*status) : 0);
}

namespace {

constexpr std::uint32_t kPauseBuffer = 1024;
constexpr char kPauseNoText[] = "Fortran Pause - Enter command<CR> or <CR> to continue.\n";
constexpr char kPausePrefix[] = "Fortran Pause - ";

// A line left open on the console by output of units 6, -2, 0 or -1 gets
// its line feed before the prompt.
void end_open_console_line() {
  static constexpr std::int32_t kUnits[] = {6, -2, 0, -1};
  for (std::int32_t unit : kUnits) {
    LUB* lub = nullptr;
    if (lub_get(unit, &lub, nullptr, FOR_STMT_PAUSE) != FOR_S_SUCCESS || lub == nullptr) continue;
    for_shared_file* sf = lub->share;
    const bool open = sf && (sf->cr_owed || sf->line_open) &&
                      lub->handle == plat::std_handle(plat::kStdOutput);
    if (open) {
      raw_write(lub, "\n", 1);
      sf->cr_owed = 0;
      sf->line_open = 0;
    }
    lub_release(unit, 0);
    if (open) return;
  }
}

bool all_digits(const char* s, std::uint32_t n) {
  if (n == 0) return false;
  for (std::uint32_t i = 0; i < n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::uint32_t build_prompt(const char* code, std::int32_t len, char* out) {
  std::uint32_t n = len > 0 ? static_cast<std::uint32_t>(len) : 0;
  if (n == 0) {
    std::memcpy(out, kPauseNoText, sizeof kPauseNoText - 1);
    return sizeof kPauseNoText - 1;
  }
  std::uint32_t at = 0;
  if (all_digits(code, n)) {
    std::memcpy(out, kPausePrefix, sizeof kPausePrefix - 1);
    at = sizeof kPausePrefix - 1;
  }
  if (n > kPauseBuffer - 1 - at) n = kPauseBuffer - 1 - at;   // room for the line feed
  std::memcpy(out + at, code, n);
  at += n;
  out[at++] = '\n';
  return at;
}

// One line from standard input, at most `size` - 1 bytes, without its line
// end; false at the end of the input.
bool read_line(char* line, std::uint32_t size) {
  std::uint32_t n = 0;
  for (;;) {
    char ch;
    std::uint32_t got = 0;
    if (!plat::read_file(plat::std_handle(plat::kStdInput), &ch, 1, &got) || got == 0) {
      line[n] = '\0';
      return n > 0;
    }
    if (ch == '\n') break;
    if (n < size - 1) line[n++] = ch;
  }
  line[n] = '\0';
  return true;
}

}  // namespace

FOR_EXPORT std::int32_t for_pause(const char* code, std::int32_t len) {
  end_open_console_line();
  char prompt[kPauseBuffer];
  const std::uint32_t plen = build_prompt(code, len, prompt);
  char line[kPauseBuffer + 1];
  for (;;) {
    raw_write(nullptr, prompt, plen);
    // The end of the input continues the program as an empty line does.
    if (!read_line(line, sizeof line)) return 0;
    if (line[0] == '\r' || line[0] == '\0') return 0;
    plat::run_command(line);
  }
}
