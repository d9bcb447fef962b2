// The IBM base-16 short (4-byte) and long (8-byte) formats, big-endian:
// sign, a 7-bit exponent biased by 64 and a fraction with no hidden digit.
#include "cvt/cvt_foreign_form.h"
#include "for_cvt_foreign.h"

namespace cvt_foreign {

static int ibm_fraction_bits(int bytes) { return bytes == 4 ? 24 : 56; }

Bits128 largest_ibm(int bytes, std::uint32_t sign) {
  Bits128 v = shl({~0ull, ~0ull}, 128 - 8 * bytes);
  v.hi &= ~(1ull << 63);
  v.hi |= static_cast<std::uint64_t>(sign) << 63;
  return v;
}

Value unpack_ibm(Bits128 bits, int bytes) {
  Value v{static_cast<std::uint32_t>(bits.hi >> 63), kZero, 0, {0, 0}};
  int e = static_cast<int>((bits.hi >> 56) & 0x7F);
  int fb = ibm_fraction_bits(bytes);
  Bits128 frac = shl(shr(shl(bits, 8), 128 - fb), 128 - fb);
  if (e == 0 && is_zero(frac)) return v;
  int lz = clz(frac);
  if (lz >= 4) {  // leading base-16 digit zero: not normalised
    v.cls = kInvalid;
    return v;
  }
  v.cls = kFinite;
  v.m = shl(frac, lz);
  v.x = 4 * (e - 64) - lz;
  return v;
}

// The base-16 exponent of 0.1m * 2^x: ceil(x / 4).
static int hex_exponent(int x) { return x >= 0 ? (x + 3) / 4 : -((-x) / 4); }

std::int32_t pack_ibm(Value v, int bytes, Rounding mode,
                      std::int32_t underflow_status, Bits128* out) {
  int fb = ibm_fraction_bits(bytes);
  int e = hex_exponent(v.x);
  round_to(&v, fb - (4 * e - v.x), mode);
  e = hex_exponent(v.x);
  if (e > 63) {
    *out = largest_ibm(bytes, v.sign);
    return CVT_FOREIGN_OVERFLOW;
  }
  std::uint64_t sign = static_cast<std::uint64_t>(v.sign) << 63;
  if (e < -63) {
    *out = {sign, 0};
    return underflow_status;
  }
  *out = shr(v.m, 8 + (4 * e - v.x));
  out->hi |= sign | (static_cast<std::uint64_t>(e + 64) << 56);
  return CVT_FOREIGN_NORMAL;
}

}  // namespace cvt_foreign

using namespace cvt_foreign;

CVT_FOREIGN_DEFINE(cvt_ibm_short_to_ieee_single, kSideIbmShort, kSideS)
CVT_FOREIGN_DEFINE(cvt_ibm_long_to_ieee_double, kSideIbmLong, kSideT)
CVT_FOREIGN_DEFINE(cvt_ieee_single_to_ibm_short, kSideS, kSideIbmShort)
CVT_FOREIGN_DEFINE(cvt_ieee_double_to_ibm_long, kSideT, kSideIbmLong)
