// The complex members of the value interface. Their arguments are
// extended-precision values on the stack (a complex argument as real part
// then imaginary part, the dividend or base first); a complex result comes
// back as two values on the x87 stack, the real part in st(0) and the
// imaginary part in st(1). _FIcabs returns the modulus in st(0) and a
// success indication in eax (1 for success, 0 when its check failed inside
// another checked routine).
//
// C++ cannot return two x87 values, so each entry is a small assembly
// thunk: it passes the address of its arguments and of a result record to
// the routine that computes, then loads the result onto the x87 stack.
#include <cmath>

#include "for_math.h"

namespace {

using ld = long double;

// Thunk frame: 44 bytes keep the call 16-byte aligned; the two outgoing
// arguments at 0 and 4, the result record at 16 (24 bytes), the caller's
// arguments at 48.
#define ZZ_FI_COMPLEX_THUNK(name, impl)                                      \
  asm(".text\n"                                                              \
      ".globl " #name "\n"                                                   \
      ".type " #name ",@function\n" #name                                    \
      ":\n"                                                                  \
      "  subl $44, %esp\n"                                                   \
      "  leal 48(%esp), %eax\n"                                              \
      "  movl %eax, (%esp)\n"                                                \
      "  leal 16(%esp), %eax\n"                                              \
      "  movl %eax, 4(%esp)\n"                                               \
      "  call " #impl "\n"                                                   \
      "  fldt 28(%esp)\n"                                                    \
      "  fldt 16(%esp)\n"                                                    \
      "  addl $44, %esp\n"                                                   \
      "  ret\n"                                                              \
      ".size " #name ", .-" #name "\n");

// The modulus thunk keeps the computing routine's eax.
#define ZZ_FI_CABS_THUNK(name, impl)                                         \
  asm(".text\n"                                                              \
      ".globl " #name "\n"                                                   \
      ".type " #name ",@function\n" #name                                    \
      ":\n"                                                                  \
      "  subl $44, %esp\n"                                                   \
      "  leal 48(%esp), %eax\n"                                              \
      "  movl %eax, (%esp)\n"                                                \
      "  leal 16(%esp), %eax\n"                                              \
      "  movl %eax, 4(%esp)\n"                                               \
      "  call " #impl "\n"                                                   \
      "  fldt 16(%esp)\n"                                                    \
      "  addl $44, %esp\n"                                                   \
      "  ret\n"                                                              \
      ".size " #name ", .-" #name "\n");

bool is_nan(ld x) { return std::isnan(x); }

// The marker for one call: a checked routine marks a nesting, an unchecked
// twin simply holds its number.
class marker_scope {
 public:
  marker_scope(std::int32_t number, bool checked)
      : saved_(for__math_marker) {
    if (!checked || saved_ == 0) {
      for__math_marker = number;
    } else if (saved_ > 0) {
      for__math_marker = -saved_;
    }
  }
  marker_scope(const marker_scope&) = delete;
  marker_scope& operator=(const marker_scope&) = delete;
  ~marker_scope() { for__math_marker = saved_; }

 private:
  std::int32_t saved_;
};

// The modulus an unchecked twin takes: NaN parts simply propagate.
bool modulus(bool checked, ld x, ld y, ld* m);

// The checked modulus: NaN parts fail. Inside another checked routine the
// failure is handed back; called on its own it is reported.
bool checked_abs(ld x, ld y, ld* m) {
  for_checked_call call(FOR_MATH_CABS);
  if (is_nan(x) || is_nan(y)) {
    if (call.outermost()) for__math_domain_error();
    return false;
  }
  *m = for__cx_abs(x, y);
  return true;
}

for_cx args_cx(const ld* a) { return {a[0], a[1]}; }

bool modulus(bool checked, ld x, ld y, ld* m) {
  if (checked) return checked_abs(x, y, m);
  *m = for__cx_abs(x, y);
  return true;
}

for_cx cdiv(const ld* a) {
  for_checked_call call(FOR_MATH_CDIV);
  if (is_nan(a[2]) || is_nan(a[3])) for__math_domain_error();
  return for__cx_div(args_cx(a), args_cx(a + 2));
}

for_cx ccos(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CCOS, checked);
  return for__cx_cos(args_cx(a));
}

for_cx csin(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CSIN, checked);
  return for__cx_sin(args_cx(a));
}

for_cx cexp(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CEXP, checked);
  return for__cx_exp(args_cx(a));
}

for_cx clog(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CLOG, checked);
  ld m;
  if (!modulus(checked, a[0], a[1], &m)) for__math_domain_error();
  return for__cx_log(args_cx(a));
}

// s = sqrt((|z| + x) / 2) on the right half plane, else t = sqrt((|z| - x)
// / 2) with the sign of y; the other part is y / s / 2 (or y / t / 2).
for_cx csqrt(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CSQRT, checked);
  const ld x = a[0], y = a[1];
  ld m;
  if (!modulus(checked, x, y, &m) || (checked && is_nan(m))) for__math_domain_error();
  if (m == 0.0L) return {0.0L, 0.0L};
  if (x > 0.0L) {
    const ld s = std::sqrt((m + x) * 0.5L);
    return {s, y / s / 2.0L};
  }
  ld t = std::sqrt((m - x) * 0.5L);
  if (checked && is_nan(y)) for__math_domain_error();
  if (y < 0.0L) t = -t;
  return {y / t / 2.0L, t};
}

// exp(w log z); an exponent with no part unequal to zero gives 1 for every
// base, a zero base 0.
for_cx cpow(const ld* a, bool checked) {
  marker_scope call(FOR_MATH_CPOW, checked);
  const ld p = a[2], q = a[3];
  // An unordered comparison (a NaN part) does not count as unequal.
  const bool p_unequal = p < 0.0L || p > 0.0L, q_unequal = q < 0.0L || q > 0.0L;
  if (!p_unequal && !q_unequal) return {1.0L, 0.0L};
  ld m;
  if (!modulus(checked, a[0], a[1], &m) || (checked && is_nan(m))) for__math_domain_error();
  if (m == 0.0L) return {0.0L, 0.0L};
  const ld l = std::log(m);
  const ld theta = std::atan2(a[1], a[0]);
  const ld r = for__exp_ext(p * l - q * theta);
  const ld phi = p * theta + q * l;
  return {r * for__cos_ext(phi), r * for__sin_ext(phi)};
}

}  // namespace

// The routines the thunks call. The thunks' assembly names them; nothing
// else does, so they have no declaration of their own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-declarations"
extern "C" {
__attribute__((used)) void zz_fi_cdiv(const ld* a, for_cx* r) { *r = cdiv(a); }
#define ZZ_FI_PAIR(fn)                                                                \
  __attribute__((used)) void zz_fi_##fn(const ld* a, for_cx* r) { *r = fn(a, true); } \
  __attribute__((used)) void zz_fii_##fn(const ld* a, for_cx* r) { *r = fn(a, false); }
ZZ_FI_PAIR(ccos)
ZZ_FI_PAIR(csin)
ZZ_FI_PAIR(cexp)
ZZ_FI_PAIR(clog)
ZZ_FI_PAIR(csqrt)
ZZ_FI_PAIR(cpow)
#undef ZZ_FI_PAIR
__attribute__((used)) std::int32_t zz_fi_cabs(const ld* a, ld* r) {
  return checked_abs(a[0], a[1], r) ? 1 : 0;
}
__attribute__((used)) std::int32_t zz_fii_cabs(const ld* a, ld* r) {
  marker_scope call(FOR_MATH_CABS, false);
  *r = for__cx_abs(a[0], a[1]);
  return 1;
}
}
#pragma GCC diagnostic pop

ZZ_FI_COMPLEX_THUNK(_FIcdiv, zz_fi_cdiv)
ZZ_FI_COMPLEX_THUNK(_FIIcdiv, zz_fi_cdiv)
ZZ_FI_COMPLEX_THUNK(_FIccos, zz_fi_ccos)
ZZ_FI_COMPLEX_THUNK(_FIIccos, zz_fii_ccos)
ZZ_FI_COMPLEX_THUNK(_FIcsin, zz_fi_csin)
ZZ_FI_COMPLEX_THUNK(_FIIcsin, zz_fii_csin)
ZZ_FI_COMPLEX_THUNK(_FIcexp, zz_fi_cexp)
ZZ_FI_COMPLEX_THUNK(_FIIcexp, zz_fii_cexp)
ZZ_FI_COMPLEX_THUNK(_FIclog, zz_fi_clog)
ZZ_FI_COMPLEX_THUNK(_FIIclog, zz_fii_clog)
ZZ_FI_COMPLEX_THUNK(_FIcsqrt, zz_fi_csqrt)
ZZ_FI_COMPLEX_THUNK(_FIIcsqrt, zz_fii_csqrt)
ZZ_FI_COMPLEX_THUNK(_FIcpow, zz_fi_cpow)
ZZ_FI_COMPLEX_THUNK(_FIIcpow, zz_fii_cpow)
ZZ_FI_CABS_THUNK(_FIcabs, zz_fi_cabs)
ZZ_FI_CABS_THUNK(_FIIcabs, zz_fii_cabs)
