// The character intrinsics: INDEX, SCAN and VERIFY with and without BACK=,
// ADJUSTL, ADJUSTR, TRIM, LEN_TRIM, LEN, the lexical comparisons, CHAR and
// ICHAR.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_char_intrinsics.h"

namespace {

// Tables of strings with known answers are run through several entry points for the same
// operation, so forms that differ only in argument order or in their truth value are held to one
// expected result. The _ssll forms take both strings first and then both lengths; the others pair
// each string with its length. Positions count from 1, and 0 means none. This helper stops at the
// first NUL, so cases with an embedded NUL or a deliberately odd length carry the length
// themselves. One test changes the allocation control for__vm_fail_after, which outlives the test
// and has to be put back.
std::int32_t len(const char* s) { return static_cast<std::int32_t>(std::strlen(s)); }

// forward and backward are the answers from the left and from the right. They are equal when a
// single position qualifies or none does.
struct SearchCase {
  const char* s;
  const char* t;
  std::int32_t forward;
  std::int32_t backward;
};

// INDEX(S, T) and INDEX(S, T, BACK=.TRUE.)
TEST(CharIndex, ForwardAndBackwardPositions) {
  // Matches may overlap: "ABA" occurs in "ABABAB" at 1 and 3. An empty pattern matches before the
  // first byte and after the last, giving 1 and 7 for six bytes.
  const SearchCase cases[] = {
      {"ABCABC", "BC", 2, 5},  {"ABCABC", "", 1, 7},    {"", "", 1, 1},
      {"", "A", 0, 0},         {"ABC", "ABCD", 0, 0},   {"ABC", "ABC", 1, 1},
      {"AAAA", "AA", 1, 3},    {"ABABAB", "ABA", 1, 3}, {"XYZ", "Q", 0, 0},
      {"AABAAB", "AAB", 1, 4}, {"abcab", "ab", 1, 4},   {"A B ", " ", 2, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(for_index(c.s, len(c.s), c.t, len(c.t)), c.forward) << c.s << "/" << c.t;
    EXPECT_EQ(for_index_ssll(c.s, c.t, len(c.s), len(c.t)), c.forward) << c.s << "/" << c.t;
    EXPECT_EQ(for_index_back(c.s, len(c.s), c.t, len(c.t)), c.backward) << c.s << "/" << c.t;
    EXPECT_EQ(for_f90_index(c.s, len(c.s), c.t, len(c.t), 0), c.forward) << c.s;
    EXPECT_EQ(for_f90_index(c.s, len(c.s), c.t, len(c.t), -1), c.backward) << c.s;
    // BACK counts as true for 1 as well as for -1.
    EXPECT_EQ(for_f90_index(c.s, len(c.s), c.t, len(c.t), 1), c.backward) << c.s;
  }
}

TEST(CharIndex, BackwardWithALongPatternUsesItsTableCorrectly) {
  // Patterns longer than the table kept on the stack.
  for (int lt : {255, 256, 257, 600}) {
    std::string t(static_cast<std::size_t>(lt), 'A');
    t.back() = 'B';
    // The first copy of t starts at 2 and ends at lt + 1; two 'A's follow, so the second starts at
    // lt + 4, which is 260 for a length of 256. The extra 'A's next to each copy are near misses,
    // since t can only end on a 'B'.
    std::string s = "B" + t + "AA" + t + "A";
    auto ls = static_cast<std::int32_t>(s.size());
    EXPECT_EQ(for_index_back(s.data(), ls, t.data(), lt), lt + 4) << lt;
    EXPECT_EQ(for_index(s.data(), ls, t.data(), lt), 2) << lt;
  }
}

TEST(CharIndex, BackwardStillAnswersWhenItsTableCannotBeAllocated) {
  std::string t(300, 'A');
  t[0] = 'B';
  std::string s = t + "A" + t + "AA";
  // The results are kept in locals and checked after the setting is back at -1, so the checks and
  // later tests do not run under it.
  for__vm_fail_after = 0;
  std::int32_t r = for_index_back(s.data(), static_cast<std::int32_t>(s.size()), t.data(), 300);
  // The first 300 bytes of s are just t, which has no 'C', so the answer must be a plain 0 and not
  // an error value.
  std::int32_t none = for_index_back(s.data(), 300, "C", 1);
  for__vm_fail_after = -1;
  EXPECT_EQ(r, 302);
  EXPECT_EQ(none, 0);
}

TEST(CharIndex, NegativeLengthsAreEmptyStrings) {
  EXPECT_EQ(for_index("ABC", -3, "A", 1), 0);
  // A negative pattern length acts as an empty pattern, so the forward search answers 1 and the
  // backward one below 3 + 1.
  EXPECT_EQ(for_index("ABC", 3, "A", -1), 1);
  EXPECT_EQ(for_index_back("ABC", 3, "A", -1), 4);
  EXPECT_EQ(for_index_back("ABC", -3, "", 0), 1);
}

// SCAN(S, SET, BACK) and VERIFY(S, SET, BACK)
TEST(CharScanVerify, PositionsFromEitherEnd) {
  const SearchCase scans[] = {
      {"FORTRAN", "RN", 3, 7}, {"FORTRAN", "", 0, 0}, {"", "RN", 0, 0},
      {"FORTRAN", "XYZ", 0, 0}, {"FORTRAN", "F", 1, 1}, {"AB CD", " ", 3, 3},
  };
  for (const auto& c : scans) {
    EXPECT_EQ(for_f90_scan(c.s, len(c.s), c.t, len(c.t), 0), c.forward) << c.s << "/" << c.t;
    EXPECT_EQ(for_f90_scan(c.s, len(c.s), c.t, len(c.t), -1), c.backward) << c.s;
    EXPECT_EQ(for_scan_back(c.s, len(c.s), c.t, len(c.t)), c.backward) << c.s;
  }
  // VERIFY looks for a byte outside the set. With an empty set each byte qualifies, so "ABC" gives
  // 1 and 3, while an empty string has no byte to report and gives 0.
  const SearchCase verifies[] = {
      {"AAB", "A", 3, 3}, {"", "A", 0, 0},       {"", "", 0, 0},      {"ABC", "", 1, 3},
      {"AAA", "A", 0, 0}, {"BAA", "A", 1, 1},    {"ABBA", "AB", 0, 0}, {"XABAX", "AB", 1, 5},
      {"  A  ", " ", 3, 3},
  };
  for (const auto& c : verifies) {
    EXPECT_EQ(for_f90_verify(c.s, len(c.s), c.t, len(c.t), 0), c.forward) << c.s << "/" << c.t;
    EXPECT_EQ(for_f90_verify(c.s, len(c.s), c.t, len(c.t), -1), c.backward) << c.s;
    EXPECT_EQ(for_verify_back(c.s, len(c.s), c.t, len(c.t)), c.backward) << c.s;
  }
}

TEST(CharScanVerify, SetBytesAbove127Work) {
  // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  const char s[] = "a\xE9z\xFF" "b";
  const char set[] = "\xFF\xE9";
  // Used as a signed index, 0xE9 would be -23, so these cases show that set bytes are treated as 0
  // to 255.
  EXPECT_EQ(for_scan_back(s, 5, set, 2), 4);
  EXPECT_EQ(for_f90_scan(s, 5, set, 2, 0), 2);
  EXPECT_EQ(for_verify_back("\xE9\xFF\xE9", 3, set, 2), 0);
  EXPECT_EQ(for_verify_back("a\xE9\xFF", 3, set, 2), 1);
  EXPECT_EQ(for_f90_verify("\xE9q\xFF", 3, set, 2, 0), 2);
}

struct AdjustCase {
  const char* s;
  const char* left;
  const char* right;
};

// ADJUSTL(S) and ADJUSTR(S)
TEST(CharAdjust, MovesTheBlanksToTheOtherEnd) {
  // A tab is not a blank: "\tA " is already left-adjusted, and moving it right shifts the tab
  // along with the letter.
  const AdjustCase cases[] = {
      {"  AB", "AB  ", "  AB"}, {"AB  ", "AB  ", "  AB"}, {" A B ", "A B  ", "  A B"},
      {"    ", "    ", "    "}, {"", "", ""},             {"X", "X", "X"},
      {"\tA ", "\tA ", " \tA"},
  };
  for (const auto& c : cases) {
    auto n = len(c.s);
    std::string out(static_cast<std::size_t>(n), '#');
    for_adjustl(out.data(), n, c.s, n);
    EXPECT_EQ(out, c.left) << '"' << c.s << '"';
    for_adjustr(out.data(), n, c.s, n);
    EXPECT_EQ(out, c.right) << '"' << c.s << '"';
    // Source and result are now the same storage, so the text has to survive an overlapping shift
    // before the blanks go in.
    std::string in_place = c.s;
    for_adjustl(in_place.data(), n, in_place.data(), n);
    EXPECT_EQ(in_place, c.left);
    in_place = c.s;
    for_adjustr(in_place.data(), n, in_place.data(), n);
    EXPECT_EQ(in_place, c.right);
  }
}

TEST(CharAdjust, AResultOfAnotherLengthTakesWhatFitsAndStaysInside) {
  char out[8];
  std::memset(out, '#', sizeof out);
  // The adjusted text is "ABCD  ", and its first three bytes are kept.
  for_adjustl(out, 3, "  ABCD", 6);
  EXPECT_EQ(std::string(out, 8), "ABC#####");
  std::memset(out, '#', sizeof out);
  // The adjusted text is "    AB", so the three bytes that fit are all blanks and the letters are
  // lost.
  for_adjustr(out, 3, "AB    ", 6);
  EXPECT_EQ(std::string(out, 8), "   #####");
  std::memset(out, '#', sizeof out);
  // The text is adjusted within its own four bytes and the two extra result bytes become blanks at
  // the end, not at the front.
  for_adjustr(out, 6, "AB  ", 4);
  EXPECT_EQ(std::string(out, 8), "  AB  ##");
  std::memset(out, '#', sizeof out);
  for_adjustl(out, -1, "  AB", 4);
  EXPECT_EQ(std::string(out, 8), "########");
}

// LEN_TRIM(S), TRIM(S), LEN(S)
TEST(CharTrim, StripsTrailingBlanksOnly) {
  struct Case {
    const char* s;
    std::int32_t n;
    std::int32_t trimmed;
  };
  // Tab and NUL both stop the trimming. The 17-byte case has nine blanks to strip, and the one
  // with inner blanks must lose nothing.
  const Case cases[] = {
      {"AB  ", 4, 2},      {"    ", 4, 0},  {"", 0, 0},  {"  AB", 4, 4},
      {"A\t ", 3, 2},      {"A\0 ", 3, 2},  {"ABCDEFGH", 8, 8},
      {"ABCDEFGH         ", 17, 8},        {"A        B", 10, 10}, {" ", 1, 0},
  };
  for (const auto& c : cases) {
    auto n = c.n;
    EXPECT_EQ(for_len_trim(c.s, n), c.trimmed) << '"' << c.s << '"';
    char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(for_trim(out, n, c.s, n), c.trimmed);
    EXPECT_EQ(std::memcmp(out, c.s, static_cast<std::size_t>(c.trimmed)), 0);
    // for_trim returns the count and does not pad, so the byte after the trimmed text keeps its
    // filler.
    EXPECT_EQ(out[c.trimmed], '#');
    EXPECT_EQ(for_length(c.s, n), n);
  }
  EXPECT_EQ(for_len_trim("AB", -2), 0);
  EXPECT_EQ(for_length("AB", -2), 0);
  char small[2] = {'#', '#'};
  // Three bytes remain after trimming but there is room for one, and the return value is what was
  // stored.
  EXPECT_EQ(for_trim(small, 1, "ABC ", 4), 1);
  EXPECT_EQ(small[1], '#');
}

struct LexCase {
  const char* a;
  std::int32_t la;
  const char* b;
  std::int32_t lb;
  int sign;  // -1: A < B, 0: equal, 1: A > B
};

// LLT, LLE, LGT, LGE with blank padding and signed bytes
TEST(CharLexical, ComparesWithBlankPaddingAndSignedBytes) {
  // Bytes compare as signed, so 0xE9 is -23 and sorts below 'a' and even below the blank: "AB\xE9"
  // is less than "AB". Likewise 0x1F is under the blank at 32, which makes the empty string
  // greater than "\x1F".
  const LexCase cases[] = {
      {"A", 1, "A ", 2, 0},        {"A ", 2, "A", 1, 0},       {"A", 1, "B", 1, -1},
      {"B", 1, "A", 1, 1},         {"\xE9", 1, "a", 1, -1},     {"a", 1, "\xE9", 1, 1},
      {"", 0, "", 0, 0},           {"", 0, "   ", 3, 0},        {"", 0, "\x1F", 1, 1},
      {"\x1F", 1, "", 0, -1},      {"AB", 2, "AB!", 3, -1},     {"AB!", 3, "AB", 2, 1},
      {"AB", 2, "AB\xE9", 3, 1},   {"AB\xE9", 3, "AB", 2, -1},  {"ABCDEFGHX", 9, "ABCDEFGHY", 9, -1},
      {"ABCD", 4, "ABCE", 4, -1},  {"ABC", -1, "", 0, 0},       {"\x80", 1, "\x7F", 1, -1},
  };
  for (const auto& c : cases) {
    // Truth is -1 for the forms that use this helper; the _msf_ forms further down are compared
    // with 1.
    auto t = [](bool v) { return v ? -1 : 0; };
    const char* a = c.a;
    const char* b = c.b;
    EXPECT_EQ(for_llt(a, c.la, b, c.lb), t(c.sign < 0)) << a << "|" << b;
    EXPECT_EQ(for_lle(a, c.la, b, c.lb), t(c.sign <= 0)) << a << "|" << b;
    EXPECT_EQ(for_lgt(a, c.la, b, c.lb), t(c.sign > 0)) << a << "|" << b;
    EXPECT_EQ(for_lge(a, c.la, b, c.lb), t(c.sign >= 0)) << a << "|" << b;
    EXPECT_EQ(for_llt_ssll(a, b, c.la, c.lb), t(c.sign < 0));
    EXPECT_EQ(for_lle_ssll(a, b, c.la, c.lb), t(c.sign <= 0));
    EXPECT_EQ(for_lgt_ssll(a, b, c.la, c.lb), t(c.sign > 0));
    EXPECT_EQ(for_lge_ssll(a, b, c.la, c.lb), t(c.sign >= 0));
    EXPECT_EQ(for_llt_msf_slsl(a, c.la, b, c.lb), c.sign < 0 ? 1 : 0);
    EXPECT_EQ(for_lle_msf_slsl(a, c.la, b, c.lb), c.sign <= 0 ? 1 : 0);
    EXPECT_EQ(for_lgt_msf_slsl(a, c.la, b, c.lb), c.sign > 0 ? 1 : 0);
    EXPECT_EQ(for_lge_msf_slsl(a, c.la, b, c.lb), c.sign >= 0 ? 1 : 0);
    EXPECT_EQ(for_llt_msf_ssll(a, b, c.la, c.lb), c.sign < 0 ? 1 : 0);
    EXPECT_EQ(for_lle_msf_ssll(a, b, c.la, c.lb), c.sign <= 0 ? 1 : 0);
    EXPECT_EQ(for_lgt_msf_ssll(a, b, c.la, c.lb), c.sign > 0 ? 1 : 0);
    EXPECT_EQ(for_lge_msf_ssll(a, b, c.la, c.lb), c.sign >= 0 ? 1 : 0);
  }
}

// CHAR(I) and ICHAR(C)
TEST(CharCode, CharStoresTheLowByteAndIcharSignExtends) {
  struct Case {
    std::int32_t i;
    char stored;
  };
  // Values outside a byte wrap to their low eight bits: 0x1E9 stores 0xE9 and -1 stores 0xFF.
  const Case cases[] = {{321, 'A'}, {65, 'A'}, {0, '\0'}, {255, '\xFF'}, {-1, '\xFF'}, {0x1E9, '\xE9'}};
  for (const auto& c : cases) {
    char out[2] = {'#', '#'};
    for_char(out, 1, &c.i);
    EXPECT_EQ(out[0], c.stored) << c.i;
    EXPECT_EQ(out[1], '#');
  }
  char untouched = '#';
  std::int32_t i = 65;
  // With a result length of 0 there is nowhere to store the character.
  for_char(&untouched, 0, &i);
  EXPECT_EQ(untouched, '#');

  EXPECT_EQ(for_ichar("\xE9", 1), -23);
  EXPECT_EQ(for_ichar("A", 1), 65);
  EXPECT_EQ(for_ichar("\x80", 1), -128);
  EXPECT_EQ(for_ichar("\x7F", 1), 127);
  // Only the first character counts, and an empty one gives 0.
  EXPECT_EQ(for_ichar("AB", 2), 65);
  EXPECT_EQ(for_ichar("A", 0), 0);
}

}  // namespace
