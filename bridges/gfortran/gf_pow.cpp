// Exponentiation with an integer exponent, as gfortran -m32 emits it for
// ** when the exponent is an integer variable: _gfortran_pow_<base>_<exp>
// on the library's integer, real and complex power routines. Exponents of
// INTEGER(8) within 32 bits take the same routines; beyond 32 bits the
// result can only be 0, 1, -1, an infinity or a NaN, and the C library's
// pow gives it.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "gf_export.h"
#include "gf_lib.h"

// The library's power routines take their operands by value and give the
// COMPLEX(4) result as one 8-byte value, COMPLEX(8) results through a
// result area (for_c8).
using zz_c4 = for_c4;
using zz_c8 = for_c8;

namespace {

bool fits_i32(std::int64_t n) { return n >= INT32_MIN && n <= INT32_MAX; }

// Zero to a negative power is the library's error 710, as for INTEGER(4).
constexpr zz_i32 kIntZeroNegIndex = 0xC00002C6 - 0xC000021C;
constexpr zz_i32 kIntrinsicContext = 16;

// INTEGER(8) has no routine of its own in the library: the same rules on
// 64 bits, the products wrapping.
std::int64_t power_i8(std::int64_t b, std::int64_t n) {
  if (n == 0) return 1;
  if (n < 0) {
    if (b == 0) __FF_error(kIntZeroNegIndex, kIntrinsicContext);
    if (b == 1) return 1;
    if (b == -1) return (n & 1) ? -1 : 1;
    return 0;
  }
  std::uint64_t result = 1, base = static_cast<std::uint64_t>(b);
  std::uint64_t e = static_cast<std::uint64_t>(n);
  for (;;) {
    if (e & 1u) result *= base;
    if (e <= 1) break;
    e >>= 1;
    base *= base;
  }
  return static_cast<std::int64_t>(result);
}

std::complex<float> c4_result(std::uint64_t bits) {
  zz_c4 z;
  std::memcpy(&z, &bits, sizeof z);
  return {z.re, z.im};
}

}  // namespace

GF_EXPORT zz_i32 _gfortran_pow_i4_i4(zz_i32 b, zz_i32 n) { return ipowi(b, n); }
GF_EXPORT std::int64_t _gfortran_pow_i8_i8(std::int64_t b, std::int64_t n) {
  return power_i8(b, n);
}

GF_EXPORT float _gfortran_pow_r4_i4(float x, zz_i32 n) { return static_cast<float>(fpowi(x, n)); }
GF_EXPORT double _gfortran_pow_r8_i4(double x, zz_i32 n) {
  return static_cast<double>(dpowi(x, n));
}
GF_EXPORT float _gfortran_pow_r4_i8(float x, std::int64_t n) {
  if (fits_i32(n)) return static_cast<float>(fpowi(x, static_cast<zz_i32>(n)));
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(n)));
}
GF_EXPORT double _gfortran_pow_r8_i8(double x, std::int64_t n) {
  if (fits_i32(n)) return static_cast<double>(dpowi(x, static_cast<zz_i32>(n)));
  return std::pow(x, static_cast<double>(n));
}

GF_EXPORT _Complex float _gfortran_pow_c4_i4(_Complex float z, zz_i32 n) {
  const std::complex<float> r = c4_result(cpowi(__real__ z, __imag__ z, n));
  _Complex float out;
  __real__ out = r.real();
  __imag__ out = r.imag();
  return out;
}
GF_EXPORT _Complex double _gfortran_pow_c8_i4(_Complex double z, zz_i32 n) {
  zz_c8 r;
  dcpowi(&r, __real__ z, __imag__ z, n);
  _Complex double out;
  __real__ out = r.re;
  __imag__ out = r.im;
  return out;
}
GF_EXPORT _Complex float _gfortran_pow_c4_i8(_Complex float z, std::int64_t n) {
  if (fits_i32(n)) return _gfortran_pow_c4_i4(z, static_cast<zz_i32>(n));
  zz_c8 r;
  dcpowd(&r, __real__ z, __imag__ z, static_cast<double>(n));
  _Complex float out;
  __real__ out = static_cast<float>(r.re);
  __imag__ out = static_cast<float>(r.im);
  return out;
}
GF_EXPORT _Complex double _gfortran_pow_c8_i8(_Complex double z, std::int64_t n) {
  if (fits_i32(n)) return _gfortran_pow_c8_i4(z, static_cast<zz_i32>(n));
  zz_c8 r;
  dcpowd(&r, __real__ z, __imag__ z, static_cast<double>(n));
  _Complex double out;
  __real__ out = r.re;
  __imag__ out = r.im;
  return out;
}
