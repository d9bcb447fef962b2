// Unpacking and packing of the binary formats (IEEE S and T, VAX F, D, G
// and H, Cray), and the common driver of every foreign conversion.
#include "cvt/cvt_foreign_form.h"
#include "for_cvt_foreign.h"

namespace cvt_foreign {

// Builds a left-justified bit image. frac arrives left-justified too and is shifted down past the
// sign and exponent, so exp must fit in ebits bits and frac must be clear below its top fbits
// bits.
static Bits128 fields(std::uint32_t sign, std::uint32_t exp, Bits128 frac,
                      const BinFormat& f) {
  Bits128 v = shr(frac, 1 + f.ebits);
  v.hi |= static_cast<std::uint64_t>(sign) << 63;
  v.hi |= static_cast<std::uint64_t>(exp) << (63 - f.ebits);
  return v;
}

Bits128 largest_bin(const BinFormat& f, std::uint32_t sign) {
  Bits128 ones = shl({~0ull, ~0ull}, 128 - f.fbits);
  return fields(sign, static_cast<std::uint32_t>(f.emax), ones, f);
}

// emax + 1 is the all-ones exponent for the IEEE formats (255 for S). For VAX F it would be 256,
// too large for the 8-bit field, so callers test for IEEE first.
Bits128 infinity_bin(const BinFormat& f, std::uint32_t sign) {
  return fields(sign, static_cast<std::uint32_t>(f.emax + 1), {0, 0}, f);
}

Value unpack_bin(Bits128 bits, const BinFormat& f) {
  Value v{static_cast<std::uint32_t>(bits.hi >> 63), kZero, 0, {0, 0}};
  std::uint32_t exp = static_cast<std::uint32_t>(
      (bits.hi << 1) >> (64 - f.ebits));
  Bits128 frac = shl(bits, 1 + f.ebits);
  frac = shl(shr(frac, 128 - f.fbits), 128 - f.fbits);
  std::int32_t e = static_cast<std::int32_t>(exp);
  if (f.ieee) {
    if (e == 0 && is_zero(frac)) return v;
    if (e == f.emax + 1) {
      v.cls = is_zero(frac) ? kInfinity : kInvalid;
      return v;
    }
    // With no hidden bit, the fraction is shifted up until its leading 1 is on top, and x is
    // lowered to match. The smallest S denormal has lz = 22, so x = 1 - 126 - 1 - 22 = -148, and
    // binary 0.1 * 2^-148 is 2^-149.
    if (e == 0) {  // denormal
      int lz = clz(frac);
      v.cls = kFinite;
      v.m = shl(frac, lz);
      v.x = f.emin - f.xoff - 1 - lz;
      return v;
    }
  } else if (!f.hidden) {  // Cray: explicit leading bit
    if (e == 0 && is_zero(frac)) return v;
    if (e < f.emin || e > f.emax || (frac.hi >> 63) == 0) {
      v.cls = kInvalid;
      return v;
    }
  } else if (e == 0) {  // VAX: zero or the reserved operand
    v.cls = v.sign ? kInvalid : kZero;
    v.sign = 0;
    return v;
  }
  v.cls = kFinite;
  v.x = e - f.xoff;
  v.m = f.hidden ? shr(frac, 1) : frac;
  if (f.hidden) v.m.hi |= 1ull << 63;
  return v;
}

static std::int32_t pack_overflow(const Value& v, const BinFormat& f,
                                  Rounding mode, Bits128* out) {
  if (!overflow_to_infinity(mode, v.sign)) *out = largest_bin(f, v.sign);
  else if (f.ieee) *out = infinity_bin(f, v.sign);
  else if (f.hidden) *out = {0x8000ull << 48, 0};  // VAX reserved operand
  else *out = {0x6000000000000000ull, 0};          // Cray
  return CVT_FOREIGN_OVERFLOW;
}

std::int32_t pack_bin(Value v, const BinFormat& f, Rounding mode,
                      std::int32_t underflow_status, Bits128* out) {
  int full = f.fbits + (f.hidden ? 1 : 0);
  int below = f.emin - (v.x + f.xoff);  // positions below the normal range
  // An IEEE value loses one bit of precision for each position below the normal range. For S, full
  // is 24 and 2^-149 has x = -148, so below is 23 and one bit is kept.
  if (f.ieee && below > 0) {
    // Reducing the value to a sticky bit and setting below to full makes round_to keep no bits.
    // kUp or kDown can still lift it to the smallest denormal when they point away from zero; the
    // other modes give zero.
    if (below > full) {  // below half the smallest denormal: sticky only
      v.m = {0, is_zero(v.m) ? 0ull : 1ull};
      v.x += below - full;
      below = full;
    }
    round_to(&v, full - below, mode);
    // Rounding may have carried into x. If that reaches the smallest normal number, below is now 0
    // and the code after the branches packs it as a normal value.
    below = f.emin - (v.x + f.xoff);
    if (below > 0) {
      *out = fields(v.sign, 0, shr(v.m, below - 1), f);
      return underflow_status;
    }
  } else {
    round_to(&v, full, mode);
  }
  std::int32_t e = v.x + f.xoff;
  // Tested after rounding, because a carry can raise e past emax: an S mantissa of 24 ones rounded
  // up at e = 254 becomes e = 255.
  if (e > f.emax) return pack_overflow(v, f, mode, out);
  if (e < f.emin) {  // zero: +0 for VAX, signed otherwise
    *out = fields(f.hidden && !f.ieee ? 0 : v.sign, 0, {0, 0}, f);
    return underflow_status;
  }
  Bits128 frac = f.hidden ? shl(v.m, 1) : v.m;
  *out = fields(v.sign, static_cast<std::uint32_t>(e), frac, f);
  return CVT_FOREIGN_NORMAL;
}

// Each binary pattern reads back as kInvalid in unpack_bin. IBM must be tested before the IEEE
// size, since bin is null there.
static Bits128 invalid_pattern(const Side& to) {
  if (to.ibm) return {0xFFull << 56, 0};
  if (to.vax) return {0x8000ull << 48, 0};
  if (!to.ieee) return {0x6000000000000000ull, 0};
  if (to.bin->bytes == 4) return {0x7FBFFFFFull << 32, 0};
  return {0x7FF7FFFFFFFFFFFFull, 0};
}

static std::int32_t special(const Value& v, const Side& to, Bits128* out) {
  if (v.cls == kInvalid) {
    *out = invalid_pattern(to);
    return CVT_FOREIGN_INVALID_INPUT;
  }
  if (v.cls == kZero) {
    *out = {to.vax ? 0ull : static_cast<std::uint64_t>(v.sign) << 63, 0};
    return CVT_FOREIGN_NORMAL;
  }
  std::int32_t status = v.sign ? CVT_FOREIGN_NEG_INFINITY
                               : CVT_FOREIGN_POS_INFINITY;
  if (to.ibm) {
    *out = largest_ibm(to.ibm_bytes, v.sign);
    return CVT_FOREIGN_NORMAL;
  }
  if (to.vax) *out = {0x8000ull << 48, 0};
  else if (to.ieee) *out = infinity_bin(*to.bin, v.sign);
  else *out = {v.sign ? 0xE000000000000000ull : 0x6000000000000000ull, 0};
  return status;
}

static int side_bytes(const Side& s) { return s.bin ? s.bin->bytes : s.ibm_bytes; }

static ByteOrder side_order(const Side& s, std::uint32_t options) {
  if (s.ieee) return (options & CVT_FOREIGN_BIG_ENDIAN_IEEE) ? kBig : kLittle;
  return s.vax ? kVaxWords : kBig;
}

// The input is loaded whole before anything is stored, so in and out may overlap. A bad option
// word returns before out is touched; otherwise a result is stored whatever the status.
std::int32_t convert(const void* in, std::uint32_t options, void* out,
                     const Side& from, const Side& to) {
  Rounding mode;
  if (!parse_options(options, to.vax ? kVax : kNearest, &mode))
    return CVT_FOREIGN_INVALID_OPTION;
  std::int32_t under = (options & CVT_FOREIGN_REPORT_UNDERFLOW)
                           ? CVT_FOREIGN_UNDERFLOW : CVT_FOREIGN_NORMAL;
  Bits128 bits = load(in, side_bytes(from), side_order(from, options));
  Value v = from.ibm ? unpack_ibm(bits, from.ibm_bytes)
                     : unpack_bin(bits, *from.bin);
  Bits128 result{0, 0};
  std::int32_t status;
  if (v.cls != kFinite) status = special(v, to, &result);
  else if (to.ibm) status = pack_ibm(v, to.ibm_bytes, mode, under, &result);
  else status = pack_bin(v, *to.bin, mode, under, &result);
  store(result, side_bytes(to), side_order(to, options), out);
  return status;
}

}  // namespace cvt_foreign
