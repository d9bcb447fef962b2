// The keyword list of OPEN (and the DISPOSE word of CLOSE): the keyword
// table, the value tables of the character specifiers and the translation
// of every specifier into its open-block field.
#include <cstdint>
#include <cstring>

#include "for_catalog.h"
#include "for_diags.h"
#include "for_open_stmt.h"

namespace {

// Turns the encoded keyword list of an OPEN into a for_open_block. read_open_keywords takes one
// item after another, finds the row for its keyword code in a table built at compile time, and
// lets the row's kind choose take_text, take_number or take_special. The row also names the block
// field to fill and, for specifiers written as words, the value table that translate_keyword_value
// searches. The first error ends the walk and leaves the block partly filled. A field whose
// keyword is absent keeps the caller's value, so the block must start zeroed.
struct value_word {
  const char* word;
  std::int32_t code;
};

// The words must be in upper case, because the search folds only the caller's text. No code is 0,
// since a zero field means that the specifier was not given.
constexpr value_word kAccess[] = {{"SEQUENTIAL", 1}, {"DIRECT", 2}, {"APPEND", 3}, {"KEYED", 4}};
constexpr value_word kBlank[] = {{"ZERO", 1}, {"NULL", 2}};
constexpr value_word kCc[] = {{"FORTRAN", 1}, {"LIST", 2}, {"NONE", 3}};
// SAVE and KEEP are synonyms and share code 1.
constexpr value_word kDispose[] = {{"SAVE", 1},         {"KEEP", 1},          {"DELETE", 2},
                                   {"PRINT", 3},        {"SUBMIT", 4},        {"PRINT/DELETE", 5},
                                   {"SUBMIT/DELETE", 6}};
constexpr value_word kForm[] = {{"FORMATTED", 1}, {"UNFORMATTED", 2}, {"BINARY", 4}};
constexpr value_word kOrg[] = {{"SEQUENTIAL", 1}, {"RELATIVE", 2}, {"INDEXED", 3}};
constexpr value_word kRectype[] = {{"FIXED", 1},  {"VARIABLE", 2},  {"SEGMENTED", 3},
                                   {"STREAM", 5}, {"STREAM_LF", 6}, {"STREAM_CR", 7}};
constexpr value_word kStatus[] = {
    {"OLD", 1}, {"NEW", 2}, {"SCRATCH", 3}, {"UNKNOWN", 4}, {"REPLACE", 5}};
constexpr value_word kConvert[] = {{"BIG_ENDIAN", 1}, {"LITTLE_ENDIAN", 2}, {"VAXD", 3},
                                   {"VAXG", 4},       {"IBM", 5},           {"CRAY", 6},
                                   {"FDX", 7},        {"FGX", 8},           {"NATIVE", 9}};
constexpr value_word kAction[] = {{"READ", 1}, {"READWRITE", 2}, {"WRITE", 3}};
constexpr value_word kDelim[] = {{"APOSTROPHE", 1}, {"NONE", 2}, {"QUOTE", 3}};
constexpr value_word kNoYes[] = {{"NO", 1}, {"YES", 2}};
constexpr value_word kPosition[] = {{"APPEND", 1}, {"ASIS", 2}, {"REWIND", 3}};
constexpr value_word kShare[] = {
    {"COMPAT", 1}, {"DENYNONE", 2}, {"DENYRD", 3}, {"DENYRW", 4}, {"DENYWR", 5}};

// How a keyword's value reaches the open block.
enum class kw_kind : std::uint8_t {
  kInvalid,     // not a keyword: FOR_S_INVARGFOR
  kNumber,      // an integer (or a word of the value table) into `field`
  kText,        // a file-name text into `text` and `text_len`
  kAssocAddr,   // the item holds the associated variable's address
  kAssocVar,    // the item is the associated variable
  kUseropen,    // the item's address is the function
  kReclBytes,   // RECL in bytes
  kIofocus,     // IOFOCUS and its value
  kUnused,      // accepted, kept in one of the three unused words
};

using int_field = std::int32_t for_open_block::*;
using text_field = const char* for_open_block::*;

// The kind decides which members count: field and words for kNumber, text and text_len for kText,
// none for the rest. Pointers to members let one routine store into whichever field the row names.
struct keyword_row {
  kw_kind kind = kw_kind::kInvalid;
  int_field field = nullptr;
  const value_word* words = nullptr;
  std::uint8_t word_count = 0;
  text_field text = nullptr;
  int_field text_len = nullptr;
};

// N is deduced from the array, so the count follows when a word is added to a table.
template <std::size_t N>
constexpr keyword_row number(int_field f, const value_word (&w)[N]) {
  return {kw_kind::kNumber, f, w, static_cast<std::uint8_t>(N), nullptr, nullptr};
}
// A row without words takes integers only; a character value for it ends in the bug-check code.
constexpr keyword_row number(int_field f) { return {kw_kind::kNumber, f}; }
constexpr keyword_row text(text_field t, int_field len) {
  return {kw_kind::kText, nullptr, nullptr, 0, t, len};
}
constexpr keyword_row special(kw_kind k) { return {k}; }

using B = for_open_block;

// Codes without a case get the default row, whose kind is kInvalid, and are refused later by
// row_of. Codes 13 and 43 fill the same file field, so the later of the two in a list wins.
constexpr keyword_row make_row(int code) {
  switch (code) {
    case 2: return number(&B::access, kAccess);
    case 4: return special(kw_kind::kAssocAddr);
    case 5: return special(kw_kind::kAssocVar);
    case 6: return number(&B::blank, kBlank);
    case 8: return number(&B::carriagecontrol, kCc);
    case 10: return text(&B::defaultfile, &B::defaultfile_len);
    case 12: return number(&B::dispose, kDispose);
    case 13: case 43: return text(&B::file, &B::file_len);
    case 15: return number(&B::form, kForm);
    case 18: return number(&B::organization, kOrg);
    case 20: return number(&B::readonly);
    case 21: return number(&B::recl);
    case 23: return number(&B::recordtype, kRectype);
    case 25: return number(&B::shared);
    case 26: return number(&B::status, kStatus);
    case 49: return number(&B::maxrec);
    case 50: return number(&B::blocksize);
    case 51: return number(&B::buffercount);
    case 52: return number(&B::convert, kConvert);
    case 54: case 55: case 56: return special(kw_kind::kUnused);
    case 57: return special(kw_kind::kUseropen);
    case 58: return number(&B::action, kAction);
    case 59: return number(&B::delim, kDelim);
    case 60: return number(&B::pad, kNoYes);
    case 61: return number(&B::position, kPosition);
    case 65: return special(kw_kind::kReclBytes);
    case 66: return special(kw_kind::kIofocus);
    case 67: return number(&B::mode, kAction);
    case 68: return number(&B::share, kShare);
    case 69: return text(&B::title, &B::title_len);
    case 71: return number(&B::buffered, kNoYes);
    default: return {};
  }
}

// Rows are indexed directly by keyword code, hence the extra element for FOR_KW_HIGHEST itself. A
// case in make_row above that limit would never reach the table.
struct keyword_table {
  keyword_row rows[FOR_KW_HIGHEST + 1];
  constexpr keyword_table() {
    for (int i = 0; i <= FOR_KW_HIGHEST; ++i) rows[i] = make_row(i);
  }
};
constexpr keyword_table kKeywords;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const keyword_row* row_of(std::uint8_t keyword) {
  // The range test must come before the indexing, as a keyword byte can be larger than the last
  // row.
  if (keyword < FOR_KW_LOWEST || keyword > FOR_KW_HIGHEST) return nullptr;
  const keyword_row& r = kKeywords.rows[keyword];
  return r.kind == kw_kind::kInvalid ? nullptr : &r;
}

}  // namespace

// Trailing blanks and letter case do not matter, but the word must be complete: "print/delete " is
// cut from 13 to 12 characters and gives code 5, while "PRINT/DEL" is FOR_S_KEYVALERR. Empty or
// blank text matches no word and gives the same error. *code is written only on success.
for_cond_t translate_keyword_value(const char* text, std::uint32_t len, std::uint8_t keyword,
                                   std::int32_t* code) {
  const keyword_row* r = row_of(keyword);
  if (r == nullptr) return FOR_S_INVARGFOR;
  if (r->words == nullptr) return FOR_BUG_CHECK_CODE("for_open_keywords");
  while (len > 1 && text[len - 1] == ' ') --len;
  for (std::uint8_t i = 0; i < r->word_count; ++i) {
    const char* w = r->words[i].word;
    // Equal length is required before comparing, so STREAM cannot be taken for the start of
    // STREAM_LF.
    if (std::strlen(w) != len) continue;
    std::uint32_t k = 0;
    while (k < len && upper(text[k]) == w[k]) ++k;
    if (k == len) {
      *code = r->words[i].code;
      return FOR_S_SUCCESS;
    }
  }
  return FOR_S_KEYVALERR;
}

// The text is not copied, and its blanks are kept. A CHARACTER item has its declared length; an
// item of another type is read as NUL-terminated text within its own storage, and a null address
// there gives length 0.
void keyword_text(const for_item& it, const char** text, std::int32_t* len) {
  const char* p = it.addr;
  std::int32_t n = 0;
  if (it.type == FOR_TYPE_CHARACTER) {
    n = static_cast<std::int32_t>(it.elem_len);
  } else if (p != nullptr) {
    std::uint64_t room = it.contiguous() ? it.total_bytes() : it.elem_len;
    // The limit is one above the longest name, so an overlong text yields FOR_NAME_MAX + 1 and can
    // still be told from one that just fits.
    if (room > FOR_NAME_MAX + 1) room = FOR_NAME_MAX + 1;
    n = static_cast<std::int32_t>(strnlen(p, static_cast<std::size_t>(room)));
  }
  *text = p;
  *len = n;
}

namespace {

// An integer or logical scalar as a 32-bit value; anything else (a real,
// an array, a value that does not fit) is an invalid argument.
for_cond_t integer_value(const for_item& it, std::int32_t* v) {
  const for_type_class cls = for_type(it.type).cls;
  if ((cls != FOR_CLASS_INTEGER && cls != FOR_CLASS_UNSIGNED && cls != FOR_CLASS_LOGICAL) ||
      it.count != 1 || it.addr == nullptr)
    return FOR_S_INVARGFOR;
  // Logicals are read as signed, like integers: the byte 255 gives -1 there but 255 for an
  // unsigned item.
  const bool sign = cls != FOR_CLASS_UNSIGNED;
  std::int64_t x = 0;
  // memcpy is used for each width because the item's address need not be aligned for it.
  if (it.elem_len == 1) {
    std::uint8_t b;
    std::memcpy(&b, it.addr, 1);
    x = sign ? static_cast<std::int8_t>(b) : b;
  } else if (it.elem_len == 2) {
    std::uint16_t h;
    std::memcpy(&h, it.addr, 2);
    x = sign ? static_cast<std::int16_t>(h) : h;
  } else if (it.elem_len == 4) {
    std::int32_t w;
    std::memcpy(&w, it.addr, 4);
    *v = w;
    return FOR_S_SUCCESS;
  } else if (it.elem_len == 8) {
    std::memcpy(&x, it.addr, 8);
  } else {
    return FOR_S_INVARGFOR;
  }
  // One-byte and two-byte values always fit; an 8-byte integer holding 3000000000 is refused here.
  if (x < INT32_MIN || x > INT32_MAX) return FOR_S_INVARGFOR;
  *v = static_cast<std::int32_t>(x);
  return FOR_S_SUCCESS;
}

bool is_text(const for_item& it) { return it.type == FOR_TYPE_CHARACTER; }

// The block keeps a pointer into the caller's storage, which must stay valid until the connection
// is made.
void take_text(const keyword_row& r, const for_item& it, for_open_block* b) {
  const char* p = nullptr;
  std::int32_t n = 0;
  keyword_text(it, &p, &n);
  b->*r.text = p;
  b->*r.text_len = n;
}

// Text goes through the keyword's value table, while an integer is stored without a check against
// it. Ranges are tested later, as kind_of does for ACCESS and FORM.
for_cond_t take_number(const keyword_row& r, std::uint8_t kw, const for_item& it,
                       for_open_block* b) {
  std::int32_t v = 0;
  for_cond_t c;
  if (is_text(it)) {
    // A null address is let through with length 0, since the translation then reads no character
    // and reports the value error itself.
    if (it.addr == nullptr && it.elem_len != 0) return FOR_S_INVARGFOR;
    c = translate_keyword_value(it.addr, it.elem_len, kw, &v);
  } else {
    c = integer_value(it, &v);
  }
  if (c != FOR_S_SUCCESS) return c;
  // Zero in the block means that CONVERT was not given, so an explicit integer 0 has to be stored
  // as NATIVE to have an effect.
  if (kw == FOR_KW_CONVERT && v == 0) v = FOR_OPEN_CONV_NATIVE;
  b->*r.field = v;
  return FOR_S_SUCCESS;
}

for_cond_t take_special(const keyword_row& r, std::uint8_t kw, const for_item& it,
                        for_open_block* b) {
  if (is_text(it)) return FOR_BUG_CHECK_CODE("for_open_keywords");
  std::int32_t v = 0;
  switch (r.kind) {
    case kw_kind::kAssocAddr:
      // The item's value is itself an address, so only a 4-byte integer is accepted.
      if (for_type(it.type).cls != FOR_CLASS_INTEGER || it.elem_len != 4) return FOR_S_INVARGFOR;
      if (for_cond_t c = integer_value(it, &v)) return c;
      // Going through uint32_t prevents sign extension where pointers are wider: the integer
      // -2147483648 becomes address 0x80000000.
      b->assoc_var = reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(v)));
      b->assoc_type = it.type;
      return FOR_S_SUCCESS;
    case kw_kind::kAssocVar:
      // The variable's location is recorded, not its present value. read_open_keywords has already
      // refused an item passed by value, which would have no lasting storage.
      b->assoc_var = it.addr;
      b->assoc_type = it.type;
      return FOR_S_SUCCESS;
    case kw_kind::kUseropen:
      b->useropen = reinterpret_cast<for_useropen_fn>(it.addr);
      return FOR_S_SUCCESS;
    default: break;
  }
  // The kinds left, kReclBytes, kIofocus and kUnused, all need an integer.
  if (for_cond_t c = integer_value(it, &v)) return c;
  if (r.kind == kw_kind::kReclBytes) {
    // The flag tells this length from one given by keyword 21, which fills the same recl field
    // without setting it.
    b->recl_in_bytes = 1;
    b->recl = v;
  } else if (r.kind == kw_kind::kIofocus) {
    b->iofocus = 1;
    b->iofocus_value = v;
  } else {
    b->unused[kw - FOR_KW_UNUSED_54] = v;
  }
  return FOR_S_SUCCESS;
}

}  // namespace

// Items are handled in list order, so a repeated keyword overwrites the earlier value. An empty
// list succeeds and leaves the block unchanged.
for_cond_t read_open_keywords(const std::uint8_t* desc, const std::uint32_t* args,
                              for_open_block* b) {
  for_item_reader rd(desc, args, true);
  for (;;) {
    for_item it;
    if (for_cond_t c = rd.next(&it)) return c;
    if (it.is_end()) return FOR_S_SUCCESS;
    const keyword_row* r = row_of(it.keyword);
    if (r == nullptr) return FOR_S_INVARGFOR;
    // A text or a variable must be the caller's storage, not a value.
    const bool needs_storage = r->kind == kw_kind::kText || r->kind == kw_kind::kAssocVar;
    if (needs_storage && it.form == FOR_FORM_VALUE) return FOR_S_INVARGFOR;
    for_cond_t c;
    if (r->kind == kw_kind::kText) {
      take_text(*r, it, b);
      c = FOR_S_SUCCESS;
    } else if (r->kind == kw_kind::kNumber) {
      c = take_number(*r, it.keyword, it, b);
    } else {
      c = take_special(*r, it.keyword, it, b);
    }
    if (c != FOR_S_SUCCESS) return c;
  }
}
