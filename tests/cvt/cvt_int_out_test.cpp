// Integer to text: signed decimal (I edit) and unsigned in any radix, 32 and
// 64 bits. Tables of cases for the field layout rules and the argument
// checks, and sweeps against a plain reference formatter for the digits.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "cvt/cvt_field.h"
#include "for_cvt.h"

namespace {

using zt_cvt::Field;
using zt_cvt::stars;
using zt_cvt::untouched;

// One signed case. The value is held in 64 bits so that the same row type, and for small values
// the same rows, can drive both the 32-bit and the 64-bit routine.
struct SignedCase {
  std::int64_t value;
  // min_digits is the m of Iw.m: at least that many digits, filled up with zeros. Option 16 is the
  // SP edit, a plus sign before values that are not negative.
  std::int32_t width, min_digits, options;
  std::string expected;  // untouched(...) when nothing may be written
  std::int32_t status;
};

// Cases hold for both widths of the routine whenever the value fits 32 bits.
const SignedCase kSignedCases[] = {
    // WRITE (*,'(I11)') -2147483648: the magnitude keeps its bit pattern.
    {INT32_MIN, 11, 1, 0, "-2147483648", 0},
    {INT32_MIN, 10, 1, 0, stars(10), 2},
    {INT32_MIN, 12, 1, 16, " -2147483648", 0},  // SP adds nothing to a negative value
    {INT32_MAX, 10, 1, 0, "2147483647", 0},
    {INT32_MAX, 10, 1, 16, stars(10), 2},
    {INT32_MAX, 11, 1, 16, "+2147483647", 0},
    {123456789, 12, 1, 0, "   123456789", 0},
    {-1000000000, 12, 1, 0, " -1000000000", 0},
    {10, 12, 1, 0, "          10", 0},
    // Width 0 writes nothing and wins over every other bad argument.
    {5, 0, -1, 99, "", 0},
    {5, -1, 1, 0, "", 6},
    {5, -1, -1, 99, "", 6},
    {5, 3, -1, 99, untouched(3), 6},
    {5, 3, 1, 17, untouched(3), 4},
    {5, 3, 1, -1, untouched(3), 4},
    {5, 3, 1, 5, "  5", 0},  // any value 0 to 16 is accepted; only 0x10 has a meaning
    // Iw.0 of zero is blank, even under SP; Iw.1 gives one zero.
    {0, 3, 0, 16, "   ", 0},
    {0, 3, 0, 0, "   ", 0},
    {0, 3, 1, 0, "  0", 0},
    {0, 3, 1, 16, " +0", 0},
    {7, 3, 2, 16, "+07", 0},
    {7, 3, 0, 0, "  7", 0},
    {123, 3, 1, 16, "***", 2},
    {123, 3, 1, 0, "123", 0},
    {1234, 3, 1, 0, "***", 2},
    // Width 1.
    {0, 1, 1, 0, "0", 0},
    {0, 1, 0, 16, " ", 0},
    {9, 1, 1, 0, "9", 0},
    {10, 1, 1, 0, "*", 2},
    {5, 1, 1, 16, "*", 2},
    {-5, 1, 1, 0, "*", 2},
    {-5, 2, 1, 0, "-5", 0},
    // Minimum digits.
    {5, 5, 3, 0, "  005", 0},
    {-5, 5, 3, 0, " -005", 0},
    {-5, 4, 3, 0, "-005", 0},
    {-5, 3, 3, 0, "***", 2},
    {5, 3, 3, 16, "***", 2},
    {5, 3, 3, 0, "005", 0},
    {12345, 5, 3, 0, "12345", 0},
    // A minimum larger than the field cannot be met: overflow, one zero short included.
    {5, 3, 4, 0, "***", 2},
    {5, 3, 5, 0, "***", 2},
    {0, 3, INT32_MAX, 0, "***", 2},
};


// Here the rows go through the 32-bit routine. The narrowing cast loses nothing, because the table
// holds only values within the INT32 range.
TEST(IntegerToText, CasesOfTheFieldLayout) {
  for (const SignedCase& c : kSignedCases) {
    SCOPED_TRACE(testing::Message() << c.value << " w=" << c.width << " m=" << c.min_digits
                                    << " opt=" << c.options);
    // A fresh field for each row, so whatever an earlier case wrote cannot satisfy a row that
    // expects the field untouched.
    Field f(c.width);
    EXPECT_EQ(cvt_integer_to_text(static_cast<std::int32_t>(c.value), c.width, c.min_digits,
                                  c.options, f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    // The text alone would not show a write beyond the field, so the surroundings are checked
    // separately.
    EXPECT_TRUE(f.guards_intact());
  }
}

// Same rows, same expectations, but with the value handed over as two 32-bit halves, low half
// first.
TEST(Integer64ToText, CasesOfTheFieldLayout) {
  for (const SignedCase& c : kSignedCases) {
    SCOPED_TRACE(testing::Message() << c.value << " w=" << c.width << " m=" << c.min_digits
                                    << " opt=" << c.options);
    // Widening to 64 bits has already extended the sign, so -5 splits into low word 0xFFFFFFFB and
    // high word 0xFFFFFFFF. Going through an unsigned type keeps the shift free of sign bits.
    std::uint64_t bits = static_cast<std::uint64_t>(c.value);
    Field f(c.width);
    EXPECT_EQ(cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                    static_cast<std::uint32_t>(bits >> 32), c.width,
                                    c.min_digits, c.options, f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
  }
}

// Values that need the high word. The last row shows all the padding at once: 10^16 has 17 digits,
// the minimum of 20 adds three zeros, and the width of 25 adds five blanks.
const SignedCase kSigned64Cases[] = {
    {INT64_MIN, 20, 1, 0, "-9223372036854775808", 0},
    {INT64_MIN, 19, 1, 0, stars(19), 2},
    {INT64_MAX, 19, 1, 0, "9223372036854775807", 0},
    {INT64_MAX, 20, 1, 16, "+9223372036854775807", 0},
    {INT64_MAX, 19, 1, 16, stars(19), 2},
    {4294967296LL, 12, 1, 0, "  4294967296", 0},  // the first value with a high word
    {-4294967296LL, 12, 1, 0, " -4294967296", 0},
    {100000000LL * 100000000LL, 25, 20, 0, "     00010000000000000000", 0},
};

// Kept apart from the shared table because a cast to 32 bits would change these values.
TEST(Integer64ToText, ValuesBeyond32Bits) {
  for (const SignedCase& c : kSigned64Cases) {
    SCOPED_TRACE(c.value);
    std::uint64_t bits = static_cast<std::uint64_t>(c.value);
    Field f(c.width);
    EXPECT_EQ(cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                    static_cast<std::uint32_t>(bits >> 32), c.width,
                                    c.min_digits, c.options, f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
  }
}

// A plain formatter of the Iw.m rules, digit by digit.
std::string reference_signed(std::int64_t v, std::int32_t w, std::int32_t m, bool plus) {
  // Negating in unsigned arithmetic gives INT64_MIN its magnitude of 2^63, where negating the
  // signed value would overflow.
  std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::string digits;
  // Zero produces no digit at all here. The minimum then decides: with m = 1 it becomes "0", with
  // m = 0 the field stays blank.
  for (; mag != 0; mag /= 10) digits.insert(digits.begin(), static_cast<char>('0' + mag % 10));
  // Zeros go in before the sign is added, since the sign does not count toward the minimum. For -5
  // with w = 5 and m = 3 the steps are "5", "005", "-005" and finally " -005".
  if (static_cast<std::int32_t>(digits.size()) < m) digits.insert(0, m - digits.size(), '0');
  // The exception for v and m both zero keeps a lone plus sign out of a field that must be blank.
  std::string sign = v < 0 ? "-" : (plus && !(v == 0 && m == 0)) ? "+" : "";
  std::string s = sign + digits;
  // The sign counts toward the width, so 123 with a plus sign no longer fits in 3 columns and
  // turns into stars.
  if (static_cast<std::int32_t>(s.size()) > w) return stars(w);
  return std::string(w - s.size(), ' ') + s;
}

// Powers of ten and their neighbours, where digit pairs and chunks change.
std::vector<std::int64_t> boundary_values() {
  // The limits of both integer sizes, the first values beyond 32 bits on either side, and the pair
  // around the point where the high word becomes nonzero.
  std::vector<std::int64_t> values{0, INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX,
                                   std::int64_t{INT32_MIN} - 1, std::int64_t{INT32_MAX} + 1,
                                   0xFFFFFFFFLL, 0x100000000LL};
  // The bound is tested before the step, so the last p is 10^17. Both 10 * p - 1 in the body and
  // the final multiplication to 10^18 still fit in 64 bits.
  for (std::int64_t p = 1; p <= INT64_MAX / 10; p *= 10) {
    for (std::int64_t v : {p - 1, p, p + 1, 10 * p - 1}) {
      values.push_back(v);
      // Each value also goes in negated, which adds a column for the sign. Some values occur
      // twice, such as 9 from p = 1 and again from p = 10; this only repeats a check.
      values.push_back(-v);
    }
  }
  return values;
}

TEST(IntegerToText, MatchesReferenceAtDigitBoundaries) {
  for (std::int64_t v : boundary_values()) {
    // Widths and minimums on both sides of 32 and 10, where short fields
    // take their own path.
    for (std::int32_t w : {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 19, 20, 21, 22, 31, 32, 33, 40}) {
      // Running one past the width includes the smallest minimum that cannot fit, which must give
      // stars even for a single digit.
      for (std::int32_t m = 0; m <= w + 1; ++m) {
        for (std::int32_t opt : {0, 16}) {
          SCOPED_TRACE(testing::Message() << v << " w=" << w << " m=" << m << " opt=" << opt);
          std::string want = reference_signed(v, w, m, opt != 0);
          // The expected status follows from the expected text: a star can only come from the
          // overflow branch of the reference. The widths start at 1, so there is a first character
          // to look at.
          std::int32_t want_status = want[0] == '*' ? 2 : 0;
          std::uint64_t bits = static_cast<std::uint64_t>(v);
          Field f(w);
          ASSERT_EQ(cvt_integer64_to_text(static_cast<std::uint32_t>(bits),
                                          static_cast<std::uint32_t>(bits >> 32), w, m, opt,
                                          f.out()),
                    want_status);
          ASSERT_EQ(f.text(), want);
          // The 32-bit routine is compared only where the value survives the cast; its text and
          // status must then equal those of the 64-bit one.
          if (v >= INT32_MIN && v <= INT32_MAX) {
            Field g(w);
            ASSERT_EQ(cvt_integer_to_text(static_cast<std::int32_t>(v), w, m, opt, g.out()),
                      want_status);
            ASSERT_EQ(g.text(), want);
          }
        }
      }
    }
  }
}

// Complements the boundary sweep with arbitrary digits. It compares only the text; the statuses
// are covered by the tests above.
TEST(IntegerToText, MatchesReferenceForRandomValues) {
  // A fixed seed makes each run use the same values, so a failure can be repeated.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    // The random shift spreads the values over all lengths. Without it nearly all would have 18 to
    // 20 digits, and short numbers would hardly occur.
    std::uint64_t bits = rng() >> (rng() % 64);
    std::int64_t v = static_cast<std::int64_t>(bits);
    // Keeps the low 32 bits, which may be a different number with a different sign, so it is
    // checked against its own reference text.
    std::int32_t v32 = static_cast<std::int32_t>(bits);
    std::int32_t w = 1 + static_cast<std::int32_t>(rng() % 40);
    // The minimum reaches 13 while the width may be as small as 1, so fields that overflow through
    // the minimum alone are included.
    std::int32_t m = static_cast<std::int32_t>(rng() % 14);
    bool plus = rng() & 1;
    Field f(w), g(w);
    cvt_integer64_to_text(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32),
                          w, m, plus ? 16 : 0, f.out());
    ASSERT_EQ(f.text(), reference_signed(v, w, m, plus)) << v;
    cvt_integer_to_text(v32, w, m, plus ? 16 : 0, g.out());
    ASSERT_EQ(g.text(), reference_signed(v32, w, m, plus)) << v32;
  }
}

// The unsigned counterpart has a radix in place of the option word, as there is no sign to ask
// for.
struct UnsignedCase {
  std::uint64_t value;
  std::int32_t width, radix, min_digits;
  std::string expected;
  std::int32_t status;
};

// The accepted radices are 2 to 16; others give status 5 and leave the field alone. Digits above 9
// are capital letters: 35 in radix 12 is 2 * 12 + 11, hence "2B".
const UnsignedCase kUnsignedCases[] = {
    {255, 4, 16, 1, "  FF", 0},
    {255, 4, 17, 1, untouched(4), 5},
    {255, 4, 1, 1, untouched(4), 5},
    {255, 4, -16, 1, untouched(4), 5},
    // Width first, then the minimum, then the radix.
    {255, 0, 99, -1, "", 0},
    {255, -1, 99, -1, "", 6},
    {255, 4, 99, -1, untouched(4), 6},
    {255, 2, 16, 1, "FF", 0},
    {255, 1, 16, 1, "*", 2},
    {255, 8, 2, 1, "11111111", 0},
    {255, 4, 8, 1, " 377", 0},
    {255, 4, 10, 1, " 255", 0},
    {8, 3, 3, 1, " 22", 0},
    {35, 3, 12, 1, " 2B", 0},
    {0, 3, 16, 0, "   ", 0},
    {0, 3, 16, 1, "  0", 0},
    {0xAB, 6, 16, 4, "  00AB", 0},
    {0xAB, 4, 16, 5, "****", 2},
    {0xFFFFFFFFu, 11, 8, 1, "37777777777", 0},
    {0xFFFFFFFFu, 10, 10, 1, "4294967295", 0},
    {0xFFFFFFFFu, 8, 16, 1, "FFFFFFFF", 0},
};

// Both sizes run on each row with separate fields. The values fit in 32 bits, so the 64-bit
// routine gets a high word of 0 and must produce the same text and status.
TEST(UnsignedToText, CasesOfRadixAndLayout) {
  for (const UnsignedCase& c : kUnsignedCases) {
    SCOPED_TRACE(testing::Message() << c.value << " w=" << c.width << " r=" << c.radix
                                    << " m=" << c.min_digits);
    Field f(c.width), g(c.width);
    EXPECT_EQ(cvt_unsigned_to_text(static_cast<std::uint32_t>(c.value), c.width, c.radix,
                                   c.min_digits, f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
    EXPECT_EQ(cvt_unsigned64_to_text(static_cast<std::uint32_t>(c.value), 0, c.width, c.radix,
                                     c.min_digits, g.out()),
              c.status);
    EXPECT_EQ(g.text(), c.expected);
    EXPECT_TRUE(g.guards_intact());
  }
}

// All 64 bits set gives the longest text in each radix. In octal that is 22 digits led by a 1,
// since 21 digits hold 63 bits and one bit is left; in binary it is 64 digits, so a width of 63
// overflows by one.
const UnsignedCase kUnsigned64Cases[] = {
    {~0ull, 16, 16, 1, "FFFFFFFFFFFFFFFF", 0},
    {~0ull, 22, 8, 1, "1777777777777777777777", 0},
    {~0ull, 64, 2, 1, std::string(64, '1'), 0},
    {~0ull, 63, 2, 1, stars(63), 2},
    {~0ull, 20, 10, 1, "18446744073709551615", 0},
    {~0ull, 17, 15, 1, "2C1D56B648C6CD110", 0},
    {0x100000000ull, 10, 16, 1, " 100000000", 0},
};

// Here the high word carries part of the value, so mixing up the two halves or dropping one would
// change the digits.
TEST(Unsigned64ToText, ValuesBeyond32Bits) {
  for (const UnsignedCase& c : kUnsigned64Cases) {
    SCOPED_TRACE(testing::Message() << c.value << " r=" << c.radix);
    Field f(c.width);
    EXPECT_EQ(cvt_unsigned64_to_text(static_cast<std::uint32_t>(c.value),
                                     static_cast<std::uint32_t>(c.value >> 32), c.width,
                                     c.radix, c.min_digits, f.out()),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
  }
}

// The plain model for any radix from 2 to 16. As in the signed one, zero yields no digits by
// itself, and only the minimum can put a 0 in the field.
std::string reference_unsigned(std::uint64_t v, std::int32_t radix, std::int32_t w, std::int32_t m) {
  std::string digits;
  // Remainders come out lowest digit first, so each one is inserted at the front. For 35 in radix
  // 12 that is "B", then "2B".
  for (; v != 0; v /= radix) digits.insert(digits.begin(), "0123456789ABCDEF"[v % radix]);
  if (static_cast<std::int32_t>(digits.size()) < m) digits.insert(0, m - digits.size(), '0');
  if (static_cast<std::int32_t>(digits.size()) > w) return stars(w);
  return std::string(w - digits.size(), ' ') + digits;
}

// Random values in random radices, with statuses left to the tables; a mismatch stops the test at
// the first bad value and prints it with its radix.
TEST(Unsigned64ToText, MatchesReferenceInEveryRadix) {
  std::mt19937_64 rng(777);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t v = rng() >> (rng() % 64);
    std::int32_t radix = 2 + static_cast<std::int32_t>(rng() % 15);
    // Up to 66 columns, so that even 64 binary digits sometimes fit with blanks to spare, while
    // small widths force the overflow case.
    std::int32_t w = 1 + static_cast<std::int32_t>(rng() % 66);
    std::int32_t m = static_cast<std::int32_t>(rng() % 3);
    Field f(w);
    cvt_unsigned64_to_text(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32), w,
                           radix, m, f.out());
    ASSERT_EQ(f.text(), reference_unsigned(v, radix, w, m)) << v << " r=" << radix;
    Field g(w);
    // The low half is a value of its own and gets its own reference text.
    std::uint32_t v32 = static_cast<std::uint32_t>(v);
    cvt_unsigned_to_text(v32, w, radix, m, g.out());
    ASSERT_EQ(g.text(), reference_unsigned(v32, radix, w, m)) << v32 << " r=" << radix;
  }
}

}  // namespace
