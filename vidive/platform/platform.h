// The operating-system layer. The rest of the library reaches the host only
// through these calls, which offer the services of a 32-bit Windows-shaped
// system: handles, the thread's last-error number with Windows error values,
// environment lookup, the process command line and exit.
#pragma once

#include <cstdint>

namespace plat {

using Handle = std::intptr_t;
constexpr Handle kInvalidHandle = -1;

enum StdHandle : int { kStdInput = 0, kStdOutput = 1, kStdError = 2 };

Handle std_handle(StdHandle which);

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

}  // namespace plat
