// The compiled format: the internal form of a FORMAT that formatted READ and
// WRITE statements walk, one item per edit descriptor. The Fortran compiler
// builds it ahead of time; for_fmt_comp builds the same bytes at run time
// from format text. This header is the one place that knows its layout:
// every writer and reader of items goes through the routines declared here.
//
// A compiled format is a contiguous byte sequence that starts with the item
// of the outermost "(" (op 1) and ends with that of the outermost ")" (op 2).
// Integers are little-endian. Item shapes:
//   long item             12 bytes, canonical ops 0 to 51
//   long item with exprs  28 bytes: a long item with an expression flag set,
//                         followed by four expression references (r, w, d, e)
//   string item           op 28: 4-byte head, then the characters, padded to
//                         a multiple of 4
//   compact item          4 bytes, ops 53 to 99, written only by the Fortran
//                         compiler: a canonical op with its operands packed
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_types.h"

// Canonical ops.
enum for_fmt_op : std::uint8_t {
  FOR_FMT_INVALID = 0,
  FOR_FMT_OPEN = 1,         // outermost (
  FOR_FMT_CLOSE = 2,        // outermost )
  FOR_FMT_GROUP_OPEN = 3,   // ( of a group, r = repeat count
  FOR_FMT_GROUP_CLOSE = 4,  // ) of a group
  FOR_FMT_BN = 5,
  FOR_FMT_BZ = 6,
  FOR_FMT_SP = 7,
  FOR_FMT_SS = 8,
  FOR_FMT_S = 9,
  FOR_FMT_P = 10,       // kP, k in w
  FOR_FMT_X = 11,       // nX, n in r
  FOR_FMT_T = 12,       // Tn, n in w
  FOR_FMT_TL = 13,      // TLn, n in w
  FOR_FMT_TR = 14,      // TRn, n in w
  FOR_FMT_Q = 15,
  FOR_FMT_DOLLAR = 16,  // $ or backslash
  FOR_FMT_COLON = 17,
  FOR_FMT_SLASH = 18,   // r = repeat count
  FOR_FMT_A = 19,       // 19 to 27: data descriptors without a width
  FOR_FMT_D = 20,
  FOR_FMT_E = 21,
  FOR_FMT_F = 22,
  FOR_FMT_G = 23,
  FOR_FMT_I = 24,
  FOR_FMT_L = 25,
  FOR_FMT_O = 26,
  FOR_FMT_Z = 27,
  FOR_FMT_STRING = 28,  // nH or a quoted string
  FOR_FMT_AW = 29,
  FOR_FMT_DWD = 30,
  FOR_FMT_EWD = 31,
  FOR_FMT_EWDE = 32,
  FOR_FMT_FWD = 33,
  FOR_FMT_GWD = 34,
  FOR_FMT_GWDE = 35,
  FOR_FMT_IW = 36,
  FOR_FMT_IWM = 37,
  FOR_FMT_LW = 38,
  FOR_FMT_OW = 39,
  FOR_FMT_OWM = 40,
  FOR_FMT_ZW = 41,
  FOR_FMT_ZWM = 42,
  FOR_FMT_B = 43,
  FOR_FMT_BW = 44,
  FOR_FMT_BWM = 45,
  FOR_FMT_EN = 46,
  FOR_FMT_ENWD = 47,
  FOR_FMT_ENWDE = 48,
  FOR_FMT_ES = 49,
  FOR_FMT_ESWD = 50,
  FOR_FMT_ESWDE = 51,
};
constexpr unsigned FOR_FMT_CANONICAL_OPS = 52;  // ops 0 to 51
constexpr unsigned FOR_FMT_COMPACT_FIRST = 53;
constexpr unsigned FOR_FMT_COMPACT_LAST = 99;
static_assert(FOR_FMT_ESWDE == 51 && FOR_FMT_STRING == 28 && FOR_FMT_B == 43);

// Expression flags of a long item, and the operand masks of the op table.
enum : std::uint8_t {
  FOR_FMT_OPND_R = 0x1,
  FOR_FMT_OPND_W = 0x2,
  FOR_FMT_OPND_D = 0x4,
  FOR_FMT_OPND_E = 0x8,
};

// Long item (12 bytes).
struct for_fmt_long_item {
  std::uint8_t op;
  std::uint8_t expr_flags;  // FOR_FMT_OPND_*: that operand is a variable format expression
  std::uint8_t e;           // exponent digits
  std::uint8_t d;           // digits after the point, or m of I, B, O, Z
  std::int32_t r;           // repeat count; n of X
  std::int32_t w;           // width; n of T, TL, TR; k of P
};
static_assert(sizeof(for_fmt_long_item) == 12);
static_assert(offsetof(for_fmt_long_item, op) == 0);
static_assert(offsetof(for_fmt_long_item, expr_flags) == 1);
static_assert(offsetof(for_fmt_long_item, e) == 2);
static_assert(offsetof(for_fmt_long_item, d) == 3);
static_assert(offsetof(for_fmt_long_item, r) == 4);
static_assert(offsetof(for_fmt_long_item, w) == 8);

// Expression reference: where a variable format expression's value lives in
// the statement's expression-argument list.
struct for_fmt_expr_ref {
  std::uint16_t index;  // word index into the list
  std::uint8_t kind;    // FOR_FMT_EXPR_VAR or FOR_FMT_EXPR_ROUTINE
  std::uint8_t type;    // must be FOR_FMT_EXPR_TYPE_INT4
};
static_assert(sizeof(for_fmt_expr_ref) == 4);
static_assert(offsetof(for_fmt_expr_ref, kind) == 2 && offsetof(for_fmt_expr_ref, type) == 3);

// Kind 3: list[index] is the address of the INTEGER(4) that holds the value.
// Kind 10: list[index] is a context value and list[index + 1] the address of
// a compiled routine; the routine is called with the context value as its
// static link (in ECX) and returns the value in EAX.
constexpr std::uint8_t FOR_FMT_EXPR_VAR = 3;
constexpr std::uint8_t FOR_FMT_EXPR_ROUTINE = 10;
constexpr std::uint8_t FOR_FMT_EXPR_TYPE_INT4 = 9;

// Long item with expressions (28 bytes): references for r, w, d and e, present
// whether or not their flags are set.
struct for_fmt_long_expr_item {
  for_fmt_long_item item;
  for_fmt_expr_ref ref[4];
};
static_assert(sizeof(for_fmt_long_expr_item) == 28);
static_assert(offsetof(for_fmt_long_expr_item, ref) == 12);

// Head of a string item; the characters follow at offset 4.
struct for_fmt_string_head {
  std::uint8_t op;     // FOR_FMT_STRING
  std::uint8_t zero;   // 0
  std::uint16_t length;
};
static_assert(sizeof(for_fmt_string_head) == 4);
static_assert(offsetof(for_fmt_string_head, length) == 2);
constexpr std::uint32_t FOR_FMT_STRING_MAX = 0xFFFF;

// Compact item (4 bytes).
struct for_fmt_compact_item {
  std::uint8_t op;  // 53 to 99
  std::uint8_t b1;
  std::uint8_t b2;
  std::uint8_t b3;
};
static_assert(sizeof(for_fmt_compact_item) == 4);

constexpr std::uint32_t FOR_FMT_LONG_SIZE = sizeof(for_fmt_long_item);
constexpr std::uint32_t FOR_FMT_LONG_EXPR_SIZE = sizeof(for_fmt_long_expr_item);
constexpr std::uint32_t FOR_FMT_COMPACT_SIZE = sizeof(for_fmt_compact_item);
constexpr std::uint32_t for_fmt_string_size(std::uint32_t length) {
  return sizeof(for_fmt_string_head) + ((length + 3u) & ~3u);
}

// ---------------------------------------------------------------------------
// The op table.

enum for_fmt_shape : std::uint8_t {
  FOR_FMT_SHAPE_INVALID,
  FOR_FMT_SHAPE_LONG,
  FOR_FMT_SHAPE_STRING,
  FOR_FMT_SHAPE_COMPACT,
};

// Operand layouts of compact items (bytes 1 to 3).
enum for_fmt_layout : std::uint8_t {
  FOR_FMT_LAYOUT_NONE,      // no operands
  FOR_FMT_LAYOUT_REPEAT16,  // bytes 2-3 unsigned: r (n for X)
  FOR_FMT_LAYOUT_WIDTH16,   // bytes 2-3 signed: w (k for P, n for T, TL, TR)
  FOR_FMT_LAYOUT_R8_W16,    // byte 1 r, bytes 2-3 w
  FOR_FMT_LAYOUT_R8_W8_D8,  // byte 1 r, byte 2 w, byte 3 d
};

// What a data edit descriptor does with a value: the edit of its canonical
// op, whatever operands it carries (Iw and Iw.m are both I).
enum class for_edit_kind : std::uint8_t { NONE, A, I, L, O, Z, B, F, E, D, G, EN, ES, Q };

struct for_fmt_op_info {
  std::uint8_t shape;      // for_fmt_shape
  std::uint8_t canonical;  // the canonical op (itself for ops 0 to 51)
  std::uint8_t layout;     // compact items: for_fmt_layout
  std::uint8_t operands;   // canonical ops: FOR_FMT_OPND_* the item carries
  std::uint8_t count;      // canonical ops: operand count c the compiler expects
  std::uint8_t more;       // canonical ops: op to switch to when c is larger, or 0
  for_edit_kind edit;      // canonical ops: the edit of a data descriptor, or NONE
};

namespace for_fmt_detail {

constexpr std::uint8_t R = FOR_FMT_OPND_R, W = FOR_FMT_OPND_W, D = FOR_FMT_OPND_D,
                       E = FOR_FMT_OPND_E;

constexpr void canonical(for_fmt_op_info* t, unsigned op, std::uint8_t operands,
                         std::uint8_t count, std::uint8_t more = 0) {
  t[op] = {op == FOR_FMT_STRING ? FOR_FMT_SHAPE_STRING : FOR_FMT_SHAPE_LONG,
           static_cast<std::uint8_t>(op), FOR_FMT_LAYOUT_NONE, operands, count, more,
           for_edit_kind::NONE};
}

constexpr void compact(for_fmt_op_info* t, unsigned op, std::uint8_t canon, std::uint8_t layout) {
  t[op] = {FOR_FMT_SHAPE_COMPACT, canon, layout, 0, 0, 0, for_edit_kind::NONE};
}

struct op_table {
  for_fmt_op_info op[256];
};

// Canonical ops: operands, expected count and the op with more operands.
constexpr void add_canonical_ops(for_fmt_op_info* t) {
  for (unsigned op = 1; op <= 18; ++op) canonical(t, op, 0, 0);
  canonical(t, FOR_FMT_GROUP_OPEN, R, 1);
  canonical(t, FOR_FMT_P, W, 2);
  canonical(t, FOR_FMT_X, R, 1);
  canonical(t, FOR_FMT_T, W, 2);
  canonical(t, FOR_FMT_TL, W, 2);
  canonical(t, FOR_FMT_TR, W, 2);
  canonical(t, FOR_FMT_SLASH, R, 0);
  canonical(t, FOR_FMT_A, R, 1, FOR_FMT_AW);
  canonical(t, FOR_FMT_D, R, 1, FOR_FMT_DWD);
  canonical(t, FOR_FMT_E, R, 1, FOR_FMT_EWD);
  canonical(t, FOR_FMT_F, R, 1, FOR_FMT_FWD);
  canonical(t, FOR_FMT_G, R, 1, FOR_FMT_GWD);
  canonical(t, FOR_FMT_I, R, 1, FOR_FMT_IWM);
  canonical(t, FOR_FMT_L, R, 1, FOR_FMT_LW);
  canonical(t, FOR_FMT_O, R, 1, FOR_FMT_OWM);
  canonical(t, FOR_FMT_Z, R, 1, FOR_FMT_ZWM);
  canonical(t, FOR_FMT_STRING, 0, 2);
  canonical(t, FOR_FMT_AW, R | W, 2);
  canonical(t, FOR_FMT_DWD, R | W | D, 3);
  canonical(t, FOR_FMT_EWD, R | W | D, 3, FOR_FMT_EWDE);
  canonical(t, FOR_FMT_EWDE, R | W | D | E, 4);
  canonical(t, FOR_FMT_FWD, R | W | D, 3);
  canonical(t, FOR_FMT_GWD, R | W | D, 3, FOR_FMT_GWDE);
  canonical(t, FOR_FMT_GWDE, R | W | D | E, 4);
  canonical(t, FOR_FMT_IW, R | W, 2);
  canonical(t, FOR_FMT_IWM, R | W | D, 3);
  canonical(t, FOR_FMT_LW, R | W, 2);
  canonical(t, FOR_FMT_OW, R | W, 2);
  canonical(t, FOR_FMT_OWM, R | W | D, 3);
  canonical(t, FOR_FMT_ZW, R | W, 2);
  canonical(t, FOR_FMT_ZWM, R | W | D, 3);
  canonical(t, FOR_FMT_B, R, 1, FOR_FMT_BWM);
  canonical(t, FOR_FMT_BW, R | W, 2);
  canonical(t, FOR_FMT_BWM, R | W | D, 3);
  canonical(t, FOR_FMT_EN, R, 1, FOR_FMT_ENWD);
  canonical(t, FOR_FMT_ENWD, R | W | D, 3, FOR_FMT_ENWDE);
  canonical(t, FOR_FMT_ENWDE, R | W | D | E, 4);
  canonical(t, FOR_FMT_ES, R, 1, FOR_FMT_ESWD);
  canonical(t, FOR_FMT_ESWD, R | W | D, 3, FOR_FMT_ESWDE);
  canonical(t, FOR_FMT_ESWDE, R | W | D | E, 4);
}

// The edit of each canonical data op (and Q, which takes a value too).
constexpr void add_edit_kinds(for_fmt_op_info* t) {
  using K = for_edit_kind;
  struct { unsigned op; K edit; } const kinds[] = {
      {FOR_FMT_A, K::A},      {FOR_FMT_AW, K::A},     {FOR_FMT_D, K::D},
      {FOR_FMT_DWD, K::D},    {FOR_FMT_E, K::E},      {FOR_FMT_EWD, K::E},
      {FOR_FMT_EWDE, K::E},   {FOR_FMT_F, K::F},      {FOR_FMT_FWD, K::F},
      {FOR_FMT_G, K::G},      {FOR_FMT_GWD, K::G},    {FOR_FMT_GWDE, K::G},
      {FOR_FMT_I, K::I},      {FOR_FMT_IW, K::I},     {FOR_FMT_IWM, K::I},
      {FOR_FMT_L, K::L},      {FOR_FMT_LW, K::L},     {FOR_FMT_O, K::O},
      {FOR_FMT_OW, K::O},     {FOR_FMT_OWM, K::O},    {FOR_FMT_Z, K::Z},
      {FOR_FMT_ZW, K::Z},     {FOR_FMT_ZWM, K::Z},    {FOR_FMT_B, K::B},
      {FOR_FMT_BW, K::B},     {FOR_FMT_BWM, K::B},    {FOR_FMT_EN, K::EN},
      {FOR_FMT_ENWD, K::EN},  {FOR_FMT_ENWDE, K::EN}, {FOR_FMT_ES, K::ES},
      {FOR_FMT_ESWD, K::ES},  {FOR_FMT_ESWDE, K::ES}, {FOR_FMT_Q, K::Q},
  };
  for (const auto& k : kinds) t[k.op].edit = k.edit;
}

// Compact ops: the canonical op each stands for and its operand layout.
constexpr void add_compact_ops(for_fmt_op_info* t) {
  compact(t, 53, FOR_FMT_OPEN, FOR_FMT_LAYOUT_NONE);
  compact(t, 54, FOR_FMT_CLOSE, FOR_FMT_LAYOUT_NONE);
  compact(t, 56, FOR_FMT_GROUP_OPEN, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 57, FOR_FMT_GROUP_CLOSE, FOR_FMT_LAYOUT_NONE);
  for (unsigned op = FOR_FMT_BN; op <= FOR_FMT_S; ++op) compact(t, op + 53, op, FOR_FMT_LAYOUT_NONE);
  compact(t, 63, FOR_FMT_P, FOR_FMT_LAYOUT_WIDTH16);
  compact(t, 64, FOR_FMT_X, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 65, FOR_FMT_T, FOR_FMT_LAYOUT_WIDTH16);
  compact(t, 66, FOR_FMT_TL, FOR_FMT_LAYOUT_WIDTH16);
  compact(t, 67, FOR_FMT_TR, FOR_FMT_LAYOUT_WIDTH16);
  compact(t, 68, FOR_FMT_Q, FOR_FMT_LAYOUT_NONE);
  compact(t, 69, FOR_FMT_DOLLAR, FOR_FMT_LAYOUT_NONE);
  compact(t, 70, FOR_FMT_COLON, FOR_FMT_LAYOUT_NONE);
  compact(t, 71, FOR_FMT_SLASH, FOR_FMT_LAYOUT_REPEAT16);
  for (unsigned op = FOR_FMT_A; op <= FOR_FMT_Z; ++op)
    compact(t, op + 53, op, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 81, FOR_FMT_AW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 82, FOR_FMT_DWD, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 83, FOR_FMT_EWD, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 84, FOR_FMT_FWD, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 85, FOR_FMT_GWD, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 86, FOR_FMT_IW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 87, FOR_FMT_IWM, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 88, FOR_FMT_LW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 89, FOR_FMT_OW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 90, FOR_FMT_OWM, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 91, FOR_FMT_ZW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 92, FOR_FMT_ZWM, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 93, FOR_FMT_B, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 94, FOR_FMT_BW, FOR_FMT_LAYOUT_R8_W16);
  compact(t, 95, FOR_FMT_BWM, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 96, FOR_FMT_EN, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 97, FOR_FMT_ENWD, FOR_FMT_LAYOUT_R8_W8_D8);
  compact(t, 98, FOR_FMT_ES, FOR_FMT_LAYOUT_REPEAT16);
  compact(t, 99, FOR_FMT_ESWD, FOR_FMT_LAYOUT_R8_W8_D8);
}

constexpr op_table make_op_table() {
  op_table tab{};
  add_canonical_ops(tab.op);
  add_edit_kinds(tab.op);
  add_compact_ops(tab.op);
  return tab;
}

}  // namespace for_fmt_detail

// Indexed by the op byte of an item; every op not in the table (0, 52, 55,
// 100 and above) has shape FOR_FMT_SHAPE_INVALID.
inline constexpr for_fmt_detail::op_table for_fmt_op_table = for_fmt_detail::make_op_table();

constexpr const for_fmt_op_info& for_fmt_op_info_of(std::uint8_t op) {
  return for_fmt_op_table.op[op];
}

static_assert(for_fmt_op_info_of(0).shape == FOR_FMT_SHAPE_INVALID);
static_assert(for_fmt_op_info_of(52).shape == FOR_FMT_SHAPE_INVALID);
static_assert(for_fmt_op_info_of(55).shape == FOR_FMT_SHAPE_INVALID);
static_assert(for_fmt_op_info_of(100).shape == FOR_FMT_SHAPE_INVALID);
static_assert(for_fmt_op_info_of(99).canonical == FOR_FMT_ESWD);
static_assert(for_fmt_op_info_of(77).canonical == FOR_FMT_I);
static_assert(for_fmt_op_info_of(62).canonical == FOR_FMT_S);

// ---------------------------------------------------------------------------
// The decoded descriptor: one item in canonical form, whatever shape it was
// stored in. Operands an item does not carry are 0.

struct for_fmt_desc {
  std::uint8_t op;          // canonical op, 1 to 51
  std::uint8_t stored_op;   // the op byte of the item (53 to 99 for a compact item)
  std::uint8_t expr_flags;  // FOR_FMT_OPND_* operands that are variable format expressions
  std::uint32_t size;       // bytes from this item to the next
  std::int32_t r;           // repeat count; n of X
  std::int32_t w;           // width; n of T, TL, TR; k of P
  std::int32_t d;           // digits, or minimum digits m
  std::int32_t e;           // exponent digits
  std::int32_t k;           // scale factor of P (equal to w), otherwise 0
  const char* text;         // string items: the characters
  std::uint32_t length;     // string items: their number
  for_fmt_expr_ref ref[4];  // expression references for r, w, d, e (when expr_flags != 0)
};

// I, L, O, Z and B without minimum digits edit with m = 1.
constexpr bool for_fmt_takes_default_m(std::uint8_t op) {
  switch (op) {
    case FOR_FMT_I: case FOR_FMT_L: case FOR_FMT_O: case FOR_FMT_Z:
    case FOR_FMT_IW: case FOR_FMT_OW: case FOR_FMT_ZW: case FOR_FMT_B: case FOR_FMT_BW:
      return true;
    default:
      return false;
  }
}

// The common case of for_fmt_read_item, inline for the interpreter's hot
// path: a long item without expressions. Returns false (nothing decoded)
// for every other item.
inline bool for_fmt_read_plain_long(const std::uint8_t* item, for_fmt_desc* out) {
  const for_fmt_op_info& info = for_fmt_op_info_of(item[0]);
  if (info.shape != FOR_FMT_SHAPE_LONG || item[1] != 0) return false;
  out->op = info.canonical;
  out->stored_op = item[0];
  out->expr_flags = 0;
  out->size = FOR_FMT_LONG_SIZE;
  __builtin_memcpy(&out->r, item + 4, 4);
  __builtin_memcpy(&out->w, item + 8, 4);
  out->d = for_fmt_takes_default_m(out->op) ? 1 : item[3];
  out->e = item[2];
  out->k = out->op == FOR_FMT_P ? out->w : 0;
  out->text = nullptr;
  out->length = 0;
  return true;
}

// Decodes the item at `item` into *out. I, L, O, Z and B descriptors without
// minimum digits (ops 24 to 27, 36, 39, 41, 43, 44) get d = 1, so that every
// shape of one descriptor decodes to the same value. Operands that are
// variable format expressions are left 0 with their flags and references in
// *out; for_fmt_eval_exprs fills them in. Returns 0, or error 62 (severe,
// "syntax error in format") for an op that is not in the op table.
for_cond_t for_fmt_read_item(const std::uint8_t* item, for_fmt_desc* out);

// Evaluates the flagged operands of *desc through the statement's
// expression-argument list (the array whose address the compiled code puts
// in word 2 of the statement block) and stores the values, unchecked, in r,
// w, d, e (and k for P). An unknown kind or type is an internal consistency
// failure (error 8), reported. Returns 0 or the code of that failure.
for_cond_t for_fmt_eval_exprs(const std::uint32_t* expr_list, for_fmt_desc* desc);

// for_fmt_read_item followed, for an item with expressions, by
// for_fmt_eval_exprs.
for_cond_t for_fmt_decode(const std::uint8_t* item, const std::uint32_t* expr_list,
                          for_fmt_desc* out);

// ---------------------------------------------------------------------------
// Writing items. Each writes one item at `at` and returns its size.

// A long item without expressions (the expression flags are written 0).
std::uint32_t for_fmt_put_long(std::uint8_t* at, std::uint8_t op, std::int32_t r, std::int32_t w,
                               std::uint8_t d, std::uint8_t e);
// A long item whose flagged operands come from the given references.
std::uint32_t for_fmt_put_long_expr(std::uint8_t* at, const for_fmt_long_item& item,
                                    const for_fmt_expr_ref ref[4]);
// A string item of `length` characters (at most FOR_FMT_STRING_MAX); the
// padding is zero-filled.
std::uint32_t for_fmt_put_string(std::uint8_t* at, const char* text, std::uint32_t length);
// A compact item for compact op `op` with the operands its layout carries.
// Returns 0 (nothing written) when op is not a compact op or an operand does
// not fit its field.
std::uint32_t for_fmt_put_compact(std::uint8_t* at, std::uint8_t op, std::int32_t r,
                                  std::int32_t w, std::int32_t d);

// ---------------------------------------------------------------------------
// The run-time format compiler (module for_fmt_comp).

// Format text as the statement entries pass it: length in characters, then
// the address of the text.
struct for_fmt_text {
  std::int32_t length;
  const char* text;
};
static_assert(sizeof(for_fmt_text) == 8 && offsetof(for_fmt_text, text) == 4);

// Compiles format text into a new compiled format obtained from the block
// allocator and stores its address in *result. Returns 0; error 62 (severe,
// "syntax error in format") for a syntax error, after the informational
// message 58 with the text near the error, or without it when a descriptor
// has the wrong number of operands; or the allocator's code. On failure
// *result is null. The caller owns the compiled format and frees it with
// for__free_vm.
for_cond_t for_fmt_comp(const for_fmt_text* format, std::uint8_t** result);

constexpr for_cond_t FOR_S_FMTSYN = 0xC000003E;    // 62: syntax error in format
constexpr for_cond_t FOR_I_SYNERRFOR = 0x4000003A; // 58: format syntax error at or near %.*s

// Test hook: when set, the informational message of a syntax error goes to
// this routine (code, insert length, insert text) instead of being reported.
extern void (*for_fmt_comp_note_hook)(for_cond_t code, int length, const char* text);
