// List-directed WRITE and PRINT: the field table, the item placement on
// external units and internal files, and the statement entries.
#include "for_wseq_lis.h"
#include "for_entries.h"

#include <cstdarg>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_cvt.h"
#include "for_cvt_real_out.h"
#include "for_fmt_block.h"
#include "for_fmt_stmt.h"
#include "for_lub.h"
#include "for_put.h"
#include "for_stmt.h"
#include "for_io_error.h"
#include "for_stmt_bits.h"
#include "for_wseq.h"
#include "for_wseq_one.h"
#include "cvt/cvt_digits.h"

namespace {

// ---- The field table ----------------------------------------------------------

struct lis_table {
  for_lis_field row[64];
};

constexpr for_lis_field I(int w) { return {std::uint8_t(w), 1, 0, FOR_LIS_I}; }
constexpr for_lis_field G(int w, int d, int e) {
  return {std::uint8_t(w), std::uint8_t(d), std::uint8_t(e), FOR_LIS_G};
}

constexpr lis_table make_table(bool compat) {
  lis_table t{};
  t.row[FOR_TYPE_INT1] = t.row[FOR_TYPE_UINT1] = I(compat ? 12 : 5);
  t.row[FOR_TYPE_INT2] = t.row[FOR_TYPE_UINT2] = I(compat ? 12 : 7);
  t.row[FOR_TYPE_INT4] = t.row[FOR_TYPE_UINT4] = I(12);
  t.row[FOR_TYPE_INT8] = t.row[FOR_TYPE_UINT8] = I(22);
  for (int code = FOR_TYPE_LOGICAL; code <= FOR_TYPE_LOGICAL8; ++code)
    t.row[code] = {2, 0, 0, FOR_LIS_L};
  t.row[FOR_TYPE_VAXF] = G(15, 7, 2);
  t.row[FOR_TYPE_REAL4] = compat ? G(16, 6, 2) : G(15, 7, 2);
  t.row[FOR_TYPE_COMPLEX4] = t.row[FOR_TYPE_COMPLEX_VAXF] = G(14, 7, 2);
  t.row[FOR_TYPE_COMPLEX4_ALT] = compat ? G(16, 6, 2) : G(14, 7, 2);
  t.row[FOR_TYPE_COMPLEX8] = compat ? G(25, 15, 3) : G(23, 15, 3);
  t.row[FOR_TYPE_COMPLEX_VAXD] = G(23, 16, 2);
  t.row[FOR_TYPE_COMPLEX_VAXG] = G(23, 15, 3);
  t.row[FOR_TYPE_COMPLEX8_ALT] = G(23, 16, 3);
  t.row[FOR_TYPE_VAXD] = G(24, 16, 2);
  t.row[FOR_TYPE_VAXG] = G(24, 15, 3);
  t.row[FOR_TYPE_REAL8] = compat ? G(25, 15, 3) : G(24, 15, 3);
  t.row[FOR_TYPE_REAL16] = G(43, 33, 4);
  t.row[FOR_TYPE_CHARACTER] = {0, 0, 0, FOR_LIS_A};
  return t;
}

static_assert(make_table(false).row[FOR_TYPE_INT4].w == 12 && make_table(true).row[FOR_TYPE_INT4].w == 12,
              "the INTEGER(4) field is I12 in both layouts");
constexpr lis_table kStandard = make_table(false);
constexpr lis_table kCompatible = make_table(true);

constexpr std::uint32_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};

// ---- Per-statement state ----------------------------------------------------------

namespace lis_flag {
constexpr std::uint32_t RECORD_START = 1u << 0;     // nothing placed in the record yet
constexpr std::uint32_t COMPLEX_PENDING = 1u << 1;  // real part converted, imaginary to come
constexpr std::uint32_t COMPLEX_DONE = 1u << 2;     // the whole complex item is placed
constexpr std::uint32_t CC_BLANK = 1u << 3;         // FORTRAN: the control position holds a blank
constexpr std::uint32_t INTERNAL = 1u << 4;         // the unit is an internal file
}  // namespace lis_flag

// The statement state is the unit's formatted-statement block: its unit,
// its pending status (a deferred warning 63) and its list-directed flag;
// the list-directed flags and the internal record index sit at the front
// of its working words.
struct lis_state {
  std::uint32_t flags;   // lis_flag
  std::uint32_t record;  // internal files: index of the current record
};
static_assert(sizeof(lis_state) <= sizeof(for_fmt_block::work));

for_fmt_block* block_of(LUB* lub) { return static_cast<for_fmt_block*>(lub->stmt_state); }
lis_state* state_of(LUB* lub) { return reinterpret_cast<lis_state*>(block_of(lub)->work); }

bool is_internal(const lis_state* st) { return st->flags & lis_flag::INTERNAL; }

const lis_table& active_table(const LUB* lub) {
  return (lub->option_flags & lub_option::LIST_COMPAT) ? kCompatible : kStandard;
}

for_io_fail failure(for_cond_t code) { return for_io_failure(code); }

// ---- Room and records ---------------------------------------------------------------

// Characters the record can still take. On an external unit that is the
// list-directed line width from the record start, less the carriage-control
// position under FORTRAN (unless a character item's leading blank already
// stands there), and never more than the record area holds.
std::int32_t room_left(const LUB* lub, const lis_state* st) {
  const std::int32_t physical = static_cast<std::int32_t>(lub->rec_end - lub->cur);
  if (is_internal(st)) return physical > 0 ? physical : 0;
  std::int32_t room =
      static_cast<std::int32_t>(record_start(lub) + lub->lis_width - lub->cur);
  if (lub->cc == FOR_CC_FORTRAN && !(st->flags & lis_flag::CC_BLANK)) --room;
  if (room > physical) room = physical;
  return room > 0 ? room : 0;
}

// Nothing has been placed in the current record.
bool at_record_start(const LUB* lub, const lis_state* st) {
  return (st->flags & lis_flag::RECORD_START) && lub->cur == lub->item_pos;
}

void mark_new_record(LUB* lub, lis_state* st) {
  st->flags |= lis_flag::RECORD_START;
  st->flags &= ~lis_flag::CC_BLANK;
  lub->last_item_type = 0;
}

// Internal files: the record of index st->record, blank-filled.
void enter_internal_record(LUB* lub, lis_state* st) {
  std::uint8_t* start = lub->buf + static_cast<std::size_t>(st->record) * lub->rec_bytes;
  std::memset(start, ' ', lub->rec_bytes);
  lub->cur = lub->item_pos = start;
  lub->rec_end = start + lub->rec_bytes;
  mark_new_record(lub, st);
}

// Writes the current record and begins the next one; on an internal file
// moves to the next record, error 66 when there is none.
for_io_fail new_record(LUB* lub, lis_state* st) {
  if (is_internal(st)) {
    if (st->record + 1 >= static_cast<std::uint32_t>(lub->maxrec)) return failure(FOR_S_OUTSTAOVE);
    ++st->record;
    enter_internal_record(lub, st);
    return FOR_IO_OK;
  }
  for_cond_t c = for__wseq_next_record(lub, false);
  if (c != FOR_S_SUCCESS) return failure(c);
  mark_new_record(lub, st);
  return FOR_IO_OK;
}

// Makes room for a field of w characters at cur. A field that does not fit
// in the room left moves to a new record; one that is wider than the record
// area even there makes the record grow (units whose RECL was defaulted) or
// fails with error 66, so that no byte goes beyond the record.
for_io_fail reserve_field(LUB* lub, lis_state* st, std::int32_t w) {
  if (room_left(lub, st) < w && !at_record_start(lub, st)) {
    for_io_fail f = new_record(lub, st);
    if (f.failed()) return f;
  }
  if (is_internal(st)) return room_left(lub, st) < w ? failure(FOR_S_OUTSTAOVE) : FOR_IO_OK;
  if (lub->rec_end - lub->cur < w) {
    std::uint32_t grow = w > 512 ? static_cast<std::uint32_t>(w) : 512u;
    if (grow_record(lub, grow) != FOR_S_SUCCESS || lub->rec_end - lub->cur < w)
      return failure(FOR_S_OUTSTAOVE);
  }
  return FOR_IO_OK;
}

void put_blank(LUB* lub) {
  if (lub->cur < lub->rec_end) *lub->cur++ = ' ';
}

// The blank before a character item at the start of a record. Under
// FORTRAN carriage control it lands on the control position, which the
// room already leaves out.
void put_start_blank(LUB* lub, lis_state* st) {
  if (lub->cc == FOR_CC_FORTRAN && lub->cur == record_start(lub) + 5)
    st->flags |= lis_flag::CC_BLANK;
  put_blank(lub);
}

void put_text(LUB* lub, const char* text, std::int32_t n) {
  if (n <= 0) return;  // also an internal file without records: no buffer
  std::memcpy(lub->cur, text, static_cast<std::size_t>(n));
  lub->cur += n;
}

void hold_warning(LUB* lub, std::int32_t status) {
  for_fmt_block* blk = block_of(lub);
  if (!cvt_status_ok(status) && blk->pending == 0) blk->pending = FOR_S_OUTCONERR;
}

// ---- Integers and logicals -------------------------------------------------------------

std::int32_t convert_integer(const char* p, std::uint8_t type, std::int32_t w, char* out) {
  std::int32_t v4 = 0;
  std::uint32_t u4 = 0;
  switch (type) {
    case FOR_TYPE_INT1: v4 = *reinterpret_cast<const std::int8_t*>(p); break;
    case FOR_TYPE_UINT1: u4 = *reinterpret_cast<const std::uint8_t*>(p); break;
    case FOR_TYPE_INT2: { std::int16_t v; std::memcpy(&v, p, 2); v4 = v; break; }
    case FOR_TYPE_UINT2: { std::uint16_t v; std::memcpy(&v, p, 2); u4 = v; break; }
    case FOR_TYPE_INT4: std::memcpy(&v4, p, 4); break;
    case FOR_TYPE_UINT4: std::memcpy(&u4, p, 4); break;
    default: {
      std::uint32_t word[2];
      std::memcpy(word, p, 8);
      return type == FOR_TYPE_INT8 ? cvt_integer64_to_text(word[0], word[1], w, 1, 0, out)
                                   : cvt_unsigned64_to_text(word[0], word[1], w, 10, 1, out);
    }
  }
  if (for_type(type).cls == FOR_CLASS_UNSIGNED) return cvt_unsigned_to_text(u4, w, 10, 1, out);
  return cvt_integer_to_text(v4, w, 1, 0, out);
}

std::int32_t convert_logical(const LUB* lub, const char* p, std::uint8_t type, std::int32_t w,
                             char* out) {
  const bool nonzero_true = lub->option_flags & lub_option::LOGICAL_ONE;
  const std::int32_t extra = nonzero_true ? CVT_EXTRA_NONZERO_TRUE : 0;
  const std::uint8_t size = for_type(type).size;
  if (size == 8) {
    std::uint32_t word[2];
    std::memcpy(word, p, 8);
    if (!nonzero_true) return cvt_boolean64_to_text(word[0], word[1], w, CVT_OPT_LOGICAL_LETTER, out);
    return cvt_boolean_to_text_ex((word[0] | word[1]) != 0, w, CVT_OPT_LOGICAL_LETTER, out, 8, extra);
  }
  std::int32_t v = 0;
  if (size == 1) v = *reinterpret_cast<const std::int8_t*>(p);
  else if (size == 2) { std::int16_t h; std::memcpy(&h, p, 2); v = h; }
  else std::memcpy(&v, p, 4);
  return cvt_boolean_to_text_ex(v, w, CVT_OPT_LOGICAL_LETTER, out, size, extra);
}

// ---- Reals ----------------------------------------------------------------------------

// The codes whose values (or parts) are IEEE single or double.
enum class ieee { none, single, dbl };
ieee ieee_kind(std::uint8_t type) {
  switch (type) {
    case FOR_TYPE_REAL4: case FOR_TYPE_COMPLEX4: case FOR_TYPE_COMPLEX4_ALT: return ieee::single;
    case FOR_TYPE_REAL8: case FOR_TYPE_COMPLEX8: case FOR_TYPE_COMPLEX8_ALT: return ieee::dbl;
    default: return ieee::none;
  }
}

// G editing w.d.Ee with scale factor 0; `minimal` puts the text at the
// first position, only as wide as it needs.
std::int32_t convert_real(const LUB* lub, const char* p, ieee kind, const for_lis_field& f,
                          bool minimal, char* out) {
  std::uint32_t opts = CVT_RO_FIXED_EXP | (minimal ? CVT_RO_MINIMAL : 0u);
  std::uint32_t opts2 = 0;
  if (lub->option_flags & lub_option::MINUS_ZERO_OUTPUT) opts2 |= CVT_RO2_MINUS_ZERO;
  if (lub->option_flags & lub_option::LIST_COMPAT) opts2 |= CVT_RO2_SIMPLE_G;
  auto cvt = kind == ieee::single ? cvt_ieee_s_to_text_ex : cvt_ieee_t_to_text_ex;
  return cvt(p, f.w, 0, f.d, f.w, f.e, opts, out, 4, opts2);
}

// ---- Numeric items ------------------------------------------------------------------------

for_io_fail put_numeric(LUB* lub, lis_state* st, const char* p, std::uint8_t type,
                        const for_lis_field& f) {
  ieee kind = ieee::none;
  if (f.edit == FOR_LIS_G && (kind = ieee_kind(type)) == ieee::none) return failure(FOR_S_FORVARMIS);
  for_io_fail fl = reserve_field(lub, st, f.w);
  if (fl.failed()) return fl;
  char* out = reinterpret_cast<char*>(lub->cur);
  std::int32_t status;
  if (f.edit == FOR_LIS_I) status = convert_integer(p, type, f.w, out);
  else if (f.edit == FOR_LIS_L) status = convert_logical(lub, p, type, f.w, out);
  else status = convert_real(lub, p, kind, f, false, out);
  hold_warning(lub, status);
  lub->cur += f.w;
  return FOR_IO_OK;
}

// ---- Complex items -------------------------------------------------------------------------

struct complex_text {
  char re[64];
  char im[64];
  std::int32_t r, i;
};

std::int32_t text_length(const char* s) {
  std::int32_t n = 0;
  while (n < 64 && s[n] != ' ') ++n;
  return n;
}

void convert_complex(LUB* lub, lis_state* st, const char* p, ieee kind, const for_lis_field& f,
                     complex_text* t) {
  const std::size_t half = kind == ieee::single ? 4 : 8;
  std::memset(t->re, ' ', sizeof t->re);
  std::memset(t->im, ' ', sizeof t->im);
  hold_warning(lub, convert_real(lub, p, kind, f, true, t->re));
  st->flags |= lis_flag::COMPLEX_PENDING;
  hold_warning(lub, convert_real(lub, p + half, kind, f, true, t->im));
  st->flags &= ~lis_flag::COMPLEX_PENDING;
  t->r = text_length(t->re);
  t->i = text_length(t->im);
}

// Before the item: the line break its length calls for on an external unit.
for_io_fail complex_break_before(LUB* lub, lis_state* st, std::int32_t b, const complex_text& t) {
  const std::int32_t L = lub->lis_width;
  const std::int32_t room = room_left(lub, st);
  bool begin = false;
  if (L < t.r + t.i + 4) {
    if (L < b + t.r + 2 || L < t.i + 1) return failure(FOR_S_OUTSTAOVE);
    begin = room < b + t.r + 2;
  } else {
    begin = room < b + t.r + t.i + 3;
  }
  if (begin && !at_record_start(lub, st)) return new_record(lub, st);
  return FOR_IO_OK;
}

// Writes n characters that must fit in the record area.
for_io_fail put_checked(LUB* lub, const char* text, std::int32_t n) {
  if (lub->rec_end - lub->cur < n) return failure(FOR_S_OUTSTAOVE);
  put_text(lub, text, n);
  return FOR_IO_OK;
}

for_io_fail put_complex_external(LUB* lub, lis_state* st, const for_lis_field& f,
                                 const complex_text& t) {
  std::int32_t b = 1;
  if (lub->option_flags & lub_option::LIST_COMPAT) b = 2 * f.w - t.r - t.i - 1;
  if (b < 1) b = 1;  // keeps the item apart from the one before
  for_io_fail fl = complex_break_before(lub, st, b, t);
  if (fl.failed()) return fl;
  if (lub->rec_end - lub->cur < b + t.r + 2) return failure(FOR_S_OUTSTAOVE);
  for (std::int32_t k = 0; k < b; ++k) put_blank(lub);
  *lub->cur++ = '(';
  put_text(lub, t.re, t.r);
  *lub->cur++ = ',';
  if (room_left(lub, st) < t.i + 1) {
    fl = new_record(lub, st);
    if (fl.failed()) return fl;
    put_blank(lub);
  }
  fl = put_checked(lub, t.im, t.i);
  if (fl.failed()) return fl;
  return put_checked(lub, ")", 1);
}

// Internal files: " (" real "," on one record, imaginary ")" on the same
// record or after one blank on the next. Too little room on every record
// is reported as error 38 and returned as 66.
for_io_fail put_complex_internal(LUB* lub, lis_state* st, const complex_text& t) {
  const for_io_fail no_room = {FOR_S_ERRDURWRI, FOR_S_OUTSTAOVE};
  const std::int32_t first = t.r + 3, second = t.i + 1;
  if (room_left(lub, st) < first && new_record(lub, st).failed()) return no_room;
  if (room_left(lub, st) < first) return no_room;
  put_text(lub, " (", 2);
  put_text(lub, t.re, t.r);
  *lub->cur++ = ',';
  if (room_left(lub, st) < second) {
    if (new_record(lub, st).failed()) return no_room;
    *lub->cur++ = ' ';
    if (room_left(lub, st) < second) return no_room;
  }
  put_text(lub, t.im, t.i);
  *lub->cur++ = ')';
  return FOR_IO_OK;
}

for_io_fail put_complex(LUB* lub, lis_state* st, const char* p, std::uint8_t type,
                        const for_lis_field& f) {
  const ieee kind = ieee_kind(type);
  if (kind == ieee::none) return failure(FOR_S_FORVARMIS);
  complex_text t;
  convert_complex(lub, st, p, kind, f, &t);
  for_io_fail fl = is_internal(st) ? put_complex_internal(lub, st, t)
                                   : put_complex_external(lub, st, f, t);
  if (!fl.failed()) st->flags |= lis_flag::COMPLEX_DONE;
  return fl;
}

// ---- Character items -------------------------------------------------------------------------

// The delimited form: a blank when the item is not the first of the
// record, the delimiter, the text with each delimiter doubled, the
// delimiter. It may not be longer than a record (error 38).
for_io_fail build_delimited(LUB* lub, const char* text, std::int32_t n, char** out,
                            std::int32_t* len) {
  const char q = static_cast<char>(lub->delim);
  std::uint64_t size = (lub->last_item_type != 0 ? 1u : 0u) + 2u + static_cast<std::uint64_t>(n);
  for (std::int32_t k = 0; k < n; ++k) size += text[k] == q;
  if (size > lub->rec_bytes) return failure(FOR_S_ERRDURWRI);
  void* mem = nullptr;
  const std::uint32_t cap = lub->buf_size > size ? lub->buf_size : static_cast<std::uint32_t>(size);
  if (for__get_vm(cap, 0, &mem) != FOR_S_SUCCESS) return failure(FOR_S_INSVIRMEM);
  char* d = static_cast<char*>(mem);
  std::int32_t m = 0;
  if (lub->last_item_type != 0) d[m++] = ' ';
  d[m++] = q;
  for (std::int32_t k = 0; k < n; ++k) {
    d[m++] = text[k];
    if (text[k] == q) d[m++] = q;
  }
  d[m++] = q;
  *out = d;
  *len = m;
  return FOR_IO_OK;
}

// The blank that precedes a character item at the start of a record: the
// first position of a list-directed record is always a blank (under FORTRAN
// carriage control it is the control character).
std::int32_t blank_cost(const LUB* lub) { return lub->cc == FOR_CC_FORTRAN ? 0 : 1; }

// Copies the text, splitting it over as many records as it needs; each
// record it continues on begins with one blank (a delimited string only
// under FORTRAN carriage control, whose first position is not data).
for_io_fail copy_split(LUB* lub, lis_state* st, const char* text, std::int32_t n, bool delimited) {
  for (;;) {
    if (at_record_start(lub, st) && (!delimited || lub->cc == FOR_CC_FORTRAN)) {
      if (room_left(lub, st) < 1) return failure(FOR_S_OUTSTAOVE);
      put_start_blank(lub, st);
    }
    const std::int32_t room = room_left(lub, st);
    if (n <= room) {
      put_text(lub, text, n);
      return FOR_IO_OK;
    }
    if (room == 0) return failure(FOR_S_OUTSTAOVE);
    put_text(lub, text, room);
    text += room;
    n -= room;
    for_io_fail f = new_record(lub, st);
    if (f.failed()) return f;
  }
}

for_io_fail put_char_placed(LUB* lub, lis_state* st, const char* text, std::int32_t n,
                            bool delimited) {
  if (lub->rec_bytes < 2 && n > room_left(lub, st)) return failure(FOR_S_OUTSTAOVE);
  if (n > room_left(lub, st) && !at_record_start(lub, st)) {
    if (lub->option_flags & lub_option::LIST_COMPAT) {
      const std::int32_t part = room_left(lub, st);
      put_text(lub, text, part);
      text += part;
      n -= part;
    }
    for_io_fail f = new_record(lub, st);
    if (f.failed()) return f;
  }
  return copy_split(lub, st, text, n, delimited);
}

for_io_fail put_char_external(LUB* lub, lis_state* st, const char* text, std::int32_t n) {
  if (at_record_start(lub, st) && n + blank_cost(lub) <= room_left(lub, st))
    put_start_blank(lub, st);
  char* scratch = nullptr;
  if (lub->mode_flags & lub_mode::STANDARD_LAYOUT) {
    if (lub->delim != 0) {
      for_io_fail f = build_delimited(lub, text, n, &scratch, &n);
      if (f.failed()) return f;
      text = scratch;
    } else if (!(lub->mode_flags & lub_mode::NO_BLANK_BEFORE_TEXT) && lub->last_item_type != 0 &&
               lub->last_item_type != FOR_TYPE_CHARACTER && room_left(lub, st) >= 1) {
      put_blank(lub);
    }
  }
  for_io_fail f = put_char_placed(lub, st, text, n, scratch != nullptr);
  if (scratch) for__free_vm(scratch);
  return f;
}

// Internal files: a string longer than a record is error 66; one longer than
// the room left moves to the next record. A blank precedes it at the start
// of a record under ALT_COMPAT or the layout option.
for_io_fail put_char_internal(LUB* lub, lis_state* st, const char* text, std::int32_t n) {
  const bool blank_option = (lub->status_flags & lub_status::ALT_COMPAT) ||
                            (lub->mode_flags & lub_mode::STANDARD_LAYOUT);
  auto need = [&] { return n + (blank_option && at_record_start(lub, st) ? 1 : 0); };
  if (static_cast<std::uint32_t>(n) > lub->rec_bytes) return failure(FOR_S_OUTSTAOVE);
  if (need() > room_left(lub, st)) {
    for_io_fail f = new_record(lub, st);
    if (f.failed()) return f;
    if (need() > room_left(lub, st)) return failure(FOR_S_OUTSTAOVE);
  }
  if (blank_option && at_record_start(lub, st)) *lub->cur++ = ' ';
  put_text(lub, text, n);
  return FOR_IO_OK;
}

// ---- One item --------------------------------------------------------------------------

for_io_fail put_element(LUB* lub, lis_state* st, const for_item& item, const char* p) {
  const for_lis_field& f = active_table(lub).row[item.type & 63];
  for_io_fail fl;
  switch (f.edit) {
    case FOR_LIS_EMPTY:
      return failure(FOR_S_INVARGFOR);
    case FOR_LIS_A: {
      const std::int32_t n = static_cast<std::int32_t>(item.elem_len);
      fl = is_internal(st) ? put_char_internal(lub, st, p, n) : put_char_external(lub, st, p, n);
      break;
    }
    case FOR_LIS_G:
      if (for_type(item.type).cls == FOR_CLASS_COMPLEX) {
        fl = put_complex(lub, st, p, item.type, f);
        break;
      }
      [[fallthrough]];
    case FOR_LIS_I:
    case FOR_LIS_L:
      fl = put_numeric(lub, st, p, item.type, f);
      break;
    default:
      return failure(FOR_S_ERRDURWRI);
  }
  if (fl.failed()) return fl;
  st->flags &= ~(lis_flag::RECORD_START | lis_flag::COMPLEX_DONE);
  lub->last_item_type = item.type;
  return FOR_IO_OK;
}

// ---- One scalar number --------------------------------------------------------------

// Blanks the first n (2 to 11) characters with stores that stay inside them.
void blank_lead(char* out, std::uint32_t n) {
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (n >= 8) {
    std::memcpy(out, kBlanks, 8);
    std::memcpy(out + n - 8, kBlanks, 8);
  } else if (n >= 4) {
    std::memcpy(out, kBlanks, 4);
    std::memcpy(out + n - 4, kBlanks, 4);
  } else {
    out[0] = ' ';
    out[1] = ' ';
    out[n - 1] = ' ';
  }
}

// The INTEGER(4) field, I12 with at least one digit, written in place: the
// value's ten digits with their leading zeros in the last ten positions,
// then blanks over the zeros it does not need and the sign before it.
constexpr std::int32_t kInt4Width = 12;

void put_int4_field(char* out, std::int32_t v) {
  const std::uint32_t m = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  const std::uint32_t q4 = m / 10000, q8 = m / 100000000;
  const std::uint32_t low = m - q4 * 10000, mid = q4 - q8 * 10000;
  const std::uint32_t low_hi = (low * 5243) >> 19, mid_hi = (mid * 5243) >> 19;
  char* end = out + kInt4Width;
  cvt::put_pair(end, low - low_hi * 100);
  cvt::put_pair(end - 2, low_hi);
  cvt::put_pair(end - 4, mid - mid_hi * 100);
  cvt::put_pair(end - 6, mid_hi);
  cvt::put_pair(end - 8, q8);
  // The bit length gives the digit count or one less; one comparison settles it.
  const std::uint32_t t = ((32u - static_cast<std::uint32_t>(__builtin_clz(m | 1))) * 1233u) >> 12;
  const std::uint32_t digits = t + (m >= kPow10[t]);
  const std::uint32_t body = digits > 1 ? digits : 1;
  const std::uint32_t lead = kInt4Width - body;
  blank_lead(out, lead);
  if (v < 0) out[lead - 1] = '-';
}

// One scalar INTEGER(4), REAL(4) or REAL(8) on an external unit whose record
// has room for its field, the item compiled code passes most: placed
// without the general path's steps. False when the item is not of that
// shape; nothing has been done then.
bool put_scalar_fast(LUB* lub, lis_state* st, const for_item& item) {
  if (item.rank != 0 || item.count != 1 || is_internal(st)) return false;
  const std::uint8_t type = item.type;
  if (type != FOR_TYPE_INT4 && type != FOR_TYPE_REAL4 && type != FOR_TYPE_REAL8) return false;
  const for_lis_field& f = active_table(lub).row[type];
  if (room_left(lub, st) < f.w) return false;
  char* out = reinterpret_cast<char*>(lub->cur);
  if (type == FOR_TYPE_INT4) {
    std::int32_t v;
    std::memcpy(&v, item.addr, 4);
    put_int4_field(out, v);
  } else {
    const ieee kind = type == FOR_TYPE_REAL4 ? ieee::single : ieee::dbl;
    hold_warning(lub, convert_real(lub, item.addr, kind, f, false, out));
  }
  lub->cur += f.w;
  st->flags &= ~(lis_flag::RECORD_START | lis_flag::COMPLEX_DONE);
  lub->last_item_type = type;
  return true;
}

for_io_fail lis_item(LUB* lub, const for_item& item) {
  lis_state* st = state_of(lub);
  if (put_scalar_fast(lub, st, item)) return FOR_IO_OK;
  if (item.elem_len > 0x7FFFFFFFu) return failure(FOR_S_INVARGFOR);
  if (item.contiguous()) {
    const char* p = item.addr;
    for (std::uint64_t k = 0; k < item.count; ++k, p += item.elem_len) {
      for_io_fail f = put_element(lub, st, item, p);
      if (f.failed()) return f;
    }
    return FOR_IO_OK;
  }
  for_item_elements elements(item);
  while (const char* p = elements.next()) {
    for_io_fail f = put_element(lub, st, item, p);
    if (f.failed()) return f;
  }
  return FOR_IO_OK;
}

// ---- Statement start and end ------------------------------------------------------------

// Error 47 READONLY, 31 KEYED, 259 DIRECT (returned as 31, not in COMPAT
// mode), 257 not FORMATTED (returned as 31).
for_io_fail lis_check(LUB* lub, const for_stmt_args&) {
  const std::uint32_t s = lub->status_flags;
  if (s & lub_status::READONLY) return failure(FOR_S_WRIREAFIL);
  if (s & lub_status::KEYED) return failure(FOR_S_MIXFILACC);
  if ((s & lub_status::DIRECT) && !(lub->mode_flags & lub_mode::COMPAT))
    return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (!(s & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

// The statement state: the formatted-statement block OPEN gives a
// formatted unit (unit -5 has the unit table's); a unit without one gets it
// here, and keeps it for its connection, as formatted WRITE does.
for_cond_t zero_state(LUB* lub) {
  if (lub->formatted_block == nullptr) {
    if (lub_new_formatted_block(lub) != FOR_S_SUCCESS) return FOR_S_INSVIRMEM;
  }
  lub->stmt_state = lub->formatted_block;
  // Only the fields a list-directed statement uses are set: the format
  // interpreter's fields are not used, and formatted WRITE clears them
  // itself when it starts.
  for_fmt_block* blk = block_of(lub);
  blk->unit = lub;
  blk->pending = 0;
  blk->flags = fmt_flag::LIST_DIRECTED;
  *state_of(lub) = lis_state{};
  return FOR_S_SUCCESS;
}

for_io_fail lis_prepare(LUB* lub, const for_stmt_args&) {
  for_cond_t c = zero_state(lub);
  if (c != FOR_S_SUCCESS) return failure(c);
  bool continued = false;
  c = for__wseq_begin_record(lub, &continued, false);
  if (c != FOR_S_SUCCESS) return failure(c);
  if (!continued) mark_new_record(lub, state_of(lub));
  return FOR_IO_OK;
}

for_io_fail lis_prepare_internal(LUB* lub, const for_stmt_args&) {
  for_cond_t c = zero_state(lub);
  if (c != FOR_S_SUCCESS) return failure(c);
  lis_state* st = state_of(lub);
  st->flags = lis_flag::INTERNAL;
  if (lub->maxrec > 0) {
    enter_internal_record(lub, st);
  } else {
    lub->cur = lub->item_pos = lub->rec_end = lub->buf;
    mark_new_record(lub, st);
  }
  return FOR_IO_OK;
}

for_io_fail held_warning(LUB* lub) {
  const for_cond_t pending = block_of(lub)->pending;
  return pending ? failure(pending) : FOR_IO_OK;
}

// End of statement: an empty record gets one blank, the record is written,
// and a held warning is passed on now.
for_io_fail lis_finish(LUB* lub) {
  lis_state* st = state_of(lub);
  if (at_record_start(lub, st)) {
    if (lub->rec_bytes < 2) return failure(FOR_S_OUTSTAOVE);
    put_blank(lub);
  }
  for_cond_t c = for__wseq_put_record(lub);
  if (c != FOR_S_SUCCESS) return failure(c);
  mark_new_record(lub, st);
  return held_warning(lub);
}

for_io_fail lis_finish_internal(LUB* lub) { return held_warning(lub); }

constexpr for_stmt_kind kExternal = {FOR_STMT_WRITE_SEQ_FMT, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN,
                                     FOR_FORM_FORMATTED, true, nullptr, false,
                                     lis_check, lis_prepare, lis_item, lis_finish};
constexpr for_stmt_kind kInternal = {FOR_STMT_WRITE, 0, 0, 0, true, "Internal List-Directed Write",
                                     true, nullptr, lis_prepare_internal, lis_item,
                                     lis_finish_internal};

// ---- The one-item statement -----------------------------------------------------------
//
// WRITE (u, *) x of one scalar INTEGER(4), REAL(4) or REAL(8) on a unit
// whose records are plain lines, carried out from the lookup to the
// release in one piece: the field is the whole record, placed at the
// record start and ended as the record layer ends a plain line. A unit in
// any other state, a line or record area narrower than the field, or a
// real whose conversion is not clean goes the general way before anything
// shows: bytes placed after the records waiting in the buffer are no
// record's until a record takes them.

// The field of the item at out: its width, or 0 when it goes the general way.
std::int32_t one_field(const LUB* lub, const for_item& it, char* out) {
  const std::uint8_t type = it.type;
  const for_lis_field& f = active_table(lub).row[type];
  if (type == FOR_TYPE_INT4) {
    std::int32_t v;
    std::memcpy(&v, it.addr, 4);
    put_int4_field(out, v);
    return kInt4Width;
  }
  const ieee kind = type == FOR_TYPE_REAL4 ? ieee::single : ieee::dbl;
  return cvt_status_ok(convert_real(lub, it.addr, kind, f, false, out)) ? f.w : 0;
}

bool one_item_shape(const LUB* lub, const for_item& it) {
  if (it.rank != 0 || it.count != 1) return false;
  const std::uint8_t type = it.type;
  if (type != FOR_TYPE_INT4 && type != FOR_TYPE_REAL4 && type != FOR_TYPE_REAL8) return false;
  const std::uint32_t w = active_table(lub).row[type].w;
  return lub->lis_width >= static_cast<std::int32_t>(w) && lub->rec_bytes > w;
}

// The statement's arguments are made only when it goes the general way.
std::int32_t write_one(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                       std::uint32_t extra, const for_item& it) {
  if (unit == FOR_UNIT_INTERNAL)
    return for__stmt_start_one(kExternal, block, unit, for__stmt_args(block, cw, extra), it);
  LUB* lub = nullptr;
  const for_cond_t c = lub_get(unit, &lub, block, kExternal.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  for__stmt_copy_bits(lub, kExternal.takes_eor_and_quiet, cw);
  if (!for__one_plain_line_unit(lub) || !one_item_shape(lub, it))
    return for__stmt_one_on(kExternal, lub, for__stmt_args(block, cw, extra), it);
  std::uint8_t* start = record_start(lub);
  const std::int32_t w = one_field(lub, it, reinterpret_cast<char*>(start));
  if (w == 0) return for__stmt_one_on(kExternal, lub, for__stmt_args(block, cw, extra), it);
  std::uint8_t* end = start + w;
  if (for__one_stays_in_buffer(lub, start, static_cast<std::uint32_t>(w))) {
    for__one_end_line(lub, start, end);
  } else {
    // A failed write leaves the item's type as the last one placed.
    lub->last_item_type = it.type;
    const for_cond_t c2 = for__one_put_record(lub, start, end);
    if (c2 != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c2, c2, lub);
  }
  lub->last_item_type = 0;
  return for__stmt_release(lub);
}

}  // namespace

const for_lis_field& for__lis_field(std::uint8_t type_code, bool compat) {
  return (compat ? kCompatible : kStandard).row[type_code & 63];
}

FOR_EXPORT std::int32_t for_write_seq_lis(for_stmt_block* block, std::int32_t unit,
                                          std::uint32_t control_word, const std::uint8_t* desc,
                                          const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  for_item one;
  if (for__fmt_one_item(desc, args, &one)) return write_one(block, unit, control_word, extra, one);
  return for__stmt_start(kExternal, block, unit, for__stmt_args(block, control_word, extra), desc,
                         args);
}

FOR_EXPORT std::int32_t for_write_seq_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                               const std::uint32_t* args) {
  return for__stmt_items(kExternal, block, desc, args);
}

FOR_EXPORT std::int32_t for_write_int_lis(for_stmt_block* block, std::uint32_t control_word,
                                          const std::uint8_t* desc, const std::uint32_t* args,
                                          ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  return for__stmt_start_internal(kInternal, block, for__stmt_args(block, control_word, extra),
                                  desc, args);
}

FOR_EXPORT std::int32_t for_write_int_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                               const std::uint32_t* args) {
  return for__stmt_items(kInternal, block, desc, args);
}
