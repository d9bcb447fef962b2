// Reading and writing the items of a compiled format. Items are read and
// written byte-wise (memcpy), so a compiled format may sit at any address.
#include <cstring>

#include "for_diags.h"
#include "for_fmt.h"

namespace {

// The low byte comes first, so the bytes 0x34 0x12 give 0x1234. Reading them singly lets p sit at
// an odd address.
std::uint16_t get_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Zeroing the whole descriptor makes every operand that an item does not carry read as 0, and
// leaves size 0 until a reader below sets it.
void clear(for_fmt_desc* out, std::uint8_t stored_op, std::uint8_t canonical) {
  std::memset(out, 0, sizeof *out);
  out->stored_op = stored_op;
  out->op = canonical;
}

void read_long(const std::uint8_t* item, for_fmt_desc* out) {
  for_fmt_long_item li;
  std::memcpy(&li, item, sizeof li);
  out->r = li.r;
  out->w = li.w;
  out->d = li.d;
  out->e = li.e;
  // Only the four operand bits count, so another bit set in this byte does not make the item the
  // longer form.
  out->expr_flags = li.expr_flags & (FOR_FMT_OPND_R | FOR_FMT_OPND_W | FOR_FMT_OPND_D |
                                     FOR_FMT_OPND_E);
  out->size = FOR_FMT_LONG_SIZE;
  if (out->expr_flags == 0) return;
  // One flagged operand is enough for all four references to follow the fixed part, which is how
  // for_fmt_put_long_expr lays them out.
  std::memcpy(out->ref, item + FOR_FMT_LONG_SIZE, sizeof out->ref);
  out->size = FOR_FMT_LONG_EXPR_SIZE;
  // An operand taken from an expression has no constant value.
  if (out->expr_flags & FOR_FMT_OPND_R) out->r = 0;
  if (out->expr_flags & FOR_FMT_OPND_W) out->w = 0;
  if (out->expr_flags & FOR_FMT_OPND_D) out->d = 0;
  if (out->expr_flags & FOR_FMT_OPND_E) out->e = 0;
}

void read_string(const std::uint8_t* item, for_fmt_desc* out) {
  out->length = get_u16(item + 2);
  // The text is not copied: it points into the item, so the descriptor is good only while the
  // format's bytes stay in place.
  out->text = reinterpret_cast<const char*>(item + sizeof(for_fmt_string_head));
  out->size = for_fmt_string_size(out->length);
}

void read_compact(const std::uint8_t* item, std::uint8_t layout, for_fmt_desc* out) {
  out->size = FOR_FMT_COMPACT_SIZE;
  switch (layout) {
    case FOR_FMT_LAYOUT_REPEAT16:
      out->r = get_u16(item + 2);
      break;
    case FOR_FMT_LAYOUT_WIDTH16:
      // This layout is signed, unlike the width in the R8_W16 layout: a stored 0xFFFE is -2 here
      // and 65534 there.
      out->w = static_cast<std::int16_t>(get_u16(item + 2));
      break;
    case FOR_FMT_LAYOUT_R8_W16:
      out->r = item[1];
      out->w = get_u16(item + 2);
      break;
    case FOR_FMT_LAYOUT_R8_W8_D8:
      out->r = item[1];
      out->w = item[2];
      out->d = item[3];
      break;
    default:
      break;
  }
}

// Calls a compiled routine with `link` as its static link (ECX) and returns
// the INTEGER(4) it leaves in EAX. The stack is aligned to 16 bytes for the
// call and restored from ESI, which the routine preserves.
std::int32_t call_with_static_link(std::uint32_t routine, std::uint32_t link) {
  std::int32_t value;
  // ECX and EDX are named as outputs only to tell the compiler that the call may destroy them; ECX
  // also carries the link in, so it cannot be listed as a clobber.
  std::uint32_t ecx_out, edx_out;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "call *%[routine]\n\t"
      "movl %%esi, %%esp"
      : "=a"(value), "=c"(ecx_out), "=d"(edx_out)
      : [routine] "r"(routine), "1"(link)
      : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
  return value;
}

// A variable takes one list entry, its address. A routine takes two in a row, the static link at
// ref.index and the code address after it. The list carries no length, so it must be the one the
// format was compiled with.
for_cond_t eval_one(const std::uint32_t* list, const for_fmt_expr_ref& ref, std::int32_t* value) {
  if (ref.type != FOR_FMT_EXPR_TYPE_INT4 || list == nullptr)
    return FOR_BUG_CHECK_CODE("for_fmt_item");
  if (ref.kind == FOR_FMT_EXPR_VAR) {
    std::memcpy(value, reinterpret_cast<const void*>(list[ref.index]), sizeof *value);
    return 0;
  }
  if (ref.kind == FOR_FMT_EXPR_ROUTINE) {
    *value = call_with_static_link(list[ref.index + 1], list[ref.index]);
    return 0;
  }
  return FOR_BUG_CHECK_CODE("for_fmt_item");
}

}  // namespace

// Operands that come from expressions are still 0 on return, with their bits set in expr_flags,
// until for_fmt_eval_exprs fills them in. An unknown shape gives FOR_FMT_INVALID and leaves size
// 0.
for_cond_t for_fmt_read_item(const std::uint8_t* item, for_fmt_desc* out) {
  const for_fmt_op_info& info = for_fmt_op_info_of(item[0]);
  clear(out, item[0], info.canonical);
  switch (info.shape) {
    case FOR_FMT_SHAPE_LONG:
      read_long(item, out);
      break;
    case FOR_FMT_SHAPE_STRING:
      read_string(item, out);
      break;
    case FOR_FMT_SHAPE_COMPACT:
      read_compact(item, info.layout, out);
      break;
    default:
      out->op = FOR_FMT_INVALID;
      return FOR_S_FMTSYN;
  }
  // This replaces whatever d the item held, so it has to follow the shape's reader.
  if (for_fmt_takes_default_m(out->op)) out->d = 1;
  if (out->op == FOR_FMT_P) out->k = out->w;
  return 0;
}

// Bit i of expr_flags goes with operand[i] and ref[i]: flags of 6 evaluate w, then d. The first
// failure ends the loop, with earlier values already stored. The flags stay set, because
// check_expr_values uses them afterwards to pick the operands to check.
for_cond_t for_fmt_eval_exprs(const std::uint32_t* expr_list, for_fmt_desc* desc) {
  std::int32_t* operand[4] = {&desc->r, &desc->w, &desc->d, &desc->e};
  for (int i = 0; i < 4; ++i) {
    if (!(desc->expr_flags & (1u << i))) continue;
    for_cond_t st = eval_one(expr_list, desc->ref[i], operand[i]);
    if (st != 0) return st;
  }
  // The copy of k made by for_fmt_read_item held 0 if w was an expression, so it is taken again.
  if (desc->op == FOR_FMT_P) desc->k = desc->w;
  return 0;
}

for_cond_t for_fmt_decode(const std::uint8_t* item, const std::uint32_t* expr_list,
                          for_fmt_desc* out) {
  for_cond_t st = for_fmt_read_item(item, out);
  // Without expressions the list is not touched and may be null.
  if (st != 0 || out->expr_flags == 0) return st;
  return for_fmt_eval_exprs(expr_list, out);
}

std::uint32_t for_fmt_put_long(std::uint8_t* at, std::uint8_t op, std::int32_t r, std::int32_t w,
                               std::uint8_t d, std::uint8_t e) {
  const for_fmt_long_item li = {op, 0, e, d, r, w};
  std::memcpy(at, &li, sizeof li);
  return FOR_FMT_LONG_SIZE;
}

std::uint32_t for_fmt_put_long_expr(std::uint8_t* at, const for_fmt_long_item& item,
                                    const for_fmt_expr_ref ref[4]) {
  std::memcpy(at, &item, sizeof item);
  if (item.expr_flags == 0) return FOR_FMT_LONG_SIZE;
  std::memcpy(at + FOR_FMT_LONG_SIZE, ref, 4 * sizeof *ref);
  return FOR_FMT_LONG_EXPR_SIZE;
}

// The length must fit in sixteen bits, since the head stores it in two bytes. The return value
// includes the padding, so it is the distance to the next item.
std::uint32_t for_fmt_put_string(std::uint8_t* at, const char* text, std::uint32_t length) {
  const std::uint32_t size = for_fmt_string_size(length);
  at[0] = FOR_FMT_STRING;
  at[1] = 0;
  put_u16(at + 2, static_cast<std::uint16_t>(length));
  if (length) std::memcpy(at + sizeof(for_fmt_string_head), text, length);
  std::memset(at + sizeof(for_fmt_string_head) + length, 0,
              size - sizeof(for_fmt_string_head) - length);
  return size;
}

// Returns 0 and writes nothing when the op has no compact shape or a stored operand is out of
// range. For example, r = 300 is refused by R8_W16 but fits REPEAT16 as the bytes 0x2C 0x01.
// Operands the layout has no room for are dropped unchecked.
std::uint32_t for_fmt_put_compact(std::uint8_t* at, std::uint8_t op, std::int32_t r,
                                  std::int32_t w, std::int32_t d) {
  const for_fmt_op_info& info = for_fmt_op_info_of(op);
  if (info.shape != FOR_FMT_SHAPE_COMPACT) return 0;
  auto fits = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
  // The item is built here first, so a refusal halfway leaves the bytes at `at` unchanged.
  std::uint8_t item[4] = {op, 0, 0, 0};
  switch (info.layout) {
    case FOR_FMT_LAYOUT_REPEAT16:
      if (!fits(r, 0, 0xFFFF)) return 0;
      put_u16(item + 2, static_cast<std::uint16_t>(r));
      break;
    case FOR_FMT_LAYOUT_WIDTH16:
      if (!fits(w, -0x8000, 0x7FFF)) return 0;
      put_u16(item + 2, static_cast<std::uint16_t>(w));
      break;
    case FOR_FMT_LAYOUT_R8_W16:
      if (!fits(r, 0, 0xFF) || !fits(w, 0, 0xFFFF)) return 0;
      item[1] = static_cast<std::uint8_t>(r);
      put_u16(item + 2, static_cast<std::uint16_t>(w));
      break;
    case FOR_FMT_LAYOUT_R8_W8_D8:
      if (!fits(r, 0, 0xFF) || !fits(w, 0, 0xFF) || !fits(d, 0, 0xFF)) return 0;
      item[1] = static_cast<std::uint8_t>(r);
      item[2] = static_cast<std::uint8_t>(w);
      item[3] = static_cast<std::uint8_t>(d);
      break;
    default:
      break;
  }
  std::memcpy(at, item, sizeof item);
  return FOR_FMT_COMPACT_SIZE;
}
