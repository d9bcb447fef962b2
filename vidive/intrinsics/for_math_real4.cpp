// Sine and cosine of REAL(4) arguments, computed in double precision: the argument is reduced by pi/2 in three parts (exact
// for every REAL(4) below 2**20) and the Taylor series evaluated, which
// leaves an error far below a REAL(4) ulp, so the caller's rounding gives
// the correctly rounded result or its neighbour. Larger, infinite and NaN
// arguments go to the C library's double functions.
#include <cmath>
#include <cstdint>

#include "for_math.h"

namespace {

// pi/2 in three parts of 33, 33 and 53 bits: k times each of the first two
// is exact for |k| < 2**20.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Mid = 0x1.0b4611a6p-34;
constexpr double kPio2Lo = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kRoundShift = 0x1.8p52;
constexpr double kReducedLimit = 0x1p20;

// sin r and cos r for |r| <= pi/4: the series to r**13 and r**14, whose
// first omitted term is below 1e-12 of the result.
double sin_series(double r) {
  const double z = r * r;
  return r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 +
         z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0))))));
}

double cos_series(double r) {
  const double z = r * r;
  return 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 +
         z * (-1.0 / 3628800 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0)))))));
}

// x = k * pi/2 + r with |r| <= pi/4 (a little more where rounding of k
// moves it); returns k.
std::int32_t reduce(double x, double* r) {
  const double k = (x * kTwoOverPi + kRoundShift) - kRoundShift;
  *r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
  return static_cast<std::int32_t>(k);
}

// The sine of r + quadrant * pi/2.
double sine_quadrant(double r, std::int32_t quadrant) {
  switch (quadrant & 3) {
    case 0: return sin_series(r);
    case 1: return cos_series(r);
    case 2: return -sin_series(r);
    default: return -cos_series(r);
  }
}

}  // namespace

FOR_EXPORT long double sin_r(const float* x) {
  const double d = *x;
  if (!(std::fabs(d) < kReducedLimit)) return std::sin(d);
  double r;
  const std::int32_t k = reduce(d, &r);
  return sine_quadrant(r, k);
}

FOR_EXPORT long double cos_r(const float* x) {
  const double d = *x;
  if (!(std::fabs(d) < kReducedLimit)) return std::cos(d);
  double r;
  const std::int32_t k = reduce(d, &r);
  return sine_quadrant(r, k + 1);
}
