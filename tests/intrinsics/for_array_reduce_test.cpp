// SUM, PRODUCT, MAXVAL and MINVAL along one dimension: the values and the
// shape of the result, sections with negative and wide strides, empty
// extents and the identities they leave, NaN and infinities, and masks of
// each LOGICAL width.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "for_array_reduce.h"
#include "intrinsics/for_array_reduce_desc.h"

namespace {

using zt::empty_result;
using zt::make_desc;
using zt::take_values;

// These are the largest finite values of each kind. MAXVAL starts from the negated value and
// MINVAL from the positive one, so a result element that accepts nothing ends at one of these and
// not at an infinity.
constexpr float kHugeR = 3.4028235e38f;
constexpr double kHugeD = 1.7976931348623157e308;

using entry_fn = void (*)(for_array_desc*, std::int32_t, const for_array_desc*, std::int32_t);
using masked_fn = void (*)(for_array_desc*, std::int32_t, const for_array_desc*, std::int32_t,
                           std::int32_t, const for_array_desc*);

// A(2,3) = reshape([1,2,3,4,5,6], [2,3]), stored contiguously.
const float kA23[6] = {1, 2, 3, 4, 5, 6};

TEST(ArrayReduce, SumOfTwoByThreeAlongEachDimension) {
  // SUM(A, DIM=1) = [3, 7, 11]; SUM(A, DIM=2) = [9, 12]
  for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
  // Each case names the dimension that is removed, the extent of the one that is left, and the
  // values in its order.
  struct {
    std::int32_t dim;
    std::int32_t extent;
    std::vector<float> want;
  } cases[] = {{1, 3, {3, 7, 11}}, {2, 2, {9, 12}}};
  for (auto& c : cases) {
    for_array_desc r = empty_result();
    dimsum_r(&r, 2, &a, c.dim);
    EXPECT_EQ(r.rank, 1) << c.dim;
    EXPECT_EQ(r.dim[0].extent, c.extent) << c.dim;
    // With DIM=1 the surviving dimension has stride 8 in the source, so a 4 here shows that the
    // result is packed by element size and does not inherit the source stride.
    EXPECT_EQ(r.dim[0].stride, 4) << c.dim;
    EXPECT_EQ(take_values<float>(r), c.want) << c.dim;
  }
}

TEST(ArrayReduce, ResultDescriptorWordsAreSetAndTheRestLeftAlone) {
  double a[24] = {};
  for_array_desc d = make_desc(a, {{2, 8}, {3, 16}, {4, 48}});
  for_array_desc r = empty_result();
  // These two words are saved before the call because the reduction must not write them. The words
  // compared with constants below are the ones it has to set.
  const std::uint32_t word8 = r.reserved8;
  const std::int32_t third = r.dim[0].reserved;
  // Removing the second of the extents 2, 3, 4 leaves 2 x 4. The packed strides are then 8 and 8 *
  // 2 = 16, and the result has 8 elements.
  dimsum_d(&r, 3, &d, 2);
  EXPECT_EQ(r.reserved4, 0u);
  EXPECT_EQ(r.reserved8, word8);
  EXPECT_EQ(r.reserved12, 0);
  EXPECT_EQ(r.flags, 30);
  EXPECT_EQ(r.reserved14, 0);
  EXPECT_EQ(r.rank, 2);
  EXPECT_EQ(r.dim[0].extent, 2);
  EXPECT_EQ(r.dim[0].stride, 8);
  EXPECT_EQ(r.dim[1].extent, 4);
  EXPECT_EQ(r.dim[1].stride, 16);
  EXPECT_EQ(r.dim[0].reserved, third);
  EXPECT_EQ(take_values<double>(r), std::vector<double>(8, 0.0));
}

// A 16-byte complex element must give the same flags value as the real result above. The parts are
// summed separately: 1 + 3 = 4 and 2 + 4 = 6.
TEST(ArrayReduce, ComplexResultFlagsAreThoseOfEveryResult) {
  const std::complex<double> a[2] = {{1, 2}, {3, 4}};
  for_array_desc d = make_desc(a, {{2, 16}});
  for_array_desc r = empty_result();
  dimsum_dc(&r, 1, &d, 1);
  EXPECT_EQ(r.flags, 30);
  EXPECT_EQ(r.rank, 0);
  EXPECT_EQ(take_values<std::complex<double>>(r), (std::vector<std::complex<double>>{{4, 6}}));
}

// Reducing the only dimension leaves rank 0, yet the result still holds one value. The product,
// for example, is 2 * -3 * 0.5 * 4 = -12.
TEST(ArrayReduce, RankOneGivesOneElementHoldingTheWholeReduction) {
  const double v[4] = {2, -3, 0.5, 4};
  for_array_desc d = make_desc(v, {{4, 8}});
  struct {
    const char* what;
    entry_fn fn;
    double want;
  } cases[] = {{"sum", dimsum_d, 3.5},
               {"product", dimprod_d, -12},
               {"maxval", maxv_dim_d, 4},
               {"minval", minv_dim_d, -3}};
  for (auto& c : cases) {
    for_array_desc r = empty_result();
    c.fn(&r, 1, &d, 1);
    EXPECT_EQ(r.rank, 0) << c.what;
    EXPECT_EQ(take_values<double>(r), std::vector<double>{c.want}) << c.what;
  }
}

TEST(ArrayReduce, EmptyDimLeavesTheIdentityOfEachReduction) {
  // A(0:-1, 3): every result element keeps its initial value.
  float a[1] = {7};
  // The stored 7 is a marker: if an entry read even one element, the sum, product, maximum or
  // minimum would show it. The stride of 0 on the second dimension does no harm, since the first
  // extent is 0 and no element is reached.
  for_array_desc d = make_desc(a, {{0, 4}, {3, 0}});
  struct {
    const char* what;
    entry_fn fn;
    float want;
  } cases[] = {{"sum", dimsum_r, 0.0f},
               {"product", dimprod_r, 1.0f},
               {"maxval", maxv_dim_r, -kHugeR},
               {"minval", minv_dim_r, kHugeR}};
  for (auto& c : cases) {
    for_array_desc r = empty_result();
    c.fn(&r, 2, &d, 1);
    EXPECT_EQ(r.dim[0].extent, 3) << c.what;
    EXPECT_EQ(take_values<float>(r), std::vector<float>(3, c.want)) << c.what;
  }
}

// The second dimension is the empty one here, so two result elements remain. The same descriptor
// over doubles also serves the complex entries, because with nothing to read the element type
// behind the base does not matter. The complex product starts from 1 + 0i.
TEST(ArrayReduce, EmptyDimIdentitiesOfTheDoubleAndComplexKinds) {
  double a[1] = {7};
  for_array_desc d = make_desc(a, {{2, 8}, {0, 16}});
  for_array_desc r = empty_result();
  maxv_dim_d(&r, 2, &d, 2);
  EXPECT_EQ(take_values<double>(r), std::vector<double>(2, -kHugeD));
  r = empty_result();
  minv_dim_d(&r, 2, &d, 2);
  EXPECT_EQ(take_values<double>(r), std::vector<double>(2, kHugeD));
  r = empty_result();
  dimprod_c(&r, 2, &d, 2);
  EXPECT_EQ(take_values<std::complex<float>>(r),
            (std::vector<std::complex<float>>(2, {1.0f, 0.0f})));
  r = empty_result();
  dimprod_dc(&r, 2, &d, 2);
  EXPECT_EQ(take_values<std::complex<double>>(r),
            (std::vector<std::complex<double>>(2, {1.0, 0.0})));
}

// Here the reduced dimension has three elements but a surviving one has none. The result keeps the
// extents 0 and 2, and its second stride is the running size 4 * 0 = 0. The base must still be set
// even though there is no element to hold.
TEST(ArrayReduce, EmptyOtherDimGivesAnEmptyResultWithItsShape) {
  float a[1] = {7};
  for_array_desc d = make_desc(a, {{3, 4}, {0, 12}, {2, 0}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 3, &d, 1);
  EXPECT_EQ(r.rank, 2);
  EXPECT_EQ(r.dim[0].extent, 0);
  EXPECT_EQ(r.dim[1].extent, 2);
  EXPECT_EQ(r.dim[0].stride, 4);
  EXPECT_EQ(r.dim[1].stride, 0);
  EXPECT_NE(r.base, nullptr);
  EXPECT_TRUE(take_values<float>(r).empty());
}

// An extent of -5 is treated as 0 in both roles. As the reduced dimension it leaves two sums of 0;
// as the surviving dimension it must appear in the result as 0, not as -5.
TEST(ArrayReduce, NegativeExtentCountsAsEmpty) {
  float a[1] = {7};
  for_array_desc d = make_desc(a, {{-5, 4}, {2, 4}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 2, &d, 1);
  EXPECT_EQ(take_values<float>(r), std::vector<float>(2, 0.0f));
  r = empty_result();
  dimsum_r(&r, 2, &d, 2);
  EXPECT_EQ(r.dim[0].extent, 0);
  EXPECT_TRUE(take_values<float>(r).empty());
}

// Seen through the descriptor the rows are 6, 4, 2 and 5, 3, 1. The column sums are therefore 6 +
// 5, 4 + 3 and 2 + 1, and the row maxima are 6 and 5. Taking absolute strides would run past the
// end of the array.
TEST(ArrayReduce, NegativeStridesAreFollowedAsTheyStand) {
  // B = A(2:1:-1, 3:1:-1): base at A(2,3), both strides negative.
  for_array_desc d = make_desc(&kA23[5], {{2, -4}, {3, -8}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 2, &d, 1);
  EXPECT_EQ(take_values<float>(r), (std::vector<float>{11, 7, 3}));
  r = empty_result();
  maxv_dim_r(&r, 2, &d, 2);
  EXPECT_EQ(take_values<float>(r), (std::vector<float>{6, 5}));
}

TEST(ArrayReduce, WideStridesPickEveryOtherElement) {
  // B = V(1:8:2) of V = [1..8], then the 2 x 2 section V(1:8:2) reshaped by
  // strides: B(1,1)=1, B(2,1)=3, B(1,2)=5, B(2,2)=7.
  const double v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Strides are in bytes: 16 skips one double and 32 skips three. The columns are (1, 3) and (5,
  // 7), with products 3 and 35; the rows are (1, 5) and (3, 7), with minima 1 and 3.
  for_array_desc d = make_desc(v, {{2, 16}, {2, 32}});
  for_array_desc r = empty_result();
  dimprod_d(&r, 2, &d, 1);
  EXPECT_EQ(take_values<double>(r), (std::vector<double>{3, 35}));
  r = empty_result();
  minv_dim_d(&r, 2, &d, 2);
  EXPECT_EQ(take_values<double>(r), (std::vector<double>{1, 3}));
}

// A(2,3,4) with A(i,j,k) = i + 10 j + 100 k, reduced along each dimension
// and checked against sums written out by index.
TEST(ArrayReduce, RankThreeAlongEveryDimension) {
  double a[24];
  // The loops count from 0 and add 1, so each value spells out its Fortran indices in decimal
  // digits: A(2,3,4) is 432. A sum that picks a wrong element is then easy to trace.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 2; ++i) a[i + 2 * j + 6 * k] = (i + 1) + 10 * (j + 1) + 100 * (k + 1);
  for_array_desc d = make_desc(a, {{2, 8}, {3, 16}, {4, 48}});
  struct {
    std::int32_t dim;
    std::vector<double> want;
  } cases[] = {
      // DIM=1: (j,k) -> 2 (10j + 100k) + 3
      {1, {223, 243, 263, 423, 443, 463, 623, 643, 663, 823, 843, 863}},
      // DIM=2: (i,k) -> 3 i + 60 + 300 k
      {2, {363, 366, 663, 666, 963, 966, 1263, 1266}},
      // DIM=3: (i,j) -> 4 i + 40 j + 1000
      {3, {1044, 1048, 1084, 1088, 1124, 1128}},
  };
  for (auto& c : cases) {
    for_array_desc r = empty_result();
    dimsum_d(&r, 3, &d, c.dim);
    EXPECT_EQ(r.rank, 2) << c.dim;
    // The second stride is the byte size of one column of the result: 8 * 3 = 24 when the first
    // dimension is removed, and 8 * 2 = 16 for the other two.
    EXPECT_EQ(r.dim[1].stride, 8 * r.dim[0].extent) << c.dim;
    EXPECT_EQ(take_values<double>(r), c.want) << c.dim;
  }
}

// Each single-precision complex element takes 8 bytes, so the columns are the pairs (1,2), (3,4)
// and (0,1), (0,1). The product must use complex multiplication, not a product of the separate
// parts.
TEST(ArrayReduce, ComplexSumAndProductAlongTheFirstDimension) {
  const std::complex<float> a[4] = {{1, 2}, {3, 4}, {0, 1}, {0, 1}};
  for_array_desc d = make_desc(a, {{2, 8}, {2, 16}});
  for_array_desc r = empty_result();
  dimsum_c(&r, 2, &d, 1);
  EXPECT_EQ(take_values<std::complex<float>>(r),
            (std::vector<std::complex<float>>{{4, 6}, {0, 2}}));
  r = empty_result();
  // (1,2)(3,4) = (-5,10); i * i = -1
  dimprod_c(&r, 2, &d, 1);
  EXPECT_EQ(take_values<std::complex<float>>(r),
            (std::vector<std::complex<float>>{{-5, 10}, {-1, 0}}));
}

// The factors of one result element lie 32 bytes apart: A(1,1) = 2 goes with A(1,2) = i, and
// A(2,1) = 3i with A(2,2) = 1 + i.
TEST(ArrayReduce, DoubleComplexProductAlongTheSecondDimension) {
  const std::complex<double> a[4] = {{2, 0}, {0, 3}, {0, 1}, {1, 1}};
  for_array_desc d = make_desc(a, {{2, 16}, {2, 32}});
  for_array_desc r = empty_result();
  // (2)(i) = 2i; (3i)(1+i) = -3 + 3i
  dimprod_dc(&r, 2, &d, 2);
  EXPECT_EQ(take_values<std::complex<double>>(r),
            (std::vector<std::complex<double>>{{0, 2}, {-3, 3}}));
}

// Neighbouring REAL(4) values near 1e8 are 8 apart, so adding 1 rounds back to 1e8 at every step.
TEST(ArrayReduce, SinglePrecisionPartialSumsStayInTheirKind) {
  // 1e8 + 1 + 1 + ... in REAL(4): each 1 is lost against 1e8.
  float v[5] = {1e8f, 1, 1, 1, 1};
  for_array_desc d = make_desc(v, {{5, 4}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 1, &d, 1);
  EXPECT_EQ(take_values<float>(r), std::vector<float>{1e8f});
}

// A comparison with NaN is false, so a NaN is passed over wherever it stands and an all-NaN input
// leaves the starting value. Infinities take part in the comparison, but one that does not beat
// the starting value is not stored either.
TEST(ArrayReduce, NaNNeverReplacesAndInfinitiesCompare) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    const char* what;
    entry_fn fn;
    float v[2];
    float want;
  } cases[] = {
      {"max nan first", maxv_dim_r, {nan, 1.0f}, 1.0f},
      {"max nan last", maxv_dim_r, {1.0f, nan}, 1.0f},
      {"max all nan", maxv_dim_r, {nan, nan}, -kHugeR},
      {"min nan first", minv_dim_r, {nan, -2.0f}, -2.0f},
      {"min all nan", minv_dim_r, {nan, nan}, kHugeR},
      {"max +inf", maxv_dim_r, {1.0f, inf}, inf},
      {"min -inf", minv_dim_r, {-inf, 1.0f}, -inf},
      // -inf is not greater than the initial -HUGE
      {"max only -inf", maxv_dim_r, {-inf, -inf}, -kHugeR},
      {"min only +inf", minv_dim_r, {inf, inf}, kHugeR},
      {"sum inf", dimsum_r, {inf, 1.0f}, inf},
  };
  for (auto& c : cases) {
    for_array_desc d = make_desc(c.v, {{2, 4}});
    for_array_desc r = empty_result();
    c.fn(&r, 1, &d, 1);
    EXPECT_EQ(take_values<float>(r), std::vector<float>{c.want}) << c.what;
  }
  // The sum of opposite infinities is NaN. It is checked apart from the table because NaN does not
  // compare equal to itself, so the vector comparison could not confirm it.
  const float opposite[2] = {inf, -inf};
  for_array_desc d = make_desc(opposite, {{2, 4}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 1, &d, 1);
  EXPECT_TRUE(std::isnan(take_values<float>(r)[0]));
}

// The NaNs stand on both sides of the one number, so neither the first nor the last element may
// decide the result.
TEST(ArrayReduce, DoubleNaNNeverReplaces) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v[3] = {nan, -1.5, nan};
  for_array_desc d = make_desc(v, {{3, 8}});
  for_array_desc r = empty_result();
  maxv_dim_d(&r, 1, &d, 1);
  EXPECT_EQ(take_values<double>(r), std::vector<double>{-1.5});
  r = empty_result();
  minv_dim_d(&r, 1, &d, 1);
  EXPECT_EQ(take_values<double>(r), std::vector<double>{-1.5});
}

// MASK(2,3) of the width under test, false everywhere in column 2 and at
// (2,3); the true values are nonzero only in the last byte of the element
// so that a reader of the wrong width misses them.
template <class L>
std::vector<L> mask_2x3() {
  // The shift puts a single 1 in the highest byte: 0x01, 0x0100 and 0x01000000 for the three
  // widths. In the two wider ones the low bit is clear, so an entry must test the whole element
  // for nonzero and not just its low bit.
  const L t = static_cast<L>(L(1) << (8 * (sizeof(L) - 1)));
  return {t, t, 0, 0, t, 0};
}

// The mask vectors are locals that outlive the table, which holds only raw pointers to them.
// Column 1 is fully selected, column 2 not at all, so it keeps the starting value, and column 3
// offers only A(1,3) = 5.
TEST(ArrayReduce, MaskedMaxAndMinInEachMaskWidth) {
  const auto m1 = mask_2x3<std::uint8_t>();
  const auto m2 = mask_2x3<std::uint16_t>();
  const auto m4 = mask_2x3<std::uint32_t>();
  for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
  struct {
    const char* what;
    masked_fn fn;
    const void* mask;
    std::int32_t width;
    std::vector<float> want;
  } cases[] = {
      {"max l1", m_l1_maxvd_r, m1.data(), 1, {2, -kHugeR, 5}},
      {"max l2", m_l2_maxvd_r, m2.data(), 2, {2, -kHugeR, 5}},
      {"max l4", m_l_maxvd_r, m4.data(), 4, {2, -kHugeR, 5}},
      {"min l1", m_l1_minvd_r, m1.data(), 1, {1, kHugeR, 5}},
      {"min l2", m_l2_minvd_r, m2.data(), 2, {1, kHugeR, 5}},
      {"min l4", m_l_minvd_r, m4.data(), 4, {1, kHugeR, 5}},
  };
  for (auto& c : cases) {
    // The mask has the array's shape but its own element size, so its strides are built from the
    // width: 1 and 2, 2 and 4, or 4 and 8 bytes.
    for_array_desc m = make_desc(c.mask, {{2, c.width}, {3, 2 * c.width}});
    for_array_desc r = empty_result();
    // The fifth argument is nonzero here and 0 in the other masked tests; the expected results do
    // not depend on it.
    c.fn(&r, 2, &a, 1, 0x7777, &m);
    EXPECT_EQ(take_values<float>(r), c.want) << c.what;
  }
}

TEST(ArrayReduce, MaskedDoubleFormsAlongTheSecondDimension) {
  const double a[6] = {1, 2, 3, 4, 5, 6};
  const auto m1 = mask_2x3<std::uint8_t>();
  const auto m2 = mask_2x3<std::uint16_t>();
  const auto m4 = mask_2x3<std::uint32_t>();
  // Along the second dimension the array advances 16 bytes while the mask advances 2, 4 or 8, so
  // the two must be stepped independently.
  for_array_desc d = make_desc(a, {{2, 8}, {3, 16}});
  struct {
    const char* what;
    masked_fn fn;
    const void* mask;
    std::int32_t width;
    std::vector<double> want;
  } cases[] = {
      // row 1 takes A(1,1), A(1,3); row 2 only A(2,1)
      {"max l1", m_l1_maxvd_d, m1.data(), 1, {5, 2}},
      {"max l2", m_l2_maxvd_d, m2.data(), 2, {5, 2}},
      {"max l4", m_l_maxvd_d, m4.data(), 4, {5, 2}},
      {"min l1", m_l1_minvd_d, m1.data(), 1, {1, 2}},
      {"min l2", m_l2_minvd_d, m2.data(), 2, {1, 2}},
      {"min l4", m_l_minvd_d, m4.data(), 4, {1, 2}},
  };
  for (auto& c : cases) {
    for_array_desc m = make_desc(c.mask, {{2, c.width}, {3, 2 * c.width}});
    for_array_desc r = empty_result();
    c.fn(&r, 2, &d, 2, 0, &m);
    EXPECT_EQ(take_values<double>(r), c.want) << c.what;
  }
}

TEST(ArrayReduce, MaskFollowsItsOwnStrides) {
  // The mask is the transpose of a 3 x 2 LOGICAL(4) array: MASK(i,j) is
  // T(j,i), reached with strides 12 and 4.
  const std::int32_t t[6] = {-1, 0, 0, /* T(:,2) */ 0, -1, -1};
  for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
  // The steps are swapped against a packed 2 x 3 mask. Reading the mask in plain memory order
  // would select nothing in column 2 and give -HUGE there in place of 4.
  for_array_desc m = make_desc(t, {{2, 12}, {3, 4}});
  for_array_desc r = empty_result();
  // MASK = [T F F; F T T]: columns take A(1,1); A(2,2); A(2,3)
  m_l_maxvd_r(&r, 2, &a, 1, 0, &m);
  EXPECT_EQ(take_values<float>(r), (std::vector<float>{1, 4, 6}));
}

// The mask argument itself is null, not a descriptor with a null base. Each masked entry must then
// agree with its plain counterpart in rank, extent and values, for both dimensions.
TEST(ArrayReduce, NullMaskBehavesAsTheUnmaskedEntry) {
  for_array_desc a = make_desc(kA23, {{2, 4}, {3, 8}});
  struct {
    const char* what;
    masked_fn masked;
    entry_fn plain;
  } cases[] = {{"l1 max", m_l1_maxvd_r, maxv_dim_r}, {"l2 max", m_l2_maxvd_r, maxv_dim_r},
               {"l4 max", m_l_maxvd_r, maxv_dim_r},  {"l1 min", m_l1_minvd_r, minv_dim_r},
               {"l2 min", m_l2_minvd_r, minv_dim_r}, {"l4 min", m_l_minvd_r, minv_dim_r}};
  for (auto& c : cases) {
    for (std::int32_t dim = 1; dim <= 2; ++dim) {
      for_array_desc r1 = empty_result(), r2 = empty_result();
      c.masked(&r1, 2, &a, dim, 0, nullptr);
      c.plain(&r2, 2, &a, dim);
      EXPECT_EQ(r1.rank, r2.rank) << c.what;
      EXPECT_EQ(r1.dim[0].extent, r2.dim[0].extent) << c.what;
      EXPECT_EQ(take_values<float>(r1), take_values<float>(r2)) << c.what << " dim " << dim;
    }
  }
}

TEST(ArrayReduce, SevenDimensionsAlongTheLast) {
  // A(2,1,1,1,1,1,3) contiguous: SUM along DIM=7 gives a 2 x 1 x ... x 1.
  const float a[6] = {1, 2, 3, 4, 5, 6};
  // The first dimension fills 8 bytes and the extents of 1 add nothing, so every later stride
  // stays at 8. The last dimension steps over pairs, giving 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12.
  for_array_desc d =
      make_desc(a, {{2, 4}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {3, 8}});
  for_array_desc r = empty_result();
  dimsum_r(&r, 7, &d, 7);
  EXPECT_EQ(r.rank, 6);
  EXPECT_EQ(r.dim[5].extent, 1);
  EXPECT_EQ(r.dim[5].stride, 8);
  EXPECT_EQ(take_values<float>(r), (std::vector<float>{9, 12}));
}

}  // namespace
