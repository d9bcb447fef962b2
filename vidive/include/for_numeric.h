// Numeric inquiry and manipulation: the model-number intrinsics (EXPONENT,
// FRACTION, NEAREST, RRSPACING, SCALE, SET_EXPONENT, SPACING), the IEEE
// classification entries, and the remainder, sign, difference, rounding and
// extremum families.
//
// Arguments arrive by address unless the comment says otherwise. Integer
// results are values; real results are returned as extended-precision
// values on the x87 stack, each already rounded to the kind of the routine.
// Suffixes: _r REAL(4), _d REAL(8), _i INTEGER(4), _i1 INTEGER(1), _i2
// INTEGER(2). The model numbers are those of IEEE single (24 digits, TINY
// 2**-126) and double (53 digits, TINY 2**-1022), with a nonzero x written
// x = f * 2**e, 0.5 <= |f| < 1.
//
// Infinities and NaNs, which the model numbers leave out: EXPONENT gives
// HUGE(0); FRACTION, RRSPACING, SPACING and SET_EXPONENT give a NaN (the
// argument itself when it is one); SCALE keeps an infinity.
#pragma once

#include <cstdint>

#include "for_types.h"

FOR_EXPORT std::int32_t exponent_r(const float* x);
FOR_EXPORT std::int32_t exponent_d(const double* x);
FOR_EXPORT long double fraction_r(const float* x);
FOR_EXPORT long double fraction_d(const double* x);
FOR_EXPORT long double rrspacing_r(const float* x);
FOR_EXPORT long double rrspacing_d(const double* x);
FOR_EXPORT long double spacing_r(const float* x);
FOR_EXPORT long double spacing_d(const double* x);

// By value: x and the power of two I.
FOR_EXPORT long double scale_r(float x, std::int32_t i);
FOR_EXPORT long double scale_d(double x, std::int32_t i);
FOR_EXPORT long double setexp_r(float x, std::int32_t i);
FOR_EXPORT long double setexp_d(double x, std::int32_t i);

// By value: x and the direction S (an 8-byte double for both kinds). A zero
// S is reported (error 737). Zero steps to TINY of the sign of S, the
// largest finite value steps to the infinity, every other finite value
// moves its bit pattern by one unit; a NaN x or S gives a NaN and an
// infinity stepped outward stays itself.
FOR_EXPORT long double nearest_r(float x, double s);
FOR_EXPORT long double nearest_d(double x, double s);

// IEEE class codes of single, double and 16-byte quad values.
enum for_fp_class : std::int32_t {
  FOR_K_FP_SNAN = 0,
  FOR_K_FP_QNAN = 1,
  FOR_K_FP_POS_INF = 2,
  FOR_K_FP_NEG_INF = 3,
  FOR_K_FP_POS_NORM = 4,
  FOR_K_FP_NEG_NORM = 5,
  FOR_K_FP_POS_DENORM = 6,
  FOR_K_FP_NEG_DENORM = 7,
  FOR_K_FP_POS_ZERO = 8,
  FOR_K_FP_NEG_ZERO = 9,
};

// The quad is four little-endian 32-bit words, the last holding the sign,
// the 15-bit exponent and the top 16 fraction bits. It may lie at any
// address.
FOR_EXPORT std::int32_t for_fp_class_s_(const float* x);
FOR_EXPORT std::int32_t for_fp_class_t_(const double* x);
FOR_EXPORT std::int32_t for_fp_class_x_(const void* x);
// -1 for a NaN, else 0.
FOR_EXPORT std::int32_t for_is_nan_s_(const float* x);
FOR_EXPORT std::int32_t for_is_nan_t_(const double* x);
FOR_EXPORT std::int32_t for_is_nan_x_(const void* x);

// MOD (A - P * trunc(A / P)) and MODULO (A - P * floor(A / P)); a zero P is
// reported (errors 732 to 736), a NaN P is not zero.
FOR_EXPORT long double mod_r(const float* a, const float* p);
FOR_EXPORT long double mod_d(const double* a, const double* p);
FOR_EXPORT std::int32_t mod_i(const std::int32_t* a, const std::int32_t* p);
FOR_EXPORT long double modulo_r(const float* a, const float* p);
FOR_EXPORT long double modulo_d(const double* a, const double* p);
FOR_EXPORT std::int32_t modulo_i(const std::int32_t* a, const std::int32_t* p);
FOR_EXPORT std::int32_t modulo_i1(const std::int8_t* a, const std::int8_t* p);
FOR_EXPORT std::int32_t modulo_i2(const std::int16_t* a, const std::int16_t* p);

// SIGN: |A|, negated when B is less than zero (-0.0 and a NaN B are not).
// Integer results wrap in their kind (the most negative value stays itself).
FOR_EXPORT long double sign_r(const float* a, const float* b);
FOR_EXPORT long double sign_d(const double* a, const double* b);
FOR_EXPORT std::int32_t sign_i(const std::int32_t* a, const std::int32_t* b);
FOR_EXPORT std::int32_t sign_i1(const std::int8_t* a, const std::int8_t* b);
FOR_EXPORT std::int32_t sign_i2(const std::int16_t* a, const std::int16_t* b);

// DIM: A - B when A > B, else 0 (the integer difference wraps).
FOR_EXPORT long double dim_r(const float* a, const float* b);
FOR_EXPORT long double dim_d(const double* a, const double* b);
FOR_EXPORT std::int32_t dim_i(const std::int32_t* a, const std::int32_t* b);

// NINT (halves away from zero) and FLOOR to INTEGER(4). A value outside the
// INTEGER(4) range, or a NaN, gives the integer indefinite 0x80000000.
FOR_EXPORT std::int32_t nint_r_i(const float* x);
FOR_EXPORT std::int32_t nint_d_i(const double* x);
FOR_EXPORT std::int32_t floor_r(const float* x);
FOR_EXPORT std::int32_t floor_d(const double* x);

// MAX and MIN: a count N, then N values by value. Reals travel as 8-byte
// doubles (the REAL(4) forms compare them as singles), integers in 4-byte
// slots (kinds 1 and 2 compared on their low byte or word, signed). The
// first value stays unless a later one is strictly greater (smaller), so a
// NaN never replaces an ordinary value. A count below 1 gives 0.
FOR_EXPORT long double max_r(std::int32_t n, ...);
FOR_EXPORT long double min_r(std::int32_t n, ...);
FOR_EXPORT long double max_d(std::int32_t n, ...);
FOR_EXPORT long double min_d(std::int32_t n, ...);
FOR_EXPORT std::int32_t max_i(std::int32_t n, ...);
FOR_EXPORT std::int32_t min_i(std::int32_t n, ...);
FOR_EXPORT std::int32_t max_i1(std::int32_t n, ...);
FOR_EXPORT std::int32_t min_i1(std::int32_t n, ...);
FOR_EXPORT std::int32_t max_i2(std::int32_t n, ...);
FOR_EXPORT std::int32_t min_i2(std::int32_t n, ...);
// AMAX0, AMIN0: INTEGER(4) values, the result as REAL(4).
FOR_EXPORT long double amax0(std::int32_t n, ...);
FOR_EXPORT long double amin0(std::int32_t n, ...);
// MAX1, MIN1: REAL(4) values widened to doubles, the result truncated
// toward zero to INTEGER(4).
FOR_EXPORT std::int32_t max1(std::int32_t n, ...);
FOR_EXPORT std::int32_t min1(std::int32_t n, ...);

// x truncated toward zero to INTEGER(4); a value outside the INTEGER(4)
// range, or a NaN, gives the integer indefinite 0x80000000.
std::int32_t for__real_to_int32(long double x);
