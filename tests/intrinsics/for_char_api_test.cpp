// The character intrinsics and string primitives called through the shared
// library, as compiled code calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "for_char_intrinsics.h"
#include "for_string_prims.h"

namespace {

// Compares single calls with fixed answers, without tables or loops. The two tests share no state.
// In the second, the pair returned by the move, an address and a count of bytes left, goes
// straight into the fill that blanks the rest of dst.
TEST(CharApi, IntrinsicsAnswerThroughTheSharedLibrary) {
  EXPECT_EQ(for_index("ABCABC", 6, "BC", 2), 2);
  EXPECT_EQ(for_index_back("ABCABC", 6, "BC", 2), 5);
  EXPECT_EQ(for_index_back("ABCABC", 6, "", 0), 7);
  EXPECT_EQ(for_f90_scan("FORTRAN", 7, "RN", 2, 0), 3);
  EXPECT_EQ(for_f90_scan("FORTRAN", 7, "RN", 2, 1), 7);
  EXPECT_EQ(for_f90_verify("AAB", 3, "A", 1, 0), 3);
  EXPECT_EQ(for_len_trim("AB  ", 4), 2);
  EXPECT_EQ(for_llt("A", 1, "A ", 2), 0);
  EXPECT_EQ(for_lle("A", 1, "A ", 2), -1);
  // Truth is 1 from the _msf_ form, while the plain comparisons answer -1.
  EXPECT_EQ(for_lle_msf_slsl("A", 1, "A ", 2), 1);
  EXPECT_EQ(for_lgt("\xE9", 1, "a", 1), 0);
  EXPECT_EQ(for_ichar("\xE9", 1), -23);
  char c = '#';
  // 321 is 256 + 65, so the low byte that gets stored is 65.
  std::int32_t i = 321;
  for_char(&c, 1, &i);
  EXPECT_EQ(c, 'A');
}

TEST(CharApi, PrimitivesHandBackTheirResultAndAddress) {
  char dst[5];
  ots_pair_t p = _OtsMoveMinimum(dst, 5, "XYZ", 3);
  EXPECT_EQ(ots_pair_result(p), 2);
  EXPECT_EQ(ots_pair_address(p), dst + 3);
  p = _OtsFill(ots_pair_address(p), ots_pair_result(p), ' ');
  EXPECT_EQ(ots_pair_address(p), dst + 5);
  EXPECT_EQ(std::string(dst, 5), "XYZ  ");
  EXPECT_EQ(_OtsStringCompareLssPadded("AB", 2, "AB  ", 4, ' '), 0);
  EXPECT_EQ(_OtsStringCompareLss("AB", 2, "AB  ", 4), 1);
  char buf[8] = "abcdefg";
  // The operands overlap: "abcd" must arrive in buf[1..4] as it stood before the call.
  _OtsMove(buf + 1, buf, 4);
  EXPECT_EQ(std::string(buf, 7), "aabcdfg");
}

}  // namespace
