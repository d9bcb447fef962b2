// The exit handler: the trap counts the program asked to see, and units
// closed only on the first run after they were connected.
#include <gtest/gtest.h>
#include <unistd.h>

#include "for_globals.h"
#include "for_reentrancy.h"
#include "support/child.h"

namespace {

TEST(ExitHandler, ReportsTheTrapCountsAskedFor) {
  auto r = zt::run_child([] {
    for__rtl.fpe_settings = FOR_FPE_MSG_UNDERFLOW | FOR_FPE_MSG_INVALID | FOR_FPE_MSG_OVERFLOW;
    for__rtl.fpe_counts[FOR_FPE_COUNT_UNDERFLOW] = 5;
    for__rtl.fpe_counts[FOR_FPE_COUNT_INVALID] = 2;
    for__rtl.fpe_counts[FOR_FPE_COUNT_DIVZERO] = 9;   // not asked for
    for__exit_handler();
  });
  EXPECT_EQ(r.err,
            "vidive: info (300): 5 floating underflow traps\r\n"
            "vidive: info (297): 2 floating invalid traps\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ExitHandler, MarksTheExitInProgress) {
  auto r = zt::run_child([] {
    for__exit_handler();
    _exit(for__exit_in_progress == 1 ? 0 : 1);
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
