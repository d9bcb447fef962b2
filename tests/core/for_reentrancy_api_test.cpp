// Start-up and shutdown as a compiled main program sees them through the
// shared library: the library is attached when it is loaded, and the calls
// at the start and end of the main program are harmless to repeat.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>

#include "for_entries.h"

namespace {

TEST(LibraryAttach, CatchesConsoleSignalsWhenLoaded) {
  // Nothing of the library has been called yet: its attach entry ran at load.
  for (int signo : {SIGINT, SIGQUIT, SIGHUP}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(signo, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_DFL) << signo;
  }
}

TEST(MainProgram, InitAndFinishMayBeRepeated) {
  //       PROGRAM P
  //       END
  char name[] = "p";
  char* argv[] = {name, nullptr};
  std::int32_t argc = 1;
  for_rtl_init_(&argc, argv);
  for_rtl_init_(&argc, argv);
  EXPECT_EQ(for_rtl_finish_(), 0);
  EXPECT_EQ(for_rtl_finish_(), 0);
  std::int32_t mode = 3;
  EXPECT_EQ(for_set_reentrancy(&mode), 0);
  EXPECT_EQ(for_active_processes(), 1);
}

}  // namespace
