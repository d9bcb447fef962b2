// The run-time format compiler: turns format text (a character variable,
// array or expression, or a Hollerith array used as a format) into the same
// compiled format the Fortran compiler builds for a FORMAT statement.
//
// One left-to-right pass: each character is classified, digits accumulate a
// number, a descriptor letter opens a pending descriptor that collects its
// operands, and a separator or delimiter emits it. The emitter checks that
// a descriptor got the number of operands its op expects, switching to the
// op with more operands (I to Iw.m, E to Ew.d to Ew.dEe) where the text
// gave more. The text is never read beyond its length and every character
// is looked at a bounded number of times.
#include "for_alloc.h"
#include "for_diags.h"
#include "for_fmt.h"
#include "for_fmt_block.h"

void (*for_fmt_comp_note_hook)(for_cond_t code, int length, const char* text) = nullptr;

namespace {

constexpr std::uint32_t kGrowStep = 512;              // buffer growth, bytes
constexpr int kMaxDepth = 8;                          // outermost pair included
constexpr std::uint32_t kNoteMax = 80;                // characters of text in the note
constexpr std::uint32_t kMaxFormatBytes = 0x7FFFF000; // beyond this the heap cannot help
constexpr std::int32_t kMaxNumber = 0x7FFFFFFF;
// The repeat count of '*(...)': the group is used until the items run out.
constexpr std::int32_t kUnlimitedRepeat = 0x7FFFFFFF;

enum CharClass : std::uint8_t {
  kBad,     // anything not listed: a syntax error
  kBlank,   // blank or tab, ignored outside strings
  kDigit,
  kSign,    // + or -, only before a scale factor
  kOpen,
  kClose,
  kSlash,
  kDollar,  // $ or backslash
  kColon,
  kComma,
  kDot,
  kQuote,   // apostrophe or quotation mark
  kLetter,  // A B D E F G H I L O P Q S T X Z
  kStar,    // '*' of an unlimited repeat, '*(...)'
};

struct ClassTable {
  std::uint8_t of[256];
};

constexpr ClassTable make_classes() {
  ClassTable t{};
  t.of[' '] = t.of['\t'] = kBlank;
  for (int c = '0'; c <= '9'; ++c) t.of[c] = kDigit;
  t.of['+'] = t.of['-'] = kSign;
  t.of['('] = kOpen;
  t.of[')'] = kClose;
  t.of['/'] = kSlash;
  t.of['$'] = t.of['\\'] = kDollar;
  t.of[':'] = kColon;
  t.of[','] = kComma;
  t.of['.'] = kDot;
  t.of['\''] = t.of['"'] = kQuote;
  t.of['*'] = kStar;
  for (const char* p = "ABDEFGHILOPQSTXZ"; *p; ++p) t.of[static_cast<unsigned char>(*p)] = kLetter;
  return t;
}

constexpr ClassTable kClasses = make_classes();

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint8_t count_of(std::uint8_t op) { return for_fmt_op_info_of(op).count; }

// Which operand the digits after a descriptor letter are giving.
enum Phase : std::uint8_t { kWidth, kDigits, kExponent };

// The descriptor whose operands are being collected.
struct Pending {
  std::uint8_t op = 0;  // the op of the letter, 0 when none is pending
  std::uint8_t c = 0;   // operands given so far, repeat count included
  Phase phase = kWidth;
  bool m_preset = false;  // d is the preset 1 of I, O, Z, B
  std::int32_t r = 0, w = 0, d = 0, e = 0;
};

// The growing compiled format.
class Emitter {
 public:
  for_cond_t reserve(std::uint32_t bytes, std::uint8_t** at);
  std::uint8_t* release() {
    std::uint8_t* b = base_;
    base_ = nullptr;
    return b;
  }
  void discard() { for__free_vm(release()); }

 private:
  std::uint8_t* base_ = nullptr;
  std::uint32_t used_ = 0;
  std::uint32_t capacity_ = 0;
};

for_cond_t Emitter::reserve(std::uint32_t bytes, std::uint8_t** at) {
  if (bytes > kMaxFormatBytes - used_) return FOR_S_INSVIRMEM;
  if (used_ + bytes > capacity_) {
    const std::uint32_t short_by = used_ + bytes - capacity_;
    const std::uint32_t capacity = capacity_ + (short_by + kGrowStep - 1) / kGrowStep * kGrowStep;
    void* block = base_;
    for_cond_t st = base_ ? for__realloc_vm(capacity, &block) : for__get_vm(capacity, 0, &block);
    if (st != 0) return st;
    base_ = static_cast<std::uint8_t*>(block);
    capacity_ = capacity;
  }
  *at = base_ + used_;
  used_ += bytes;
  return 0;
}

class Compiler {
 public:
  Compiler(const char* text, std::uint32_t length) : text_(text), len_(length) {}
  for_cond_t run();
  std::uint8_t* take() { return out_.release(); }
  void discard() { out_.discard(); }
  void write_note() const;
  bool noted() const { return noted_; }

 private:
  for_cond_t start();
  for_cond_t step();
  for_cond_t on_digit(char ch);
  for_cond_t on_sign(char ch);
  for_cond_t on_dot();
  for_cond_t on_letter(char ch);
  for_cond_t on_open();
  for_cond_t on_star();
  for_cond_t on_delimiter(char ch);
  for_cond_t on_close();
  for_cond_t on_quote(char quote);
  for_cond_t scale_factor();
  for_cond_t hollerith();
  for_cond_t begin_tab();
  for_cond_t begin_descriptor(char letter);
  void begin(std::uint8_t op);
  bool exponent_follows() const;
  for_cond_t emit_pending();
  for_cond_t emit_long(std::uint8_t op, std::int32_t r, std::int32_t w = 0, std::int32_t d = 0,
                       std::int32_t e = 0);
  for_cond_t emit_string(const char* text, std::uint32_t length);
  for_cond_t syntax(std::uint32_t at);
  std::int32_t take_number(std::int32_t absent);
  std::uint32_t next_nonblank(std::uint32_t i) const;

  const char* text_;
  std::uint32_t len_;
  std::uint32_t pos_ = 0;
  Emitter out_;
  Pending pend_;
  std::int32_t num_ = 0;  // the number being accumulated from digits
  bool have_num_ = false;
  std::uint32_t num_pos_ = 0;  // where its first digit is
  char sign_ = 0;         // pending '+' or '-' of a scale factor
  std::uint32_t sign_pos_ = 0;
  int depth_ = 0;
  bool done_ = false;
  // '*(...)' is the last item of the format and holds a data descriptor.
  enum Unlimited : std::uint8_t { kNone, kInside, kClosed } unlimited_ = kNone;
  bool unlimited_data_ = false;
  bool noted_ = false;    // a syntax error: the note is due
  std::uint32_t note_pos_ = 0;
};

for_cond_t Compiler::run() {
  for_cond_t st = start();
  while (st == 0 && !done_) {
    if (pos_ >= len_) return syntax(len_);  // no outermost ')'
    st = step();
  }
  return st;
}

// Leading blanks, then the outermost '('.
for_cond_t Compiler::start() {
  pos_ = next_nonblank(0);
  if (pos_ >= len_ || text_[pos_] != '(') return syntax(pos_);
  ++pos_;
  depth_ = 1;
  return emit_long(FOR_FMT_OPEN, 0);
}

// Handles the character at pos_; advances pos_ unless it fails.
for_cond_t Compiler::step() {
  const char ch = upper(text_[pos_]);
  const std::uint8_t cls = kClasses.of[static_cast<unsigned char>(ch)];
  if (unlimited_ == kClosed && cls != kBlank && cls != kClose) return syntax(pos_);
  switch (cls) {
    case kBlank:
      ++pos_;
      return 0;
    case kDigit:
      return on_digit(ch);
    case kSign:
      return on_sign(ch);
    case kDot:
      return on_dot();
    case kLetter:
      return on_letter(ch);
    case kOpen:
      return on_open();
    case kStar:
      return on_star();
    case kClose: case kSlash: case kDollar: case kColon: case kComma: case kQuote:
      return on_delimiter(ch);
    default:
      return syntax(pos_);
  }
}

for_cond_t Compiler::on_digit(char ch) {
  const std::int32_t digit = ch - '0';
  if (!have_num_) num_pos_ = pos_;
  if (num_ > (kMaxNumber - digit) / 10) return syntax(num_pos_);  // does not fit 32 bits
  num_ = num_ * 10 + digit;
  have_num_ = true;
  ++pos_;
  return 0;
}

// A sign may only open a scale factor: nothing may come before it.
for_cond_t Compiler::on_sign(char ch) {
  if (have_num_ && !pend_.op) return syntax(num_pos_);
  if (sign_ || pend_.op) return syntax(pos_);
  sign_ = ch;
  sign_pos_ = pos_;
  ++pos_;
  return 0;
}

// '.' ends the width of the pending descriptor; the digits after it are d.
for_cond_t Compiler::on_dot() {
  if (!pend_.op || pend_.phase != kWidth || !have_num_) return syntax(pos_);
  pend_.w = take_number(0);
  ++pend_.c;
  pend_.phase = kDigits;
  ++pos_;
  return 0;
}

bool Compiler::exponent_follows() const {
  switch (pend_.op) {
    case FOR_FMT_E: case FOR_FMT_G: case FOR_FMT_EN: case FOR_FMT_ES:
      return pend_.phase == kDigits && have_num_;
    default:
      return false;
  }
}

for_cond_t Compiler::on_letter(char ch) {
  if (ch == 'E' && exponent_follows()) {  // Ew.dEe: the digits after E are e
    pend_.d = take_number(0);
    pend_.m_preset = false;
    ++pend_.c;
    pend_.phase = kExponent;
    ++pos_;
    return 0;
  }
  if (pend_.op) return syntax(pos_);  // descriptors need a separator between them
  if (sign_ && ch != 'P') return syntax(pos_);
  switch (ch) {
    case 'P':
      return scale_factor();
    case 'X': {
      const std::int32_t n = take_number(1);
      ++pos_;
      return emit_long(FOR_FMT_X, n);
    }
    case 'H':
      return hollerith();
    case 'T':
      return begin_tab();
    default:
      return begin_descriptor(ch);
  }
}

// kP, with its sign; emitted at once, so a descriptor may follow directly.
for_cond_t Compiler::scale_factor() {
  if (sign_ && !have_num_) return syntax(sign_pos_);
  std::int32_t k = take_number(0);
  if (sign_ == '-') k = -k;
  sign_ = 0;
  ++pos_;
  return emit_long(FOR_FMT_P, 0, k);
}

// nH: the next n characters, whatever they are, are a string.
for_cond_t Compiler::hollerith() {
  const std::uint32_t at = pos_;
  const std::uint32_t n = static_cast<std::uint32_t>(take_number(1));
  ++pos_;
  if (n > len_ - pos_) return syntax(at);  // the text ends inside the count
  const char* chars = text_ + pos_;
  pos_ += n;
  return emit_string(chars, n);
}

// T, TL, TR: no repeat count; the digits after them are n, in w.
for_cond_t Compiler::begin_tab() {
  if (have_num_) return syntax(num_pos_);
  const std::uint32_t next = next_nonblank(pos_ + 1);
  const char second = next < len_ ? upper(text_[next]) : 0;
  std::uint8_t op = FOR_FMT_T;
  if (second == 'L') op = FOR_FMT_TL;
  if (second == 'R') op = FOR_FMT_TR;
  pos_ = op == FOR_FMT_T ? pos_ + 1 : next + 1;
  begin(op);
  pend_.r = 0;
  pend_.c = 1;
  return 0;
}

for_cond_t Compiler::begin_descriptor(char letter) {
  const std::uint32_t next = next_nonblank(pos_ + 1);
  const char second = next < len_ ? upper(text_[next]) : 0;
  std::uint8_t op = 0;
  std::uint8_t pair = 0;  // the op of a two-letter form
  switch (letter) {
    case 'A': op = FOR_FMT_A; break;
    case 'D': op = FOR_FMT_D; break;
    case 'F': op = FOR_FMT_F; break;
    case 'G': op = FOR_FMT_G; break;
    case 'I': op = FOR_FMT_I; break;
    case 'L': op = FOR_FMT_L; break;
    case 'O': op = FOR_FMT_O; break;
    case 'Z': op = FOR_FMT_Z; break;
    case 'Q': op = FOR_FMT_Q; break;
    case 'B':
      op = FOR_FMT_B;
      pair = second == 'N' ? FOR_FMT_BN : second == 'Z' ? FOR_FMT_BZ : 0;
      break;
    case 'E':
      op = FOR_FMT_E;
      pair = second == 'N' ? FOR_FMT_EN : second == 'S' ? FOR_FMT_ES : 0;
      break;
    case 'S':
      op = FOR_FMT_S;
      pair = second == 'P' ? FOR_FMT_SP : second == 'S' ? FOR_FMT_SS : 0;
      break;
    default:
      return syntax(pos_);
  }
  pos_ = pair ? next + 1 : pos_ + 1;
  begin(pair ? pair : op);
  return 0;
}

// Opens a pending descriptor; the accumulated number is its repeat count.
// Descriptors that take no operands count a repeat count only when one was
// given, so that the emit check rejects it.
void Compiler::begin(std::uint8_t op) {
  const bool given = have_num_;
  pend_ = Pending{};
  pend_.op = op;
  pend_.r = take_number(1);
  pend_.c = (count_of(op) >= 1 || given) ? 1 : 0;
  if (unlimited_ == kInside && for_fmt_is_data_op(op)) unlimited_data_ = true;
  if (op == FOR_FMT_I || op == FOR_FMT_O || op == FOR_FMT_Z || op == FOR_FMT_B) {
    pend_.d = 1;
    pend_.m_preset = true;
  }
}

// '(' of a group: the accumulated number is its repeat count.
for_cond_t Compiler::on_open() {
  if (pend_.op || sign_) return syntax(pos_);
  if (depth_ >= kMaxDepth) return syntax(pos_);
  std::int32_t r = take_number(1);
  if (r < 1) r = 1;
  ++depth_;
  ++pos_;
  return emit_long(FOR_FMT_GROUP_OPEN, r);
}

// '*(': a group repeated until the items run out, only in the outermost
// parentheses and only as their last item.
for_cond_t Compiler::on_star() {
  if (pend_.op || sign_ || have_num_ || depth_ != 1 || unlimited_ != kNone) return syntax(pos_);
  const std::uint32_t open = next_nonblank(pos_ + 1);
  if (open >= len_ || text_[open] != '(') return syntax(pos_);
  unlimited_ = kInside;
  ++depth_;
  pos_ = open + 1;
  return emit_long(FOR_FMT_GROUP_OPEN, kUnlimitedRepeat);
}

// A separator or delimiter ends the pending descriptor, then acts itself.
for_cond_t Compiler::on_delimiter(char ch) {
  if (sign_) return syntax(pos_);
  if (pend_.op) {
    for_cond_t st = emit_pending();
    if (st != 0) return st;
  } else if (have_num_ && ch != '/') {
    return syntax(num_pos_);  // a number that belongs to nothing
  }
  switch (ch) {
    case ',':
      ++pos_;
      return 0;
    case '/': {
      const std::int32_t r = take_number(1);
      ++pos_;
      return emit_long(FOR_FMT_SLASH, r);
    }
    case ':':
      ++pos_;
      return emit_long(FOR_FMT_COLON, 0);
    case '$': case '\\':
      ++pos_;
      return emit_long(FOR_FMT_DOLLAR, 0);
    case ')':
      return on_close();
    default:
      return on_quote(ch);
  }
}

// ')' closes a group, or the format: the rest of the text is ignored.
for_cond_t Compiler::on_close() {
  if (unlimited_ == kInside && depth_ == 2) {
    // Without a data descriptor the group would be used for ever.
    if (!unlimited_data_) return syntax(pos_);
    unlimited_ = kClosed;
  }
  ++pos_;
  if (--depth_ > 0) return emit_long(FOR_FMT_GROUP_CLOSE, 0);
  done_ = true;
  return emit_long(FOR_FMT_CLOSE, 0);
}

// A quoted string. A doubled quote ends the current item after its first
// quote and opens the next item at its second, so "'IT''S'" gives the items
// "IT'" and "S". An empty string is an error unless it is the tail of a
// doubled quote ('A''' is the string A').
for_cond_t Compiler::on_quote(char quote) {
  std::uint32_t open = pos_;
  bool follows = false;
  for (;;) {
    std::uint32_t close = open + 1;
    while (close < len_ && text_[close] != quote) ++close;
    if (close >= len_) return syntax(open);  // the text ends inside the string
    if (close + 1 < len_ && text_[close + 1] == quote) {
      for_cond_t st = emit_string(text_ + open + 1, close - open);
      if (st != 0) return st;
      open = close + 1;
      follows = true;
      continue;
    }
    const std::uint32_t n = close - open - 1;
    if (n == 0 && !follows) return syntax(open);
    pos_ = close + 1;
    return n ? emit_string(text_ + open + 1, n) : 0;
  }
}

// Stores the operand being given, then checks the operand count against
// the op, switching to the op with more operands where the table has one.
for_cond_t Compiler::emit_pending() {
  Pending p = pend_;
  pend_ = Pending{};
  bool dangling = false;  // '.' or the exponent 'E' with no digits after it
  if (have_num_) {
    const std::int32_t v = take_number(0);
    if (p.phase == kWidth) p.w = v;
    if (p.phase == kDigits) p.d = v, p.m_preset = false;
    if (p.phase == kExponent) p.e = v;
    ++p.c;
  } else if (p.phase != kWidth) {
    dangling = true;
  }
  std::uint8_t op = p.op;
  while (p.c > count_of(op) && for_fmt_op_info_of(op).more) op = for_fmt_op_info_of(op).more;
  if (p.c == 2 && p.m_preset) p.c = 3;  // Iw is stored as Iw.1
  if (p.c == 2 && op == FOR_FMT_GWD && p.w == 0) p.c = 3;  // G0 is stored as G0.0
  if (dangling || p.c != count_of(op)) return FOR_S_FMTSYN;  // no note for a count mismatch
  return emit_long(op, p.r, p.w, p.d, p.e);
}

// Appends a long item carrying the operands its op has; d and e keep their
// low 8 bits.
for_cond_t Compiler::emit_long(std::uint8_t op, std::int32_t r, std::int32_t w, std::int32_t d,
                               std::int32_t e) {
  const std::uint8_t has = for_fmt_op_info_of(op).operands;
  std::uint8_t* at;
  for_cond_t st = out_.reserve(FOR_FMT_LONG_SIZE, &at);
  if (st != 0) return st;
  for_fmt_put_long(at, op, (has & FOR_FMT_OPND_R) ? r : 0, (has & FOR_FMT_OPND_W) ? w : 0,
                   static_cast<std::uint8_t>((has & FOR_FMT_OPND_D) ? d : 0),
                   static_cast<std::uint8_t>((has & FOR_FMT_OPND_E) ? e : 0));
  return 0;
}

// Appends string items; a string longer than one item holds is split.
for_cond_t Compiler::emit_string(const char* text, std::uint32_t length) {
  do {
    const std::uint32_t n = length < FOR_FMT_STRING_MAX ? length : FOR_FMT_STRING_MAX;
    std::uint8_t* at;
    for_cond_t st = out_.reserve(for_fmt_string_size(n), &at);
    if (st != 0) return st;
    for_fmt_put_string(at, text, n);
    text += n;
    length -= n;
  } while (length > 0);
  return 0;
}

for_cond_t Compiler::syntax(std::uint32_t at) {
  noted_ = true;
  note_pos_ = at < len_ ? at : len_;
  return FOR_S_FMTSYN;
}

// The informational message: the text from the offending character on, at
// most kNoteMax characters and never beyond its end.
void Compiler::write_note() const {
  const std::uint32_t left = len_ - note_pos_;
  const int n = static_cast<int>(left < kNoteMax ? left : kNoteMax);
  const char* from = text_ + note_pos_;
  if (for_fmt_comp_note_hook)
    for_fmt_comp_note_hook(FOR_I_SYNERRFOR, n, from);
  else
    for__report_error(FOR_I_SYNERRFOR, 2, n, from);
}

// The accumulated number (or `absent` when there is none), which is used up.
std::int32_t Compiler::take_number(std::int32_t absent) {
  const std::int32_t v = have_num_ ? num_ : absent;
  num_ = 0;
  have_num_ = false;
  return v;
}

std::uint32_t Compiler::next_nonblank(std::uint32_t i) const {
  while (i < len_ && kClasses.of[static_cast<unsigned char>(text_[i])] == kBlank) ++i;
  return i;
}

}  // namespace

for_cond_t for_fmt_comp(const for_fmt_text* format, std::uint8_t** result) {
  *result = nullptr;
  const char* text = format->text ? format->text : "";
  const bool empty = format->length <= 0 || format->text == nullptr;
  Compiler comp(text, empty ? 0u : static_cast<std::uint32_t>(format->length));
  for_cond_t st = comp.run();
  if (st != 0) {
    if (st == FOR_S_FMTSYN && comp.noted()) comp.write_note();
    comp.discard();
    return st;
  }
  *result = comp.take();
  return 0;
}
