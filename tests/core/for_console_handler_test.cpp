// The console control handler's own decisions: events it passes on, and an
// event that comes while the exit handler is closing the units, which is
// left to the exit handler and ends the process by its signal once the
// closing is done.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include "for_reentrancy.h"
#include "support/child.h"

namespace {

TEST(ConsoleHandler, PassesOnEventsItDoesNotName) {
  for (std::uint32_t event : {3u, 5u, 6u})
    EXPECT_FALSE(for__console_ctrl_handler(event, SIGINT)) << event;
}

TEST(ConsoleHandler, EventDuringTheExitHandlerWaitsForItsEnd) {
  auto r = zt::run_child([] {
    __atomic_add_fetch(&for__exit_running, 1, __ATOMIC_SEQ_CST);
    const bool handled = for__console_ctrl_handler(0, SIGHUP);
    __atomic_sub_fetch(&for__exit_running, 1, __ATOMIC_SEQ_CST);
    std::printf("handled %d\n", handled);
    std::fflush(stdout);
    for__exit_handler();
    std::printf("went on\n");
  });
  EXPECT_EQ(r.signal, SIGHUP);
  EXPECT_EQ(r.out, "handled 1\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
