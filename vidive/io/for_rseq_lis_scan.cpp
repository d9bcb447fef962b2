// The value scanner of list-directed READ: separators, null values, repeat
// counts, slashes, quoted strings, complex constants and the numeric,
// logical and undelimited tokens. Every loop moves forward through the
// record, so scanning is linear in the input, and no byte at or past
// rec_end is ever looked at.
#include "io/for_rseq_lis_scan.h"

#include <cstring>
#include <initializer_list>

#include "for_catalog.h"
#include "for_cvt.h"
#include "for_desc_item.h"
#include "for_lub.h"

namespace {

enum char_class : std::uint8_t {
  C_OTHER = 0,
  C_SPACE,    // blank, tab, line feed
  C_COMMA,
  C_SLASH,
  C_QUOTE,    // apostrophe or quotation mark
  C_LPAREN,
  C_RPAREN,
  C_STAR,
  C_DIGIT,
  C_SIGN,
  C_POINT,
  C_EXP,      // D, E, Q in either case
  C_LOGICAL,  // T, F in either case
};

struct class_table {
  char_class of[256];
};

constexpr class_table make_classes() {
  class_table t{};
  t.of[' '] = t.of['\t'] = t.of['\n'] = C_SPACE;
  t.of[','] = C_COMMA;
  t.of['/'] = C_SLASH;
  t.of['\''] = t.of['"'] = C_QUOTE;
  t.of['('] = C_LPAREN;
  t.of[')'] = C_RPAREN;
  t.of['*'] = C_STAR;
  for (int c = '0'; c <= '9'; ++c) t.of[c] = C_DIGIT;
  t.of['+'] = t.of['-'] = C_SIGN;
  t.of['.'] = C_POINT;
  for (char c : {'D', 'd', 'E', 'e', 'Q', 'q'}) t.of[static_cast<std::uint8_t>(c)] = C_EXP;
  for (char c : {'T', 't', 'F', 'f'}) t.of[static_cast<std::uint8_t>(c)] = C_LOGICAL;
  return t;
}
constexpr class_table kClass = make_classes();

char_class class_of(std::uint8_t ch) { return kClass.of[ch]; }

// Digits and signs: the characters a numeric token runs over without a
// second look, one table load each.
struct run_table {
  bool digit_or_sign[256];
};
constexpr run_table make_run_table() {
  run_table t{};
  for (int c = 0; c < 256; ++c) t.digit_or_sign[c] = kClass.of[c] == C_DIGIT || kClass.of[c] == C_SIGN;
  return t;
}
constexpr run_table kRun = make_run_table();

// Whether the four bytes at p are all decimal digits: each byte's high
// nibble is 3 and adding 6 leaves it 3 (so its low nibble is at most 9).
bool four_digits(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return ((v & 0xF0F0F0F0u) | (((v + 0x06060606u) & 0xF0F0F0F0u) >> 4)) == 0x33333333u;
}

// Past the digits and signs from p, no further than limit: four digits at
// a time while they last, then one character at a time.
const std::uint8_t* skip_digit_run(const std::uint8_t* p, const std::uint8_t* limit) {
  while (limit - p >= 4 && four_digits(p)) p += 4;
  while (p < limit && kRun.digit_or_sign[*p]) ++p;
  return p;
}

constexpr for_io_fail syntax_error() { return for_io_failure(FOR_S_LISIOSYN); }

// ---- Tokens ------------------------------------------------------------------

struct token {
  const char* text;
  std::uint32_t len;
  std::uint32_t flags;   // NUMERIC with INTEGER, POINT, EXPONENT
  std::uint8_t ended;    // the terminating character, 0 at the record end
};

bool is_letter(std::uint8_t ch) { return (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z'; }

// A special word with an optional sign: "Infinity" or "NaN" as list-directed
// WRITE writes them, left for the real conversion to judge. It runs over
// letters up to the terminators of a numeric token.
bool special_word_start(const LUB* lub) {
  const std::uint8_t* p = lub->cur;
  if (class_of(*p) == C_SIGN) ++p;
  return p < lub->rec_end && ((*p | 0x20) == 'i' || (*p | 0x20) == 'n');
}

constexpr std::uint32_t bit(char_class c) { return 1u << c; }
constexpr std::uint32_t kNumericStop =
    bit(C_SPACE) | bit(C_COMMA) | bit(C_SLASH) | bit(C_RPAREN) | bit(C_STAR);

for_io_fail scan_special_word(LUB* lub, token* t) {
  const std::uint8_t* const start = lub->cur;
  const std::uint8_t* const end = lub->rec_end;
  const std::uint8_t* p = start + (class_of(*start) == C_SIGN ? 1 : 0);
  while (p < end && is_letter(*p) && p - start < 16) ++p;
  if (p < end && !((kNumericStop >> class_of(*p)) & 1u)) return syntax_error();
  t->text = reinterpret_cast<const char*>(start);
  t->len = static_cast<std::uint32_t>(p - start);
  t->flags = lis_in::NUMERIC;
  t->ended = p < end ? *p : 0;
  lub->cur = const_cast<std::uint8_t*>(p);
  return FOR_IO_OK;
}

// A numeric token at cur: digits, signs, one decimal point and one exponent
// letter (not first), or a special word; it ends at a blank, tab, line
// feed, ")", "*", ",", "/" or the record end, which cur is left at.
for_io_fail scan_number(LUB* lub, token* t);

for_io_fail scan_numeric(LUB* lub, token* t) {
  if (special_word_start(lub)) return scan_special_word(lub, t);
  return scan_number(lub, t);
}

// The numeric token at cur that is not a special word.
for_io_fail scan_number(LUB* lub, token* t) {
  const std::uint8_t* const start = lub->cur;
  const std::uint8_t* const end = lub->rec_end;
  // One character past the longest token is enough to know it is too long.
  const std::uint8_t* const limit =
      static_cast<std::size_t>(end - start) > LIS_TOKEN_MAX ? start + LIS_TOKEN_MAX + 1 : end;
  const std::uint8_t* p = start;
  std::uint32_t flags = lis_in::NUMERIC;
  for (;; ++p) {
    p = skip_digit_run(p, limit);
    if (p == limit) break;
    const char_class c = class_of(*p);
    if (c == C_POINT && !(flags & lis_in::POINT)) {
      flags |= lis_in::POINT;
    } else if (c == C_EXP && p != start && !(flags & lis_in::EXPONENT)) {
      flags |= lis_in::EXPONENT;
    } else if ((kNumericStop >> c) & 1u) {
      break;
    } else {
      return syntax_error();
    }
  }
  t->len = static_cast<std::uint32_t>(p - start);
  if (t->len > LIS_TOKEN_MAX) return syntax_error();
  if (!(flags & (lis_in::POINT | lis_in::EXPONENT))) flags |= lis_in::INTEGER;
  t->text = reinterpret_cast<const char*>(start);
  t->flags = flags;
  t->ended = p < end ? *p : 0;
  lub->cur = const_cast<std::uint8_t*>(p);
  return FOR_IO_OK;
}

// A token that runs from cur up to the first character of class `stop`
// (a bit set over char_class) or the record end.
for_io_fail scan_run(LUB* lub, std::uint32_t stop, token* t) {
  const std::uint8_t* const start = lub->cur;
  const std::uint8_t* const end = lub->rec_end;
  const std::uint8_t* p = start;
  while (p < end && !((stop >> class_of(*p)) & 1u)) {
    if (static_cast<std::uint32_t>(p - start) >= LIS_TOKEN_MAX) return syntax_error();
    ++p;
  }
  t->text = reinterpret_cast<const char*>(start);
  t->len = static_cast<std::uint32_t>(p - start);
  t->flags = 0;
  t->ended = p < end ? *p : 0;
  lub->cur = const_cast<std::uint8_t*>(p);
  return FOR_IO_OK;
}

// A logical token ends at a blank, tab, line feed, ")", "," or "/".
constexpr std::uint32_t kLogicalStop = bit(C_SPACE) | bit(C_RPAREN) | bit(C_COMMA) | bit(C_SLASH);
// An undelimited string ends at a blank, tab, line feed, "," or "/".
constexpr std::uint32_t kUndelimitedStop = bit(C_SPACE) | bit(C_COMMA) | bit(C_SLASH);

bool logical_start(const LUB* lub) {
  const std::uint8_t* p = lub->cur;
  if (class_of(*p) == C_LOGICAL) return true;
  return *p == '.' && p + 1 < lub->rec_end && class_of(p[1]) == C_LOGICAL;
}

// ---- Skipping ----------------------------------------------------------------

// Moves cur over blanks, tabs and line feeds of the current record.
void skip_spaces(LUB* lub) {
  std::uint8_t* p = lub->cur;
  std::uint8_t* const end = lub->rec_end;
  while (p < end && class_of(*p) == C_SPACE) ++p;
  lub->cur = p;
}

// Moves cur to the next character that is not a blank, tab or line feed,
// reading records as needed (inside a complex constant, a quoted string
// or before a value).
for_io_fail skip_across_records(LUB* lub, lis_in_state* st) {
  for (;;) {
    skip_spaces(lub);
    if (lub->cur < lub->rec_end) return FOR_IO_OK;
    for_io_fail f = lis_next_record(lub, st);
    if (f.failed()) return f;
  }
}

// Before a value: blanks and record ends are passed over; a comma that
// follows the record end after a value is that value's separator.
for_io_fail skip_to_value(LUB* lub, lis_in_state* st) {
  for (;;) {
    for_io_fail f = skip_across_records(lub, st);
    if (f.failed()) return f;
    if (!st->sep_owed) return FOR_IO_OK;
    st->sep_owed = 0;
    if (*lub->cur != ',') return FOR_IO_OK;
    ++lub->cur;
  }
}

// After a value: the blanks and one comma that separate it from the next.
// A slash is left for the next value; a record end leaves the separator
// owed, so that a comma beginning the next record is taken as this one.
void consume_separator(LUB* lub, lis_in_state* st) {
  skip_spaces(lub);
  if (lub->cur == lub->rec_end) st->sep_owed = 1;
  else if (*lub->cur == ',') ++lub->cur;
}

// ---- Values ------------------------------------------------------------------

// "'" or '"': the characters up to the matching quote, a doubled quote
// standing for one, copied into the token buffer. The string may go on over
// record ends, which add nothing; a quote that ends a record closes it.
for_io_fail scan_quoted(LUB* lub, lis_in_state* st) {
  const std::uint8_t q = *lub->cur++;
  st->flags |= lis_in::CHARACTER | lis_in::QUOTED | (q == '"' ? lis_in::QUOTATION_MARK : 0);
  char* out = nullptr;
  for_io_fail fb = lis_token_buf(st, &out);
  if (fb.failed()) return fb;
  std::uint32_t n = 0;
  for (;;) {
    std::uint8_t* const p = lub->cur;
    std::uint8_t* const end = lub->rec_end;
    auto* hit = static_cast<std::uint8_t*>(std::memchr(p, q, static_cast<std::size_t>(end - p)));
    const std::uint32_t len = static_cast<std::uint32_t>((hit ? hit : end) - p);
    if (len > LIS_TOKEN_MAX - n) return syntax_error();
    std::memcpy(out + n, p, len);
    n += len;
    if (hit == nullptr) {
      lub->cur = end;
      for_io_fail f = lis_next_record(lub, st);
      if (f.failed()) return f;
      continue;
    }
    if (hit + 1 < end && hit[1] == q) {
      if (n == LIS_TOKEN_MAX) return syntax_error();
      out[n++] = static_cast<char>(q);
      lub->cur = hit + 2;
      continue;
    }
    lub->cur = hit + 1;
    break;
  }
  st->tok = out;
  st->tok_len = n;
  return FOR_IO_OK;
}

// One part of a complex constant: a numeric token, copied into the token
// buffer at *used so that it survives the record ends that may follow.
for_io_fail complex_part(LUB* lub, lis_in_state* st, std::uint32_t* used, const char** text,
                         std::uint32_t* len) {
  for_io_fail f = skip_across_records(lub, st);
  if (f.failed()) return f;
  const char_class c = class_of(*lub->cur);
  if (c != C_DIGIT && c != C_SIGN && c != C_POINT && !special_word_start(lub))
    return syntax_error();
  token t;
  f = scan_numeric(lub, &t);
  if (f.failed()) return f;
  if (t.ended == '*' || t.len > LIS_TOKEN_MAX - *used) return syntax_error();
  char* dst = st->token_buf + *used;
  std::memcpy(dst, t.text, t.len);
  *text = dst;
  *len = t.len;
  *used += t.len;
  return FOR_IO_OK;
}

// Skips to the character `want` of a complex constant and over it.
for_io_fail complex_punct(LUB* lub, lis_in_state* st, std::uint8_t want) {
  for_io_fail f = skip_across_records(lub, st);
  if (f.failed()) return f;
  if (*lub->cur != want) return syntax_error();
  ++lub->cur;
  return FOR_IO_OK;
}

// "(" real "," real ")", with blanks and record ends around the parts.
for_io_fail scan_complex(LUB* lub, lis_in_state* st) {
  ++lub->cur;
  st->flags |= lis_in::COMPLEX_OPEN;
  std::uint32_t used = 0;
  char* buf = nullptr;
  for_io_fail f = lis_token_buf(st, &buf);
  if (f.failed()) return f;
  f = complex_part(lub, st, &used, &st->tok, &st->tok_len);
  if (!f.failed()) f = complex_punct(lub, st, ',');
  if (!f.failed()) f = complex_part(lub, st, &used, &st->im, &st->im_len);
  if (!f.failed()) f = complex_punct(lub, st, ')');
  if (f.failed()) return f;
  st->flags = (st->flags & ~lis_in::COMPLEX_OPEN) | lis_in::COMPLEX;
  return FOR_IO_OK;
}

void take_token(lis_in_state* st, const token& t, std::uint32_t flags) {
  st->tok = t.text;
  st->tok_len = t.len;
  st->flags |= flags;
}

// A repeat count r (an INTEGER(4) of at least 1) has been read up to its
// "*": r null values when a separator or the record end follows, else the
// value after the "*" for the next r items.
for_io_fail scan_value(LUB* lub, lis_in_state* st, std::uint8_t type, bool allow_repeat);

for_io_fail after_repeat(LUB* lub, lis_in_state* st, const token& count, std::uint8_t type) {
  std::int32_t r = 0;
  if (count.len == 0 || !(count.flags & lis_in::INTEGER) ||
      cvt_text_to_integer(count.text, static_cast<std::int32_t>(count.len), 0, &r) != 0 || r < 1)
    return syntax_error();
  ++lub->cur;  // the "*"
  st->flags |= lis_in::REPEAT;
  st->repeat_left = r - 1;
  if (lub->cur == lub->rec_end) {
    st->flags |= lis_in::NULL_VALUE;
    return FOR_IO_OK;
  }
  const char_class c = class_of(*lub->cur);
  if (c == C_SPACE || c == C_COMMA || c == C_SLASH) {
    st->flags |= lis_in::NULL_VALUE;
    return FOR_IO_OK;
  }
  return scan_value(lub, st, type, false);
}

// With STANDARD_LAYOUT a CHARACTER item takes an undelimited string:
// everything up to a blank, comma or slash, unless it is a repeat count.
for_io_fail scan_undelimited(LUB* lub, lis_in_state* st, std::uint8_t type, bool allow_repeat) {
  if (allow_repeat && class_of(*lub->cur) == C_DIGIT) {
    const std::uint8_t* p = lub->cur;
    while (p < lub->rec_end && class_of(*p) == C_DIGIT) ++p;
    if (p < lub->rec_end && *p == '*') {
      token count;
      for_io_fail f = scan_numeric(lub, &count);
      if (f.failed()) return f;
      return after_repeat(lub, st, count, type);
    }
  }
  token t;
  for_io_fail f = scan_run(lub, kUndelimitedStop, &t);
  if (f.failed()) return f;
  take_token(st, t, lis_in::CHARACTER | lis_in::UNDELIMITED);
  return FOR_IO_OK;
}

// A digit, or a sign or point before one: a number, whatever the item
// (a CHARACTER item may take an undelimited string instead).
bool number_start(const LUB* lub) {
  const std::uint8_t* p = lub->cur;
  const char_class c = class_of(*p);
  if (c == C_DIGIT) return true;
  return (c == C_SIGN || c == C_POINT) && p + 1 < lub->rec_end && class_of(p[1]) == C_DIGIT;
}

bool ends_number(const std::uint8_t* p, const std::uint8_t* end) {
  return p == end || ((kNumericStop >> class_of(*p)) & 1u);
}

// The exponent after its letter: a sign and at most four digits, up to the
// end of the token. False when more follows.
const std::uint8_t* plain_exponent(const std::uint8_t* p, const std::uint8_t* end,
                                   std::int32_t* exponent) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int32_t e = 0;
  for (int n = 0; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++n) {
    if (n == 4) return nullptr;
    e = e * 10 + (*p - '0');
  }
  *exponent = negative ? -e : e;
  return p;
}

// The digits of a plain number at cur (a sign, at most 19 significant
// digits with at most one point, an E or D exponent of at most four digits)
// read in the pass that finds the token, as the real conversion would read
// the token's text. Null for anything else, which the general scan takes
// from the start again.
const std::uint8_t* scan_plain_digits(const std::uint8_t* from, const std::uint8_t* rec_end,
                                      cvt_rin::plain_field* f) {
  using cvt_rin::plain_internal::digit_run;
  const char* const end = reinterpret_cast<const char*>(rec_end);
  const char* p = reinterpret_cast<const char*>(from);
  f->negative = false;
  if (*p == '+' || *p == '-') f->negative = *p++ == '-';
  while (p < end && *p == '0') ++p;
  f->digits = 0;
  f->count = 0;
  if ((p = digit_run(p, end, &f->digits, &f->count)) == nullptr) return nullptr;
  f->point = p < end && *p == '.';
  f->places = 0;
  if (f->point) {
    const char* fraction = ++p;
    if (f->count == 0)
      while (p < end && *p == '0') ++p;
    if ((p = digit_run(p, end, &f->digits, &f->count)) == nullptr) return nullptr;
    f->places = static_cast<std::int32_t>(p - fraction);
  }
  if (f->count == 0) return nullptr;
  const auto* q = reinterpret_cast<const std::uint8_t*>(p);
  f->exponent = 0;
  f->has_exponent = !ends_number(q, rec_end);
  if (!f->has_exponent) return q;
  if ((*q | 0x20) != 'e' && (*q | 0x20) != 'd') return nullptr;
  return plain_exponent(q + 1, rec_end, &f->exponent);
}

// The end of the plain number token at start, its digits into f; null
// when the token is not plain or a "*" follows.
const std::uint8_t* plain_token_end(const std::uint8_t* start, const std::uint8_t* end,
                                    cvt_rin::plain_field* f) {
  const std::uint8_t* p = scan_plain_digits(start, end, f);
  if (p == nullptr || !ends_number(p, end) || (p < end && *p == '*') ||
      static_cast<std::size_t>(p - start) > LIS_TOKEN_MAX)
    return nullptr;
  return p;
}

// A REAL item's number in one pass: the token and its digits together.
// False, with nothing moved, when the token is not plain or a "*" follows.
bool scan_plain_number(LUB* lub, lis_in_state* st, token* t) {
  const std::uint8_t* const start = lub->cur;
  const std::uint8_t* p = plain_token_end(start, lub->rec_end, &st->plain);
  if (p == nullptr) return false;
  const cvt_rin::plain_field& f = st->plain;
  std::uint32_t flags = lis_in::NUMERIC | lis_in::PLAIN;
  if (f.point) flags |= lis_in::POINT;
  if (f.has_exponent) flags |= lis_in::EXPONENT;
  if (!(flags & (lis_in::POINT | lis_in::EXPONENT))) flags |= lis_in::INTEGER;
  t->text = reinterpret_cast<const char*>(start);
  t->len = static_cast<std::uint32_t>(p - start);
  t->flags = flags;
  t->ended = p < lub->rec_end ? *p : 0;
  lub->cur = const_cast<std::uint8_t*>(p);
  return true;
}

for_io_fail take_number(LUB* lub, lis_in_state* st, std::uint8_t type, const token& t,
                        bool allow_repeat) {
  if (t.ended == '*') return allow_repeat ? after_repeat(lub, st, t, type) : syntax_error();
  take_token(st, t, t.flags);
  return FOR_IO_OK;
}

// The value at cur (not a separator).
for_io_fail scan_value(LUB* lub, lis_in_state* st, std::uint8_t type, bool allow_repeat) {
  if (type != FOR_TYPE_CHARACTER && number_start(lub)) {
    token t;
    if ((type == FOR_TYPE_REAL4 || type == FOR_TYPE_REAL8) && scan_plain_number(lub, st, &t))
      return take_number(lub, st, type, t, allow_repeat);
    for_io_fail f = scan_number(lub, &t);
    return f.failed() ? f : take_number(lub, st, type, t, allow_repeat);
  }
  switch (class_of(*lub->cur)) {
    case C_QUOTE: return scan_quoted(lub, st);
    case C_COMMA: case C_SLASH: case C_SPACE: return syntax_error();  // callers take these
    default: break;
  }
  if (type == FOR_TYPE_CHARACTER && (lub->mode_flags & lub_mode::STANDARD_LAYOUT))
    return scan_undelimited(lub, st, type, allow_repeat);
  const char_class c = class_of(*lub->cur);
  if (c == C_LPAREN) return scan_complex(lub, st);
  if (c == C_RPAREN) return syntax_error();
  token t;
  if (logical_start(lub)) {
    for_io_fail f = scan_run(lub, kLogicalStop, &t);
    if (f.failed()) return f;
    take_token(st, t, lis_in::LOGICAL);
    return FOR_IO_OK;
  }
  for_io_fail f = scan_numeric(lub, &t);
  return f.failed() ? f : take_number(lub, st, type, t, allow_repeat);
}

}  // namespace

for_io_fail lis_next_value(LUB* lub, lis_in_state* st, std::uint8_t item_type) {
  if (st->flags & lis_in::SLASH) return FOR_IO_OK;
  if (st->repeat_left > 0) {
    --st->repeat_left;
    return FOR_IO_OK;
  }
  st->flags &= ~(lis_in::VALUE_BITS | lis_in::REPEAT);
  for_io_fail f = skip_to_value(lub, st);
  if (f.failed()) return f;
  switch (*lub->cur) {
    case ',':
      ++lub->cur;
      st->flags |= lis_in::NULL_VALUE;
      return FOR_IO_OK;
    case '/':
      ++lub->cur;
      st->flags |= lis_in::SLASH;
      return FOR_IO_OK;
    default: break;
  }
  f = scan_value(lub, st, item_type, true);
  if (f.failed()) return f;
  consume_separator(lub, st);
  return FOR_IO_OK;
}

const std::uint8_t* lis_plain_value(const std::uint8_t* p, const std::uint8_t* end,
                                    cvt_rin::plain_field* f) {
  while (p < end && class_of(*p) == C_SPACE) ++p;
  const std::uint8_t* start = p;
  if (p == end) return nullptr;
  const char_class c = class_of(*p);
  if (c != C_DIGIT &&
      !((c == C_SIGN || c == C_POINT) && p + 1 < end && class_of(p[1]) == C_DIGIT))
    return nullptr;
  p = plain_token_end(start, end, f);
  if (p == nullptr) return nullptr;
  while (p < end && class_of(*p) == C_SPACE) ++p;
  if (p < end && *p == ',') ++p;
  return p;
}
