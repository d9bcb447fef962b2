// Text to IEEE real conversion: the field grammar under each option, the
// implied decimal point and the scale factor, the special words, the
// statuses and the values stored on failure.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstring>
#include <random>
#include <string>

#include "for_cvt_real_in.h"

namespace {

struct Case {
  const char* text;
  std::int32_t k, d;
  std::uint32_t options;
  std::uint64_t bits;  // REAL(8) result
  std::int32_t status;
};

constexpr std::uint64_t kOne = 0x3FF0000000000000ull;
constexpr std::uint64_t k1e5 = 0x40F86A0000000000ull;  // 100000.0
constexpr std::uint64_t kInfT = 0x7FF0000000000000ull;
constexpr std::uint64_t kNegInfT = 0xFFF0000000000000ull;

std::uint64_t bits_of(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

void expect_cases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    std::uint64_t bits = 0x1234;
    std::int32_t status = cvt__text_to_real8(c.text, static_cast<std::int32_t>(std::strlen(c.text)),
                                             c.k, c.d, c.options, &bits);
    EXPECT_EQ(status, c.status) << "'" << c.text << "' k=" << c.k << " d=" << c.d << std::hex
                                << " options=0x" << c.options;
    EXPECT_EQ(bits, c.bits) << "'" << c.text << "' k=" << c.k << " d=" << c.d << std::hex
                            << " options=0x" << c.options << " got 0x" << bits;
  }
}

TEST(RealInputField, ImpliedPointAndScaleFactor) {
  const Case cases[] = {
      // READ (F5.3) '1.5': an explicit point overrides d
      {"1.5", 0, 3, 0, bits_of(1.5), 0},
      // READ (F2.1) '15'
      {"15", 0, 1, 0, bits_of(1.5), 0},
      // READ (2P,F2.1) '15'
      {"15", 2, 1, 0, bits_of(0.015), 0},
      {"15", -2, 1, 0, bits_of(150.0), 0},
      // READ (2P,E4.0) '15E0': the scale factor is ignored with an exponent
      {"15E0", 2, 0, 0, bits_of(15.0), 0},
      {"15E0", 2, 0, 0x400, bits_of(0.15), 0},
      {"15E1", 0, 1, 0, bits_of(15.0), 0},  // d applies to a field with an exponent and no point
      {"1.", 0, 4, 0, kOne, 0},
      {".5", 0, 0, 0, bits_of(0.5), 0},
      {"000.00100", 0, 0, 0, bits_of(0.001), 0},
      {"123", 0, -2, 0, bits_of(12300.0), 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, ExponentForms) {
  const Case cases[] = {
      {"1.0+5", 0, 0, 0, k1e5, 0},
      {"1.0D5", 0, 0, 0, k1e5, 0},
      {"1.0Q5", 0, 0, 0, k1e5, 0},
      {"1.0d+5", 0, 0, 0, k1e5, 0},
      {"1.0q05", 0, 0, 0, k1e5, 0},
      {"1.0e5", 0, 0, 0, k1e5, 0},
      {"1000000.0-1", 0, 0, 0, k1e5, 0},
      {"1.0E", 0, 0, 0, kOne, 0},  // a letter without digits is exponent 0
      {"1.0+", 0, 0, 0, kOne, 0},
      {"1.0E+", 0, 0, 0, kOne, 0},
      {"1E00000000000000000005", 0, 0, 0, k1e5, 0},  // leading zeros of the exponent
      {"1E+-5", 0, 0, 0, 0, 3},   // one sign only
      {"1-+5", 0, 0, 0, 0, 3},
      {"1E5-", 0, 0, 0, 0, 3},    // no sign after an exponent digit
      {"1E5E", 0, 0, 0, 0, 3},
      // only E starts an exponent: D and Q end the number
      {"1.0D5", 0, 0, 0x1000, 0, 3},
      {"1.0Q5", 0, 0, 0x1000, 0, 3},
      {"1.0E5", 0, 0, 0x1000, k1e5, 0},
      // a sign after the mantissa ends the number
      {"1.0+5", 0, 0, 0x800, 0, 3},
      {"1.0E+5", 0, 0, 0x800, k1e5, 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, BlanksAndSkippedCharacters) {
  const Case cases[] = {
      // READ (BN,F4.0) ' 1 2' and (BZ,F4.0) ' 1 2': the leading blank is white space
      {" 1 2", 0, 0, 0x2, bits_of(12.0), 0},
      {" 1 2", 0, 0, 0x40, bits_of(102.0), 0},
      {" 1 2", 0, 0, 0, bits_of(102.0), 0},  // blanks are zeros unless BN
      {"12 ", 0, 0, 0x40, bits_of(120.0), 0},
      {"12 ", 0, 0, 0x2, bits_of(12.0), 0},
      {"  1.5E2 ", 0, 0, 0x2, bits_of(150.0), 0},
      {"1.5E2 ", 0, 0, 0, bits_of(1.5e20), 0},  // a blank in the exponent is a zero under BZ
      {"1.5E+ 2", 0, 0, 0x2, bits_of(150.0), 0},
      {"- 5", 0, 0, 0, bits_of(-5.0), 0},
      {"        ", 0, 0, 0, 0, 0},  // an all-blank field is zero
      {"\t\n\v\f\r 1.5", 0, 0, 0, bits_of(1.5), 0},
      {"1\t2", 0, 0, 0x1, bits_of(12.0), 0},
      {"1\t2", 0, 0, 0, 0, 3},
      {"1.5\n", 0, 0, 0, 0, 3},  // white space is skipped only before the sign
      {"1,000.5", 0, 0, 0x4, bits_of(1000.5), 0},
      {"1,000.5", 0, 0, 0, 0, 3},
      {"1.000.5", 0, 0, 0x8, bits_of(10005.0), 0},
      {"1.2.3", 0, 0, 0, 0, 3},  // a second point ends the number
      {"1_000", 0, 0, 0x10, bits_of(1000.0), 0},
      {"1_000", 0, 0, 0, 0, 3},
      {"1E1_0", 0, 0, 0x10, bits_of(1e10), 0},
      {"1,5", 0, 0, 0x8000000, bits_of(1.5), 0},  // decimal comma
      {"1.5", 0, 0, 0x8000000, 0, 3},
      {"12", 1, 0, 0x8000000, bits_of(1.2), 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, SignsZerosAndLeftovers) {
  const Case cases[] = {
      {"-0.0", 0, 0, 0, 0, 0},  // a minus sign followed by zero gives +0.0
      {"-0E5", 0, 0, 0, 0, 0},
      {"0E99999", 0, 0, 0, 0, 0},  // no significant digit: zero before any range check
      {"-", 0, 0, 0, 0, 0},
      {"+.", 0, 0, 0, 0, 0},
      {"E5", 0, 0, 0, 0, 0},
      {"-2.5", 0, 0, 0, bits_of(-2.5), 0},
      {"+2.5", 0, 0, 0, bits_of(2.5), 0},
      {"--2", 0, 0, 0, 0, 0},  // the second sign starts an exponent; no digit: zero
      {"1.5X", 0, 0, 0, 0, 3},  // leftovers store +0.0
      {"-1.5)", 0, 0, 0, 0, 3},
      {"X", 0, 0, 0, 0, 3},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, SpecialWords) {
  const Case cases[] = {
      {"Infinity", 0, 0, 0, kInfT, 0},
      {"-Infinity", 0, 0, 0, kNegInfT, 0},
      {"  +iNfInItY", 0, 0, 0, kInfT, 0},
      {"Infinity  ", 0, 0, 0, kInfT, 0},  // the blanks of a wider field
      {"-Infinity", 0, 0, 0x40000000, kNegInfT, 12},
      {"Infinityx", 0, 0, 0, kInfT, 3},   // the word is kept, the leftover is an error
      {"INF", 0, 0, 0, 0, 3},             // a word cut short is no word
      {"Infinit", 0, 0, 0, 0, 3},
      {"0Infinity", 0, 0, 0, 0, 3},
      {".Infinity", 0, 0, 0, 0, 3},
      {"NaN", 0, 0, 0, 0x7FF7FFFFFFFFFFFFull, 0},
      {"nan", 0, 0, 0x40000000, 0x7FF7FFFFFFFFFFFFull, 10},
      {"-NaN", 0, 0, 0, 0, 3},  // no sign before NaN
      {"NaN(1)", 0, 0, 0, 0x7FF7FFFFFFFFFFFFull, 3},
      {"Na", 0, 0, 0, 0, 3},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, RangeAndUnderflow) {
  const Case cases[] = {
      {"1.0E309", 0, 0, 0, kInfT, 8},
      {"-1.0E309", 0, 0, 0, kNegInfT, 8},
      {"1E99999", 0, 0, 0, kInfT, 8},  // five exponent digits are out of range
      {"-1E-99999", 0, 0, 0, 0x8000000000000000ull, 0},
      {"1E-99999", 0, 0, 0x4000, 0, 9},
      {"1E-400", 0, 0, 0, 0, 0},
      {"1E-400", 0, 0, 0x4000, 0, 9},
      {"1.7976931348623157E308", 0, 0, 0, 0x7FEFFFFFFFFFFFFFull, 0},
      {"1.7976931348623158E308", 0, 0, 0, 0x7FEFFFFFFFFFFFFFull, 0},
      {"1.7976931348623159E308", 0, 0, 0, kInfT, 8},
      {"1.7976931348623159E308", 0, 0, 0x400000, 0x7FEFFFFFFFFFFFFFull, 0},  // truncated
      {"1.7976931348623160E308", 0, 0, 0x400000, kInfT, 8},
      {"4.9E-324", 0, 0, 0, 1, 0},
      {"4.9E-324", 0, 0, 0x4000, 1, 9},  // subnormal: value stored, status 9
      {"4.9E-324", 0, 0, 0x10000000, 0, 0},
      {"-4.9E-324", 0, 0, 0x10000000, 0x8000000000000000ull, 0},
      {"2.2250738585072014E-308", 0, 0, 0x4000, 0x0010000000000000ull, 0},  // smallest normal
      {"2.2250738585072011E-308", 0, 0, 0x4000, 0x000FFFFFFFFFFFFFull, 9},
      {"0.0000000000000000000000000001E-295", 0, 0, 0, 0x0000000000000002ull, 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, TruncateOption) {
  const Case cases[] = {
      {"0.1", 0, 0, 0, 0x3FB999999999999Aull, 0},
      {"0.1", 0, 0, 0x400000, 0x3FB9999999999999ull, 0},
      {"1.9999999999999999999", 0, 0, 0, 0x4000000000000000ull, 0},
      {"1.9999999999999999999", 0, 0, 0x400000, 0x3FFFFFFFFFFFFFFFull, 0},
      {"-0.1", 0, 0, 0x400000, 0xBFB9999999999999ull, 0},  // toward zero
      {"1.0", 0, 0, 0x400000, kOne, 0},
  };
  expect_cases(cases, std::size(cases));
}

TEST(RealInputField, KeepsOnlyTwentySevenDigits) {
  std::uint64_t a, b, c;
  // 28 digits: the 28th only shifts the exponent
  cvt__text_to_real8("1234567890123456789012345678", 28, 0, 0, 0, &a);
  cvt__text_to_real8("1234567890123456789012345670", 28, 0, 0, 0, &b);
  cvt__text_to_real8("0.123456789012345678901234567999999E28", 38, 0, 0, 0, &c);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  // Just above half the smallest subnormal, but only past the 27th digit:
  // the kept digits lie below the halfway point and the result is zero.
  const char* above_half = "2.470328229206232720882843964341106861825E-324";
  std::uint64_t t;
  EXPECT_EQ(cvt__text_to_real8(above_half, static_cast<int>(std::strlen(above_half)), 0, 0, 0, &t), 0);
  EXPECT_EQ(t, 0u);
  std::uint32_t s;
  const char* above_half_s = "7.006492321624085354618647916449580656401310E-46";
  EXPECT_EQ(cvt__text_to_real4(above_half_s, static_cast<int>(std::strlen(above_half_s)), 0, 0, 0, &s), 0);
  EXPECT_EQ(s, 0u);
  const char* at_27 = "7.00649232162408535461864792E-46";  // the 27th digit raised
  EXPECT_EQ(cvt__text_to_real4(at_27, static_cast<int>(std::strlen(at_27)), 0, 0, 0, &s), 0);
  EXPECT_EQ(s, 1u);
  // A million zeros after the point, moved back by the scale factor: READ
  // (-1000001P,F0.0) of the field.
  std::string longf = "0." + std::string(1000000, '0') + "15";
  EXPECT_EQ(cvt__text_to_real8(longf.data(), static_cast<int>(longf.size()), -1000001, 0, 0, &t), 0);
  EXPECT_EQ(t, bits_of(1.5)) << std::hex << t;
}

TEST(RealInputField, SinglePrecision) {
  struct SCase {
    const char* text;
    std::uint32_t options;
    std::uint32_t bits;
    std::int32_t status;
  } cases[] = {
      {"1.5", 0, 0x3FC00000u, 0},
      {"0.1", 0, 0x3DCCCCCDu, 0},
      {"0.1", 0x400000, 0x3DCCCCCCu, 0},
      {"16777217", 0, 0x4B800001u, 0},  // a tie rounds up, never to even
      {"16777217", 0x400000, 0x4B800000u, 0},
      {"-16777217", 0, 0xCB800001u, 0},
      {"3.4028235E38", 0, 0x7F7FFFFFu, 0},
      {"3.4028236E38", 0, 0x7F800000u, 8},
      {"1E39", 0, 0x7F800000u, 8},
      {"1E-50", 0, 0, 0},
      {"-1E-50", 0, 0x80000000u, 0},
      {"1E-50", 0x4000, 0, 9},
      {"1.4E-45", 0, 1, 0},
      {"1.4E-45", 0x10000000, 0, 0},
      {"7.0064923216240854E-46", 0, 1, 0},  // just above half the smallest subnormal
      {"7.0064923216240853E-46", 0, 0, 0},
      {"1.1754942E-38", 0x4000, 0x007FFFFFu, 9},
      {"1.17549435E-38", 0x4000, 0x00800000u, 0},
      {"-Infinity", 0, 0xFF800000u, 0},
      {"NaN", 0, 0x7FBFFFFFu, 0},
      // Both lie next to 1 + 2^-24, halfway between two REAL(4) values; the
      // nearest REAL(8) to each is that halfway point itself, so rounding
      // through REAL(8) gives the same result for both.
      {"1.00000005960464477539062500000001", 0, 0x3F800001u, 0},
      {"1.0000000596046447753906249999999", 0, 0x3F800000u, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t bits = 0x1234;
    std::int32_t status =
        cvt__text_to_real4(c.text, static_cast<std::int32_t>(std::strlen(c.text)), 0, 0, c.options, &bits);
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(bits, c.bits) << c.text << std::hex << " got 0x" << bits;
  }
}

TEST(RealInputField, PlainFieldsReadAsByTheFullScanner) {
  // Plain fields (digits, a point, an E or D exponent) take a short scan; a
  // leading tab, white space to the full scanner, sends the same field the
  // long way. Both must agree, in both formats, under any options.
  std::mt19937 rng(31);
  const char* letters[] = {"E", "e", "D", "d", "E+", "E-", "d-", ""};
  for (int i = 0; i < 200000; ++i) {
    std::string f(rng() % 3, ' ');
    if (rng() % 3 == 0) f += (rng() % 2) ? "-" : "+";
    int n = 1 + static_cast<int>(rng() % 22), point = static_cast<int>(rng() % (n + 2)) - 1;
    for (int j = 0; j < n; ++j) {
      if (j == point) f += '.';
      f += static_cast<char>('0' + ((rng() % 4 == 0) ? 0 : rng() % 10));
    }
    if (point == n) f += '.';
    const char* letter = letters[rng() % 8];
    if (*letter) f += letter + std::to_string(rng() % ((rng() % 2) ? 100 : 100000));
    std::int32_t k = static_cast<std::int32_t>(rng() % 7) - 3, d = static_cast<std::int32_t>(rng() % 5);
    std::uint32_t opt = rng() & (0x400 | 0x1000 | 0x4000 | 0x400000 | 0x10000000 | 0x40000000);
    std::string slow = "\t" + f;
    std::uint64_t a, b;
    std::uint32_t sa, sb;
    ASSERT_EQ(cvt__text_to_real8(f.data(), int(f.size()), k, d, opt, &a),
              cvt__text_to_real8(slow.data(), int(slow.size()), k, d, opt, &b)) << f;
    ASSERT_EQ(a, b) << f;
    ASSERT_EQ(cvt__text_to_real4(f.data(), int(f.size()), k, d, opt, &sa),
              cvt__text_to_real4(slow.data(), int(slow.size()), k, d, opt, &sb)) << f;
    ASSERT_EQ(sa, sb) << f;
  }
}

TEST(RealInputEntry, ReturnsZeroOrOneAndAlwaysStores) {
  float f = 7.0f;
  double d = 7.0;
  EXPECT_EQ(cvt_text_to_ieee_s("2.5", 3, 0, 0, 0, &f), 0);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(cvt_text_to_ieee_t("2.5", 3, 0, 0, 0, &d), 0);
  EXPECT_EQ(d, 2.5);
  // length 0 stores +0.0 and succeeds; a negative length stores +0.0 and fails
  f = 7.0f;
  d = 7.0;
  EXPECT_EQ(cvt_text_to_ieee_s(nullptr, 0, 0, 0, 0, &f), 0);
  EXPECT_EQ(cvt_text_to_ieee_t(nullptr, 0, 0, 0, 0, &d), 0);
  EXPECT_EQ(bits_of(d), 0u);
  EXPECT_EQ(f, 0.0f);
  d = 7.0;
  std::uint64_t b;
  EXPECT_EQ(cvt__text_to_real8("1", -1, 0, 0, 0, &b), 6);
  EXPECT_EQ(cvt_text_to_ieee_t("1", -1, 0, 0, 0, &d), 1);
  EXPECT_EQ(bits_of(d), 0u);
  // statuses 8, 9, 10 and 12 all return 1
  EXPECT_EQ(cvt_text_to_ieee_s("1E39", 4, 0, 0, 0, &f), 1);
  EXPECT_EQ(cvt_text_to_ieee_s("1E-50", 5, 0, 0, 0x4000, &f), 1);
  EXPECT_EQ(cvt_text_to_ieee_t("NaN", 3, 0, 0, 0x40000000, &d), 1);
  EXPECT_EQ(cvt_text_to_ieee_t("NaN", 3, 0, 0, 0, &d), 0);
  std::uint32_t nan_bits;
  EXPECT_EQ(cvt_text_to_ieee_s("NaN", 3, 0, 0, 0, &f), 0);
  std::memcpy(&nan_bits, &f, 4);
  EXPECT_EQ(nan_bits, 0x7FBFFFFFu);  // stored as bits, the signalling pattern kept
  EXPECT_EQ(cvt_text_to_ieee_t("Infinity", 8, 0, 0, 0x40000000, &d), 1);
}

TEST(RealInputEntry, ReadsOnlyTheGivenLength) {
  // READ (F2.0) from '1.59999': the field is '1.'
  double d;
  EXPECT_EQ(cvt_text_to_ieee_t("1.59999", 2, 0, 0, 0, &d), 0);
  EXPECT_EQ(d, 1.0);
  float f;
  EXPECT_EQ(cvt_text_to_ieee_s("12345678", 3, 0, 0, 0, &f), 0);
  EXPECT_EQ(f, 123.0f);
  EXPECT_EQ(cvt_text_to_ieee_t("NaNx", 2, 0, 0, 0, &d), 1);  // 'Na' is no word
  EXPECT_EQ(cvt_text_to_ieee_t("1E5", 2, 0, 0, 0, &d), 0);
  EXPECT_EQ(d, 1.0);
}

}  // namespace
