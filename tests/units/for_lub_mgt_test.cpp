// The unit table: unit-number ranges, direct slots and hash chains, busy
// detection, walking, internal-file nesting, deletion and memory failure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "for_alloc.h"
#include "for_lub.h"
#include "support/child.h"

namespace {

// These tests drive lub_get, lub_release, lub_next and lub_delete on one process-wide table and
// check both the returned codes and the table's own words. A unit passes from lub_get, which finds
// or creates its LUB and marks it busy, to lub_release, which frees it for the next statement but
// keeps the LUB; lub_delete takes the LUB out. Units -4 to 99 have a slot each, larger ones share
// sorted chains, and unit -5 stacks a new LUB per lookup. Because the table outlives each test,
// units must be released before a test ends so that the fixture can find and delete them.
constexpr int kInvalidUnit = 32;
constexpr int kBusy = 40;
constexpr int kNoMemory = 41;

int number(for_cond_t code) { return for_cond_number(code); }

// Every unit that has a LUB, in walk order (each is released again).
std::vector<std::int32_t> walk_units() {
  std::vector<std::int32_t> units;
  // Position -1 both starts the walk and marks its end, so it must be tested before the code: the
  // final call also returns 0, but with no LUB.
  std::int32_t pos = -1;
  for (int guard = 0; guard < 10000; ++guard) {
    LUB* lub = nullptr;
    // INQUIRE is used because it does not write out a pending prompt record, so the walk leaves
    // that state as it was.
    for_cond_t code = lub_next(&lub, &pos, FOR_STMT_INQUIRE);
    if (pos == -1) break;
    // A busy unit gives an error but still advances the position, so it is skipped and missing
    // from the result. A test that leaves a unit busy would therefore hide it from the fixture.
    if (code != 0) continue;
    units.push_back(lub->unit);
    lub_release(lub->unit, 0);
  }
  return units;
}

// Each test starts and ends with an empty table.
class UnitTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(walk_units().empty()); }
  void TearDown() override {
    // walk_units returns a finished list with each unit released, so deleting here cannot disturb
    // a walk in progress.
    for (std::int32_t u : walk_units()) lub_delete(u);
    EXPECT_EQ(lub_internal_stack_top(), nullptr);
  }
};

// Lets n more allocations succeed and makes the next one fail: 0 fails the first, 1 fails the
// second. The destructor sets -1, which turns the failure off, so the scope must close before a
// test needs memory again.
struct FailAfter {
  explicit FailAfter(int n) { for__vm_fail_after = n; }
  ~FailAfter() { for__vm_fail_after = -1; }
};

TEST_F(UnitTable, UnitsOutsideTheRangeAreError32AndCreateNothing) {
  // The accepted range is -5 to 2147483642, so these values lie just outside it and at the
  // extremes of int32. The top limit is where unit + 5 still fits: 2147483642 + 5 is 2147483647.
  // The smallest integer is written as a subtraction because 2147483648 does not fit an int
  // literal.
  for (std::int32_t unit : {-6, -7, -2147483647 - 1, 2147483643, 2147483647}) {
    // A recognisable non-null value shows that the call itself cleared the result.
    LUB* lub = reinterpret_cast<LUB*>(0x1234);
    EXPECT_EQ(number(lub_get(unit, &lub, nullptr, FOR_STMT_WRITE)), kInvalidUnit) << unit;
    EXPECT_EQ(lub, nullptr) << unit;
  }
  EXPECT_TRUE(walk_units().empty());
}

TEST_F(UnitTable, LargestUnitIsAValidHashedUnit) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(2147483642, &lub, nullptr, FOR_STMT_WRITE), 0u);
  ASSERT_NE(lub, nullptr);
  EXPECT_EQ(lub->unit, 2147483642);
  // Hashed units use slot 105 + (unit + 5) % 521, after the 105 direct slots 0 to 104. Here
  // 2147483647 % 521 is 318, which gives slot 423.
  EXPECT_EQ(lub_slot_of(2147483642), 105 + 2147483647 % 521);
  EXPECT_EQ(for__lub_table[lub_slot_of(2147483642)].lub, lub);
  // A hashed unit keeps its busy word in its own LUB, since several units can share the slot; the
  // slot's word serves as the chain lock.
  EXPECT_EQ(lub->busy, 1);
  EXPECT_EQ(lub_release(2147483642, 0), 0u);
  EXPECT_EQ(lub->busy, 0);
  EXPECT_EQ(walk_units(), std::vector<std::int32_t>{2147483642});
}

TEST_F(UnitTable, UnitsMinus4To99LiveInTheirDirectSlot) {
  for (std::int32_t unit = -4; unit <= 99; ++unit) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_WRITE), 0u) << unit;
    EXPECT_EQ(lub->unit, unit);
    EXPECT_EQ(for__lub_table[unit + 5].lub, lub);
    EXPECT_EQ(for__lub_table[unit + 5].busy, 1) << "the slot holds the busy word";
    // For a direct unit the LUB's own busy word stays 0, so code that asks whether a unit is in
    // use must look at the slot.
    EXPECT_EQ(lub->busy, 0);
    EXPECT_EQ(lub->stmt_type, FOR_STMT_WRITE);
    lub_release(unit, 0);
    EXPECT_EQ(for__lub_table[unit + 5].busy, 0);
  }
  EXPECT_EQ(for__lub_table[0].lub, nullptr) << "the slot of unit -5 is never filled";
  // From -4 to 99 there are 104 units, one for each of the slots 1 to 104.
  EXPECT_EQ(walk_units().size(), 104u);
}

TEST_F(UnitTable, AnIdleUnitKeepsItsLubForTheNextStatement) {
  // INQUIRE (UNIT=20, ...) then OPEN (UNIT=20, ...)
  LUB* first = nullptr;
  ASSERT_EQ(lub_get(20, &first, nullptr, FOR_STMT_INQUIRE), 0u);
  lub_release(20, 0);
  LUB* second = nullptr;
  ASSERT_EQ(lub_get(20, &second, nullptr, FOR_STMT_OPEN), 0u);
  EXPECT_EQ(first, second);
  lub_release(20, 0);
}

TEST_F(UnitTable, Units100And621ShareABucketAndAreFoundIndependently) {
  // 100 + 5 = 105 and 621 + 5 = 626 = 521 + 105, so both fall into bucket 105, which is slot 210.
  ASSERT_EQ(lub_slot_of(100), lub_slot_of(621));
  LUB* u621 = nullptr;
  LUB* u100 = nullptr;
  ASSERT_EQ(lub_get(621, &u621, nullptr, FOR_STMT_OPEN), 0u);  // created first
  ASSERT_EQ(lub_get(100, &u100, nullptr, FOR_STMT_OPEN), 0u);
  EXPECT_NE(u100, u621);
  LUB* head = for__lub_table[lub_slot_of(100)].lub;
  EXPECT_EQ(head, u100) << "chains are in ascending unit order";
  EXPECT_EQ(head->next, u621);
  EXPECT_EQ(u621->next, nullptr);
  lub_release(100, 0);
  lub_release(621, 0);

  LUB* again = nullptr;
  ASSERT_EQ(lub_get(621, &again, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(again, u621);
  lub_release(621, 0);
  ASSERT_EQ(lub_get(100, &again, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(again, u100);
  lub_release(100, 0);

  EXPECT_EQ(walk_units(), (std::vector<std::int32_t>{100, 621}));
}

TEST_F(UnitTable, StatementBlockIsBoundBothWays) {
  std::uint32_t block[2] = {0xAAAA, 0};
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(6, &lub, block, FOR_STMT_WRITE_SEQ_FMT), 0u);
  // Word 1 of the statement block carries the LUB address as a 32-bit value, so this relies on
  // 32-bit pointers.
  EXPECT_EQ(reinterpret_cast<LUB*>(block[1]), lub);
  EXPECT_EQ(lub->stmt_block, block);
  EXPECT_EQ(block[0], 0xAAAAu) << "word 0 is the compiled code's";
  lub_release(6, 0);
  // Release must undo both links, or the block and the LUB would keep pointing at each other after
  // the statement has ended.
  EXPECT_EQ(block[1], 0u);
  EXPECT_EQ(lub->stmt_block, nullptr);

  std::uint32_t hblock[2] = {0, 0};
  ASSERT_EQ(lub_get(5000, &lub, hblock, FOR_STMT_READ), 0u);
  EXPECT_EQ(reinterpret_cast<LUB*>(hblock[1]), lub);
  lub_release(5000, 0);
  EXPECT_EQ(hblock[1], 0u);
}

TEST_F(UnitTable, RecursiveStatementOnADirectUnitIsError40) {
  // WRITE (6,*) F(X) where F itself does WRITE (6,*)
  std::uint32_t outer_block[2] = {0, 0};
  LUB* outer = nullptr;
  ASSERT_EQ(lub_get(6, &outer, outer_block, FOR_STMT_WRITE_SEQ_FMT), 0u);
  std::uint32_t inner_block[2] = {0, 0};
  LUB* inner = reinterpret_cast<LUB*>(0x5678);
  EXPECT_EQ(number(lub_get(6, &inner, inner_block, FOR_STMT_WRITE_SEQ_FMT)), kBusy);
  // Direct and hashed units differ here: the hashed lookup in the next test sets the result to
  // null. Callers must go by the code and not by the pointer.
  EXPECT_EQ(inner, reinterpret_cast<LUB*>(0x5678)) << "a busy direct unit leaves the result";
  EXPECT_EQ(inner_block[1], 0u);
  // The outer statement is not disturbed.
  EXPECT_EQ(outer->stmt_block, outer_block);
  EXPECT_EQ(reinterpret_cast<LUB*>(outer_block[1]), outer);
  lub_release(6, 0);
  ASSERT_EQ(lub_get(6, &inner, inner_block, FOR_STMT_WRITE_SEQ_FMT), 0u);
  EXPECT_EQ(inner, outer);
  lub_release(6, 0);
}

TEST_F(UnitTable, RecursiveStatementOnAHashedUnitIsError40) {
  LUB* outer = nullptr;
  ASSERT_EQ(lub_get(1000, &outer, nullptr, FOR_STMT_WRITE), 0u);
  LUB* inner = reinterpret_cast<LUB*>(0x5678);
  EXPECT_EQ(number(lub_get(1000, &inner, nullptr, FOR_STMT_WRITE)), kBusy);
  EXPECT_EQ(inner, nullptr);
  EXPECT_EQ(outer->busy, 1);
  lub_release(1000, 0);
  ASSERT_EQ(lub_get(1000, &inner, nullptr, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(inner, outer);
  lub_release(1000, 0);
}

TEST_F(UnitTable, DifferentUnitsNest) {
  LUB* a = nullptr;
  LUB* b = nullptr;
  ASSERT_EQ(lub_get(6, &a, nullptr, FOR_STMT_WRITE), 0u);
  ASSERT_EQ(lub_get(5, &b, nullptr, FOR_STMT_READ), 0u);
  EXPECT_NE(a, b);
  lub_release(5, 0);
  lub_release(6, 0);
}

// Units are created out of order to show that the walk follows the table and not creation: 621 is
// made before 100 yet comes after it, because the chain is sorted.
TEST_F(UnitTable, WalkVisitsDirectSlotsThenBucketsInOrder) {
  for (std::int32_t u : {621, 7, -4, 100, 99, 1142, 0, 5000}) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(u, &lub, nullptr, FOR_STMT_OPEN), 0u);
    lub_release(u, 0);
  }
  // 5000 + 5 = 5005 = 9 * 521 + 316: bucket 316 comes after bucket 105.
  EXPECT_EQ(walk_units(), (std::vector<std::int32_t>{-4, 0, 7, 99, 100, 621, 1142, 5000}));
}

TEST_F(UnitTable, WalkReturnsEachLubBusyAndSetsThePosition) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(3, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(3, 0);
  ASSERT_EQ(lub_get(621, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(621, 0);

  std::int32_t pos = -1;
  ASSERT_EQ(lub_next(&lub, &pos, FOR_STMT_CLOSE), 0u);
  EXPECT_EQ(lub->unit, 3);
  // For a direct unit the position equals its slot, 3 + 5 = 8. For a hashed unit it is still unit
  // + 5, so 621 gives 626 and not slot 210.
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(for__lub_table[8].busy, 1);
  EXPECT_EQ(lub->stmt_type, FOR_STMT_CLOSE);
  lub_release(3, 0);
  ASSERT_EQ(lub_next(&lub, &pos, FOR_STMT_CLOSE), 0u);
  EXPECT_EQ(lub->unit, 621);
  EXPECT_EQ(pos, 626);
  EXPECT_EQ(lub->busy, 1);
  lub_release(621, 0);
  EXPECT_EQ(lub_next(&lub, &pos, FOR_STMT_CLOSE), 0u);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(lub, nullptr);
}

TEST_F(UnitTable, WalkMeetingABusyUnitReturns40AndContinues) {
  for (std::int32_t u : {3, 7, 9, 100, 621, 1142}) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(u, &lub, nullptr, FOR_STMT_OPEN), 0u);
    lub_release(u, 0);
  }
  LUB* held7 = nullptr;
  LUB* held621 = nullptr;
  // One direct and one hashed unit are held, since the walk checks a different busy word for each
  // kind.
  ASSERT_EQ(lub_get(7, &held7, nullptr, FOR_STMT_WRITE), 0u);
  ASSERT_EQ(lub_get(621, &held621, nullptr, FOR_STMT_WRITE), 0u);

  std::vector<std::pair<int, std::int32_t>> seen;  // (error number, unit or position)
  std::int32_t pos = -1;
  for (int guard = 0; guard < 20; ++guard) {
    LUB* lub = nullptr;
    for_cond_t code = lub_next(&lub, &pos, FOR_STMT_INQUIRE);
    if (pos == -1) break;
    if (code == 0) {
      seen.push_back({0, lub->unit});
      lub_release(lub->unit, 0);
    } else {
      // With no LUB returned, the position is the only thing that names the busy unit: 12 - 5 = 7
      // and 626 - 5 = 621.
      seen.push_back({number(code), pos - 5});
      EXPECT_EQ(lub, nullptr);
    }
  }
  std::vector<std::pair<int, std::int32_t>> want = {
      {0, 3}, {kBusy, 7}, {0, 9}, {0, 100}, {kBusy, 621}, {0, 1142}};
  EXPECT_EQ(seen, want);
  // The walk did not disturb the busy units.
  EXPECT_EQ(for__lub_table[12].busy, 1);
  EXPECT_EQ(held621->busy, 1);
  lub_release(7, 0);
  lub_release(621, 0);
}

TEST_F(UnitTable, NestedInternalFileLubsAreReleasedInReverseOrder) {
  // READ (STR, *) F(X) where F does WRITE (STR2, *) G(Y) and G does one more.
  LUB* lubs[3] = {};
  std::uint32_t blocks[3][2] = {};
  for (int i = 0; i < 3; ++i) {
    // Unit -5 is never busy: each lookup pushes another LUB on the stack, so nested internal-file
    // statements each get their own.
    ASSERT_EQ(lub_get(-5, &lubs[i], blocks[i], i == 0 ? FOR_STMT_READ : FOR_STMT_WRITE), 0u);
    EXPECT_EQ(lub_internal_stack_top(), lubs[i]);
    EXPECT_EQ(lubs[i]->unit, -5);
    EXPECT_EQ(reinterpret_cast<LUB*>(blocks[i][1]), lubs[i]);
    ASSERT_NE(lubs[i]->formatted_block, nullptr);
    EXPECT_EQ(lubs[i]->stmt_state, lubs[i]->formatted_block);
    EXPECT_EQ(*static_cast<LUB**>(lubs[i]->formatted_block), lubs[i]) << "back pointer";
  }
  EXPECT_NE(lubs[0], lubs[1]);
  EXPECT_NE(lubs[1], lubs[2]);
  // The same next field that orders a hash chain links the stack here, from the newest LUB down to
  // the oldest.
  EXPECT_EQ(lubs[2]->next, lubs[1]);
  EXPECT_EQ(lubs[1]->next, lubs[0]);
  EXPECT_EQ(for__lub_table[0].lub, nullptr);

  // The middle statement allocated a buffer that goes with its LUB.
  void* ibuf = nullptr;
  ASSERT_EQ(for__get_vm(64, 0, &ibuf), 0u);
  auto* block = static_cast<std::uint8_t*>(lubs[1]->formatted_block);
  // The block is addressed by byte offsets, so the pointer and the flag word are copied in. The
  // flag tells release that the buffer belongs to this LUB.
  std::memcpy(block + FOR_FMT_BLOCK_IBUF_OFFSET, &ibuf, sizeof ibuf);
  std::uint32_t flags = FOR_FMT_BLOCK_FREE_IBUF;
  std::memcpy(block + FOR_FMT_BLOCK_LAST_OFFSET, &flags, sizeof flags);

  for (int i = 2; i >= 0; --i) {
    EXPECT_EQ(lub_internal_stack_top(), lubs[i]);
    // Release takes only the unit number, which is -5 for all three, so it pops whichever LUB is
    // on top. Statements must therefore end in reverse order.
    EXPECT_EQ(lub_release(-5, 0), 0u);
    EXPECT_EQ(blocks[i][1], 0u);
  }
  EXPECT_EQ(lub_internal_stack_top(), nullptr);
  EXPECT_TRUE(walk_units().empty()) << "internal files are not walked";
}

TEST_F(UnitTable, DeleteUnlinksFromTheHeadMiddleAndTailOfAChain) {
  // 100, 621 and 1142 all fall into bucket 105.
  const std::int32_t units[3] = {100, 621, 1142};
  auto make_all = [&] {
    for (std::int32_t u : units) {
      LUB* lub = nullptr;
      ASSERT_EQ(lub_get(u, &lub, nullptr, FOR_STMT_OPEN), 0u);
      lub_release(u, 0);
    }
  };
  auto chain = [] {
    std::vector<std::int32_t> v;
    // Reads the links directly without taking the chain lock, which is fine only while no other
    // thread uses the table.
    for (LUB* l = for__lub_table[lub_slot_of(100)].lub; l; l = l->next) v.push_back(l->unit);
    return v;
  };
  make_all();
  ASSERT_EQ(chain(), (std::vector<std::int32_t>{100, 621, 1142}));
  EXPECT_EQ(lub_delete(621), 0u);
  EXPECT_EQ(chain(), (std::vector<std::int32_t>{100, 1142}));
  EXPECT_EQ(lub_delete(100), 0u);
  EXPECT_EQ(chain(), (std::vector<std::int32_t>{1142}));
  EXPECT_EQ(lub_delete(1142), 0u);
  EXPECT_EQ(chain(), std::vector<std::int32_t>{});

  make_all();
  EXPECT_EQ(lub_delete(1142), 0u);
  EXPECT_EQ(chain(), (std::vector<std::int32_t>{100, 621}));
  // A unit inserted between two others lands in order.
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(1142, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(1142, 0);
  // Removing 621 leaves 100 and 1142, so adding it again has to insert in the middle of the chain.
  lub_delete(621);
  ASSERT_EQ(lub_get(621, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(621, 0);
  EXPECT_EQ(chain(), (std::vector<std::int32_t>{100, 621, 1142}));
  for (std::int32_t u : units) lub_delete(u);
}

TEST_F(UnitTable, DeleteFreesADirectSlot) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(10, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(10, 0);
  EXPECT_EQ(lub_delete(10), 0u);
  EXPECT_EQ(for__lub_table[15].lub, nullptr);
  EXPECT_EQ(for__lub_table[15].busy, 0);
}

TEST_F(UnitTable, DeleteOfANeverUsedUnitLeavesNothing) {
  // CLOSE (UNIT=44) on a unit never opened
  EXPECT_EQ(lub_delete(44), 0u);
  EXPECT_EQ(lub_delete(4444), 0u);
  EXPECT_TRUE(walk_units().empty());
}

TEST_F(UnitTable, DeleteFreesABusyUnitToo) {
  // The exit handler closes a unit whose statement failed.
  std::uint32_t block[2] = {0, 0};
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(8, &lub, block, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(lub_delete(8), 0u);
  EXPECT_EQ(for__lub_table[13].lub, nullptr);
  EXPECT_EQ(for__lub_table[13].busy, 0);
  // Delete also clears the block's link; otherwise the caller's block would keep the address of a
  // freed LUB.
  EXPECT_EQ(block[1], 0u);

  ASSERT_EQ(lub_get(777, &lub, nullptr, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(lub_delete(777), 0u);
  EXPECT_TRUE(walk_units().empty());
}

TEST_F(UnitTable, DeleteOfAnInvalidUnitIsError32) {
  EXPECT_EQ(number(lub_delete(-6)), kInvalidUnit);
  EXPECT_EQ(number(lub_delete(2147483643)), kInvalidUnit);
}

TEST_F(UnitTable, ReleaseOfAnAbsentUnitSucceeds) {
  EXPECT_EQ(lub_release(12, 0), 0u);
  EXPECT_EQ(lub_release(12, 1), 0u);
  EXPECT_EQ(lub_release(9999, 1), 0u);
}

TEST_F(UnitTable, ReleaseOfAUnitBelowMinus5IsAConsistencyCheckFailure) {
  // The failed check ends the process with status 8, so it has to run in a child.
  auto r = zt::run_child([] { lub_release(-6, 0); });
  EXPECT_EQ(r.status, 8);
  EXPECT_NE(r.err.find("(8)"), std::string::npos) << r.err;
}

TEST_F(UnitTable, OutOfMemoryLeavesTheSlotEmptyAndNotBusy) {
  LUB* lub = reinterpret_cast<LUB*>(0x1234);
  {
    FailAfter f(0);
    EXPECT_EQ(number(lub_get(9, &lub, nullptr, FOR_STMT_OPEN)), kNoMemory);
  }
  EXPECT_EQ(lub, nullptr);
  EXPECT_EQ(for__lub_table[14].lub, nullptr);
  EXPECT_EQ(for__lub_table[14].busy, 0);

  lub = reinterpret_cast<LUB*>(0x1234);
  {
    FailAfter f(0);
    EXPECT_EQ(number(lub_get(3000, &lub, nullptr, FOR_STMT_OPEN)), kNoMemory);
  }
  EXPECT_EQ(lub, nullptr);
  EXPECT_EQ(for__lub_table[lub_slot_of(3000)].lub, nullptr);
  EXPECT_EQ(for__lub_table[lub_slot_of(3000)].busy, 0) << "chain lock released";

  // Internal file: the LUB is obtained, its block is not.
  lub = reinterpret_cast<LUB*>(0x1234);
  {
    // An internal file needs two allocations, the LUB and then its formatted block. Failing the
    // second checks that the half-built LUB does not stay on the stack.
    FailAfter f(1);
    EXPECT_EQ(number(lub_get(-5, &lub, nullptr, FOR_STMT_WRITE)), kNoMemory);
  }
  EXPECT_EQ(lub, nullptr);
  EXPECT_EQ(lub_internal_stack_top(), nullptr);

  // Memory is back: the same units work.
  ASSERT_EQ(lub_get(9, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(9, 0);
  ASSERT_EQ(lub_get(3000, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub_release(3000, 0);
}

TEST_F(UnitTable, CreateGivesAZeroFilledLub) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_create(42, &lub), 0u);
  EXPECT_EQ(lub->unit, 42);
  EXPECT_EQ(lub->next, nullptr);
  EXPECT_EQ(lub->formatted_block, nullptr);
  EXPECT_EQ(lub->status_flags, 0u);
  EXPECT_EQ(lub->recno, 0);
  // lub_create only builds the LUB and does not enter it in the table, so it is freed directly and
  // lub_delete would not find it.
  for__free_vm(lub);
}

}  // namespace

namespace {

// Marks unit as connected (or defined) the way OPEN and DEFINE FILE leave it.
void mark(std::int32_t unit, std::uint32_t flags) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_OPEN), 0u);
  // The flags stay in the LUB after release, which is how an idle unit still counts as taken.
  lub->status_flags |= flags;
  lub_release(unit, 0);
}

// NEWUNIT numbers come from the top of the range down, passing over units
// that are connected, defined or in a statement, and never a unit below 100.
TEST_F(UnitTable, NewUnitIsTheHighestUnitNoUnitUses) {
  EXPECT_EQ(for_newunit(), FOR_UNIT_MAX);
  EXPECT_EQ(for_newunit(), FOR_UNIT_MAX);   // asking twice connects nothing
  mark(FOR_UNIT_MAX, lub_status::CONNECTED);
  mark(FOR_UNIT_MAX - 1, lub_status::DEFINED);
  // This unit has neither flag set, so only its busy state makes for_newunit pass over it.
  LUB* busy = nullptr;
  ASSERT_EQ(lub_get(FOR_UNIT_MAX - 2, &busy, nullptr, FOR_STMT_WRITE), 0u);
  EXPECT_EQ(for_newunit(), FOR_UNIT_MAX - 3);
  lub_release(FOR_UNIT_MAX - 2, 0);
  // The released unit still has a LUB but is offered again: a LUB alone does not make a unit
  // taken.
  EXPECT_EQ(for_newunit(), FOR_UNIT_MAX - 2);
  for (std::int32_t u : walk_units()) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(u, &lub, nullptr, FOR_STMT_INQUIRE), 0u);
    // Clearing the flags frees the numbers while the LUBs stay in the table, so the last check
    // again finds the top unit available.
    lub->status_flags = 0;
    lub_release(u, 0);
  }
  EXPECT_EQ(for_newunit(), FOR_UNIT_MAX);
}

}  // namespace
