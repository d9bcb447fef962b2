// The mathematical intrinsics: the math-call marker and its routine numbers,
// the DOMAIN report, the complex records and the entry points compiled code
// calls (elemental, complex and power routines, the value interface and the
// address interface).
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

// Elemental routines: arguments by address, real results in extended
// precision.
FOR_EXPORT long double abs_r(const float* x);
FOR_EXPORT long double abs_d(const double* x);
FOR_EXPORT std::int32_t abs_i(const std::int32_t* a);
FOR_EXPORT std::int32_t abs_i1(const std::int8_t* a);
FOR_EXPORT std::int32_t abs_i2(const std::int16_t* a);
FOR_EXPORT long double sin_r(const float* x);
FOR_EXPORT long double sin_d(const double* x);
FOR_EXPORT long double cos_r(const float* x);
FOR_EXPORT long double cos_d(const double* x);
FOR_EXPORT long double tan_r(const float* x);
FOR_EXPORT long double tan_d(const double* x);
FOR_EXPORT long double atan_r(const float* x);
FOR_EXPORT long double atan_d(const double* x);
FOR_EXPORT long double atan2_r(const float* y, const float* x);
FOR_EXPORT long double atan2_d(const double* y, const double* x);
FOR_EXPORT long double asin_r(const float* x);
FOR_EXPORT long double asin_d(const double* x);
FOR_EXPORT long double acos_r(const float* x);
FOR_EXPORT long double acos_d(const double* x);
FOR_EXPORT long double sinh_r(const float* x);
FOR_EXPORT long double sinh_d(const double* x);
FOR_EXPORT long double cosh_r(const float* x);
FOR_EXPORT long double cosh_d(const double* x);
FOR_EXPORT long double tanh_r(const float* x);
FOR_EXPORT long double tanh_d(const double* x);
FOR_EXPORT long double sqrt_r(const float* x);
FOR_EXPORT long double sqrt_d(const double* x);
FOR_EXPORT long double log_r(const float* x);
FOR_EXPORT long double log_d(const double* x);
FOR_EXPORT long double log10_r(const float* x);
FOR_EXPORT long double log10_d(const double* x);
FOR_EXPORT long double exp_r(const float* x);
FOR_EXPORT long double exp_d(const double* x);
FOR_EXPORT long double aint_r(const float* x);
FOR_EXPORT long double aint_d(const double* x);
FOR_EXPORT long double anint_r(const float* x);
FOR_EXPORT long double anint_d(const double* x);
FOR_EXPORT long double aimag_r(const for_c4* z);
FOR_EXPORT long double dprod(const float* a, const float* b);

// Complex routines. A COMPLEX(4) result comes back as for_c4_bits; the
// others are written to the result area passed first, whose address they
// return.
FOR_EXPORT long double abs_c(const for_c4* z);
FOR_EXPORT long double abs_dc(const for_c8* z);
FOR_EXPORT for_c4_bits conjg_r(const for_c4* z);
FOR_EXPORT for_c4* conjg_r1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4_bits cos_c(const for_c4* z);
FOR_EXPORT for_c4_bits sin_c(const for_c4* z);
FOR_EXPORT for_c4_bits exp_c(const for_c4* z);
FOR_EXPORT for_c4_bits log_c(const for_c4* z);
FOR_EXPORT for_c4_bits sqrt_c(const for_c4* z);
FOR_EXPORT for_c8* cos_dc(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* sin_dc(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* exp_dc(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* log_dc(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* sqrt_dc(for_c8* r, const for_c8* z);
FOR_EXPORT for_c4* cos_c1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* sin_c1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* exp_c1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* log_c1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* sqrt_c1(for_c4* r, const for_c4* z);
FOR_EXPORT for_c8* cos_dc1(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* sin_dc1(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* exp_dc1(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* log_dc1(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* sqrt_dc1(for_c8* r, const for_c8* z);
FOR_EXPORT for_c4* cos_c77(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* sin_c77(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* exp_c77(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* log_c77(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* sqrt_c77(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4_bits cdivc(float a, float b, float c, float d);
FOR_EXPORT for_c4* cdivc1(for_c4* r, float a, float b, float c, float d);
FOR_EXPORT for_c8* cdivdc(for_c8* r, float a, float b, double c, double d);
FOR_EXPORT for_c8* cdivdc1(for_c8* r, float a, float b, double c, double d);
FOR_EXPORT for_c8* dcdivc(for_c8* r, double a, double b, float c, float d);
FOR_EXPORT for_c8* dcdivc1(for_c8* r, double a, double b, float c, float d);
FOR_EXPORT for_c8* dcdivdc(for_c8* r, double a, double b, double c, double d);
FOR_EXPORT for_c8* dcdivdc1(for_c8* r, double a, double b, double c, double d);
FOR_EXPORT for_c4_bits rdivc(float a, float c, float d);
FOR_EXPORT for_c4* rdivc1(for_c4* r, float a, float c, float d);
FOR_EXPORT for_c8* dpdivc(for_c8* r, double a, float c, float d);
FOR_EXPORT for_c8* dpdivc1(for_c8* r, double a, float c, float d);
FOR_EXPORT for_c8* dpdivdc(for_c8* r, double a, double c, double d);
FOR_EXPORT for_c8* dpdivdc1(for_c8* r, double a, double c, double d);
FOR_EXPORT for_c4_bits creciprocal(float c, float d);
FOR_EXPORT for_c8* dcreciprocal(for_c8* r, double c, double d);

// Powers: base and exponent by value, complex operands as their parts.
FOR_EXPORT std::int32_t ipowi(std::int32_t b, std::int32_t n);
FOR_EXPORT std::int32_t ipowi_e(std::int32_t b, std::int32_t n);
FOR_EXPORT long double fpowi(float x, std::int32_t n);
FOR_EXPORT long double fpowi_e(float x, std::int32_t n);
FOR_EXPORT long double dpowi(double x, std::int32_t n);
FOR_EXPORT long double dpowi_e(double x, std::int32_t n);
FOR_EXPORT for_c4_bits cpowi(float re, float im, std::int32_t n);
FOR_EXPORT for_c4* cpowi1(for_c4* result, float re, float im, std::int32_t n);
FOR_EXPORT for_c8* dcpowi(for_c8* result, double re, double im, std::int32_t n);
FOR_EXPORT for_c8* dcpowi1(for_c8* result, double re, double im, std::int32_t n);
FOR_EXPORT long double ipowr(std::int32_t b, float y);
FOR_EXPORT long double ipowd(std::int32_t b, double y);
FOR_EXPORT long double rpowr(float x, float y);
FOR_EXPORT long double dpowd(double x, double y);
FOR_EXPORT for_c4_bits cpowc(float a, float b, float p, float q);
FOR_EXPORT for_c4* cpowc1(for_c4* result, float a, float b, float p, float q);
FOR_EXPORT for_c8* dcpowdc(for_c8* result, double a, double b, double p, double q);
FOR_EXPORT for_c8* dcpowdc1(for_c8* result, double a, double b, double p, double q);
FOR_EXPORT for_c4* fpowc1(for_c4* result, float x, float p, float q);
FOR_EXPORT for_c4* cpowf1(for_c4* result, float a, float b, float x);
FOR_EXPORT for_c8* cpowd1(for_c8* result, float a, float b, double x);
FOR_EXPORT for_c8* dpowdc(for_c8* result, double x, double p, double q);
FOR_EXPORT for_c8* dpowc1(for_c8* result, double x, float p, float q);
FOR_EXPORT for_c8* cpowdc1(for_c8* result, float a, float b, double p, double q);
FOR_EXPORT for_c8* dcpowd(for_c8* result, double a, double b, double x);
FOR_EXPORT for_c8* dcpowc1(for_c8* result, double a, double b, float p, float q);

// The value interface: extended-precision arguments and result. Each
// _FI routine has an _FII twin (checked and unchecked).
FOR_EXPORT long double _FIacos(long double x);
FOR_EXPORT long double _FIIacos(long double x);
FOR_EXPORT long double _FIacosd(float x);
FOR_EXPORT long double _FIIacosd(float x);
FOR_EXPORT long double _FIaint(long double x);
FOR_EXPORT long double _FIIaint(long double x);
FOR_EXPORT long double _FIalog10(long double x);
FOR_EXPORT long double _FIIalog10(long double x);
FOR_EXPORT long double _FIamod(long double a, long double p);
FOR_EXPORT long double _FIIamod(long double a, long double p);
FOR_EXPORT long double _FIanint(long double x);
FOR_EXPORT long double _FIIanint(long double x);
FOR_EXPORT long double _FIasin(long double x);
FOR_EXPORT long double _FIIasin(long double x);
FOR_EXPORT long double _FIasind(float x);
FOR_EXPORT long double _FIIasind(float x);
FOR_EXPORT long double _FIatan(long double x);
FOR_EXPORT long double _FIIatan(long double x);
FOR_EXPORT long double _FIatan2(long double y, long double x);
FOR_EXPORT long double _FIIatan2(long double y, long double x);
FOR_EXPORT long double _FIatan2d(float y, float x);
FOR_EXPORT long double _FIIatan2d(float y, float x);
FOR_EXPORT long double _FIatand(float x);
FOR_EXPORT long double _FIIatand(float x);
FOR_EXPORT long double _FIcos(long double x);
FOR_EXPORT long double _FIcosd(float x);
FOR_EXPORT long double _FIIcosd(float x);
FOR_EXPORT long double _FIcosh(long double x);
FOR_EXPORT long double _FIIcosh(long double x);
FOR_EXPORT long double _FIcotan(long double x);
FOR_EXPORT long double _FIIcotan(long double x);
FOR_EXPORT long double _FIdacosd(double x);
FOR_EXPORT long double _FIIdacosd(double x);
FOR_EXPORT long double _FIdasind(double x);
FOR_EXPORT long double _FIIdasind(double x);
FOR_EXPORT long double _FIdatan2d(double y, double x);
FOR_EXPORT long double _FIIdatan2d(double y, double x);
FOR_EXPORT long double _FIdatand(double x);
FOR_EXPORT long double _FIIdatand(double x);
FOR_EXPORT long double _FIdcosd(double x);
FOR_EXPORT long double _FIIdcosd(double x);
FOR_EXPORT long double _FIdim(long double a, long double b);
FOR_EXPORT long double _FIIdim(long double a, long double b);
FOR_EXPORT long double _FIdprod(long double a, long double b);
FOR_EXPORT long double _FIdsind(double x);
FOR_EXPORT long double _FIIdsind(double x);
FOR_EXPORT long double _FIdtand(double x);
FOR_EXPORT long double _FIIdtand(double x);
FOR_EXPORT long double _FIexp(long double x);
FOR_EXPORT long double _FIIexp(long double x);
FOR_EXPORT long double _FIfexp(long double a, long double b);
FOR_EXPORT long double _FIIfexp(long double a, long double b);
FOR_EXPORT long double _FIfexp_(long double a, long double b);
FOR_EXPORT long double _FIIfexp_(long double a, long double b);
FOR_EXPORT long double _FIlog(long double x);
FOR_EXPORT long double _FIIlog(long double x);
FOR_EXPORT long double _FIsign(long double a, long double b);
FOR_EXPORT long double _FIIsign(long double a, long double b);
FOR_EXPORT long double _FIsin(long double x);
FOR_EXPORT long double _FIsind(float x);
FOR_EXPORT long double _FIIsind(float x);
FOR_EXPORT long double _FIsinh(long double x);
FOR_EXPORT long double _FIIsinh(long double x);
FOR_EXPORT long double _FIsqrt(long double x);
FOR_EXPORT long double _FItan(long double x);
FOR_EXPORT long double _FIItan(long double x);
FOR_EXPORT long double _FItand(float x);
FOR_EXPORT long double _FIItand(float x);
FOR_EXPORT long double _FItanh(long double x);
FOR_EXPORT long double _FIItanh(long double x);

// The complex members of the value interface are assembly thunks: their
// arguments are extended-precision values on the stack and their results
// come back on the x87 stack, which no C++ type describes. They are
// declared without parameters and called from assembly only.
FOR_EXPORT void _FIcabs();
FOR_EXPORT void _FIIcabs();
FOR_EXPORT void _FIccos();
FOR_EXPORT void _FIIccos();
FOR_EXPORT void _FIcdiv();
FOR_EXPORT void _FIIcdiv();
FOR_EXPORT void _FIcexp();
FOR_EXPORT void _FIIcexp();
FOR_EXPORT void _FIclog();
FOR_EXPORT void _FIIclog();
FOR_EXPORT void _FIcpow();
FOR_EXPORT void _FIIcpow();
FOR_EXPORT void _FIcsin();
FOR_EXPORT void _FIIcsin();
FOR_EXPORT void _FIcsqrt();
FOR_EXPORT void _FIIcsqrt();

// The address interface: every argument by address, real results in
// extended precision, integer results in the argument's kind, complex
// results written to the area passed first. Each _FX routine has an _FXI
// twin.
FOR_EXPORT long double _FXABS(const float* x);
FOR_EXPORT long double _FXIABS(const float* x);
FOR_EXPORT long double _FXACOS(const float* x);
FOR_EXPORT long double _FXIACOS(const float* x);
FOR_EXPORT long double _FXACOSD4(const float* x);
FOR_EXPORT long double _FXIACOSD4(const float* x);
FOR_EXPORT long double _FXAIMAG(const for_c4* z);
FOR_EXPORT long double _FXIAIMAG(const for_c4* z);
FOR_EXPORT long double _FXAINT(const float* x);
FOR_EXPORT long double _FXIAINT(const float* x);
FOR_EXPORT long double _FXALOG(const float* x);
FOR_EXPORT long double _FXIALOG(const float* x);
FOR_EXPORT long double _FXALOG10(const float* x);
FOR_EXPORT long double _FXIALOG10(const float* x);
FOR_EXPORT long double _FXAMOD(const float* a, const float* b);
FOR_EXPORT long double _FXIAMOD(const float* a, const float* b);
FOR_EXPORT long double _FXANINT(const float* x);
FOR_EXPORT long double _FXIANINT(const float* x);
FOR_EXPORT long double _FXAREAL(const for_c4* z);
FOR_EXPORT long double _FXIAREAL(const for_c4* z);
FOR_EXPORT long double _FXASIN(const float* x);
FOR_EXPORT long double _FXIASIN(const float* x);
FOR_EXPORT long double _FXASIND4(const float* x);
FOR_EXPORT long double _FXIASIND4(const float* x);
FOR_EXPORT long double _FXATAN(const float* x);
FOR_EXPORT long double _FXIATAN(const float* x);
FOR_EXPORT long double _FXATAN2(const float* a, const float* b);
FOR_EXPORT long double _FXIATAN2(const float* a, const float* b);
FOR_EXPORT long double _FXATAN2D4(const float* y, const float* x);
FOR_EXPORT long double _FXIATAN2D4(const float* y, const float* x);
FOR_EXPORT long double _FXATAND4(const float* x);
FOR_EXPORT long double _FXIATAND4(const float* x);
FOR_EXPORT long double _FXCABS(const for_c4* z);
FOR_EXPORT long double _FXICABS(const for_c4* z);
FOR_EXPORT for_c4* _FXCCOS(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICCOS(for_c4* r, const for_c4* z);
FOR_EXPORT long double _FXCDABS(const for_c8* z);
FOR_EXPORT long double _FXICDABS(const for_c8* z);
FOR_EXPORT for_c8* _FXCDCOS(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXICDCOS(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXCDEXP(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXICDEXP(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXCDLOG(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXICDLOG(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXCDSIN(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXICDSIN(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXCDSQRT(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXICDSQRT(for_c8* r, const for_c8* z);
FOR_EXPORT for_c4* _FXCEXP(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICEXP(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXCLOG(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICLOG(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXCONJG(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICONJG(for_c4* r, const for_c4* z);
FOR_EXPORT long double _FXCOS(const float* x);
FOR_EXPORT long double _FXICOS(const float* x);
FOR_EXPORT long double _FXCOSD4(const float* x);
FOR_EXPORT long double _FXICOSD4(const float* x);
FOR_EXPORT long double _FXCOSH(const float* x);
FOR_EXPORT long double _FXICOSH(const float* x);
FOR_EXPORT long double _FXCOTAN(const float* x);
FOR_EXPORT long double _FXICOTAN(const float* x);
FOR_EXPORT for_c4* _FXCSIN(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICSIN(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXCSQRT(for_c4* r, const for_c4* z);
FOR_EXPORT for_c4* _FXICSQRT(for_c4* r, const for_c4* z);
FOR_EXPORT long double _FXDABS(const double* x);
FOR_EXPORT long double _FXIDABS(const double* x);
FOR_EXPORT long double _FXDACOS(const double* x);
FOR_EXPORT long double _FXIDACOS(const double* x);
FOR_EXPORT long double _FXDACOSD4(const double* x);
FOR_EXPORT long double _FXIDACOSD4(const double* x);
FOR_EXPORT long double _FXDASIN(const double* x);
FOR_EXPORT long double _FXIDASIN(const double* x);
FOR_EXPORT long double _FXDASIND4(const double* x);
FOR_EXPORT long double _FXIDASIND4(const double* x);
FOR_EXPORT long double _FXDATAN(const double* x);
FOR_EXPORT long double _FXIDATAN(const double* x);
FOR_EXPORT long double _FXDATAN2(const double* a, const double* b);
FOR_EXPORT long double _FXIDATAN2(const double* a, const double* b);
FOR_EXPORT long double _FXDATAN2D4(const double* y, const double* x);
FOR_EXPORT long double _FXIDATAN2D4(const double* y, const double* x);
FOR_EXPORT long double _FXDATAND4(const double* x);
FOR_EXPORT long double _FXIDATAND4(const double* x);
FOR_EXPORT long double _FXDBLE(const float* x);
FOR_EXPORT long double _FXIDBLE(const float* x);
FOR_EXPORT for_c8* _FXDCONJG(for_c8* r, const for_c8* z);
FOR_EXPORT for_c8* _FXIDCONJG(for_c8* r, const for_c8* z);
FOR_EXPORT long double _FXDCOS(const double* x);
FOR_EXPORT long double _FXIDCOS(const double* x);
FOR_EXPORT long double _FXDCOSD4(const double* x);
FOR_EXPORT long double _FXIDCOSD4(const double* x);
FOR_EXPORT long double _FXDCOSH(const double* x);
FOR_EXPORT long double _FXIDCOSH(const double* x);
FOR_EXPORT long double _FXDCOTAN(const double* x);
FOR_EXPORT long double _FXIDCOTAN(const double* x);
FOR_EXPORT long double _FXDDIM(const double* a, const double* b);
FOR_EXPORT long double _FXIDDIM(const double* a, const double* b);
FOR_EXPORT long double _FXDEXP(const double* x);
FOR_EXPORT long double _FXIDEXP(const double* x);
FOR_EXPORT long double _FXDFLOATI(const std::int16_t* i);
FOR_EXPORT long double _FXIDFLOATI(const std::int16_t* i);
FOR_EXPORT long double _FXDFLOATJ(const std::int32_t* i);
FOR_EXPORT long double _FXIDFLOATJ(const std::int32_t* i);
FOR_EXPORT long double _FXDIM(const float* a, const float* b);
FOR_EXPORT long double _FXIDIM(const float* a, const float* b);
FOR_EXPORT long double _FXDIMAG(const for_c8* z);
FOR_EXPORT long double _FXIDIMAG(const for_c8* z);
FOR_EXPORT long double _FXDINT(const double* x);
FOR_EXPORT long double _FXIDINT(const double* x);
FOR_EXPORT long double _FXDLOG(const double* x);
FOR_EXPORT long double _FXIDLOG(const double* x);
FOR_EXPORT long double _FXDLOG10(const double* x);
FOR_EXPORT long double _FXIDLOG10(const double* x);
FOR_EXPORT long double _FXDMOD(const double* a, const double* b);
FOR_EXPORT long double _FXIDMOD(const double* a, const double* b);
FOR_EXPORT long double _FXDNINT(const double* x);
FOR_EXPORT long double _FXIDNINT(const double* x);
FOR_EXPORT long double _FXDPROD(const float* a, const float* b);
FOR_EXPORT long double _FXIDPROD(const float* a, const float* b);
FOR_EXPORT long double _FXDREAL(const for_c8* z);
FOR_EXPORT long double _FXIDREAL(const for_c8* z);
FOR_EXPORT long double _FXDSIGN(const double* a, const double* b);
FOR_EXPORT long double _FXIDSIGN(const double* a, const double* b);
FOR_EXPORT long double _FXDSIN(const double* x);
FOR_EXPORT long double _FXIDSIN(const double* x);
FOR_EXPORT long double _FXDSIND4(const double* x);
FOR_EXPORT long double _FXIDSIND4(const double* x);
FOR_EXPORT long double _FXDSINH(const double* x);
FOR_EXPORT long double _FXIDSINH(const double* x);
FOR_EXPORT long double _FXDSQRT(const double* x);
FOR_EXPORT long double _FXIDSQRT(const double* x);
FOR_EXPORT long double _FXDTAN(const double* x);
FOR_EXPORT long double _FXIDTAN(const double* x);
FOR_EXPORT long double _FXDTAND4(const double* x);
FOR_EXPORT long double _FXIDTAND4(const double* x);
FOR_EXPORT long double _FXDTANH(const double* x);
FOR_EXPORT long double _FXIDTANH(const double* x);
FOR_EXPORT long double _FXEXP(const float* x);
FOR_EXPORT long double _FXIEXP(const float* x);
FOR_EXPORT long double _FXFLOATI(const std::int16_t* i);
FOR_EXPORT long double _FXIFLOATI(const std::int16_t* i);
FOR_EXPORT long double _FXFLOATJ(const std::int32_t* i);
FOR_EXPORT long double _FXIFLOATJ(const std::int32_t* i);
FOR_EXPORT std::int16_t _FXIABS2(const std::int16_t* a);
FOR_EXPORT std::int16_t _FXIIABS2(const std::int16_t* a);
FOR_EXPORT std::int32_t _FXIABS4(const std::int32_t* a);
FOR_EXPORT std::int32_t _FXIIABS4(const std::int32_t* a);
FOR_EXPORT std::int16_t _FXIDFIX2(const double* x);
FOR_EXPORT std::int16_t _FXIIDFIX2(const double* x);
FOR_EXPORT std::int32_t _FXIDFIX4(const double* x);
FOR_EXPORT std::int32_t _FXIIDFIX4(const double* x);
FOR_EXPORT std::int16_t _FXIDIM2(const std::int16_t* a, const std::int16_t* b);
FOR_EXPORT std::int16_t _FXIIDIM2(const std::int16_t* a, const std::int16_t* b);
FOR_EXPORT std::int32_t _FXIDIM4(const std::int32_t* a, const std::int32_t* b);
FOR_EXPORT std::int32_t _FXIIDIM4(const std::int32_t* a, const std::int32_t* b);
FOR_EXPORT std::int16_t _FXIDNINT2(const double* x);
FOR_EXPORT std::int16_t _FXIIDNINT2(const double* x);
FOR_EXPORT std::int32_t _FXIDNINT4(const double* x);
FOR_EXPORT std::int32_t _FXIIDNINT4(const double* x);
FOR_EXPORT std::int16_t _FXIFIX2(const float* x);
FOR_EXPORT std::int16_t _FXIIFIX2(const float* x);
FOR_EXPORT std::int32_t _FXIFIX4(const float* x);
FOR_EXPORT std::int32_t _FXIIFIX4(const float* x);
FOR_EXPORT std::int16_t _FXISIGN2(const std::int16_t* a, const std::int16_t* b);
FOR_EXPORT std::int16_t _FXIISIGN2(const std::int16_t* a, const std::int16_t* b);
FOR_EXPORT std::int32_t _FXISIGN4(const std::int32_t* a, const std::int32_t* b);
FOR_EXPORT std::int32_t _FXIISIGN4(const std::int32_t* a, const std::int32_t* b);
FOR_EXPORT std::int16_t _FXMOD2(const std::int16_t* a, const std::int16_t* p);
FOR_EXPORT std::int16_t _FXIMOD2(const std::int16_t* a, const std::int16_t* p);
FOR_EXPORT std::int32_t _FXMOD4(const std::int32_t* a, const std::int32_t* p);
FOR_EXPORT std::int32_t _FXIMOD4(const std::int32_t* a, const std::int32_t* p);
FOR_EXPORT std::int16_t _FXNINT2(const float* x);
FOR_EXPORT std::int16_t _FXININT2(const float* x);
FOR_EXPORT std::int32_t _FXNINT4(const float* x);
FOR_EXPORT std::int32_t _FXININT4(const float* x);
FOR_EXPORT long double _FXSIGN(const float* a, const float* b);
FOR_EXPORT long double _FXISIGN(const float* a, const float* b);
FOR_EXPORT long double _FXSIN(const float* x);
FOR_EXPORT long double _FXISIN(const float* x);
FOR_EXPORT long double _FXSIND4(const float* x);
FOR_EXPORT long double _FXISIND4(const float* x);
FOR_EXPORT long double _FXSINH(const float* x);
FOR_EXPORT long double _FXISINH(const float* x);
FOR_EXPORT long double _FXSNGL(const double* x);
FOR_EXPORT long double _FXISNGL(const double* x);
FOR_EXPORT long double _FXSQRT(const float* x);
FOR_EXPORT long double _FXISQRT(const float* x);
FOR_EXPORT long double _FXTAN(const float* x);
FOR_EXPORT long double _FXITAN(const float* x);
FOR_EXPORT long double _FXTAND4(const float* x);
FOR_EXPORT long double _FXITAND4(const float* x);
FOR_EXPORT long double _FXTANH(const float* x);
FOR_EXPORT long double _FXITANH(const float* x);
