// The insert conversions of message templates, as the template filler of
// the diagnostics understands them. A template is filled conversion by
// conversion, each taking a value of its own kind, so that a value of the
// wrong kind can never reach a conversion: the catalog is checked against
// this parser when it is compiled.
#pragma once

#include <cstdint>

// One conversion of a template, starting at its '%'.
struct for_msg_conversion {
  std::uint32_t length;   // characters from the '%' to the letter, both included
  char letter;            // the conversion letter; '%' for "%%"; 0 when not understood
  bool star_width;        // the width is "*"
  bool star_precision;    // the precision is ".*"
};

// The kinds of value a conversion takes.
enum class for_msg_kind { kNone, kInteger, kText };

constexpr for_msg_kind for_msg_kind_of(char letter) {
  switch (letter) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
      return for_msg_kind::kInteger;
    case 's':
      return for_msg_kind::kText;
    default:
      return for_msg_kind::kNone;
  }
}

// Parses the conversion at p[0] == '%': flags, a width (digits or "*"), a
// precision ('.' and digits or "*"), the length letters h and l, and the
// conversion letter. A conversion that ends before its letter, or whose
// letter is none of "diuoxXcs%", is not understood.
constexpr for_msg_conversion for_msg_parse_conversion(const char* p) {
  for_msg_conversion c{0, 0, false, false};
  std::uint32_t i = 1;
  if (p[i] == '%') return {2, '%', false, false};
  while (p[i] == '-' || p[i] == '+' || p[i] == ' ' || p[i] == '#' || p[i] == '0') ++i;
  if (p[i] == '*') {
    c.star_width = true;
    ++i;
  }
  while (p[i] >= '0' && p[i] <= '9') ++i;
  if (p[i] == '.') {
    ++i;
    if (p[i] == '*') {
      c.star_precision = true;
      ++i;
    }
    while (p[i] >= '0' && p[i] <= '9') ++i;
  }
  while (p[i] == 'h' || p[i] == 'l') ++i;
  if (p[i] != '\0' && for_msg_kind_of(p[i]) != for_msg_kind::kNone) {
    c.letter = p[i];
    c.length = i + 1;
  } else {
    c.length = p[i] == '\0' ? i : i + 1;
  }
  return c;
}

// True when every '%' of the template starts a conversion the filler
// understands.
constexpr bool for_msg_conversions_known(const char* t) {
  for (const char* p = t; *p; ++p) {
    if (*p != '%') continue;
    const for_msg_conversion c = for_msg_parse_conversion(p);
    if (c.letter == 0) return false;
    p += c.length - 1;
  }
  return true;
}

// The values a template is filled with: integer conversions take the
// integers in order, text conversions the texts in order; a conversion
// beyond the values of its kind shows 0 or nothing.
struct for_msg_inserts {
  const std::int32_t* ints;
  std::uint32_t int_count;
  const char* const* texts;
  std::uint32_t text_count;
};

// Fills tmpl into out (size bytes with the terminator; the text is cut to
// fit) and returns the length written. A width or precision given as "*"
// takes no value: the width is dropped and the text shown whole. %c shows
// a question mark for a value that is not a printable character. A '%' the
// filler does not understand is copied as it stands.
std::uint32_t for__msg_fill(const char* tmpl, const for_msg_inserts& values, char* out,
                            std::uint32_t size);
