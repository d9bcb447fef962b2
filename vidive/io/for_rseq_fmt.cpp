// Formatted READ: sequential, direct access and internal files. The
// statement walks its compiled format with the format interpreter and takes
// one field per value from the current record; "/" and reversion read the
// next record. A non-advancing READ leaves its record open for the next
// READ on the file.
//
// Position within the record: cur never passes rec_end. Moving beyond the
// end (T, TR, X, or a field padded with blanks) keeps the distance past it
// in the unit's fin_overshoot, so that the virtual position is
// cur - record start + overshoot and what lies there reads as nothing (or
// as blanks under pad mode).
#include <cstdarg>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt_block.h"
#include "for_fmt_edit.h"
#include "for_fmt_edit_in.h"
#include "for_fmt_stmt.h"
#include "for_get.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_lub_internal.h"
#include "for_stmt.h"
#include "for_stmt_bits.h"

namespace {

enum class FileKind : std::uint32_t { SEQUENTIAL, DIRECT, INTERNAL };

// The statement's own state, in the work words of the formatted block.
struct in_state {
  std::uint8_t* rec_begin;   // first byte of the current record (column 1)
  std::uint32_t kind;        // FileKind
  std::uint32_t record;      // internal files: index of the current record
  std::uint32_t nonadvancing;
  std::uint32_t pad;         // the statement's pad mode
  std::uint32_t eor;         // a field met the end of the record (non-advancing)
  for_fmt_hold hold;         // what the statement took with its format
  std::int32_t simple_r;     // the format is "(rD)" for one data descriptor D: r; else 0
  std::uint32_t simple;      // the first value takes the format's one descriptor directly
  std::uint32_t at_end;      // the format was carried out to its end after that value
  for_fmt_edit ed;           // the current descriptor
};
static_assert(sizeof(in_state) <= sizeof(for_fmt_block::work));

in_state& state_of(for_fmt_block* blk) { return *reinterpret_cast<in_state*>(blk->work); }
const in_state& state_of(const for_fmt_block* blk) {
  return *reinterpret_cast<const in_state*>(blk->work);
}
// The current descriptor.
for_fmt_edit& edit(for_fmt_block* blk) { return state_of(blk).ed; }
const for_fmt_edit& edit(const for_fmt_block* blk) { return state_of(blk).ed; }
for_fmt_block* block_of(LUB* lub) { return static_cast<for_fmt_block*>(lub->formatted_block); }

// mode_flags bit 13: the statement has SIZE=.
constexpr std::uint32_t SIZE_PRESENT = 1u << 13;
// fin_flags bit 0: a non-advancing READ left its record open.
constexpr std::uint32_t RECORD_OPEN = 1u << 0;

// ---- Records ---------------------------------------------------------------

void begin_record(LUB* lub, std::uint8_t* start) {
  state_of(block_of(lub)).rec_begin = start;
  lub->cur = start;
  lub->item_pos = start;
  lub->fin_overshoot = 0;
}

for_io_fail read_seq_record(LUB* lub) {
  for_cond_t c = get_record(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  begin_record(lub, lub->cur);
  return FOR_IO_OK;
}

for_io_fail read_direct_record(LUB* lub) {
  if (lub->recno < 1 || (lub->maxrec && lub->recno > lub->maxrec))
    return for_io_failure(FOR_S_RECNUMOUT);
  for_cond_t c = get_direct_record(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  // The reader leaves rec_end after what it read: a last record cut short
  // by the end of the file is only as long as it is.
  std::uint8_t* start = lub->buf;
  std::uint8_t* end = lub->rec_end;
  if (end < start || end > lub->buf + lub->rec_bytes) end = lub->buf + lub->rec_bytes;
  if ((lub->status_flags & lub_status::ALT_COMPAT) && lub->org == FOR_ORG_RELATIVE && start < end)
    ++start;
  if (lub->mode_flags & lub_mode::COMPAT) end = (end - start >= 2) ? end - 2 : start;
  lub->rec_end = end;
  ++lub->recno;
  begin_record(lub, start);
  return FOR_IO_OK;
}

// Moving past the last record of an internal file is the end of the file.
for_io_fail internal_record(LUB* lub, std::uint32_t index) {
  if (index >= static_cast<std::uint32_t>(lub->maxrec)) return for_io_failure(FOR_S_ENDDURREA);
  std::uint8_t* start = lub->buf + static_cast<std::size_t>(index) * lub->rec_bytes;
  lub->rec_end = start + lub->rec_bytes;
  state_of(block_of(lub)).record = index;
  begin_record(lub, start);
  return FOR_IO_OK;
}

for_io_fail next_record(LUB* lub) {
  in_state& st = state_of(block_of(lub));
  switch (static_cast<FileKind>(st.kind)) {
    case FileKind::INTERNAL: return internal_record(lub, st.record + 1);
    case FileKind::DIRECT: return read_direct_record(lub);
    default: return read_seq_record(lub);
  }
}

// ---- Position ----------------------------------------------------------------

std::int64_t position(LUB* lub) {
  return (lub->cur - state_of(block_of(lub)).rec_begin) + static_cast<std::int64_t>(lub->fin_overshoot);
}

void set_position(LUB* lub, std::int64_t p) {
  std::uint8_t* begin = state_of(block_of(lub)).rec_begin;
  const std::int64_t len = lub->rec_end - begin;
  if (p < 0) p = 0;
  if (p <= len) {
    lub->cur = begin + p;
    lub->fin_overshoot = 0;
    return;
  }
  lub->cur = lub->rec_end;
  const std::int64_t over = p - len;
  lub->fin_overshoot = over > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(over);
}

// Characters of the record from the position on.
std::int32_t left_in_record(const LUB* lub) {
  if (lub->fin_overshoot > 0 || lub->cur >= lub->rec_end) return 0;
  return static_cast<std::int32_t>(lub->rec_end - lub->cur);
}

for_cond_t move_right(LUB* lub, std::int32_t n) {
  set_position(lub, position(lub) + n);
  return FOR_S_SUCCESS;
}
for_cond_t move_to_column(LUB* lub, std::int32_t n) {
  set_position(lub, n < 1 ? 0 : static_cast<std::int64_t>(n) - 1);
  return FOR_S_SUCCESS;
}
for_cond_t move_left(LUB* lub, std::int32_t n) {
  set_position(lub, position(lub) - n);
  return FOR_S_SUCCESS;
}

// A string item on input passes over its characters, which count for SIZE=
// as far as the record holds them.
for_cond_t pass_string(LUB* lub, std::int32_t n) {
  const std::int32_t avail = left_in_record(lub);
  lub->fin_size_count += n < avail ? n : avail;
  set_position(lub, position(lub) + n);
  return FOR_S_SUCCESS;
}

const for_fmt_positioner kInputPositions = {move_right, move_to_column, move_left, position,
                                            pass_string};

// ---- Fields ------------------------------------------------------------------

bool nonadvancing(LUB* lub) { return state_of(block_of(lub)).nonadvancing != 0; }

// The characters a field gives its conversion.
struct field_text {
  const char* text;
  std::int32_t len;       // characters given to the conversion
  std::int32_t used;      // characters of the record it takes, with a terminating comma
  std::int32_t padded;    // blanks added after the record's end
};

constexpr std::int32_t kLocalField = 128;

// A field that the record ends before its width is filled: padded with
// blanks under pad mode, an error without it when STANDARD_LAYOUT asks
// for one, else as short as the record leaves it. A non-advancing READ
// notes the end of the record. The padded field holds only as many blanks
// as can matter to the conversion; the position still moves over all w.
for_io_fail short_field(LUB* lub, const for_fmt_block* blk, const for_value& v, std::int32_t w,
                        std::int32_t avail, char* local, char** heap, field_text* f) {
  in_state& st = state_of(block_of(lub));
  const bool nonadv = st.nonadvancing != 0;
  if (st.pad && !(nonadv && avail == 0)) {
    const std::int32_t limit = for__fmt_pad_limit(edit(blk), v);
    const std::int32_t blanks = w - avail < limit ? w - avail : limit;
    const std::int32_t len = avail + blanks;
    char* scratch = local;
    if (len > kLocalField) {
      void* p = nullptr;
      if (for__get_vm(static_cast<std::uint32_t>(len), 0, &p) != FOR_S_SUCCESS)
        return for_io_failure(FOR_S_INSVIRMEM);
      scratch = *heap = static_cast<char*>(p);
    }
    std::memcpy(scratch, f->text, static_cast<std::size_t>(avail));
    std::memset(scratch + avail, ' ', static_cast<std::size_t>(blanks));
    f->text = scratch;
    f->len = len;
    f->padded = w - avail;
  } else if (!st.pad && (lub->mode_flags & lub_mode::STANDARD_LAYOUT)) {
    return for_io_failure(nonadv ? FOR_S_ENDRECDUR : FOR_S_INPSTAREQ);
  }
  if (nonadv) st.eor = 1;
  return FOR_IO_OK;
}

// The offset of the first comma among n characters, or -1. Most fields
// are short: they are scanned here rather than through a library call.
std::int32_t find_comma(const char* t, std::int32_t n) {
  if (n > 32) {
    const void* p = std::memchr(t, ',', static_cast<std::size_t>(n));
    return p ? static_cast<std::int32_t>(static_cast<const char*>(p) - t) : -1;
  }
  for (std::int32_t i = 0; i < n; ++i)
    if (t[i] == ',') return i;
  return -1;
}

// Finds the field of width w at the position: up to w characters, ended
// early by a comma except under A.
for_io_fail take_field(LUB* lub, for_fmt_block* blk, const for_value& v, std::int32_t w,
                       char* local, char** heap, field_text* f) {
  const std::int32_t avail = left_in_record(lub);
  const std::int32_t scan = w < avail ? w : avail;
  f->text = reinterpret_cast<const char*>(lub->cur);
  f->len = scan;
  f->used = scan;
  f->padded = 0;
  if (for__fmt_comma_ends_field(edit(blk).op)) {
    const std::int32_t comma = find_comma(f->text, scan);
    if (comma >= 0) {
      f->len = comma;
      f->used = comma + 1;
      return FOR_IO_OK;
    }
  }
  if (avail >= w) return FOR_IO_OK;
  return short_field(lub, blk, v, w, avail, local, heap, f);
}

void store_size(LUB* lub) {
  if (lub->fin_size_var && nonadvancing(lub))
    for__fmt_store_count(lub->fin_size_var, static_cast<std::uint8_t>(lub->fin_size_type),
                         lub->fin_size_count);
}

// Moves over a field: the characters it used, then the blanks it was
// padded with. A without w on an external unit moves by the item's length
// even where the record is shorter.
void advance_over(LUB* lub, const for_fmt_block* blk, const field_text& f, std::int32_t w,
                  std::int64_t start) {
  lub->cur += f.used;
  lub->fin_size_count += f.used;
  if (f.padded) set_position(lub, position(lub) + f.padded);
  if (edit(blk).op == FOR_FMT_A && f.used < w &&
      static_cast<FileKind>(state_of(block_of(lub)).kind) != FileKind::INTERNAL &&
      !(lub->mode_flags & lub_mode::STANDARD_LAYOUT) && position(lub) < start + w)
    set_position(lub, start + w);
}

// A field the record holds whole and no comma cuts short.
for_io_fail read_whole_field(LUB* lub, for_fmt_block* blk, const for_value& v, std::int32_t w) {
  const char* text = reinterpret_cast<const char*>(lub->cur);
  const for_cond_t c = for__edit_in(lub, edit(blk), v, text, w);
  lub->cur += w;
  lub->fin_size_count += w;
  return c == FOR_S_SUCCESS ? FOR_IO_OK : for_io_failure(c);
}

for_io_fail read_field(LUB* lub, for_fmt_block* blk, const for_value& v) {
  std::int32_t w = for__fmt_field_width(edit(blk), v);
  if (w < 0) w = 0;
  if (left_in_record(lub) >= w) {
    // Iw into INTEGER(4): a plain decimal field holds no comma to look for.
    std::int32_t value;
    const char* text = reinterpret_cast<const char*>(lub->cur);
    if ((edit(blk).op == FOR_FMT_IW || edit(blk).op == FOR_FMT_IWM) && v.type == FOR_TYPE_INT4 &&
        for__plain_decimal(text, w, &value)) {
      std::memcpy(const_cast<char*>(v.addr), &value, 4);
      lub->cur += w;
      lub->fin_size_count += w;
      return FOR_IO_OK;
    }
    if (!for__fmt_comma_ends_field(edit(blk).op) || find_comma(text, w) < 0)
      return read_whole_field(lub, blk, v, w);
  }
  char local[kLocalField];
  char* heap = nullptr;
  field_text f;
  const std::int64_t start = position(lub);
  for_io_fail fail = take_field(lub, blk, v, w, local, &heap, &f);
  if (fail.failed()) return fail;
  const for_cond_t c = for__edit_in(lub, edit(blk), v, f.text, f.len);
  if (heap) for__free_vm(heap);
  advance_over(lub, blk, f, w, start);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  if (state_of(blk).eor) return for_io_failure(FOR_S_ENDRECDUR);
  return FOR_IO_OK;
}

// Q: the characters left in the record, into an integer or logical item.
for_io_fail read_q(LUB* lub, const for_value& v) {
  const for_type_class c = for_type(v.type).cls;
  if (c != FOR_CLASS_INTEGER && c != FOR_CLASS_UNSIGNED && c != FOR_CLASS_LOGICAL)
    return for_io_failure(FOR_S_FORVARMIS);
  for__fmt_store_count(const_cast<char*>(v.addr), v.type, left_in_record(lub));
  return FOR_IO_OK;
}

// A string on input is passed over: its characters of the record count as
// transferred. The format itself is never written.
void skip_string(LUB* lub, const for_fmt_block* blk) {
  const std::int32_t avail = left_in_record(lub);
  const std::int32_t n = edit(blk).string_len;
  lub->fin_size_count += n < avail ? n : avail;
  set_position(lub, position(lub) + n);
}

// Carries out a non-data descriptor the interpreter handed out.
for_io_fail act_on_control(LUB* lub, for_fmt_block* blk) {
  switch (edit(blk).op) {
    case FOR_FMT_SLASH:
      for (std::int32_t i = 0; i < (edit(blk).r < 1 ? 1 : edit(blk).r); ++i) {
        for_io_fail f = next_record(lub);
        if (f.failed()) return f;
      }
      return FOR_IO_OK;
    case FOR_FMT_STRING: skip_string(lub, blk); return FOR_IO_OK;
    default: return FOR_IO_OK;   // "$", backslash, and ":" with items left
  }
}

bool takes_value(std::uint8_t op) { return for_fmt_is_data_op(op) || op == FOR_FMT_Q; }

// The next data descriptor for a value: the current one again while its
// repeat count lasts, else the interpreter's next, reading the next record
// for "/" and reversion on the way.
for_io_fail next_data_descriptor(LUB* lub, for_fmt_block* blk) {
  if (takes_value(edit(blk).op)) {
    if (edit(blk).r >= 2) {
      --edit(blk).r;
      return FOR_IO_OK;
    }
    // "(rD)" after its first pass: reversion leaves the interpreter exactly
    // where it is now, with D's count renewed, so only the record changes.
    const std::int32_t simple_r = state_of(blk).simple_r;
    if (simple_r > 0 && for_fmt_is_data_op(edit(blk).op)) {
      for_io_fail f = next_record(lub);
      edit(blk).r = simple_r;
      return f;
    }
  }
  state_of(blk).at_end = 0;
  for (;;) {
    for_cond_t c = for__fmt_next(blk, kInputPositions, &edit(blk));
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    if (takes_value(edit(blk).op)) return FOR_IO_OK;
    if (edit(blk).op == FOR_FMT_CLOSE) {
      if (!(blk->flags & fmt_flag::DATA_SEEN)) return for_io_failure(FOR_S_INFFORLOO);
      blk->flags &= ~fmt_flag::DATA_SEEN;
      for_io_fail f = next_record(lub);
      if (f.failed()) return f;
      continue;
    }
    for_io_fail f = act_on_control(lub, blk);
    if (f.failed()) return f;
  }
}

// An item of the one-descriptor shape around the data descriptor: a
// string passes over its characters, X moves right.
void simple_item(LUB* lub, const for_fmt_desc& d) {
  if (d.op == FOR_FMT_X) {
    if (d.r > 0) move_right(lub, d.r);
  } else if (d.length) {
    pass_string(lub, static_cast<std::int32_t>(d.length));
  }
}

// The first value under a format of strings and X around one data
// descriptor: the items are taken from the decoded format straight, the
// ones after the descriptor too (the walk would carry them out before the
// next value or at the statement's end alike), and the walk is left at
// the format's end.
for_io_fail simple_value(LUB* lub, for_fmt_block* blk, const for_value& v) {
  in_state& st = state_of(blk);
  const for_fmt_site* s = blk->site;
  const std::uint32_t data = static_cast<std::uint32_t>(s->data);
  st.simple = 0;
  for (std::uint32_t i = 1; i < data; ++i) simple_item(lub, s->item[i]);
  for__fmt_take_site_data(blk, data, &st.ed);
  for_io_fail f = read_field(lub, blk, v);
  if (f.failed()) return f;
  for (std::uint32_t i = data + 1; i + 1 < s->count; ++i) simple_item(lub, s->item[i]);
  blk->cur_item = s->bytes + s->at[s->count - 1];
  st.at_end = 1;
  return FOR_IO_OK;
}

for_io_fail transfer_value(LUB* lub, const for_value& v) {
  for_fmt_block* blk = block_of(lub);
  if (state_of(blk).simple) return simple_value(lub, blk, v);
  for_io_fail f = next_data_descriptor(lub, blk);
  if (f.failed()) return f;
  if (edit(blk).op == FOR_FMT_Q) return read_q(lub, v);
  return read_field(lub, blk, v);
}

// ---- Protocol routines ---------------------------------------------------------

void free_compiled(for_fmt_block* blk) { for__fmt_release_format(&state_of(blk).hold); }

void close_open_record(LUB* lub) {
  lub->fin_flags &= ~RECORD_OPEN;
  if (lub->share) lub->share->in_record_open = 0;
}

// A failure ends the statement: the SIZE= count is stored, the record is
// no longer open and the compiled format is freed.
for_io_fail failed(LUB* lub, for_io_fail f) {
  store_size(lub);
  close_open_record(lub);
  lub->mode_flags &= ~SIZE_PRESENT;
  free_compiled(block_of(lub));
  return f;
}

// One element: one value, or the two parts of a complex one.
inline for_io_fail element(LUB* lub, std::uint8_t type, std::uint32_t part, bool complex, char* p) {
  for_value v = {type, part, p};
  for_io_fail f = transfer_value(lub, v);
  if (f.failed() || !complex) return f;
  v.addr = p + part;
  return transfer_value(lub, v);
}

bool integer_width_op(std::uint8_t op) { return op == FOR_FMT_IW || op == FOR_FMT_IWM; }

// "(rIw)" over INTEGER(4) elements once Iw has been handed out: the common
// read of a table of integers, without the general per-value steps. Each
// value takes Iw again or, at the end of the format, the next record; a
// field that is not a plain decimal whole in its record goes through the
// general field reader. Returns the elements done (all of them unless *f
// failed).
std::uint64_t integer_run(LUB* lub, for_fmt_block* blk, char* p, std::uint64_t n, for_io_fail* f) {
  const std::int32_t simple_r = state_of(blk).simple_r;
  const std::int32_t w = edit(blk).w;
  for (std::uint64_t i = 0; i < n; ++i, p += 4) {
    if (edit(blk).r >= 2) {
      --edit(blk).r;
    } else {
      *f = next_record(lub);
      if (f->failed()) return i;
      edit(blk).r = simple_r;
    }
    std::int32_t value;
    if (left_in_record(lub) >= w &&
        for__plain_decimal(reinterpret_cast<const char*>(lub->cur), w, &value)) {
      std::memcpy(p, &value, 4);
      lub->cur += w;
      lub->fin_size_count += w;
      continue;
    }
    *f = read_field(lub, blk, for_value{FOR_TYPE_INT4, 4, p});
    if (f->failed()) return i;
  }
  return n;
}

for_io_fail integer_values(LUB* lub, const for_item& it) {
  for_fmt_block* blk = block_of(lub);
  char* p = it.addr;
  for (std::uint64_t i = 0; i < it.count;) {
    for_io_fail f = FOR_IO_OK;
    if (integer_width_op(edit(blk).op) && edit(blk).w > 0 && !(edit(blk).flags & FOR_EDIT_MIN_WIDTH)) {
      const std::uint64_t done = integer_run(lub, blk, p, it.count - i, &f);
      i += done;
      p += 4 * done;
    } else {
      f = element(lub, it.type, 4, false, p);
      ++i;
      p += 4;
    }
    if (f.failed()) return f;
  }
  return FOR_IO_OK;
}

for_io_fail item_values(LUB* lub, const for_item& it) {
  const bool complex = for_type(it.type).cls == FOR_CLASS_COMPLEX;
  const std::uint32_t part = complex ? it.elem_len / 2 : it.elem_len;
  if (it.contiguous() && it.type == FOR_TYPE_INT4 && it.elem_len == 4 &&
      state_of(block_of(lub)).simple_r > 0)
    return integer_values(lub, it);
  // Contiguous items are walked directly; sections through the odometer.
  if (it.contiguous()) {
    char* p = it.addr;
    for (std::uint64_t i = 0; i < it.count; ++i, p += it.elem_len) {
      for_io_fail f = element(lub, it.type, part, complex, p);
      if (f.failed()) return f;
    }
    return FOR_IO_OK;
  }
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

for_io_fail item(LUB* lub, const for_item& it) {
  for_io_fail f = item_values(lub, it);
  return f.failed() ? failed(lub, f) : f;
}

// After the last item the format goes on up to its next data descriptor, a
// colon or its end, so that trailing "/" pass over records.
for_io_fail finish_format(LUB* lub, for_fmt_block* blk) {
  if (state_of(blk).at_end) return FOR_IO_OK;
  if (takes_value(edit(blk).op) && edit(blk).r >= 2) return FOR_IO_OK;
  blk->flags |= fmt_flag::NO_EXPR_CHECK;
  for (;;) {
    for_cond_t c = for__fmt_next(blk, kInputPositions, &edit(blk));
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    const std::uint8_t op = edit(blk).op;
    if (op == FOR_FMT_CLOSE || op == FOR_FMT_COLON || takes_value(op) || op == FOR_FMT_INVALID)
      return FOR_IO_OK;
    for_io_fail f = act_on_control(lub, blk);
    if (f.failed()) return f;
  }
}

for_io_fail finish(LUB* lub) {
  for_fmt_block* blk = block_of(lub);
  in_state& st = state_of(blk);
  for_io_fail f = finish_format(lub, blk);
  if (!f.failed() && static_cast<FileKind>(st.kind) == FileKind::DIRECT) f = for__fmt_store_assoc(lub);
  if (f.failed()) return failed(lub, f);
  if (st.nonadvancing && static_cast<FileKind>(st.kind) == FileKind::SEQUENTIAL) {
    lub->fin_rec_begin = st.rec_begin;
    lub->fin_flags |= RECORD_OPEN;
    if (lub->share) lub->share->in_record_open = 1;
  }
  store_size(lub);
  lub->mode_flags &= ~SIZE_PRESENT;
  free_compiled(blk);
  return FOR_IO_OK;
}

// A record that a non-advancing READ left open and that nothing has
// disturbed since (a write or a positioning gives back what was read ahead).
bool record_left_open(const LUB* lub) {
  if (!(lub->fin_flags & RECORD_OPEN) || !(lub->status_flags & lub_status::READ_AHEAD)) return false;
  return lub->share == nullptr || lub->share->in_record_open;
}

for_io_fail take_size(LUB* lub, const for_stmt_args& a) {
  lub->fin_size_var = nullptr;
  lub->fin_size_count = 0;
  if (!a.has_size) return FOR_IO_OK;
  const std::uint8_t type = a.size.type;
  if (type < FOR_TYPE_INT1 || type > FOR_TYPE_LOGICAL8) return for_io_failure(FOR_S_INVARGFOR);
  for__fmt_store_count(a.size.addr, type, 0);
  lub->fin_size_var = a.size.addr;
  lub->fin_size_type = type;
  lub->mode_flags |= SIZE_PRESENT;
  return FOR_IO_OK;
}

// Blank mode at statement start: the unit's BLANK= on an external unit; on
// an internal file BZ only in the second compatibility mode.
void set_blank_mode(LUB* lub, for_fmt_block* blk, FileKind kind) {
  bool zero;
  if (kind == FileKind::INTERNAL) zero = (lub->status_flags & lub_status::ALT_COMPAT) != 0;
  else zero = !(lub->status_flags & lub_status::BLANK_NULL);
  blk->flags |= zero ? fmt_flag::BZ : fmt_flag::BN;
}

for_io_fail first_record(LUB* lub, in_state& st, const for_stmt_args& a) {
  switch (static_cast<FileKind>(a.file_kind)) {
    case FileKind::INTERNAL: return internal_record(lub, 0);
    case FileKind::DIRECT:
      if (a.recno <= 0 || (lub->maxrec && a.recno > lub->maxrec))
        return for_io_failure(FOR_S_RECNUMOUT);
      lub->recno = a.recno;
      return read_direct_record(lub);
    default:
      if (record_left_open(lub)) {
        st.rec_begin = lub->fin_rec_begin;
        return FOR_IO_OK;
      }
      close_open_record(lub);
      lub->fin_overshoot = 0;
      return read_seq_record(lub);
  }
}

// The repeat count r of a format that is "(rD)" for one data descriptor D
// without variable format expressions; 0 for any other format.
std::int32_t simple_repeat(const for_fmt_block* blk) {
  if (const for_fmt_site* s = blk->site) {
    const for_fmt_desc& d = s->item[1];
    if (s->count != 3 || s->item[0].op != FOR_FMT_OPEN) return 0;
    return for_fmt_is_data_op(d.op) && d.expr_flags == 0 && d.r >= 1 ? d.r : 0;
  }
  const std::uint8_t* fmt = blk->fmt_start;
  for_fmt_desc open, data, close;
  if (for_fmt_read_item(fmt, &open) != FOR_S_SUCCESS || open.op != FOR_FMT_OPEN) return 0;
  const std::uint8_t* at = fmt + open.size;
  if (for_fmt_read_item(at, &data) != FOR_S_SUCCESS || !for_fmt_is_data_op(data.op) ||
      data.expr_flags != 0 || data.r < 1)
    return 0;
  if (for_fmt_read_item(at + data.size, &close) != FOR_S_SUCCESS || close.op != FOR_FMT_CLOSE) return 0;
  return data.r;
}

for_io_fail prepare_statement(LUB* lub, for_fmt_block* blk, const for_stmt_args& a) {
  const auto kind = static_cast<FileKind>(a.file_kind);
  in_state& st = state_of(blk);
  st.kind = a.file_kind;
  bool no = false;
  for_io_fail f = for__fmt_advance_value(a.advance, a.advance_len, &no);
  if (f.failed()) return f;
  st.nonadvancing = no ? 1 : 0;
  f = take_size(lub, a);
  if (f.failed()) return f;
  f = for__fmt_take_format(lub, blk, a.format, a.control_word, a.expr_slot, &st.hold);
  if (f.failed()) return f;
  st.simple = blk->site && blk->site->data > 0 && !no && !a.has_size;
  set_blank_mode(lub, blk, kind);
  st.simple_r = simple_repeat(blk);
  f = first_record(lub, st, a);
  if (f.failed()) return f;
  const bool pad = (lub->mode_flags & lub_mode::PAD_YES) ||
                   (kind == FileKind::INTERNAL && (lub->mode_flags & lub_mode::STANDARD_LAYOUT));
  st.pad = pad ? 1 : 0;
  if (pad) lub->mode_flags |= lub_mode::PAD_STMT;
  if (!st.nonadvancing) close_open_record(lub);
  return FOR_IO_OK;
}

for_io_fail prepare(LUB* lub, const for_stmt_args& a) {
  // The current descriptor is set by the first step but for its op and
  // count, which say there is none yet.
  for_io_fail f = for__fmt_ensure_block(lub, offsetof(in_state, ed));
  if (f.failed()) return f;
  edit(block_of(lub)).op = 0;
  edit(block_of(lub)).r = 0;
  f = prepare_statement(lub, block_of(lub), a);
  return f.failed() ? failed(lub, f) : f;
}

for_io_fail check_sequential(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if ((st & lub_status::DIRECT) && !(lub->mode_flags & lub_mode::COMPAT))
    return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (!(st & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

for_io_fail check_direct(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::KEYED) return {FOR_S_DIRIOKEY, FOR_S_MIXFILACC};
  if (!(st & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  if ((lub->mode_flags & lub_mode::COMPAT) && !(st & lub_status::DIRECT))
    return for_io_failure(FOR_S_DIRIOCON);
  return FOR_IO_OK;
}

const for_stmt_kind kSequential = {FOR_STMT_READ, FOR_ACC_SEQUENTIAL, FOR_STAT_OLD,
                                   FOR_FORM_FORMATTED, true, nullptr, false,
                                   check_sequential, prepare, item, finish};
const for_stmt_kind kDirect = {FOR_STMT_READ, FOR_ACC_DIRECT, FOR_STAT_OLD, FOR_FORM_FORMATTED,
                               true, nullptr, false, check_direct, prepare, item, finish};
const for_stmt_kind kInternal = {FOR_STMT_READ, 0, 0, 0, true, "Internal Formatted Read", false,
                                 nullptr, prepare, item, finish};

// ---- The one-value statement ---------------------------------------------------
//
// READ (u, fmt) x of one INTEGER(4) under Iw or Iw.m, or one REAL(4) or
// REAL(8) under a real edit, with the format "(D)" for that one descriptor,
// the read compiled code makes most: when the next line of the file lies
// whole in the bytes read ahead and holds the field whole (a plain decimal
// for Iw; no comma for a real, whose conversion is then clean), carried out
// from the lookup to the release in one piece, leaving the unit as the
// general path would (the record taken, counted and positioned after the
// field, the SIZE= count and the open record mark cleared). Anything else
// goes the general way before anything changed.

// The units the one-value READ takes: connected, formatted, not direct
// access, no record left open by a non-advancing READ.
bool plain_read_unit(const LUB* lub) {
  constexpr std::uint32_t kOn = lub_status::CONNECTED | lub_status::FORMATTED;
  if ((lub->status_flags & (kOn | lub_status::DIRECT)) != kOn || lub->formatted_block == nullptr)
    return false;
  return !(lub->fin_flags & RECORD_OPEN);
}

bool one_value_item(const for_item& it) {
  return it.rank == 0 && it.count == 1 &&
         (it.type == FOR_TYPE_INT4 || it.type == FOR_TYPE_REAL4 || it.type == FOR_TYPE_REAL8);
}

bool real_kind(for_edit_kind k) {
  using K = for_edit_kind;
  return k == K::F || k == K::E || k == K::D || k == K::G || k == K::EN || k == K::ES;
}

// The descriptor when the site is "(D)" for one descriptor D with its width
// that the item takes: Iw or Iw.m for the integer, a real edit for a real.
const for_fmt_edit* one_value_edit(const for_fmt_site& s, const for_item& it) {
  if (s.count != 3 || s.data != 1) return nullptr;
  const for_fmt_edit& ed = s.edit[1];
  if ((ed.flags & (FOR_EDIT_HAS_W | FOR_EDIT_MIN_WIDTH)) != FOR_EDIT_HAS_W || ed.w <= 0)
    return nullptr;
  const bool fits = it.type == FOR_TYPE_INT4 ? ed.op == FOR_FMT_IW || ed.op == FOR_FMT_IWM
                                             : real_kind(ed.kind);
  return fits ? &ed : nullptr;
}

// The value of the field of w characters at text into `value` (the item's
// size): true when the conversion was clean. The integer's plain decimal
// inline, the real through its conversion.
[[gnu::always_inline]] inline bool one_value_field(const LUB* lub, const for_fmt_edit& site_ed,
                                                   const for_item& it, const char* text,
                                                   std::int32_t w, char* value);

bool one_real_field(const LUB* lub, const for_fmt_edit& site_ed, const for_item& it,
                    const char* text, std::int32_t w, char* value) {
  if (find_comma(text, w) >= 0) return false;
  for_fmt_edit ed = site_ed;
  ed.k = 0;   // no P in this shape; the blank mode is the unit's BLANK=
  ed.modes = fmt_flag::DATA_SEEN |
             ((lub->status_flags & lub_status::BLANK_NULL) ? fmt_flag::BN : fmt_flag::BZ);
  const for_value v = {it.type, it.elem_len, value};
  return for__edit_in(lub, ed, v, text, w) == FOR_S_SUCCESS;
}

inline bool one_value_field(const LUB* lub, const for_fmt_edit& site_ed, const for_item& it,
                            const char* text, std::int32_t w, char* value) {
  if (it.type != FOR_TYPE_INT4) return one_real_field(lub, site_ed, it, text, w, value);
  std::int32_t v;
  if (!for__plain_decimal(text, w, &v)) return false;
  std::memcpy(value, &v, 4);
  return true;
}

// The record from first to last taken, positioned after its field of w.
void take_one_field(LUB* lub, std::uint8_t* first, std::uint8_t* last, std::uint8_t* next,
                    std::int32_t w) {
  for__get_take_line(lub, first, last, next);
  if (lub->share) lub->share->in_record_open = 0;
  ++lub->recno;
  lub->mode_flags &= ~(lub_mode::POSITION_UNKNOWN | SIZE_PRESENT);
  lub->fin_size_var = nullptr;
  lub->fin_size_count = w;
  lub->fin_overshoot = 0;
  lub->item_pos = first;
  lub->cur = first + w;
}

std::int32_t read_one(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                      const for_stmt_args& a, const for_item& it) {
  if (unit == FOR_UNIT_INTERNAL) return for__stmt_start_one(kind, block, unit, a, it);
  LUB* lub = nullptr;
  const for_cond_t c = lub_get(unit, &lub, block, kind.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, a.control_word);
  for__stmt_copy_bits(lub, kind.takes_eor_and_quiet, a.control_word);
  const for_fmt_site* s = nullptr;
  if (one_value_item(it) && plain_read_unit(lub) && !(a.control_word & for_cw::FORMAT_TEXT))
    s = for__fmt_kept_site(a.format);
  const for_fmt_edit* ed = s ? one_value_edit(*s, it) : nullptr;
  std::uint8_t *first, *last, *next;
  alignas(8) char value[8];
  if (ed == nullptr || !for__get_peek_line(lub, &first, &last, &next) || last - first < ed->w ||
      !one_value_field(lub, *ed, it, reinterpret_cast<const char*>(first), ed->w, value))
    return for__stmt_one_on(kind, lub, a, it);
  take_one_field(lub, first, last, next, ed->w);
  if (it.elem_len == 8) std::memcpy(it.addr, value, 8);
  else std::memcpy(it.addr, value, 4);
  return for__stmt_release(lub);
}

// READ (s, fmt) x of one value from a CHARACTER scalar s under "(D)": the
// field is the first w bytes of the variable, converted straight from it
// when it lies in the record whole and its conversion is clean (the blank
// mode of an internal file is BN). Anything else goes the general way
// before anything changed.
bool one_internal_field(const for_fmt_edit& site_ed, const for_item& it, const char* text,
                        std::int32_t w, char* value) {
  if (it.type == FOR_TYPE_INT4) {
    std::int32_t v;
    if (!for__plain_decimal(text, w, &v)) return false;
    std::memcpy(value, &v, 4);
    return true;
  }
  if (find_comma(text, w) >= 0) return false;
  for_fmt_edit ed = site_ed;
  ed.k = 0;
  ed.modes = fmt_flag::DATA_SEEN | fmt_flag::BN;
  const for_value v = {it.type, it.elem_len, value};
  return for__edit_in(&for__plain_internal_lub, ed, v, text, w) == FOR_S_SUCCESS;
}

std::int32_t read_internal(const for_stmt_kind& kind, for_stmt_block* block,
                           const for_stmt_args& a, const std::uint8_t* desc,
                           const std::uint32_t* args) {
  for_internal_one one;
  if (!for__stmt_internal_plain(a) || !for__stmt_internal_one(a, desc, args, &one) ||
      !one_value_item(one.item))
    return for__stmt_start_internal(kind, block, a, desc, args);
  const for_fmt_site* s = one.site;
  const for_fmt_edit* ed = s ? one_value_edit(*s, one.item) : nullptr;
  alignas(8) char value[8];
  if (ed == nullptr || static_cast<std::uint32_t>(ed->w) > one.len ||
      !one_internal_field(*ed, one.item, one.var, ed->w, value))
    return for__stmt_start_internal(kind, block, a, desc, args);
  if (one.item.elem_len == 8) std::memcpy(one.item.addr, value, 8);
  else std::memcpy(one.item.addr, value, 4);
  return 0;
}

// The opening every entry shares: the statement's arguments on the stack,
// ADVANCE= and SIZE= off the front of the items when control-word bits 19
// and 20 say they are there (internal files have neither), then the
// protocol's start.
std::int32_t start(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                   std::uint32_t cw, std::uint32_t extra, const void* format, FileKind file,
                   std::int32_t recno, const std::uint8_t* desc, const std::uint32_t* args) {
  for_stmt_args a =
      for__fmt_stmt_args(block, cw, extra, format, static_cast<std::uint32_t>(file), recno);
  if (file == FileKind::INTERNAL) return read_internal(kind, block, a, desc, args);
  for__fmt_take_char_item((cw & for_cw::ADVANCE) != 0, &desc, &args, &a.advance, &a.advance_len);
  a.has_size = (cw & for_cw::SIZE) && for__fmt_take_item(&desc, &args, &a.size);
  for_item one;
  if (!(cw & (for_cw::ADVANCE | for_cw::SIZE)) && for__fmt_one_item(desc, args, &one))
    return file == FileKind::SEQUENTIAL ? read_one(kind, block, unit, a, one)
                                        : for__stmt_start_one(kind, block, unit, a, one);
  return for__stmt_start(kind, block, unit, a, desc, args);
}

}  // namespace

FOR_EXPORT std::int32_t for_read_seq_fmt(for_stmt_block* block, std::int32_t unit,
                                         std::uint32_t cw, const std::uint8_t* desc,
                                         const std::uint32_t* args, const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kSequential, block, unit, cw, extra, format, FileKind::SEQUENTIAL, 0, desc, args);
}

FOR_EXPORT std::int32_t for_read_seq_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args) {
  return for__stmt_items(kSequential, block, desc, args);
}

FOR_EXPORT std::int32_t for_read_dir_fmt(for_stmt_block* block, std::int32_t unit,
                                         std::uint32_t cw, const std::uint8_t* desc,
                                         const std::uint32_t* args, std::int32_t recno,
                                         const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kDirect, block, unit, cw, extra, format, FileKind::DIRECT, recno, desc, args);
}

FOR_EXPORT std::int32_t for_read_dir_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args) {
  return for__stmt_items(kDirect, block, desc, args);
}

FOR_EXPORT std::int32_t for_read_int_fmt(for_stmt_block* block, std::uint32_t cw,
                                         const std::uint8_t* desc, const std::uint32_t* args,
                                         const void* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return start(kInternal, block, FOR_UNIT_INTERNAL, cw, extra, format, FileKind::INTERNAL, 0,
               desc, args);
}

FOR_EXPORT std::int32_t for_read_int_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args) {
  return for__stmt_items(kInternal, block, desc, args);
}
