// Complex arithmetic and the elemental complex functions: Smith's scaled
// division and reciprocal, the scaled modulus, the square root, logarithm,
// exponential, cosine and sine, in their plain, result-pointer and
// Fortran-77 forms. Everything is computed in extended precision and
// rounded once to the result kind.
#include <cmath>
#include <cstring>

#include "for_math.h"

for_c4_bits for__c4_pack(for_c4 z) {
  for_c4_bits bits;
  std::memcpy(&bits, &z, sizeof bits);
  return bits;
}

for_c4 for__c4_unpack(for_c4_bits bits) {
  for_c4 z;
  std::memcpy(&z, &bits, sizeof z);
  return z;
}

long double for__exp_ext(long double x) { return std::exp(x); }

namespace {

bool is_double(long double x) { return static_cast<long double>(static_cast<double>(x)) == x; }

}  // namespace

long double for__sin_ext(long double x) {
  return is_double(x) ? std::sin(static_cast<double>(x)) : std::sin(x);
}
long double for__cos_ext(long double x) {
  return is_double(x) ? std::cos(static_cast<double>(x)) : std::cos(x);
}
long double for__tan_ext(long double x) {
  return is_double(x) ? std::tan(static_cast<double>(x)) : std::tan(x);
}
long double for__pow_ext(long double x, long double y) {
  if (is_double(x) && is_double(y)) return std::pow(static_cast<double>(x), static_cast<double>(y));
  return std::pow(x, y);
}

// Smith's method: the ratio of the smaller to the larger part of the
// divisor keeps c*c + d*d from overflowing. A zero divisor takes the second
// branch and gives NaNs.
for_cx for__cx_div(for_cx a, for_cx c) {
  if (std::fabs(c.re) > std::fabs(c.im)) {
    const long double r = c.im / c.re;
    const long double t = 1.0L / (c.re + c.im * r);
    return {(a.re + a.im * r) * t, (a.im - a.re * r) * t};
  }
  const long double r = c.re / c.im;
  const long double t = 1.0L / (c.im + c.re * r);
  return {(a.re * r + a.im) * t, (a.im * r - a.re) * t};
}

// sqrt(x*x + y*y) scaled by the larger part, so that no square overflows.
long double for__cx_abs(long double x, long double y) {
  x = std::fabs(x);
  y = std::fabs(y);
  if (x == 0.0L) return y;
  if (y == 0.0L) return x;
  if (std::isinf(x) || std::isinf(y)) return HUGE_VALL;
  if (x > y) {
    const long double q = y / x;
    return x * std::sqrt(1.0L + q * q);
  }
  const long double q = x / y;
  return y * std::sqrt(1.0L + q * q);
}

// w = sqrt((|z| + |x|) / 2) with the parts halved first for a large
// argument; the other part is y / (2w), and the two change places (with
// the sign of y) on the negative real side.
for_cx for__cx_sqrt(for_cx z) {
  const long double k = 0.70710678118654752440084436210484903928L;
  const long double a = std::fabs(z.re);
  long double w;
  if (a > 1.0L) {
    w = std::sqrt(for__cx_abs(a * 0.5L, z.im * 0.5L) + a * 0.5L);
  } else {
    w = std::sqrt(for__cx_abs(a, z.im) + a) * k;
  }
  const long double v = z.im != 0.0L ? z.im / (2.0L * w) : z.im;
  if (z.re >= 0.0L) return {w, v};
  if (v >= 0.0L) return {v, w};
  return {-v, -w};
}

// Near the unit circle ln |z| is small and ln of the rounded modulus
// would lose its digits: there it is ln(1 + (x - 1)(x + 1) + y*y) / 2,
// whose argument keeps them (exactly for COMPLEX(4) parts, whose squares
// extended precision holds).
for_cx for__cx_log(for_cx z) {
  const long double x = std::fabs(z.re), y = std::fabs(z.im);
  const long double big = x > y ? x : y;
  long double re;
  if (big > 0.5L && big < 1.5L && x * x + y * y > 0.5L && x * x + y * y < 2.0L) {
    re = 0.5L * std::log1p((x - 1.0L) * (x + 1.0L) + y * y);
  } else {
    re = std::log(for__cx_abs(x, y));
  }
  return {re, std::atan2(z.im, z.re)};
}

for_cx for__cx_exp(for_cx z) {
  const long double e = for__exp_ext(z.re);
  if (z.im == 0.0L) return {e, z.im};
  return {e * for__cos_ext(z.im), e * for__sin_ext(z.im)};
}

for_cx for__cx_cos(for_cx z) {
  return {for__cos_ext(z.re) * std::cosh(z.im), -for__sin_ext(z.re) * std::sinh(z.im)};
}

for_cx for__cx_sin(for_cx z) {
  return {for__sin_ext(z.re) * std::cosh(z.im), for__cos_ext(z.re) * std::sinh(z.im)};
}

namespace {

for_cx widen(const for_c4& z) { return {z.re, z.im}; }
for_cx widen(const for_c8& z) { return {z.re, z.im}; }
for_c4 narrow4(for_cx z) { return {static_cast<float>(z.re), static_cast<float>(z.im)}; }
for_c8 narrow8(for_cx z) { return {static_cast<double>(z.re), static_cast<double>(z.im)}; }

using cx_fn = for_cx (*)(for_cx);

for_c4_bits plain4(cx_fn f, const for_c4* z) { return for__c4_pack(narrow4(f(widen(*z)))); }

for_c4* into4(for_c4* result, cx_fn f, const for_c4* z) {
  *result = narrow4(f(widen(*z)));
  return result;
}

for_c8* into8(for_c8* result, cx_fn f, const for_c8* z) {
  *result = narrow8(f(widen(*z)));
  return result;
}

}  // namespace

// Plain COMPLEX(4) routines: the result as one 8-byte value.
FOR_EXPORT long double abs_c(const for_c4* z) { return for__cx_abs(z->re, z->im); }
FOR_EXPORT long double abs_dc(const for_c8* z) { return for__cx_abs(z->re, z->im); }
FOR_EXPORT for_c4_bits conjg_r(const for_c4* z) { return for__c4_pack({z->re, -z->im}); }
FOR_EXPORT for_c4_bits cos_c(const for_c4* z) { return plain4(for__cx_cos, z); }
FOR_EXPORT for_c4_bits sin_c(const for_c4* z) { return plain4(for__cx_sin, z); }
FOR_EXPORT for_c4_bits exp_c(const for_c4* z) { return plain4(for__cx_exp, z); }
FOR_EXPORT for_c4_bits log_c(const for_c4* z) { return plain4(for__cx_log, z); }
FOR_EXPORT for_c4_bits sqrt_c(const for_c4* z) { return plain4(for__cx_sqrt, z); }

// COMPLEX(8): result area first.
FOR_EXPORT for_c8* cos_dc(for_c8* r, const for_c8* z) { return into8(r, for__cx_cos, z); }
FOR_EXPORT for_c8* sin_dc(for_c8* r, const for_c8* z) { return into8(r, for__cx_sin, z); }
FOR_EXPORT for_c8* exp_dc(for_c8* r, const for_c8* z) { return into8(r, for__cx_exp, z); }
FOR_EXPORT for_c8* log_dc(for_c8* r, const for_c8* z) { return into8(r, for__cx_log, z); }
FOR_EXPORT for_c8* sqrt_dc(for_c8* r, const for_c8* z) { return into8(r, for__cx_sqrt, z); }

// Result-pointer forms: the math-call marker names the function meanwhile.
#define ZZ_CX_RESULT_FORMS(name, number, fn)                                 \
  FOR_EXPORT for_c4* name##_c1(for_c4* r, const for_c4* z) {                 \
    for_math_call call(number);                                              \
    return into4(r, fn, z);                                                  \
  }                                                                          \
  FOR_EXPORT for_c8* name##_dc1(for_c8* r, const for_c8* z) {                \
    for_math_call call(number);                                              \
    return into8(r, fn, z);                                                  \
  }                                                                          \
  FOR_EXPORT for_c4* name##_c77(for_c4* r, const for_c4* z) { return into4(r, fn, z); }

ZZ_CX_RESULT_FORMS(cos, FOR_MATH_CCOS, for__cx_cos)
ZZ_CX_RESULT_FORMS(sin, FOR_MATH_CSIN, for__cx_sin)
ZZ_CX_RESULT_FORMS(exp, FOR_MATH_CEXP, for__cx_exp)
ZZ_CX_RESULT_FORMS(log, FOR_MATH_CLOG, for__cx_log)
ZZ_CX_RESULT_FORMS(sqrt, FOR_MATH_CSQRT, for__cx_sqrt)
#undef ZZ_CX_RESULT_FORMS

FOR_EXPORT for_c4* conjg_r1(for_c4* r, const for_c4* z) {
  *r = {z->re, -z->im};
  return r;
}

// Division and reciprocal, operands by value.
FOR_EXPORT for_c4_bits cdivc(float a, float b, float c, float d) {
  return for__c4_pack(narrow4(for__cx_div({a, b}, {c, d})));
}
FOR_EXPORT for_c4* cdivc1(for_c4* r, float a, float b, float c, float d) {
  *r = narrow4(for__cx_div({a, b}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* cdivdc(for_c8* r, float a, float b, double c, double d) {
  *r = narrow8(for__cx_div({a, b}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* dcdivc(for_c8* r, double a, double b, float c, float d) {
  *r = narrow8(for__cx_div({a, b}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* dcdivdc(for_c8* r, double a, double b, double c, double d) {
  *r = narrow8(for__cx_div({a, b}, {c, d}));
  return r;
}
FOR_EXPORT for_c4_bits rdivc(float a, float c, float d) {
  return for__c4_pack(narrow4(for__cx_div({a, 0.0L}, {c, d})));
}
FOR_EXPORT for_c4* rdivc1(for_c4* r, float a, float c, float d) {
  *r = narrow4(for__cx_div({a, 0.0L}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* dpdivc(for_c8* r, double a, float c, float d) {
  *r = narrow8(for__cx_div({a, 0.0L}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* dpdivdc(for_c8* r, double a, double c, double d) {
  *r = narrow8(for__cx_div({a, 0.0L}, {c, d}));
  return r;
}
FOR_EXPORT for_c8* cdivdc1(for_c8* r, float a, float b, double c, double d) {
  return cdivdc(r, a, b, c, d);
}
FOR_EXPORT for_c8* dcdivc1(for_c8* r, double a, double b, float c, float d) {
  return dcdivc(r, a, b, c, d);
}
FOR_EXPORT for_c8* dcdivdc1(for_c8* r, double a, double b, double c, double d) {
  return dcdivdc(r, a, b, c, d);
}
FOR_EXPORT for_c8* dpdivc1(for_c8* r, double a, float c, float d) { return dpdivc(r, a, c, d); }
FOR_EXPORT for_c8* dpdivdc1(for_c8* r, double a, double c, double d) {
  return dpdivdc(r, a, c, d);
}
FOR_EXPORT for_c4_bits creciprocal(float c, float d) {
  return for__c4_pack(narrow4(for__cx_div({1.0L, 0.0L}, {c, d})));
}
FOR_EXPORT for_c8* dcreciprocal(for_c8* r, double c, double d) {
  *r = narrow8(for__cx_div({1.0L, 0.0L}, {c, d}));
  return r;
}
