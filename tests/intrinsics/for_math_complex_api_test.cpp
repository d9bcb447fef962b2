// The complex routines: the edge cases of division, modulus and square
// root, the calling forms (8-byte COMPLEX(4) results, result areas), and
// the accuracy of each function against the C library's extended-precision
// complex functions, as a normwise error |got - ref| / |ref| in units of
// the kind's epsilon (the worst case is printed). Bound: 2 for COMPLEX(4)
// and COMPLEX(8), where the function is well conditioned.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "for_entries.h"

using c4 = for_c4;
using c8 = for_c8;

using ld = long double;
using cld = std::complex<ld>;

namespace {

c4 unpack(std::uint64_t bits) {
  c4 z;
  std::memcpy(&z, &bits, sizeof z);
  return z;
}

TEST(ComplexDivision, SmithEdgeCases) {
  c4 z = unpack(cdivc(1, 1, 1, 1));
  EXPECT_EQ(z.re, 1.0f);
  EXPECT_EQ(z.im, 0.0f);
  z = unpack(cdivc(1, 0, 0, 0));  // zero divisor: NaNs, no report
  EXPECT_TRUE(std::isnan(z.re));
  EXPECT_TRUE(std::isnan(z.im));
  z = unpack(cdivc(1, 2, 3, 4));  // (11 + 2i) / 25
  EXPECT_EQ(z.re, 0.44f);
  EXPECT_EQ(z.im, 0.08f);
  z = unpack(rdivc(2, 0, 2));
  EXPECT_EQ(z.re, 0.0f);
  EXPECT_EQ(z.im, -1.0f);
  z = unpack(creciprocal(0, 2));
  EXPECT_EQ(z.re, 0.0f);
  EXPECT_EQ(z.im, -0.5f);
  c8 r;
  // Parts near the overflow threshold: Smith's scaling keeps them finite.
  EXPECT_EQ(dcdivdc(&r, 1e300, 1e300, 1e300, 1e300), &r);
  EXPECT_EQ(r.re, 1.0);
  EXPECT_EQ(r.im, 0.0);
  dpdivdc(&r, 1.0, 0.0, 1e-300);
  EXPECT_EQ(r.re, 0.0);
  EXPECT_DOUBLE_EQ(r.im, -1e300);
  dcreciprocal(&r, 4.0, 0.0);
  EXPECT_EQ(r.re, 0.25);
  EXPECT_EQ(r.im, -0.0);
}

TEST(ComplexModulusAndRoot, EdgeCases) {
  const c4 z34 = {3, 4};
  EXPECT_EQ(abs_c(&z34), 5.0L);
  const c8 big = {1e300, 1e300};
  EXPECT_EQ(static_cast<double>(abs_dc(&big)), 1e300 * M_SQRT2);
  const c8 tiny = {3e-320, 4e-320};
  EXPECT_NEAR(static_cast<double>(abs_dc(&tiny)), 5e-320, 1e-323);
  const c8 inf = {INFINITY, NAN};
  EXPECT_EQ(abs_dc(&inf), static_cast<ld>(INFINITY));
  struct Case {
    float x, y, re, im;
  };
  const Case roots[] = {
      {-4, 0, 0, 2}, {-4, -0.0f, -0.0f, 2}, {4, 0, 2, 0},  {0, 0, 0, 0},
      {3, 4, 2, 1},  {-3, -4, 1, -2},       {0, -8, 2, -2}, {-1, 0, 0, 1},
  };
  for (const Case& c : roots) {
    const c4 z = {c.x, c.y};
    const c4 s = unpack(sqrt_c(&z));
    EXPECT_EQ(s.re, c.re) << c.x << ", " << c.y;
    EXPECT_EQ(std::signbit(s.re), std::signbit(c.re)) << c.x << ", " << c.y;
    EXPECT_EQ(s.im, c.im) << c.x << ", " << c.y;
    c4 s1;
    EXPECT_EQ(sqrt_c1(&s1, &z), &s1);
    EXPECT_EQ(s1.re, s.re);
    EXPECT_EQ(s1.im, s.im);
  }
  const c8 huge = {-1e308, 1e308};
  c8 s;
  sqrt_dc1(&s, &huge);
  EXPECT_TRUE(std::isfinite(s.re) && std::isfinite(s.im));
  const c4 m = unpack(conjg_r(&z34));
  EXPECT_EQ(m.im, -4.0f);
  c4 l;
  const c4 e = {-1, 0};
  log_c77(&l, &e);
  EXPECT_EQ(l.re, 0.0f);
  EXPECT_EQ(l.im, static_cast<float>(M_PI));
}

struct ComplexFunction {
  const char* name;
  std::uint64_t (*c)(const c4*);
  c8* (*dc)(c8*, const c8*);
  cld (*ref)(cld);
  double lo, hi;  // parts uniform in [lo, hi]
};

double normwise(cld got, cld ref) {
  if (std::abs(ref) == 0) return std::abs(got) == 0 ? 0 : 1e9;
  return static_cast<double>(std::abs(got - ref) / std::abs(ref));
}

TEST(ComplexAccuracy, AgainstExtendedPrecision) {
  const ComplexFunction fns[] = {
      {"cos", cos_c, cos_dc, [](cld z) { return std::cos(z); }, -10, 10},
      {"sin", sin_c, sin_dc, [](cld z) { return std::sin(z); }, -10, 10},
      {"exp", exp_c, exp_dc, [](cld z) { return std::exp(z); }, -50, 50},
      {"log", log_c, log_dc, [](cld z) { return std::log(z); }, -1e6, 1e6},
      {"sqrt", sqrt_c, sqrt_dc, [](cld z) { return std::sqrt(z); }, -1e6, 1e6},
  };
  std::mt19937_64 rng(5);
  for (const ComplexFunction& f : fns) {
    std::uniform_real_distribution<double> u(f.lo, f.hi);
    double w4 = 0, w8 = 0;
    for (int i = 0; i < 100000; ++i) {
      const c4 z4 = {static_cast<float>(u(rng)), static_cast<float>(u(rng))};
      const c4 r4 = unpack(f.c(&z4));
      w4 = std::max(w4, normwise({r4.re, r4.im}, f.ref({z4.re, z4.im})) / FLT_EPSILON);
      const c8 z8 = {u(rng), u(rng)};
      c8 r8;
      f.dc(&r8, &z8);
      w8 = std::max(w8, normwise({r8.re, r8.im}, f.ref({z8.re, z8.im})) / DBL_EPSILON);
    }
    std::printf("%-5s COMPLEX(4) %.3f eps   COMPLEX(8) %.3f eps\n", f.name, w4, w8);
    EXPECT_LE(w4, 2.0) << f.name;
    EXPECT_LE(w8, 2.0) << f.name;
  }
}

// Near the unit circle ln |z| is small: on the real axis near 1, and for
// COMPLEX(4) values anywhere near the circle.
TEST(ComplexAccuracy, LogarithmNearTheUnitCircle) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> eps(-1e-3, 1e-3), angle(-M_PI, M_PI);
  double w4 = 0, w8 = 0;
  for (int i = 0; i < 100000; ++i) {
    const double x = 1.0 + eps(rng) * std::exp2(-static_cast<int>(rng() % 30));
    const c8 z8 = {x, eps(rng) * 1e-9};
    c8 r8;
    log_dc(&r8, &z8);
    w8 = std::max(w8, normwise({r8.re, r8.im}, std::log(cld(z8.re, z8.im))) / DBL_EPSILON);
    const double t = angle(rng), rho = 1.0 + eps(rng) * 1e-3;
    const c4 z4 = {static_cast<float>(rho * std::cos(t)), static_cast<float>(rho * std::sin(t))};
    const c4 r4 = unpack(log_c(&z4));
    // The reference from the parts' exact squares.
    const ld m2 = static_cast<ld>(z4.re) * z4.re + static_cast<ld>(z4.im) * z4.im;
    const cld ref(0.5L * std::log1p(m2 - 1.0L), std::atan2(static_cast<ld>(z4.im), z4.re));
    w4 = std::max(w4, normwise({r4.re, r4.im}, ref) / FLT_EPSILON);
  }
  std::printf("log near |z| = 1: COMPLEX(4) %.3f eps   COMPLEX(8) %.3f eps\n", w4, w8);
  EXPECT_LE(w4, 2.0);
  EXPECT_LE(w8, 2.0);
}

TEST(ComplexAccuracy, DivisionAgainstExtendedPrecision) {
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> mag(-300, 300), part(-1, 1);
  double w = 0;
  for (int i = 0; i < 100000; ++i) {
    const double s = std::exp2(mag(rng) / 2);
    const double a = part(rng) * s, b = part(rng) * s, c = part(rng), d = part(rng) * 1e-3;
    c8 r;
    dcdivdc(&r, a, b, c, d);
    w = std::max(w, normwise({r.re, r.im}, cld(a, b) / cld(c, d)) / DBL_EPSILON);
  }
  std::printf("cdiv  COMPLEX(8) %.3f eps\n", w);
  EXPECT_LE(w, 2.0);
}

}  // namespace
