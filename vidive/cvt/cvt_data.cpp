// Raw data to text and back: the binary, octal or hexadecimal digits of a
// byte string of any length, read as one unsigned little-endian number
// (byte 0 least significant). These serve the B, O and Z edits for items
// of every size.
#include "for_cvt.h"
#include "cvt/cvt_digits.h"

namespace {

using Byte = unsigned char;

// Number of significant bytes: index of the highest nonzero byte plus 1.
std::int32_t significant_bytes(const Byte* bytes, std::int32_t count) {
  while (count > 0 && bytes[count - 1] == 0) --count;
  return count;
}

// Number of digits of `shift` bits that the significant bytes need,
// without leading zeros (0 for a zero value).
std::int64_t significant_digits(const Byte* bytes, std::int32_t sig, unsigned shift) {
  if (sig == 0) return 0;
  std::int64_t bits = static_cast<std::int64_t>(sig - 1) * 8;
  for (unsigned top = bytes[sig - 1]; top != 0; top >>= 1) ++bits;
  return (bits + shift - 1) / shift;
}

// Writes `count` digits leftwards ending at `end`, taking bits from byte 0
// upwards through an accumulator. The top digit may be partial (octal).
void put_data_digits(char* end, const Byte* bytes, std::int32_t sig, std::int64_t count,
                     unsigned shift) {
  const std::uint32_t mask = (1u << shift) - 1;
  std::uint32_t acc = 0;
  unsigned held = 0;
  std::int32_t next = 0;
  for (std::int64_t n = 0; n < count; ++n) {
    if (held < shift && next < sig) {
      acc |= static_cast<std::uint32_t>(bytes[next++]) << held;
      held += 8;
    }
    *--end = cvt::kDigitChars[acc & mask];
    acc >>= shift;
    held = held >= shift ? held - shift : 0;
  }
}

}  // namespace

FOR_EXPORT std::int32_t cvt_data_to_text(const void* data, std::int32_t width,
                                         std::int32_t byte_count, std::int32_t radix,
                                         std::int32_t min_digits, char* out) {
  if (width == 0) return CVT_NORMAL;
  if (width < 0 || byte_count <= 0 || min_digits < 0) return CVT_INVALID_ARGUMENT;
  if (!cvt::radix_in_range(radix)) return CVT_INVALID_RADIX;
  unsigned shift = cvt::radix_shift(radix);
  if (shift == 0) return CVT_OUTPUT_OVERFLOW;  // a radix not a power of two: nothing written
  const Byte* bytes = static_cast<const Byte*>(data);
  std::int32_t sig = significant_bytes(bytes, byte_count);
  std::int64_t digits = significant_digits(bytes, sig, shift);
  if (digits > width) return cvt::overflow_field(out, width);
  std::int32_t n = static_cast<std::int32_t>(digits);
  put_data_digits(out + width, bytes, sig, n, shift);
  // Zeros up to the minimum as far as the field goes; a field narrower than
  // the minimum is not an overflow here.
  std::int32_t body = min_digits > n ? (min_digits < width ? min_digits : width) : n;
  cvt::fill(out + (width - body), body - n, '0');
  cvt::fill(out, width - body, ' ');
  return CVT_NORMAL;
}

FOR_EXPORT std::int32_t cvt_data64_to_text(const void* data, std::int32_t width,
                                           std::int32_t byte_count, std::int32_t radix,
                                           std::int32_t min_digits, char* out) {
  return cvt__data_to_text(data, width, byte_count, radix, min_digits, out);
}

namespace {

// Collects digit bits from the last character of the text back to the
// first into result bytes, byte 0 first. A byte beyond the result is
// allowed only when it is zero.
struct ByteCollector {
  Byte* result;
  std::int32_t size;
  std::int32_t stored = 0;
  std::uint32_t acc = 0;
  unsigned held = 0;

  bool put_byte(std::uint32_t b) {
    if (stored < size) {
      result[stored++] = static_cast<Byte>(b);
      return true;
    }
    return b == 0;
  }
  bool add_digit(std::uint32_t d, unsigned shift) {
    acc |= d << held;
    held += shift;
    if (held < 8) return true;
    bool fits = put_byte(acc & 0xFFu);
    acc >>= 8;
    held -= 8;
    return fits;
  }
  bool finish() { return held == 0 || put_byte(acc); }
};

}  // namespace

FOR_EXPORT std::int32_t cvt_text_to_data(const char* text, std::int32_t length,
                                         std::int32_t byte_count, std::int32_t radix,
                                         std::int32_t options, void* result) {
  Byte* bytes = static_cast<Byte*>(result);
  if (byte_count > 0) std::memset(bytes, 0, static_cast<std::size_t>(byte_count));
  if (length == 0) return CVT_NORMAL;
  if (length < 0 || byte_count <= 0) return CVT_INVALID_ARGUMENT;
  if (options < 0 || options > CVT_OPT_DATA_IN_MAX) return CVT_INVALID_OPTION;
  unsigned shift = cvt::radix_shift(radix);
  if (shift == 0) return CVT_INVALID_RADIX;
  std::int32_t pos;
  if (std::int32_t st = cvt::skip_leading_blanks(text, length, options, &pos)) return st;
  if (pos == length) return CVT_NORMAL;
  // The whole text is scanned again from its end, leading blanks included.
  ByteCollector bits{bytes, byte_count};
  for (std::int32_t i = length; i-- > 0;) {
    std::uint32_t d = cvt::digit_value(text[i], options);
    if (d == cvt::kSkip) continue;
    if (d >= static_cast<std::uint32_t>(radix)) return CVT_INVALID_CHARACTER;
    if (!bits.add_digit(d, shift)) return CVT_INPUT_OVERFLOW;
  }
  return bits.finish() ? CVT_NORMAL : CVT_INPUT_OVERFLOW;
}

FOR_EXPORT std::int32_t cvt_text_to_data64(const char* text, std::int32_t length,
                                           std::int32_t byte_count, std::int32_t radix,
                                           std::int32_t options, void* result) {
  return cvt__text_to_data(text, length, byte_count, radix, options, result);
}

CVT_ALIAS(cvt__data_to_text, cvt_data_to_text);
CVT_ALIAS(cvt__data64_to_text, cvt_data64_to_text);
CVT_ALIAS(cvt__text_to_data, cvt_text_to_data);
CVT_ALIAS(cvt__text_to_data64, cvt_text_to_data64);
