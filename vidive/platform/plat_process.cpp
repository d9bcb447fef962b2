#include "platform/plat_process.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace plat {

namespace {

// Set when the library, not the program, made the signal ignored.
std::atomic<bool> g_pipe_ignored{false};

void set_broken_pipe_action(void (*action)(int)) {
  struct sigaction sa {};
  sa.sa_handler = action;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace

void ignore_broken_pipe() {
  struct sigaction now {};
  if (::sigaction(SIGPIPE, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  set_broken_pipe_action(SIG_IGN);
  g_pipe_ignored = true;
}

// An ignored signal stays ignored across exec: the command would inherit
// it, so it gets the default action back while it runs.
int run_command(const char* line) {
  const bool restore = g_pipe_ignored.load();
  if (restore) set_broken_pipe_action(SIG_DFL);
  const int status = std::system(line);
  if (restore) set_broken_pipe_action(SIG_IGN);
  return status;
}

}  // namespace plat
