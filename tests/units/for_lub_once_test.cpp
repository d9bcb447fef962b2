// The one-time initialisation of the table locks and the unit table's
// once-only clearing of its busy words. The first test needs a process in
// which the library has not been used yet, so this program keeps the table
// untouched until then.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "for_lub.h"
#include "support/child.h"

namespace {

constexpr int kBusy = 40;

TEST(UnitTableOnce, FirstLookupInitialisesLocksAndClearsBusyWordsOnce) {
  ASSERT_EQ(for__resource_init_count, 0) << "this program must not use the table before";

  // Without for_rtl_init_, the first lookup runs the one-time initialisation.
  auto r = zt::run_child([] {
    for__shared_file_table[7].lock = 1;  // stale word: set to 0 by the initialisation
    LUB* lub = nullptr;
    if (lub_get(6, &lub, nullptr, FOR_STMT_WRITE) != 0) _exit(3);
    if (for__resource_init_count != 1) _exit(4);
    if (for__shared_file_table[7].lock != 0) _exit(5);
    lub_release(6, 0);
    if (lub_get(7, &lub, nullptr, FOR_STMT_WRITE) != 0) _exit(6);
    if (for__resource_init_count != 1) _exit(7);  // not run a second time
    _exit(0);
  });
  EXPECT_EQ(r.status, 0) << r.err;

  // As start-up does: the run-once routine runs the initialisation only once.
  for__run_once(&for__resource_once, for__init_resource_locks);
  for__run_once(&for__resource_once, for__init_resource_locks);
  EXPECT_EQ(for__resource_init_count, 1);
  EXPECT_EQ(for__resource_once.done, 1);
  EXPECT_EQ(for__resource_once.lock, 0);

  // Busy words left set before the table's first use are cleared by it.
  for__lub_table[6 + 5].busy = 1;
  for__lub_table[50 + 5].busy = 1;
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(6, &lub, nullptr, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(for__lub_table[55].busy, 0);
  lub_release(6, 0);

  // Only once: a busy word set later stays and means a busy unit.
  for__lub_table[6 + 5].busy = 1;
  EXPECT_EQ(for_cond_number(lub_get(6, &lub, nullptr, FOR_STMT_WRITE)), kBusy);
  EXPECT_EQ(for__resource_init_count, 1) << "the count is not 0: lookups leave it";
  for__lub_table[6 + 5].busy = 0;
  EXPECT_EQ(lub_delete(6), 0u);
}

std::atomic<int> runs{0};
void count_run() { runs.fetch_add(1); }

TEST(UnitTableOnce, RunOnceWaitsForAHeldLockWordAndRunsOnce) {
  for_once_block block = {1, 0};  // held by someone else
  std::atomic<bool> returned{false};
  std::thread t([&] {
    for__run_once(&block, count_run);
    returned.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned.load()) << "a held lock word is waited for";
  EXPECT_EQ(runs.load(), 0);
  for__unlock_word(&block.lock);
  t.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(block.done, 1);
  EXPECT_EQ(block.lock, 0);
  for__run_once(&block, count_run);
  EXPECT_EQ(runs.load(), 1);
}

TEST(UnitTableOnce, SharedFileBucketLocksAreLockWords) {
  for__lock_shared_file_bucket(520);
  EXPECT_EQ(for__shared_file_table[520].lock, 1);
  std::atomic<bool> got{false};
  std::thread t([&] {
    for__lock_shared_file_bucket(520);
    got.store(true);
    for__unlock_shared_file_bucket(520);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got.load());
  for__unlock_shared_file_bucket(520);
  t.join();
  EXPECT_TRUE(got.load());
  EXPECT_EQ(for__shared_file_table[520].lock, 0);
}

}  // namespace
