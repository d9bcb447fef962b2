// The template filler: a message template with its insert values chosen by
// the template's own conversions.
#include "diags/for_msg_inserts.h"

#include <cstdio>

namespace {

// Output position in a bounded buffer; the text is cut at size - 1.
struct out_text {
  char* buf;
  std::uint32_t size;
  std::uint32_t len;

  void put(const char* s, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n && len + 1 < size; ++i) buf[len++] = s[i];
    buf[len] = '\0';
  }
  template <typename T>
  void put_formatted(const char* conv, T value) {
    if (len + 1 >= size) return;
    const int n = std::snprintf(buf + len, size - len, conv, value);
    if (n > 0) len += static_cast<std::uint32_t>(n) < size - len ? static_cast<std::uint32_t>(n)
                                                                 : size - len - 1;
  }
};

// The conversion rebuilt for one value of the library's own type: its
// flags, width digits and precision digits, no "*" and no length letters.
// False when it does not fit the conversion buffer.
bool plain_conversion(const char* p, const for_msg_conversion& c, char (&conv)[24]) {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i + 1 < c.length; ++i) {
    const char ch = p[i];
    if (ch == '*' || ch == 'h' || ch == 'l') continue;
    if (ch == '.' && c.star_precision && p[i + 1] == '*') continue;
    if (n + 2 >= sizeof conv) return false;
    conv[n++] = ch;
  }
  conv[n++] = c.letter;
  conv[n] = '\0';
  return true;
}

char printable(std::int32_t v) { return v >= 0x20 && v < 0x7F ? static_cast<char>(v) : '?'; }

// Puts one understood conversion with the next value of its kind.
void put_conversion(out_text& out, const char* p, const for_msg_conversion& c,
                    const for_msg_inserts& values, std::uint32_t* next_int,
                    std::uint32_t* next_text) {
  char conv[24];
  if (!plain_conversion(p, c, conv)) {
    out.put(p, c.length);
    return;
  }
  if (for_msg_kind_of(c.letter) == for_msg_kind::kText) {
    const char* s = *next_text < values.text_count ? values.texts[(*next_text)++] : nullptr;
    out.put_formatted(conv, s ? s : "");
    return;
  }
  const std::int32_t v = *next_int < values.int_count ? values.ints[(*next_int)++] : 0;
  if (c.letter == 'c')
    out.put_formatted(conv, static_cast<int>(printable(v)));
  else if (c.letter == 'd' || c.letter == 'i')
    out.put_formatted(conv, static_cast<int>(v));
  else
    out.put_formatted(conv, static_cast<unsigned>(v));
}

}  // namespace

std::uint32_t for__msg_fill(const char* tmpl, const for_msg_inserts& values, char* out,
                            std::uint32_t size) {
  if (size == 0) return 0;
  out_text o{out, size, 0};
  out[0] = '\0';
  std::uint32_t next_int = 0, next_text = 0;
  for (const char* p = tmpl; *p;) {
    if (*p != '%') {
      o.put(p++, 1);
      continue;
    }
    const for_msg_conversion c = for_msg_parse_conversion(p);
    if (c.letter == '%')
      o.put("%", 1);
    else if (c.letter == 0)
      o.put(p, c.length);
    else
      put_conversion(o, p, c, values, &next_int, &next_text);
    p += c.length;
  }
  return o.len;
}
