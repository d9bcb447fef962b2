// Exponentiation as compiled code calls it: integer powers exact where the
// result is representable (checked against integer arithmetic), the zero
// and one special cases, the power errors with their reports and exit
// statuses, and the complex and mixed-kind powers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "for_entries.h"
#include "support/child.h"

using c4 = for_c4;
using c8 = for_c8;

extern "C" {
// The plain C callers of for_math_calls.c.
long double zt_c_fpowi(float, std::int32_t);
// These declarations repeat the C definitions by hand. With C linkage the linker does not compare
// types, so a change on one side must be made on the other.
long double zt_c_dpowi(double, std::int32_t);
std::int32_t zt_c_ipowi(std::int32_t, std::int32_t);
long double zt_c_rpowr(float, float);
void zt_c_cpowi(float, float, std::int32_t, float[2]);
void zt_c_cpowc(float, float, float, float, float[2]);
// Returns nonzero when dcpowi hands back the address of its result area.
int zt_c_dcpowi(double, double, std::int32_t, double[2]);
}

namespace {

// Its negation does not fit in 32 bits, which makes it the hardest negative exponent for code that
// works with -n.
constexpr std::int32_t kMin = -2147483647 - 1;

TEST(IntegerPower, SpecialBasesAndExponents) {
  struct Case {
    std::int32_t b, n, want;
  };
  // Negative exponents give the truncated reciprocal: 2**-1 is 0, and only bases 1 and -1 stay
  // nonzero. 2**31 wraps to kMin and 2**32 to 0. kMin is even, so (-1)**kMin is 1.
  const Case cases[] = {
      {0, 0, 1},       {5, 0, 1},    {2, -1, 0},   {-1, -3, -1},      {-1, -4, 1},
      {1, -5, 1},      {3, 4, 81},   {-2, 3, -8},  {2, 31, kMin},     {2, 32, 0},
      {7, kMin, 0},    {-1, kMin, 1}, {1, kMin, 1}, {-3, 19, -1162261467},
      {10, 9, 1000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ipowi(c.b, c.n), c.want) << c.b << "**" << c.n;
    // 0**0 is left out for ipowi_e because that form ends the process with error 711, while ipowi
    // returns 1.
    if (c.b != 0 || c.n != 0) EXPECT_EQ(ipowi_e(c.b, c.n), c.want) << c.b << "**" << c.n;
  }
  EXPECT_EQ(zt_c_ipowi(-2, 5), -32);
}

// Products wrap modulo 2**32 as the machine's multiplication does.
TEST(IntegerPower, WrapsLikeRepeatedMultiplication) {
  // The expected value is built in unsigned arithmetic, where wrapping is defined; signed overflow
  // would not be. Running to 70 passes the 32-bit width, so for even bases the product has become
  // 0 by n = 32.
  for (std::int32_t b = -40; b <= 40; ++b) {
    std::uint32_t p = 1;
    for (std::int32_t n = 1; n <= 70; ++n) {
      p *= static_cast<std::uint32_t>(b);
      ASSERT_EQ(ipowi(b, n), static_cast<std::int32_t>(p)) << b << "**" << n;
    }
  }
}

// Exact integer powers, for every power that fits in 64 bits.
template <typename Real, typename Fn>
void check_exact_powers(Fn power, int mantissa_bits) {
  for (std::int64_t b = -60; b <= 60; ++b) {
    std::int64_t v = 1;
    for (std::int32_t n = 1; n <= 62; ++n) {
      // Stops before the next product could overflow: |v| is at most 2**55 - 1 here, and
      // multiplied by 60 it stays below 2**61.
      if (b != 0 && (v > (INT64_MAX >> 8) || v < -(INT64_MAX >> 8))) break;
      v *= b;
      const long double exact = static_cast<long double>(v);
      // Skips powers the kind cannot hold. For REAL(4), 3**15 = 14348907 is checked, but 3**16 =
      // 43046721 needs more than 24 bits and is passed over.
      if (static_cast<long double>(static_cast<Real>(exact)) != exact) continue;
      ASSERT_EQ(static_cast<Real>(power(static_cast<Real>(b), n)), static_cast<Real>(exact))
          << b << "**" << n;
    }
  }
  // Powers of two to negative exponents, down to the smallest normal.
  for (std::int32_t n = 1; n < (1 << (mantissa_bits > 30 ? 10 : 7)) - 2; ++n) {
    // With 24 mantissa bits n runs to 125, with 53 bits to 1021, so the results stay normal
    // numbers. The second check turns the reciprocal round: (-0.5)**-3 is (-2)**3 = -8.
    ASSERT_EQ(static_cast<Real>(power(2, -n)), std::ldexp(Real(1), -n)) << "2**-" << n;
    ASSERT_EQ(static_cast<Real>(power(-0.5, -n)), std::ldexp(Real(n & 1 ? -1 : 1), n))
        << "-0.5**-" << n;
  }
}

TEST(RealPower, ExactWhereTheResultIsRepresentable) {
  // The plain forms are called through the C callers, which also checks how C code receives the
  // result; the _e forms are called directly.
  check_exact_powers<float>(zt_c_fpowi, 24);
  check_exact_powers<double>(zt_c_dpowi, 53);
  check_exact_powers<float>(fpowi_e, 24);
  check_exact_powers<double>(dpowi_e, 53);
}

// A zero exponent gives 1 whatever the base, even NaN or zero, in the plain forms. The _e forms
// agree for nonzero bases; their 0**0 is an error, tested under PowerErrors.
TEST(RealPower, ZeroBaseAndZeroExponent) {
  EXPECT_EQ(fpowi(0.0f, 0), 1.0L);
  EXPECT_EQ(dpowi(0.0, 0), 1.0L);
  EXPECT_EQ(fpowi(0.0f, 3), 0.0L);
  EXPECT_EQ(fpowi_e(0.0f, 3), 0.0L);
  EXPECT_EQ(dpowi_e(-0.0, 2), 0.0L);
  EXPECT_EQ(fpowi(NAN, 0), 1.0L);
  EXPECT_EQ(dpowi(2.0, -2), 0.25L);
  EXPECT_EQ(fpowi_e(3.0f, 0), 1.0L);
  EXPECT_TRUE(std::isnan(fpowi(NAN, 2)));
  // 1e600 would fit in extended precision, so expecting infinity means the result must already be
  // limited to the double range when it is returned.
  EXPECT_EQ(dpowi(1e300, 2), static_cast<long double>(INFINITY));
  // A negative power of a value that is not a power of two stays close.
  EXPECT_EQ(static_cast<float>(fpowi(3.0f, -20)), static_cast<float>(1.0L / 3486784401.0L));
  EXPECT_EQ(static_cast<double>(dpowi(1.1, kMin)), 0.0);
}

// The expected status is the low byte of the error number, as an exit status holds only eight
// bits: 710 is 0x2C6, so 0xC6.
struct FatalCase {
  const char* what;
  std::function<void()> raise;
  std::string err;
  int status;
};

void check_fatal(const std::vector<FatalCase>& cases) {
  for (const FatalCase& c : cases) {
    // The lambda ends with 99, which matches none of the expected statuses, so a call that wrongly
    // returns is told apart from one that reports.
    auto r = zt::run_child([&] {
      c.raise();
      _exit(99);
    }, "", {"FOR_DISABLE_STACK_TRACE=1"});  // the report alone, without the traceback
    EXPECT_TRUE(r.exited()) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

// Minus zero counts as zero, as the dpowi and dcpowi cases show. A zeroth power of zero is an
// error only in the _e forms listed here.
TEST(PowerErrors, ZeroBasesEndTheProcess) {
  const std::string int_neg = "vidive: severe (710): Integer zero raised to a negative power\r\n";
  const std::string int_zero = "vidive: severe (711): Integer zero raised to zeroth power\r\n";
  const std::string real_neg = "vidive: severe (696): Real zero raised to negative power\r\n";
  const std::string real_zero = "vidive: severe (695): Real zero raised to zeroth power\r\n";
  const std::string cpx_neg = "vidive: severe (679): Complex zero raised to negative power\r\n";
  c4 r4;
  c8 r8;
  check_fatal({
      {"ipowi(0,-1)", [] { ipowi(0, -1); }, int_neg, 0xC6},
      {"ipowi_e(0,0)", [] { ipowi_e(0, 0); }, int_zero, 0xC7},
      {"ipowi_e(0,-2)", [] { ipowi_e(0, -2); }, int_neg, 0xC6},
      {"fpowi(0,-1)", [] { fpowi(0.0f, -1); }, real_neg, 0xB8},
      {"dpowi(-0,-3)", [] { dpowi(-0.0, -3); }, real_neg, 0xB8},
      {"fpowi_e(0,0)", [] { fpowi_e(0.0f, 0); }, real_zero, 0xB7},
      {"dpowi_e(0,0)", [] { dpowi_e(0.0, 0); }, real_zero, 0xB7},
      {"dpowi_e(0,-1)", [] { dpowi_e(0.0, -1); }, real_neg, 0xB8},
      {"cpowi1(0,-1)", [&] { cpowi1(&r4, 0.0f, 0.0f, -1); }, cpx_neg, 0xA7},
      {"dcpowi(0,-2)", [&] { dcpowi(&r8, -0.0, 0.0, -2); }, cpx_neg, 0xA7},
  });
}

// Integer exponents are compared exactly, because the products stay in small integers: (1+2i)**2
// is -3+4i, and times 1+2i that gives -11-2i.
TEST(ComplexPower, IntegerExponents) {
  float f[2];
  zt_c_cpowi(0.0f, 1.0f, 2, f);
  EXPECT_EQ(f[0], -1.0f);
  EXPECT_EQ(f[1], 0.0f);
  zt_c_cpowi(1.0f, 1.0f, -2, f);  // 1 / 2i
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], -0.5f);
  zt_c_cpowi(NAN, 0.0f, 0, f);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 0.0f);
  double d[2];
  ASSERT_TRUE(zt_c_dcpowi(1.0, 2.0, 3, d));
  EXPECT_EQ(d[0], -11.0);
  EXPECT_EQ(d[1], -2.0);
  c8 r;
  dcpowi1(&r, 3.0, -4.0, 10);  // (3-4i)**10, exact in double
  EXPECT_EQ(r.re, -9653287.0);
  EXPECT_EQ(r.im, -1476984.0);
}

// With a complex exponent a zero base returns a value: 1 for a zero exponent, otherwise 0. The
// integer-exponent forms end the process for a negative one.
TEST(ComplexPower, ZeroBaseGivesNoReport) {
  float f[2];
  zt_c_cpowc(0.0f, 0.0f, 0.0f, 0.0f, f);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 0.0f);
  zt_c_cpowc(0.0f, 0.0f, -1.0f, 0.0f, f);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 0.0f);
  c8 r;
  dcpowdc(&r, 0.0, 0.0, 0.0, -2.0);
  EXPECT_EQ(r.re, 0.0);
  EXPECT_EQ(r.im, 0.0);
}

// Results are compared within a tolerance, unlike the integer powers: i**2 need only be near -1
// here. A real exponent of exactly 1 or 0 is the exception, and must return the base or 1
// unchanged.
TEST(ComplexPower, GeneralExponents) {
  float f[2];
  zt_c_cpowc(0.0f, 1.0f, 2.0f, 0.0f, f);
  EXPECT_NEAR(f[0], -1.0f, 1e-6f);
  EXPECT_NEAR(f[1], 0.0f, 1e-6f);
  c8 r;
  dcpowdc(&r, 0.0, 1.0, 0.0, 1.0);  // i**i = exp(-pi/2)
  EXPECT_NEAR(r.re, std::exp(-M_PI / 2), 1e-15);
  EXPECT_NEAR(r.im, 0.0, 1e-16);
  dpowdc(&r, 2.0, 0.5, 0.0);
  EXPECT_NEAR(r.re, M_SQRT2, 4e-16);
  dcpowd(&r, -1.0, 0.0, 0.5);  // the principal root: i
  EXPECT_NEAR(r.re, 0.0, 1e-16);
  EXPECT_NEAR(r.im, 1.0, 1e-16);
  c4 z;
  fpowc1(&z, 2.0f, 3.0f, 0.0f);
  EXPECT_NEAR(z.re, 8.0f, 4e-6f);
  cpowf1(&z, 1.5f, -2.5f, 1.0f);
  EXPECT_EQ(z.re, 1.5f);
  EXPECT_EQ(z.im, -2.5f);
  cpowf1(&z, 1.5f, -2.5f, 0.0f);
  EXPECT_EQ(z.re, 1.0f);
  EXPECT_EQ(z.im, 0.0f);
  // Takes single-precision parts with a double exponent and delivers a COMPLEX(8), hence the c8
  // result area.
  cpowd1(&r, 1.5f, -2.5f, 1.0);
  EXPECT_EQ(r.re, 1.5);
  EXPECT_EQ(r.im, -2.5);
  cpowd1(&r, 0.0f, 2.0f, 2.0);
  EXPECT_NEAR(r.re, -4.0, 4e-15);
}

// A negative base is accepted when the exponent is a whole number, (-3)**3.0 = -27, and gives NaN
// otherwise. Zero bases give 1 or infinity without a report.
TEST(RealPower, RealExponents) {
  EXPECT_EQ(static_cast<float>(zt_c_rpowr(2.0f, 0.5f)), std::sqrt(2.0f));
  EXPECT_EQ(static_cast<double>(dpowd(2.0, 0.5)), M_SQRT2);
  EXPECT_TRUE(std::isnan(dpowd(-8.0, 1.0 / 3.0)));
  EXPECT_EQ(ipowr(2, 10.0f), 1024.0L);
  EXPECT_EQ(ipowd(-3, 3.0), -27.0L);
  EXPECT_EQ(dpowd(0.0, 0.0), 1.0L);
  EXPECT_EQ(rpowr(0.0f, -1.0f), static_cast<long double>(INFINITY));
}

}  // namespace
