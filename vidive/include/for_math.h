// The mathematical intrinsics: the math-call marker and its routine numbers,
// the DOMAIN report, the complex records and the elemental, complex and
// power routines compiled code calls.
#pragma once

#include <cstdint>

#include "for_types.h"

// Extended precision is how real results travel back to compiled code (on
// the x87 stack) and how the value interface passes its arguments.
static_assert(sizeof(long double) == 12, "i386 extended precision occupies 12 bytes");

// COMPLEX(4) and COMPLEX(8) in memory: real part first.
struct for_c4 {
  float re;
  float im;
};
struct for_c8 {
  double re;
  double im;
};
static_assert(sizeof(for_c4) == 8 && alignof(for_c4) == 4);
static_assert(sizeof(for_c8) == 16 && alignof(for_c8) == 4);

// A complex value while it is being computed.
struct for_cx {
  long double re;
  long double im;
};

// A COMPLEX(4) result of a plain routine: one 8-byte value (edx:eax), the
// real part in the low half.
using for_c4_bits = std::uint64_t;
for_c4_bits for__c4_pack(for_c4 z);
for_c4 for__c4_unpack(for_c4_bits bits);

// Routine numbers held by the math-call marker while a math routine runs.
enum for_math_routine : std::int32_t {
  FOR_MATH_NINT = 2,
  FOR_MATH_SIGN = 3,
  FOR_MATH_DIM = 4,
  FOR_MATH_COTAN = 6,
  FOR_MATH_CABS = 10,
  FOR_MATH_CDIV = 11,
  FOR_MATH_CCOS = 12,
  FOR_MATH_CSIN = 13,
  FOR_MATH_CEXP = 14,
  FOR_MATH_CLOG = 15,
  FOR_MATH_CSQRT = 16,
  FOR_MATH_CPOW = 17,
  FOR_MATH_COS = 21,
  FOR_MATH_SIN = 22,
  FOR_MATH_TAN = 23,
  FOR_MATH_SQRT = 24,
  FOR_MATH_LOG = 25,
  FOR_MATH_LOG10 = 26,
  FOR_MATH_ACOS = 27,
  FOR_MATH_COSH = 28,
  FOR_MATH_ASIN = 29,
  FOR_MATH_SINH = 30,
  FOR_MATH_ATAN = 31,
  FOR_MATH_ATAN2 = 32,
  FOR_MATH_TANH = 33,
  FOR_MATH_EXP = 34,
  FOR_MATH_AMOD = 35,
  FOR_MATH_POW = 36,
};

// The math-call marker: 0 when no math routine runs, the routine number of
// the running routine, or the negated number of the outer checked routine
// while a second checked routine runs inside it. The floating-point
// exception handler reads it.
extern volatile std::int32_t for__math_marker;

// Holds the marker at a routine number for one call and puts back the
// value it had on entry.
class for_math_call {
 public:
  explicit for_math_call(std::int32_t routine) : saved_(for__math_marker) {
    for__math_marker = routine;
  }
  for_math_call(const for_math_call&) = delete;
  for_math_call& operator=(const for_math_call&) = delete;
  ~for_math_call() { for__math_marker = saved_; }

 private:
  std::int32_t saved_;
};

// The same for a checked routine: inside another checked routine it only
// marks the nesting (a negative marker), so that a failure is reported
// under the outer routine.
class for_checked_call {
 public:
  explicit for_checked_call(std::int32_t routine);
  for_checked_call(const for_checked_call&) = delete;
  for_checked_call& operator=(const for_checked_call&) = delete;
  ~for_checked_call() { for__math_marker = saved_; }
  // Whether this call is the outermost checked routine, the one that reports.
  bool outermost() const { return saved_ == 0; }

 private:
  std::int32_t saved_;
};

// The name reports give routine `number` (without its blank padding), or
// null when the table has none.
const char* for__math_name(std::int32_t number, std::int32_t* length);

// Reports a DOMAIN error of the routine the marker names (message 6201,
// alternate style) and ends the process.
[[noreturn]] void for__math_domain_error();

// Complex kernels shared by the value interface, the address interface and
// the elemental routines.
for_cx for__cx_div(for_cx a, for_cx c);
long double for__cx_abs(long double x, long double y);
for_cx for__cx_sqrt(for_cx z);
for_cx for__cx_log(for_cx z);
for_cx for__cx_exp(for_cx z);
for_cx for__cx_cos(for_cx z);
for_cx for__cx_sin(for_cx z);

// exp with +Infinity giving +Infinity and -Infinity giving 0.
long double for__exp_ext(long double x);

// Sine, cosine, tangent and power of extended-precision arguments. The C
// library's extended sine, cosine, tangent and power take ten times as long
// as its double ones; arguments that doubles hold exactly (all that come
// from REAL(4) and REAL(8) values) take the double function, whose result
// is within half an ulp of a double and so of every kind the caller
// stores.
long double for__sin_ext(long double x);
long double for__cos_ext(long double x);
long double for__tan_ext(long double x);
long double for__pow_ext(long double x, long double y);

// sinh and cosh of a double within half an ulp, finite up to the double
// overflow threshold of the result.
long double for__sinh_wide(double x);
long double for__cosh_wide(double x);
