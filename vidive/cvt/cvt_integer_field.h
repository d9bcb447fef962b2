// The I field most integers are written with, inline for the conversion
// routines and for the statements that write a field straight into their
// record.
#pragma once

#include <cstdint>
#include <cstring>

#include "cvt/cvt_digits.h"

namespace cvt {

// Number of decimal digits of v, 0 for 0, without a loop: the bit length
// gives the count or one less, and one comparison settles it.
inline std::int32_t decimal_digit_count(std::uint32_t v) {
  static constexpr std::uint32_t kPowers[10] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
  std::uint32_t t = ((32u - static_cast<std::uint32_t>(__builtin_clz(v | 1))) * 1233u) >> 12;
  return static_cast<std::int32_t>(t + (v >= kPowers[t]));
}

// Blanks the first count (0 to 32) characters of a field with at most two
// overlapping stores of one fixed size.
inline void blank_short(char* out, std::uint32_t count) {
  static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (count >= 16) {
    std::memcpy(out, kBlanks, 16);
    std::memcpy(out + count - 16, kBlanks, 16);
  } else if (count >= 8) {
    std::memcpy(out, kBlanks, 8);
    std::memcpy(out + count - 8, kBlanks, 8);
  } else if (count >= 4) {
    std::memcpy(out, kBlanks, 4);
    std::memcpy(out + count - 4, kBlanks, 4);
  } else if (count > 0) {
    out[0] = ' ';
    out[count / 2] = ' ';
    out[count - 1] = ' ';
  }
}

// The I field of every list-directed and most formatted integers: 10 to 32
// characters and at most ten minimum digits. All ten digits of the value,
// leading zeros included, go straight into the field's last ten positions
// as five independent pairs; the blanks then cover the zeros that neither
// the value nor the minimum needs, and the sign goes before the digits.
// Nothing is read back, and nothing outside the field is written. False,
// with nothing written, when the value does not fit.
constexpr std::int32_t kDirectFieldMin = 10, kDirectFieldMax = 32;

inline bool put_direct_decimal(std::uint32_t magnitude, std::int32_t width,
                               std::int32_t min_digits, char sign, char* out) {
  std::int32_t digits = decimal_digit_count(magnitude);
  std::int32_t body = digits > min_digits ? digits : min_digits;
  if (body + (sign != 0) > width) return false;
  // Both groups of four come from the value itself, so neither division
  // waits for the other; a group's halves by 5243 / 2^19, exact below
  // 10000, need no 64-bit product.
  std::uint32_t q4 = magnitude / 10000, q8 = magnitude / 100000000;
  std::uint32_t low = magnitude - q4 * 10000, mid = q4 - q8 * 10000;
  std::uint32_t low_hi = (low * 5243) >> 19, mid_hi = (mid * 5243) >> 19;
  char* end = out + width;
  put_pair(end, low - low_hi * 100);
  put_pair(end - 2, low_hi);
  put_pair(end - 4, mid - mid_hi * 100);
  put_pair(end - 6, mid_hi);
  put_pair(end - 8, q8);
  std::uint32_t lead = static_cast<std::uint32_t>(width - body);
  blank_short(out, lead);
  if (sign != 0) out[lead - 1] = sign;
  return true;
}

// Iw.m of a 32-bit value without a sign mode, straight into the field when
// w is 10 to 32 and m at most 10: true when it was written so; false, with
// nothing written, for any other field or a value that does not fit.
inline bool put_plain_i32_field(std::int32_t value, std::int32_t width, std::int32_t min_digits,
                                char* out) {
  if (static_cast<std::uint32_t>(width - kDirectFieldMin) > kDirectFieldMax - kDirectFieldMin ||
      static_cast<std::uint32_t>(min_digits) > 10)
    return false;
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  return put_direct_decimal(magnitude, width, min_digits, value < 0 ? '-' : 0, out);
}

}  // namespace cvt
