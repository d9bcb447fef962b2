// Console control events: each signal reaches the registered handlers as its
// event number, the most recently added handler first, and an event that no
// handler takes ends the process as the signal would.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/child.h"

namespace {

std::atomic<int> g_handled{0};

void say(const char* what, std::uint32_t event) {
  char line[32];
  std::size_t n = std::strlen(what);
  std::memcpy(line, what, n);
  line[n++] = ' ';
  line[n++] = static_cast<char>('0' + event);
  line[n++] = '\n';
  (void)!::write(1, line, n);
}

bool exit_with_event(std::uint32_t event) {
  say("event", event);
  _exit(40 + static_cast<int>(event));
}

bool note_and_pass(std::uint32_t event) {
  say("passed", event);
  return false;
}

bool note_and_handle(std::uint32_t event) {
  say("handled", event);
  g_handled = 1;
  return true;
}

// Raises the signal and waits up to two seconds for a handler to act.
void raise_and_wait(int signo) {
  raise(signo);
  for (int i = 0; i < 200 && !g_handled; ++i) usleep(10000);
}

class ConsoleEvents : public ::testing::Test {
 protected:
  // Catch the signals in this process before any child is forked, so that
  // the children show that a fork gets a delivery thread of its own.
  static void SetUpTestSuite() { ASSERT_TRUE(plat::add_console_handler(note_and_pass)); }
};

TEST_F(ConsoleEvents, EachSignalArrivesAsItsEvent) {
  struct Case {
    int signo;
    std::uint32_t event;
  };
  const Case cases[] = {{SIGINT, plat::kCtrlCEvent},
                        {SIGQUIT, plat::kCtrlBreakEvent},
                        {SIGHUP, plat::kCtrlCloseEvent}};
  for (const Case& c : cases) {
    zt::ChildResult r = zt::run_child([&] {
      plat::add_console_handler(exit_with_event);
      raise_and_wait(c.signo);
      _exit(99);
    });
    EXPECT_EQ(r.status, 40 + static_cast<int>(c.event)) << c.signo;
    EXPECT_EQ(r.out, "event " + std::to_string(c.event) + "\n");
  }
}

TEST_F(ConsoleEvents, LatestHandlerFirstThenTheEarlierOnes) {
  zt::ChildResult r = zt::run_child([] {
    plat::add_console_handler(exit_with_event);
    plat::add_console_handler(note_and_pass);
    raise_and_wait(SIGINT);
    _exit(99);
  });
  EXPECT_EQ(r.out, "passed 0\nevent 0\n");
  EXPECT_EQ(r.status, 40);
}

TEST_F(ConsoleEvents, HandledEventLetsTheProgramGoOn) {
  zt::ChildResult r = zt::run_child([] {
    plat::add_console_handler(note_and_handle);
    raise_and_wait(SIGINT);
    if (g_handled) (void)!::write(1, "continued\n", 10);
  });
  EXPECT_EQ(r.out, "handled 0\ncontinued\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(ConsoleEvents, EventNoHandlerTakesEndsTheProcess) {
  for (int signo : {SIGINT, SIGHUP}) {
    zt::ChildResult r = zt::run_child([&] {
      raise_and_wait(signo);
      _exit(99);
    });
    EXPECT_EQ(r.signal, signo);
    EXPECT_EQ(r.out, signo == SIGINT ? "passed 0\n" : "passed 2\n");
  }
}

TEST(LibraryLoad, StaysLoadedOnceItsDeliveryThreadRuns) {
  const char* path = ZZ_BINARY_DIR "/libzozidor.so";
  void* lib = dlopen(path, RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  dlclose(lib);
  void* again = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(again, nullptr);
  if (again) dlclose(again);
}

TEST(ErrorMode, StoredAndReturnedOnChange) {
  std::uint32_t before = plat::error_mode();
  EXPECT_EQ(plat::set_error_mode(0x8003), before);
  EXPECT_EQ(plat::error_mode(), 0x8003u);
  EXPECT_EQ(plat::set_error_mode(before), 0x8003u);
}

}  // namespace
