// Input editing: one field of the record converted under one data edit
// descriptor into one value.
#include "for_fmt_edit_in.h"

#include <cstring>

#include "for_catalog.h"
#include "for_cvt.h"
#include "for_cvt_real_in.h"
#include "for_desc_item.h"
#include "for_lub.h"

namespace {

enum class In { A, I, L, O, Z, B, REAL, G, NONE };

struct InEdit {
  In edit;
  bool has_w;   // w (and d) given in the item
  bool has_e;   // Ee given
};

// The input edit of a descriptor, from its edit kind: the real edits all
// read alike; Q takes no field.
InEdit in_edit_of(const for_fmt_edit& ed) {
  const bool has_w = (ed.flags & FOR_EDIT_HAS_W) != 0;
  const bool has_e = (ed.flags & FOR_EDIT_HAS_E) != 0;
  switch (ed.kind) {
    case for_edit_kind::A: return {In::A, has_w, has_e};
    case for_edit_kind::I: return {In::I, has_w, has_e};
    case for_edit_kind::L: return {In::L, has_w, has_e};
    case for_edit_kind::O: return {In::O, has_w, has_e};
    case for_edit_kind::Z: return {In::Z, has_w, has_e};
    case for_edit_kind::B: return {In::B, has_w, has_e};
    case for_edit_kind::D: case for_edit_kind::E: case for_edit_kind::F: case for_edit_kind::EN:
    case for_edit_kind::ES: return {In::REAL, has_w, has_e};
    case for_edit_kind::G: return {In::G, has_w, has_e};
    default: return {In::NONE, false, false};
  }
}

for_type_class class_of(const for_value& v) { return for_type(v.type).cls; }
bool integral(for_type_class c) {
  return c == FOR_CLASS_INTEGER || c == FOR_CLASS_UNSIGNED || c == FOR_CLASS_LOGICAL;
}
bool realish(for_type_class c) { return c == FOR_CLASS_REAL || c == FOR_CLASS_COMPLEX; }

char* out_of(const for_value& v) { return const_cast<char*>(v.addr); }

for_cond_t status_to_cond(std::int32_t st) {
  return cvt_status_ok(st) ? FOR_S_SUCCESS : FOR_S_INPCONERR;
}

std::int32_t blank_options(const for_fmt_edit& ed) {
  return (ed.modes & fmt_flag::BZ) ? CVT_OPT_BLANK_ZERO : CVT_OPT_BLANK_NULL;
}

// Stores a converted 32-bit value into an item of 1, 2 or 4 bytes; a value
// that does not fit a narrow item leaves it 0 and fails with status 8.
std::int32_t store_narrow(const for_value& v, std::int64_t value, std::int32_t st, bool is_unsigned) {
  std::int64_t lo = is_unsigned ? 0 : -2147483648LL, hi = is_unsigned ? 4294967295LL : 2147483647LL;
  if (v.size == 1) lo = is_unsigned ? 0 : -128, hi = is_unsigned ? 255 : 127;
  if (v.size == 2) lo = is_unsigned ? 0 : -32768, hi = is_unsigned ? 65535 : 32767;
  if (value < lo || value > hi) value = 0, st = CVT_INPUT_OVERFLOW;
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  std::memcpy(out_of(v), &bits, v.size < 4 ? v.size : 4);
  return st;
}

}  // namespace

namespace {

for_cond_t in_integer(const for_fmt_edit& ed, const for_value& v, const char* t, std::int32_t n) {
  if (v.size == 4 && class_of(v) != FOR_CLASS_UNSIGNED) {
    std::int32_t value;
    if (for__plain_decimal(t, n, &value)) {
      std::memcpy(out_of(v), &value, 4);
      return FOR_S_SUCCESS;
    }
  }
  const std::int32_t opts = blank_options(ed);
  const bool is_unsigned = class_of(v) == FOR_CLASS_UNSIGNED;
  std::int32_t st;
  if (v.size == 8) {
    if (is_unsigned) {
      std::uint64_t r;
      st = cvt_text_to_unsigned64(t, n, 10, opts, &r);
      std::memcpy(out_of(v), &r, 8);
    } else {
      std::int64_t r;
      st = cvt_text_to_integer64(t, n, opts, &r);
      std::memcpy(out_of(v), &r, 8);
    }
    return status_to_cond(st);
  }
  if (is_unsigned) {
    std::uint32_t r;
    st = cvt_text_to_unsigned(t, n, 10, opts, &r);
    return status_to_cond(store_narrow(v, r, st, true));
  }
  std::int32_t r;
  st = cvt_text_to_integer(t, n, opts, &r);
  return status_to_cond(store_narrow(v, r, st, false));
}

// Logical values keep their bit pattern in narrow items: true is all bits set.
for_cond_t in_logical(const for_value& v, const char* t, std::int32_t n) {
  std::int32_t st;
  if (v.size == 8) {
    std::int64_t r;
    st = cvt_text_to_boolean64(t, n, CVT_OPT_LOGICAL_LETTER, &r);
    std::memcpy(out_of(v), &r, 8);
  } else {
    std::int32_t r;
    st = cvt_text_to_boolean(t, n, CVT_OPT_LOGICAL_LETTER, &r);
    std::memcpy(out_of(v), &r, v.size < 4 ? v.size : 4);
  }
  return status_to_cond(st);
}

for_cond_t in_radix(const for_fmt_edit& ed, const for_value& v, std::int32_t radix,
                    const char* t, std::int32_t n) {
  const std::int32_t opts = blank_options(ed);
  const bool chars = class_of(v) == FOR_CLASS_CHARACTER;
  std::int32_t st;
  if (chars || v.size == 1 || v.size == 2 || v.size == 4 || v.size == 8) {
    st = cvt_text_to_data(t, n, static_cast<std::int32_t>(v.size), radix, opts, out_of(v));
  } else {
    std::uint32_t r;
    st = cvt_text_to_unsigned(t, n, radix, opts, &r);
    std::memcpy(out_of(v), &r, 4);
  }
  return status_to_cond(st);
}

std::uint32_t real_options(const for_fmt_edit& ed, bool has_e) {
  std::uint32_t o = 0;
  if (ed.modes & fmt_flag::BN) o |= CVT_RIN_BLANKS_NULL;
  if ((ed.modes & fmt_flag::BZ) || has_e) o |= CVT_RIN_BLANKS_ZERO;
  const std::uint32_t f = ed.modes;
  if (f & fmt_in_flag::E_ONLY) o |= CVT_RIN_E_ONLY;
  if (f & fmt_in_flag::SIGN_ENDS) o |= CVT_RIN_SIGN_ENDS;
  if (f & fmt_in_flag::OVERFLOW_ERROR) o |= CVT_RIN_OVERFLOW_ERROR;
  if (f & fmt_in_flag::SCALE_WITH_EXP) o |= CVT_RIN_SCALE_WITH_EXP;
  if (f & fmt_in_flag::UNDERFLOW_ERROR) o |= CVT_RIN_UNDERFLOW_ERROR;
  return o;
}

bool ieee_real(const for_value& v) {
  switch (v.type) {
    case FOR_TYPE_REAL4: case FOR_TYPE_REAL8: case FOR_TYPE_COMPLEX4: case FOR_TYPE_COMPLEX4_ALT:
    case FOR_TYPE_COMPLEX8: case FOR_TYPE_COMPLEX8_ALT: return true;
    default: return false;
  }
}

// A logical constant read for a real item (list-directed input): no
// conversion, F gives 0.0 and anything else -1.0.
void logical_for_real(const for_value& v, const char* t, std::int32_t n) {
  const bool false_value = n > 0 && (t[0] == 'F' || t[0] == 'f');
  if (v.size == 4) {
    const float x = false_value ? 0.0f : -1.0f;
    std::memcpy(out_of(v), &x, 4);
  } else {
    const double x = false_value ? 0.0 : -1.0;
    std::memcpy(out_of(v), &x, 8);
  }
}

for_cond_t in_real(const for_fmt_edit& ed, const InEdit& ie, const for_value& v, const char* t,
                   std::int32_t n) {
  if (ed.modes & fmt_in_flag::LOGICAL_FOR_REAL) {
    logical_for_real(v, t, n);
    return FOR_S_SUCCESS;
  }
  const std::int32_t d = ie.has_w ? ed.d : (v.size <= 4 ? 7 : 16);
  const std::uint32_t opts = real_options(ed, ie.has_e);
  std::int32_t st;
  if (v.size == 4) {
    std::uint32_t bits;
    st = cvt__text_to_real4(t, n, ed.k, d, opts, &bits);
    std::memcpy(out_of(v), &bits, 4);
  } else {
    std::uint64_t bits;
    st = cvt__text_to_real8(t, n, ed.k, d, opts, &bits);
    std::memcpy(out_of(v), &bits, 8);
  }
  return status_to_cond(st);
}

void in_chars(const for_value& v, const char* t, std::int32_t n) {
  const std::int32_t len = static_cast<std::int32_t>(v.size);
  if (n >= len) {
    std::memcpy(out_of(v), t + (n - len), static_cast<std::size_t>(len));
  } else {
    std::memcpy(out_of(v), t, static_cast<std::size_t>(n));
    std::memset(out_of(v) + n, ' ', static_cast<std::size_t>(len - n));
  }
}

// With EDIT_BY_REINTERPRETATION, REAL(4) and REAL(8) items under I and L are
// their bits as integers, and INTEGER(4) and INTEGER(8) items under the
// real descriptors their bits as reals.
for_value reinterpreted(const LUB* lub, const for_value& v, bool as_real) {
  for_value r = v;
  if (!(lub->mode_flags & lub_mode::EDIT_BY_REINTERPRETATION) || (v.size != 4 && v.size != 8)) return r;
  const for_type_class c = class_of(v);
  if (as_real && integral(c) && c != FOR_CLASS_LOGICAL)
    r.type = v.size == 4 ? FOR_TYPE_REAL4 : FOR_TYPE_REAL8;
  if (!as_real && c == FOR_CLASS_REAL) r.type = v.size == 4 ? FOR_TYPE_INT4 : FOR_TYPE_INT8;
  return r;
}

}  // namespace

// A character item takes the rightmost characters of its field, so blanks
// beyond its length change nothing. In a number, blanks are ignored under
// BN: one is as good as many. Otherwise they may be trailing zeros, and a
// number is done with them soon: an integer or a bit pattern overflows once
// zeros beyond its bits follow a nonzero digit, a real once they pass its
// d digits, its scale factor and its exponent range (each within the fixed
// margin), and zeros after the point or after five exponent digits change
// nothing.
std::int32_t for__fmt_pad_limit(const for_fmt_edit& ed, const for_value& v) {
  constexpr std::int64_t kNumberMargin = 2048;
  const In edit = in_edit_of(ed).edit;
  const std::int64_t size = v.size;
  std::int64_t limit = size;
  if (edit != In::A && !(edit == In::G && class_of(v) == FOR_CLASS_CHARACTER)) {
    const std::int64_t d = ed.d < 0 ? -std::int64_t{ed.d} : ed.d;
    limit = (ed.modes & fmt_flag::BN) ? 1 : kNumberMargin + d + 8 * size;
  }
  return limit > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(limit);
}

for_cond_t for__edit_in(const LUB* lub, const for_fmt_edit& ed, const for_value& v,
                        const char* field, std::int32_t len) {
  // Iw into INTEGER(4), the most common field, before the general dispatch.
  if ((ed.op == FOR_FMT_IW || ed.op == FOR_FMT_IWM) && v.type == FOR_TYPE_INT4) {
    std::int32_t value;
    if (for__plain_decimal(field, len, &value)) {
      std::memcpy(out_of(v), &value, 4);
      return FOR_S_SUCCESS;
    }
  }
  const InEdit ie = in_edit_of(ed);
  const for_type_class c = class_of(v);
  switch (ie.edit) {
    case In::NONE: return FOR_S_INVARGFOR;
    case In::A: in_chars(v, field, len); return FOR_S_SUCCESS;
    case In::O: case In::Z: case In::B:
      if (!(integral(c) || realish(c) || c == FOR_CLASS_CHARACTER)) return FOR_S_FORVARMIS;
      return in_radix(ed, v, ie.edit == In::O ? 8 : ie.edit == In::Z ? 16 : 2, field, len);
    case In::I: case In::L: {
      const for_value iv = reinterpreted(lub, v, false);
      if (!integral(class_of(iv))) return FOR_S_FORVARMIS;
      return ie.edit == In::I ? in_integer(ed, iv, field, len) : in_logical(iv, field, len);
    }
    case In::G:
      if (c == FOR_CLASS_LOGICAL) return in_logical(v, field, len);
      if (integral(c)) return in_integer(ed, v, field, len);
      if (c == FOR_CLASS_CHARACTER) {
        in_chars(v, field, len);
        return FOR_S_SUCCESS;
      }
      [[fallthrough]];
    default: {
      const for_value rv = reinterpreted(lub, v, true);
      if (!realish(class_of(rv)) || !ieee_real(rv)) return FOR_S_FORVARMIS;
      return in_real(ed, ie, rv, field, len);
    }
  }
}
