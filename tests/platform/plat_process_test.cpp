// The broken-pipe signal: ignored by the library unless the program has a
// disposition of its own, and back in its default state for commands.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/plat_process.h"
#include "support/child.h"

namespace {

void on_pipe(int) {}

void (*pipe_action())(int) {
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  return now.sa_handler;
}

void set_pipe_action(void (*action)(int)) {
  struct sigaction sa {};
  sa.sa_handler = action;
  sigaction(SIGPIPE, &sa, nullptr);
}

TEST(BrokenPipeSignal, IgnoredUnlessTheProgramHasItsOwnDisposition) {
  struct Case {
    const char* what;
    void (*before)(int);
    void (*after)(int);
  };
  const Case cases[] = {
      {"default action", SIG_DFL, SIG_IGN},
      {"the program's handler", on_pipe, on_pipe},
      {"ignored by the program", SIG_IGN, SIG_IGN},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      set_pipe_action(c.before);
      plat::ignore_broken_pipe();
      _exit(pipe_action() == c.after ? 0 : 1);
    });
    EXPECT_EQ(r.status, 0) << c.what;
  }
}

// A shell started with the signal ignored could not be ended by it.
TEST(BrokenPipeSignal, CommandsRunWithTheDefaultAction) {
  auto r = zt::run_child([] {
    set_pipe_action(SIG_DFL);
    plat::ignore_broken_pipe();
    const int status = plat::run_command("kill -PIPE $$");
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
    _exit(killed && pipe_action() == SIG_IGN ? 0 : 1);
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
