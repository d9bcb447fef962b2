// A fixed-size unsigned integer on the stack for the exact comparison of the
// text-to-real conversion. Its size is bounded by the 27 kept digits and the
// decimal exponent range of REAL(8): the largest operand is a 55-bit halfway
// mantissa times 5^350 (868 bits), or 10^27 times 5^308 (806 bits).
#pragma once

#include <cstdint>

namespace cvt_rin {

class fixed_bigint {
 public:
  static constexpr int kWords = 32;

  void set(std::uint64_t v) {
    w_[0] = static_cast<std::uint32_t>(v);
    w_[1] = static_cast<std::uint32_t>(v >> 32);
    n_ = w_[1] ? 2 : (w_[0] ? 1 : 0);
  }

  // this = this * m + a. A carry out of the top word is dropped; the callers'
  // bounds keep every value below 2^(32 * kWords).
  void mul_add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (int i = 0; i < n_; ++i) {
      std::uint64_t p = static_cast<std::uint64_t>(w_[i]) * m + carry;
      w_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0 && n_ < kWords) w_[n_++] = static_cast<std::uint32_t>(carry);
  }

  void mul_pow5(int e) {
    constexpr std::uint32_t kPow5_13 = 1220703125u;  // 5^13, the largest in 32 bits
    for (; e >= 13; e -= 13) mul_add(kPow5_13, 0);
    std::uint32_t m = 1;
    for (; e > 0; --e) m *= 5;
    if (m != 1) mul_add(m, 0);
  }

  int bit_length() const {
    if (n_ == 0) return 0;
    return 32 * (n_ - 1) + (32 - __builtin_clz(w_[n_ - 1]));
  }

  // Shifts left by s bits; the caller has checked that the result fits.
  void shift_left(int s) {
    if (n_ == 0 || s == 0) return;
    int words = s / 32, bits = s % 32;
    int top = n_ + words + (bits != 0 ? 1 : 0);
    if (top > kWords) top = kWords;
    for (int i = top - 1; i >= 0; --i) {
      int src = i - words;
      std::uint32_t hi = (src >= 0 && src < n_) ? w_[src] : 0;
      std::uint32_t lo = (src - 1 >= 0 && src - 1 < n_) ? w_[src - 1] : 0;
      w_[i] = bits ? (hi << bits) | (lo >> (32 - bits)) : hi;
    }
    n_ = top;
    while (n_ > 0 && w_[n_ - 1] == 0) --n_;
  }

  friend int compare(const fixed_bigint& a, const fixed_bigint& b) {
    if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
    for (int i = a.n_ - 1; i >= 0; --i) {
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint32_t w_[kWords];
  int n_ = 0;
};

}  // namespace cvt_rin
