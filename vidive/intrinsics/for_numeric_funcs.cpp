// Remainder, sign transfer, positive difference, rounding and extremum
// intrinsics (module for_numeric_funcs). Real remainders take the quotient
// in x87 extended precision, as compiled code does, and round the result
// once to the kind; integer remainders are exact in integer arithmetic,
// which also keeps the most negative value divided by -1 from trapping.
#include <cmath>
#include <cstdarg>
#include <limits>

#include "for_catalog.h"
#include "for_diags.h"
#include "for_numeric.h"

namespace {

constexpr std::int32_t kContext = 16;

constexpr for_cond_t kModDoubleZero = 0xC00002DC;   // P argument to MOD is double precision zero
constexpr for_cond_t kModRealZero = 0xC00002DE;     // P argument to MOD is real zero
constexpr for_cond_t kModuloRealZero = 0xC00002DF;  // P argument to MODULO is real zero
constexpr for_cond_t kModuloZero = 0xC00002E0;      // P argument to modulo is zero

void report_zero_divisor(for_cond_t code) {
  __FF_error(static_cast<std::int32_t>(code - FOR_MSG_FF_FIRST_CODE), kContext);
}

// A - P * trunc(A / P) and A - P * floor(A / P) in extended precision.
long double trunc_remainder(long double a, long double p) { return a - truncl(a / p) * p; }
long double floor_remainder(long double a, long double p) { return a - floorl(a / p) * p; }

template <class T>
long double real_mod(T a, T p, for_cond_t zero) {
  if (p == 0) {
    report_zero_divisor(zero);
    return 0;
  }
  return static_cast<T>(trunc_remainder(a, p));
}

template <class T>
long double real_modulo(T a, T p) {
  if (p == 0) {
    report_zero_divisor(kModuloRealZero);
    return 0;
  }
  return static_cast<T>(floor_remainder(a, p));
}

// The remainder of A / P with the sign of P; P is not zero. A divisor of -1
// divides everything exactly.
std::int32_t int_modulo(std::int32_t a, std::int32_t p) {
  if (p == -1) return 0;
  std::int32_t r = a % p;
  if (r != 0 && (r < 0) != (p < 0)) r += p;
  return r;
}

// |A| with the sign of B, wrapping in 32 bits.
std::int32_t int_sign(std::int32_t a, std::int32_t b) {
  std::uint32_t mag = a < 0 ? 0u - static_cast<std::uint32_t>(a) : static_cast<std::uint32_t>(a);
  return static_cast<std::int32_t>(b < 0 ? 0u - mag : mag);
}

template <class T>
long double real_sign(T a, T b) {
  T r = std::fabs(a);
  return b < 0 ? -r : r;
}

template <class T>
long double real_dim(T a, T b) {
  return a > b ? static_cast<T>(a - b) : static_cast<T>(0);
}

long double nearest_whole(long double x) { return x >= 0 ? floorl(x + 0.5L) : -floorl(0.5L - x); }

// The first of N values, replaced only by a value that is strictly better.
// Each value is read from the argument list as Slot and compared as T.
template <class T, class Slot, bool Max>
T pick(std::int32_t n, va_list ap) {
  if (n < 1) return 0;
  T r = static_cast<T>(va_arg(ap, Slot));
  for (std::int32_t k = 1; k < n; ++k) {
    T v = static_cast<T>(va_arg(ap, Slot));
    if (Max ? v > r : v < r) r = v;
  }
  return r;
}

}  // namespace

std::int32_t for__real_to_int32(long double x) {
  long double t = truncl(x);
  if (!(t >= -2147483648.0L && t <= 2147483647.0L)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}

FOR_EXPORT long double mod_r(const float* a, const float* p) {
  return real_mod(*a, *p, kModRealZero);
}
FOR_EXPORT long double mod_d(const double* a, const double* p) {
  return real_mod(*a, *p, kModDoubleZero);
}
FOR_EXPORT std::int32_t mod_i(const std::int32_t* a, const std::int32_t* p) {
  if (*p == 0) {
    report_zero_divisor(FOR_S_MODINTZER);
    return 0;
  }
  return *p == -1 ? 0 : *a % *p;
}

FOR_EXPORT long double modulo_r(const float* a, const float* p) { return real_modulo(*a, *p); }
FOR_EXPORT long double modulo_d(const double* a, const double* p) { return real_modulo(*a, *p); }

template <class I>
std::int32_t checked_int_modulo(I a, I p) {
  if (p == 0) {
    report_zero_divisor(kModuloZero);
    return 0;
  }
  return static_cast<I>(int_modulo(a, p));
}

FOR_EXPORT std::int32_t modulo_i(const std::int32_t* a, const std::int32_t* p) {
  return checked_int_modulo(*a, *p);
}
FOR_EXPORT std::int32_t modulo_i1(const std::int8_t* a, const std::int8_t* p) {
  return checked_int_modulo(*a, *p);
}
FOR_EXPORT std::int32_t modulo_i2(const std::int16_t* a, const std::int16_t* p) {
  return checked_int_modulo(*a, *p);
}

FOR_EXPORT long double sign_r(const float* a, const float* b) { return real_sign(*a, *b); }
FOR_EXPORT long double sign_d(const double* a, const double* b) { return real_sign(*a, *b); }
FOR_EXPORT std::int32_t sign_i(const std::int32_t* a, const std::int32_t* b) {
  return int_sign(*a, *b);
}
FOR_EXPORT std::int32_t sign_i1(const std::int8_t* a, const std::int8_t* b) {
  return static_cast<std::int8_t>(int_sign(*a, *b));
}
FOR_EXPORT std::int32_t sign_i2(const std::int16_t* a, const std::int16_t* b) {
  return static_cast<std::int16_t>(int_sign(*a, *b));
}

FOR_EXPORT long double dim_r(const float* a, const float* b) { return real_dim(*a, *b); }
FOR_EXPORT long double dim_d(const double* a, const double* b) { return real_dim(*a, *b); }
FOR_EXPORT std::int32_t dim_i(const std::int32_t* a, const std::int32_t* b) {
  if (*a <= *b) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*a) - static_cast<std::uint32_t>(*b));
}

FOR_EXPORT std::int32_t nint_r_i(const float* x) { return for__real_to_int32(nearest_whole(*x)); }
FOR_EXPORT std::int32_t nint_d_i(const double* x) { return for__real_to_int32(nearest_whole(*x)); }
FOR_EXPORT std::int32_t floor_r(const float* x) { return for__real_to_int32(floorl(*x)); }
FOR_EXPORT std::int32_t floor_d(const double* x) { return for__real_to_int32(floorl(*x)); }

// One variadic entry per extremum: the argument list is read by pick.
#define FOR_EXTREMUM(name, result, T, Slot, Max, finish) \
  FOR_EXPORT result name(std::int32_t n, ...) {          \
    va_list ap;                                          \
    va_start(ap, n);                                     \
    T r = pick<T, Slot, Max>(n, ap);                     \
    va_end(ap);                                          \
    return finish(r);                                    \
  }

namespace {
long double as_real(float r) { return r; }
long double as_double(double r) { return r; }
std::int32_t as_int(std::int32_t r) { return r; }
long double int_as_real(std::int32_t r) { return static_cast<float>(r); }
std::int32_t real_as_int(float r) { return for__real_to_int32(r); }
}  // namespace

FOR_EXTREMUM(max_r, long double, float, double, true, as_real)
FOR_EXTREMUM(min_r, long double, float, double, false, as_real)
FOR_EXTREMUM(max_d, long double, double, double, true, as_double)
FOR_EXTREMUM(min_d, long double, double, double, false, as_double)
FOR_EXTREMUM(max_i, std::int32_t, std::int32_t, std::int32_t, true, as_int)
FOR_EXTREMUM(min_i, std::int32_t, std::int32_t, std::int32_t, false, as_int)
FOR_EXTREMUM(max_i1, std::int32_t, std::int8_t, std::int32_t, true, as_int)
FOR_EXTREMUM(min_i1, std::int32_t, std::int8_t, std::int32_t, false, as_int)
FOR_EXTREMUM(max_i2, std::int32_t, std::int16_t, std::int32_t, true, as_int)
FOR_EXTREMUM(min_i2, std::int32_t, std::int16_t, std::int32_t, false, as_int)
FOR_EXTREMUM(amax0, long double, std::int32_t, std::int32_t, true, int_as_real)
FOR_EXTREMUM(amin0, long double, std::int32_t, std::int32_t, false, int_as_real)
FOR_EXTREMUM(max1, std::int32_t, float, double, true, real_as_int)
FOR_EXTREMUM(min1, std::int32_t, float, double, false, real_as_int)
