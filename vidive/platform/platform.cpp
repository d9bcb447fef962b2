// Host implementation of the operating-system layer on Linux.
#include "platform/platform.h"

#include "platform/plat_errno.h"

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
thread_local std::uint32_t t_last_error = 0;
std::uint32_t g_error_mode = 0;
}

bool write(Handle h, const void* data, std::uint32_t len, std::uint32_t* written) {
  const char* p = static_cast<const char*>(data);
  std::uint32_t done = 0;
  // One system call may take only part of the data, so the loop goes on from p + done. With len 0
  // no call is made and the result is true.
  while (done < len) {
    ssize_t n = ::write(static_cast<int>(h), p + done, len - done);
    if (n < 0) {
      // An interrupted call wrote nothing, so the same range is tried again.
      if (errno == EINTR) continue;
      set_last_error_from_errno(errno);
      // Bytes from earlier rounds have already gone out; the caller learns how many even on
      // failure.
      if (written) *written = done;
      return false;
    }
    done += static_cast<std::uint32_t>(n);
  }
  if (written) *written = done;
  return true;
}

// Ends at once, without running atexit routines or flushing stdio buffers.
void exit_process(std::uint32_t code) { ::_exit(static_cast<int>(code)); }

const char* env_value(const char* name) { return std::getenv(name); }

std::uint32_t get_env(const char* name, char* buf, std::uint32_t size) {
  const char* v = std::getenv(name);
  if (!v) return 0;
  std::uint32_t len = static_cast<std::uint32_t>(std::strlen(v));
  if (size) {
    // One byte is kept for the NUL: "hello" with size 4 stores "hel" and returns 5. A size of 0
    // leaves buf untouched, and the outer test also keeps size - 1 from wrapping round.
    std::uint32_t n = len < size - 1 ? len : size - 1;
    std::memcpy(buf, v, n);
    buf[n] = '\0';
  }
  return len;
}

std::uint32_t last_error() { return t_last_error; }
void set_last_error(std::uint32_t err) { t_last_error = err; }

Handle this_module() {
  // The function's own address lies in the module sought, so its base is the answer; 0 means the
  // lookup failed.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&this_module), &info) == 0) return 0;
  return reinterpret_cast<Handle>(info.dli_fbase);
}

void yield_thread() { ::sched_yield(); }

std::uint32_t error_mode() { return __atomic_load_n(&g_error_mode, __ATOMIC_RELAXED); }

std::uint32_t set_error_mode(std::uint32_t mode) {
  return __atomic_exchange_n(&g_error_mode, mode, __ATOMIC_RELAXED);
}

}  // namespace plat
