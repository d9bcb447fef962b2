// Powers of ten of 128-bit precision for the real output conversion, built
// at compile time. Entry q holds 10^q as M * 2^b with M normalised to
// [2^127, 2^128) and truncated (never rounded up), so M * 2^b <= 10^q and
// the truncation error is below one unit of M. Entries 0 to 55 are exact:
// 5^55 still fits in 128 bits.
#pragma once

#include <cstdint>

namespace cvt_ro {

constexpr int POW10_MIN = -312;  // below the largest double's exponent
constexpr int POW10_MAX = 348;   // 19 digits of the smallest subnormal
constexpr int POW10_EXACT_MAX = 55;

struct pow10_entry {
  std::uint32_t m[4];  // mantissa words, least significant first
  std::int32_t b;      // binary exponent: 10^q ~= M * 2^b
};

namespace pow10_detail {

// A little big integer, enough for 5^348 (809 bits) and 2^900.
struct bignum {
  std::uint32_t w[30] = {};
  int n = 0;  // used words
};

constexpr int bit_length(const bignum& x) {
  if (x.n == 0) return 0;
  std::uint32_t top = x.w[x.n - 1];
  int bits = 0;
  while (top) { ++bits; top >>= 1; }
  return (x.n - 1) * 32 + bits;
}

constexpr void mul_small(bignum& x, std::uint32_t f) {
  std::uint64_t carry = 0;
  for (int i = 0; i < x.n; ++i) {
    std::uint64_t t = std::uint64_t(x.w[i]) * f + carry;
    x.w[i] = std::uint32_t(t);
    carry = t >> 32;
  }
  if (carry) x.w[x.n++] = std::uint32_t(carry);
}

constexpr bool get_bit(const bignum& x, int i) {
  return i >= 0 && i / 32 < x.n && ((x.w[i / 32] >> (i % 32)) & 1u);
}

// The top 128 bits of 5^q, truncated.
constexpr pow10_entry positive_entry(int q, const bignum& five_q) {
  pow10_entry e{};
  int len = bit_length(five_q);
  for (int i = 0; i < 128; ++i)
    if (get_bit(five_q, len - 128 + i)) e.m[i / 32] |= 1u << (i % 32);
  e.b = q + len - 128;
  return e;
}

// One step of floor(x / 5), exact: repeated floor division by 5 gives
// floor(2^900 / 5^k) with no error carried from step to step.
constexpr void div5(bignum& x) {
  std::uint64_t rem = 0;
  for (int i = x.n - 1; i >= 0; --i) {
    std::uint64_t cur = (rem << 32) | x.w[i];
    x.w[i] = std::uint32_t(cur / 5);
    rem = cur % 5;
  }
  while (x.n > 0 && x.w[x.n - 1] == 0) --x.n;
}

// 10^-k = 2^-k / 5^k from y = floor(2^900 / 5^k): its top 128 bits are
// floor(2^(1028 - len) / 5^k), the truncated mantissa.
constexpr pow10_entry negative_entry(int k, const bignum& y) {
  pow10_entry e{};
  int len = bit_length(y);
  for (int i = 0; i < 128; ++i)
    if (get_bit(y, len - 128 + i)) e.m[i / 32] |= 1u << (i % 32);
  e.b = len - 1028 - k;
  return e;
}

struct table {
  pow10_entry e[POW10_MAX - POW10_MIN + 1];
};

constexpr table build() {
  table t{};
  bignum p;
  p.w[0] = 1;
  p.n = 1;
  bignum y;
  y.n = 29;
  y.w[28] = 1u << 4;  // 2^900
  for (int q = 0; q <= POW10_MAX; ++q) {
    if (q > 0) {
      mul_small(p, 5);
      div5(y);
    }
    t.e[q - POW10_MIN] = positive_entry(q, p);
    if (q > 0 && -q >= POW10_MIN) t.e[-q - POW10_MIN] = negative_entry(q, y);
  }
  return t;
}

}  // namespace pow10_detail

inline constexpr pow10_detail::table pow10_table = pow10_detail::build();

constexpr const pow10_entry& pow10(int q) { return pow10_table.e[q - POW10_MIN]; }

// Spot checks: 10^0 = 2^127 * 2^-127, 10^1 = 0xA000... * 2^-124, and
// 10^-1 = 0xCCCC...CCCC * 2^-131.
static_assert(pow10(0).m[3] == 0x80000000u && pow10(0).m[0] == 0 && pow10(0).b == -127);
static_assert(pow10(1).m[3] == 0xA0000000u && pow10(1).b == -124);
static_assert(pow10(-1).m[3] == 0xCCCCCCCCu && pow10(-1).m[0] == 0xCCCCCCCCu && pow10(-1).b == -131);

}  // namespace cvt_ro
