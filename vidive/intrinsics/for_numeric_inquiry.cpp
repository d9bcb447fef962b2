// Model-number intrinsics and IEEE classification (module
// for_numeric_inquiry). The split x = f * 2**e comes from the C run-time's
// frexp, scaling from ldexp, both in the kind of the argument, so that a
// result is rounded once, to its kind. NEAREST and the classification work
// on the bit pattern.
#include <cmath>
#include <cstring>
#include <limits>

#include "for_catalog.h"
#include "for_diags.h"
#include "for_numeric.h"

namespace {

// Every report of the intrinsics is raised with this context.
constexpr std::int32_t kContext = 16;

template <class T>
struct model;

template <>
struct model<float> {
  using bits = std::uint32_t;
  static constexpr int digits = 24;
  static constexpr int min_exponent = -125;  // TINY = 2**(min_exponent - 1)
  static float frexp(float x, int* e) { return std::frexp(x, e); }
  static float ldexp(float x, int e) { return std::ldexp(x, e); }
};

template <>
struct model<double> {
  using bits = std::uint64_t;
  static constexpr int digits = 53;
  static constexpr int min_exponent = -1021;
  static double frexp(double x, int* e) { return std::frexp(x, e); }
  static double ldexp(double x, int e) { return std::ldexp(x, e); }
};

template <class T>
constexpr T tiny() {
  return std::numeric_limits<T>::min();
}

template <class T>
constexpr T huge() {
  return std::numeric_limits<T>::max();
}

// The result of a manipulation function for an infinity or a NaN: the NaN
// itself, or a new quiet NaN for an infinity.
template <class T>
T not_a_model_number(T x) {
  return std::isnan(x) ? x : std::numeric_limits<T>::quiet_NaN();
}

template <class T>
std::int32_t exponent_of(T x) {
  if (!std::isfinite(x)) return std::numeric_limits<std::int32_t>::max();
  if (x == 0) return 0;
  int e = 0;
  model<T>::frexp(x, &e);
  return e;
}

template <class T>
T fraction_of(T x) {
  if (!std::isfinite(x)) return not_a_model_number(x);
  if (x == 0) return x;
  int e = 0;
  return model<T>::frexp(x, &e);
}

template <class T>
T rrspacing_of(T x) {
  if (!std::isfinite(x)) return not_a_model_number(x);
  if (x == 0) return 0;
  int e = 0;
  return model<T>::ldexp(std::fabs(model<T>::frexp(x, &e)), model<T>::digits);
}

// 2**(e - p), but never below TINY (so every denormal and zero give TINY).
template <class T>
T spacing_of(T x) {
  if (!std::isfinite(x)) return not_a_model_number(x);
  if (x == 0) return tiny<T>();
  int e = 0;
  model<T>::frexp(x, &e);
  int power = e - model<T>::digits;
  if (power < model<T>::min_exponent - 1) return tiny<T>();
  return model<T>::ldexp(1, power);
}

template <class T>
T setexp_of(T x, std::int32_t i) {
  if (!std::isfinite(x)) return not_a_model_number(x);
  if (x == 0) return x;
  int e = 0;
  return model<T>::ldexp(model<T>::frexp(x, &e), i);
}

template <class T>
T from_bits(typename model<T>::bits b) {
  T x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

template <class T>
typename model<T>::bits to_bits(T x) {
  typename model<T>::bits b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// NEAREST: the neighbour of x toward +infinity (up) or -infinity. The
// bit pattern of a finite nonzero value moves by one unit, away from zero
// when the step goes the way of x's sign; for REAL(8) the pattern is one
// 64-bit integer, so the carry between its halves comes for free.
template <class T>
T nearest_of(T x, double s, bool flush_tiny) {
  if (s == 0) {
    __FF_error(static_cast<std::int32_t>(FOR_S_NEAZERS - FOR_MSG_FF_FIRST_CODE), kContext);
    return x;
  }
  if (std::isnan(x)) return x;
  if (std::isnan(s)) return std::numeric_limits<T>::quiet_NaN();
  bool up = s > 0;
  if (x == 0) return up ? tiny<T>() : -tiny<T>();
  bool outward = (x > 0) == up;
  if (std::isinf(x) && outward) return x;
  if (x == (up ? huge<T>() : -huge<T>())) return x + x;
  if (flush_tiny && x == tiny<T>() && !up) return 0;
  typename model<T>::bits b = to_bits(x);
  return from_bits<T>(outward ? b + 1 : b - 1);
}

// Classification from the fields of a value: the exponent all ones, all
// zeros or neither, whether the fraction is nonzero, the quiet bit.
std::int32_t classify(bool negative, std::uint32_t exponent, std::uint32_t all_ones, bool fraction,
                      bool quiet) {
  std::int32_t sign = negative ? 1 : 0;
  if (exponent == all_ones) {
    if (!fraction) return FOR_K_FP_POS_INF + sign;
    return quiet ? FOR_K_FP_QNAN : FOR_K_FP_SNAN;
  }
  if (exponent == 0) return (fraction ? FOR_K_FP_POS_DENORM : FOR_K_FP_POS_ZERO) + sign;
  return FOR_K_FP_POS_NORM + sign;
}

std::int32_t class_s(const void* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return classify(w >> 31, (w >> 23) & 0xFFu, 0xFFu, (w & 0x7FFFFFu) != 0, (w >> 22) & 1u);
}

std::int32_t class_t(const void* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return classify(w >> 63, static_cast<std::uint32_t>(w >> 52) & 0x7FFu, 0x7FFu,
                  (w & 0xFFFFFFFFFFFFFull) != 0, (w >> 51) & 1u);
}

std::int32_t class_x(const void* p) {
  std::uint32_t w[4];
  std::memcpy(w, p, sizeof w);
  std::uint32_t top = w[3];
  bool fraction = ((top & 0xFFFFu) | w[2] | w[1] | w[0]) != 0;
  return classify(top >> 31, (top >> 16) & 0x7FFFu, 0x7FFFu, fraction, (top >> 15) & 1u);
}

std::int32_t nan_flag(std::int32_t cls) {
  return cls == FOR_K_FP_SNAN || cls == FOR_K_FP_QNAN ? -1 : 0;
}

}  // namespace

FOR_EXPORT std::int32_t exponent_r(const float* x) { return exponent_of(*x); }
FOR_EXPORT std::int32_t exponent_d(const double* x) { return exponent_of(*x); }
FOR_EXPORT long double fraction_r(const float* x) { return fraction_of(*x); }
FOR_EXPORT long double fraction_d(const double* x) { return fraction_of(*x); }
FOR_EXPORT long double rrspacing_r(const float* x) { return rrspacing_of(*x); }
FOR_EXPORT long double rrspacing_d(const double* x) { return rrspacing_of(*x); }
FOR_EXPORT long double spacing_r(const float* x) { return spacing_of(*x); }
FOR_EXPORT long double spacing_d(const double* x) { return spacing_of(*x); }

FOR_EXPORT long double scale_r(float x, std::int32_t i) { return model<float>::ldexp(x, i); }
FOR_EXPORT long double scale_d(double x, std::int32_t i) { return model<double>::ldexp(x, i); }
FOR_EXPORT long double setexp_r(float x, std::int32_t i) { return setexp_of(x, i); }
FOR_EXPORT long double setexp_d(double x, std::int32_t i) { return setexp_of(x, i); }

// REAL(4) steps from TINY toward zero into the denormals; REAL(8) gives 0.
FOR_EXPORT long double nearest_r(float x, double s) { return nearest_of(x, s, false); }
FOR_EXPORT long double nearest_d(double x, double s) { return nearest_of(x, s, true); }

FOR_EXPORT std::int32_t for_fp_class_s_(const float* x) { return class_s(x); }
FOR_EXPORT std::int32_t for_fp_class_t_(const double* x) { return class_t(x); }
FOR_EXPORT std::int32_t for_fp_class_x_(const void* x) { return class_x(x); }
FOR_EXPORT std::int32_t for_is_nan_s_(const float* x) { return nan_flag(class_s(x)); }
FOR_EXPORT std::int32_t for_is_nan_t_(const double* x) { return nan_flag(class_t(x)); }
FOR_EXPORT std::int32_t for_is_nan_x_(const void* x) { return nan_flag(class_x(x)); }
