// Accuracy of the elemental real routines against an extended-precision
// reference: every function of both kinds within 1 ulp of the correctly
// rounded result on random arguments over its domain and at the points
// where errors gather (multiples of pi, 1, the overflow and underflow
// thresholds, huge arguments). The reference is the x87 extended-precision
// function, 11 bits more precise than a double; the worst error of each
// function is printed. Then the special values and the rounding routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "for_entries.h"

using c4 = for_c4;

using ld = long double;

namespace {

// The error of `got` in units of the last place of the correctly rounded
// reference.
template <typename T>
double ulp_error(T got, ld ref) {
  // Where the reference is NaN the result must be NaN too; 1e9 is simply an error large enough to
  // fail every bound.
  if (std::isnan(ref)) return std::isnan(got) ? 0.0 : 1e9;
  // The rounded value only sets the size of the unit. The error is taken from the unrounded
  // reference, so a correctly rounded result scores at most about 0.5.
  const T rounded = static_cast<T>(ref);
  if (std::isinf(rounded)) {
    // Beyond the largest finite value: the next value up would be 2**emax+1.
    if (got == rounded) return 0.0;
    // The unit is the gap just below the largest finite value. For REAL(4) that gap is 2**104:
    // returning the largest finite value when the reference is 2**128 counts as an error of 1.
    const ld top = std::numeric_limits<T>::max();
    const ld u = top - std::nextafter(static_cast<T>(top), T(0));
    return static_cast<double>(std::fabs(got - ref) / u);
  }
  // The gap above |rounded| serves as the unit. For a zero reference it is the smallest subnormal,
  // and an infinite result against a finite reference gives an infinite error.
  const T a = std::fabs(rounded);
  const ld u = static_cast<ld>(std::nextafter(a, std::numeric_limits<T>::infinity())) - a;
  return static_cast<double>(std::fabs(static_cast<ld>(got) - ref) / u);
}

// With log_scale set, lo and hi are exponents: {-30, 10, true, false} means magnitudes from 2**-30
// to 2**10 with either sign. Without it they are the bounds themselves and positive is ignored.
struct Domain {
  double lo, hi;   // uniform in [lo, hi], or of magnitude 2**lo to 2**hi
  bool log_scale;  // magnitudes spread over the binades, both signs
  bool positive;   // log scale with positive values only
};

template <typename T>
std::vector<T> arguments(const std::vector<Domain>& domains, const std::vector<double>& points) {
  // A fixed seed gives the same arguments on each run, so a reported worst case can be reproduced.
  std::mt19937_64 rng(20261224);
  std::vector<T> xs;
  for (const Domain& d : domains) {
    std::uniform_real_distribution<double> u(d.lo, d.hi);
    for (int i = 0; i < 60000; ++i) {
      double x = u(rng);
      if (d.log_scale) {
        x = std::exp2(x);
        if (!d.positive && (rng() & 1)) x = -x;
      }
      // For REAL(4) the cast can turn a large value into infinity or a tiny one into zero; 2**1000
      // becomes infinity.
      xs.push_back(static_cast<T>(x));
    }
  }
  for (double p : points) {
    // Each point yields eight consecutive values going upward, and their negatives. At 1.0 for
    // asin the first is inside the domain and the next seven are outside, where both sides must be
    // NaN.
    T x = static_cast<T>(p);
    for (int k = 0; k < 8; ++k) {
      xs.push_back(x);
      xs.push_back(-x);
      x = std::nextafter(x, std::numeric_limits<T>::infinity());
    }
  }
  return xs;
}

// Arguments are passed by address, and the extended result is narrowed to T before it is measured,
// so any rounding in that step counts towards the error. The reference sees the same x, widened
// exactly.
template <typename T>
double worst_error(ld (*fn)(const T*), ld (*ref)(ld), const std::vector<T>& xs, T* where) {
  double worst = 0;
  for (T x : xs) {
    const double e = ulp_error<T>(static_cast<T>(fn(&x)), ref(x));
    // The strict comparison keeps the first argument that reaches the worst error. If no error
    // exceeds zero, where is not written, so callers must initialise it.
    if (e > worst) {
      worst = e;
      *where = x;
    }
  }
  return worst;
}

// The domains and points are held as doubles and shared by both kinds; arguments() converts them
// for each.
struct Function {
  const char* name;
  ld (*r)(const float*);
  ld (*d)(const double*);
  ld (*ref)(ld);
  std::vector<Domain> domains;
  std::vector<double> points;
};

// One unit in the last place of an extended result is 2**-11 of a double's, so small errors in
// these references hardly move a 1 ulp bound.
ld ref_sin(ld x) { return sinl(x); }
ld ref_cos(ld x) { return cosl(x); }
ld ref_tan(ld x) { return tanl(x); }
ld ref_atan(ld x) { return atanl(x); }
ld ref_asin(ld x) { return asinl(x); }
ld ref_acos(ld x) { return acosl(x); }
ld ref_sinh(ld x) { return sinhl(x); }
ld ref_cosh(ld x) { return coshl(x); }
ld ref_tanh(ld x) { return tanhl(x); }
ld ref_sqrt(ld x) { return sqrtl(x); }
ld ref_log(ld x) { return logl(x); }
ld ref_log10(ld x) { return log10l(x); }
ld ref_exp(ld x) { return expl(x); }

// The doubles nearest to these multiples give sines or cosines close to zero, where the leading
// bits cancel during argument reduction and a short value of pi would show.
const double kPiMultiples[] = {M_PI_2, M_PI, 3 * M_PI_2, 2 * M_PI, 100 * M_PI, 1e6 * M_PI};

std::vector<Function> functions() {
  // 3e38 is close to the largest REAL(4). 1e300 is an ordinary double but becomes infinity as
  // REAL(4), where result and reference must both be NaN.
  const std::vector<double> trig_points = {kPiMultiples[0], kPiMultiples[1], kPiMultiples[2],
                                           kPiMultiples[3], kPiMultiples[4], kPiMultiples[5],
                                           1e22, 1e300, 3e38, 1e-30, 0.0};
  // The points for exp lie beside its limits: 88.72 and 709.78 just below overflow in the two
  // kinds, -87.33 and -708.39 near the smallest normal result, -103.97 and -745.1 near the last
  // nonzero one. For sinh and cosh, 89.41 and 710.47 are higher by about ln 2, since those
  // functions grow as half the exponential.
  return {
      {"sin", sin_r, sin_d, ref_sin, {{-30, 10, true, false}, {10, 1000, true, false}}, trig_points},
      {"cos", cos_r, cos_d, ref_cos, {{-30, 10, true, false}, {10, 1000, true, false}}, trig_points},
      {"tan", tan_r, tan_d, ref_tan, {{-30, 10, true, false}, {10, 1000, true, false}}, trig_points},
      {"atan", atan_r, atan_d, ref_atan, {{-60, 60, true, false}}, {1.0, 0.0, 1e300}},
      {"asin", asin_r, asin_d, ref_asin, {{-1, 1, false, false}, {-40, 0, true, false}},
       {1.0, 0.5, 0.0}},
      {"acos", acos_r, acos_d, ref_acos, {{-1, 1, false, false}, {-40, 0, true, false}},
       {1.0, 0.5, 0.0}},
      {"sinh", sinh_r, sinh_d, ref_sinh, {{-30, 6, true, false}, {-710, 710, false, false}},
       {88.72, 89.41, 709.78, 710.47}},
      {"cosh", cosh_r, cosh_d, ref_cosh, {{-30, 6, true, false}, {-710, 710, false, false}},
       {88.72, 89.41, 709.78, 710.47}},
      {"tanh", tanh_r, tanh_d, ref_tanh, {{-30, 5, true, false}}, {0.55, 9.0, 19.0}},
      {"sqrt", sqrt_r, sqrt_d, ref_sqrt, {{-1070, 1020, true, true}}, {1.0, 2.0, 4e-320}},
      {"log", log_r, log_d, ref_log, {{-1070, 1020, true, true}, {0.5, 2, false, false}},
       {1.0, 2.0, 4e-320}},
      {"log10", log10_r, log10_d, ref_log10, {{-1070, 1020, true, true}, {0.5, 2, false, false}},
       {1.0, 10.0, 1e22}},
      {"exp", exp_r, exp_d, ref_exp, {{-745, 710, false, false}, {-104, 89, false, false},
                                      {-40, 5, true, false}},
       {88.72, -87.33, -103.97, 709.78, -708.39, -745.1, 1e-10}},
  };
}

// Arguments outside a function's domain (NaN reference and result) or a
// REAL(4) domain are harmless: they meet the same reference.
TEST(RealAccuracy, WithinOneUlpOfTheCorrectlyRoundedResult) {
  for (const Function& f : functions()) {
    const auto xr = arguments<float>(f.domains, f.points);
    const auto xd = arguments<double>(f.domains, f.points);
    // Both start at 0 because worst_error leaves them alone when it finds no error.
    float wr = 0;
    double wd = 0;
    const double er = worst_error<float>(f.r, f.ref, xr, &wr);
    const double ed = worst_error<double>(f.d, f.ref, xd, &wd);
    // Nine digits for REAL(4) and seventeen for REAL(8) are enough to recover the exact argument
    // from the printed line.
    std::printf("%-6s REAL(4) %.3f ulp (at %.9g)   REAL(8) %.3f ulp (at %.17g)\n", f.name, er,
                wr, ed, wd);
    EXPECT_LE(er, 1.0) << f.name << "_r at " << wr;
    EXPECT_LE(ed, 1.0) << f.name << "_d at " << wd;
  }
}

// REAL(4) bit patterns at a fixed stride over every sign, exponent and
// mantissa, against the double function (whose own error is 2**-29 of a
// REAL(4) ulp).
TEST(RealAccuracy, Real4BitPatternsAtAStride) {
  // The reference is a plain double function here, which is enough for REAL(4) results only.
  struct Sweep {
    const char* name;
    ld (*r)(const float*);
    double (*ref)(double);
  };
  const Sweep sweeps[] = {
      {"sin", sin_r, [](double x) { return std::sin(x); }},
      {"cos", cos_r, [](double x) { return std::cos(x); }},
      {"tan", tan_r, [](double x) { return std::tan(x); }},
      {"log", log_r, [](double x) { return std::log(x); }},
      {"log10", log10_r, [](double x) { return std::log10(x); }},
      {"exp", exp_r, [](double x) { return std::exp(x); }},
      {"atan", atan_r, [](double x) { return std::atan(x); }},
      {"asin", asin_r, [](double x) { return std::asin(x); }},
      {"acos", acos_r, [](double x) { return std::acos(x); }},
      {"sinh", sinh_r, [](double x) { return std::sinh(x); }},
      {"cosh", cosh_r, [](double x) { return std::cosh(x); }},
      {"tanh", tanh_r, [](double x) { return std::tanh(x); }},
      {"sqrt", sqrt_r, [](double x) { return std::sqrt(x); }},
  };
  for (const Sweep& s : sweeps) {
    double worst = 0;
    float where = 0;
    // The counter has 64 bits because a 32-bit one would wrap round and never reach 2**32. The odd
    // step changes the low mantissa bits as well, and gives about 1.05 million patterns per
    // function.
    for (std::uint64_t b = 0; b < (1ull << 32); b += 4099) {
      const std::uint32_t bits = static_cast<std::uint32_t>(b);
      float x;
      // Copying the bits reaches infinities, NaNs and subnormals as well as ordinary numbers.
      std::memcpy(&x, &bits, sizeof x);
      const double e = ulp_error<float>(static_cast<float>(s.r(&x)), s.ref(x));
      if (e > worst) {
        worst = e;
        where = x;
      }
    }
    std::printf("%-6s REAL(4) sweep %.3f ulp (at %.9g)\n", s.name, worst, where);
    EXPECT_LE(worst, 1.0) << s.name << "_r at " << where;
  }
}

TEST(RealAccuracy, Atan2AndPowerOverTheirDomains) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mag(-60, 60), sign(-1, 1);
  double wa = 0, wp = 0, war = 0, wpr = 0;
  for (int i = 0; i < 200000; ++i) {
    // The signs of y and x are drawn independently, so the four quadrants are all covered.
    const double y = std::copysign(std::exp2(mag(rng)), sign(rng));
    const double x = std::copysign(std::exp2(mag(rng)), sign(rng));
    wa = std::max(wa, ulp_error<double>(static_cast<double>(atan2_d(&y, &x)), atan2l(y, x)));
    const float yf = static_cast<float>(y), xf = static_cast<float>(x);
    war = std::max(war, ulp_error<float>(static_cast<float>(atan2_r(&yf, &xf)), atan2l(yf, xf)));
    // The base lies between 2**-7.5 and 2**7.5 and the exponent within 60, so the power stays
    // within 2**450. For REAL(4) the exponent is divided by 4, which limits the result to
    // 2**112.5, below overflow at 2**128.
    const double b = std::exp2(mag(rng) / 8), e = sign(rng) * 60;
    wp = std::max(wp, ulp_error<double>(static_cast<double>(dpowd(b, e)), powl(b, e)));
    const float bf = static_cast<float>(b), ef = static_cast<float>(e / 4);
    wpr = std::max(wpr, ulp_error<float>(static_cast<float>(rpowr(bf, ef)), powl(bf, ef)));
  }
  std::printf("atan2  REAL(4) %.3f ulp   REAL(8) %.3f ulp;  rpowr %.3f ulp  dpowd %.3f ulp\n",
              war, wa, wpr, wp);
  EXPECT_LE(wa, 1.0);
  EXPECT_LE(war, 1.0);
  EXPECT_LE(wp, 1.0);
  EXPECT_LE(wpr, 1.0);
}

TEST(RealSpecialValues, LargeArgumentsAndInfinities) {
  // 1e22 is exactly representable as a double, so these values have a single right answer.
  // Reaching it takes many more bits of pi than a double holds.
  const double big = 1e22;
  // The correctly rounded sine, cosine and tangent of 1e22.
  EXPECT_EQ(static_cast<double>(sin_d(&big)), -0x1.b453ab76bf397p-1);
  EXPECT_EQ(static_cast<double>(cos_d(&big)), 0x1.0be2cef01c8f4p-1);
  EXPECT_EQ(static_cast<double>(tan_d(&big)), -0x1.a0f79c1b6b257p+0);
  const double pinf = INFINITY, ninf = -INFINITY, zero = 0.0, minus1 = -1.0;
  EXPECT_EQ(exp_d(&pinf), static_cast<ld>(INFINITY));
  EXPECT_EQ(exp_d(&ninf), 0.0L);
  const float pinf4 = INFINITY, ninf4 = -INFINITY;
  EXPECT_EQ(exp_r(&pinf4), static_cast<ld>(INFINITY));
  EXPECT_EQ(exp_r(&ninf4), 0.0L);
  // Outside the domain these routines return a value: minus infinity for the logarithm of zero,
  // NaN for negative arguments.
  EXPECT_EQ(log_d(&zero), -static_cast<ld>(INFINITY));
  EXPECT_TRUE(std::isnan(log_d(&minus1)));
  EXPECT_TRUE(std::isnan(sqrt_d(&minus1)));
  EXPECT_TRUE(std::isnan(sin_d(&pinf)));
  EXPECT_EQ(tanh_d(&pinf), 1.0L);
  EXPECT_EQ(cosh_d(&ninf), static_cast<ld>(INFINITY));
  const double near_overflow = 710.0;  // cosh is finite, exp is not
  // Cast to double first, since the extended return value could be finite even where the double
  // result overflows.
  EXPECT_TRUE(std::isfinite(static_cast<double>(cosh_d(&near_overflow))));
}

TEST(RealRounding, TruncationNearestAndAbsoluteValues) {
  struct Case {
    double x, aint, anint;
  };
  // 4503599627370497 is 2**52 + 1: adding 0.5 in double would tie and round to the even 2**52 + 2,
  // so a value that is already whole must come back unchanged. -0.5 truncates to minus zero but
  // rounds to -1.
  const Case cases[] = {
      {0.49999999999999994, 0.0, 0.0}, {-2.5, -2.0, -3.0}, {2.5, 2.0, 3.0},
      {-0.5, -0.0, -1.0},              {1e300, 1e300, 1e300}, {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
      {-0.4, -0.0, -0.0},
  };
  for (const Case& c : cases) {
    const ld a = aint_d(&c.x), n = anint_d(&c.x);
    EXPECT_EQ(a, c.aint) << c.x;
    // The comparison above treats both zeros as equal, so the sign is tested on its own.
    EXPECT_EQ(std::signbit(a), std::signbit(c.aint)) << c.x;
    EXPECT_EQ(n, c.anint) << c.x;
    EXPECT_EQ(std::signbit(n), std::signbit(c.anint)) << c.x;
  }
  // In single precision 0.49999997 + 0.5 rounds to 1, so rounding by adding a half would give 1
  // where 0 is due.
  const float m05 = -0.5f, f = 0.49999997f;
  EXPECT_TRUE(std::signbit(aint_r(&m05)));
  EXPECT_EQ(anint_r(&f), 0.0L);
  const std::int32_t i = -2147483647 - 1;
  const std::int8_t i1 = -128, j1 = -5;
  const std::int16_t i2 = -32768;
  // The smallest integer of each size has no positive counterpart and comes back unchanged; -5
  // shows the ordinary case.
  EXPECT_EQ(abs_i(&i), i);
  EXPECT_EQ(abs_i1(&i1), -128);
  EXPECT_EQ(abs_i1(&j1), 5);
  EXPECT_EQ(abs_i2(&i2), -32768);
  const c4 z = {1.0f, -2.0f};
  EXPECT_EQ(aimag_r(&z), -2.0L);
  // A float stores 2**24 + 1 as 16777216, so the expected product is built from a itself:
  // 50331648.
  const float a = 16777217.0f, b = 3.0f;
  EXPECT_EQ(dprod(&a, &b), static_cast<ld>(a) * 3.0L);
}

}  // namespace
