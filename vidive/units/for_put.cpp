// The record output layer: framing of every record type, FORTRAN carriage
// control, BUFFERED collection of records, the first-write truncation of a
// sequential file and the line state that formatted units on one file or
// device share.
#include "for_put.h"
#include "for_entries.h"

#include <cstring>
#include <initializer_list>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_lub.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

std::uint32_t for__put_write_calls = 0;

// Formatted STREAM_LF records end in CR LF unless a program asked for line
// feeds alone (for_set_line_end). Input takes either ending.
bool for__lf_line_end = false;

FOR_EXPORT void for_set_line_end(std::int32_t lf_only) { for__lf_line_end = lf_only != 0; }

namespace {

constexpr char kModule[] = "for_put";
constexpr std::uint8_t LF = 10, CR = 13, FF = 12, SP = ' ';

bool os_write(plat::Handle h, const std::uint8_t* p, std::uint32_t n, std::uint32_t* done) {
  ++for__put_write_calls;
  *done = 0;
  return plat::write_file(h, p, n, done);
}

void reset_waiting(LUB* lub) {
  lub->pend_end = nullptr;
  lub->rec_end = lub->buf + lub->rec_bytes;
  lub->status_flags &= ~lub_status::OUT_PENDING;
}

// After a write that the system took only in part (a full disk): the
// first `taken` bytes of the waiting BUFFERED records are in the file, so
// only the rest waits, moved to the buffer's start, for the next flush.
void keep_untaken(LUB* lub, std::uint32_t taken) {
  if (taken == 0) return;
  const std::uint32_t left = static_cast<std::uint32_t>(lub->pend_end - lub->buf) - taken;
  std::memmove(lub->buf, lub->buf + taken, left);
  lub->pend_end = lub->buf + left;
  lub->rec_end = lub->pend_end + lub->rec_bytes;
}

// The failed record's first `taken` bytes reached the file. A sequential
// file on disk is cut back to the record's start, so that every record in
// it is whole; elsewhere (a pipe, a device) a formatted fragment gets a
// line end, so that the next record does not join it. A direct-access
// record has its place in the file, and later records may follow it.
void drop_fragment(LUB* lub, std::uint32_t taken) {
  if (taken == 0 || (lub->status_flags & lub_status::DIRECT)) return;  // a record slot: never cut
  if (lub->status_flags & lub_status::DISK) {
    const std::int64_t back = -static_cast<std::int64_t>(taken);
    if (plat::seek_file(lub->handle, back, plat::kFileCurrent, nullptr))
      plat::set_end_of_file(lub->handle);
  } else if (lub->status_flags & lub_status::FORMATTED) {
    const std::uint8_t end = lub->rectype == FOR_RT_STREAM_CR ? CR : LF;
    std::uint32_t done = 0;
    os_write(lub->handle, &end, 1, &done);
  }
}

// Writes `waiting` bytes of BUFFERED records from buf and, after them, n
// bytes of the record being written (at a, which then follows them). On a
// failure whatever the system took is accounted for; the system error
// stays the last error for the caller's report.
bool write_out(LUB* lub, std::uint32_t waiting, const std::uint8_t* a, std::uint32_t n) {
  const std::uint8_t* from = waiting ? lub->buf : a;
  std::uint32_t done = 0;
  // A console event that comes while waiting records are being written is
  // taken once the books say what reached the file: the exit path writes
  // the waiting records of a unit whose statement it interrupted, and
  // would write these a second time.
  plat::ConsoleSignalHold hold;
  hold.held = false;
  if (waiting) plat::hold_console_signals(&hold);
  const bool ok = os_write(lub->handle, from, waiting + n, &done);
  const std::uint32_t error = ok ? 0 : plat::last_error();
  if (ok) {
    reset_waiting(lub);
  } else if (done < waiting) {
    keep_untaken(lub, done);
  } else {
    reset_waiting(lub);
    drop_fragment(lub, done - waiting);
  }
  if (waiting) plat::release_console_signals(&hold);
  if (!ok) plat::set_last_error(error);
  return ok;
}

// Writes the records BUFFERED output collected, from buf to pend_end.
bool write_waiting(LUB* lub) {
  return write_out(lub, static_cast<std::uint32_t>(lub->pend_end - lub->buf), nullptr, 0);
}

bool formatted_direct(const LUB* lub) {
  return (lub->status_flags & lub_status::FORMATTED) && (lub->status_flags & lub_status::DIRECT);
}
bool compat(const LUB* lub) { return (lub->mode_flags & lub_mode::COMPAT) != 0; }

void store16le(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A 4-byte record length in the unit's byte order.
void store_length(const LUB* lub, std::uint8_t* p, std::uint32_t v) {
  if (lub->mode_flags & lub_mode::BIG_ENDIAN_DATA) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

// a + b < limit, in 32 bits and without overflow.
bool sum_below(std::uint32_t a, std::uint32_t b, std::uint32_t limit) {
  return a < limit && b < limit - a;
}

// The n bytes of a record at `off` and four bytes of framing fit in the
// buffer and its slack: off + n + 4 <= buf_size + slack.
bool framed_fits(const LUB* lub, std::uint32_t off, std::uint32_t n) {
  constexpr std::uint32_t kSpare = FOR_BUF_SLACK - 4;
  if (off > lub->buf_size) return std::uint64_t{off} + n <= std::uint64_t{lub->buf_size} + kSpare;
  const std::uint32_t left = lub->buf_size - off;
  return n <= left || n - left <= kSpare;
}

// The room check before framing: the record plus four bytes of framing must
// fit in the allocation (the buffer and its slack, so that a record of the
// full record length always has room for its terminator); the record may
// grow when its RECL was defaulted.
for_cond_t ensure_room(LUB* lub, std::uint32_t n, bool may_grow) {
  const std::uint32_t off = static_cast<std::uint32_t>(record_start(lub) - lub->buf);
  if (framed_fits(lub, off, n)) return FOR_S_SUCCESS;
  std::uint64_t used = std::uint64_t{off} + n;
  if (may_grow && (grow_record(lub, 512) == FOR_S_SUCCESS || grow_record(lub, 4) == FOR_S_SUCCESS))
    return FOR_S_SUCCESS;
  if (lub->buf_size < used || lub->rectype != FOR_RT_FIXED) return FOR_S_OUTSTAOVE;
  return FOR_S_SUCCESS;
}

// After a record's physical write: the first-write truncation.
for_cond_t after_write(LUB* lub) {
  lub->status_flags &= ~lub_status::AFTER_ENDFILE;
  if (lub->status_flags & lub_status::TRUNCATE) {
    lub->status_flags &= ~lub_status::TRUNCATE;
    if (!plat::set_end_of_file(lub->handle)) {
      lub->os_error = plat::last_error();
      return FOR_S_ERRDURWRI;
    }
  }
  return FOR_S_SUCCESS;
}

// Writes a range and carries out the first-write truncation.
for_cond_t write_range(LUB* lub, const std::uint8_t* p, std::uint32_t n) {
  if (raw_write(lub, p, n) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return after_write(lub);
}

// ---- FORTRAN carriage control ------------------------------------------------

// The bytes that go before and after the data of one record.
struct cc_frame {
  std::uint8_t prefix[5];
  std::uint32_t prefix_len;
  bool cr_after;       // a carriage return follows the data
  bool leaves_open;    // the line stays open ("$" and NUL)
  bool with_c;         // the control character itself is written before the data
};

void add(cc_frame* f, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) f->prefix[f->prefix_len++] = b;
}

// The table every file and every unit without the terminal variant uses.
cc_frame fortran_table(std::uint8_t c, bool owed, bool compat_mode) {
  cc_frame f{};
  f.cr_after = true;
  switch (c) {
    case '0':
      if (owed && compat_mode) add(&f, {LF, CR, LF});
      else if (owed) add(&f, {LF, LF});
      else if (compat_mode) add(&f, {CR, LF});
      else add(&f, {LF});
      break;
    case '1':
      if (!compat_mode) add(&f, {FF});
      else if (owed) add(&f, {LF, FF, CR, SP, CR});
      else add(&f, {FF, CR, SP, CR});
      break;
    case '+': break;
    case '$':
      if (owed) add(&f, {LF});
      f.cr_after = false;
      f.leaves_open = true;
      break;
    case 0:
      f.cr_after = false;
      f.leaves_open = true;
      break;
    default:
      if (owed) add(&f, {LF});
      break;
  }
  return f;
}

// The terminal variant (STANDARD_LAYOUT on a unit that writes to the
// terminal). *flushed_prompt tells the caller to leave the line state at
// "terminal at a fresh line".
cc_frame fortran_terminal(const for_shared_file* sf, std::uint8_t c, bool owed, bool compat_mode,
                          bool* flushed_prompt) {
  *flushed_prompt = false;
  if (sf && sf->out_pending) {
    *flushed_prompt = true;
    cc_frame f{};
    if (compat_mode && sf->term_fresh) {
      f.with_c = true;
      return f;
    }
    if (owed) f = fortran_table(c, true, compat_mode);
    f.cr_after = false;
    f.leaves_open = false;
    return f;
  }
  if (sf && sf->term_fresh) {
    cc_frame f{};
    f.leaves_open = (c == '$' || c == 0);
    f.cr_after = !f.leaves_open;
    f.with_c = compat_mode && f.cr_after;
    return f;
  }
  return fortran_table(c, owed, compat_mode);
}

// Applies FORTRAN carriage control to the record at s of n bytes: returns
// the range to write in *from, *len and updates the line state.
void apply_fortran(LUB* lub, std::uint8_t* s, std::uint32_t n, std::uint8_t** from,
                   std::uint32_t* len) {
  for_shared_file* sf = lub->share;
  const bool owed = sf && (sf->cr_owed || sf->line_open);
  const std::uint8_t c = s[5];
  if (n < 6) n = 6;
  std::uint8_t* data = s + 6;
  std::uint32_t dlen = n - 6;
  bool flushed_prompt = false;
  cc_frame f = ((lub->mode_flags & lub_mode::STANDARD_LAYOUT) && writes_to_terminal(lub))
                   ? fortran_terminal(sf, c, owed, compat(lub), &flushed_prompt)
                   : fortran_table(c, owed, compat(lub));
  if (f.cr_after) data[dlen++] = CR;
  std::uint8_t* start = data;
  if (f.with_c) *--start = c;
  for (std::uint32_t i = f.prefix_len; i > 0; --i) *--start = f.prefix[i - 1];
  *from = start;
  *len = static_cast<std::uint32_t>(data + dlen - start);
  if (!sf) return;
  if (flushed_prompt) {
    sf->cr_owed = 0;
    sf->line_open = 0;
    sf->term_fresh = 1;
  } else {
    sf->cr_owed = f.leaves_open ? 0 : 1;
    sf->line_open = f.leaves_open ? 1 : 0;
    sf->term_fresh = 0;
  }
  sf->last_writer = lub;
}

// The line state of a shared-file record, kept across a record's write.
struct line_state {
  std::uint8_t cr_owed, line_open, term_fresh;
  LUB* last_writer;
};

line_state line_state_of(const for_shared_file* sf) {
  if (!sf) return {};
  return {sf->cr_owed, sf->line_open, sf->term_fresh, sf->last_writer};
}

void restore_line_state(for_shared_file* sf, const line_state& s) {
  if (!sf) return;
  sf->cr_owed = s.cr_owed;
  sf->line_open = s.line_open;
  sf->term_fresh = s.term_fresh;
  sf->last_writer = s.last_writer;
}

// ---- LIST and NONE carriage control ------------------------------------------

void note_terminal_fresh(LUB* lub) {
  for_shared_file* sf = lub->share;
  if (sf && writes_to_terminal(lub)) sf->term_fresh = sf->out_pending ? 1 : 0;
}

// LIST: a line left open by another record gets its line feed first, then
// the record gets its own. Returns the record's new length.
for_cond_t apply_list(LUB* lub, std::uint8_t* s, std::uint32_t* n) {
  for_shared_file* sf = lub->share;
  const bool terminal = writes_to_terminal(lub);
  if (sf && (sf->cr_owed || sf->line_open)) {
    if (!(terminal && sf->term_fresh)) {
      static const std::uint8_t kLf = LF;
      if (raw_write(lub, &kLf, 1) < 0) {
        lub->os_error = plat::last_error();
        return FOR_S_ERRDURWRI;
      }
    }
    sf->cr_owed = 0;
    sf->line_open = 0;
  }
  const bool no_lf = (compat(lub) && formatted_direct(lub)) || lub->rectype == FOR_RT_STREAM_LF ||
                     (lub->mode_flags & lub_mode::PROMPT_PENDING) ||
                     (terminal && sf && sf->out_pending);
  if (!no_lf) {
    // A FIXED record keeps its length: the line feed takes its last byte.
    if (lub->rectype == FOR_RT_FIXED && *n > 0) s[*n - 1] = LF;
    else s[(*n)++] = LF;
  }
  lub->mode_flags &= ~lub_mode::PROMPT_PENDING;
  note_terminal_fresh(lub);
  return FOR_S_SUCCESS;
}

// The record-type stage of a formatted record. Returns the new length, or
// false for a record type a formatted record cannot have.
bool frame_formatted(LUB* lub, std::uint8_t* s, std::uint32_t* n) {
  const bool terminal_pending = writes_to_terminal(lub) && lub->share && lub->share->out_pending;
  switch (lub->rectype) {
    case FOR_RT_FIXED:
      if (*n < lub->rec_bytes) std::memset(s + *n, SP, lub->rec_bytes - *n);
      *n = lub->rec_bytes;
      if (compat(lub) && formatted_direct(lub) && lub->cc != FOR_CC_FORTRAN &&
          !(lub->mode_flags & lub_mode::PROMPT_PENDING) && !terminal_pending && *n >= 2) {
        s[*n - 2] = CR;
        s[*n - 1] = LF;
      }
      return true;
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2:
      store_length(lub, s, *n - 4);
      store_length(lub, s + *n, *n - 4);
      *n += 4;
      return true;
    case FOR_RT_STREAM: return true;
    case FOR_RT_STREAM_LF:
    case FOR_RT_STREAM_CR:
      if (lub->cc == FOR_CC_FORTRAN || (lub->mode_flags & lub_mode::PROMPT_PENDING) ||
          terminal_pending)
        return true;
      if (lub->rectype == FOR_RT_STREAM_CR || !for__lf_line_end) s[(*n)++] = CR;
      if (lub->rectype == FOR_RT_STREAM_LF) s[(*n)++] = LF;
      return true;
    default: return false;
  }
}

}  // namespace

// ---- The raw writer and the file position ----------------------------------------

std::int32_t raw_write(LUB* lub, const void* data, std::uint32_t n) {
  const std::uint8_t* a = static_cast<const std::uint8_t*>(data);
  if (lub == nullptr) {
    std::uint32_t done = 0;
    return os_write(plat::std_handle(plat::kStdOutput), a, n, &done) ? 1 : -1;
  }
  if (n == 0) {
    if (!(lub->status_flags & lub_status::OUT_PENDING) || lub->pend_end == nullptr) return 1;
    return write_waiting(lub) ? 1 : -1;
  }
  if (lub->pend_end != nullptr && a != lub->pend_end) {
    if (!write_waiting(lub)) return -1;
  }
  const bool in_buffer = a == lub->buf || (lub->pend_end != nullptr && a == lub->pend_end);
  // A record stays in the buffer while there is room after it for two
  // more of the unit's record length: off + n + 2 * rec_bytes < buf_size.
  const std::uint32_t off = in_buffer ? static_cast<std::uint32_t>(a - lub->buf) : 0;
  if ((lub->option_flags & lub_option::BUFFERED) && in_buffer && sum_below(off, n, lub->buf_size) &&
      sum_below(lub->rec_bytes, lub->rec_bytes, lub->buf_size - off - n)) {
    lub->pend_end = const_cast<std::uint8_t*>(a) + n;
    lub->status_flags |= lub_status::OUT_PENDING;
    lub->rec_end = lub->pend_end + lub->rec_bytes;
    return 1;
  }
  // One write for the waiting records and this one when it follows them.
  const std::uint32_t waiting =
      lub->pend_end != nullptr && a == lub->pend_end ? static_cast<std::uint32_t>(a - lub->buf) : 0;
  return write_out(lub, waiting, a, n) ? 1 : -1;
}

for_cond_t reposition(LUB* lub, std::int32_t adjust) {
  const bool ahead = (lub->status_flags & lub_status::READ_AHEAD) != 0;
  if (lub->status_flags & lub_status::DISK) {
    std::int64_t unused = (lub->rectype == FOR_RT_STREAM && ahead)
                              ? static_cast<std::int64_t>(lub->rec_end - lub->cur)
                              : lub->readahead;
    plat::set_last_error(0);
    if (!plat::seek_file(lub->handle, adjust - unused, plat::kFileCurrent, nullptr) &&
        plat::last_error() != 0) {
      lub->os_error = plat::last_error();
      return FOR_S_ERRDURWRI;
    }
  }
  lub->ra_pos = nullptr;
  lub->readahead = 0;
  lub->status_flags &= ~lub_status::READ_AHEAD;
  lub->cur = lub->buf;
  lub->rec_end = lub->buf;
  return FOR_S_SUCCESS;
}

// ---- Beginning a record ----------------------------------------------------------

void begin_output_record(LUB* lub) {
  std::uint8_t* s = record_start(lub);
  switch (lub->rectype) {
    case FOR_RT_SEGMENTED:
      store16le(s + 2, 1);
      lub->cur = s + 4;
      lub->rec_end = s + lub->rec_bytes;
      break;
    case FOR_RT_STREAM_LF:
    case FOR_RT_STREAM_CR:
      lub->cur = s;
      lub->rec_end = s + lub->rec_bytes - 1;
      break;
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2:
      lub->cur = s + 4;
      lub->rec_end = s + lub->rec_bytes - 4;
      break;
    default:  // FIXED, STREAM
      lub->cur = s;
      lub->rec_end = s + lub->rec_bytes;
      break;
  }
  lub->rec_high = nullptr;
  if (!(lub->status_flags & lub_status::FORMATTED)) return;
  if (compat(lub) && formatted_direct(lub) && lub->rectype == FOR_RT_FIXED) {
    lub->rec_end -= 2;
    return;
  }
  if ((lub->cc == FOR_CC_LIST || lub->cc == FOR_CC_FORTRAN) && lub->rectype != FOR_RT_STREAM_LF &&
      lub->rectype != FOR_RT_STREAM_CR)
    lub->rec_end -= 1;
  if (lub->cc == FOR_CC_FORTRAN) {
    // The control character's place holds a blank until the record's first
    // byte replaces it: an empty record has the blank control, never the
    // control byte of whatever record was built here before.
    lub->cur += 5;
    *lub->cur = SP;
  }
}

// ---- Putting records ------------------------------------------------------------

namespace {

// The unformatted record most programs write: VARIABLE, to a buffered
// unit, with room in the buffer after it for two more records. Its length
// words are stored and it joins the records waiting in the buffer, as the
// general path below would leave it. Returns false, having changed
// nothing, for any other.
bool put_buffered_variable(LUB* lub) {
  if ((lub->rectype != FOR_RT_VARIABLE && lub->rectype != FOR_RT_VARIABLE_2) ||
      !(lub->option_flags & lub_option::BUFFERED) || (lub->status_flags & lub_status::TRUNCATE))
    return false;
  std::uint8_t* s = record_start(lub);
  const std::uint32_t n = static_cast<std::uint32_t>(lub->cur - s);   // with the leading length
  if (n < 4 || !for__buffer_keeps(lub, s, n + 4)) return false;
  store_length(lub, s, n - 4);
  store_length(lub, s + n, n - 4);
  std::uint8_t* end = s + n + 4;
  lub->cur = end;
  lub->pend_end = end;
  lub->rec_end = end + lub->rec_bytes;
  lub->status_flags = (lub->status_flags | lub_status::OUT_PENDING) & ~lub_status::AFTER_ENDFILE;
  return true;
}

}  // namespace

for_cond_t put_unformatted_record(LUB* lub) {
  if (put_buffered_variable(lub)) return FOR_S_SUCCESS;
  std::uint32_t n = static_cast<std::uint32_t>(lub->cur - record_start(lub));
  for_cond_t c = ensure_room(lub, n, true);
  if (c != FOR_S_SUCCESS) return c;
  std::uint8_t* s = record_start(lub);
  switch (lub->rectype) {
    case FOR_RT_FIXED:
      if (n < lub->rec_bytes) std::memset(s + n, 0, lub->rec_bytes - n);
      n = lub->rec_bytes;
      break;
    case FOR_RT_SEGMENTED:
      store16le(s, n - 2);
      if (n & 1) s[n++] = 0;
      break;
    case FOR_RT_STREAM: break;
    case FOR_RT_STREAM_LF:
      s[n++] = CR;
      s[n++] = LF;
      break;
    case FOR_RT_STREAM_CR: s[n++] = CR; break;
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2:
      store_length(lub, s, n - 4);
      store_length(lub, s + n, n - 4);
      n += 4;
      break;
    default:
      return FOR_BUG_CHECK_CODE(kModule);
  }
  lub->cur = s + n;
  return write_range(lub, s, n);
}

namespace {

// The record most programs write: STREAM_LF under LIST carriage control to
// a buffered file, nothing owed on the line, no prompt, and room in the
// buffer after it for two more records. Its line end is appended in place
// and it joins the records waiting in the buffer, as the general path below
// would leave it. Returns false, having changed nothing, for any other.
bool put_buffered_line(LUB* lub) {
  if (lub->rectype != FOR_RT_STREAM_LF || lub->cc != FOR_CC_LIST) return false;
  if (!(lub->option_flags & lub_option::BUFFERED) || (lub->mode_flags & lub_mode::PROMPT_PENDING) ||
      (lub->status_flags & lub_status::TRUNCATE))
    return false;
  if (const for_shared_file* sf = lub->share) {
    if (sf->cr_owed | sf->line_open | sf->out_pending) return false;
  }
  std::uint8_t* end = lub->rec_high && lub->rec_high > lub->cur ? lub->rec_high : lub->cur;
  // The record, its line end and two more of the unit's records fit
  // before the buffer's end: off + line_end + 2 * rec_bytes < buf_size,
  // compared without overflow.
  const std::uint32_t line_end = for__lf_line_end ? 1 : 2;
  if (!for__buffer_keeps(lub, end, line_end) || writes_to_terminal(lub)) return false;
  if (line_end == 2) *end++ = CR;
  *end++ = LF;
  lub->rec_high = nullptr;
  lub->cur = end;
  lub->pend_end = end;
  lub->rec_end = end + lub->rec_bytes;
  lub->status_flags = (lub->status_flags | lub_status::OUT_PENDING) & ~lub_status::AFTER_ENDFILE;
  return true;
}

}  // namespace

for_cond_t put_formatted_record(LUB* lub) {
  if (put_buffered_line(lub)) return FOR_S_SUCCESS;
  std::uint8_t* end = lub->rec_high && lub->rec_high > lub->cur ? lub->rec_high : lub->cur;
  std::uint32_t n = static_cast<std::uint32_t>(end - record_start(lub));
  for_cond_t c = ensure_room(lub, n, lub->rectype != FOR_RT_FIXED);
  if (c != FOR_S_SUCCESS) return c;
  std::uint8_t* s = record_start(lub);
  if (!frame_formatted(lub, s, &n)) return FOR_BUG_CHECK_CODE(kModule);
  std::uint8_t* from = s;
  line_state before = line_state_of(lub->share);
  switch (lub->cc) {
    case FOR_CC_FORTRAN: apply_fortran(lub, s, n, &from, &n); break;
    case FOR_CC_LIST:
      c = apply_list(lub, s, &n);
      if (c != FOR_S_SUCCESS) return c;
      before.cr_owed = before.line_open = 0;  // the line left open has its line feed
      break;
    default: note_terminal_fresh(lub); break;
  }
  lub->rec_high = nullptr;
  lub->cur = from + n;
  if (raw_write(lub, from, n) < 0) {
    lub->os_error = plat::last_error();
    // A record that failed is not in the file: the line stands where it stood.
    restore_line_state(lub->share, before);
    return FOR_S_ERRDURWRI;
  }
  return after_write(lub);
}

for_cond_t put_direct_record(LUB* lub) {
  std::uint32_t n = static_cast<std::uint32_t>(lub->cur - lub->buf);
  const bool formatted = (lub->status_flags & lub_status::FORMATTED) != 0;
  if (n < lub->rec_bytes) {
    std::memset(lub->cur, formatted ? SP : 0, lub->rec_bytes - n);
    n = lub->rec_bytes;
  }
  if (compat(lub) && formatted_direct(lub)) {
    if (n >= 2) {
      lub->buf[n - 2] = CR;
      lub->buf[n - 1] = LF;
    }
  } else if (lub->cc == FOR_CC_LIST && n >= 1) {
    lub->buf[n - 1] = LF;
  }
  const std::int64_t offset = (static_cast<std::int64_t>(lub->recno) - 1) * n;
  plat::set_last_error(0);
  if (!plat::seek_file(lub->handle, offset, plat::kFileBegin, nullptr) && plat::last_error() != 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  if (raw_write(lub, lub->buf, n) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  lub->status_flags &= ~lub_status::AFTER_ENDFILE;
  lub->cur = lub->buf + n;
  return FOR_S_SUCCESS;
}

// ---- Growing a record -------------------------------------------------------------

namespace {

bool counts_in_words(const LUB* lub) {
  return (lub->status_flags & lub_status::UNFORMATTED) && !(lub->status_flags & lub_status::DEFINED);
}

// Moves every pointer into the buffer by the distance the block moved.
void rebase(LUB* lub, std::uint8_t* old_buf) {
  auto move = [&](std::uint8_t*& p) {
    if (p) p = lub->buf + (p - old_buf);
  };
  move(lub->cur);
  move(lub->rec_end);
  move(lub->rec_high);
  move(lub->item_pos);
  move(lub->pend_end);
  move(lub->ra_pos);
}

}  // namespace

for_cond_t grow_record(LUB* lub, std::uint32_t k) {
  if (!(lub->status_flags & lub_status::RECL_DEFAULT) || lub->rectype == FOR_RT_FIXED ||
      lub->rectype == FOR_RT_SEGMENTED || lub->buf == nullptr)
    return FOR_S_INSVIRMEM;
  if (counts_in_words(lub)) k = (k + 3u) & ~3u;
  const std::uint64_t high = static_cast<std::uint64_t>(lub->rec_end - lub->buf) + k;
  if (high < lub->buf_size) {
    lub->rec_end += k;
  } else {
    const std::uint64_t size = static_cast<std::uint64_t>(lub->buf_size) + k;
    if (size + FOR_BUF_SLACK > 0x7FFFFFFFu) return FOR_S_INSVIRMEM;
    std::uint8_t* old_buf = lub->buf;
    void* block = lub->buf;
    if (for__realloc_vm(static_cast<std::uint32_t>(size + FOR_BUF_SLACK), &block) != FOR_S_SUCCESS)
      return FOR_S_INSVIRMEM;
    lub->buf = static_cast<std::uint8_t*>(block);
    rebase(lub, old_buf);
    lub->buf_size = static_cast<std::uint32_t>(size);
    lub->rec_end += k;
  }
  lub->rec_bytes += k;
  lub->recl += static_cast<std::int32_t>(counts_in_words(lub) ? k / 4 : k);
  if ((lub->status_flags & lub_status::FORMATTED) && lub->rec_end > lub->cur)
    std::memset(lub->cur, SP, static_cast<std::size_t>(lub->rec_end - lub->cur));
  return FOR_S_SUCCESS;
}

// ---- Compatible unformatted files --------------------------------------------------

namespace {

constexpr std::uint8_t kCompatFull = 129;
constexpr std::uint8_t kCompatEnd = 130;
constexpr std::int32_t kCompatBlock = 128;

// Puts the record's bytes so far to the file (with whatever BUFFERED output
// waits) and starts again at the buffer's start.
for_cond_t compat_spill(LUB* lub) {
  for_cond_t c = put_unformatted_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  if (raw_write(lub, nullptr, 0) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  begin_output_record(lub);
  return FOR_S_SUCCESS;
}

for_cond_t compat_open_block(LUB* lub) {
  if (lub->rec_end - lub->cur < 2) {
    for_cond_t c = compat_spill(lub);
    if (c != FOR_S_SUCCESS) return c;
  }
  *lub->cur++ = kCompatFull;
  lub->block_left = kCompatBlock;
  return FOR_S_SUCCESS;
}

// Rewrites the leading length byte of the block just ended, count data
// bytes long, in the buffer when it is still there, else in the file.
for_cond_t compat_fix_leading(LUB* lub, std::uint8_t count) {
  std::uint8_t* s = record_start(lub);
  const std::int64_t in_buffer = lub->cur - 1 - s;  // data of the block still in the buffer
  if (in_buffer >= count + 1) {
    lub->cur[-2 - count] = count;
    return FOR_S_SUCCESS;
  }
  const std::int64_t in_file = count - in_buffer;  // data bytes after the leading byte
  std::uint32_t done = 0;
  if (!plat::seek_file(lub->handle, -in_file - 1, plat::kFileCurrent, nullptr) ||
      !(++for__put_write_calls, plat::write_file(lub->handle, &count, 1, &done)) ||
      !plat::seek_file(lub->handle, in_file, plat::kFileCurrent, nullptr)) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}

}  // namespace

void compat_begin_record(LUB* lub) {
  if (lub->option_flags & lub_option::COMPAT_AT_START) {
    *lub->cur++ = 'K';
    lub->option_flags &= ~lub_option::COMPAT_AT_START;
  }
  lub->option_flags |= lub_option::COMPAT_END_OWED;
  lub->block_left = -1;
}

for_cond_t compat_put_bytes(LUB* lub, const void* data, std::uint32_t n) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  while (n > 0) {
    if (lub->block_left <= 0) {
      if (lub->block_left == 0) {  // a full block with more data: close it
        if (lub->cur >= lub->rec_end) {
          for_cond_t c = compat_spill(lub);
          if (c != FOR_S_SUCCESS) return c;
        }
        *lub->cur++ = kCompatFull;
      }
      for_cond_t c = compat_open_block(lub);
      if (c != FOR_S_SUCCESS) return c;
    }
    if (lub->cur >= lub->rec_end) {
      for_cond_t c = compat_spill(lub);
      if (c != FOR_S_SUCCESS) return c;
    }
    std::uint32_t take = static_cast<std::uint32_t>(lub->block_left);
    const std::uint32_t room = static_cast<std::uint32_t>(lub->rec_end - lub->cur);
    if (take > room) take = room;
    if (take > n) take = n;
    std::memcpy(lub->cur, p, take);
    lub->cur += take;
    lub->block_left -= static_cast<std::int32_t>(take);
    p += take;
    n -= take;
  }
  return FOR_S_SUCCESS;
}

for_cond_t compat_end_record(LUB* lub) {
  if (lub->block_left < 0) {
    for_cond_t c = compat_open_block(lub);
    if (c != FOR_S_SUCCESS) return c;
  }
  if (lub->cur >= lub->rec_end) {
    for_cond_t c = compat_spill(lub);
    if (c != FOR_S_SUCCESS) return c;
  }
  const std::uint8_t count = static_cast<std::uint8_t>(kCompatBlock - lub->block_left);
  *lub->cur++ = count;
  lub->block_left = -1;
  for_cond_t c = compat_fix_leading(lub, count);
  if (c != FOR_S_SUCCESS) return c;
  return put_unformatted_record(lub);
}

for_cond_t write_compatible_end(LUB* lub) {
  for_cond_t c = sync_position(lub, 0);
  if (c != FOR_S_SUCCESS) return c;
  begin_output_record(lub);
  if (lub->option_flags & lub_option::COMPAT_AT_START) {
    *lub->cur++ = 'K';
    lub->option_flags &= ~lub_option::COMPAT_AT_START;
  }
  *lub->cur++ = kCompatEnd;
  c = put_unformatted_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  lub->recno += 1;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  lub->option_flags &= ~lub_option::COMPAT_END_OWED;
  return FOR_S_SUCCESS;
}

// ---- Sequential formatted records ---------------------------------------------------
// The first record of a formatted or list-directed WRITE, and writing a
// record and beginning the next; STOP frames its message the same way.

namespace {

// A record of this unit that a non-advancing WRITE or a prompt left open.
bool continues_pending_record(const LUB* lub) {
  const for_shared_file* share = lub->share;
  return share != nullptr && share->out_pending && share->pending_lub == lub;
}

// The record that follows a buffered line: STREAM_LF under LIST carriage
// control, nothing read ahead. Frames it as for__wseq_frame would.
bool begin_plain_line(LUB* lub, bool blank_fill) {
  if (lub->rectype != FOR_RT_STREAM_LF || lub->cc != FOR_CC_LIST ||
      (lub->status_flags & lub_status::READ_AHEAD))
    return false;
  std::uint8_t* s = record_start(lub);
  std::uint8_t* end = s + lub->rec_bytes - 1;
  if (end < s) end = s;   // a record area without room for data
  else if (blank_fill) std::memset(s, ' ', static_cast<std::size_t>(end - s));
  lub->cur = s;
  lub->item_pos = s;
  lub->rec_end = end;
  lub->rec_high = nullptr;
  return true;
}

}  // namespace

for_cond_t for__wseq_frame(LUB* lub, bool blank_fill) {
  if (lub->rectype == FOR_RT_SEGMENTED) return FOR_S_INCRECTYP;
  begin_output_record(lub);
  if (lub->rec_end > lub->cur && blank_fill)
    std::memset(lub->cur, ' ', static_cast<std::size_t>(lub->rec_end - lub->cur));
  else if (lub->rec_end < lub->cur)
    lub->rec_end = lub->cur;  // a record area without room for data
  lub->item_pos = lub->cur;
  lub->rec_high = nullptr;
  return FOR_S_SUCCESS;
}

for_cond_t for__wseq_begin_record(LUB* lub, bool* continued, bool blank_fill) {
  const for_shared_file* share = lub->share;
  if ((share == nullptr || !share->out_pending) && begin_plain_line(lub, blank_fill)) {
    if (continued) *continued = false;
    return FOR_S_SUCCESS;
  }
  if (continues_pending_record(lub)) {
    lub->share->out_pending = 0;
    lub->share->pending_lub = nullptr;
    lub->status_flags |= lub_status::CONTINUES_RECORD;
    if (continued) *continued = true;
    return FOR_S_SUCCESS;
  }
  if (continued) *continued = false;
  for_cond_t c = sync_position(lub, 0);
  if (c != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  return for__wseq_frame(lub, blank_fill);
}

for_cond_t for__wseq_put_record(LUB* lub) {
  if (!put_buffered_line(lub)) {
    for_cond_t c = put_formatted_record(lub);
    if (c != FOR_S_SUCCESS) return c;
  }
  lub->status_flags &= ~lub_status::CONTINUES_RECORD;
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_S_SUCCESS;
}

for_cond_t for__wseq_next_record(LUB* lub, bool blank_fill) {
  for_cond_t c = for__wseq_put_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  c = sync_position(lub, 0);
  if (c != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  return for__wseq_frame(lub, blank_fill);
}

// The unit table's seam: the pending formatted record of another unit.
for_cond_t lub_write_pending_record(LUB* pending) { return put_formatted_record(pending); }
