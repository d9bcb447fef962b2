// Exponentiation: integer, real and complex bases raised to integer powers
// by repeated squaring, real powers through the C library's pow, and the
// complex power exp(w * log z) with its mixed-kind forms.
#include <cmath>

#include "for_catalog.h"
#include "for_diags.h"
#include "for_math.h"

namespace {

// Power errors are raised with the intrinsics' context.
constexpr std::int32_t kContext = 16;

[[noreturn]] void raise_power_error(for_cond_t code) {
  __FF_error(static_cast<std::int32_t>(code - FOR_MSG_FF_FIRST_CODE), kContext);
  __builtin_unreachable();
}

// The magnitude of an exponent; the most negative one has no signed
// magnitude, and stepping through it as unsigned still ends.
std::uint32_t magnitude(std::int32_t n) {
  return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

// b ** n for n >= 1 by repeated squaring, products wrapping modulo 2**32.
std::int32_t int_power(std::int32_t b, std::uint32_t n) {
  std::uint32_t result = 1;
  std::uint32_t base = static_cast<std::uint32_t>(b);
  for (;;) {
    if (n & 1u) result *= base;
    if (n <= 1) break;
    n >>= 1;
    base *= base;
  }
  return static_cast<std::int32_t>(result);
}

// x ** n for n >= 1 in extended precision. Every intermediate power of a
// value whose power is representable is itself exact.
long double real_power(long double x, std::uint32_t n) {
  long double result = 1.0L;
  for (;;) {
    if (n & 1u) result *= x;
    if (n <= 1) break;
    n >>= 1;
    x *= x;
  }
  return result;
}

for_cx cx_mul(for_cx a, for_cx b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

for_cx complex_power(for_cx z, std::uint32_t n) {
  for_cx result = {1.0L, 0.0L};
  for (;;) {
    if (n & 1u) result = cx_mul(result, z);
    if (n <= 1) break;
    n >>= 1;
    z = {z.re * z.re - z.im * z.im, 2.0L * z.re * z.im};
  }
  return result;
}

// 1 and -1 raised to a negative power; every other nonzero base gives 0.
std::int32_t int_power_negative(std::int32_t b, std::int32_t n) {
  if (b == 1) return 1;
  if (b == -1) return (n & 1) ? -1 : 1;
  return 0;
}

// x ** n with x nonzero: 1/x raised to -n for a negative n.
long double real_power_signed(long double x, std::int32_t n) {
  if (n == 0) return 1.0L;
  if (n < 0) x = 1.0L / x;
  return real_power(x, magnitude(n));
}

// Complex base to an integer power; zero to a negative power is an error.
for_cx complex_power_signed(for_cx z, std::int32_t n) {
  if (n == 0) return {1.0L, 0.0L};
  if (n < 0) {
    if (z.re == 0.0L && z.im == 0.0L) raise_power_error(FOR_S_CPXZERNEG);
    z = for__cx_div({1.0L, 0.0L}, z);
  }
  return complex_power(z, magnitude(n));
}

// The steps of the complex power common to both kinds; `round` gives the
// intermediate rounding of the kind (single or double).
template <typename T>
for_cx complex_exp_log(for_cx z, for_cx w) {
  if (z.re == 0.0L && z.im == 0.0L) {
    if (w.re == 0.0L && w.im == 0.0L) return {1.0L, 0.0L};
    return {0.0L, 0.0L};
  }
  const long double theta = std::atan2(z.im, z.re);
  const long double l = std::log(for__cx_abs(z.re, z.im));
  const long double u = static_cast<T>(l * w.re - theta * w.im);
  const long double phi = static_cast<T>(theta * w.re + l * w.im);
  const long double r = static_cast<T>(for__exp_ext(u));
  return {r * for__cos_ext(phi), r * for__sin_ext(phi)};
}

for_cx widen(float re, float im) { return {re, im}; }
for_cx widen(double re, double im) { return {re, im}; }

for_c4 narrow4(for_cx z) { return {static_cast<float>(z.re), static_cast<float>(z.im)}; }
for_c8 narrow8(for_cx z) { return {static_cast<double>(z.re), static_cast<double>(z.im)}; }

for_cx cpowc_ext(for_cx z, for_cx w) { return complex_exp_log<float>(z, w); }
for_cx dcpowdc_ext(for_cx z, for_cx w) { return complex_exp_log<double>(z, w); }

}  // namespace

// INTEGER ** INTEGER: zero to the zeroth power is 1.
FOR_EXPORT std::int32_t ipowi(std::int32_t b, std::int32_t n) {
  if (n > 0) return int_power(b, static_cast<std::uint32_t>(n));
  if (n == 0) return 1;
  if (b == 0) raise_power_error(FOR_S_INTZERNEG);
  return int_power_negative(b, n);
}

// INTEGER ** INTEGER where zero to the zeroth power is an error.
FOR_EXPORT std::int32_t ipowi_e(std::int32_t b, std::int32_t n) {
  if (n > 0) return int_power(b, static_cast<std::uint32_t>(n));
  if (b == 0) raise_power_error(n == 0 ? FOR_S_INTZERZER : FOR_S_INTZERNEG);
  if (n == 0) return 1;
  return int_power_negative(b, n);
}

// REAL(4) ** INTEGER; the caller rounds the extended result.
FOR_EXPORT long double fpowi(float x, std::int32_t n) {
  if (x == 0.0f && n < 0) raise_power_error(FOR_S_REAZERNEG);
  return real_power_signed(x, n);
}

FOR_EXPORT long double dpowi(double x, std::int32_t n) {
  if (x == 0.0 && n < 0) raise_power_error(FOR_S_REAZERNEG);
  return static_cast<double>(real_power_signed(x, n));
}

// The same with zero to the zeroth power an error.
FOR_EXPORT long double fpowi_e(float x, std::int32_t n) {
  if (x == 0.0f && n <= 0) raise_power_error(n == 0 ? FOR_S_REAZERZER : FOR_S_REAZERNEG);
  return static_cast<float>(real_power_signed(x, n));
}

FOR_EXPORT long double dpowi_e(double x, std::int32_t n) {
  if (x == 0.0 && n <= 0) raise_power_error(n == 0 ? FOR_S_REAZERZER : FOR_S_REAZERNEG);
  return static_cast<double>(real_power_signed(x, n));
}

FOR_EXPORT for_c4_bits cpowi(float re, float im, std::int32_t n) {
  return for__c4_pack(narrow4(complex_power_signed(widen(re, im), n)));
}

FOR_EXPORT for_c4* cpowi1(for_c4* result, float re, float im, std::int32_t n) {
  for_math_call call(FOR_MATH_CPOW);
  *result = narrow4(complex_power_signed(widen(re, im), n));
  return result;
}

FOR_EXPORT for_c8* dcpowi(for_c8* result, double re, double im, std::int32_t n) {
  *result = narrow8(complex_power_signed(widen(re, im), n));
  return result;
}

FOR_EXPORT for_c8* dcpowi1(for_c8* result, double re, double im, std::int32_t n) {
  for_math_call call(FOR_MATH_CPOW);
  return dcpowi(result, re, im, n);
}

// Real bases to real powers: the C library's pow, which gives the IEEE
// default results (NaN for a negative base and a fractional exponent).
FOR_EXPORT long double ipowr(std::int32_t b, float y) {
  return std::pow(static_cast<double>(b), static_cast<double>(y));
}
FOR_EXPORT long double ipowd(std::int32_t b, double y) {
  return std::pow(static_cast<double>(b), y);
}
FOR_EXPORT long double rpowr(float x, float y) { return powf(x, y); }
FOR_EXPORT long double dpowd(double x, double y) { return std::pow(x, y); }

// Complex powers.
FOR_EXPORT for_c4_bits cpowc(float a, float b, float p, float q) {
  return for__c4_pack(narrow4(cpowc_ext(widen(a, b), widen(p, q))));
}

FOR_EXPORT for_c4* cpowc1(for_c4* result, float a, float b, float p, float q) {
  for_math_call call(FOR_MATH_CPOW);
  *result = narrow4(cpowc_ext(widen(a, b), widen(p, q)));
  return result;
}

FOR_EXPORT for_c8* dcpowdc(for_c8* result, double a, double b, double p, double q) {
  *result = narrow8(dcpowdc_ext(widen(a, b), widen(p, q)));
  return result;
}

FOR_EXPORT for_c8* dcpowdc1(for_c8* result, double a, double b, double p, double q) {
  for_math_call call(FOR_MATH_CPOW);
  return dcpowdc(result, a, b, p, q);
}

FOR_EXPORT for_c4* fpowc1(for_c4* result, float x, float p, float q) {
  *result = narrow4(cpowc_ext(widen(x, 0.0f), widen(p, q)));
  return result;
}

FOR_EXPORT for_c4* cpowf1(for_c4* result, float a, float b, float x) {
  if (x == 1.0f) {
    *result = {a, b};
  } else if (x == 0.0f) {
    *result = {1.0f, 0.0f};
  } else {
    *result = narrow4(cpowc_ext(widen(a, b), widen(x, 0.0f)));
  }
  return result;
}

FOR_EXPORT for_c8* cpowd1(for_c8* result, float a, float b, double x) {
  if (x == 1.0) {
    *result = {a, b};
  } else if (x == 0.0) {
    *result = {1.0, 0.0};
  } else {
    *result = narrow8(dcpowdc_ext(widen(a, b), widen(x, 0.0)));
  }
  return result;
}

FOR_EXPORT for_c8* dpowdc(for_c8* result, double x, double p, double q) {
  return dcpowdc(result, x, 0.0, p, q);
}

FOR_EXPORT for_c8* dpowc1(for_c8* result, double x, float p, float q) {
  return dcpowdc(result, x, 0.0, p, q);
}

FOR_EXPORT for_c8* cpowdc1(for_c8* result, float a, float b, double p, double q) {
  return dcpowdc(result, a, b, p, q);
}

FOR_EXPORT for_c8* dcpowd(for_c8* result, double a, double b, double x) {
  return dcpowdc(result, a, b, x, 0.0);
}

FOR_EXPORT for_c8* dcpowc1(for_c8* result, double a, double b, float p, float q) {
  return dcpowdc(result, a, b, p, q);
}
