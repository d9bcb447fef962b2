// Digit generators of the real output conversion: one per format, behind
// one small interface. A generator turns a stored value into the decimal
// digits of its exact value, rounded at the requested place with a
// remainder of one half or more going up (away from zero). The field layout
// of cvt_real_out.cpp only places those digits.
#pragma once

#include <cstdint>

namespace cvt_ro {

// Generator statuses.
enum : int {
  RD_DONE = 0,
  RD_NO_DIGITS = 6,  // no digit can be produced (fewer than one requested)
  RD_NAN = 10,
  RD_ZERO = 11,      // the value, or its rounded value, is zero
  RD_INFINITY = 12,
};

// Sign classes of the stored value.
enum : int {
  RD_CLASS_NAN = 0,
  RD_CLASS_ZERO = 1,
  RD_CLASS_SUBNORMAL = 2,
  RD_CLASS_NORMAL = 3,
  RD_CLASS_INFINITY = 4,
};

enum rd_mode : int {
  RD_SIGNIFICANT,  // n significant digits
  RD_FIXED,        // rounded n places after the decimal point, at most cap digits
};

struct rd_result {
  int count;       // digits written to the buffer, buf[0] the first significant one
  int exp10;       // N: the value is 0.d1 d2 d3 ... * 10^N with d1 nonzero
  int sign_class;  // +-1 zero, +-2 subnormal, +-3 normal, +-4 infinity, 0 NaN
  int status;      // RD_DONE, RD_NO_DIGITS, RD_NAN, RD_ZERO, RD_INFINITY
  bool exact;      // the digits are the value itself, nothing was rounded off
};

// A finite nonzero value as m * 2^e, m > 0.
struct rd_binary {
  std::uint64_t m;
  int e;
};

// Decodes the sign class; for a finite nonzero value also m and e. Inline:
// every conversion starts here.
inline int rd_decode_s(std::uint32_t bits, rd_binary* v) {
  int sign = (bits >> 31) ? -1 : 1;
  std::uint32_t ex = (bits >> 23) & 0xFF, frac = bits & 0x7FFFFF;
  if (ex == 0xFF) return frac ? RD_CLASS_NAN : sign * RD_CLASS_INFINITY;
  if (ex == 0) {
    if (frac == 0) return sign * RD_CLASS_ZERO;
    *v = {frac, -149};
    return sign * RD_CLASS_SUBNORMAL;
  }
  *v = {frac | 0x800000u, int(ex) - 150};
  return sign * RD_CLASS_NORMAL;
}

inline int rd_decode_t(std::uint64_t bits, rd_binary* v) {
  int sign = (bits >> 63) ? -1 : 1;
  std::uint32_t ex = std::uint32_t(bits >> 52) & 0x7FF;
  std::uint64_t frac = bits & ((1ull << 52) - 1);
  if (ex == 0x7FF) return frac ? RD_CLASS_NAN : sign * RD_CLASS_INFINITY;
  if (ex == 0) {
    if (frac == 0) return sign * RD_CLASS_ZERO;
    *v = {frac, -1074};
    return sign * RD_CLASS_SUBNORMAL;
  }
  *v = {frac | (1ull << 52), int(ex) - 1075};
  return sign * RD_CLASS_NORMAL;
}

// The generators. In RD_SIGNIFICANT mode n digits are written (n >= 1), in
// RD_FIXED mode n + N digits capped at cap (one more after a carry out of
// the first digit). The buffer must hold the digit count plus 2. On
// RD_ZERO, count is 0 and exp10 is 0.
void rd_digits_s(std::uint32_t bits, rd_mode mode, int n, int cap, char* buf, rd_result* r);
void rd_digits_t(std::uint64_t bits, rd_mode mode, int n, int cap, char* buf, rd_result* r);

// A finite nonzero value with its mantissa shifted to the top bit.
struct rd_normalised {
  std::uint64_t m64;  // top bit set
  int E;              // the value lies in [2^E, 2^(E+1))
};

inline rd_normalised rd_normalise(const rd_binary& v) {
  std::uint32_t hi = std::uint32_t(v.m >> 32);
  int lz = hi ? __builtin_clz(hi) : 32 + __builtin_clz(std::uint32_t(v.m));
  return {v.m << lz, v.e - lz + 63};
}

// First guess of N from the binary exponent and 16 leading fraction bits:
// N or N - 1.
inline int rd_estimate_exp10(const rd_normalised& x) {
  int f16 = int((x.m64 >> 47) & 0xFFFF);
  if (x.E > -16384 && x.E < 16384) {  // every decoded value: l fits 31 bits, one 32x32 multiply
    std::int32_t l = x.E * 65536 + f16;
    std::int32_t c = l < 0 ? 0x4D104D43 : 0x4D104D42;
    return int((std::int64_t(l) * c) >> 48) + 1;
  }
  long long l = (long long)x.E * 65536 + f16;
  long long c = l < 0 ? 0x4D104D43ll : 0x4D104D42ll;
  return int((l * c) >> 48) + 1;
}

// The decimal exponent N of a finite nonzero value, or N - 1: a bound from
// the binary exponent and the leading fraction bits alone, that the field
// layout uses to see an overflowing F field before any digit is made.
inline int rd_exp10_estimate(const rd_binary& v) { return rd_estimate_exp10(rd_normalise(v)); }

// The same for a decoded value (either format).
void rd_digits(const rd_binary& v, rd_mode mode, int n, int cap, char* buf, rd_result* r);

// The exact big-integer generator alone (the fast path's fallback); tests
// compare the two.
void rd_digits_exact(const rd_binary& v, rd_mode mode, int n, int cap, char* buf, rd_result* r);

// The value once scaled to 19 significant digits: G editing keeps it from
// its decision for the digits that follow. zi is floor(x / 10^N * 10^19),
// zf its fraction less at most 2^-62; valid only when that floor is sure.
struct rd_scaled {
  bool valid;
  int exp10;
  std::uint64_t zi, zf;
};

// rd_digits from a kept scaling when it serves (1 to 18 digits), else the
// whole generator.
void rd_digits_scaled(const rd_binary& v, const rd_scaled& s, rd_mode mode, int n, int cap, char* buf,
                      rd_result* r);

// The exponent that G editing decides on: with the digits of v generated as
// for F form with p places after the point and at most cap digits, N' is N
// plus 1 when the first d significant digits are all 9 and the next one is
// 5 or more. Returns RD_DONE with *nprime set, or RD_ZERO when the F-form
// digits are all zero. scratch must hold cap + 2 characters.
// *keep receives the scaling when the fast path made one.
int rd_g_exponent(const rd_binary& v, int p, int d, int cap, char* scratch, int* nprime, rd_scaled* keep = nullptr);

}  // namespace cvt_ro
