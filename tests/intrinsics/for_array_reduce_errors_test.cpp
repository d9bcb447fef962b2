// The reports of the reductions along a dimension: DIM out of range for
// each reduction, a MASK of another shape, and a result temporary that
// cannot be had. Each is severe and ends the process with its code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "for_array_reduce.h"
#include "intrinsics/for_array_reduce_desc.h"
#include "support/child.h"

namespace {

using zt::empty_result;
using zt::make_desc;

// In column-major order these are a 2 x 3 array: the first column holds 1 and 2, the second 3 and
// 4, the third 5 and 6.
const float kA23[6] = {1, 2, 3, 4, 5, 6};
const double kD23[6] = {1, 2, 3, 4, 5, 6};
const std::uint8_t kMask1[6] = {1, 1, 1, 1, 1, 1};

// One call that must end its process, with everything it leaves behind. `err` is compared as a
// whole, so one byte more or less on standard error fails the case.
struct FatalCase {
  const char* what;
  std::function<void()> raise;
  std::string err;
  // The low byte of the condition number, since an exit status keeps only eight bits: 697 is
  // 0x2B9, which leaves 0xB9.
  int status;
};

// Runs each case in a child process of its own, because a passing case ends the process it runs
// in. The checks don't stop the loop, so one failing case still lets the later ones run.
void check_fatal(const std::vector<FatalCase>& cases) {
  for (const FatalCase& c : cases) {
    auto r = zt::run_child([&] {
      c.raise();
      // No case expects 99, so a call that comes back shows up as a wrong status.
      _exit(99);  // the call must not return
    });
    EXPECT_TRUE(r.exited()) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

using entry_fn = void (*)(for_array_desc*, std::int32_t, const for_array_desc*, std::int32_t);
using masked_fn = void (*)(for_array_desc*, std::int32_t, const for_array_desc*, std::int32_t,
                           std::int32_t, const for_array_desc*);

// The closure copies its arguments and builds the descriptors only when it runs, in the child. It
// keeps just the pointer `base`, so the buffer must outlive the case.
std::function<void()> call(entry_fn fn, const void* base, std::int32_t dim) {
  return [=] {
    // Extents 2 and 3 with strides in bytes: for 4-byte elements the next row is 4 bytes on and
    // the next column 8, so the last element starts at 4 + 2 * 8 = 20.
    for_array_desc a = make_desc(base, {{2, 4}, {3, 8}});
    for_array_desc r = empty_result();
    fn(&r, 2, &a, dim);
  };
}

// As call(), with a mask. `mask` is kept as a pointer too and must still be valid when the case
// runs; a null one leaves no mask shape to compare, so the DIM cases pass that.
std::function<void()> call_masked(masked_fn fn, const void* base, std::int32_t dim,
                                  const for_array_desc* mask) {
  return [=] {
    for_array_desc a = make_desc(base, {{2, 4}, {3, 8}});
    for_array_desc r = empty_result();
    fn(&r, 2, &a, dim, 0, mask);
  };
}

std::string severe(int number, const std::string& text) {
  return "vidive: severe (" + std::to_string(number) + "): " + text + "\r\n";
}

// The masked forms must give the same number and text as the plain ones.
TEST(ArrayReduceErrors, DimBelowOneNamesTheReduction) {
  check_fatal({
      {"sum", call(dimsum_r, kA23, 0), severe(697, "Out of range: DIM argument to SUM has value 0"),
       0xB9},
      {"product", call(dimprod_d, kD23, -1),
       severe(692, "Out of range: DIM argument to PRODUCT has value -1"), 0xB4},
      {"maxval", call(maxv_dim_r, kA23, 0),
       severe(716, "Out of range: DIM argument to MAXVAL has value 0"), 0xCC},
      {"minval", call(minv_dim_d, kD23, -2147483647 - 1),
       severe(730, "Out of range: DIM argument to MINVAL has value -2147483648"), 0xDA},
      {"masked maxval", call_masked(m_l2_maxvd_r, kA23, 0, nullptr),
       severe(716, "Out of range: DIM argument to MAXVAL has value 0"), 0xCC},
      {"masked minval", call_masked(m_l_minvd_d, kD23, 0, nullptr),
       severe(730, "Out of range: DIM argument to MINVAL has value 0"), 0xDA},
  });
}

// This has a number apart from that for a DIM below one: 694 against 697 for SUM. DIM 3 is the
// first value past rank 2.
TEST(ArrayReduceErrors, DimAboveTheRankNamesDimAndRank) {
  check_fatal({
      {"sum", call(dimsum_r, kA23, 3),
       severe(694, "Out of range: DIM argument to SUM has value 3 with ARRAY of rank 2"), 0xB6},
      {"sum complex", call(dimsum_dc, kD23, 9),
       severe(694, "Out of range: DIM argument to SUM has value 9 with ARRAY of rank 2"), 0xB6},
      {"product", call(dimprod_c, kA23, 3),
       severe(693, "Out of range: DIM argument to PRODUCT has value 3 with ARRAY of rank 2"),
       0xB5},
      {"maxval", call(maxv_dim_d, kD23, 3),
       severe(717, "Out of range: DIM argument to MAXVAL has value 3 with ARRAY of rank 2"), 0xCD},
      {"minval", call(minv_dim_r, kA23, 2147483647),
       severe(731,
              "Out of range: DIM argument to MINVAL has value 2147483647 with ARRAY of rank 2"),
       0xDB},
      {"masked minval", call_masked(m_l1_minvd_r, kA23, 3, nullptr),
       severe(731, "Out of range: DIM argument to MINVAL has value 3 with ARRAY of rank 2"), 0xDB},
  });
}

TEST(ArrayReduceErrors, MaskOfAnotherShapeIsAShapeMismatch) {
  // Both extents differ from the 2 x 3 array, yet only dimension 1 is reported, with the array's
  // extent before the mask's.
  static const for_array_desc mask32 = make_desc(kMask1, {{3, 1}, {2, 3}});
  // Dimension 1 agrees here, so the report has to come from dimension 2, 3 against 4.
  static const for_array_desc mask24 = make_desc(kMask1, {{2, 1}, {4, 2}});
  check_fatal({
      {"3 x 2 mask", call_masked(m_l1_minvd_d, kD23, 1, &mask32),
       severe(747, "Shape mismatch: Dimension 1 extents are 2 and 3"), 0xEB},
      {"2 x 4 mask", call_masked(m_l1_maxvd_r, kA23, 2, &mask24),
       severe(747, "Shape mismatch: Dimension 2 extents are 3 and 4"), 0xEB},
      // the shape is compared before DIM is checked
      {"bad DIM too", call_masked(m_l1_maxvd_d, kD23, 7, &mask32),
       severe(747, "Shape mismatch: Dimension 1 extents are 2 and 3"), 0xEB},
  });
}

TEST(ArrayReduceErrors, ResultTooLargeForTheAddressSpaceIsOutOfMemory) {
  // 65536 x 65536 x 2 REAL(8) results would need 2^35 bytes; the count
  // must not wrap to a small request.
  check_fatal({
      {"wrapping count", [] {
         // Strides of zero put every element at the same address, so huge extents need no storage.
         // Dropping dimension 4 leaves 2^33 results, a count that is zero in 32 bits.
         float a[1] = {0};
         for_array_desc d = make_desc(a, {{65536, 0}, {65536, 0}, {2, 0}, {2, 0}});
         for_array_desc r = empty_result();
         dimsum_d(&r, 4, &d, 4);
       },
       severe(718, "Cannot allocate array temporary - out of memory"), 0xCE},
      {"above 2 GiB", [] {
         float a[1] = {0};
         // Here the count, 0x30000000, fits in 32 bits and the size in bytes is what is too large:
         // even 4 bytes each would take 3 GiB.
         for_array_desc d = make_desc(a, {{0x30000000, 0}, {2, 0}});
         for_array_desc r = empty_result();
         dimsum_c(&r, 2, &d, 2);
       },
       severe(718, "Cannot allocate array temporary - out of memory"), 0xCE},
  });
}

TEST(ArrayReduceErrors, FailedAllocationOfTheTemporaryIsReported) {
  // With every request failing the report itself has no buffer and falls
  // back to the bare number; the exit status is the code's.
  check_fatal({
      {"allocator fails", [] {
         for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
         for_array_desc r = empty_result();
         // Set inside the child, so the other tests keep a working allocator. Shape and DIM are
         // valid, which leaves the allocation as the only thing to fail.
         for__vm_fail_after = 0;
         dimsum_r(&r, 2, &a, 1);
       },
       "718", 0xCE},
  });
}

TEST(ArrayReduceErrors, RankBeyondSevenIsAConsistencyFailure) {
  auto r = zt::run_child([] {
    for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
    for_array_desc res = empty_result();
    // The rank passed is 8 while the descriptor still says 2, so the argument alone triggers the
    // check.
    dimsum_r(&res, 8, &a, 1);
    _exit(99);
  });
  EXPECT_TRUE(r.exited());
  EXPECT_EQ(r.status, 0x08);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the line number that follows open.
  EXPECT_EQ(r.err.rfind("vidive: severe (8): internal consistency check failure, file "
                        "for_array_reduce, line ",
                        0),
            0u)
      << r.err;
}

TEST(ArrayReduceErrors, RankZeroArgumentReportsDimAboveTheRank) {
  check_fatal({
      {"rank 0", [] {
         // With no dimensions the rank is 0, so even DIM 1, the lowest legal value, lies above it
         // and gives 693, not 692.
         for_array_desc a = make_desc(kA23, {});
         for_array_desc r = empty_result();
         dimprod_r(&r, 0, &a, 1);
       },
       severe(693, "Out of range: DIM argument to PRODUCT has value 1 with ARRAY of rank 0"),
       0xB5},
  });
}

}  // namespace
