// Text to integer: signed decimal and unsigned in any radix, 32 and 64
// bits. Each case runs on a heap copy of exactly its length, so a read past
// the text shows under AddressSanitizer, and starts from a result that is
// not 0, so a result left unset shows.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cvt/cvt_field.h"
#include "for_cvt.h"

namespace {

using zt_cvt::Text;

constexpr std::int32_t kTab = CVT_OPT_TAB_IS_BLANK;
constexpr std::int32_t kBN = CVT_OPT_BLANK_NULL;
constexpr std::int32_t kBZ = CVT_OPT_BLANK_ZERO;
constexpr std::int32_t kUnd = CVT_OPT_UNDERSCORE;

struct SignedCase {
  std::string text;
  std::int32_t options;
  std::int64_t expected;
  std::int32_t status;
};

// Cases that give the same value and status into 32 and 64 bits.
const SignedCase kSignedCases[] = {
    // READ (S,'(I7)') with BLANK='NULL', with nothing, and with BLANK='ZERO'.
    {"  -12  ", kBN, -12, 0},
    {"  -12  ", 0, 0, 3},
    {"  -12  ", kBZ, -1200, 0},
    {"  -12  ", kBZ | kBN, -1200, 0},  // BZ beats BN
    {"1 2", kBN, 12, 0},
    {"1 2", kBZ, 102, 0},
    {"12", 0, 12, 0},
    {"+12", 0, 12, 0},
    {"0000000000000000000000000000012", 0, 12, 0},  // leading zeros never overflow
    {"2147483647", 0, INT32_MAX, 0},
    {"-2147483648", 0, INT32_MIN, 0},
    // All blank, empty after the sign: zero.
    {"", 0, 0, 0},
    {"     ", 0, 0, 0},
    {"-", 0, 0, 0},
    {"+", 0, 0, 0},
    {"  -  ", 0, 0, 0},
    {"- 5", 0, -5, 0},  // blanks after the sign are leading blanks again
    // Tabs count as blanks only under their option, and are never zeros.
    {"\t12", 0, 0, 3},
    {"\t12", kTab, 12, 0},
    {"1\t2", 0, 0, 3},
    {"1\t2", kTab, 12, 0},
    {"1\t2", kTab | kBZ, 12, 0},
    {"\t-\t7", kTab, -7, 0},
    // Underscores.
    {"1_000", 0, 0, 3},
    {"1_000", kUnd, 1000, 0},
    {"_1", kUnd, 1, 0},
    // Characters that are no decimal digits.
    {"12a", 0, 0, 3},
    {"1.5", 0, 0, 3},
    {"--5", 0, 0, 3},
    {"+-5", 0, 0, 3},
    {"5-", 0, 0, 3},
    {"1e3", 0, 0, 3},
    {"\n1", 0, 0, 3},
    {std::string("1\0", 2), 0, 0, 3},
    // Beyond 64 bits; the first fault from the left decides.
    {"99999999999999999999999", 0, 0, 8},
    {"99999999999999999999999X", 0, 0, 8},
    {"X99999999999999999999999", 0, 0, 3},
    // Option bits: 0x2000 is accepted, any bit outside 0x2053 is not.
    {"12", 0x2000, 12, 0},
    {"12", 0x2053, 12, 0},
    {"12", 0x4, 0, 4},
    {"12", 0x20, 0, 4},
    {"12", -1, 0, 4},
};

TEST(TextToInteger, CasesOfTheInputGrammar) {
  for (const SignedCase& c : kSignedCases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' opt=" << c.options);
    Text t(c.text);
    std::int32_t r32 = 77;
    EXPECT_EQ(cvt_text_to_integer(t.data(), t.size(), c.options, &r32), c.status);
    EXPECT_EQ(r32, c.expected);
    std::int64_t r64 = 77;
    EXPECT_EQ(cvt_text_to_integer64(t.data(), t.size(), c.options, &r64), c.status);
    EXPECT_EQ(r64, c.expected);
  }
}

TEST(TextToInteger, NarrowingTo32BitsOverflows) {
  for (const char* s : {"2147483648", "-2147483649", "4294967296", "9223372036854775807"}) {
    SCOPED_TRACE(s);
    Text t(s);
    std::int32_t r = 77;
    EXPECT_EQ(cvt_text_to_integer(t.data(), t.size(), 0, &r), 8);
    EXPECT_EQ(r, 0);
  }
}

const SignedCase kSigned64Cases[] = {
    {"9223372036854775807", 0, INT64_MAX, 0},
    {"-9223372036854775808", 0, INT64_MIN, 0},
    {"9223372036854775808", 0, 0, 8},
    {"+9223372036854775808", 0, 0, 8},
    {"-9223372036854775809", 0, 0, 8},
    {"18446744073709551615", 0, 0, 8},
    {"-18446744073709551616", 0, 0, 8},
    {"4294967296", 0, 4294967296LL, 0},
    {"-4294967297", 0, -4294967297LL, 0},
};

TEST(TextToInteger64, LimitsOf64Bits) {
  for (const SignedCase& c : kSigned64Cases) {
    SCOPED_TRACE(c.text);
    Text t(c.text);
    std::int64_t r = 77;
    EXPECT_EQ(cvt_text_to_integer64(t.data(), t.size(), c.options, &r), c.status);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(TextToInteger, ArgumentChecksComeFirstAndClearTheResult) {
  Text t("12");
  std::int32_t r32 = 77;
  std::int64_t r64 = 77;
  // Length 0 wins over bad options; a negative length over bad options.
  EXPECT_EQ(cvt_text_to_integer(t.data(), 0, -1, &r32), 0);
  EXPECT_EQ(r32, 0);
  r32 = 77;
  EXPECT_EQ(cvt_text_to_integer(t.data(), -1, -1, &r32), 6);
  EXPECT_EQ(r32, 0);
  EXPECT_EQ(cvt_text_to_integer64(t.data(), -1, -1, &r64), 6);
  EXPECT_EQ(r64, 0);
}

struct UnsignedCase {
  std::string text;
  std::int32_t radix, options;
  std::uint64_t expected;
  std::int32_t status;
};

// Cases that give the same value and status into 32 and 64 bits.
const UnsignedCase kUnsignedCases[] = {
    {"+5", 10, 0, 0, 3},
    {"-5", 10, 0, 0, 3},
    {"ff", 16, 0, 255, 0},
    {"Ff", 16, 0, 255, 0},
    {"12", 2, 0, 0, 3},
    {"101", 2, 0, 5, 0},
    {"777", 8, 0, 511, 0},
    {"8", 8, 0, 0, 3},
    {"21", 3, 0, 7, 0},
    {"3", 3, 0, 0, 3},
    {"g", 16, 0, 0, 3},
    {"FFFFFFFF", 16, 0, 0xFFFFFFFFu, 0},
    {"4294967295", 10, 0, 0xFFFFFFFFu, 0},
    {" F F ", 16, kBZ, 0xF0F0, 0},
    {"   ", 16, 0, 0, 0},
    // Length, options, then the radix.
    {"12", 17, 0, 0, 5},
    {"12", 1, 0, 0, 5},
    {"12", 17, 0x4, 0, 4},
};

TEST(TextToUnsigned, CasesOfRadixAndGrammar) {
  for (const UnsignedCase& c : kUnsignedCases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' r=" << c.radix);
    Text t(c.text);
    std::uint32_t r32 = 77;
    EXPECT_EQ(cvt_text_to_unsigned(t.data(), t.size(), c.radix, c.options, &r32), c.status);
    EXPECT_EQ(r32, c.expected);
    std::uint64_t r64 = 77;
    EXPECT_EQ(cvt_text_to_unsigned64(t.data(), t.size(), c.radix, c.options, &r64), c.status);
    EXPECT_EQ(r64, c.expected);
  }
}

TEST(TextToUnsigned, ArgumentOrderWhenSeveralAreBad) {
  Text t("12");
  std::uint32_t r32 = 77;
  EXPECT_EQ(cvt_text_to_unsigned(t.data(), 0, 99, -1, &r32), 0);
  EXPECT_EQ(cvt_text_to_unsigned(t.data(), -1, 99, -1, &r32), 6);
  EXPECT_EQ(cvt_text_to_unsigned(t.data(), 2, 99, -1, &r32), 4);
  EXPECT_EQ(cvt_text_to_unsigned(t.data(), 2, 99, 0, &r32), 5);
  EXPECT_EQ(r32, 0u);
}

TEST(TextToUnsigned, HighWordMustBeZeroFor32Bits) {
  Text t("100000000");
  std::uint32_t r32 = 77;
  EXPECT_EQ(cvt_text_to_unsigned(t.data(), t.size(), 16, 0, &r32), 8);
  EXPECT_EQ(r32, 0u);
  std::uint64_t r64 = 0;
  EXPECT_EQ(cvt_text_to_unsigned64(t.data(), t.size(), 16, 0, &r64), 0);
  EXPECT_EQ(r64, 0x100000000ull);
}

const UnsignedCase kUnsigned64Cases[] = {
    {"FFFFFFFFFFFFFFFF", 16, 0, ~0ull, 0},
    {"10000000000000000", 16, 0, 0, 8},
    {"18446744073709551615", 10, 0, ~0ull, 0},
    {"18446744073709551616", 10, 0, 0, 8},  // passes the limit only when the digit is added
    {"18446744073709551620", 10, 0, 0, 8},  // passes the limit at the multiply
    {std::string(64, '1'), 2, 0, ~0ull, 0},
    {std::string(65, '1'), 2, 0, 0, 8},
    {"1777777777777777777777", 8, 0, ~0ull, 0},
    {"2000000000000000000000", 8, 0, 0, 8},
    {"2C1D56B648C6CD110", 15, 0, ~0ull, 0},
    {"2C1D56B648C6CD111", 15, 0, 0, 8},
};

TEST(TextToUnsigned64, LimitsOf64BitsInEveryRadix) {
  for (const UnsignedCase& c : kUnsigned64Cases) {
    SCOPED_TRACE(testing::Message() << c.text << " r=" << c.radix);
    Text t(c.text);
    std::uint64_t r = 77;
    EXPECT_EQ(cvt_text_to_unsigned64(t.data(), t.size(), c.radix, c.options, &r), c.status);
    EXPECT_EQ(r, c.expected);
  }
}

// An INTEGER(8) result may sit on a 4-byte boundary in a common block.
TEST(TextToInteger64, ResultNeedNotBe8ByteAligned) {
  alignas(8) std::uint32_t words[3] = {7, 7, 7};
  Text t("-2");
  EXPECT_EQ(cvt_text_to_integer64(t.data(), t.size(), 0, reinterpret_cast<std::int64_t*>(&words[1])), 0);
  EXPECT_EQ(words[0], 7u);
  EXPECT_EQ(words[1], 0xFFFFFFFEu);  // low word first
  EXPECT_EQ(words[2], 0xFFFFFFFFu);
}

}  // namespace
