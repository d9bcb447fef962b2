// The token scanner of namelist READ: the search for the group's
// delimiter, names, numbers and repeat counts, logical words, quoted
// strings, complex constants, subscript lists and substring ranges.
#include "io/for_rseq_nml_scan.h"

#include <cstring>

#include "for_catalog.h"
#include "for_get.h"
#include "for_lub.h"

namespace {

constexpr for_io_fail syntax_error() { return for_io_failure(FOR_S_SYNERRNAM); }

bool is_letter(std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_name_char(std::uint8_t c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$'; }
bool is_exponent(std::uint8_t c) {
  c |= 0x20;
  return c == 'd' || c == 'e' || c == 'q';
}
bool is_logical_start(std::uint8_t c) { return (c | 0x20) == 't' || (c | 0x20) == 'f'; }

// ---- Records ------------------------------------------------------------------------

for_io_fail read_record(nml_scan* s) {
  LUB* lub = s->lub;
  if (s->eof) return FOR_IO_OK;
  for_cond_t c = get_record(lub);
  if (c == FOR_S_ENDDURREA) {
    s->eof = true;
    s->have_record = false;
    return FOR_IO_OK;
  }
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  s->rec_begin = lub->cur;
  s->bad = reinterpret_cast<const char*>(lub->cur);
  s->have_record = true;
  return FOR_IO_OK;
}

// The record is used up: the next scan reads the next one.
void end_record(nml_scan* s) {
  s->lub->cur = s->lub->rec_end;
  s->have_record = false;
}

void skip_blanks(LUB* lub) {
  while (lub->cur < lub->rec_end && is_blank(*lub->cur)) ++lub->cur;
}

// Moves to the next character that is not blank, reading records as
// needed; the end of the file here is error 24 (inside a string or a
// complex constant).
for_io_fail skip_across_records(nml_scan* s) {
  for (;;) {
    if (!s->have_record) {
      for_io_fail f = read_record(s);
      if (f.failed()) return f;
      if (s->eof) return for_io_failure(FOR_S_ENDDURREA);
    }
    skip_blanks(s->lub);
    if (s->lub->cur < s->lub->rec_end) return FOR_IO_OK;
    end_record(s);
  }
}

// ---- Searching for the group ----------------------------------------------------------

// "?" or "=?" as the first characters of a record that are not blank.
bool query_at_start(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  while (p < lub->rec_end && is_blank(*p)) ++p;
  if (p < lub->rec_end && *p == '?') {
    lub->cur = const_cast<std::uint8_t*>(p + 1);
    s->tok = NML_T_QUERY;
    return true;
  }
  if (p + 1 < lub->rec_end && p[0] == '=' && p[1] == '?') {
    lub->cur = const_cast<std::uint8_t*>(p + 2);
    s->tok = NML_T_QUERY_VALUES;
    return true;
  }
  return false;
}

// A delimiter counts as the second character of a record (the first is
// the carriage-control column), or anywhere under STANDARD_LAYOUT up
// to a comment.
bool delimiter_in_record(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = nullptr;
  if (!s->f90) {
    if (lub->cur == s->rec_begin && lub->rec_end - s->rec_begin >= 2 &&
        (s->rec_begin[1] == '$' || s->rec_begin[1] == '&'))
      p = s->rec_begin + 1;
  } else {
    for (const std::uint8_t* q = lub->cur; q < lub->rec_end && *q != '!'; ++q)
      if (*q == '$' || *q == '&') {
        p = q;
        break;
      }
  }
  if (p == nullptr) return false;
  s->delim = static_cast<char>(*p);
  lub->cur = const_cast<std::uint8_t*>(p + 1);
  s->tok = NML_T_DELIM;
  return true;
}

for_io_fail scan_search(nml_scan* s) {
  for (;;) {
    if (!s->have_record) {
      for_io_fail f = read_record(s);
      if (f.failed()) return f;
      if (s->eof) {
        s->tok = NML_T_EOF;
        return FOR_IO_OK;
      }
    }
    const bool at_start = s->lub->cur == s->rec_begin;
    if (at_start && query_at_start(s)) return FOR_IO_OK;
    if (delimiter_in_record(s)) return FOR_IO_OK;
    end_record(s);   // other text before the group is passed over
  }
}

// ---- Names and words ---------------------------------------------------------------------

for_io_fail scan_name(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  while (p < lub->rec_end && is_name_char(*p)) {
    if (static_cast<std::uint32_t>(p - lub->cur) >= NML_TOKEN_BUF) return syntax_error();
    ++p;
  }
  s->text = reinterpret_cast<const char*>(lub->cur);
  s->len = static_cast<std::uint32_t>(p - lub->cur);
  lub->cur = const_cast<std::uint8_t*>(p);
  s->tok = NML_T_NAME;
  return FOR_IO_OK;
}

// The characters that end a number or a logical word.
bool ends_value(const nml_scan* s, std::uint8_t c) {
  return is_blank(c) || c == ',' || c == '!' || c == '$' || c == '&' || c == ')' ||
         (c == '/' && s->f90);
}

// A logical word: T, F, .T, .F and longer words starting so, up to a
// separator (or a character that starts another token).
for_io_fail scan_logical(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  while (p < lub->rec_end && !ends_value(s, *p) && *p != '/' && *p != '(' && *p != '=' &&
         *p != '%' && *p != '*') {
    if (static_cast<std::uint32_t>(p - lub->cur) >= NML_TOKEN_BUF) return syntax_error();
    ++p;
  }
  s->text = reinterpret_cast<const char*>(lub->cur);
  s->len = static_cast<std::uint32_t>(p - lub->cur);
  lub->cur = const_cast<std::uint8_t*>(p);
  s->tok = NML_T_LOGICAL;
  return FOR_IO_OK;
}

bool special_word(const char* t, std::uint32_t n) {
  auto is = [&](const char* w) {
    const std::uint32_t m = static_cast<std::uint32_t>(std::strlen(w));
    if (m != n) return false;
    for (std::uint32_t k = 0; k < n; ++k)
      if ((t[k] | 0x20) != w[k]) return false;
    return true;
  };
  return is("nan") || is("inf") || is("infinity");
}

// A word among values: a name when "=", "(" or "%" follows it (blanks
// between allowed), else a logical value when it starts with T or F, the
// real words Infinity and NaN, or a name.
for_io_fail scan_word(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  while (p < lub->rec_end && is_name_char(*p)) ++p;
  const std::uint8_t* q = p;
  while (q < lub->rec_end && is_blank(*q)) ++q;
  const bool name = q < lub->rec_end && (*q == '=' || *q == '(' || *q == '%');
  if (!name && is_logical_start(*lub->cur)) return scan_logical(s);
  const char* text = reinterpret_cast<const char*>(lub->cur);
  const std::uint32_t n = static_cast<std::uint32_t>(p - lub->cur);
  if (!name && special_word(text, n) && (p == lub->rec_end || ends_value(s, *p))) {
    s->text = text;
    s->len = n;
    lub->cur = const_cast<std::uint8_t*>(p);
    s->tok = NML_T_REAL;
    return FOR_IO_OK;
  }
  return scan_name(s);
}

// ---- Numbers and repeat counts -------------------------------------------------------------

// The run of a number at cur: digits, signs, points and exponent letters,
// or after a sign the letters of Infinity or NaN. *star tells that "*"
// ended it.
for_io_fail number_run(nml_scan* s, bool* star, bool* integer) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  const std::uint8_t* const end = lub->rec_end;
  bool word = false, only_digits = true;
  for (; p < end; ++p) {
    const std::uint8_t c = *p;
    if (static_cast<std::uint32_t>(p - lub->cur) >= NML_TOKEN_BUF) return syntax_error();
    if (is_digit(c) && !word) continue;
    if ((c == '+' || c == '-') && !word) continue;
    if ((c == '.' || is_exponent(c)) && !word) {
      only_digits = false;
      continue;
    }
    if (is_letter(c) && (word || (p == lub->cur + 1 && (*lub->cur == '+' || *lub->cur == '-')))) {
      word = true;   // a sign and a word: Infinity or NaN
      only_digits = false;
      continue;
    }
    if (c == '*' || ends_value(s, c)) break;
    return syntax_error();
  }
  s->text = reinterpret_cast<const char*>(lub->cur);
  s->len = static_cast<std::uint32_t>(p - lub->cur);
  *star = p < end && *p == '*';
  *integer = only_digits;
  lub->cur = const_cast<std::uint8_t*>(p);
  return FOR_IO_OK;
}

// r of "r*": digits only, at least 1; values beyond any array are kept as
// a large count that the parser rejects.
bool repeat_count(const char* t, std::uint32_t n, std::uint64_t* r) {
  if (n == 0) return false;
  std::uint64_t v = 0;
  for (std::uint32_t k = 0; k < n; ++k) {
    if (!is_digit(static_cast<std::uint8_t>(t[k]))) return false;
    v = v * 10 + static_cast<std::uint64_t>(t[k] - '0');
    if (v > (std::uint64_t{1} << 40)) v = std::uint64_t{1} << 40;
  }
  *r = v;
  return v >= 1;
}

for_io_fail scan_string(nml_scan* s);
for_io_fail scan_complex(nml_scan* s);

// The value after "r*", which has no repeat count of its own.
for_io_fail scan_plain_value(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t c = *lub->cur;
  if (c == '\'' || c == '"') return scan_string(s);
  if (c == '(') return scan_complex(s);
  if (is_logical_start(c) || (c == '.' && lub->cur + 1 < lub->rec_end && is_logical_start(lub->cur[1])))
    return scan_logical(s);
  if (is_letter(c)) {
    const std::uint8_t* p = lub->cur;
    while (p < lub->rec_end && is_letter(*p)) ++p;
    const char* text = reinterpret_cast<const char*>(lub->cur);
    const std::uint32_t n = static_cast<std::uint32_t>(p - lub->cur);
    if (!special_word(text, n) || (p < lub->rec_end && !ends_value(s, *p))) return syntax_error();
    s->text = text;
    s->len = n;
    lub->cur = const_cast<std::uint8_t*>(p);
    s->tok = NML_T_REAL;
    return FOR_IO_OK;
  }
  if (!is_digit(c) && c != '+' && c != '-' && c != '.') return syntax_error();
  bool star = false, integer = false;
  for_io_fail f = number_run(s, &star, &integer);
  if (f.failed()) return f;
  if (star) return syntax_error();   // a second "*"
  s->tok = integer ? NML_T_INT : NML_T_REAL;
  return FOR_IO_OK;
}

for_io_fail scan_number(nml_scan* s) {
  bool star = false, integer = false;
  for_io_fail f = number_run(s, &star, &integer);
  if (f.failed()) return f;
  if (!star) {
    s->tok = integer ? NML_T_INT : NML_T_REAL;
    return FOR_IO_OK;
  }
  if (!integer || !repeat_count(s->text, s->len, &s->repeat)) return syntax_error();
  LUB* lub = s->lub;
  ++lub->cur;   // the "*"
  if (lub->cur == lub->rec_end || ends_value(s, *lub->cur)) {
    s->null_value = true;
    s->tok = NML_T_COMPLEX;   // a null value stands in for any value
    return FOR_IO_OK;
  }
  return scan_plain_value(s);
}

// ---- Strings and complex constants --------------------------------------------------------

// The characters up to the matching quote, a doubled quote standing for
// one, copied into the token buffer. The string may go on over record ends,
// which add nothing; a quote that ends a record closes it.
for_io_fail scan_string(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t q = *lub->cur++;
  std::uint32_t n = 0;
  for (;;) {
    if (!s->have_record) {
      for_io_fail f = read_record(s);
      if (f.failed()) return f;
      if (s->eof) return for_io_failure(FOR_S_ENDDURREA);
    }
    std::uint8_t* const p = lub->cur;
    std::uint8_t* const end = lub->rec_end;
    auto* hit = static_cast<std::uint8_t*>(std::memchr(p, q, static_cast<std::size_t>(end - p)));
    const std::uint32_t seg = static_cast<std::uint32_t>((hit ? hit : end) - p);
    if (seg > NML_TOKEN_BUF - n) return syntax_error();
    std::memcpy(s->buf + n, p, seg);
    n += seg;
    if (hit == nullptr) {
      end_record(s);
      continue;
    }
    if (hit + 1 < end && hit[1] == q) {
      if (n == NML_TOKEN_BUF) return syntax_error();
      s->buf[n++] = static_cast<char>(q);
      lub->cur = hit + 2;
      continue;
    }
    lub->cur = hit + 1;
    break;
  }
  s->text = s->buf;
  s->len = n;
  s->tok = NML_T_CHAR;
  return FOR_IO_OK;
}

// One part of a complex constant, copied into the token buffer at *used.
for_io_fail complex_part(nml_scan* s, std::uint32_t* used, const char** text, std::uint32_t* len) {
  for_io_fail f = skip_across_records(s);
  if (f.failed()) return f;
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur;
  while (p < lub->rec_end && (is_digit(*p) || *p == '+' || *p == '-' || *p == '.' || is_letter(*p)))
    ++p;
  const std::uint32_t n = static_cast<std::uint32_t>(p - lub->cur);
  if (n == 0 || n > NML_TOKEN_BUF - *used) return syntax_error();
  std::memcpy(s->buf + *used, lub->cur, n);
  *text = s->buf + *used;
  *len = n;
  *used += n;
  lub->cur = const_cast<std::uint8_t*>(p);
  return FOR_IO_OK;
}

for_io_fail complex_punct(nml_scan* s, std::uint8_t want) {
  for_io_fail f = skip_across_records(s);
  if (f.failed()) return f;
  if (*s->lub->cur != want) return syntax_error();
  ++s->lub->cur;
  return FOR_IO_OK;
}

// "(" real "," real ")", with blanks and record ends around the parts.
for_io_fail scan_complex(nml_scan* s) {
  ++s->lub->cur;
  std::uint32_t used = 0;
  for_io_fail f = complex_part(s, &used, &s->text, &s->len);
  if (!f.failed()) f = complex_punct(s, ',');
  if (!f.failed()) f = complex_part(s, &used, &s->im, &s->im_len);
  if (!f.failed()) f = complex_punct(s, ')');
  if (f.failed()) return f;
  s->tok = NML_T_COMPLEX;
  return FOR_IO_OK;
}

// ---- Subscripts and substring ranges ----------------------------------------------------

// An optionally signed integer at *p; large values are kept large.
bool parse_integer(const std::uint8_t** p, const std::uint8_t* end, std::int64_t* v) {
  const std::uint8_t* q = *p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  if (q == end || !is_digit(*q)) return false;
  std::int64_t x = 0;
  for (; q < end && is_digit(*q); ++q) {
    x = x * 10 + (*q - '0');
    if (x > (std::int64_t{1} << 40)) x = std::int64_t{1} << 40;
  }
  *v = negative ? -x : x;
  *p = q;
  return true;
}

void skip_blanks_at(const std::uint8_t** p, const std::uint8_t* end) {
  while (*p < end && is_blank(**p)) ++*p;
}

// "(i,j,...)" or "(s:e)" with s and e optional, on one record.
for_io_fail scan_parens(nml_scan* s) {
  LUB* lub = s->lub;
  const std::uint8_t* p = lub->cur + 1;
  const std::uint8_t* const end = lub->rec_end;
  bool colon = false;
  s->nsubs = 0;
  s->has_start = s->has_end = false;
  for (;;) {
    std::int64_t v = 0;
    skip_blanks_at(&p, end);
    const bool has = parse_integer(&p, end, &v);
    skip_blanks_at(&p, end);
    if (p == end) return syntax_error();
    const std::uint8_t c = *p++;
    if (c == ':' && !colon && s->nsubs == 0) {
      colon = true;
      s->has_start = has;
      s->start = v;
      continue;
    }
    if (c != ')' && (c != ',' || colon)) return syntax_error();
    if (colon) {
      s->has_end = has;
      s->end = v;
      break;
    }
    if (!has) return syntax_error();
    if (s->nsubs < FOR_MAX_RANK) s->subs[s->nsubs] = v;
    if (s->nsubs <= FOR_MAX_RANK) ++s->nsubs;   // one more than any rank: too many
    if (c == ')') break;
  }
  lub->cur = const_cast<std::uint8_t*>(p);
  s->tok = colon ? NML_T_SUBSTRING : NML_T_SUBSCRIPTS;
  return FOR_IO_OK;
}

// ---- Tokens inside the group ------------------------------------------------------------

for_io_fail scan_punctuation(nml_scan* s, nml_mode mode, bool* done) {
  LUB* lub = s->lub;
  const std::uint8_t c = *lub->cur;
  *done = true;
  switch (c) {
    case '!': end_record(s); s->tok = NML_T_EOR; return FOR_IO_OK;
    case '$': case '&': s->delim = static_cast<char>(c); s->tok = NML_T_DELIM; break;
    case '/': if (!s->f90) return syntax_error(); s->delim = '/'; s->tok = NML_T_DELIM; break;
    case '?': s->tok = NML_T_QUERY; break;
    case ',': s->tok = NML_T_COMMA; break;
    case '%': if (!s->f90) return syntax_error(); s->tok = NML_T_PERCENT; break;
    case '=':
      if (lub->cur + 1 < lub->rec_end && lub->cur[1] == '?') {
        lub->cur += 2;
        s->tok = NML_T_QUERY_VALUES;
        return FOR_IO_OK;
      }
      s->tok = NML_T_EQUALS;
      break;
    case '\'': case '"': return scan_string(s);
    case '(':
      if (mode == NML_AFTER_NAME) return scan_parens(s);
      if (mode == NML_VALUES) return scan_complex(s);
      return syntax_error();
    default: *done = false; return FOR_IO_OK;
  }
  ++lub->cur;
  return FOR_IO_OK;
}

for_io_fail scan_in_group(nml_scan* s, nml_mode mode) {
  LUB* lub = s->lub;
  skip_blanks(lub);
  if (lub->cur == lub->rec_end) {
    end_record(s);
    s->tok = NML_T_EOR;
    return FOR_IO_OK;
  }
  s->bad = reinterpret_cast<const char*>(lub->cur);
  bool done = false;
  for_io_fail f = scan_punctuation(s, mode, &done);
  if (f.failed() || done) return f;
  const std::uint8_t c = *lub->cur;
  if (mode == NML_VALUES) {
    if (c == '.' && lub->cur + 1 < lub->rec_end && is_logical_start(lub->cur[1]))
      return scan_logical(s);
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return scan_number(s);
    if (is_letter(c)) return scan_word(s);
    return syntax_error();
  }
  if (is_letter(c) || is_digit(c)) return scan_name(s);
  return syntax_error();
}

}  // namespace

for_io_fail nml_next_token(nml_scan* s, nml_mode mode) {
  s->repeat = 1;
  s->null_value = false;
  s->tok = NML_T_OTHER;
  if (mode == NML_SEARCH) return scan_search(s);
  if (!s->have_record) {
    for_io_fail f = read_record(s);
    if (f.failed()) return f;
    if (s->eof) {
      s->tok = NML_T_EOF;
      return FOR_IO_OK;
    }
  }
  if (mode == NML_AFTER_DELIM) {
    LUB* lub = s->lub;
    skip_blanks(lub);
    if (lub->cur == lub->rec_end) {
      end_record(s);
      s->tok = NML_T_EOR;
      return FOR_IO_OK;
    }
    if (is_letter(*lub->cur) || is_digit(*lub->cur)) return scan_name(s);
    return FOR_IO_OK;   // anything else: the search goes on from here
  }
  return scan_in_group(s, mode);
}
