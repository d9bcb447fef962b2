// The digit generators of the real output conversion against an exact
// decimal expansion: every digit, the decimal exponent, the rounding rule
// (a remainder of one half or more goes up) and the exactness flag, in
// significant-digit and fixed-place modes, for both formats.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cvt/real_digits.h"
#include "cvt_real_out_ref.h"

using namespace cvt_ro;

namespace {

std::uint64_t bits_of(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}
std::uint32_t bits_of(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, 4);
  return b;
}

// What the generator gave, comparable with the reference.
ro_ref::rounded run(const rd_binary& v, rd_mode mode, int n, int cap, bool exact_only) {
  static char buf[4096];
  rd_result r{};
  if (exact_only) rd_digits_exact(v, mode, n, cap, buf, &r);
  else rd_digits(v, mode, n, cap, buf, &r);
  ro_ref::rounded g;
  g.status = r.status;
  if (r.status == RD_DONE) {
    g.digits.assign(buf, r.count);
    g.exp10 = r.exp10;
    g.exact = r.exact;
  }
  return g;
}

ro_ref::rounded expect(const ro_ref::expansion& x, rd_mode mode, int n, int cap) {
  return mode == RD_SIGNIFICANT ? ro_ref::significant(x, n) : ro_ref::fixed(x, n, cap);
}

// Compares both the full generator and the exact fallback with the reference.
::testing::AssertionResult same_digits(std::uint64_t m, int e, rd_mode mode, int n, int cap) {
  ro_ref::expansion x = ro_ref::expand(m, e);
  ro_ref::rounded want = expect(x, mode, n, cap);
  rd_binary v{m, e};
  for (bool exact_only : {false, true}) {
    ro_ref::rounded got = run(v, mode, n, cap, exact_only);
    bool same = got.status == want.status &&
                (want.status != 0 || (got.digits == want.digits && got.exp10 == want.exp10 && got.exact == want.exact));
    if (!same)
      return ::testing::AssertionFailure()
             << "m=" << m << " e=" << e << (mode == RD_SIGNIFICANT ? " significant " : " fixed ") << n << " cap " << cap
             << (exact_only ? " (exact path)" : " (full)") << ": got " << got.status << " " << got.digits << " N=" << got.exp10
             << " exact=" << got.exact << ", want " << want.status << " " << want.digits << " N=" << want.exp10
             << " exact=" << want.exact;
  }
  return ::testing::AssertionSuccess();
}

// Every request shape on one value.
void sweep_requests(std::uint64_t m, int e) {
  for (int n = 1; n <= 40; ++n) ASSERT_TRUE(same_digits(m, e, RD_SIGNIFICANT, n, 0));
  for (int n : {62, 65, 120, 800}) ASSERT_TRUE(same_digits(m, e, RD_SIGNIFICANT, n, 0));
  for (int places = -3; places <= 40; ++places)
    for (int cap : {0, 1, 5, 17, 19, 24, 61, 2000}) ASSERT_TRUE(same_digits(m, e, RD_FIXED, places, cap));
  for (int places : {62, 330, 1100}) ASSERT_TRUE(same_digits(m, e, RD_FIXED, places, 2000));
}

void sweep_double(double x) {
  if (x == 0) return;
  std::uint64_t m;
  int e;
  ro_ref::decode64(bits_of(x), &m, &e);
  sweep_requests(m, e);
}

void sweep_float(float x) {
  if (x == 0) return;
  std::uint64_t m;
  int e;
  ro_ref::decode32(bits_of(x), &m, &e);
  sweep_requests(m, e);
}

}  // namespace

TEST(RealDigitsReference, ExpansionOfSmallValuesIsExact) {
  ro_ref::expansion x = ro_ref::expand(1, -3);  // 0.125
  EXPECT_EQ(x.digits, "125");
  EXPECT_EQ(x.exp10, 0);
  x = ro_ref::expand(5, 4);  // 80
  EXPECT_EQ(x.digits, "8");
  EXPECT_EQ(x.exp10, 2);
  ro_ref::rounded r = ro_ref::fixed(ro_ref::expand(1, -3), 2, 100);
  EXPECT_EQ(r.digits, "13");  // a tie goes up
}

// The limits of the double format and the first and last subnormals: the
// table ends, the big-integer limits and the exponent estimate's extremes.
TEST(RealDigitsDouble, FormatLimitsGiveExactDigits) {
  for (std::uint64_t b : {0x0000000000000001ull, 0x0000000000000002ull, 0x000FFFFFFFFFFFFFull, 0x0010000000000000ull,
                          0x0010000000000001ull, 0x7FEFFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFEull, 0x3FF0000000000000ull,
                          0x3FEFFFFFFFFFFFFFull, 0x0000000000000123ull, 0x000800000000000Full}) {
    SCOPED_TRACE(b);
    std::uint64_t m;
    int e;
    ro_ref::decode64(b, &m, &e);
    sweep_requests(m, e);
  }
}

// Powers of ten and the values one unit in the last place on either side:
// the exponent estimate must land on the right side of 10^N.
TEST(RealDigitsDouble, PowersOfTenAndNeighboursFindTheirExponent) {
  for (int p = -30; p <= 30; ++p) {
    double x = std::pow(10.0, p);
    for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
      SCOPED_TRACE(y);
      sweep_double(y);
    }
  }
  for (int p : {-323, -320, -310, -300, -200, -100, 100, 200, 300, 308}) {
    double x = std::pow(10.0, p);
    sweep_double(x);
    sweep_double(std::nextafter(x, 0.0));
  }
}

// Exact ties at the rounding place go up (away from zero), never to even.
TEST(RealDigitsDouble, ExactTiesRoundUp) {
  char buf[64];
  rd_result r;
  struct tie {
    double x;
    rd_mode mode;
    int n;
    const char* digits;
    int exp10;
  } cases[] = {
      {0.125, RD_FIXED, 2, "13", 0},      {0.375, RD_FIXED, 2, "38", 0},   {2.5, RD_SIGNIFICANT, 1, "3", 1},
      {0.5, RD_FIXED, 0, "1", 1},         {1.5, RD_FIXED, 0, "2", 1},      {125.0, RD_SIGNIFICANT, 2, "13", 3},
      {9.5, RD_SIGNIFICANT, 1, "1", 2},   {0.0625, RD_FIXED, 3, "63", -1}, {1e23, RD_SIGNIFICANT, 17, "99999999999999992", 23},
      {4.5, RD_SIGNIFICANT, 1, "5", 1},   {0.25, RD_FIXED, 1, "3", 0},     {1048576.5, RD_SIGNIFICANT, 7, "1048577", 7},
  };
  for (const tie& t : cases) {
    rd_digits_t(bits_of(t.x), t.mode, t.n, 100, buf, &r);
    ASSERT_EQ(r.status, RD_DONE) << t.x;
    EXPECT_EQ(std::string(buf, r.count), t.digits) << t.x;
    EXPECT_EQ(r.exp10, t.exp10) << t.x;
  }
}

// A carry out of the first digit: 1 followed by zeros, N raised; in fixed
// mode one more digit.
TEST(RealDigitsDouble, RoundingUpToANewPowerOfTen) {
  char buf[64];
  rd_result r;
  rd_digits_t(bits_of(0.96), RD_FIXED, 1, 100, buf, &r);
  EXPECT_EQ(std::string(buf, r.count), "10");
  EXPECT_EQ(r.exp10, 1);
  rd_digits_t(bits_of(999.6), RD_SIGNIFICANT, 3, 0, buf, &r);
  EXPECT_EQ(std::string(buf, r.count), "100");
  EXPECT_EQ(r.exp10, 4);
  rd_digits_t(bits_of(0.0004), RD_FIXED, 3, 100, buf, &r);
  EXPECT_EQ(r.status, RD_ZERO);
  rd_digits_t(bits_of(0.0005), RD_FIXED, 3, 100, buf, &r);
  ASSERT_EQ(r.status, RD_DONE);
  EXPECT_EQ(std::string(buf, r.count), "1");
  EXPECT_EQ(r.exp10, -2);
  rd_digits_t(bits_of(0.00004), RD_FIXED, 3, 100, buf, &r);  // count -1
  EXPECT_EQ(r.status, RD_ZERO);
}

TEST(RealDigitsDouble, SpecialValuesAreClassifiedFromTheBits) {
  char buf[64];
  rd_result r;
  struct special {
    std::uint64_t bits;
    int cls, status;
  } cases[] = {
      {0x0000000000000000ull, 1, RD_ZERO},      {0x8000000000000000ull, -1, RD_ZERO},
      {0x7FF0000000000000ull, 4, RD_INFINITY},  {0xFFF0000000000000ull, -4, RD_INFINITY},
      {0x7FF8000000000000ull, 0, RD_NAN},       {0xFFF0000000000001ull, 0, RD_NAN},
      {0x0000000000000001ull, 2, RD_DONE},      {0x800FFFFFFFFFFFFFull, -2, RD_DONE},
      {0x3FF0000000000000ull, 3, RD_DONE},      {0xBFF0000000000000ull, -3, RD_DONE},
  };
  for (const special& s : cases) {
    rd_digits_t(s.bits, RD_SIGNIFICANT, 5, 0, buf, &r);
    EXPECT_EQ(r.sign_class, s.cls) << std::hex << s.bits;
    EXPECT_EQ(r.status, s.status) << std::hex << s.bits;
  }
  rd_digits_t(bits_of(1.0), RD_SIGNIFICANT, 0, 0, buf, &r);
  EXPECT_EQ(r.status, RD_NO_DIGITS);
}

TEST(RealDigitsFloat, SpecialValuesAreClassifiedFromTheBits) {
  char buf[64];
  rd_result r;
  rd_digits_s(0x80000000u, RD_SIGNIFICANT, 5, 0, buf, &r);
  EXPECT_EQ(r.sign_class, -1);
  EXPECT_EQ(r.status, RD_ZERO);
  rd_digits_s(0x7F800000u, RD_SIGNIFICANT, 5, 0, buf, &r);
  EXPECT_EQ(r.status, RD_INFINITY);
  rd_digits_s(0x7FC00000u, RD_SIGNIFICANT, 5, 0, buf, &r);
  EXPECT_EQ(r.status, RD_NAN);
  rd_digits_s(0x00000001u, RD_SIGNIFICANT, 9, 0, buf, &r);
  EXPECT_EQ(r.sign_class, 2);
  EXPECT_EQ(std::string(buf, r.count), "140129846");
  EXPECT_EQ(r.exp10, -44);
}

TEST(RealDigitsFloat, FormatLimitsAndPowersOfTenGiveExactDigits) {
  for (std::uint32_t b : {0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0x3F800000u, 0x3F7FFFFFu}) {
    SCOPED_TRACE(b);
    std::uint64_t m;
    int e;
    ro_ref::decode32(b, &m, &e);
    sweep_requests(m, e);
  }
  for (int p = -45; p <= 38; ++p) {
    float x = std::pow(10.0f, float(p));
    if (x == 0 || std::isinf(x)) continue;
    for (float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, 1e38f)}) {
      SCOPED_TRACE(y);
      sweep_float(y);
    }
  }
}

// Random bit patterns over the whole range, and random values near 1 where
// most output lives.
// The estimate that lets an F field overflow before any digit is made must
// be N or N - 1, never above N: every binary exponent of both formats, at
// the ends of each binade, at powers of ten and their neighbours.
TEST(RealDigitsExponentEstimate, IsTheExponentOrOneLess) {
  auto check = [](std::uint64_t m, int e) {
    int N = ro_ref::expand(m, e).exp10;
    int est = rd_exp10_estimate(rd_binary{m, e});
    return est == N || est == N - 1 ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "m=" << m << " e=" << e << " N=" << N << " estimate " << est;
  };
  std::mt19937_64 rng(99);
  for (int e = -1074; e <= 971; ++e) {
    for (std::uint64_t m : {1ull << 52, (1ull << 53) - 1, (rng() >> 11) | (1ull << 52)}) ASSERT_TRUE(check(m, e));
  }
  for (int e = -149; e <= 104; ++e) {
    for (std::uint64_t m : {1ull << 23, (1ull << 24) - 1}) ASSERT_TRUE(check(m, e));
  }
  for (int p = -323; p <= 308; ++p) {
    double x = std::pow(10.0, p);
    for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e308)}) {
      if (y == 0 || std::isinf(y)) continue;
      std::uint64_t m;
      int e;
      ro_ref::decode64(bits_of(y), &m, &e);
      ASSERT_TRUE(check(m, e));
    }
  }
}

TEST(RealDigitsDouble, RandomValuesMatchTheExactExpansion) {
  std::mt19937_64 rng(20261222);
  for (int i = 0; i < 400000; ++i) {
    std::uint64_t b = rng() & 0x7FFFFFFFFFFFFFFFull;
    if (i % 3 == 1) b = (b & 0x000FFFFFFFFFFFFFull) | (std::uint64_t(1023 + int(rng() % 120) - 60) << 52);
    if (i % 17 == 2) b &= 0x000FFFFFFFFFFFFFull;
    if ((b >> 52) == 0x7FF || b == 0) continue;
    std::uint64_t m;
    int e;
    ro_ref::decode64(b, &m, &e);
    int n = 1 + int(rng() % 22);
    if (i % 50 == 0) n = 1 + int(rng() % 80);
    ASSERT_TRUE(same_digits(m, e, RD_SIGNIFICANT, n, 0));
    int places = int(rng() % 70) - 5;
    int cap = int(rng() % 70);
    ASSERT_TRUE(same_digits(m, e, RD_FIXED, places, cap));
  }
}

// Mantissas of at most 32 significant bits (integers, short fractions,
// every REAL(4)) take the scaling's one-row product; every digit count the
// fast path serves and the places of F editing, over the whole range.
TEST(RealDigitsDouble, ShortMantissasAtEveryDigitCountMatchTheExactExpansion) {
  std::mt19937_64 rng(20261225);
  for (int i = 0; i < 6000; ++i) {
    int bits = 1 + int(rng() % 32);
    std::uint64_t m = (rng() >> (64 - bits)) | (1ull << (bits - 1));
    int e = -1074 + int(rng() % std::uint64_t(2098 - bits));  // m * 2^e is a double
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(same_digits(m, e, RD_SIGNIFICANT, n, 0));
    for (int places = -2; places <= 20; places += 3) ASSERT_TRUE(same_digits(m, e, RD_FIXED, places, 40));
  }
}

TEST(RealDigitsFloat, RandomValuesMatchTheExactExpansion) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 150000; ++i) {
    std::uint32_t b = std::uint32_t(rng()) & 0x7FFFFFFFu;
    if ((b >> 23) == 0xFF || b == 0) continue;
    std::uint64_t m;
    int e;
    ro_ref::decode32(b, &m, &e);
    ASSERT_TRUE(same_digits(m, e, RD_SIGNIFICANT, 1 + int(rng() % 20), 0));
    ASSERT_TRUE(same_digits(m, e, RD_FIXED, int(rng() % 60) - 5, int(rng() % 70)));
  }
}

// Every mantissa of a few binades of REAL(4) (near 1, the top, the
// subnormals): the fast path against the exact path at 9 digits, the
// precision of list-directed output.
TEST(RealDigitsFloat, WholeBinadesAgreeWithTheExactPath) {
  char fast[64], exact[64];
  for (std::uint32_t ex : {0u, 1u, 126u, 127u, 130u, 254u}) {
    for (std::uint32_t f = 0; f < (1u << 23); f += 3) {
      std::uint32_t b = (ex << 23) | f;
      if (b == 0) continue;
      rd_binary v;
      rd_decode_s(b, &v);
      rd_result a, c;
      rd_digits(v, RD_SIGNIFICANT, 9, 0, fast, &a);
      rd_digits_exact(v, RD_SIGNIFICANT, 9, 0, exact, &c);
      ASSERT_EQ(a.exp10, c.exp10) << b;
      ASSERT_EQ(std::string(fast, a.count), std::string(exact, c.count)) << b;
      ASSERT_EQ(a.exact, c.exact) << b;
    }
  }
}

// G editing's exponent against the rule stated on the generated string:
// the F-form digits with p places and at most cap digits carry at d
// digits when the first d are all 9 and the next is 5 or more.
namespace {

::testing::AssertionResult same_g_exponent(std::uint64_t m, int e, int p, int d, int cap) {
  ro_ref::rounded f = ro_ref::fixed(ro_ref::expand(m, e), p, cap);
  int want_status = f.status == 11 ? RD_ZERO : RD_DONE;
  int want = 0;
  if (f.status == 0) {
    auto dig = [&](int i) { return i < (int)f.digits.size() ? f.digits[i] : '0'; };
    bool carry = dig(d) >= '5';
    for (int i = 0; i < d && carry; ++i) carry = dig(i) == '9';
    want = f.exp10 + carry;
  }
  char scratch[4096];
  int got = -999;
  int status = rd_g_exponent(rd_binary{m, e}, p, d, cap, scratch, &got);
  if (status != want_status || (status == RD_DONE && got != want))
    return ::testing::AssertionFailure() << "m=" << m << " e=" << e << " p=" << p << " d=" << d << " cap=" << cap
                                         << ": got " << status << "/" << got << ", want " << want_status << "/" << want;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(RealGExponent, NinesThatCarryAtTheSignificantDigits) {
  // 0.09996 with d = 3 carries to 0.100; 0.0999 does not; 999.6 carries.
  for (double x : {0.09996, 0.0999, 999.6, 999.4, 0.99951171875, 0.9994999999999999, 9.5, 0.95, 99999999999999999.0}) {
    std::uint64_t m;
    int e;
    ro_ref::decode64(bits_of(x), &m, &e);
    for (int d = 0; d <= 20; ++d)
      for (int cap : {0, 3, 10, 17, 24, 40})
        for (int p : {9, 17, d + 2}) ASSERT_TRUE(same_g_exponent(m, e, p, d, cap)) << x;
  }
}

// Values made of nines then a 4 then nines: the double rounding of the
// F-form string at cap digits decides.
TEST(RealGExponent, DoubleRoundingThroughTheFFormStringIsKept) {
  for (const char* text : {"0.99949999999999999", "0.999499999999", "9.9949999999999999", "0.0999949999999"}) {
    double x = std::strtod(text, nullptr);
    for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1.0e10)}) {
      std::uint64_t m;
      int e;
      ro_ref::decode64(bits_of(y), &m, &e);
      for (int d = 0; d <= 18; ++d)
        for (int cap = 0; cap <= 30; ++cap) ASSERT_TRUE(same_g_exponent(m, e, 17, d, cap)) << text;
    }
  }
}

TEST(RealGExponent, RandomValuesMatchTheRule) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 300000; ++i) {
    std::uint64_t b = (rng() & 0x000FFFFFFFFFFFFFull) | (std::uint64_t(1023 + int(rng() % 140) - 70) << 52);
    if (i % 4 == 0) {  // nines: 1 - tiny, 10^k - tiny
      double x = std::pow(10.0, int(rng() % 20) - 10) * (1 - std::ldexp(1.0, -1 - int(rng() % 50)));
      b = bits_of(x);
    }
    std::uint64_t m;
    int e;
    ro_ref::decode64(b, &m, &e);
    int d = int(rng() % 25);
    int p = (rng() & 1) ? 17 : (d + 2 > 17 ? d + 2 : 17);
    int cap = int(rng() % 70);
    ASSERT_TRUE(same_g_exponent(m, e, p, d, cap));
    std::uint32_t fb = std::uint32_t(rng()) & 0x7F7FFFFFu;
    if (fb == 0) continue;
    ro_ref::decode32(fb, &m, &e);
    ASSERT_TRUE(same_g_exponent(m, e, 9, d % 12, cap));
  }
}

// Every positive finite REAL(4) at 9 significant digits (list-directed
// precision) and rounded to 9 places, fast path against exact path. Takes
// minutes on several threads: run it by name with
// --gtest_also_run_disabled_tests --gtest_filter=*EveryFloat*.
TEST(RealDigitsFloat, DISABLED_EveryFloatAgreesWithTheExactPath) {
  constexpr int THREADS = 8;
  std::atomic<std::uint64_t> bad{0}, first_bad{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < THREADS; ++t) {
    pool.emplace_back([t, &bad, &first_bad] {
      char fast[64], exact[64];
      for (std::uint32_t b = 1 + t; b < 0x7F800000u; b += THREADS) {
        rd_binary v;
        rd_decode_s(b, &v);
        for (rd_mode mode : {RD_SIGNIFICANT, RD_FIXED}) {
          rd_result a, c;
          rd_digits(v, mode, 9, 40, fast, &a);
          rd_digits_exact(v, mode, 9, 40, exact, &c);
          bool same = a.status == c.status && (a.status != RD_DONE || (a.exp10 == c.exp10 && a.count == c.count &&
                                                                       std::memcmp(fast, exact, a.count) == 0 &&
                                                                       a.exact == c.exact));
          if (!same && bad++ == 0) first_bad = b;
        }
      }
    });
  }
  for (auto& th : pool) th.join();
  EXPECT_EQ(bad.load(), 0u) << "first at " << std::hex << first_bad.load();
}
