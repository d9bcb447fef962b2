// Environment changes on Linux through setenv and unsetenv, which copy the
// texts they are given.
#include "platform/plat_env.h"

#include <cerrno>
#include <cstdlib>

#include "platform/plat_errno.h"

namespace plat {

bool set_env(const char* name, const char* value) {
  const int r = value ? ::setenv(name, value, 1) : ::unsetenv(name);
  if (r != 0) {
    set_last_error_from_errno(errno);
    return false;
  }
  return true;
}

}  // namespace plat
