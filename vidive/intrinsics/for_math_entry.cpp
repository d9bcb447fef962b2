// The value interface of the math intrinsics: _FI routines (checked) and
// their unchecked _FII twins. Arguments arrive as extended-precision values
// in the order of the Fortran argument list, a complex argument as its real
// and imaginary part; real results go back on the x87 stack. Each routine
// holds the math-call marker at its routine number while it runs.
#include <cmath>

#include "for_math.h"

namespace {

using ld = long double;

// A routine backed by the C library: the marker names it for the call.
template <typename F>
ld marked(std::int32_t number, F f) {
  for_math_call call(number);
  return f();
}

ld tanh_limited(ld x) {
  if (!(x < 11357.0L)) return 1.0L;
  return std::tanh(x);
}

}  // namespace

FOR_EXPORT ld _FIcos(ld x) { return marked(FOR_MATH_COS, [&] { return for__cos_ext(x); }); }
FOR_EXPORT ld _FIsin(ld x) { return marked(FOR_MATH_SIN, [&] { return for__sin_ext(x); }); }
FOR_EXPORT ld _FItan(ld x) { return marked(FOR_MATH_TAN, [&] { return for__tan_ext(x); }); }
FOR_EXPORT ld _FIItan(ld x) { return marked(FOR_MATH_TAN, [&] { return for__tan_ext(x); }); }
FOR_EXPORT ld _FIsqrt(ld x) { return marked(FOR_MATH_SQRT, [&] { return std::sqrt(x); }); }
FOR_EXPORT ld _FIlog(ld x) { return marked(FOR_MATH_LOG, [&] { return std::log(x); }); }
FOR_EXPORT ld _FIIlog(ld x) { return marked(FOR_MATH_LOG, [&] { return std::log(x); }); }
FOR_EXPORT ld _FIalog10(ld x) { return marked(FOR_MATH_LOG10, [&] { return std::log10(x); }); }
FOR_EXPORT ld _FIIalog10(ld x) { return marked(FOR_MATH_LOG10, [&] { return std::log10(x); }); }
FOR_EXPORT ld _FIacos(ld x) { return marked(FOR_MATH_ACOS, [&] { return std::acos(x); }); }
FOR_EXPORT ld _FIIacos(ld x) { return marked(FOR_MATH_ACOS, [&] { return std::acos(x); }); }
FOR_EXPORT ld _FIasin(ld x) { return marked(FOR_MATH_ASIN, [&] { return std::asin(x); }); }
FOR_EXPORT ld _FIIasin(ld x) { return marked(FOR_MATH_ASIN, [&] { return std::asin(x); }); }
FOR_EXPORT ld _FIatan(ld x) { return marked(FOR_MATH_ATAN, [&] { return std::atan(x); }); }
FOR_EXPORT ld _FIIatan(ld x) { return marked(FOR_MATH_ATAN, [&] { return std::atan(x); }); }
FOR_EXPORT ld _FIatan2(ld y, ld x) {
  return marked(FOR_MATH_ATAN2, [&] { return std::atan2(y, x); });
}
FOR_EXPORT ld _FIIatan2(ld y, ld x) {
  return marked(FOR_MATH_ATAN2, [&] { return std::atan2(y, x); });
}
FOR_EXPORT ld _FIcosh(ld x) { return marked(FOR_MATH_COSH, [&] { return std::cosh(x); }); }
FOR_EXPORT ld _FIIcosh(ld x) { return marked(FOR_MATH_COSH, [&] { return std::cosh(x); }); }
FOR_EXPORT ld _FIsinh(ld x) { return marked(FOR_MATH_SINH, [&] { return std::sinh(x); }); }
FOR_EXPORT ld _FIIsinh(ld x) { return marked(FOR_MATH_SINH, [&] { return std::sinh(x); }); }
FOR_EXPORT ld _FItanh(ld x) { return marked(FOR_MATH_TANH, [&] { return tanh_limited(x); }); }
FOR_EXPORT ld _FIItanh(ld x) { return marked(FOR_MATH_TANH, [&] { return tanh_limited(x); }); }
FOR_EXPORT ld _FIexp(ld x) { return marked(FOR_MATH_EXP, [&] { return for__exp_ext(x); }); }
FOR_EXPORT ld _FIIexp(ld x) { return marked(FOR_MATH_EXP, [&] { return for__exp_ext(x); }); }
FOR_EXPORT ld _FIamod(ld a, ld p) { return marked(FOR_MATH_AMOD, [&] { return std::fmod(a, p); }); }
FOR_EXPORT ld _FIIamod(ld a, ld p) {
  return marked(FOR_MATH_AMOD, [&] { return std::fmod(a, p); });
}

// Real power. The checked form refuses a negative base, and a zero base
// unless the exponent is positive (or a NaN).
FOR_EXPORT ld _FIfexp_(ld a, ld b) {
  for_math_call call(FOR_MATH_POW);
  if (a < 0.0L || (a == 0.0L && !(b > 0.0L) && !std::isnan(b))) for__math_domain_error();
  return for__pow_ext(a, b);
}
FOR_EXPORT ld _FIfexp(ld a, ld b) { return marked(FOR_MATH_POW, [&] { return for__pow_ext(a, b); }); }
FOR_EXPORT ld _FIIfexp(ld a, ld b) { return marked(FOR_MATH_POW, [&] { return for__pow_ext(a, b); }); }
FOR_EXPORT ld _FIIfexp_(ld a, ld b) {
  return marked(FOR_MATH_POW, [&] { return for__pow_ext(a, b); });
}

// Cotangent: a zero or NaN argument has none.
FOR_EXPORT ld _FIcotan(ld x) {
  for_checked_call call(FOR_MATH_COTAN);
  if (x == 0.0L || std::isnan(x)) for__math_domain_error();
  return 1.0L / for__tan_ext(x);
}
FOR_EXPORT ld _FIIcotan(ld x) {
  if (x == 0.0L || std::isnan(x)) return x;
  return 1.0L / for__tan_ext(x);
}

// |A| with the sign of B; a negative zero B counts as not negative.
FOR_EXPORT ld _FIsign(ld a, ld b) {
  for_checked_call call(FOR_MATH_SIGN);
  if (std::isnan(b)) for__math_domain_error();
  return b < 0.0L ? -std::fabs(a) : std::fabs(a);
}
FOR_EXPORT ld _FIIsign(ld a, ld b) {
  return (b < 0.0L || std::isnan(b)) ? -std::fabs(a) : std::fabs(a);
}

FOR_EXPORT ld _FIdim(ld a, ld b) {
  for_checked_call call(FOR_MATH_DIM);
  if (std::isnan(a) || std::isnan(b)) for__math_domain_error();
  return b > a ? 0.0L : a - b;
}
FOR_EXPORT ld _FIIdim(ld a, ld b) { return b > a ? 0.0L : a - b; }

FOR_EXPORT ld _FIaint(ld x) { return std::trunc(x); }
FOR_EXPORT ld _FIIaint(ld x) { return std::trunc(x); }

// Halves away from zero, the sum formed in extended precision.
FOR_EXPORT ld _FIanint(ld x) {
  for_checked_call call(FOR_MATH_NINT);
  if (std::isnan(x)) for__math_domain_error();
  if (x < 0.0L) return std::trunc(x - 0.5L);
  if (x > 0.0L) return std::trunc(x + 0.5L);
  return 0.0L;
}
FOR_EXPORT ld _FIIanint(ld x) { return _FIanint(x); }

FOR_EXPORT ld _FIdprod(ld a, ld b) { return a * b; }

// Degree trigonometry. Sine and cosine reduce by 360 first and are exact
// at the multiples of 90 degrees; the others convert the radian result.
//
// The reduction to radians is exact: the remainder by 90 degrees is formed
// in degrees (exactly), and only an angle of at most 45 degrees is
// multiplied by pi/180. Multiplying the whole argument instead would leave
// an error of some 2**-64 times the argument in the angle, which near the
// zeros of the result (sind near 180) is most of its digits.
namespace {

constexpr ld kPiOver180 = 0.0174532925199432957692369076848861271L;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// 0, 1, 0, -1 for remainders 0, 90, 180, 270 (index 0 to 3), or -1 index.
int quadrant(ld r) {
  if (r == 0.0L) return 0;
  if (r == 90.0L) return 1;
  if (r == 180.0L) return 2;
  if (r == 270.0L) return 3;
  return -1;
}

// r degrees as k right angles and an angle of at most pi/4 radians.
ld right_angles(ld r, std::int32_t* k) {
  const ld q = std::nearbyint(r / 90.0L);
  *k = static_cast<std::int32_t>(q);
  return (r - 90.0L * q) * kPiOver180;
}

// The sine of r degrees with |r| < 360.
ld sine_degrees(ld r, std::int32_t shift) {
  std::int32_t k;
  const ld a = right_angles(r, &k);
  switch ((k + shift) & 3) {
    case 0: return std::sin(a);
    case 1: return std::cos(a);
    case 2: return -std::sin(a);
    default: return -std::cos(a);
  }
}

ld sind(ld x) {
  for_math_call call(FOR_MATH_SIN);
  const ld r = std::fmod(x, 360.0L);
  constexpr ld kExact[] = {0.0L, 1.0L, 0.0L, -1.0L};
  const int q = quadrant(r);
  if (std::isnan(r)) return r;
  return q >= 0 ? kExact[q] : sine_degrees(r, 0);
}

ld cosd(ld x) {
  for_math_call call(FOR_MATH_COS);
  const ld r = std::fmod(x, 360.0L);
  constexpr ld kExact[] = {1.0L, 0.0L, -1.0L, 0.0L};
  const int q = quadrant(r);
  if (std::isnan(r)) return r;
  return q >= 0 ? kExact[q] : sine_degrees(r, 1);
}

// The tangent has period 180 degrees: tan of the angle, or -1 / tan of it
// after an odd number of right angles.
ld tand(ld x) {
  for_math_call call(FOR_MATH_TAN);
  const ld r = std::fmod(x, 180.0L);
  if (std::isnan(r)) return r;
  std::int32_t k;
  const ld a = right_angles(r, &k);
  return (k & 1) ? -1.0L / std::tan(a) : std::tan(a);
}

ld asind(ld x) { return marked(FOR_MATH_ASIN, [&] { return std::asin(x) / kRadiansPerDegree; }); }
ld acosd(ld x) { return marked(FOR_MATH_ACOS, [&] { return std::acos(x) / kRadiansPerDegree; }); }
ld atand(ld x) { return marked(FOR_MATH_ATAN, [&] { return std::atan(x) / kRadiansPerDegree; }); }
ld atan2d(ld y, ld x) {
  return marked(FOR_MATH_ATAN2, [&] { return std::atan2(y, x) / kRadiansPerDegree; });
}

}  // namespace

#define ZZ_DEGREE_ENTRIES(suffix, T)                                            \
  FOR_EXPORT ld _FI##suffix##sind(T x) { return sind(x); }                      \
  FOR_EXPORT ld _FII##suffix##sind(T x) { return sind(x); }                     \
  FOR_EXPORT ld _FI##suffix##cosd(T x) { return cosd(x); }                      \
  FOR_EXPORT ld _FII##suffix##cosd(T x) { return cosd(x); }                     \
  FOR_EXPORT ld _FI##suffix##tand(T x) { return tand(x); }                      \
  FOR_EXPORT ld _FII##suffix##tand(T x) { return tand(x); }                     \
  FOR_EXPORT ld _FI##suffix##asind(T x) { return asind(x); }                    \
  FOR_EXPORT ld _FII##suffix##asind(T x) { return asind(x); }                   \
  FOR_EXPORT ld _FI##suffix##acosd(T x) { return acosd(x); }                    \
  FOR_EXPORT ld _FII##suffix##acosd(T x) { return acosd(x); }                   \
  FOR_EXPORT ld _FI##suffix##atand(T x) { return atand(x); }                    \
  FOR_EXPORT ld _FII##suffix##atand(T x) { return atand(x); }                   \
  FOR_EXPORT ld _FI##suffix##atan2d(T y, T x) { return atan2d(y, x); }          \
  FOR_EXPORT ld _FII##suffix##atan2d(T y, T x) { return atan2d(y, x); }

ZZ_DEGREE_ENTRIES(, float)
ZZ_DEGREE_ENTRIES(d, double)
#undef ZZ_DEGREE_ENTRIES
