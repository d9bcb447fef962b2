// Program start on Linux through posix_spawnp, which reports a program that
// cannot be run as its own failure rather than as an exit status.
#include "platform/plat_spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/plat_errno.h"
#include "platform/platform.h"

extern char** environ;

namespace plat {

namespace {

// The program starts with the broken-pipe signal in its default state even
// while the library ignores it.
bool default_pipe_signal(posix_spawnattr_t* attr) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return posix_spawnattr_setsigdefault(attr, &set) == 0 &&
         posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF) == 0;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      set_last_error_from_errno(errno);
      return -1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int run_program(const char* program, const char* const* argv) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) {
    set_last_error(kErrorNotEnoughMemory);
    return -1;
  }
  pid_t pid = 0;
  int err = default_pipe_signal(&attr) ? 0 : EINVAL;
  if (err == 0)
    err = ::posix_spawnp(&pid, program, nullptr, &attr, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    set_last_error_from_errno(err);
    return -1;
  }
  return wait_for(pid);
}

}  // namespace plat
