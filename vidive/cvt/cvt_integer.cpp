// Integer to text: signed decimal (the I edit) and unsigned in any radix
// from 2 to 16, for 32-bit and 64-bit values.
#include "for_cvt.h"
#include "cvt/cvt_digits.h"
#include "cvt/cvt_integer_field.h"

namespace {

// Width and minimum-digit checks common to every integer output routine.
// Returns -1 to go on, else the status to return at once.
inline std::int32_t check_field(std::int32_t width, std::int32_t min_digits) {
  if (width == 0) return CVT_NORMAL;
  if (width < 0 || min_digits < 0) return CVT_INVALID_ARGUMENT;
  return -1;
}

inline std::uint64_t join(std::uint32_t low, std::uint32_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The sign character of a signed field, or 0. Iw.0 of a zero value is all
// blank even under SP, so a zero with no minimum digits takes no sign.
inline char sign_of(bool negative, bool zero, std::int32_t min_digits, std::int32_t options) {
  if (negative) return '-';
  if (zero && min_digits == 0) return 0;
  return (options & CVT_OPT_PLUS_SIGN) ? '+' : 0;
}

template <class U>
char* put_radix(char* end, U v, std::int32_t radix) {
  if (radix == 10) {
    if constexpr (sizeof(U) == 8) return cvt::put_decimal64(end, v);
    else return cvt::put_decimal32(end, v);
  }
  if (unsigned shift = cvt::radix_shift(radix)) return cvt::put_shifted(end, v, shift);
  return cvt::put_divided(end, v, static_cast<std::uint32_t>(radix));
}

// Values whose high word is 0 take the 32-bit generators.
char* put_radix64(char* end, std::uint64_t v, std::int32_t radix) {
  if ((v >> 32) == 0) return put_radix(end, static_cast<std::uint32_t>(v), radix);
  return put_radix(end, v, radix);
}

constexpr std::int32_t kDirectMin = cvt::kDirectFieldMin, kDirectMax = cvt::kDirectFieldMax;
using cvt::blank_short;
using cvt::decimal_digit_count;

std::int32_t direct_decimal_field(std::uint32_t magnitude, std::int32_t width,
                                  std::int32_t min_digits, char sign, char* out) {
  if (!cvt::put_direct_decimal(magnitude, width, min_digits, sign, out))
    return cvt::overflow_field(out, width);
  return CVT_NORMAL;
}

// The common I field: at most kShortField characters and at most ten
// minimum digits. The field is built in a local buffer with stores of fixed
// size, so the cost does not depend on the number of digits of the value,
// and is then copied out in one piece.
constexpr std::int32_t kShortField = 32;

std::int32_t short_decimal_field(std::uint32_t magnitude, std::int32_t width,
                                 std::int32_t min_digits, char sign, char* out) {
  char buf[kShortField + 16];
  char* end = buf + sizeof buf;
  std::memset(buf, ' ', sizeof buf);
  // Ten digits with their leading zeros, as a top pair and two groups of
  // four so that the divisions run side by side rather than as one chain.
  std::uint32_t top = magnitude / 100000000;
  std::uint32_t low8 = magnitude - top * 100000000;
  std::uint32_t high4 = low8 / 10000;
  std::uint32_t low4 = low8 - high4 * 10000;
  std::uint32_t high4_hi = high4 / 100, low4_hi = low4 / 100;
  cvt::put_pair(end, low4 - low4_hi * 100);
  cvt::put_pair(end - 2, low4_hi);
  cvt::put_pair(end - 4, high4 - high4_hi * 100);
  cvt::put_pair(end - 6, high4_hi);
  cvt::put_pair(end - 8, top);
  // Blanks over the zeros that neither the value nor the minimum needs,
  // and the sign (or a blank) before the digits.
  std::int32_t digits = decimal_digit_count(magnitude);
  std::int32_t body = digits > min_digits ? digits : min_digits;
  std::memset(end - body - 16, ' ', 16);
  end[-body - 1] = sign != 0 ? sign : ' ';
  if (body + (sign != 0) > width) return cvt::overflow_field(out, width);
  std::memcpy(out, end - width, static_cast<std::size_t>(width));
  return CVT_NORMAL;
}

// Every I field of a 32-bit value other than the direct one, with the
// argument checks in their order.
__attribute__((noinline)) std::int32_t integer_field(std::int32_t value, std::int32_t width,
                                                     std::int32_t min_digits,
                                                     std::int32_t options, char* out) {
  if (std::int32_t st = check_field(width, min_digits); st >= 0) return st;
  if (options < 0 || options > CVT_OPT_INTEGER_OUT_MAX) return CVT_INVALID_OPTION;
  // The most negative value keeps its bit pattern as the unsigned magnitude.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  char sign = sign_of(value < 0, value == 0, min_digits, options);
  if (width <= kShortField && min_digits <= 10)
    return short_decimal_field(magnitude, width, min_digits, sign, out);
  char buf[cvt::kMaxDigits];
  char* end = buf + sizeof buf;
  char* first = cvt::put_decimal32(end, magnitude);
  return cvt::place_number(out, width, first, static_cast<std::int32_t>(end - first),
                           min_digits, sign);
}

}  // namespace

// The direct field first: its arguments pass every check, so none is made
// one by one.
FOR_EXPORT std::int32_t cvt_integer_to_text(std::int32_t value, std::int32_t width,
                                            std::int32_t min_digits, std::int32_t options,
                                            char* out) {
  bool direct = static_cast<std::uint32_t>(width - kDirectMin) <= kDirectMax - kDirectMin &&
                static_cast<std::uint32_t>(min_digits) <= 10 &&
                static_cast<std::uint32_t>(options) <= CVT_OPT_INTEGER_OUT_MAX;
  if (!direct) [[unlikely]]
    return integer_field(value, width, min_digits, options, out);
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  char sign = sign_of(value < 0, value == 0, min_digits, options);
  return direct_decimal_field(magnitude, width, min_digits, sign, out);
}

FOR_EXPORT std::int32_t cvt_integer64_to_text(std::uint32_t low, std::uint32_t high,
                                              std::int32_t width, std::int32_t min_digits,
                                              std::int32_t options, char* out) {
  if (std::int32_t st = check_field(width, min_digits); st >= 0) return st;
  if (options < 0 || options > CVT_OPT_INTEGER_OUT_MAX) return CVT_INVALID_OPTION;
  std::uint64_t bits = join(low, high);
  bool negative = (high >> 31) != 0;
  std::uint64_t magnitude = negative ? 0u - bits : bits;
  char sign = sign_of(negative, bits == 0, min_digits, options);
  if ((magnitude >> 32) == 0 && width >= kDirectMin && width <= kDirectMax && min_digits <= 10)
    return direct_decimal_field(static_cast<std::uint32_t>(magnitude), width, min_digits, sign,
                                out);
  if ((magnitude >> 32) == 0 && width <= kShortField && min_digits <= 10)
    return short_decimal_field(static_cast<std::uint32_t>(magnitude), width, min_digits, sign,
                               out);
  char buf[cvt::kMaxDigits];
  char* end = buf + sizeof buf;
  char* first = put_radix64(end, magnitude, 10);
  return cvt::place_number(out, width, first, static_cast<std::int32_t>(end - first),
                           min_digits, sign);
}

FOR_EXPORT std::int32_t cvt_unsigned_to_text(std::uint32_t value, std::int32_t width,
                                             std::int32_t radix, std::int32_t min_digits,
                                             char* out) {
  if (std::int32_t st = check_field(width, min_digits); st >= 0) return st;
  if (!cvt::radix_in_range(radix)) return CVT_INVALID_RADIX;
  char buf[cvt::kMaxDigits];
  char* end = buf + sizeof buf;
  char* first = put_radix(end, value, radix);
  return cvt::place_number(out, width, first, static_cast<std::int32_t>(end - first),
                           min_digits, 0);
}

FOR_EXPORT std::int32_t cvt_unsigned64_to_text(std::uint32_t low, std::uint32_t high,
                                               std::int32_t width, std::int32_t radix,
                                               std::int32_t min_digits, char* out) {
  if (std::int32_t st = check_field(width, min_digits); st >= 0) return st;
  if (!cvt::radix_in_range(radix)) return CVT_INVALID_RADIX;
  char buf[cvt::kMaxDigits];
  char* end = buf + sizeof buf;
  char* first = put_radix64(end, join(low, high), radix);
  return cvt::place_number(out, width, first, static_cast<std::int32_t>(end - first),
                           min_digits, 0);
}

CVT_ALIAS(cvt__integer_to_text, cvt_integer_to_text);
CVT_ALIAS(cvt__integer64_to_text, cvt_integer64_to_text);
CVT_ALIAS(cvt__unsigned_to_text, cvt_unsigned_to_text);
CVT_ALIAS(cvt__unsigned64_to_text, cvt_unsigned64_to_text);
