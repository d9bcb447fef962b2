// The elemental real and integer routines, argument by address, real
// results in extended precision on the x87 stack (the caller rounds them
// to the kind it stores).
//
// The x87 transcendental instructions are not used: their sine, cosine and
// tangent reduce the argument with a 66-bit pi and give wrong results for
// large arguments (and none at all from 2**63 on), and the split
// exponential gives a NaN for an infinite argument. The C library's
// functions are within 1 ulp where they are used; where the single or
// double routine is not (tan and the hyperbolic functions of REAL(4), the
// hyperbolic functions of REAL(8)), a wider precision computes and the
// caller's rounding gives the result. The sine and cosine of REAL(4) have
// their own double-precision routines (for_math_real4.cpp).
#include <cmath>
#include <cstdint>

#include "for_math.h"

namespace {

using ld = long double;

// sinh and cosh from one extended exponential, (e +- 1/e) / 2: the extended
// precision leaves the double result within half an ulp and more, and its
// range keeps the values just below the double overflow threshold finite.
// Below one half the difference would cancel, and the C library's sinh is
// accurate there.
constexpr double kSinhSmall = 0.5;

}  // namespace

ld for__sinh_wide(double x) {
  if (std::fabs(x) < kSinhSmall) return std::sinh(x);
  const ld e = std::exp(static_cast<ld>(std::fabs(x)));
  const ld h = 0.5L * (e - 1.0L / e);
  return x < 0 ? -h : h;
}

ld for__cosh_wide(double x) {
  const ld e = std::exp(static_cast<ld>(std::fabs(x)));
  return 0.5L * (e + 1.0L / e);
}

namespace {

template <typename I>
std::int32_t int_abs(I a) {
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(a < 0 ? static_cast<U>(0u - static_cast<U>(a)) : static_cast<U>(a));
}

// Halves away from zero with the sum in extended precision, so that the
// largest value below one half does not round up.
ld nearest_whole(ld x) {
  if (x >= 0.0L) return std::floor(x + 0.5L);
  return -std::floor(0.5L - x);
}

ld truncate(ld x) {
  if (x > 0.0L) return std::floor(x);
  return -std::floor(-x);
}

}  // namespace

FOR_EXPORT ld abs_r(const float* x) { return std::fabs(*x); }
FOR_EXPORT ld abs_d(const double* x) { return std::fabs(*x); }
FOR_EXPORT std::int32_t abs_i(const std::int32_t* a) { return int_abs(*a); }
FOR_EXPORT std::int32_t abs_i1(const std::int8_t* a) { return int_abs(*a); }
FOR_EXPORT std::int32_t abs_i2(const std::int16_t* a) { return int_abs(*a); }

FOR_EXPORT ld sin_d(const double* x) { return std::sin(*x); }
FOR_EXPORT ld cos_d(const double* x) { return std::cos(*x); }
FOR_EXPORT ld tan_r(const float* x) { return std::tan(static_cast<double>(*x)); }
FOR_EXPORT ld tan_d(const double* x) { return std::tan(*x); }
FOR_EXPORT ld atan_r(const float* x) { return atanf(*x); }
FOR_EXPORT ld atan_d(const double* x) { return std::atan(*x); }
FOR_EXPORT ld atan2_r(const float* y, const float* x) { return atan2f(*y, *x); }
FOR_EXPORT ld atan2_d(const double* y, const double* x) { return std::atan2(*y, *x); }
FOR_EXPORT ld asin_r(const float* x) { return asinf(*x); }
FOR_EXPORT ld asin_d(const double* x) { return std::asin(*x); }
FOR_EXPORT ld acos_r(const float* x) { return acosf(*x); }
FOR_EXPORT ld acos_d(const double* x) { return std::acos(*x); }
FOR_EXPORT ld sinh_r(const float* x) { return std::sinh(static_cast<double>(*x)); }
FOR_EXPORT ld sinh_d(const double* x) { return for__sinh_wide(*x); }
FOR_EXPORT ld cosh_r(const float* x) { return std::cosh(static_cast<double>(*x)); }
FOR_EXPORT ld cosh_d(const double* x) { return for__cosh_wide(*x); }
FOR_EXPORT ld tanh_r(const float* x) { return tanhf(*x); }
FOR_EXPORT ld tanh_d(const double* x) { return std::tanh(*x); }
FOR_EXPORT ld sqrt_r(const float* x) { return sqrtf(*x); }
FOR_EXPORT ld sqrt_d(const double* x) { return std::sqrt(*x); }
FOR_EXPORT ld log_r(const float* x) { return logf(*x); }
FOR_EXPORT ld log_d(const double* x) { return std::log(*x); }
FOR_EXPORT ld log10_r(const float* x) { return log10f(*x); }
FOR_EXPORT ld log10_d(const double* x) { return std::log10(*x); }
FOR_EXPORT ld exp_r(const float* x) { return expf(*x); }
FOR_EXPORT ld exp_d(const double* x) { return std::exp(*x); }
FOR_EXPORT ld aint_r(const float* x) { return truncate(*x); }
FOR_EXPORT ld aint_d(const double* x) { return truncate(*x); }
FOR_EXPORT ld anint_r(const float* x) { return nearest_whole(*x); }
FOR_EXPORT ld anint_d(const double* x) { return nearest_whole(*x); }
FOR_EXPORT ld aimag_r(const for_c4* z) { return z->im; }
FOR_EXPORT ld dprod(const float* a, const float* b) { return static_cast<ld>(*a) * *b; }
