// Digit generators and field helpers shared by the integer, logical and
// raw-data text conversions. Generators write digits leftwards from the end
// of a scratch buffer and return the first digit; a zero value gives no
// digits at all, so that the caller alone decides about minimum digits.
#pragma once

#include <cstring>

#include "for_cvt.h"

namespace cvt {

inline constexpr char kDigitChars[] = "0123456789ABCDEF";

// "00" "01" ... "99": two decimal digits a lookup.
struct DigitPairs {
  char text[200];
};
inline constexpr DigitPairs kDigitPairs = [] {
  DigitPairs t{};
  for (int i = 0; i < 100; ++i) {
    t.text[2 * i] = static_cast<char>('0' + i / 10);
    t.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Large enough for the 64 binary digits of a 64-bit value.
inline constexpr int kMaxDigits = 64;

inline char* put_pair(char* end, std::uint32_t two_digits) {
  end -= 2;
  std::memcpy(end, &kDigitPairs.text[2 * two_digits], 2);
  return end;
}

// Decimal digits of v, no leading zeros, none at all for 0.
inline char* put_decimal32(char* end, std::uint32_t v) {
  while (v >= 100) {
    std::uint32_t q = v / 100;
    end = put_pair(end, v - q * 100);
    v = q;
  }
  if (v >= 10) return put_pair(end, v);
  if (v != 0) *--end = static_cast<char>('0' + v);
  return end;
}

// Exactly eight decimal digits of v < 100000000, leading zeros included.
inline char* put_decimal8(char* end, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    std::uint32_t q = v / 100;
    end = put_pair(end, v - q * 100);
    v = q;
  }
  return end;
}

// A 64-bit value is cut into chunks of eight digits, so that only the
// chunking divides in 64 bits and every digit pair comes from 32-bit work.
inline char* put_decimal64(char* end, std::uint64_t v) {
  while (v > 0xFFFFFFFFu) {
    std::uint64_t q = v / 100000000u;
    end = put_decimal8(end, static_cast<std::uint32_t>(v - q * 100000000u));
    v = q;
  }
  return put_decimal32(end, static_cast<std::uint32_t>(v));
}

// Digits of a power-of-two radix: shift is 1, 3 or 4 bits a digit.
template <class U>
inline char* put_shifted(char* end, U v, unsigned shift) {
  const U mask = (U(1) << shift) - 1;
  while (v != 0) {
    *--end = kDigitChars[static_cast<unsigned>(v & mask)];
    v >>= shift;
  }
  return end;
}

// Digits of any radix from 2 to 16 by division.
template <class U>
inline char* put_divided(char* end, U v, std::uint32_t radix) {
  while (v != 0) {
    U q = v / radix;
    *--end = kDigitChars[static_cast<unsigned>(v - q * radix)];
    v = q;
  }
  return end;
}

// Bits a digit for radix 2, 8 and 16; 0 for every other radix.
constexpr unsigned radix_shift(std::int32_t radix) {
  return radix == 2 ? 1 : radix == 8 ? 3 : radix == 16 ? 4 : 0;
}

constexpr bool radix_in_range(std::int32_t radix) { return radix >= 2 && radix <= 16; }

inline void fill(char* out, std::int32_t count, char c) {
  if (count > 0) std::memset(out, c, static_cast<std::size_t>(count));
}

inline std::int32_t overflow_field(char* out, std::int32_t width) {
  fill(out, width, '*');
  return CVT_OUTPUT_OVERFLOW;
}

// Lays out `count` digits right-justified in the field, preceded by zeros up
// to min_digits and by the sign (0 for none), blanks on the left. Anything
// that does not fit, a minimum larger than the field included, is an
// overflow.
inline std::int32_t place_number(char* out, std::int32_t width, const char* digits,
                                 std::int32_t count, std::int32_t min_digits, char sign) {
  std::int32_t body = count > min_digits ? count : min_digits;
  if (body > width - (sign != 0)) return overflow_field(out, width);
  std::int32_t blanks = width - body - (sign != 0);
  fill(out, blanks, ' ');
  char* p = out + blanks;
  if (sign != 0) *p++ = sign;
  fill(p, body - count, '0');
  std::memcpy(p + (body - count), digits, static_cast<std::size_t>(count));
  return CVT_NORMAL;
}

// Character classes of the input routines: digit values 0 to 15, or one of
// the special classes below.
enum : std::uint8_t { kClassBlank = 16, kClassTab, kClassUnderscore, kClassOther };

struct CharClasses {
  std::uint8_t cls[256];
};
inline constexpr CharClasses kCharClasses = [] {
  CharClasses t{};
  for (int c = 0; c < 256; ++c) t.cls[c] = kClassOther;
  for (int c = '0'; c <= '9'; ++c) t.cls[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t.cls[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t.cls[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  t.cls[static_cast<int>(' ')] = kClassBlank;
  t.cls[static_cast<int>('\t')] = kClassTab;
  t.cls[static_cast<int>('_')] = kClassUnderscore;
  return t;
}();

inline std::uint8_t char_class(char c) { return kCharClasses.cls[static_cast<unsigned char>(c)]; }

// What an input character means once the leading blanks are behind: its
// digit value (0 to 15), kSkip, or kInvalid. A blank is a zero under BZ and
// is skipped under BN; a tab and an underscore are skipped only under their
// own option bits.
inline constexpr std::uint32_t kSkip = 0x100;
inline constexpr std::uint32_t kInvalid = 0x200;

inline std::uint32_t digit_value(char c, std::int32_t options) {
  std::uint32_t cls = char_class(c);
  if (cls < 16) return cls;
  switch (cls) {
    case kClassBlank:
      if (options & CVT_OPT_BLANK_ZERO) return 0;
      return (options & CVT_OPT_BLANK_NULL) ? kSkip : kInvalid;
    case kClassTab:
      return (options & CVT_OPT_TAB_IS_BLANK) ? kSkip : kInvalid;
    case kClassUnderscore:
      return (options & CVT_OPT_UNDERSCORE) ? kSkip : kInvalid;
    default:
      return kInvalid;
  }
}

// Skips the leading blanks of an input text, and its leading tabs when a
// tab counts as a blank. Returns CVT_NORMAL with *pos at the first other
// character (length when the text is all blank), or CVT_INVALID_CHARACTER
// for a leading tab that does not count as a blank.
inline std::int32_t skip_leading_blanks(const char* text, std::int32_t length,
                                        std::int32_t options, std::int32_t* pos) {
  std::int32_t i = 0;
  for (; i < length; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (c == '\t') {
      if (options & CVT_OPT_TAB_IS_BLANK) continue;
      *pos = i;
      return CVT_INVALID_CHARACTER;
    }
    break;
  }
  *pos = i;
  return CVT_NORMAL;
}

// Results stored through caller pointers that may be only 4-byte aligned.
template <class T>
inline void store(void* where, T value) {
  std::memcpy(where, &value, sizeof value);
}

}  // namespace cvt
