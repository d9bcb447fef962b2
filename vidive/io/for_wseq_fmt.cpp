// Formatted WRITE: sequential, direct access and internal files. The
// statement walks its compiled format with the format interpreter and
// places one field per value in the current record; "/", reversion and the
// end of the statement hand the record to the record layer.
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "cvt/cvt_integer_field.h"
#include "for_alloc.h"
#include "for_catalog.h"
#include "for_cvt.h"
#include "for_entries.h"
#include "for_fmt_block.h"
#include "for_fmt_edit.h"
#include "for_fmt_stmt.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "for_lub_internal.h"
#include "for_put.h"
#include "for_stmt.h"
#include "for_stmt_bits.h"
#include "for_wseq.h"
#include "for_wseq_one.h"

namespace {

// How records begin and end differs between the three kinds of file.
enum class FileKind : std::uint32_t { SEQUENTIAL, DIRECT, INTERNAL };

// The statement's own state, in the work words of the formatted block.
struct out_state {
  std::uint8_t* rec_begin;   // first position of the current record (T1)
  std::uint32_t kind;        // FileKind
  std::uint32_t record;      // internal files: index of the current record
  std::uint32_t nonadvancing;
  for_fmt_hold hold;         // what the statement took with its format
  std::uint32_t values;      // values transferred since the start or the last reversion
  std::uint32_t empty_items; // zero-length arrays met since then
  std::uint32_t simple;      // the first value takes the format's one descriptor directly
  std::uint32_t at_end;      // the format was carried out to its end after that value
  for_fmt_edit ed;           // the current descriptor
};
static_assert(sizeof(out_state) <= sizeof(for_fmt_block::work));

out_state& state_of(for_fmt_block* blk) { return *reinterpret_cast<out_state*>(blk->work); }
for_fmt_block* block_of(LUB* lub) { return static_cast<for_fmt_block*>(lub->formatted_block); }

// ---- Records ---------------------------------------------------------------

void blank(std::uint8_t* from, const std::uint8_t* to) {
  if (to > from) std::memset(from, ' ', static_cast<std::size_t>(to - from));
}

// A new record of a sequential file, or the continuation of a record that
// a non-advancing WRITE left pending. The record is not blank-filled: fields
// are written whole, and a gap that X or T opens is filled when it is
// opened (move_right).
for_io_fail begin_seq_record(LUB* lub) {
  for_cond_t c = for__wseq_begin_record(lub, nullptr, false);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  state_of(block_of(lub)).rec_begin = lub->item_pos;
  return FOR_IO_OK;
}

void begin_direct_record(LUB* lub) {
  std::memset(lub->buf, ' ', lub->rec_bytes);
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + lub->rec_bytes;
  if ((lub->status_flags & lub_status::ALT_COMPAT) && lub->org == FOR_ORG_RELATIVE) ++lub->cur;
  if (lub->mode_flags & lub_mode::COMPAT) lub->rec_end -= 2;
  lub->rec_high = nullptr;
  state_of(block_of(lub)).rec_begin = lub->cur;
}

for_io_fail begin_internal_record(LUB* lub, std::uint32_t index) {
  if (index >= static_cast<std::uint32_t>(lub->maxrec)) return for_io_failure(FOR_S_TOOMANREC);
  std::uint8_t* start = lub->buf + static_cast<std::size_t>(index) * lub->rec_bytes;
  lub->cur = start;
  lub->rec_end = start + lub->rec_bytes;
  lub->rec_high = nullptr;
  blank(lub->cur, lub->rec_end);
  out_state& st = state_of(block_of(lub));
  st.rec_begin = start;
  st.record = index;
  return FOR_IO_OK;
}

// After a direct record is written: the next record number, also into the
// ASSOCIATEVARIABLE in the size of its type.
for_io_fail count_direct_record(LUB* lub) {
  ++lub->recno;
  return for__fmt_store_assoc(lub);
}

// Under COMPAT a "$" leaves the record pending in the shared-file record
// instead of marking it a prompt: the unit's next WRITE continues it, and a
// statement on another unit of the same file writes it out first. Such a
// record is not written at the end of its statement as well.
bool left_pending(const LUB* lub) {
  return lub->share != nullptr && lub->share->out_pending && lub->share->pending_lub == lub;
}

void drop_pending_mark(LUB* lub) {
  if (!left_pending(lub)) return;
  lub->share->out_pending = 0;
  lub->share->pending_lub = nullptr;
}

// Writes the current record and, when `more`, begins the next one.
for_io_fail end_record(LUB* lub, bool more) {
  out_state& st = state_of(block_of(lub));
  switch (static_cast<FileKind>(st.kind)) {
    case FileKind::INTERNAL:
      return more ? begin_internal_record(lub, st.record + 1) : FOR_IO_OK;
    case FileKind::DIRECT: {
      if (lub->rec_high && lub->rec_high > lub->cur) lub->cur = lub->rec_high;
      for_cond_t c = put_direct_record(lub);
      if (c != FOR_S_SUCCESS) return for_io_failure(c);
      for_io_fail f = count_direct_record(lub);
      if (f.failed() || !more) return f;
      if (lub->maxrec && lub->recno > lub->maxrec) return for_io_failure(FOR_S_RECNUMOUT);
      begin_direct_record(lub);
      return FOR_IO_OK;
    }
    default: {
      drop_pending_mark(lub);  // "/" after "$": the record goes now, and only now
      for_cond_t c = more ? for__wseq_next_record(lub, false) : for__wseq_put_record(lub);
      if (c != FOR_S_SUCCESS) return for_io_failure(c);
      st.rec_begin = lub->item_pos;
      return FOR_IO_OK;
    }
  }
}

// ---- Position and room -------------------------------------------------------

// Makes room for n more bytes at cur: a sequential record with a defaulted
// RECL grows by at least 512 bytes, every other record is full. Widths and
// counts come from the format and may be near 2**31: they are compared with
// the room left, never added to a pointer first.
for_cond_t room_for(LUB* lub, std::int32_t n) {
  const std::int64_t left = lub->rec_end - lub->cur;
  if (n <= left) return FOR_S_SUCCESS;
  out_state& st = state_of(block_of(lub));
  if (static_cast<FileKind>(st.kind) != FileKind::SEQUENTIAL) return FOR_S_OUTSTAOVE;
  const auto need = static_cast<std::uint32_t>(n - left);
  const std::uint8_t* old_buf = lub->buf;
  if (grow_record(lub, need > 512 ? need : 512) != FOR_S_SUCCESS) return FOR_S_OUTSTAOVE;
  st.rec_begin = lub->buf + (st.rec_begin - old_buf);
  return FOR_S_SUCCESS;
}

void note_high(LUB* lub) {
  if (lub->rec_high == nullptr || lub->rec_high < lub->cur) lub->rec_high = lub->cur;
}

for_cond_t move_right(LUB* lub, std::int32_t n) {
  for_cond_t c = room_for(lub, n);
  if (c != FOR_S_SUCCESS) return c;
  std::uint8_t* written = (lub->rec_high && lub->rec_high > lub->cur) ? lub->rec_high : lub->cur;
  blank(written, lub->cur + n);
  lub->cur += n;
  if (lub->rec_high && lub->rec_high <= lub->cur) lub->rec_high = nullptr;
  return FOR_S_SUCCESS;
}

std::int64_t position(LUB* lub) { return lub->cur - state_of(block_of(lub)).rec_begin; }

for_cond_t move_to_column(LUB* lub, std::int32_t n) {
  const std::int64_t target = (n < 1 ? 1 : n) - 1;
  const std::int64_t here = position(lub);
  if (target >= here) return move_right(lub, static_cast<std::int32_t>(target - here));
  note_high(lub);
  lub->cur -= here - target;
  return FOR_S_SUCCESS;
}

for_cond_t move_left(LUB* lub, std::int32_t n) {
  std::uint8_t* begin = state_of(block_of(lub)).rec_begin;
  note_high(lub);
  lub->cur = (lub->cur - begin > n) ? lub->cur - n : begin;
  return FOR_S_SUCCESS;
}

const for_fmt_positioner kOutputPositions = {move_right, move_to_column, move_left, position, nullptr};

// Places bytes at cur, growing the record when it may.
for_io_fail put_bytes(LUB* lub, const char* text, std::int32_t n) {
  for_cond_t c = room_for(lub, n);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  std::memcpy(lub->cur, text, static_cast<std::size_t>(n));
  lub->cur += n;
  if (lub->rec_high && lub->rec_high <= lub->cur) lub->rec_high = nullptr;
  return FOR_IO_OK;
}

// ---- Fields ------------------------------------------------------------------

// A conversion failure other than the warning 63 ends the statement; the
// warning is kept and reported when the statement ends.
for_io_fail keep_or_fail(for_fmt_block* blk, for_cond_t c) {
  if (c == FOR_S_SUCCESS) return FOR_IO_OK;
  if (c == FOR_S_OUTCONERR) {
    blk->pending = c;
    return FOR_IO_OK;
  }
  return for_io_failure(c);
}

// I0, O0, Z0, B0, F0.d, G0 and G0.d: converted at a width that holds the
// value, written without the blanks around it.
for_io_fail put_min_width_field(LUB* lub, for_fmt_block* blk, const for_value& v, std::int32_t w) {
  char local[FOR_EDIT_SCRATCH];
  char* scratch = local;
  if (w > FOR_EDIT_SCRATCH) {
    void* p = nullptr;
    if (for__get_vm(static_cast<std::uint32_t>(w), 0, &p) != FOR_S_SUCCESS)
      return for_io_failure(FOR_S_INSVIRMEM);
    scratch = static_cast<char*>(p);
  }
  // I0 shows at least one digit; F0.0 has none after the point, and G0 of a
  // real takes its digits by the value's size. For this conversion only.
  const for_fmt_edit& ed = state_of(blk).ed;
  for_fmt_edit as_min = ed;
  if (ed.d < 1 && ed.op != FOR_FMT_FWD && ed.op != FOR_FMT_GWD) as_min.d = 1;
  for_cond_t c = for__edit_out(lub, as_min, v, w, scratch);
  std::int32_t from, len;
  for__fmt_min_width_text(ed, v, scratch, w, &from, &len);
  for_io_fail f = put_bytes(lub, scratch + from, len);
  if (scratch != local) for__free_vm(scratch);
  return f.failed() ? f : keep_or_fail(blk, c);
}

// Iw and Iw.m of an INTEGER(4), the most common field: its digits straight
// into the record.
for_cond_t integer_field(const for_fmt_edit& ed, const for_value& v, std::int32_t w, char* out) {
  std::int32_t value;
  std::memcpy(&value, v.addr, 4);
  const std::int32_t sp = (ed.modes & fmt_flag::SP) ? CVT_OPT_PLUS_SIGN : 0;
  const std::int32_t st = cvt_integer_to_text(value, w, ed.d, sp, out);
  if (cvt_status_ok(st)) return FOR_S_SUCCESS;
  return st == CVT_INPUT_OVERFLOW ? FOR_S_INPCONERR : FOR_S_OUTCONERR;
}

for_io_fail put_field(LUB* lub, for_fmt_block* blk, const for_value& v) {
  const for_fmt_edit& ed = state_of(blk).ed;
  std::int32_t w = for__fmt_field_width(ed, v);
  if (w < 0) w = 0;   // a compiled format from the caller may hold a negative width
  if (for__fmt_min_width(ed)) return put_min_width_field(lub, blk, v, w);
  for_cond_t c = room_for(lub, w);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  if (ed.kind == for_edit_kind::I && v.type == FOR_TYPE_INT4)
    c = integer_field(ed, v, w, reinterpret_cast<char*>(lub->cur));
  else
    c = for__edit_out(lub, ed, v, w, reinterpret_cast<char*>(lub->cur));
  if (c != FOR_S_SUCCESS && c != FOR_S_OUTCONERR) return for_io_failure(c);
  lub->cur += w;
  if (lub->rec_high && lub->rec_high <= lub->cur) lub->rec_high = nullptr;
  return keep_or_fail(blk, c);
}

void mark_prompt(LUB* lub) {
  if ((lub->mode_flags & lub_mode::COMPAT) && lub->share) {
    lub->share->out_pending = 1;
    lub->share->pending_lub = lub;
  } else {
    lub->mode_flags |= lub_mode::PROMPT_PENDING;
  }
}

// Carries out a non-data descriptor the interpreter handed out.
for_io_fail act_on_control(LUB* lub, const for_fmt_edit& ed) {
  switch (ed.op) {
    case FOR_FMT_SLASH:
      for (std::int32_t i = 0; i < (ed.r < 1 ? 1 : ed.r); ++i) {
        for_io_fail f = end_record(lub, true);
        if (f.failed()) return f;
      }
      return FOR_IO_OK;
    case FOR_FMT_DOLLAR: mark_prompt(lub); return FOR_IO_OK;
    case FOR_FMT_STRING: return put_bytes(lub, ed.string, static_cast<std::int32_t>(ed.string_len));
    default: return FOR_IO_OK;   // ":" with items left
  }
}

// The next data descriptor for a value: the current one again while its
// repeat count lasts, else the interpreter's next, carrying out strings,
// "/", "$" and reversion on the way.
for_io_fail next_data_descriptor(LUB* lub, for_fmt_block* blk) {
  out_state& st = state_of(blk);
  for_fmt_edit& ed = st.ed;
  if ((for_fmt_is_data_op(ed.op) || ed.op == FOR_FMT_Q) && ed.r >= 2) {
    --ed.r;
    return FOR_IO_OK;
  }
  st.at_end = 0;
  for (;;) {
    for_cond_t c = for__fmt_next(blk, kOutputPositions, &ed);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    if (for_fmt_is_data_op(ed.op) || ed.op == FOR_FMT_Q) return FOR_IO_OK;
    if (ed.op == FOR_FMT_CLOSE) {
      if (!(blk->flags & fmt_flag::DATA_SEEN)) return for_io_failure(FOR_S_INFFORLOO);
      blk->flags &= ~fmt_flag::DATA_SEEN;
      st.values = 0;
      st.empty_items = 0;
      for_io_fail f = end_record(lub, true);
      if (f.failed()) return f;
      continue;
    }
    for_io_fail f = act_on_control(lub, ed);
    if (f.failed()) return f;
  }
}

// An item of the one-descriptor shape around the data descriptor: a
// string or X.
for_io_fail simple_item(LUB* lub, const for_fmt_desc& d) {
  if (d.op == FOR_FMT_X) {
    if (d.r <= 0) return FOR_IO_OK;
    const for_cond_t c = move_right(lub, d.r);
    return c == FOR_S_SUCCESS ? FOR_IO_OK : for_io_failure(c);
  }
  return put_bytes(lub, d.text, static_cast<std::int32_t>(d.length));
}

// The first value under a format of strings and X around one data
// descriptor: the items are taken from the decoded format straight, the
// ones after the descriptor too (the walk would carry them out before the
// next value or at the statement's end alike), and the walk is left at
// the format's end.
for_io_fail simple_value(LUB* lub, for_fmt_block* blk, const for_value& v) {
  out_state& st = state_of(blk);
  const for_fmt_site* s = blk->site;
  const std::uint32_t data = static_cast<std::uint32_t>(s->data);
  st.simple = 0;
  for (std::uint32_t i = 1; i < data; ++i) {
    for_io_fail f = simple_item(lub, s->item[i]);
    if (f.failed()) return f;
  }
  for__fmt_take_site_data(blk, data, &st.ed);
  st.values = 1;
  for_io_fail f = put_field(lub, blk, v);
  if (f.failed()) return f;
  for (std::uint32_t i = data + 1; i + 1 < s->count; ++i) {
    f = simple_item(lub, s->item[i]);
    if (f.failed()) return f;
  }
  blk->cur_item = s->bytes + s->at[s->count - 1];
  st.at_end = 1;
  return FOR_IO_OK;
}

for_io_fail transfer_value(LUB* lub, const for_value& v) {
  for_fmt_block* blk = block_of(lub);
  out_state& st = state_of(blk);
  if (st.simple) return simple_value(lub, blk, v);
  for_io_fail f = next_data_descriptor(lub, blk);
  st.values = 1;
  if (f.failed() || st.ed.op == FOR_FMT_Q) return f;
  return put_field(lub, blk, v);
}

// ---- Protocol routines ---------------------------------------------------------

for_io_fail item_values(LUB* lub, const for_item& it) {
  const bool complex = for_type(it.type).cls == FOR_CLASS_COMPLEX;
  // A scalar of a non-complex type, the item compiled code passes most: one
  // value, without walking the elements.
  if (it.count == 1 && it.rank == 0 && !complex) {
    const for_value v = {it.type, it.elem_len, it.addr};
    return transfer_value(lub, v);
  }
  if (it.count == 0) state_of(block_of(lub)).empty_items = 1;
  const std::uint32_t part = complex ? it.elem_len / 2 : it.elem_len;
  for_item_elements elems(it);
  while (char* p = elems.next()) {
    for_value v = {it.type, part, p};
    for_io_fail f = transfer_value(lub, v);
    if (f.failed()) return f;
    if (complex) {
      v.addr = p + part;
      f = transfer_value(lub, v);
      if (f.failed()) return f;
    }
  }
  return FOR_IO_OK;
}

// After the last item the format goes on up to its next data descriptor, a
// colon or its end, so that trailing strings and "/" are written.
for_io_fail finish_format(LUB* lub, for_fmt_block* blk) {
  out_state& st = state_of(blk);
  for_fmt_edit& ed = st.ed;
  if (st.at_end) return FOR_IO_OK;
  if ((for_fmt_is_data_op(ed.op) || ed.op == FOR_FMT_Q) && ed.r >= 2) return FOR_IO_OK;
  blk->flags |= fmt_flag::NO_EXPR_CHECK;
  for (;;) {
    for_cond_t c = for__fmt_next(blk, kOutputPositions, &ed);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    const std::uint8_t op = ed.op;
    if (op == FOR_FMT_CLOSE || op == FOR_FMT_COLON || op == FOR_FMT_Q || for_fmt_is_data_op(op) ||
        op == FOR_FMT_INVALID)
      return FOR_IO_OK;
    for_io_fail f = act_on_control(lub, ed);
    if (f.failed()) return f;
  }
}

void free_compiled(for_fmt_block* blk) { for__fmt_release_format(&state_of(blk).hold); }

// A failing item ends the statement: its compiled format goes with it.
for_io_fail item(LUB* lub, const for_item& it) {
  for_io_fail f = item_values(lub, it);
  if (f.failed()) free_compiled(block_of(lub));
  return f;
}

// The last record is not written when all the statement transferred since
// the last reversion was zero-length arrays and nothing stands in it: a
// WRITE of an empty array section writes no record (one with no items at
// all still writes an empty record).
bool only_empty_arrays(const LUB* lub, const out_state& st) {
  return st.empty_items && !st.values && lub->cur == st.rec_begin && lub->rec_high == nullptr;
}

for_io_fail finish(LUB* lub) {
  for_fmt_block* blk = block_of(lub);
  for_io_fail f = finish_format(lub, blk);
  if (!f.failed()) {
    out_state& st = state_of(blk);
    if ((st.nonadvancing || left_pending(lub)) && lub->share) {
      lub->share->out_pending = 1;
      lub->share->pending_lub = lub;
    } else if (!only_empty_arrays(lub, st)) {
      f = end_record(lub, false);
    }
  }
  free_compiled(blk);
  if (f.failed()) return f;
  return blk->pending ? for_io_failure(blk->pending) : FOR_IO_OK;
}

// ADVANCE= is checked before the record is touched, so that a bad value
// leaves a pending record of an earlier statement as it was.
for_io_fail take_advance(for_fmt_block* blk, const for_stmt_args& a) {
  bool no = false;
  for_io_fail f = for__fmt_advance_value(a.advance, a.advance_len, &no);
  state_of(blk).nonadvancing = no ? 1 : 0;
  return f;
}

for_io_fail prepare(LUB* lub, const for_stmt_args& a) {
  // The current descriptor is set by the first step but for its op and
  // count, which say there is none yet.
  for_io_fail f = for__fmt_ensure_block(lub, offsetof(out_state, ed));
  if (f.failed()) return f;
  for_fmt_block* blk = block_of(lub);
  out_state& st = state_of(blk);
  st.ed.op = 0;
  st.ed.r = 0;
  st.kind = a.file_kind;
  f = take_advance(blk, a);
  if (f.failed()) return f;
  f = for__fmt_take_format(lub, blk, a.format, a.control_word, a.expr_slot, &st.hold);
  if (f.failed()) return f;
  st.simple = blk->site && blk->site->data > 0;
  switch (static_cast<FileKind>(a.file_kind)) {
    case FileKind::INTERNAL: f = begin_internal_record(lub, 0); break;
    case FileKind::DIRECT:
      if (a.recno <= 0 || (lub->maxrec && a.recno > lub->maxrec)) {
        f = for_io_failure(FOR_S_RECNUMOUT);
        break;
      }
      lub->recno = a.recno;
      begin_direct_record(lub);
      break;
    default: f = begin_seq_record(lub); break;
  }
  if (f.failed()) free_compiled(blk);
  return f;
}

for_io_fail check_sequential(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::READONLY) return for_io_failure(FOR_S_WRIREAFIL);
  if ((st & lub_status::DIRECT) &&
      (!(lub->mode_flags & lub_mode::COMPAT) || lub->cc == FOR_CC_FORTRAN))
    return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (!(st & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

for_io_fail check_direct(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::READONLY) return for_io_failure(FOR_S_WRIREAFIL);
  if (st & lub_status::KEYED) return {FOR_S_DIRIOKEY, FOR_S_MIXFILACC};
  if (!(st & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  if ((lub->mode_flags & lub_mode::COMPAT) && !(st & lub_status::DIRECT))
    return for_io_failure(FOR_S_DIRIOCON);
  return FOR_IO_OK;
}

const for_stmt_kind kSequential = {FOR_STMT_WRITE_SEQ_FMT, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN,
                                   FOR_FORM_FORMATTED, true, nullptr, false,
                                   check_sequential, prepare, item, finish};
const for_stmt_kind kDirect = {FOR_STMT_WRITE, FOR_ACC_DIRECT, FOR_STAT_UNKNOWN, FOR_FORM_FORMATTED,
                               true, nullptr, false, check_direct, prepare, item, finish};
const for_stmt_kind kInternal = {FOR_STMT_WRITE, 0, 0, 0, true, "Internal Formatted Write", true,
                                 nullptr, prepare, item, finish};

// ---- The one-value statement ---------------------------------------------------
//
// WRITE (u, fmt) x of one scalar integer or real under a format of strings
// and X around one data descriptor, the statement compiled code makes most,
// on a unit whose records are plain lines: carried out from the lookup to
// the release in one piece, leaving the unit as the general path would.
// The record is placed at the record start; on a buffered unit with room
// its line end is appended and it is kept waiting in the buffer inline,
// otherwise the record layer takes it as the general path hands it over.
// Any other unit state, a record longer than the record area, or a field
// whose conversion is not clean goes the general way before anything
// shows: bytes placed after the records waiting in the buffer are no
// record's until a record takes them.

// What the format and the item come to: the data descriptor as the general
// path hands it out, its width, and the bytes of the whole record.
struct one_value {
  for_fmt_edit ed;
  std::int32_t w;
  std::uint32_t bytes;
};

bool integer_type(std::uint8_t t) {
  return t == FOR_TYPE_INT1 || t == FOR_TYPE_INT2 || t == FOR_TYPE_INT4 || t == FOR_TYPE_INT8;
}

bool real_kind(for_edit_kind k) {
  using K = for_edit_kind;
  return k == K::F || k == K::E || k == K::D || k == K::G || k == K::EN || k == K::ES;
}

// True when the site and the item have the shape the one-value statement
// carries out.
bool one_value_shape(const for_fmt_site& s, const for_item& it, one_value* out) {
  if (s.data <= 0 || it.rank != 0 || it.count != 1) return false;
  const for_fmt_edit& ed = s.edit[s.data];
  if ((ed.flags & (FOR_EDIT_HAS_W | FOR_EDIT_MIN_WIDTH)) != FOR_EDIT_HAS_W || ed.w <= 0 ||
      ed.w > 0xFFFF)
    return false;
  if (integer_type(it.type) ? ed.kind != for_edit_kind::I
                            : !((it.type == FOR_TYPE_REAL4 || it.type == FOR_TYPE_REAL8) &&
                                real_kind(ed.kind)))
    return false;
  if (s.around > 0x1000000) return false;
  out->ed = ed;
  out->ed.k = 0;                       // no P before it in this shape
  out->ed.modes = fmt_flag::DATA_SEEN; // nor a sign or blank mode
  out->w = ed.w;
  out->bytes = s.around + static_cast<std::uint32_t>(ed.w);
  return true;
}

// The field of the item into the w bytes at out: true when the conversion
// was clean (no asterisks, no error).
bool one_field(const LUB* lub, const one_value& ov, const for_item& it, char* out) {
  const std::int32_t w = ov.w, m = ov.ed.d;
  std::int32_t v;
  switch (it.type) {
    case FOR_TYPE_INT1: v = static_cast<std::int8_t>(it.addr[0]); break;
    case FOR_TYPE_INT2: {
      std::int16_t h;
      std::memcpy(&h, it.addr, 2);
      v = h;
      break;
    }
    case FOR_TYPE_INT4: std::memcpy(&v, it.addr, 4); break;
    case FOR_TYPE_INT8: {
      std::uint32_t lo, hi;
      std::memcpy(&lo, it.addr, 4);
      std::memcpy(&hi, it.addr + 4, 4);
      return cvt_status_ok(cvt_integer64_to_text(lo, hi, w, m, 0, out));
    }
    default: {
      const for_value r = {it.type, it.elem_len, it.addr};
      return for__edit_out(lub, ov.ed, r, w, out) == FOR_S_SUCCESS;
    }
  }
  return cvt::put_plain_i32_field(v, w, m, out) ||
         cvt_status_ok(cvt_integer_to_text(v, w, m, 0, out));
}

// Places the record's strings, blanks and field from p on.
bool place_items(const LUB* lub, const for_fmt_site& s, const one_value& ov, const for_item& it,
                 std::uint8_t* p) {
  if (s.count == 3) return one_field(lub, ov, it, reinterpret_cast<char*>(p));
  for (std::uint32_t i = 1; i + 1 < s.count; ++i) {
    const for_fmt_desc& d = s.item[i];
    if (static_cast<std::int32_t>(i) == s.data) {
      if (!one_field(lub, ov, it, reinterpret_cast<char*>(p))) return false;
      p += ov.w;
    } else if (d.op == FOR_FMT_STRING) {
      std::memcpy(p, d.text, d.length);
      p += d.length;
    } else if (d.r > 0) {   // X
      std::memset(p, ' ', static_cast<std::size_t>(d.r));
      p += d.r;
    }
  }
  return true;
}

// The unit is looked up first: a unit that is not in the plain state goes
// on at once, without the format's lookup.
std::int32_t write_one(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                       const for_stmt_args& a, const for_item& it) {
  if (unit == FOR_UNIT_INTERNAL) return for__stmt_start_one(kind, block, unit, a, it);
  LUB* lub = nullptr;
  const for_cond_t c = lub_get(unit, &lub, block, kind.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, a.control_word);
  for__stmt_copy_bits(lub, kind.takes_eor_and_quiet, a.control_word);
  if (!for__one_plain_line_unit(lub)) return for__stmt_one_on(kind, lub, a, it);
  const for_fmt_site* s =
      (a.control_word & for_cw::FORMAT_TEXT) ? nullptr : for__fmt_kept_site(a.format);
  one_value ov;
  std::uint8_t* start = record_start(lub);
  // The record area of a plain line ends one byte before the unit's record
  // length; a record that needs more goes the general way, which grows it.
  if (s == nullptr || !one_value_shape(*s, it, &ov) || lub->rec_bytes == 0 ||
      ov.bytes > lub->rec_bytes - 1 || !place_items(lub, *s, ov, it, start))
    return for__stmt_one_on(kind, lub, a, it);
  return for__one_finish_line(lub, start, start + ov.bytes);
}

// WRITE (s, fmt) x of one value into a CHARACTER scalar s under a
// one-value format: the record is placed in a scratch field and, when its
// conversion was clean and it fits the variable, copied into the variable
// with the rest of the variable blanked, which is what the general path
// leaves there. Anything else goes the general way with nothing changed.
constexpr std::uint32_t kInternalOneMax = 128;

// Fills [p, p + n) with blanks in the widest stores that fit, the last
// store overlapping the one before it (fewer steps than a library call
// for the short rest of a record).
void blank_inline(std::uint8_t* p, std::uint32_t n) {
  typedef std::uint8_t v16 __attribute__((vector_size(16)));
  constexpr v16 blanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (n >= 16) {
    for (std::uint32_t i = 0; i + 16 <= n; i += 16) __builtin_memcpy(p + i, &blanks, 16);
    __builtin_memcpy(p + n - 16, &blanks, 16);
  } else if (n >= 8) {
    __builtin_memcpy(p, &blanks, 8);
    __builtin_memcpy(p + n - 8, &blanks, 8);
  } else if (n >= 4) {
    __builtin_memcpy(p, &blanks, 4);
    __builtin_memcpy(p + n - 4, &blanks, 4);
  } else {
    if (n > 0) p[0] = ' ';
    if (n > 1) p[1] = ' ';
    if (n > 2) p[2] = ' ';
  }
}

std::int32_t write_internal(const for_stmt_kind& kind, for_stmt_block* block,
                            const for_stmt_args& a, const std::uint8_t* desc,
                            const std::uint32_t* args) {
  for_internal_one one;
  if (!for__stmt_internal_plain(a) || !for__stmt_internal_one(a, desc, args, &one))
    return for__stmt_start_internal(kind, block, a, desc, args);
  const for_fmt_site* s = one.site;
  one_value ov;
  alignas(16) std::uint8_t field[kInternalOneMax];
  if (s == nullptr || !one_value_shape(*s, one.item, &ov) || ov.bytes > one.len ||
      ov.bytes > kInternalOneMax || !place_items(&for__plain_internal_lub, *s, ov, one.item, field))
    return for__stmt_start_internal(kind, block, a, desc, args);
  auto* var = reinterpret_cast<std::uint8_t*>(one.var);
  std::memcpy(var, field, ov.bytes);
  blank_inline(var + ov.bytes, one.len - ov.bytes);
  return 0;
}

// The opening every entry shares: the statement's arguments on the stack,
// ADVANCE= off the front of the items when control-word bit 19 says it is
// there (internal files have none), then the protocol's start.
std::int32_t start(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                   std::uint32_t cw, std::uint32_t extra, const void* format, FileKind file,
                   std::int32_t recno, const std::uint8_t* desc, const std::uint32_t* args) {
  for_stmt_args a =
      for__fmt_stmt_args(block, cw, extra, format, static_cast<std::uint32_t>(file), recno);
  if (file == FileKind::INTERNAL) return write_internal(kind, block, a, desc, args);
  for__fmt_take_char_item((cw & for_cw::ADVANCE) != 0, &desc, &args, &a.advance, &a.advance_len);
  for_item one;
  if (!(cw & for_cw::ADVANCE) && for__fmt_one_item(desc, args, &one))
    return file == FileKind::SEQUENTIAL ? write_one(kind, block, unit, a, one)
                                        : for__stmt_start_one(kind, block, unit, a, one);
  return for__stmt_start(kind, block, unit, a, desc, args);
}

}  // namespace

FOR_EXPORT std::int32_t for_write_seq_fmt(for_stmt_block* block, std::int32_t unit,
                                          std::uint32_t cw, const std::uint8_t* desc,
                                          const std::uint32_t* args, const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kSequential, block, unit, cw, extra, format, FileKind::SEQUENTIAL, 0, desc, args);
}

FOR_EXPORT std::int32_t for_write_seq_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                               const std::uint32_t* args) {
  return for__stmt_items(kSequential, block, desc, args);
}

FOR_EXPORT std::int32_t for_write_dir_fmt(for_stmt_block* block, std::int32_t unit,
                                          std::uint32_t cw, const std::uint8_t* desc,
                                          const std::uint32_t* args, std::int32_t recno,
                                          const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kDirect, block, unit, cw, extra, format, FileKind::DIRECT, recno, desc, args);
}

FOR_EXPORT std::int32_t for_write_dir_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                               const std::uint32_t* args) {
  return for__stmt_items(kDirect, block, desc, args);
}

FOR_EXPORT std::int32_t for_write_int_fmt(for_stmt_block* block, std::uint32_t cw,
                                          const std::uint8_t* desc, const std::uint32_t* args,
                                          const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kInternal, block, FOR_UNIT_INTERNAL, cw, extra, format, FileKind::INTERNAL, 0,
               desc, args);
}

FOR_EXPORT std::int32_t for_write_int_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                               const std::uint32_t* args) {
  return for__stmt_items(kInternal, block, desc, args);
}

std::int32_t for__write_dir_fmt_on(for_stmt_block* block, LUB* lub, std::uint32_t cw,
                                   const std::uint8_t* desc, const std::uint32_t* args,
                                   std::int32_t recno, const void* format) {
  const for_stmt_args a = for__fmt_stmt_args(block, cw, 0, format,
                                             static_cast<std::uint32_t>(FileKind::DIRECT), recno);
  return for__stmt_continue(kDirect, lub, a, desc, args);
}
