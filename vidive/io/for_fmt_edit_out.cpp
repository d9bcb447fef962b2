// Output editing: one value under one data edit descriptor, converted by
// the cvt_ routines into a field of the record.
#include <cstring>

#include "for_catalog.h"
#include "for_cvt.h"
#include "for_cvt_real_out.h"
#include "for_desc_item.h"
#include "for_fmt_edit.h"

namespace {

using Edit = for_edit_kind;

// What edit_of reads out of a descriptor once, so the functions below test plain bools instead of
// flag bits. Without has_w, both the width and a real's d and e come from the size of the value.
struct OpEdit {
  Edit edit;
  bool has_w;      // w given in the item
  bool has_e;      // Ee given
};

OpEdit edit_of(const for_fmt_edit& ed) {
  return {ed.kind, (ed.flags & FOR_EDIT_HAS_W) != 0, (ed.flags & FOR_EDIT_HAS_E) != 0};
}

for_type_class class_of(const for_value& v) { return for_type(v.type).cls; }

// Logicals count as integral here, so a caller that must treat them apart has to test for
// FOR_CLASS_LOGICAL itself, as the G edit and the reinterpretation in for__edit_out do.
bool integral(for_type_class c) {
  return c == FOR_CLASS_INTEGER || c == FOR_CLASS_UNSIGNED || c == FOR_CLASS_LOGICAL;
}
bool realish(for_type_class c) { return c == FOR_CLASS_REAL || c == FOR_CLASS_COMPLEX; }

// Default widths by value size: 1-2, 4, 8, 16 bytes.
std::int32_t by_size(std::uint32_t size, std::int32_t w12, std::int32_t w4, std::int32_t w8,
                     std::int32_t w16) {
  // Sizes between the steps take the next larger width, and anything above 8 bytes takes w16.
  return size <= 2 ? w12 : size <= 4 ? w4 : size <= 8 ? w8 : w16;
}

// A width that grows with a character item's length, cut at the largest
// width a field can have.
std::int32_t chars_width(std::uint32_t length, std::int64_t per_char, std::int64_t least) {
  // The product is formed in 64 bits so that a long item cannot wrap: 1,000,000,000 characters at
  // 3 each make 3,000,000,000, which is then cut to 2147483647. A single character at 8 each makes
  // 8 and is raised to the least width, 17.
  std::int64_t w = per_char * length;
  if (w < least) w = least;
  return w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(w);
}

// The field width when the descriptor gives none. Edits that treat a character item as a bit
// pattern scale with its length; the others go by the size of the value.
std::int32_t default_width(Edit edit, const for_value& v) {
  const bool chars = class_of(v) == FOR_CLASS_CHARACTER;
  switch (edit) {
    case Edit::A: return chars_width(v.size, 1, 0);
    case Edit::I: return by_size(v.size, 7, 12, 23, 23);
    case Edit::L: return 2;
    // One column more than the octal digits of the value: 32 bits need 11 digits, hence 12, and 64
    // bits need 22, hence 23. Z shares these widths although it needs fewer digits.
    case Edit::O: case Edit::Z: return chars ? chars_width(v.size, 3, 7) : by_size(v.size, 7, 12, 23, 44);
    // One binary digit for each bit and one column more, so 4 bytes give 33.
    case Edit::B: return chars ? chars_width(v.size, 8, 17) : by_size(v.size, 17, 33, 65, 129);
    case Edit::G:
      if (integral(class_of(v))) return class_of(v) == FOR_CLASS_LOGICAL ? 2 : by_size(v.size, 7, 12, 23, 23);
      if (chars) return chars_width(v.size, 1, 0);
      return by_size(v.size, 15, 15, 25, 42);
    default: return by_size(v.size, 15, 15, 25, 42);   // D, E, F, EN, ES
  }
}

// F0.d, G0 and G0.d of a real: room for the 309 digits before the point
// that the largest REAL(8) needs, a sign and the point, then d digits.
constexpr std::int32_t kMinRealWidth = 312;

// d and e of a real descriptor without w: the defaults by size.
void default_real_digits(std::uint32_t size, std::int32_t* d, std::int32_t* e) {
  *d = size <= 4 ? 7 : size <= 8 ? 16 : 33;
  *e = size <= 8 ? 2 : 3;
}

// Zero-extends a value of 1, 2 or 4 bytes, where load_signed keeps the sign: the byte FF gives 255
// here and -1 there. The bytes land at the low end of v, which relies on little-endian storage.
std::uint32_t load32(const char* p, std::uint32_t size) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, size < 4 ? size : 4);
  return v;
}

// Sign-extends an integer of 1, 2 or 4 bytes.
std::int32_t load_signed(const char* p, std::uint32_t size) {
  if (size == 1) return static_cast<std::int8_t>(p[0]);
  if (size == 2) { std::int16_t v; std::memcpy(&v, p, 2); return v; }
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

for_cond_t status_to_cond(std::int32_t st) {
  if (cvt_status_ok(st)) return FOR_S_SUCCESS;
  if (st == CVT_INPUT_OVERFLOW) return FOR_S_INPCONERR;
  return FOR_S_OUTCONERR;
}

// Iw.m with m digits at least; flags are the block's (for SP).
for_cond_t edit_integer(std::int32_t m, std::uint32_t flags, const for_value& v, std::int32_t w,
                        char* out) {
  const std::int32_t sp = (flags & fmt_flag::SP) ? CVT_OPT_PLUS_SIGN : 0;
  std::int32_t st;
  // An 8-byte value goes to the converter as two halves, low half first in memory. The copies make
  // no demand on the alignment of v.addr.
  if (v.size == 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, v.addr, 4);
    std::memcpy(&hi, v.addr + 4, 4);
    st = class_of(v) == FOR_CLASS_UNSIGNED ? cvt_unsigned64_to_text(lo, hi, w, 10, m, out)
                                           : cvt_integer64_to_text(lo, hi, w, m, sp, out);
  } else if (class_of(v) == FOR_CLASS_UNSIGNED) {
    // Unsigned values take no sp, so SP adds no plus sign to them.
    st = cvt_unsigned_to_text(load32(v.addr, v.size), w, 10, m, out);
  } else {
    st = cvt_integer_to_text(load_signed(v.addr, v.size), w, m, sp, out);
  }
  return status_to_cond(st);
}

for_cond_t edit_logical(const LUB* lub, const for_value& v, std::int32_t w, char* out) {
  const std::int32_t extra = (lub->option_flags & lub_option::LOGICAL_ONE) ? CVT_EXTRA_NONZERO_TRUE : 0;
  std::int32_t st;
  if (v.size == 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, v.addr, 4);
    std::memcpy(&hi, v.addr + 4, 4);
    st = cvt_boolean64_to_text(lo, hi, w, CVT_OPT_LOGICAL_LETTER, out);
  } else {
    // The value is sign-extended, so a one-byte true with all bits set arrives as -1; its real
    // size is passed along as well.
    st = cvt_boolean_to_text_ex(load_signed(v.addr, v.size), w, CVT_OPT_LOGICAL_LETTER, out,
                                static_cast<std::int32_t>(v.size), extra);
  }
  return status_to_cond(st);
}

for_cond_t edit_radix(const for_fmt_edit& ed, const for_value& v, std::int32_t radix,
                      std::int32_t w, char* out) {
  // For Ow.m, Zw.m and Bw.m the minimum digit count m is held in the descriptor's d.
  const std::int32_t m = ed.d;
  const for_type_class c = class_of(v);
  std::int32_t st;
  // The class is tested before the size, so a character item of 8 bytes is converted as a string
  // of bytes and not as one 64-bit value.
  if (c == FOR_CLASS_CHARACTER || v.size == 1 || v.size == 2 || v.size == 4)
    st = cvt_data_to_text(v.addr, w, static_cast<std::int32_t>(v.size), radix, m, out);
  else if (v.size == 8)
    st = cvt_data64_to_text(v.addr, w, 8, radix, m, out);
  else
    st = cvt_unsigned_to_text(load32(v.addr, 4), w, radix, m, out);
  return status_to_cond(st);
}

// Turns the edit, the modes in force and the unit's layout flags into the option bits of the real
// converters. ES is the default case, so a further real edit would come out in ES form unless
// given a case of its own.
std::uint32_t real_options(Edit edit, bool has_e, const LUB* lub, const for_fmt_edit& ed) {
  std::uint32_t o = 0;
  switch (edit) {
    case Edit::E: o = CVT_RO_E_FORM; break;
    case Edit::D: o = CVT_RO_E_FORM | CVT_RO_D_LETTER; break;
    case Edit::F: o = CVT_RO_F_FORM; break;
    case Edit::G: o = 0; break;   // neither form bit: the G form
    case Edit::EN: o = CVT_RO_EN_FORM; break;
    default: o = CVT_RO_ES_FORM; break;
  }
  // Ew.dEe, Gw.dEe, ENw.dEe, ESw.dEe: an exponent wider than e overflows.
  if (has_e) o |= CVT_RO_FIXED_EXP;
  if (ed.modes & fmt_flag::SP) o |= CVT_RO_PLUS;
  if ((edit == Edit::F || edit == Edit::G) && (ed.modes & fmt_flag::LEFT_JUSTIFY))
    o |= CVT_RO_MINIMAL;
  // List-directed output is edited through G as well, and is kept out of the standard layout by
  // this test.
  if (edit == Edit::G && (lub->mode_flags & lub_mode::STANDARD_LAYOUT) &&
      !(ed.modes & fmt_flag::LIST_DIRECTED))
    o |= CVT_RO_G_F90_ZERO;
  return o;
}

for_cond_t edit_real(const LUB* lub, const for_fmt_edit& ed, const OpEdit& oe,
                     const for_value& v, std::int32_t w, char* out) {
  std::int32_t d = ed.d, e = ed.e;
  // Without w the descriptor's own d and e are not used: a REAL(4) gets d = 7 and e = 2, a REAL(8)
  // d = 16 and e = 2.
  if (!oe.has_w) default_real_digits(v.size, &d, &e);
  if (oe.edit == Edit::G && for__fmt_min_width(ed)) {
    // G0 takes d and e by the value's size, G0.d only e.
    std::int32_t dd;
    default_real_digits(v.size, &dd, &e);
    if (d == 0) d = dd;
  }
  // F has no exponent part. This must follow the defaults above, which would otherwise leave e at
  // 2 or 3.
  if (oe.edit == Edit::F) e = 0;
  const std::int32_t fmax = (oe.edit == Edit::F || oe.edit == Edit::G) ? w : 0;
  std::uint32_t extra = 0;
  if (lub->option_flags & lub_option::MINUS_ZERO_OUTPUT) extra |= CVT_RO2_MINUS_ZERO;
  if (oe.edit == Edit::G && (lub->option_flags & lub_option::LIST_COMPAT)) extra |= CVT_RO2_SIMPLE_G;
  const std::uint32_t opts = real_options(oe.edit, oe.has_e, lub, ed);
  std::int32_t st;
  if (v.size == 4)
    st = cvt_ieee_s_to_text_ex(v.addr, w, ed.k, d, fmax, e, opts, out, 4, extra);
  else
    st = cvt_ieee_t_to_text_ex(v.addr, w, ed.k, d, fmax, e, opts, out, 4, extra);
  return status_to_cond(st);
}

// Right-justifies a string in a wider field and keeps its leftmost characters in a narrower one:
// HELLO becomes two blanks and HELLO for w = 7, and HEL for w = 3. Input differs, as a narrow item
// keeps the rightmost characters of its field.
void edit_chars(const for_value& v, std::int32_t w, char* out) {
  const std::int32_t n = static_cast<std::int32_t>(v.size);
  if (w > n) {
    std::memset(out, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(out + (w - n), v.addr, static_cast<std::size_t>(n));
  } else {
    std::memcpy(out, v.addr, static_cast<std::size_t>(w));
  }
}

// Only the IEEE formats have a real conversion.
bool ieee_real(const for_value& v) {
  switch (v.type) {
    case FOR_TYPE_REAL4: case FOR_TYPE_REAL8: case FOR_TYPE_COMPLEX4: case FOR_TYPE_COMPLEX4_ALT:
    case FOR_TYPE_COMPLEX8: case FOR_TYPE_COMPLEX8_ALT: return true;
    default: return false;
  }
}

// Used just for the early branch in for__edit_out. A REAL(4) or REAL(8) under an edit left out of
// this list would still reach edit_real, after the other checks.
bool real_edit(Edit e) {
  return e == Edit::F || e == Edit::E || e == Edit::D || e == Edit::G || e == Edit::EN ||
         e == Edit::ES;
}

}  // namespace

// Builds a descriptor from separate operands. Whether w and e count as given depends on the
// operand bits of op, not on the values passed: a w for an op without that operand is stored, but
// for__fmt_default_width ignores it.
for_fmt_edit for__fmt_edit_of(std::uint8_t op, std::int32_t w, std::int32_t d, std::int32_t e,
                              std::uint32_t modes, std::int8_t k) {
  const for_fmt_op_info& info = for_fmt_op_info_of(op);
  for_fmt_edit ed{};
  ed.op = op;
  ed.kind = info.edit;
  ed.k = k;
  ed.flags = static_cast<std::uint8_t>(((info.operands & FOR_FMT_OPND_W) ? FOR_EDIT_HAS_W : 0) |
                                       ((info.operands & FOR_FMT_OPND_E) ? FOR_EDIT_HAS_E : 0));
  ed.r = 1;
  ed.w = w;
  ed.d = static_cast<std::int16_t>(d);
  ed.e = static_cast<std::int16_t>(e);
  ed.modes = modes;
  return ed;
}

std::int32_t for__fmt_default_width(const for_fmt_edit& ed, const for_value& v) {
  const OpEdit oe = edit_of(ed);
  if (oe.has_w && !for__fmt_min_width(ed)) return ed.w;
  // F0.2 gets 312 + 2 = 314 columns. Other minimum-width edits, such as I0 or G0 of an integer,
  // fall through to the default width of the value.
  if (oe.has_w && (oe.edit == Edit::F || (oe.edit == Edit::G && realish(class_of(v)))))
    return kMinRealWidth + ed.d;
  return default_width(oe.edit, v);
}

// Finds the part of an edited field that a minimum-width descriptor keeps, as an offset and a
// length within text. It may overwrite one character of text, so the field must be writable and is
// read afterwards only through from and len.
void for__fmt_min_width_text(const for_fmt_edit& ed, const for_value& v, char* text,
                             std::int32_t w, std::int32_t* from, std::int32_t* len) {
  *from = 0;
  *len = w;
  if (class_of(v) == FOR_CLASS_CHARACTER) return;   // G0 of a string: the string as it is
  // Both loops stop with one character left, so a field of blanks keeps a length of 1 rather than
  // vanishing.
  std::int32_t a = 0, b = w;
  while (a < b - 1 && text[a] == ' ') ++a;
  while (b > a + 1 && text[b - 1] == ' ') --b;
  // F0.d leaves out the optional zero before the point ("-.50"), but not
  // when no digit follows the point ("0.").
  const bool sign = text[a] == '-' || text[a] == '+';
  const std::int32_t zero = a + (sign ? 1 : 0);
  // For two blanks and -0.50 with w = 7, a is 2 and zero is 3. The sign is copied over the zero
  // and a moves to 3, which leaves -.50 with a length of 4. For 0. alone, zero + 2 equals b and
  // the zero stays.
  if (ed.kind == Edit::F && zero + 2 < b && text[zero] == '0' &&
      text[zero + 1] == '.') {
    if (sign) text[zero] = text[a];
    ++a;
  }
  *from = a;
  *len = b - a;
}

// Picks the converter from the edit and the class of the value. out must have room for w
// characters. The returns of FOR_S_INVARGFOR and FOR_S_FORVARMIS come before anything is written
// to it.
for_cond_t for__edit_out(const LUB* lub, const for_fmt_edit& ed, const for_value& v,
                         std::int32_t w, char* out) {
  const OpEdit oe = edit_of(ed);
  // A REAL(4) or REAL(8) under a real edit, the common case, before the
  // checks of the other edits.
  if ((v.type == FOR_TYPE_REAL8 || v.type == FOR_TYPE_REAL4) && real_edit(oe.edit))
    return edit_real(lub, ed, oe, v, w, out);
  for_type_class c = class_of(v);
  const bool reinterpret = (lub->mode_flags & lub_mode::EDIT_BY_REINTERPRETATION) != 0;
  for_value val = v;
  if (oe.edit == Edit::NONE) return FOR_S_INVARGFOR;
  if (oe.edit == Edit::Q) return FOR_S_SUCCESS;
  // A is handled before any class test, so an item of whatever type is copied out as its raw
  // bytes.
  if (oe.edit == Edit::A) {
    edit_chars(v, w, out);
    return FOR_S_SUCCESS;
  }
  if (oe.edit == Edit::G && integral(c)) {
    if (c == FOR_CLASS_LOGICAL) return edit_logical(lub, v, w, out);
    // The minimum digit count is 1 and not ed.d, because the d of Gw.d counts the digits of a real
    // and has no meaning for an integer.
    return edit_integer(1, ed.modes, v, w, out);
  }
  if (oe.edit == Edit::G && c == FOR_CLASS_CHARACTER) {
    edit_chars(v, w, out);
    return FOR_S_SUCCESS;
  }
  if (oe.edit == Edit::O || oe.edit == Edit::Z || oe.edit == Edit::B) {
    if (!(integral(c) || realish(c) || c == FOR_CLASS_CHARACTER)) return FOR_S_FORVARMIS;
    return edit_radix(ed, v, oe.edit == Edit::O ? 8 : oe.edit == Edit::Z ? 16 : 2, w, out);
  }
  if (oe.edit == Edit::I || oe.edit == Edit::L) {
    if (realish(c) && reinterpret && (v.size == 4 || v.size == 8) && c == FOR_CLASS_REAL)
      val.type = v.size == 4 ? FOR_TYPE_INT4 : FOR_TYPE_INT8, c = FOR_CLASS_INTEGER;
    if (!integral(c)) return FOR_S_FORVARMIS;
    return oe.edit == Edit::I ? edit_integer(ed.d, ed.modes, val, w, out) : edit_logical(lub, val, w, out);
  }
  // Real edits.
  if (integral(c) && reinterpret && c != FOR_CLASS_LOGICAL && (v.size == 4 || v.size == 8))
    val.type = v.size == 4 ? FOR_TYPE_REAL4 : FOR_TYPE_REAL8, c = FOR_CLASS_REAL;
  // An integer under a real edit ends here unless reinterpretation has changed its class; a
  // logical ends here in either case.
  if (!realish(c)) return FOR_S_FORVARMIS;
  if (!ieee_real(val)) return FOR_S_FORVARMIS;
  return edit_real(lub, ed, oe, val, w, out);
}
