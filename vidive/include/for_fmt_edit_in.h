// Input editing of one field under one data edit descriptor: the field's
// characters are converted by the cvt_ routines into one value of the I/O
// list.
#pragma once

#include "for_fmt_block.h"
#include "for_fmt_edit.h"

#include <cstring>

// Flags of the block that only the list-directed and namelist readers set;
// they select parsing options of the real conversion.
namespace fmt_in_flag {
constexpr std::uint32_t E_ONLY = 1u << 14;           // only E starts an exponent
constexpr std::uint32_t SIGN_ENDS = 1u << 15;        // a sign after the mantissa ends the number
constexpr std::uint32_t OVERFLOW_ERROR = 1u << 16;   // too large a value is an error
constexpr std::uint32_t SCALE_WITH_EXP = 1u << 18;   // kP applies with an exponent too
constexpr std::uint32_t UNDERFLOW_ERROR = 1u << 19;  // an underflow is an error
constexpr std::uint32_t LOGICAL_FOR_REAL = 1u << 26; // the field is a logical constant for a real item
}  // namespace fmt_in_flag

// True for the descriptors whose field a comma does not end (A and Aw).
inline bool for__fmt_comma_ends_field(std::uint8_t op) { return op != FOR_FMT_A && op != FOR_FMT_AW; }

// Digit runs of plain decimal fields (inline: they sit on the per-value
// path of integer input).
namespace for_fmt_digits {

// Four decimal digits at p, four at a time: false unless all are digits.
inline bool four_digits(const unsigned char* p, std::uint32_t* out) {
  std::uint32_t x;
  std::memcpy(&x, p, 4);
  x -= 0x30303030u;
  if (((x + 0x76767676u) | x) & 0x80808080u) return false;
  x = (x * 10 + (x >> 8)) & 0x00FF00FFu;   // two-digit pairs, first digit in the low byte
  *out = (x * 100 + (x >> 16)) & 0xFFFFu;
  return true;
}

// Up to nine digits into *out.
inline bool few_digits(const unsigned char* p, std::int32_t n, std::uint32_t* out) {
  std::uint32_t v = 0, chunk;
  for (; n >= 4; n -= 4, p += 4) {
    if (!four_digits(p, &chunk)) return false;
    v = v * 10000 + chunk;
  }
  for (; n > 0; --n, ++p) {
    const std::uint32_t digit = static_cast<std::uint32_t>(*p) - '0';
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  *out = v;
  return true;
}

}  // namespace for_fmt_digits

// The common integer field: blanks, an optional sign and up to ten digits
// that run to the field's end (so no blank inside and no comma), in range.
// Such a field means the same under BN and BZ; its value goes to *value.
// False for every other field.
inline bool for__plain_decimal(const char* t, std::int32_t n, std::int32_t* value) {
  using namespace for_fmt_digits;
  std::int32_t i = 0;
  // The leading blanks four at a time, then one by one.
  for (std::uint32_t x; i + 4 <= n; i += 4) {
    std::memcpy(&x, t + i, 4);
    if (x != 0x20202020u) break;
  }
  while (i < n && t[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  const std::int32_t digits = n - i;
  if (digits == 0 || digits > 10) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(t + i);
  std::uint32_t head;
  if (!few_digits(p, digits > 9 ? 9 : digits, &head)) return false;
  std::uint64_t v = head;
  if (digits == 10) {
    const std::uint32_t last = static_cast<std::uint32_t>(p[9]) - '0';
    if (last > 9) return false;
    v = v * 10 + last;
  }
  if (v > (negative ? 2147483648ull : 2147483647ull)) return false;
  *value = static_cast<std::int32_t>(negative ? 0 - v : v);
  return true;
}

// Padding a field that the record ends short of: the most blanks after the
// record's characters that can still change what the conversion of v under
// the descriptor ed makes of the field. Any longer padding gives the
// same value, so a padded field needs no more than this many blanks.
std::int32_t for__fmt_pad_limit(const for_fmt_edit& ed, const for_value& v);

// Converts the `len` characters at `field` into the value v under the
// descriptor ed (op, d, k, the blank mode) and stores it at v.addr.
// Returns 0, or: 61 for a type the descriptor does not take, 48 for a
// descriptor that converts no value, 64 for a field the conversion rejects
// (the value stored is then the conversion's: 0 for integers).
for_cond_t for__edit_in(const LUB* lub, const for_fmt_edit& ed, const for_value& v,
                        const char* field, std::int32_t len);
