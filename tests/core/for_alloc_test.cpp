// ALLOCATE / DEALLOCATE entry points and the internal block allocator.
#include <gtest/gtest.h>

#include "for_alloc.h"
#include "for_entries.h"
#include "support/child.h"

namespace {

// Drives the ALLOCATE and DEALLOCATE entry points through success, STAT and fatal outcomes, then
// the block allocator through a failed resize. FailAfter sets the global for__vm_fail_after for
// one scope and puts back -1 at its end, so a forced failure does not reach the next test. Cases
// that must end the process run in a child, whose status and standard error are checked
// afterwards.
struct FailAfter {
  explicit FailAfter(int n) { for__vm_fail_after = n; }
  ~FailAfter() { for__vm_fail_after = -1; }
};

TEST(Allocate, ZeroSizeStoresNull) {
  // The non-null start value makes the later null check prove that the call stored something.
  void* p = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(for_allocate(0, &p, 0), 0);
  EXPECT_EQ(p, nullptr);
}

TEST(Allocate, AlreadyAllocatedWithStatLeavesBlock) {
  // ALLOCATE (A(10), STAT=IS) twice
  void* p = nullptr;
  ASSERT_EQ(for_alloc_allocatable(40, &p, 1), 0);
  void* first = p;
  EXPECT_EQ(for_alloc_allocatable(40, &p, 1), 151);
  EXPECT_EQ(p, first);
  EXPECT_EQ(for_alloc_allocatable(40, &p, 1 | 2), 151);
  EXPECT_EQ(for_dealloc_allocatable(p, 0), 0);
}

TEST(Allocate, DeallocateNullByFlags) {
  EXPECT_EQ(for_dealloc_allocatable(nullptr, 2), 0);
  EXPECT_EQ(for_dealloc_allocatable(nullptr, 1), 153);
  EXPECT_EQ(for_deallocate(nullptr), 0);
}

TEST(Allocate, FailureWithStatReturns41AndNull) {
  FailAfter f(0);
  void* p = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(for_allocate(100, &p, 1), 41);
  EXPECT_EQ(p, nullptr);
}

TEST(Allocate, FailureWithoutStatEndsProcess) {
  auto r = zt::run_child([] {
    FailAfter f(0);
    void* p;
    for_allocate(100, &p, 0);
  });
  EXPECT_EQ(r.status, 0x29);  // low 8 bits of 0xC0000029
  EXPECT_NE(r.err.find("41"), std::string::npos) << r.err;
}

TEST(Allocate, DeallocateNullWithoutFlagsEndsProcess) {
  auto r = zt::run_child([] { for_dealloc_allocatable(nullptr, 0); });
  EXPECT_EQ(r.status, 0x99);
  EXPECT_NE(r.err.find("(153)"), std::string::npos) << r.err;
}

TEST(BlockAllocator, ResizeFailureKeepsOldBlock) {
  void* p = nullptr;
  ASSERT_EQ(for__get_vm(16, 0, &p), 0u);
  void* old = p;
  {
    // The inner scope ends the forced failure, so the same resize can then succeed on the block
    // that survived.
    FailAfter f(0);
    EXPECT_EQ(for__realloc_vm(1 << 20, &p), FOR_S_INSVIRMEM);
    EXPECT_EQ(p, old);
    void* q = reinterpret_cast<void*>(1);
    EXPECT_EQ(for__get_vm(8, 0, &q), FOR_S_INSVIRMEM);
    EXPECT_EQ(q, nullptr);
  }
  EXPECT_EQ(for__realloc_vm(1 << 20, &p), 0u);
  for__free_vm(p);
}

}  // namespace
