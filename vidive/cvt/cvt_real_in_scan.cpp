// Scanner of the text-to-real conversion: one left-to-right pass over the
// field that collects the significant digits, the decimal point, the
// exponent and the special words, and notes whether anything is left over.
// It reads nothing past the field's end.
//
// The scanner keeps its state in one local object whose members the compiler
// holds in registers: digits go into a 32-bit accumulator, four at a time
// where four digits follow, and the accumulator is stored as a group of nine.
#include <cstring>

#include "cvt/real_parse.h"
#include "for_cvt_real_in.h"

namespace cvt_rin {
namespace {

inline bool has(std::uint32_t opt, std::uint32_t bit) { return (opt & bit) != 0; }

inline bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Four ASCII digits in one little-endian word: all digits, and their value.
inline bool four_digits(const char* p, std::uint32_t* value) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if (((v & 0xF0F0F0F0u) | (((v + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u) return false;
  v -= 0x30303030u;
  v = v * 10 + (v >> 8);                                    // pairs in bytes 0 and 2
  *value = ((v & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;  // pair 0 * 100 + pair 2
  return true;
}

// Matches a special word (upper case) at p; on a match returns the end of
// the word and of the blanks after it, else null. A word cut short, even by
// the end of the field, is no match.
const char* match_word(const char* p, const char* end, const char* word, std::uint32_t opt) {
  for (; *word; ++word, ++p) {
    if (p == end || upper(*p) != *word) return nullptr;
  }
  while (p < end && (*p == ' ' || (*p == '\t' && has(opt, CVT_RIN_SKIP_TABS)))) ++p;
  return p;
}

// What a character other than a digit does inside the mantissa or exponent.
enum class fill_action { skip, zero, other };

inline fill_action filler(char ch, std::uint32_t opt) {
  switch (ch) {
    case ' ':
      if (has(opt, CVT_RIN_BLANKS_NULL)) return fill_action::skip;
      return has(opt, CVT_RIN_BLANKS_ZERO) ? fill_action::zero : fill_action::other;
    case '\t': return has(opt, CVT_RIN_SKIP_TABS) ? fill_action::skip : fill_action::other;
    case ',': return has(opt, CVT_RIN_SKIP_COMMAS) ? fill_action::skip : fill_action::other;
    case '.': return has(opt, CVT_RIN_SKIP_PERIODS) ? fill_action::skip : fill_action::other;
    case '_': return has(opt, CVT_RIN_SKIP_UNDERSCORES) ? fill_action::skip : fill_action::other;
    default: return fill_action::other;
  }
}

class field_scanner {
 public:
  field_scanner(const char* text, std::int32_t length, std::uint32_t opt)
      : p_(text), end_(text + length), opt_(opt) {}

  void run(decimal_scan* s) {
    *s = decimal_scan{};
    skip_leading_space();
    take_sign(s);
    scan_mantissa(s);
    finish(s);
  }

 private:
  void skip_leading_space() {
    if (!has(opt_, CVT_RIN_LEADING_SPACE)) return;
    while (p_ < end_ && is_white_space(*p_)) ++p_;
  }

  void take_sign(decimal_scan* s) {
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
      s->negative = *p_ == '-';
      sign_seen_ = true;
      ++p_;
    }
  }

  void scan_mantissa(decimal_scan* s) {
    while (p_ < end_) {
      const char* start = p_;
      if (groups_ == 0 && in_acc_ == 0) {
        while (p_ < end_ && *p_ == '0') ++p_;  // leading zeros only place the point
      }
      take_significant();
      if (p_ != start) {
        any_digit_ = true;
        if (s->point) s->places += p_ - start;
      }
      if (p_ == end_ || !mantissa_other(s)) break;
    }
  }

  // Digits from p_ on; the first one, when nothing is kept yet, is nonzero.
  void take_significant() {
    while (groups_ < 3) {
      std::uint32_t v;
      if (in_acc_ <= kGroupDigits - 4 && end_ - p_ >= 4 && four_digits(p_, &v)) {
        acc_ = acc_ * 10000 + v;
        in_acc_ += 4;
        p_ += 4;
      } else if (p_ < end_ && static_cast<unsigned>(*p_ - '0') < 10) {
        acc_ = acc_ * 10 + static_cast<unsigned>(*p_ - '0');
        ++in_acc_;
        ++p_;
      } else {
        return;
      }
      if (in_acc_ == kGroupDigits) {
        group_[groups_++] = acc_;
        acc_ = 0;
        in_acc_ = 0;
      }
    }
    const char* start = p_;
    while (p_ < end_ && static_cast<unsigned>(*p_ - '0') < 10) ++p_;
    dropped_ += p_ - start;
  }

  // A character of the mantissa that is not a digit. Returns false when the
  // mantissa has ended: p_ then stays on the character, unless an exponent
  // or a special word has been consumed.
  bool mantissa_other(decimal_scan* s) {
    char ch = *p_;
    fill_action a = filler(ch, opt_);
    if (a != fill_action::other) {
      if (a == fill_action::zero) take_blank_zero(s);
      ++p_;
      return true;
    }
    if (ch == (has(opt_, CVT_RIN_DECIMAL_COMMA) ? ',' : '.')) {
      if (s->point) return false;
      s->point = true;
      ++p_;
      return true;
    }
    switch (upper(ch)) {
      case 'D':
      case 'Q':
        if (has(opt_, CVT_RIN_E_ONLY)) return false;
        [[fallthrough]];
      case 'E':
        ++p_;
        scan_exponent(s, true);
        return false;
      case '+':
      case '-':
        if (has(opt_, CVT_RIN_SIGN_ENDS)) return false;
        s->exp_negative = ch == '-';
        ++p_;
        scan_exponent(s, false);
        return false;
      case 'I':
        if (!s->point && !any_digit_) take_word(s, "INFINITY", special_word::infinity);
        return false;
      case 'N':
        if (!s->point && !any_digit_ && !sign_seen_) take_word(s, "NAN", special_word::nan);
        return false;
      default:
        return false;
    }
  }

  // A blank read as the digit 0.
  void take_blank_zero(decimal_scan* s) {
    any_digit_ = true;
    if (s->point) ++s->places;
    if (groups_ == 0 && in_acc_ == 0) return;
    if (groups_ == 3) {
      ++dropped_;
      return;
    }
    acc_ *= 10;
    if (++in_acc_ == kGroupDigits) {
      group_[groups_++] = acc_;
      acc_ = 0;
      in_acc_ = 0;
    }
  }

  void take_word(decimal_scan* s, const char* word, special_word which) {
    if (!has(opt_, CVT_RIN_SPECIAL_WORDS)) return;
    const char* after = match_word(p_, end_, word, opt_);
    if (after == nullptr) return;
    p_ = after;
    s->special = which;
  }

  // The exponent after its letter (sign_allowed) or its sign.
  void scan_exponent(decimal_scan* s, bool sign_allowed) {
    s->has_exponent = true;
    int significant = 0;
    bool digit_seen = false;
    for (; p_ < end_; ++p_) {
      char ch = *p_;
      unsigned digit = static_cast<unsigned>(ch - '0');
      if (digit >= 10) {
        fill_action a = filler(ch, opt_);
        if (a == fill_action::skip) continue;
        if (a == fill_action::zero) {
          digit = 0;
        } else if ((ch == '+' || ch == '-') && sign_allowed && !digit_seen) {
          s->exp_negative = ch == '-';
          sign_allowed = false;
          continue;
        } else {
          return;
        }
      }
      digit_seen = true;
      if (significant == 0 && digit == 0) continue;
      if (++significant >= 5) {
        s->exp_huge = true;
      } else {
        s->exp_value = s->exp_value * 10 + static_cast<std::int32_t>(digit);
      }
    }
  }

  void finish(decimal_scan* s) {
    s->trailing = p_ != end_;
    decimal_digits& dd = s->digits;
    for (int i = 0; i < groups_; ++i) dd.group[i] = group_[i];
    if (groups_ < 3) dd.group[groups_] = acc_;
    dd.kept = groups_ * kGroupDigits + in_acc_;
    s->significant = dd.kept + dropped_;
  }

  const char* p_;
  const char* const end_;
  const std::uint32_t opt_;
  std::uint32_t acc_ = 0;
  int in_acc_ = 0;
  int groups_ = 0;
  std::uint32_t group_[3] = {0, 0, 0};
  std::int64_t dropped_ = 0;
  bool sign_seen_ = false;
  bool any_digit_ = false;
};

}  // namespace

void scan_field(const char* text, std::int32_t length, std::uint32_t options, decimal_scan* scan) {
  field_scanner(text, length, options).run(scan);
}

}  // namespace cvt_rin
