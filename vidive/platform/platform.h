// The operating-system layer. The rest of the library reaches the host only
// through these calls, which offer the services of a 32-bit Windows-shaped
// system: handles, the thread's last-error number with Windows error values,
// environment lookup, the process command line, console control events, the
// process error mode, the floating-point unit and exit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

using Handle = std::intptr_t;
constexpr Handle kInvalidHandle = -1;

enum StdHandle : int { kStdInput = 0, kStdOutput = 1, kStdError = 2 };

// The handle of a standard stream: on this host its descriptor number.
inline Handle std_handle(StdHandle which) { return static_cast<Handle>(which); }

// Writes len bytes; *written receives the count written. Returns false and
// sets the last error on failure.
bool write(Handle h, const void* data, std::uint32_t len, std::uint32_t* written);

// Ends the process with all 32 bits of code passed to the exit call (a Linux
// parent sees the low 8 bits).
[[noreturn]] void exit_process(std::uint32_t code);

// Copies the value of an environment variable (NUL-terminated, cut to fit)
// and returns its full length, or 0 when it is not set.
std::uint32_t get_env(const char* name, char* buf, std::uint32_t size);
// The value of an environment variable, or null when not set.
const char* env_value(const char* name);

// The thread's last system error, in Windows error numbers.
std::uint32_t last_error();
void set_last_error(std::uint32_t err);

// ---- Process ---------------------------------------------------------------

// The library's own module: the load address of the shared object that holds
// this code.
Handle this_module();

// Gives up the rest of the thread's time slice (used while a lock is held).
void yield_thread();

// The process error mode: a plain stored value, 0 until set. set_error_mode
// returns the previous mode.
constexpr std::uint32_t kSemFailCriticalErrors = 0x0001;
constexpr std::uint32_t kSemNoGpFaultErrorBox = 0x0002;
constexpr std::uint32_t kSemNoOpenFileErrorBox = 0x8000;
std::uint32_t error_mode();
std::uint32_t set_error_mode(std::uint32_t mode);

// ---- Command line ------------------------------------------------------------

// White space that separates arguments on the command line: the C locale's
// space class. Multibyte characters never contain these bytes.
constexpr bool is_cmdline_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The process command line as one text, the arguments separated by one blank
// and quoted where needed, so that splitting it at white space outside double
// quotes gives the arguments back. Built once from the kernel's record of the
// arguments; an empty text when that record cannot be read. Never null.
const char* command_line();

// Quotes the NUL-separated arguments args[0..len) (each one ending in a NUL;
// a missing final NUL is allowed) into out as one command line. Writes at
// most size bytes including the terminating NUL (nothing when size is 0)
// and returns the full length without the NUL.
std::size_t quote_command_line(const char* args, std::size_t len, char* out, std::size_t size);

// ---- Console control events ----------------------------------------------------

// Control-C (SIGINT), control-BREAK (SIGQUIT) and window close (SIGHUP,
// and SIGTERM, the request to end that a system or a scheduler sends).
constexpr std::uint32_t kCtrlCEvent = 0;
constexpr std::uint32_t kCtrlBreakEvent = 1;
constexpr std::uint32_t kCtrlCloseEvent = 2;

// A console handler returns true when it has handled the event.
using ConsoleHandler = bool (*)(std::uint32_t event);

// Adds a handler. Handlers run on a thread of their own, the most recently
// added first, until one returns true; an event no handler takes ends the
// process as the signal's default action does. Signals that were ignored
// when the first handler was added stay ignored. Returns false when the
// handler could not be added.
bool add_console_handler(ConsoleHandler handler);

// The hook runs before the handlers, at once, on the thread the signal
// interrupted, in the signal handler: it must be async-signal-safe. It gets
// the event and a value naming the signal (for end_as_console_event) and
// returns true when it has handled the event. Returns false when the
// signals could not be caught.
using ConsoleEventHook = bool (*)(std::uint32_t event, int how);
bool set_console_event_hook(ConsoleEventHook hook);
// Ends the process by the event's signal with its default action, so that
// the parent sees the process was ended by it. Async-signal-safe.
[[noreturn]] void end_as_console_event(int how);

// Holds the console-event signals back on this thread while a system call
// runs whose outcome must be booked before the hook may look at what it
// changed; an event that comes meanwhile is taken once they are released.
struct ConsoleSignalHold {
  std::uint32_t old_mask[32];   // the thread's signal mask before the hold
  bool held;
};
void hold_console_signals(ConsoleSignalHold* hold);
void release_console_signals(const ConsoleSignalHold* hold);

// ---- Floating-point unit -------------------------------------------------------

// The x87 control and status words, and the SSE control and status register.
std::uint16_t x87_control_word();
void set_x87_control_word(std::uint16_t cw);
std::uint16_t x87_status_word();
std::uint32_t mxcsr();
void set_mxcsr(std::uint32_t value);

// Loads the x87 control word, and its exception masks and rounding into
// the MXCSR.
void load_x87_control_word_both(std::uint16_t cw);

// Clears the exception flags of the x87 status word and of the MXCSR.
void clear_fp_status();

// The run-time's abstract floating-point control word, the same for the x87
// unit and SSE: a set mask bit masks its exception.
constexpr std::uint32_t kEmInexact = 0x00000001;
constexpr std::uint32_t kEmUnderflow = 0x00000002;
constexpr std::uint32_t kEmOverflow = 0x00000004;
constexpr std::uint32_t kEmZeroDivide = 0x00000008;
constexpr std::uint32_t kEmInvalid = 0x00000010;
constexpr std::uint32_t kEmDenormal = 0x00080000;
constexpr std::uint32_t kMcwEm = 0x0008001F;
constexpr std::uint32_t kMcwRc = 0x00000300;    // 0 nearest, 0x100 down, 0x200 up, 0x300 chop
constexpr std::uint32_t kMcwPc = 0x00030000;    // 0 64 bits, 0x10000 53 bits, 0x20000 24 bits
constexpr std::uint32_t kDnFlush = 0x01000000;  // denormal results and operands flushed to zero
constexpr std::uint32_t kMcwDn = 0x03000000;

// Sets the bits of the abstract control word chosen by mask to those of
// value, in the x87 control word and the MXCSR, and returns the new word.
// A mask of 0 only reads it. Flushing applies to SSE only: the x87 unit
// has no flush mode.
std::uint32_t control_fp(std::uint32_t value, std::uint32_t mask);

}  // namespace plat
