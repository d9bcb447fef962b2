// The internal form of the foreign floating-point conversions: 128-bit
// shifts, loading and storing in each byte order, rounding, and the
// unpacking and packing of the binary (IEEE, VAX and Cray) formats.
#include "cvt/cvt_foreign_form.h"

namespace cvt_foreign {

// Bits 0 to 4 each choose one rounding, so two of them together are refused. A bit above bit 6 is
// refused too, which is how the 0x100 passed for a null options pointer fails.
bool parse_options(std::uint32_t options, Rounding fallback, Rounding* mode) {
  if ((options & ~0x7Fu) != 0) return false;
  switch (options & 0x1Fu) {
    case 0: *mode = fallback; return true;
    case 1: *mode = kNearest; return true;
    case 2: *mode = kTruncate; return true;
    case 4: *mode = kUp; return true;
    case 8: *mode = kDown; return true;
    case 16: *mode = kVax; return true;
    default: return false;
  }
}

// Shifting a 64-bit word by 64 or more is undefined in C++, so counts of 0, of 64 and up, and of
// 128 and up are handled apart.
Bits128 shl(Bits128 v, int n) {
  if (n <= 0) return v;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {v.lo << (n - 64), 0};
  return {(v.hi << n) | (v.lo >> (64 - n)), v.lo << n};
}

Bits128 shr(Bits128 v, int n) {
  if (n <= 0) return v;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {0, v.hi >> (n - 64)};
  return {v.hi >> n, (v.lo >> n) | (v.hi << (64 - n))};
}

int clz(Bits128 v) {
  if (v.hi != 0) return __builtin_clzll(v.hi);
  if (v.lo != 0) return 64 + __builtin_clzll(v.lo);
  return 128;
}

// Index of the logical byte i (0 the most significant) in memory.
static int byte_index(int i, int n, ByteOrder order) {
  switch (order) {
    case kLittle: return n - 1 - i;
    // Swaps the two bytes of each 16-bit word: logical bytes 0, 1, 2, 3 lie at 1, 0, 3, 2.
    case kVaxWords: return i ^ 1;
    default: return i;
  }
}

Bits128 load(const void* in, int n, ByteOrder order) {
  const auto* p = static_cast<const unsigned char*>(in);
  Bits128 v{0, 0};
  for (int i = 0; i < n; ++i) {
    std::uint64_t b = p[byte_index(i, n, order)];
    if (i < 8) v.hi |= b << (56 - 8 * i);
    else v.lo |= b << (56 - 8 * (i - 8));
  }
  return v;
}

void store(Bits128 v, int n, ByteOrder order, void* out) {
  auto* p = static_cast<unsigned char*>(out);
  for (int i = 0; i < n; ++i) {
    std::uint64_t w = i < 8 ? v.hi : v.lo;
    p[byte_index(i, n, order)] =
        static_cast<unsigned char>(w >> (56 - 8 * (i & 7)));
  }
}

// round is the first dropped bit and sticky tells whether any lower one is set. On an exact tie
// kNearest goes to the even neighbour through last, while kVax rounds away from zero.
static bool round_up_wanted(const Value& v, bool last, bool round,
                            bool sticky, Rounding mode) {
  switch (mode) {
    case kNearest: return round && (sticky || last);
    case kTruncate: return false;
    case kUp: return v.sign == 0 && (round || sticky);
    case kDown: return v.sign == 1 && (round || sticky);
    default: return round;
  }
}

void round_to(Value* v, int p, Rounding mode) {
  if (p >= 128) return;
  Bits128 kept = shl(shr(v->m, 128 - p), 128 - p);
  Bits128 rest = shl(v->m, p);
  bool round = (rest.hi >> 63) != 0;
  bool sticky = ((rest.hi << 1) | rest.lo) != 0;
  bool last = p > 0 && !is_zero(shl(shr(v->m, 128 - p), 127));
  v->m = kept;
  if (!round_up_wanted(*v, last, round, sticky, mode)) return;
  // With no bits kept, the unit computed below would shift out to zero, so the carry is written
  // directly: the result is binary 0.1 * 2^(x + 1), that is 2^x.
  if (p == 0) {
    v->m = {1ull << 63, 0};
    v->x += 1;
    return;
  }
  Bits128 unit = shl({0, 1}, 128 - p);
  std::uint64_t lo = v->m.lo + unit.lo;
  std::uint64_t carry = lo < v->m.lo ? 1 : 0;
  std::uint64_t hi1 = v->m.hi + unit.hi;
  std::uint64_t hi = hi1 + carry;
  // Either addition may wrap. With p = 2, binary 0.11 plus the unit 0.01 gives 1.00, stored as 0.1
  // with x raised by 1.
  bool out = hi1 < v->m.hi || hi < hi1;
  v->m = {hi, lo};
  if (out) {
    v->m = {1ull << 63, 0};
    v->x += 1;
  }
}

bool overflow_to_infinity(Rounding mode, std::uint32_t sign) {
  switch (mode) {
    case kTruncate: return false;
    case kUp: return sign == 0;
    case kDown: return sign == 1;
    default: return true;
  }
}

}  // namespace cvt_foreign
