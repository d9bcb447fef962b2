// Text to integer: unsigned in any radix from 2 to 16 (the core, with
// exact 64-bit overflow detection) and signed decimal built on it, for
// 32-bit and 64-bit results.
#include "for_cvt.h"
#include "cvt/cvt_digits.h"

namespace {

constexpr std::uint64_t kMax64 = ~std::uint64_t{0};

// The largest accumulated value that can still be multiplied by the radix.
struct MultiplyLimits {
  std::uint64_t limit[17];
};
constexpr MultiplyLimits kMultiplyLimits = [] {
  MultiplyLimits t{};
  for (int r = 2; r <= 16; ++r) t.limit[r] = kMax64 / static_cast<std::uint64_t>(r);
  return t;
}();

// Below this value a step acc * radix + digit cannot pass 32 bits for any
// radix up to 16, so the common short fields never touch 64-bit arithmetic.
constexpr std::uint32_t kLimit32 = 0x0FFFFFFFu;

// Scans the characters after the leading blanks, left to right, into
// *value. The first fault found decides the status.
std::int32_t scan_digits(const char* p, const char* end, std::uint32_t radix,
                         std::int32_t options, std::uint64_t* value) {
  std::uint32_t acc32 = 0;
  for (; p != end && acc32 <= kLimit32; ++p) {
    std::uint32_t d = cvt::digit_value(*p, options);
    if (d == cvt::kSkip) continue;
    if (d >= radix) return CVT_INVALID_CHARACTER;
    acc32 = acc32 * radix + d;
  }
  std::uint64_t acc = acc32;
  const std::uint64_t limit = kMultiplyLimits.limit[radix];
  for (; p != end; ++p) {
    std::uint32_t d = cvt::digit_value(*p, options);
    if (d == cvt::kSkip) continue;
    if (d >= radix) return CVT_INVALID_CHARACTER;
    if (acc > limit) return CVT_INPUT_OVERFLOW;
    acc *= radix;
    if (acc > kMax64 - d) return CVT_INPUT_OVERFLOW;
    acc += d;
  }
  *value = acc;
  return CVT_NORMAL;
}

// Unsigned conversion once the arguments are known good: leading blanks,
// then the digits. An all-blank text is 0.
std::int32_t unsigned_core(const char* text, std::int32_t length, std::uint32_t radix,
                           std::int32_t options, std::uint64_t* value) {
  *value = 0;
  std::int32_t pos;
  if (std::int32_t st = cvt::skip_leading_blanks(text, length, options, &pos)) return st;
  std::uint64_t v = 0;
  if (std::int32_t st = scan_digits(text + pos, text + length, radix, options, &v)) return st;
  *value = v;
  return CVT_NORMAL;
}

// Length and option checks of the integer input routines; -1 to go on.
inline std::int32_t check_text(std::int32_t length, std::int32_t options) {
  if (length == 0) return CVT_NORMAL;
  if (length < 0) return CVT_INVALID_ARGUMENT;
  if (options & ~CVT_OPT_INTEGER_IN_MASK) return CVT_INVALID_OPTION;
  return -1;
}

// Signed decimal into 64 bits: blanks, an optional sign, then the unsigned
// digits (which may again begin with blanks). Arguments already checked.
std::int32_t signed_core(const char* text, std::int32_t length, std::int32_t options,
                         std::int64_t* value) {
  *value = 0;
  std::int32_t pos;
  if (std::int32_t st = cvt::skip_leading_blanks(text, length, options, &pos)) return st;
  if (pos == length) return CVT_NORMAL;
  bool negative = text[pos] == '-';
  if (negative || text[pos] == '+') ++pos;
  std::uint64_t magnitude;
  if (std::int32_t st = unsigned_core(text + pos, length - pos, 10, options, &magnitude))
    return st;
  constexpr std::uint64_t kMaxPositive = 0x7FFFFFFFFFFFFFFFu;
  if (magnitude > kMaxPositive + (negative ? 1 : 0)) return CVT_INPUT_OVERFLOW;
  *value = static_cast<std::int64_t>(negative ? 0u - magnitude : magnitude);
  return CVT_NORMAL;
}

}  // namespace

FOR_EXPORT std::int32_t cvt_text_to_unsigned64(const char* text, std::int32_t length,
                                               std::int32_t radix, std::int32_t options,
                                               std::uint64_t* result) {
  cvt::store<std::uint64_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  if (!cvt::radix_in_range(radix)) return CVT_INVALID_RADIX;
  std::uint64_t v;
  std::int32_t st = unsigned_core(text, length, static_cast<std::uint32_t>(radix), options, &v);
  cvt::store(result, v);
  return st;
}

FOR_EXPORT std::int32_t cvt_text_to_unsigned(const char* text, std::int32_t length,
                                             std::int32_t radix, std::int32_t options,
                                             std::uint32_t* result) {
  cvt::store<std::uint32_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  if (!cvt::radix_in_range(radix)) return CVT_INVALID_RADIX;
  std::uint64_t v;
  if (std::int32_t st =
          unsigned_core(text, length, static_cast<std::uint32_t>(radix), options, &v))
    return st;
  if ((v >> 32) != 0) return CVT_INPUT_OVERFLOW;
  cvt::store(result, static_cast<std::uint32_t>(v));
  return CVT_NORMAL;
}

FOR_EXPORT std::int32_t cvt_text_to_integer64(const char* text, std::int32_t length,
                                              std::int32_t options, std::int64_t* result) {
  cvt::store<std::int64_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  std::int64_t v;
  std::int32_t st = signed_core(text, length, options, &v);
  cvt::store(result, v);
  return st;
}

FOR_EXPORT std::int32_t cvt_text_to_integer(const char* text, std::int32_t length,
                                            std::int32_t options, std::int32_t* result) {
  cvt::store<std::int32_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  std::int64_t v;
  if (std::int32_t st = signed_core(text, length, options, &v)) return st;
  if (v < INT32_MIN || v > INT32_MAX) return CVT_INPUT_OVERFLOW;
  cvt::store(result, static_cast<std::int32_t>(v));
  return CVT_NORMAL;
}

CVT_ALIAS(cvt__text_to_unsigned64, cvt_text_to_unsigned64);
CVT_ALIAS(cvt__text_to_unsigned, cvt_text_to_unsigned);
CVT_ALIAS(cvt__text_to_integer64, cvt_text_to_integer64);
CVT_ALIAS(cvt__text_to_integer, cvt_text_to_integer);
