// The plain field, the form nearly every formatted or list-directed real
// takes: leading blanks, a sign, at most 19 significant digits with at most
// one decimal point, and an E or D exponent of at most four digits, ending
// exactly at the end of the field. Such a field is scanned here in one tight
// pass into a 64-bit digit string; any other field (blanks or other fillers
// inside it, special words, more digits, leftovers, no significant digit) is
// left to the full scanner, which gives the same reading of a plain field.
#pragma once

#include <cstdint>
#include <cstring>

#include "for_cvt_real_in.h"

namespace cvt_rin {

struct plain_field {
  std::uint64_t digits;    // the significant digits
  int count;               // how many, 1 to 19
  std::int32_t places;     // digits after the decimal point
  std::int32_t exponent;   // the exponent read, with its sign
  bool negative;
  bool point;
  bool has_exponent;
};

namespace plain_internal {

inline bool four_digits(const char* p, std::uint32_t* value) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if (((v & 0xF0F0F0F0u) | (((v + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u) return false;
  v -= 0x30303030u;
  v = v * 10 + (v >> 8);                                    // pairs in bytes 0 and 2
  *value = ((v & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;  // pair 0 * 100 + pair 2
  return true;
}

// Appends the digit run at p to *d; null when the run would pass 19 digits.
inline const char* digit_run(const char* p, const char* end, std::uint64_t* d, int* count) {
  std::uint64_t v = *d;
  int n = *count;
  std::uint32_t four;
  while (n <= 15 && end - p >= 4 && four_digits(p, &four)) {
    v = v * 10000 + four;
    n += 4;
    p += 4;
  }
  for (; p < end; ++p) {
    unsigned digit = static_cast<unsigned>(*p - '0');
    if (digit >= 10) break;
    if (n == 19) return nullptr;
    v = v * 10 + digit;
    ++n;
  }
  *d = v;
  *count = n;
  return p;
}

// The exponent after its letter: a sign and at most four digits to the end.
inline bool exponent_part(const char* p, const char* end, std::int32_t* exponent) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (end - p > 4) return false;
  std::int32_t e = 0;
  for (; p < end; ++p) {
    unsigned digit = static_cast<unsigned>(*p - '0');
    if (digit >= 10) return false;
    e = e * 10 + static_cast<std::int32_t>(digit);
  }
  *exponent = negative ? -e : e;
  return true;
}

}  // namespace plain_internal

// Scans a plain field; false when the field is not plain.
inline bool scan_plain(const char* p, const char* end, std::uint32_t opt, plain_field* f) {
  using namespace plain_internal;
  if (opt & (CVT_RIN_DECIMAL_COMMA | CVT_RIN_SKIP_PERIODS)) return false;
  while (p < end && *p == ' ') ++p;
  f->negative = false;
  if (p < end && (*p == '+' || *p == '-')) f->negative = *p++ == '-';
  while (p < end && *p == '0') ++p;
  f->digits = 0;
  f->count = 0;
  p = digit_run(p, end, &f->digits, &f->count);
  if (p == nullptr) return false;
  f->point = p < end && *p == '.';
  f->places = 0;
  if (f->point) {
    const char* fraction = ++p;
    if (f->count == 0) {
      while (p < end && *p == '0') ++p;
    }
    p = digit_run(p, end, &f->digits, &f->count);
    if (p == nullptr) return false;
    f->places = static_cast<std::int32_t>(p - fraction);
  }
  if (f->count == 0) return false;
  f->has_exponent = p < end;
  f->exponent = 0;
  if (!f->has_exponent) return true;
  char letter = static_cast<char>(*p | 0x20);
  if (letter != 'e' && (letter != 'd' || (opt & CVT_RIN_E_ONLY))) return false;
  return exponent_part(p + 1, end, &f->exponent);
}

// The value of a plain field read with scale factor 0 and no options, as
// cvt__text_to_real4 and cvt__text_to_real8 give it for the field's text
// (d counts only without a decimal point): for readers that have scanned
// the field themselves.
std::int32_t plain_to_real4(const plain_field& f, std::int32_t d, std::uint32_t* bits);
std::int32_t plain_to_real8(const plain_field& f, std::int32_t d, std::uint64_t* bits);

}  // namespace cvt_rin
