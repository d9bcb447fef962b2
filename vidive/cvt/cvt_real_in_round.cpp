// Decimal to binary for the text-to-real conversion: the kept digits D and
// the decimal exponent x give the value D * 10^x, which is rounded to the
// nearest value of the format (halves up in magnitude) or truncated.
//
// Three steps, each tried only when the one before cannot decide:
// 1. At most 19 digits and a normal result: the digits, normalised to 64
//    bits, times the high half of a truncated 128-bit power of five. The
//    exact product lies within two units of the high word, which decides
//    unless its bits below the rounding bit are all ones (or nearly).
// 2. The full 64 x 128-bit product of the leading 19 digits (and, when digits
//    follow them, of the leading digits plus one) bounds the exact value
//    from below and above; when both bounds round alike, that is the result.
// 3. An exact comparison of D * 10^x with the rounding threshold, in a
//    fixed-size big integer on the stack, settles the remaining cases: the
//    fields at or next to a halfway point.
#include <algorithm>

#include "cvt/real_parse.h"
#include "cvt/real_parse_bigint.h"
#include "cvt/real_parse_pow5.h"

namespace cvt_rin {
namespace {

// Every table index the callers' ranges can reach: the leading 19 digits of
// a field scaled by 10^q.
static_assert(kDoubleMinX + kMaxKept - kLeadDigits >= kPow5Min && kDoubleMaxX <= kPow5Max);
static_assert(kSingleMinX + kMaxKept - kLeadDigits >= kPow5Min && kSingleMaxX <= kPow5Max);
// The exact comparison's operands: 10^27 * 5^308 (806 bits) and a 55-bit
// threshold mantissa times 5^350 (868 bits).
static_assert(kDoubleMaxX == 308 && kDoubleMinX == -350 && 55 + 813 <= 32 * fixed_bigint::kWords);

struct u128 {
  std::uint64_t hi, lo;
};

constexpr std::uint32_t kPow10_32[10] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};

inline u128 mul_64x64(std::uint64_t a, std::uint64_t b) {
  std::uint32_t a0 = static_cast<std::uint32_t>(a), a1 = static_cast<std::uint32_t>(a >> 32);
  std::uint32_t b0 = static_cast<std::uint32_t>(b), b1 = static_cast<std::uint32_t>(b >> 32);
  std::uint64_t p00 = static_cast<std::uint64_t>(a0) * b0;
  std::uint64_t p01 = static_cast<std::uint64_t>(a0) * b1;
  std::uint64_t p10 = static_cast<std::uint64_t>(a1) * b0;
  std::uint64_t p11 = static_cast<std::uint64_t>(a1) * b1;
  std::uint64_t mid = (p00 >> 32) + static_cast<std::uint32_t>(p01) + static_cast<std::uint32_t>(p10);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | static_cast<std::uint32_t>(p00)};
}

// The same product for a factor a * 2^32 with a normalised 32-bit a (the
// digits of a short field): two multiplications instead of four, the same
// 128 bits.
inline u128 mul_32x64(std::uint32_t a, std::uint64_t b) {
  std::uint64_t lo = static_cast<std::uint64_t>(a) * static_cast<std::uint32_t>(b);
  std::uint64_t hi = static_cast<std::uint64_t>(a) * static_cast<std::uint32_t>(b >> 32) + (lo >> 32);
  return {hi, lo << 32};
}

// floor(log2(5^q)) for |q| <= 400.
constexpr int floor_log2_pow5(int q) { return (q * 152170) >> 16; }

// A lower bound of D * 10^q as u * 2^s with 2^126 <= u < 2^128; the exact
// value lies below (u + 2) * 2^s.
struct scaled {
  u128 u;
  int s;
};

inline scaled scale_by_pow10(std::uint64_t d, int q) {
  int lz = __builtin_clzll(d);
  std::uint64_t w = d << lz;
  const pow5_entry& t = kPow5[q - kPow5Min];
  u128 h = mul_64x64(w, t.hi);
  std::uint64_t l = mul_64x64(w, t.lo).hi;
  h.lo += l;
  h.hi += h.lo < l ? 1 : 0;
  return {h, 64 + floor_log2_pow5(q) - 127 + q - lz};
}

inline u128 plus_two(u128 u) {
  u.lo += 2;
  if (u.lo < 2) ++u.hi;
  return u;
}

// The result of rounding the exact value u * 2^s (u an integer of the form
// above), as exponent and fraction bits: mantissa M at ulp 2^e packs into
// M + (e - emin_ulp) * 2^(precision - 1), which also covers subnormals and a
// carry into the next binade.
template <const binary_format& F>
std::uint64_t round_scaled(u128 u, int s, bool truncate) {
  constexpr std::uint64_t kInf = ((std::uint64_t{1} << F.exp_bits) - 1) << (F.precision - 1);
  int top = (u.hi >> 63) ? 127 : 126;
  int e_ulp = std::max(top + s - (F.precision - 1), F.emin_ulp);
  int sh = e_ulp - s;  // bits of u below the last place; at least 74
  if (sh > 128) return 0;
  std::uint64_t mant = sh < 128 ? u.hi >> (sh - 64) : 0;
  if (!truncate) mant += (u.hi >> (sh - 65)) & 1;
  int biased_less_one = e_ulp - F.emin_ulp;
  if (biased_less_one >= (1 << F.exp_bits) - 1) return kInf;
  std::uint64_t packed = mant + (static_cast<std::uint64_t>(biased_less_one) << (F.precision - 1));
  return packed < kInf ? packed : kInf;
}

// The leading digits of D as a 64-bit integer: all of them when there are at
// most 19 (exact), else the first 19 (a lower bound).
struct leading_digits {
  std::uint64_t value;
  int dropped;
};

inline leading_digits take_leading(const decimal_digits& dd) {
  int full = dd.kept / kGroupDigits, part = dd.kept % kGroupDigits;
  if (dd.kept <= kLeadDigits) {
    std::uint64_t v = full ? dd.group[0] : 0;
    if (full == 2) v = v * 1000000000u + dd.group[1];
    if (part) v = v * kPow10_32[part] + dd.group[full];
    return {v, 0};
  }
  std::uint64_t v = static_cast<std::uint64_t>(dd.group[0]) * 1000000000u + dd.group[1];
  int len2 = dd.kept - 2 * kGroupDigits;  // digits in the third group, 2 to 9
  v = v * 10 + dd.group[2] / kPow10_32[len2 - 1];
  return {v, dd.kept - kLeadDigits};
}

// Decodes packed bits into the mantissa and its ulp exponent.
template <const binary_format& F>
inline void unpack(std::uint64_t packed, std::uint64_t* mant, int* e_ulp) {
  constexpr std::uint64_t kHidden = std::uint64_t{1} << (F.precision - 1);
  std::uint64_t biased = packed >> (F.precision - 1);
  *mant = biased ? (packed & (kHidden - 1)) | kHidden : packed;
  *e_ulp = F.emin_ulp + (biased ? static_cast<int>(biased) - 1 : 0);
}

// Moves the candidate up while the exact value reaches the threshold above it
// (the halfway point, or the next value when truncating).
template <const binary_format& F>
std::uint64_t settle_exactly(const decimal_digits& dd, int x, std::uint64_t low, std::uint64_t high,
                             bool truncate) {
  while (low < high) {
    std::uint64_t mant;
    int e_ulp;
    unpack<F>(low, &mant, &e_ulp);
    bool up = truncate ? compare_exact(dd, x, mant + 1, e_ulp) >= 0
                       : compare_exact(dd, x, 2 * mant + 1, e_ulp - 1) >= 0;
    if (!up) break;
    ++low;
  }
  return low;
}

// The common case, tried first: at most 19 digits and a normal result. Only
// the high half of the power of five is multiplied in; the exact scaled
// value then lies at most 2 units above the normalised high word h of the
// product, so h decides the rounding unless the bits of h below the rounding
// bit are within 2 of a carry into it. Returns false when it cannot decide.
template <const binary_format& F>
inline bool round_short(std::uint64_t d, int q, bool truncate, std::uint64_t* packed) {
  constexpr int kP = F.precision;
  constexpr std::uint64_t kBelowRound = (std::uint64_t{1} << (63 - kP)) - 1;
  constexpr std::uint64_t kInf = ((std::uint64_t{1} << F.exp_bits) - 1) << (kP - 1);
  int lz = __builtin_clzll(d);
  u128 a = d >> 32 ? mul_64x64(d << lz, kPow5[q - kPow5Min].hi)
                   : mul_32x64(static_cast<std::uint32_t>(d) << (lz - 32), kPow5[q - kPow5Min].hi);
  int e_top = 127 + 64 + floor_log2_pow5(q) - 127 + q - lz;  // floor(log2(value))
  std::uint64_t h = a.hi;
  if (!(h >> 63)) {
    h = (h << 1) | (a.lo >> 63);
    --e_top;
  }
  if ((h & kBelowRound) >= kBelowRound - 1) return false;
  int biased_less_one = e_top - (kP - 1) - F.emin_ulp;
  if (biased_less_one < 0) return false;  // subnormal or zero
  std::uint64_t mant = h >> (64 - kP);
  if (!truncate) mant += (h >> (63 - kP)) & 1;
  if (biased_less_one >= (1 << F.exp_bits) - 1) {
    *packed = kInf;
  } else {
    std::uint64_t bits = mant + (static_cast<std::uint64_t>(biased_less_one) << (kP - 1));
    *packed = bits < kInf ? bits : kInf;
  }
  return true;
}

template <const binary_format& F>
std::uint64_t decimal_to_binary(const decimal_digits& dd, int x, bool truncate) {
  leading_digits lead = take_leading(dd);
  int q = x + lead.dropped;
  std::uint64_t packed;
  if (lead.dropped == 0 && round_short<F>(lead.value, q, truncate, &packed)) return packed;
  scaled lo = scale_by_pow10(lead.value, q);
  std::uint64_t low = round_scaled<F>(lo.u, lo.s, truncate);
  std::uint64_t high;
  if (lead.dropped == 0) {
    high = round_scaled<F>(plus_two(lo.u), lo.s, truncate);
  } else {
    scaled hi = scale_by_pow10(lead.value + 1, q);
    high = round_scaled<F>(plus_two(hi.u), hi.s, truncate);
  }
  if (low == high) return low;
  return settle_exactly<F>(dd, x, low, high, truncate);
}

void load_digits(const decimal_digits& dd, fixed_bigint* big) {
  int full = dd.kept / kGroupDigits, part = dd.kept % kGroupDigits;
  big->set(0);
  for (int i = 0; i < full; ++i) big->mul_add(1000000000u, dd.group[i]);
  if (part) big->mul_add(kPow10_32[part], dd.group[full]);
}

// The groups of nine of a 64-bit digit string, for the paths that need them.
decimal_digits split_digits(std::uint64_t d, int count) {
  decimal_digits dd{{0, 0, 0}, count};
  int full = count / kGroupDigits, part = count % kGroupDigits;
  if (part) {
    dd.group[full] = static_cast<std::uint32_t>(d % kPow10_32[part]);
    d /= kPow10_32[part];
  }
  for (int i = full - 1; i >= 0; --i) {
    dd.group[i] = static_cast<std::uint32_t>(d % 1000000000u);
    d /= 1000000000u;
  }
  return dd;
}

template <const binary_format& F>
std::uint64_t short_to_binary(std::uint64_t d, int count, int x, bool truncate) {
  std::uint64_t packed;
  if (round_short<F>(d, x, truncate, &packed)) return packed;
  return decimal_to_binary<F>(split_digits(d, count), x, truncate);
}

}  // namespace

int compare_exact(const decimal_digits& dd, int x, std::uint64_t h, int g) {
  // D * 5^x * 2^x against h * 2^g, powers of five moved to the side where
  // they are positive.
  fixed_bigint a, b;
  load_digits(dd, &a);
  b.set(h);
  if (x >= 0) {
    a.mul_pow5(x);
  } else {
    b.mul_pow5(-x);
  }
  int shift_a = x - g > 0 ? x - g : 0;
  int shift_b = g - x > 0 ? g - x : 0;
  int len_a = a.bit_length() + shift_a, len_b = b.bit_length() + shift_b;
  if (len_a != len_b) return len_a < len_b ? -1 : 1;
  a.shift_left(shift_a);
  b.shift_left(shift_b);
  return compare(a, b);
}

std::uint32_t decimal_to_single(const decimal_digits& digits, int x, bool truncate) {
  return static_cast<std::uint32_t>(decimal_to_binary<kSingle>(digits, x, truncate));
}

std::uint64_t decimal_to_double(const decimal_digits& digits, int x, bool truncate) {
  return decimal_to_binary<kDouble>(digits, x, truncate);
}

std::uint32_t short_to_single(std::uint64_t d, int count, int x, bool truncate) {
  return static_cast<std::uint32_t>(short_to_binary<kSingle>(d, count, x, truncate));
}

std::uint64_t short_to_double(std::uint64_t d, int count, int x, bool truncate) {
  return short_to_binary<kDouble>(d, count, x, truncate);
}

}  // namespace cvt_rin
