// Logical to text and back: the digit form (options 0), the letter form T/F
// of the L edit, and the word form TRUE/FALSE.
#include "for_cvt.h"
#include "cvt/cvt_digits.h"

namespace {

// How an option word selects the output form.
enum class LogicalForm { kDigit, kLetter, kWord, kNone };

LogicalForm output_form(std::int32_t options) {
  if (options == 0) return LogicalForm::kDigit;
  if (options & CVT_OPT_LOGICAL_LETTER) return LogicalForm::kLetter;
  if (options & CVT_OPT_LOGICAL_WORD) return LogicalForm::kWord;
  return LogicalForm::kNone;
}

// One character right-justified after width-1 blanks.
std::int32_t put_char(char* out, std::int32_t width, char c) {
  cvt::fill(out, width - 1, ' ');
  out[width - 1] = c;
  return CVT_NORMAL;
}

// A word right-justified; a field narrower than the word overflows.
std::int32_t put_word(char* out, std::int32_t width, const char* word, std::int32_t size) {
  if (width < size) return cvt::overflow_field(out, width);
  cvt::fill(out, width - size, ' ');
  std::memcpy(out + (width - size), word, static_cast<std::size_t>(size));
  return CVT_NORMAL;
}

// lowest_bit: the lowest bit of the value; letter_true: the truth the letter
// form uses; nonzero: the truth the word form uses.
std::int32_t logical_to_text(bool lowest_bit, bool letter_true, bool nonzero,
                             std::int32_t width, std::int32_t options, char* out) {
  if (width == 0) return CVT_NORMAL;
  if (width < 0) return CVT_INVALID_ARGUMENT;
  if (options < 0) return CVT_INVALID_OPTION;
  switch (output_form(options)) {
    case LogicalForm::kDigit:
      // The digit form writes 0 for true and 1 for false.
      return put_char(out, width, lowest_bit ? '0' : '1');
    case LogicalForm::kLetter:
      return put_char(out, width, letter_true ? 'T' : 'F');
    case LogicalForm::kWord:
      return nonzero ? put_word(out, width, "TRUE", 4) : put_word(out, width, "FALSE", 5);
    case LogicalForm::kNone:
      break;
  }
  return CVT_NORMAL;
}

// Parses a logical text once the length and options are known good. The
// digit form gives 1 for "0" and 0 for "1"; the letter grammar gives -1 for
// T and 0 for F. *value is 0 on any failure.
std::int32_t text_to_logical(const char* text, std::int32_t length, std::int32_t options,
                             std::int32_t* value) {
  *value = 0;
  std::int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (options == 0) {
    if (i == length) return CVT_INVALID_LOGICAL;
    if (text[i] == '0') *value = 1;
    else if (text[i] != '1') return CVT_INVALID_LOGICAL;
    return CVT_NORMAL;
  }
  if (!(options & (CVT_OPT_LOGICAL_LETTER | CVT_OPT_LOGICAL_WORD))) return CVT_NORMAL;
  if (i == length) return CVT_NORMAL;
  if (text[i] == '.') {
    if (++i == length) return CVT_INVALID_LOGICAL;
  }
  switch (text[i]) {
    case 'T':
    case 't':
      *value = -1;
      return CVT_NORMAL;
    case 'F':
    case 'f':
      return CVT_NORMAL;
    default:
      return CVT_INVALID_LOGICAL;
  }
}

// Length and option checks of the logical input routines; -1 to go on.
inline std::int32_t check_text(std::int32_t length, std::int32_t options) {
  if (length == 0) return CVT_NORMAL;
  if (length < 0) return CVT_INVALID_ARGUMENT;
  if (options < 0) return CVT_INVALID_OPTION;
  return -1;
}

}  // namespace

FOR_EXPORT std::int32_t cvt_boolean_to_text_ex(std::int32_t value, std::int32_t width,
                                               std::int32_t options, char* out,
                                               std::int32_t size, std::int32_t extra) {
  bool lowest_bit = (value & 1) != 0;
  bool letter_true = (extra & CVT_EXTRA_NONZERO_TRUE) ? value != 0 : lowest_bit;
  return logical_to_text(lowest_bit, letter_true, value != 0, width, options, out);
}

FOR_EXPORT std::int32_t cvt_boolean_to_text(std::int32_t value, std::int32_t width,
                                            std::int32_t options, char* out) {
  return cvt__boolean_to_text_ex(value, width, options, out, 4, 0);
}

FOR_EXPORT std::int32_t cvt_boolean64_to_text(std::uint32_t low, std::uint32_t high,
                                              std::int32_t width, std::int32_t options,
                                              char* out) {
  bool lowest_bit = (low & 1) != 0;
  return logical_to_text(lowest_bit, lowest_bit, (low | high) != 0, width, options, out);
}

FOR_EXPORT std::int32_t cvt_text_to_boolean(const char* text, std::int32_t length,
                                            std::int32_t options, std::int32_t* result) {
  cvt::store<std::int32_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  std::int32_t v;
  std::int32_t st = text_to_logical(text, length, options, &v);
  cvt::store(result, v);
  return st;
}

FOR_EXPORT std::int32_t cvt_text_to_boolean64(const char* text, std::int32_t length,
                                              std::int32_t options, std::int64_t* result) {
  cvt::store<std::int64_t>(result, 0);
  if (std::int32_t st = check_text(length, options); st >= 0) return st;
  std::int32_t v;
  std::int32_t st = text_to_logical(text, length, options, &v);
  // The digit form's 1 stays in the low word; the letter grammar's true
  // sets both words.
  cvt::store<std::int64_t>(result, v);
  return st;
}

CVT_ALIAS(cvt__boolean_to_text_ex, cvt_boolean_to_text_ex);
CVT_ALIAS(cvt__boolean_to_text, cvt_boolean_to_text);
CVT_ALIAS(cvt__boolean64_to_text, cvt_boolean64_to_text);
CVT_ALIAS(cvt__text_to_boolean, cvt_text_to_boolean);
CVT_ALIAS(cvt__text_to_boolean64, cvt_text_to_boolean64);
