// A console event that interrupts a thread holding one of the unit table's
// lock words (a hash chain of units 100 and up, a shared-file bucket): the
// handler runs on that thread, so it must not wait for the lock. The unit
// behind it is reported as held, and the records of every unit still reach
// their files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

// WRITE (unit, '(A)') text
void write_line(std::int32_t unit, const char* text, std::uint32_t len) {
  const for_fmt_text f = {3, "(A)"};
  for_stmt_block blk{};
  zt::Items it;
  it.chars(text, len).end();
  for_write_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                    &f, 2u);
}

// The lock word the interrupted thread holds.
std::int32_t* chain_lock_of(std::int32_t unit) { return &for__lub_table[lub_slot_of(unit)].busy; }

std::int32_t* share_lock_of(std::int32_t unit) {
  LUB* lub = nullptr;
  if (lub_get(unit, &lub, nullptr, FOR_STMT_INQUIRE) != 0 || lub->share == nullptr) std::abort();
  const std::int32_t bucket = lub->share->bucket;
  lub_release(unit, 0);
  return &for__shared_file_table[bucket].lock;
}

// Waits up to `seconds` for the child; kills it when it hangs. Returns the
// wait status, or -1 after a hang.
int wait_or_kill(zt::ChildGroup& group, pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    const timespec tick{0, 10000000};
    ::nanosleep(&tick, nullptr);
  }
  ::kill(pid, SIGKILL);
  group.wait(pid);
  return -1;
}

TEST(ConsoleEventLocks, HandlerDoesNotWaitForALockTheInterruptedThreadHolds) {
  struct Case {
    const char* name;
    std::int32_t* (*lock)(std::int32_t unit);
  };
  const Case cases[] = {{"hash chain", chain_lock_of}, {"shared-file bucket", share_lock_of}};
  for (const Case& c : cases) {
    zt::TempDir dir;
    const std::string held = dir.file("held"), other = dir.file("other"),
                      err = dir.file("err.txt");
    zt::ChildGroup group;
    const pid_t pid = group.fork();
    if (pid == 0) {
      if (!std::freopen(err.c_str(), "w", stderr)) std::abort();
      for_rtl_init_(nullptr, nullptr);
      ::setenv("FORT20", other.c_str(), 1);
      ::setenv("FORT100", held.c_str(), 1);
      write_line(20, "to unit 20", 10);
      write_line(100, "to unit 100", 11);
      for__lock_word(c.lock(100));
      ::raise(SIGINT);
      _exit(3);
    }
    const int status = wait_or_kill(group, pid, 10);
    ASSERT_NE(status, -1) << c.name << ": the handler hung";
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT) << c.name;
    EXPECT_EQ(zt::slurp(other), "to unit 20\r\n") << c.name;
    EXPECT_EQ(zt::slurp(held), "to unit 100\r\n") << c.name;
    const std::string e = zt::slurp(err);
    EXPECT_NE(e.find("program aborting due to control-C event"), std::string::npos) << e;
    EXPECT_NE(e.find("recursive I/O operation, unit 100, file "), std::string::npos) << e;
    EXPECT_EQ(e.find("unit 20,"), std::string::npos) << e;
  }
}

}  // namespace
