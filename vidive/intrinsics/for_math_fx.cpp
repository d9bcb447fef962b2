// The address interface of the math intrinsics: every argument by address,
// real results in extended precision on the x87 stack, integer results in
// the argument's kind, complex results written to a result area passed
// first. Each _FX entry has an _FXI twin (I inserted after _FX); the _FX
// entry goes through the checked value-interface routine, the _FXI entry
// computes directly or through the unchecked one.
#include <cmath>
#include <cstdint>
#include <limits>

#include "for_math.h"

using ld = long double;

// One real function of one argument under both names, REAL(4) and REAL(8).
#define ZZ_FX_REAL1(NAME, DNAME, fx, fxi)                               \
  FOR_EXPORT ld _FX##NAME(const float* x) { return fx(*x); }            \
  FOR_EXPORT ld _FXI##NAME(const float* x) { return fxi(*x); }          \
  FOR_EXPORT ld _FX##DNAME(const double* x) { return fx(*x); }          \
  FOR_EXPORT ld _FXI##DNAME(const double* x) { return fxi(*x); }

#define ZZ_FX_REAL2(NAME, DNAME, fx, fxi)                                        \
  FOR_EXPORT ld _FX##NAME(const float* a, const float* b) { return fx(*a, *b); }  \
  FOR_EXPORT ld _FXI##NAME(const float* a, const float* b) { return fxi(*a, *b); } \
  FOR_EXPORT ld _FX##DNAME(const double* a, const double* b) { return fx(*a, *b); } \
  FOR_EXPORT ld _FXI##DNAME(const double* a, const double* b) { return fxi(*a, *b); }

namespace {

constexpr std::int32_t kNoMarker = 0;

double d_sin(double x) { return std::sin(x); }
double d_cos(double x) { return std::cos(x); }
double d_tan(double x) { return std::tan(x); }
double d_asin(double x) { return std::asin(x); }
double d_acos(double x) { return std::acos(x); }
double d_atan(double x) { return std::atan(x); }
double d_atan2(double y, double x) { return std::atan2(y, x); }
double d_exp(double x) { return std::exp(x); }
double d_log(double x) { return std::log(x); }
double d_log10(double x) { return std::log10(x); }
double d_sqrt(double x) { return std::sqrt(x); }
double d_fmod(double a, double p) { return std::fmod(a, p); }
// tanh is exactly 1 from 11357 on, and for a NaN.
double d_tanh(double x) { return x < 11357.0 ? std::tanh(x) : 1.0; }

template <typename R>
ld direct(std::int32_t number, R (*f)(double), double x) {
  if (number == kNoMarker) return f(x);
  for_math_call call(number);
  return f(x);
}

template <typename R>
ld direct2(std::int32_t number, R (*f)(double, double), double a, double b) {
  if (number == kNoMarker) return f(a, b);
  for_math_call call(number);
  return f(a, b);
}

ld inline_abs(ld x) { return std::fabs(x); }

// SIGN: |A|, negated when B is negative or a NaN.
ld sign_of(ld a, ld b) { return (b < 0.0L || std::isnan(b)) ? -std::fabs(a) : std::fabs(a); }

// DIM: A - B, 0 when that is negative or a NaN.
ld positive_difference(ld a, ld b) {
  const ld d = a - b;
  return (d < 0.0L || std::isnan(d)) ? 0.0L : d;
}

// Truncation to an integer kind; a NaN or a value outside the kind gives
// the kind's most negative value, as the processor's conversion does.
template <typename I>
I to_integer(ld x) {
  const ld t = std::trunc(x);
  if (!(t >= static_cast<ld>(std::numeric_limits<I>::min()) &&
        t <= static_cast<ld>(std::numeric_limits<I>::max())))
    return std::numeric_limits<I>::min();
  return static_cast<I>(t);
}

template <typename I>
I int_abs(I a) {
  using U = std::make_unsigned_t<I>;
  return static_cast<I>(a < 0 ? static_cast<U>(0u - static_cast<U>(a)) : static_cast<U>(a));
}

template <typename I>
I int_sign(I a, I b) {
  return ((a < 0) == (b < 0)) ? a : static_cast<I>(0u - static_cast<std::make_unsigned_t<I>>(a));
}

template <typename I>
I int_dim(I a, I b) {
  using U = std::make_unsigned_t<I>;
  return a > b ? static_cast<I>(static_cast<U>(a) - static_cast<U>(b)) : I(0);
}

// MOD: remainder of the truncating division. A zero P has no remainder and
// gives 0 instead of a divide fault; the most negative A by -1 gives 0.
template <typename I>
I int_mod(I a, I p) {
  if (p == 0 || p == -1) return 0;
  return static_cast<I>(a % p);
}

ld modulus_ext(ld re, ld im) { return std::sqrt(re * re + im * im); }

}  // namespace

// The REAL(4) and REAL(8) functions of the C library's kind: the argument
// as a double, the marker set where the entry stands for a value-interface
// routine. They do not go through the value interface, whose extended
// arguments would cost a store and a reload at every step.
#define ZZ_FX_DIRECT1(NAME, DNAME, number, fxi_number, f)                                \
  FOR_EXPORT ld _FX##NAME(const float* x) { return direct(number, f, *x); }              \
  FOR_EXPORT ld _FXI##NAME(const float* x) { return direct(fxi_number, f, *x); }         \
  FOR_EXPORT ld _FX##DNAME(const double* x) { return direct(number, f, *x); }           \
  FOR_EXPORT ld _FXI##DNAME(const double* x) { return direct(fxi_number, f, *x); }

#define ZZ_FX_DIRECT2(NAME, DNAME, number, fxi_number, f)                                \
  FOR_EXPORT ld _FX##NAME(const float* a, const float* b) {                              \
    return direct2(number, f, *a, *b);                                                   \
  }                                                                                      \
  FOR_EXPORT ld _FXI##NAME(const float* a, const float* b) {                             \
    return direct2(fxi_number, f, *a, *b);                                               \
  }                                                                                      \
  FOR_EXPORT ld _FX##DNAME(const double* a, const double* b) {                           \
    return direct2(number, f, *a, *b);                                                   \
  }                                                                                      \
  FOR_EXPORT ld _FXI##DNAME(const double* a, const double* b) {                          \
    return direct2(fxi_number, f, *a, *b);                                               \
  }

// Inline computations of the _FXI entries hold no routine number.
constexpr std::int32_t kInline = kNoMarker;

ZZ_FX_DIRECT1(SIN, DSIN, FOR_MATH_SIN, kInline, d_sin)
ZZ_FX_DIRECT1(COS, DCOS, FOR_MATH_COS, kInline, d_cos)
ZZ_FX_DIRECT1(TAN, DTAN, FOR_MATH_TAN, kInline, d_tan)
ZZ_FX_DIRECT1(ASIN, DASIN, FOR_MATH_ASIN, FOR_MATH_ASIN, d_asin)
ZZ_FX_DIRECT1(ACOS, DACOS, FOR_MATH_ACOS, FOR_MATH_ACOS, d_acos)
ZZ_FX_DIRECT1(ATAN, DATAN, FOR_MATH_ATAN, kInline, d_atan)
ZZ_FX_DIRECT2(ATAN2, DATAN2, FOR_MATH_ATAN2, kInline, d_atan2)
ZZ_FX_DIRECT1(SINH, DSINH, FOR_MATH_SINH, FOR_MATH_SINH, for__sinh_wide)
ZZ_FX_DIRECT1(COSH, DCOSH, FOR_MATH_COSH, FOR_MATH_COSH, for__cosh_wide)
ZZ_FX_DIRECT1(TANH, DTANH, FOR_MATH_TANH, FOR_MATH_TANH, d_tanh)
ZZ_FX_DIRECT1(EXP, DEXP, FOR_MATH_EXP, FOR_MATH_EXP, d_exp)
ZZ_FX_DIRECT1(ALOG, DLOG, FOR_MATH_LOG, kInline, d_log)
ZZ_FX_DIRECT1(ALOG10, DLOG10, FOR_MATH_LOG10, kInline, d_log10)
ZZ_FX_DIRECT1(SQRT, DSQRT, FOR_MATH_SQRT, kInline, d_sqrt)
ZZ_FX_DIRECT2(AMOD, DMOD, FOR_MATH_AMOD, FOR_MATH_AMOD, d_fmod)
ZZ_FX_REAL1(COTAN, DCOTAN, _FIcotan, _FIIcotan)
ZZ_FX_REAL1(AINT, DINT, _FIaint, _FIaint)
ZZ_FX_REAL1(ANINT, DNINT, _FIanint, _FIanint)
ZZ_FX_REAL1(ABS, DABS, inline_abs, inline_abs)
ZZ_FX_REAL2(SIGN, DSIGN, sign_of, sign_of)
ZZ_FX_REAL2(DIM, DDIM, positive_difference, positive_difference)

// Degree trigonometry: the routine of the argument's kind.
#define ZZ_FX_DEGREE(NAME, fi, dfi)                                          \
  FOR_EXPORT ld _FX##NAME##4(const float* x) { return fi(*x); }              \
  FOR_EXPORT ld _FXI##NAME##4(const float* x) { return fi(*x); }             \
  FOR_EXPORT ld _FXD##NAME##4(const double* x) { return dfi(*x); }           \
  FOR_EXPORT ld _FXID##NAME##4(const double* x) { return dfi(*x); }

ZZ_FX_DEGREE(SIND, _FIsind, _FIdsind)
ZZ_FX_DEGREE(COSD, _FIcosd, _FIdcosd)
ZZ_FX_DEGREE(TAND, _FItand, _FIdtand)
ZZ_FX_DEGREE(ASIND, _FIasind, _FIdasind)
ZZ_FX_DEGREE(ACOSD, _FIacosd, _FIdacosd)
ZZ_FX_DEGREE(ATAND, _FIatand, _FIdatand)
FOR_EXPORT ld _FXATAN2D4(const float* y, const float* x) { return _FIatan2d(*y, *x); }
FOR_EXPORT ld _FXIATAN2D4(const float* y, const float* x) { return _FIatan2d(*y, *x); }
FOR_EXPORT ld _FXDATAN2D4(const double* y, const double* x) { return _FIdatan2d(*y, *x); }
FOR_EXPORT ld _FXIDATAN2D4(const double* y, const double* x) { return _FIdatan2d(*y, *x); }

// One entry under both its names.
#define ZZ_FX_BOTH(ret, NAME, params, ...) \
  FOR_EXPORT ret _FX##NAME params __VA_ARGS__ \
  FOR_EXPORT ret _FXI##NAME params __VA_ARGS__

ZZ_FX_BOTH(ld, DPROD, (const float* a, const float* b), { return static_cast<ld>(*a) * *b; })
ZZ_FX_BOTH(ld, AIMAG, (const for_c4* z), { return z->im; })
ZZ_FX_BOTH(ld, DIMAG, (const for_c8* z), { return z->im; })
ZZ_FX_BOTH(ld, AREAL, (const for_c4* z), { return z->re; })
ZZ_FX_BOTH(ld, DREAL, (const for_c8* z), { return z->re; })
ZZ_FX_BOTH(for_c4*, CONJG, (for_c4* r, const for_c4* z), {
  *r = {z->re, -z->im};
  return r;
})
ZZ_FX_BOTH(for_c8*, DCONJG, (for_c8* r, const for_c8* z), {
  *r = {z->re, -z->im};
  return r;
})
ZZ_FX_BOTH(ld, CABS, (const for_c4* z), { return modulus_ext(z->re, z->im); })
ZZ_FX_BOTH(ld, CDABS, (const for_c8* z), { return modulus_ext(z->re, z->im); })

// Complex functions: the result-pointer routines.
#define ZZ_FX_COMPLEX(NAME, fn)                                                          \
  ZZ_FX_BOTH(for_c4*, C##NAME, (for_c4* r, const for_c4* z), { return fn##_c1(r, z); }) \
  ZZ_FX_BOTH(for_c8*, CD##NAME, (for_c8* r, const for_c8* z), { return fn##_dc1(r, z); })

ZZ_FX_COMPLEX(COS, cos)
ZZ_FX_COMPLEX(SIN, sin)
ZZ_FX_COMPLEX(EXP, exp)
ZZ_FX_COMPLEX(LOG, log)
ZZ_FX_COMPLEX(SQRT, sqrt)

// Conversions.
ZZ_FX_BOTH(ld, FLOATI, (const std::int16_t* i), { return *i; })
ZZ_FX_BOTH(ld, DFLOATI, (const std::int16_t* i), { return *i; })
ZZ_FX_BOTH(ld, FLOATJ, (const std::int32_t* i), { return *i; })
ZZ_FX_BOTH(ld, DFLOATJ, (const std::int32_t* i), { return *i; })
ZZ_FX_BOTH(ld, SNGL, (const double* x), { return static_cast<float>(*x); })
ZZ_FX_BOTH(ld, DBLE, (const float* x), { return *x; })
ZZ_FX_BOTH(std::int16_t, IFIX2, (const float* x), { return to_integer<std::int16_t>(*x); })
ZZ_FX_BOTH(std::int32_t, IFIX4, (const float* x), { return to_integer<std::int32_t>(*x); })
ZZ_FX_BOTH(std::int16_t, IDFIX2, (const double* x), { return to_integer<std::int16_t>(*x); })
ZZ_FX_BOTH(std::int32_t, IDFIX4, (const double* x), { return to_integer<std::int32_t>(*x); })
ZZ_FX_BOTH(std::int16_t, NINT2, (const float* x),
           { return to_integer<std::int16_t>(_FIanint(*x)); })
ZZ_FX_BOTH(std::int32_t, NINT4, (const float* x),
           { return to_integer<std::int32_t>(_FIanint(*x)); })
ZZ_FX_BOTH(std::int16_t, IDNINT2, (const double* x),
           { return to_integer<std::int16_t>(_FIanint(*x)); })
ZZ_FX_BOTH(std::int32_t, IDNINT4, (const double* x),
           { return to_integer<std::int32_t>(_FIanint(*x)); })

// Integer functions.
ZZ_FX_BOTH(std::int16_t, IABS2, (const std::int16_t* a), { return int_abs(*a); })
ZZ_FX_BOTH(std::int32_t, IABS4, (const std::int32_t* a), { return int_abs(*a); })
ZZ_FX_BOTH(std::int16_t, ISIGN2, (const std::int16_t* a, const std::int16_t* b),
           { return int_sign(*a, *b); })
ZZ_FX_BOTH(std::int32_t, ISIGN4, (const std::int32_t* a, const std::int32_t* b),
           { return int_sign(*a, *b); })
ZZ_FX_BOTH(std::int16_t, IDIM2, (const std::int16_t* a, const std::int16_t* b),
           { return int_dim(*a, *b); })
ZZ_FX_BOTH(std::int32_t, IDIM4, (const std::int32_t* a, const std::int32_t* b),
           { return int_dim(*a, *b); })
ZZ_FX_BOTH(std::int16_t, MOD2, (const std::int16_t* a, const std::int16_t* p),
           { return int_mod(*a, *p); })
ZZ_FX_BOTH(std::int32_t, MOD4, (const std::int32_t* a, const std::int32_t* p),
           { return int_mod(*a, *p); })
