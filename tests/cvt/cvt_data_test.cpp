// Raw data to text and back (the B, O and Z edits): byte strings of any
// length read as little-endian unsigned numbers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cvt/cvt_field.h"
#include "for_cvt.h"

namespace {

using zt_cvt::Field;
using zt_cvt::stars;
using zt_cvt::Text;
using zt_cvt::untouched;

using Bytes = std::vector<std::uint8_t>;

struct OutCase {
  Bytes bytes;
  std::int32_t byte_count, width, radix, min_digits;
  std::string expected;
  std::int32_t status;
};

const OutCase kOutCases[] = {
    // WRITE (*,'(O4)') of the byte 0xFF: the top octal digit is partial.
    {{0xFF}, 1, 4, 8, 1, " 377", 0},
    {{0, 0, 0, 0}, 4, 4, 16, 0, "    ", 0},
    {{0, 0, 0, 0}, 4, 4, 16, 1, "   0", 0},
    {{0, 0, 0, 0}, 4, 4, 16, 4, "0000", 0},
    {{0, 0, 0, 0}, 4, 4, 16, 6, "0000", 0},  // a minimum wider than the field is no overflow
    {{0x01, 0, 0, 0}, 4, 1, 16, 1, "1", 0},
    {{0x00, 0x01, 0, 0}, 4, 2, 16, 1, "**", 2},
    {{0x00, 0x01, 0, 0}, 4, 3, 16, 1, "100", 0},
    {{0x00, 0x01, 0, 0}, 4, 8, 16, 5, "   00100", 0},
    {{0xA5}, 1, 8, 2, 1, "10100101", 0},
    {{0xA5}, 1, 7, 2, 1, stars(7), 2},
    {{0x01, 0x02, 0x03}, 3, 6, 16, 1, " 30201", 0},
    {{0x01, 0x02, 0x03}, 3, 8, 8, 1, "  601001", 0},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8, 22, 8, 1, "1777777777777777777777", 0},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8, 21, 8, 1, stars(21), 2},
    {{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, 8, 16, 16, 1, " 123456789ABCDEF", 0},
    // 17 bytes: 136 bits are 45 octal digits and one bit over.
    {Bytes(17, 0xFF), 17, 46, 8, 1, "1" + std::string(45, '7'), 0},
    {Bytes(17, 0xFF), 17, 45, 8, 1, stars(45), 2},
    {Bytes(17, 0xFF), 17, 34, 16, 1, std::string(34, 'F'), 0},
    {Bytes(17, 0xFF), 17, 136, 2, 1, std::string(136, '1'), 0},
    // Radix: outside 2 to 16 is invalid; inside but not 2, 8 or 16 writes nothing.
    {{0xFF}, 1, 4, 17, 1, untouched(4), 5},
    {{0xFF}, 1, 4, 1, 1, untouched(4), 5},
    {{0xFF}, 1, 4, 10, 1, untouched(4), 2},
    // Width first, then the counts, then the radix.
    {{0xFF}, 0, 0, 99, -1, "", 0},
    {{0xFF}, 1, -1, 99, -1, "", 6},
    {{0xFF}, 0, 4, 99, 1, untouched(4), 6},
    {{0xFF}, -1, 4, 99, 1, untouched(4), 6},
    {{0xFF}, 1, 4, 99, -1, untouched(4), 6},
    {{0xFF}, 0, 4, 10, 1, untouched(4), 6},
};

TEST(DataToText, CasesOfRadixAndLayout) {
  for (const OutCase& c : kOutCases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.byte_count << " w=" << c.width
                                    << " r=" << c.radix << " m=" << c.min_digits);
    Field f(c.width), g(c.width);
    EXPECT_EQ(cvt_data_to_text(c.bytes.data(), c.width, c.byte_count, c.radix, c.min_digits,
                               f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
    EXPECT_EQ(cvt_data64_to_text(c.bytes.data(), c.width, c.byte_count, c.radix, c.min_digits,
                                 g.out()),
              c.status);
    EXPECT_EQ(g.text(), c.expected);
  }
}

// The digits of a little-endian byte string, bit by bit, no leading zeros.
std::string reference_digits(const Bytes& b, unsigned shift) {
  auto bit = [&](std::size_t i) { return i / 8 < b.size() ? (b[i / 8] >> (i % 8)) & 1 : 0; };
  std::string s;
  for (std::size_t pos = 0; pos < b.size() * 8; pos += shift) {
    unsigned d = 0;
    for (unsigned k = 0; k < shift; ++k) d |= bit(pos + k) << k;
    s.insert(s.begin(), "0123456789ABCDEF"[d]);
  }
  s.erase(0, s.find_first_not_of('0') == std::string::npos ? s.size() : s.find_first_not_of('0'));
  return s;
}

std::string reference_field(const Bytes& b, unsigned shift, std::int32_t w, std::int32_t m) {
  std::string s = reference_digits(b, shift);
  if (static_cast<std::int32_t>(s.size()) > w) return stars(w);
  std::int32_t body = std::max<std::int32_t>(s.size(), std::min(m, w));
  s.insert(0, body - s.size(), '0');
  return std::string(w - body, ' ') + s;
}

// Random byte strings of 1, 3, 8 and 17 bytes, some with zero top bytes,
// in every width around their digit count and back through text_to_data.
TEST(DataToText, MatchesReferenceAndReadsBack) {
  std::mt19937 rng(4242);
  for (std::int32_t n : {1, 3, 8, 17}) {
    for (int trial = 0; trial < 300; ++trial) {
      Bytes b(n);
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      std::int32_t zero_top = static_cast<std::int32_t>(rng() % (n + 1));
      for (std::int32_t k = 0; k < zero_top; ++k) b[n - 1 - k] = 0;
      for (auto [radix, shift] : {std::pair{2, 1u}, {8, 3u}, {16, 4u}}) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " r=" << radix << " trial=" << trial);
        std::int32_t digits = static_cast<std::int32_t>(reference_digits(b, shift).size());
        for (std::int32_t w = std::max(1, digits - 1); w <= digits + 2; ++w) {
          std::int32_t m = static_cast<std::int32_t>(rng() % (w + 2));
          std::string want = reference_field(b, shift, w, m);
          Field f(w);
          ASSERT_EQ(cvt_data_to_text(b.data(), w, n, radix, m, f.out()), want[0] == '*' ? 2 : 0);
          ASSERT_EQ(f.text(), want);
          ASSERT_TRUE(f.guards_intact());
          if (want[0] == '*') continue;
          Bytes back(n + 2, 0xAA);
          Text t(f.text());
          ASSERT_EQ(cvt_text_to_data(t.data(), t.size(), n, radix, CVT_OPT_BLANK_NULL, back.data()), 0);
          ASSERT_EQ(Bytes(back.begin(), back.begin() + n), b);
          ASSERT_EQ(back[n], 0xAA);
        }
      }
    }
  }
}

struct InCase {
  std::string text;
  std::int32_t byte_count, radix, options;
  Bytes expected;  // the whole result after the call
  std::int32_t status;
};

const InCase kInCases[] = {
    // READ (S,'(Z2)') into INTEGER(1).
    {"FF", 1, 16, 0, {0xFF}, 0},
    {"ff", 1, 16, 0, {0xFF}, 0},
    {"00FF", 1, 16, 0, {0xFF}, 0},  // a zero byte beyond the result is allowed
    {"1FF", 2, 16, 0, {0xFF, 0x01}, 0},
    {"1FF", 4, 16, 0, {0xFF, 0x01, 0, 0}, 0},
    {"377", 1, 8, 0, {0xFF}, 0},
    {"0377", 1, 8, 0, {0xFF}, 0},
    {"10100101", 1, 2, 0, {0xA5}, 0},
    {"1_0", 1, 2, CVT_OPT_UNDERSCORE, {0x02}, 0},
    {"1 0", 1, 2, CVT_OPT_BLANK_NULL, {0x02}, 0},
    {"1 0", 1, 2, CVT_OPT_BLANK_ZERO, {0x04}, 0},
    {"1\t0", 1, 2, CVT_OPT_TAB_IS_BLANK, {0x02}, 0},
    {"   ", 2, 16, 0, {0, 0}, 0},
    // Leading blanks are scanned again with the inner-blank rules.
    {"  FF", 1, 16, 0, {0xFF}, 3},
    {"  FF", 1, 16, CVT_OPT_BLANK_NULL, {0xFF}, 0},
    {"  FF", 1, 16, CVT_OPT_BLANK_ZERO, {0xFF}, 0},
    {"\tFF", 1, 16, 0, {0}, 3},
    {"\tFF", 1, 16, CVT_OPT_TAB_IS_BLANK, {0xFF}, 0},
    // Invalid characters anywhere.
    {"F\nF", 1, 16, 0, {0}, 3},
    {"FF\n", 1, 16, 0, {0}, 3},
    {"G", 1, 16, 0, {0}, 3},
    {"8", 1, 8, 0, {0}, 3},
    {"2", 1, 2, 0, {0}, 3},
    {"-11", 1, 16, 0, {0x11}, 3},  // the byte found before the fault is kept
    // Input overflow: the bytes stored before the fault stay, the rest are zero.
    {"1FF", 1, 16, 0, {0xFF}, 8},
    {"01FF", 1, 16, 0, {0xFF}, 8},
    {"400", 1, 8, 0, {0x00}, 8},
    {"1FFFF", 2, 16, 0, {0xFF, 0xFF}, 8},
    // Length, counts, options, then the radix; the result is cleared first.
    {"FF", 1, 10, 0, {0}, 5},
    {"FF", 1, 10, 0x54, {0}, 4},
    {"FF", 1, 16, 0x53, {0xFF}, 0},
    {"FF", 1, 16, -1, {0}, 4},
    {"FF", 0, 10, 0x54, {}, 6},
};

TEST(TextToData, CasesOfTheInputGrammar) {
  for (const InCase& c : kInCases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' n=" << c.byte_count << " r="
                                    << c.radix << " opt=" << std::hex << c.options);
    Text t(c.text);
    // The result starts dirty and has a guard byte on each side.
    Bytes r(c.expected.size() + 2, 0xAA);
    EXPECT_EQ(cvt_text_to_data(t.data(), t.size(), c.byte_count, c.radix, c.options, &r[1]),
              c.status);
    EXPECT_EQ(Bytes(r.begin() + 1, r.end() - 1), c.expected);
    EXPECT_EQ(r.front(), 0xAA);
    EXPECT_EQ(r.back(), 0xAA);
    Bytes r64(c.expected.size(), 0xAA);
    EXPECT_EQ(cvt_text_to_data64(t.data(), t.size(), c.byte_count, c.radix, c.options,
                                 r64.data()),
              c.status);
    EXPECT_EQ(r64, c.expected);
  }
}

TEST(TextToData, ArgumentOrderWhenSeveralAreBad) {
  Text t("FF");
  Bytes r(4, 0xAA);
  // A text length of 0 returns at once, after the result has been cleared.
  EXPECT_EQ(cvt_text_to_data(t.data(), 0, 4, 99, -1, r.data()), 0);
  EXPECT_EQ(r, Bytes(4, 0));
  r.assign(4, 0xAA);
  EXPECT_EQ(cvt_text_to_data(t.data(), -1, 4, 99, -1, r.data()), 6);
  EXPECT_EQ(r, Bytes(4, 0));
  EXPECT_EQ(cvt_text_to_data(t.data(), 2, -4, 99, -1, r.data()), 6);
  EXPECT_EQ(cvt_text_to_data(t.data(), 2, 4, 99, -1, r.data()), 4);
  EXPECT_EQ(cvt_text_to_data(t.data(), 2, 4, 99, 0, r.data()), 5);
}

}  // namespace
