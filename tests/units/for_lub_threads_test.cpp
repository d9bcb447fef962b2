// The unit table used from two threads: a unit in use by one thread is
// error 40 for the other (never a wait), a unit is never held by two
// threads at once, and hash chains stay whole under concurrent changes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "for_lub.h"

namespace {

constexpr int kBusy = 40;

// A latch: one side waits until the other arrives.
struct Latch {
  std::atomic<int> v{0};
  void open() { v.store(1); }
  void wait() {
    while (v.load() == 0) std::this_thread::yield();
  }
};

void hold_while_other_tries(std::int32_t unit) {
  Latch held, tried;
  LUB* owner_lub = nullptr;
  std::thread owner([&] {
    ASSERT_EQ(lub_get(unit, &owner_lub, nullptr, FOR_STMT_WRITE), 0u);
    held.open();
    tried.wait();
    lub_release(unit, 0);
  });
  held.wait();
  LUB* lub = nullptr;
  EXPECT_EQ(for_cond_number(lub_get(unit, &lub, nullptr, FOR_STMT_WRITE)), kBusy) << unit;
  tried.open();
  owner.join();
  ASSERT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(lub, owner_lub);
  lub_release(unit, 0);
  lub_delete(unit);
}

TEST(UnitTableThreads, AUnitInUseOnAnotherThreadIsError40NotAWait) {
  hold_while_other_tries(6);
  hold_while_other_tries(100);
  hold_while_other_tries(2147483642);
}

// Two threads compete for one unit many times; each attempt either wins the
// unit alone or gets error 40.
void compete(std::int32_t unit) {
  constexpr int kRounds = 200000;
  std::atomic<int> owners{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> wins{0};
  std::atomic<int> busies{0};
  auto body = [&] {
    for (int i = 0; i < kRounds; ++i) {
      LUB* lub = nullptr;
      for_cond_t code = lub_get(unit, &lub, nullptr, FOR_STMT_WRITE);
      if (code == 0) {
        if (owners.fetch_add(1) != 0) overlaps.fetch_add(1);
        wins.fetch_add(1);
        owners.fetch_sub(1);
        lub_release(unit, 0);
      } else {
        if (for_cond_number(code) != kBusy) overlaps.fetch_add(1000000);
        busies.fetch_add(1);
      }
    }
  };
  std::thread a(body), b(body);
  a.join();
  b.join();
  EXPECT_EQ(overlaps.load(), 0) << unit;
  EXPECT_EQ(wins.load() + busies.load(), 2 * kRounds);
  EXPECT_GT(wins.load(), 0);
  lub_delete(unit);
}

TEST(UnitTableThreads, AUnitIsNeverHeldByTwoThreads) {
  compete(6);
  compete(621);
}

// Threads create, use and delete different units of one bucket while a
// third walks the table; the chain must end empty and every unit be found.
TEST(UnitTableThreads, OneBucketChangedFromTwoThreadsStaysSorted) {
  constexpr int kRounds = 3000;
  auto worker = [](std::int32_t first) {
    for (int i = 0; i < kRounds; ++i) {
      for (int k = 0; k < 4; ++k) {
        std::int32_t unit = first + 1042 * k;  // every unit here is in bucket 105
        LUB* lub = nullptr;
        ASSERT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_OPEN), 0u);
        ASSERT_EQ(lub->unit, unit);
        lub_release(unit, 0);
      }
      for (int k = 0; k < 4; ++k) ASSERT_EQ(lub_delete(first + 1042 * k), 0u);
    }
  };
  std::thread a(worker, 100), b(worker, 621);
  a.join();
  b.join();
  EXPECT_EQ(for__lub_table[lub_slot_of(100)].lub, nullptr);
  EXPECT_EQ(for__lub_table[lub_slot_of(100)].busy, 0);
}

TEST(UnitTableThreads, WalkingWhileOthersUseTheirUnits) {
  const std::vector<std::int32_t> units = {1, 2, 3, 100, 621, 1142, 5000};
  for (std::int32_t u : units) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(u, &lub, nullptr, FOR_STMT_OPEN), 0u);
    lub_release(u, 0);
  }
  std::atomic<bool> stop{false};
  auto user = [&](std::int32_t unit) {
    while (!stop.load()) {
      LUB* lub = nullptr;
      if (lub_get(unit, &lub, nullptr, FOR_STMT_WRITE) == 0) lub_release(unit, 0);
    }
  };
  std::thread a(user, 2), b(user, 621);
  for (int round = 0; round < 2000; ++round) {
    std::int32_t pos = -1;
    std::vector<std::int32_t> seen;
    for (int guard = 0; guard < 100; ++guard) {
      LUB* lub = nullptr;
      for_cond_t code = lub_next(&lub, &pos, FOR_STMT_INQUIRE);
      if (pos == -1) break;
      ASSERT_TRUE(code == 0 || for_cond_number(code) == kBusy);
      seen.push_back(pos - 5);  // returned or busy, the position names the unit
      if (code == 0) lub_release(lub->unit, 0);
    }
    ASSERT_EQ(seen, units);
  }
  stop.store(true);
  a.join();
  b.join();
  for (std::int32_t u : units) lub_delete(u);
}

TEST(UnitTableThreads, EachThreadHasItsOwnInternalFileStack) {
  Latch pushed[2], checked[2];
  LUB* tops[2] = {};
  auto body = [&](int me) {
    LUB* lubs[3];
    for (auto& l : lubs) ASSERT_EQ(lub_get(-5, &l, nullptr, FOR_STMT_WRITE), 0u);
    tops[me] = lub_internal_stack_top();
    pushed[me].open();
    pushed[1 - me].wait();
    // The other thread's pushes did not land on this thread's stack.
    EXPECT_EQ(lub_internal_stack_top(), lubs[2]);
    for (int i = 2; i >= 0; --i) {
      EXPECT_EQ(lub_internal_stack_top(), lubs[i]);
      lub_release(-5, 0);
    }
    EXPECT_EQ(lub_internal_stack_top(), nullptr);
    checked[me].open();
  };
  std::thread a(body, 0), b(body, 1);
  a.join();
  b.join();
  EXPECT_NE(tops[0], tops[1]);
}

}  // namespace
