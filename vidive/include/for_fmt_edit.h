// Output editing of one value under one data edit descriptor: the value is
// converted into a field of the record at the unit's position.
#pragma once

#include "for_fmt_block.h"
#include "for_stmt.h"

// One value of an I/O list: a scalar, an array element, or one part of a
// complex element (its type code is then the complex type's, with `size`
// the part size).
struct for_value {
  std::uint8_t type;     // data-type code
  std::uint32_t size;    // bytes of the value (a character item's length)
  const char* addr;
};

// The field width of the descriptor ed for v: its w, or the default
// width by the value's size when the descriptor has none (and for the
// minimum-width forms I0, O0, Z0, B0, the width they are converted in).
std::int32_t for__fmt_default_width(const for_fmt_edit& ed, const for_value& v);
inline std::int32_t for__fmt_field_width(const for_fmt_edit& ed, const for_value& v) {
  // A descriptor with its w given and not 0: w, the common case.
  if ((ed.flags & (FOR_EDIT_HAS_W | FOR_EDIT_MIN_WIDTH)) == FOR_EDIT_HAS_W) return ed.w;
  return for__fmt_default_width(ed, v);
}

// True for I, O, Z, B, F and G with w = 0: the field is converted at its
// default width (a width that holds any value for F and for G of a real)
// and written without the blanks around it.
inline bool for__fmt_min_width(const for_fmt_edit& ed) {
  if (!(ed.flags & FOR_EDIT_MIN_WIDTH)) return false;
  using K = for_edit_kind;
  const K k = ed.kind;
  return k == K::I || k == K::O || k == K::Z || k == K::B || k == K::F || k == K::G;
}

// The part of a minimum-width field converted into the w bytes at text that
// is written: *len bytes from text + *from. Blanks around the value go
// (a string under G0 stays whole), and F0.d drops the optional zero before
// the point, moving the sign up in the text.
void for__fmt_min_width_text(const for_fmt_edit& ed, const for_value& v, char* text,
                             std::int32_t w, std::int32_t* from, std::int32_t* len);

// Converts v under the descriptor ed (op, d, e, k, the sign mode) into
// the `width` bytes at `out`. Returns 0, or: 61 for a type the descriptor
// does not take, 48 for a descriptor that converts no value, 64 for status
// 8 of a real conversion, or the warning 63 (its asterisks stay in the
// field).
for_cond_t for__edit_out(const LUB* lub, const for_fmt_edit& ed, const for_value& v,
                         std::int32_t width, char* out);

// Minimum-width fields up to this width are converted on the stack; wider
// ones in a heap scratch area.
constexpr std::int32_t FOR_EDIT_SCRATCH = 64;
