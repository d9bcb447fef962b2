// The string primitives: move, fill, zero, the comparisons with and without
// padding, index, search, verify, translate and the bit fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "for_string_prims.h"

namespace {

// Exercises the primitives with small fixed tables and with loops over overlap distances, calling
// the _Ots_ spellings beside the _Ots ones where both are used. Unlike the intrinsics, the
// searches count from 0 and answer -1 for none, and comparisons return 1 or 0 on unsigned bytes.
// Moves, fills and translations return a pair: the address just past the bytes written, and a
// count of bytes still unfilled. Negative lengths are treated as zero throughout. Buffers are
// preset to a known filler so that a write outside the requested range is visible.
std::int32_t len(const char* s) { return static_cast<std::int32_t>(std::strlen(s)); }

TEST(OtsMove, CopiesAndHandsBackTheAddressPastTheBytes) {
  char buf[16] = "ABCDEFGHIJKLMNO";
  ots_pair_t p = _OtsMove(buf, "xyz", 3);
  EXPECT_EQ(ots_pair_result(p), 0);
  EXPECT_EQ(ots_pair_address(p), buf + 3);
  EXPECT_EQ(std::string(buf, 5), "xyzDE");
  // This spelling takes the count before the source, where _OtsMove takes it last.
  p = _Ots_Move(buf + 3, 2, "12");
  EXPECT_EQ(ots_pair_address(p), buf + 5);
  EXPECT_EQ(std::string(buf, 6), "xyz12F");
  p = _OtsMove(buf, "Q", 0);
  EXPECT_EQ(ots_pair_address(p), buf);
  // A negative count copies nothing and returns the destination unchanged, like the zero count
  // before it.
  p = _OtsMove(buf, "Q", -4);
  EXPECT_EQ(ots_pair_address(p), buf);
  EXPECT_EQ(buf[0], 'x');
}

TEST(OtsMove, OverlappingOperandsCopyCorrectly) {
  // Every overlap distance, both directions, across the 4-byte units.
  for (int shift = 1; shift < 9; ++shift) {
    // The largest case writes up to index 10 + 8 + 19 - 1 = 36, inside the 40 bytes, so the whole
    // buffer can be compared for stray writes.
    for (int count = 0; count < 20; ++count) {
      char buf[40], want[40];
      for (int i = 0; i < 40; ++i) buf[i] = static_cast<char>('a' + i % 26);
      std::memcpy(want, buf, 40);
      std::memmove(want + 10 + shift, want + 10, static_cast<std::size_t>(count));
      _OtsMove(buf + 10 + shift, buf + 10, count);  // source = destination - shift
      EXPECT_EQ(std::memcmp(buf, want, 40), 0) << shift << " " << count;
      // Both buffers are rebuilt because the first move changed them; the second then copies
      // toward lower addresses.
      for (int i = 0; i < 40; ++i) buf[i] = want[i] = static_cast<char>('a' + i % 26);
      std::memmove(want + 10, want + 10 + shift, static_cast<std::size_t>(count));
      _OtsMove(buf + 10, buf + 10 + shift, count);
      EXPECT_EQ(std::memcmp(buf, want, 40), 0) << shift << " " << count;
    }
  }
}

TEST(OtsMoveMinimum, CopiesTheShorterAndHandsBackTheBytesLeftOver) {
  struct Case {
    std::int32_t dst_len, src_len, copied, left;
  };
  // copied is the smaller length with negatives taken as 0, and left is what remains of the
  // destination. A source longer than the destination is cut and leaves 0.
  const Case cases[] = {{5, 3, 3, 2}, {3, 5, 3, 0}, {4, 4, 4, 0},
                        {4, 0, 0, 4}, {4, -1, 0, 4}, {0, 3, 0, 0}, {-2, 3, 0, 0}};
  for (const auto& c : cases) {
    char dst[8];
    std::memset(dst, '#', sizeof dst);
    ots_pair_t p = _OtsMoveMinimum(dst, c.dst_len, "ABCDEFG", c.src_len);
    EXPECT_EQ(ots_pair_result(p), c.left) << c.dst_len << "/" << c.src_len;
    EXPECT_EQ(ots_pair_address(p), dst + c.copied);
    EXPECT_EQ(std::string(dst, static_cast<std::size_t>(c.copied)),
              std::string("ABCDEFG", static_cast<std::size_t>(c.copied)));
    // The move does not pad; the leftover bytes are for the caller to fill, using the returned
    // pair.
    EXPECT_EQ(dst[c.copied], '#');
    ots_pair_t q = _Ots_Move_Minimum(dst, c.dst_len, "ABCDEFG", c.src_len);
    EXPECT_EQ(q, p);
  }
}

TEST(OtsFill, FillsAndZeroesExactlyTheCount) {
  char buf[12];
  std::memset(buf, '#', sizeof buf);
  // 0x120 has the low byte 0x20, a blank. Seven of them from buf + 1 end at buf + 8.
  ots_pair_t p = _OtsFill(buf + 1, 7, 0x120);  // only the low byte counts
  EXPECT_EQ(ots_pair_address(p), buf + 8);
  EXPECT_EQ(std::string(buf, 12), "#       ####");
  p = _Ots_Fill(buf, 0, 'x');
  EXPECT_EQ(ots_pair_address(p), buf);
  // Zeroing returns a plain 0 and no address. Just bytes 2 to 4 change, so the blanks on both
  // sides remain.
  EXPECT_EQ(_OtsZero(buf + 2, 3), 0);
  EXPECT_EQ(buf[1], ' ');
  EXPECT_EQ(buf[2], '\0');
  EXPECT_EQ(buf[4], '\0');
  EXPECT_EQ(buf[5], ' ');
  EXPECT_EQ(_Ots_Zero(buf, -5), 0);
  EXPECT_EQ(buf[0], '#');
}

// plain and padded are separate because trailing pad bytes matter to one order and not to the
// other.
struct CompareCase {
  const char* a;
  std::int32_t la;
  const char* b;
  std::int32_t lb;
  int plain;   // sign without padding, unsigned bytes
  int padded;  // sign with blank padding
};

TEST(OtsCompare, PlainAndPaddedOrderInUnsignedBytes) {
  // "AB\x1F" against "AB" shows the two orders disagree: unpadded the longer string is greater,
  // but padded 0x1F meets a blank, 0x20, and is less. 0xE9 counts as 233 here and sorts above 'a',
  // the reverse of the lexical intrinsics.
  const CompareCase cases[] = {
      {"AB", 2, "AB  ", 4, -1, 0},       {"AB  ", 4, "AB", 2, 1, 0},
      {"AB", 2, "AB", 2, 0, 0},          {"", 0, "", 0, 0, 0},
      {"", 0, "  ", 2, -1, 0},           {"", -3, "", 0, 0, 0},
      {"AB", 2, "AB!", 3, -1, -1},       {"AB!", 3, "AB", 2, 1, 1},
      {"\xE9", 1, "a", 1, 1, 1},         {"a", 1, "\xE9", 1, -1, -1},
      {"AB", 2, "AB\xE9", 3, -1, -1},    {"AB\x1F", 3, "AB", 2, 1, -1},
      {"ABCDEFGHX", 9, "ABCDEFGHY", 9, -1, -1},
      {"ABC", 3, "ABD", 3, -1, -1},      {"ABZ", 3, "ABCD", 4, 1, 1},
  };
  for (const auto& c : cases) {
    const char* a = c.a;
    const char* b = c.b;
    // The int result is compared with a bool, so true has to be exactly 1; another nonzero value
    // would fail.
    EXPECT_EQ(_OtsStringCompareEql(a, c.la, b, c.lb), c.plain == 0) << a << "|" << b;
    EXPECT_EQ(_OtsStringCompareLss(a, c.la, b, c.lb), c.plain < 0) << a << "|" << b;
    EXPECT_EQ(_OtsStringCompareLeq(a, c.la, b, c.lb), c.plain <= 0) << a << "|" << b;
    EXPECT_EQ(_OtsStringCompareEqlPadded(a, c.la, b, c.lb, ' '), c.padded == 0) << a << "|" << b;
    EXPECT_EQ(_OtsStringCompareLssPadded(a, c.la, b, c.lb, ' '), c.padded < 0) << a << "|" << b;
    EXPECT_EQ(_OtsStringCompareLeqPadded(a, c.la, b, c.lb, ' '), c.padded <= 0) << a << "|" << b;
  }
}

TEST(OtsCompare, PaddingUsesTheGivenByte) {
  // The length of 4 is written out because the literal holds NULs that are part of the operand.
  EXPECT_EQ(_OtsStringCompareEqlPadded("AB", 2, "AB\0\0", 4, 0), 1);
  EXPECT_EQ(_OtsStringCompareEqlPadded("AB", 2, "AB  ", 4, 0), 0);
  EXPECT_EQ(_OtsStringCompareLssPadded("AB", 2, "AB\x01", 3, 0), 1);
  // 'z' is 0x7A, one below the pad 0x7B that stands in for the missing third byte, so the longer
  // string is less.
  EXPECT_EQ(_OtsStringCompareLssPadded("ABz", 3, "AB", 2, 0x7B), 1);
  EXPECT_EQ(_OtsStringCompareLeqPadded("AB**", 4, "AB", 2, '*'), 1);
}

TEST(OtsCompare, SameLengthForms) {
  struct Case {
    const char* a;
    const char* b;
    std::int32_t n;
    int sign;
  };
  // With a count of 0 or below no byte is looked at, so "XYZ" and "ABC" compare as equal.
  const Case cases[] = {{"ABC", "ABC", 3, 0}, {"ABC", "ABD", 3, -1}, {"\xFF", "\x01", 1, 1},
                        {"XYZ", "ABC", 0, 0}, {"XYZ", "ABC", -1, 0}, {"ABCDEFGH", "ABCDEFGI", 8, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(_OtsStringCompareEqlSameLen(c.a, c.b, c.n), c.sign == 0) << c.a;
    EXPECT_EQ(_OtsStringCompareLssSameLen(c.a, c.b, c.n), c.sign < 0) << c.a;
    EXPECT_EQ(_OtsStringCompareLeqSameLen(c.a, c.b, c.n), c.sign <= 0) << c.a;
  }
}

// index treats t as a substring, while search and verify treat it as a set of bytes, so one pair
// of strings has three different answers.
struct FindCase {
  const char* s;
  const char* t;
  std::int32_t index, search, verify;
};

TEST(OtsFind, IndexSearchAndVerifyAreZeroBased) {
  // "FORTRAN" with "RN" has no substring match (-1), the first byte from the set at 2, and the
  // first byte outside it at 0. An empty t is found at 0 as a substring, but as a set it contains
  // nothing, so search fails and verify stops at the first byte.
  const FindCase cases[] = {
      {"ABCABC", "BC", 1, 1, 0},  {"ABCABC", "", 0, -1, 0},  {"", "A", -1, -1, -1},
      {"", "", 0, -1, -1},        {"AAB", "A", 0, 0, 2},     {"AAA", "A", 0, 0, -1},
      {"XYZ", "Q", -1, -1, 0},    {"ABC", "ABCD", -1, 0, -1}, {"FORTRAN", "RN", -1, 2, 0},
      {"  AB", " ", 0, 0, 2},     {"abab", "ba", 1, 0, -1},  {"xy\xE9z", "\xE9", 2, 2, 0},
  };
  for (const auto& c : cases) {
    auto ls = len(c.s), lt = len(c.t);
    EXPECT_EQ(_OtsStringIndex(c.s, ls, c.t, lt), c.index) << c.s << "/" << c.t;
    EXPECT_EQ(_Ots_String_Index(c.s, ls, c.t, lt), c.index);
    EXPECT_EQ(_OtsStringSearch(c.s, ls, c.t, lt), c.search) << c.s << "/" << c.t;
    EXPECT_EQ(_Ots_String_Search(c.s, ls, c.t, lt), c.search);
    EXPECT_EQ(_OtsStringVerify(c.s, ls, c.t, lt), c.verify) << c.s << "/" << c.t;
    EXPECT_EQ(_Ots_String_Verify(c.s, ls, c.t, lt), c.verify);
  }
  EXPECT_EQ(_OtsStringIndex("ABC", 3, "A", -1), 0);
  EXPECT_EQ(_OtsStringIndex("ABC", -3, "A", 1), -1);
  // A negative set length acts as an empty set, whereas the same length two lines up acts as an
  // empty substring and matches at 0.
  EXPECT_EQ(_OtsStringSearch("ABC", 3, "A", -1), -1);
}

TEST(OtsFind, SingleCharacterForms) {
  struct Case {
    const char* s;
    std::int32_t ls;
    int ch;
    std::int32_t first, first_other;
  };
  // Only the low byte of ch counts, so 0x1E9 finds 0xE9. The nine-byte case differs only in its
  // last byte, which a scan that stopped after eight would miss.
  const Case cases[] = {
      {"ABCA", 4, 'A', 0, 1},      {"BBBA", 4, 'A', 3, 0},   {"AAAAAAAA", 8, 'A', 0, -1},
      {"AAAAAAAAB", 9, 'A', 0, 8}, {"xyz", 3, 'A', -1, 0},   {"", 0, 'A', -1, -1},
      {"AB", -1, 'A', -1, -1},     {"\xE9\xE9q", 3, 0xE9, 0, 2}, {"ab\xE9", 3, 0x1E9, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_OtsStringIndexChar(c.s, c.ls, c.ch), c.first) << c.s;
    EXPECT_EQ(_Ots_String_Index_Char(c.s, c.ls, c.ch), c.first) << c.s;
    // For a single byte, being a substring and being in the set are the same thing, so both forms
    // share one expected position.
    EXPECT_EQ(_OtsStringSearchChar(c.s, c.ls, c.ch), c.first) << c.s;
    EXPECT_EQ(_Ots_String_Search_Char(c.s, c.ls, c.ch), c.first) << c.s;
    EXPECT_EQ(_OtsStringVerifyChar(c.s, c.ls, c.ch), c.first_other) << c.s;
  }
}

// Each byte's table entry is combined with the mask by AND: search stops at the first nonzero
// result, verify at the first zero one.
TEST(OtsFind, MaskFormsTestTheClassTable) {
  std::uint8_t table[256] = {};
  for (int b = '0'; b <= '9'; ++b) table[b] = 1;
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = 2;
  // An entry above 127 is present so that bytes such as 0xE9 must index the table as unsigned
  // values.
  table[0xE9] = 2;
  struct Case {
    const char* s;
    int mask;
    std::int32_t search, verify;
  };
  // Mask 3 accepts digits and capitals, so "AZ9" has nothing for verify to report. 0x102 behaves
  // as 2, because table entries are single bytes and have no bit there: 'A' matches and '1' does
  // not.
  const Case cases[] = {{"ab12", 1, 2, 0}, {"12ab", 1, 0, 2}, {"ab\xE9", 2, 2, 0},
                        {"AZ9", 3, 0, -1}, {"abc", 3, -1, 0}, {"", 1, -1, -1},
                        {"A1", 0x102, 0, 1}};
  for (const auto& c : cases) {
    auto ls = len(c.s);
    EXPECT_EQ(_OtsStringSearchMask(c.s, ls, table, c.mask), c.search) << c.s;
    EXPECT_EQ(_OtsStringVerifyMask(c.s, ls, table, c.mask), c.verify) << c.s;
  }
}

TEST(OtsTranslate, MapsEveryByteAndSurvivesOverlap) {
  std::uint8_t upper[256];
  for (int b = 0; b < 256; ++b) upper[b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
  upper[0xE9] = 0xC9;
  char out[8] = "#######";
  ots_pair_t p = _OtsStringTranslate(out, 4, "ab\xE9!", upper);
  EXPECT_EQ(ots_pair_result(p), 0);
  EXPECT_EQ(ots_pair_address(p), out + 4);
  EXPECT_EQ(std::string(out, 6), "AB\xC9!##");
  EXPECT_EQ(_Ots_String_Translate(out, 0, "zz", upper), _OtsStringTranslate(out, 0, "zz", upper));
  EXPECT_EQ(out[0], 'A');
  for (int shift = -3; shift <= 3; ++shift) {
    char buf[16] = "abcdefghijklmno";
    std::string want(buf, 16);
    // The expected bytes are translated from a copy taken before the call, so a source byte
    // overwritten before it was read would give a mismatch.
    std::string src = want.substr(5, 6);
    for (auto& ch : src) ch = static_cast<char>(upper[static_cast<unsigned char>(ch)]);
    want.replace(static_cast<std::size_t>(5 + shift), 6, src);
    _OtsStringTranslate(buf + 5 + shift, 6, buf + 5, upper);
    EXPECT_EQ(std::string(buf, 16), want) << shift;
  }
}

// One field has two readings: the signed one copies the field's top bit upward. Size 4 holding 0x8
// is 8 unsigned and -8 signed.
struct FieldCase {
  std::int32_t offset, size;
  std::uint32_t unsigned_value;
  std::int32_t signed_value;
};

TEST(OtsField, ExtractsFieldsWithinAndAcrossWords) {
  // Bytes 0x01 0x23 ... as two little-endian words 0x67452301, 0xEFCDAB89.
  const unsigned char mem[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  // Offset 28, size 8 joins the top four bits of the first word, 6, with the low four bits of the
  // second, 9, as the upper half: 0x96, or 150 - 256 = -106 when signed. A negative offset or a
  // size above 32 yields 0.
  const FieldCase cases[] = {
      {0, 0, 0, 0},                  {0, 8, 0x01, 1},
      {8, 8, 0x23, 0x23},            {4, 4, 0x0, 0},
      {0, 32, 0x67452301, 0x67452301}, {32, 32, 0xEFCDAB89, static_cast<std::int32_t>(0xEFCDAB89)},
      {36, 4, 0x8, -8},              {28, 8, 0x96, -106},
      {24, 16, 0x8967, 0x8967 - 0x10000},
      {4, 32, 0x96745230, static_cast<std::int32_t>(0x96745230)},
      {63, 1, 1, -1},                {62, 2, 3, -1},
      {-1, 8, 0, 0},                 {0, 33, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_OtsFieldExtractUnsigned(mem, c.offset, c.size), c.unsigned_value)
        << c.offset << "," << c.size;
    EXPECT_EQ(_OtsFieldExtractSigned(mem, c.offset, c.size), c.signed_value)
        << c.offset << "," << c.size;
  }
}

TEST(OtsField, InsertChangesOnlyTheFieldBits) {
  struct Case {
    std::int32_t offset, size;
    std::uint32_t value;
    unsigned char want[8];
  };
  // The low bits of value go to the lowest offset. 0xAB at offset 28 puts B in the high half of
  // byte 3 and A in the low half of byte 4. Bits of value above the size are dropped, and an empty
  // or negative-offset field leaves memory alone.
  const Case cases[] = {
      {0, 8, 0xFFFFFF5A, {0x5A, 0, 0, 0, 0, 0, 0, 0}},
      {4, 4, 0xF, {0xF0, 0, 0, 0, 0, 0, 0, 0}},
      {28, 8, 0xAB, {0, 0, 0, 0xB0, 0x0A, 0, 0, 0}},
      {30, 32, 0xFFFFFFFF, {0, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0x3F}},
      {0, 0, 0xFFFFFFFF, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-4, 8, 0xFF, {0, 0, 0, 0, 0, 0, 0, 0}},
      {63, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const auto& c : cases) {
    unsigned char mem[8] = {};
    _OtsFieldInsert(mem, c.offset, c.size, c.value);
    EXPECT_EQ(std::memcmp(mem, c.want, 8), 0) << c.offset << "," << c.size;
    unsigned char ones[8];
    std::memset(ones, 0xFF, 8);
    // On a field of ones, the bits outside the field stay set.
    _OtsFieldInsert(ones, c.offset, c.size, 0);
    // The skipped cases must have written nothing. For the rest, the field is cleared, read back
    // as 0 and set again; a bit wrongly cleared outside it would not be restored and shows in the
    // loop below.
    if (c.size > 0 && c.offset >= 0) {
      EXPECT_EQ(_OtsFieldExtractUnsigned(ones, c.offset, c.size), 0u);
      _OtsFieldInsert(ones, c.offset, c.size, 0xFFFFFFFF);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ones[i], 0xFF) << c.offset << " byte " << i;
  }
}

}  // namespace
