// Unformatted sequential READ: each statement takes the bytes of one record
// of an UNFORMATTED, BINARY or compatible unformatted unit. A SEGMENTED
// record continues through its segments, a STREAM unit reads on as far as
// the items need, a compatible file's record is a chain of blocks.
//
// SEGMENTED files: block_len holds the control word of the current
// segment. Compatible files: block_len is the length byte of the current
// block (131 before the record's first block) and block_left the data bytes
// still unread in it.
#include <cstdarg>
#include <cstring>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_stmt.h"
#include "for_unf_item.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

constexpr std::int32_t kNoBlock = 131;
constexpr std::uint8_t kFullBlock = 129;
constexpr std::uint8_t kFileEnd = 130;

bool has_mode(const LUB* lub, std::uint32_t bit) { return (lub->mode_flags & bit) != 0; }
bool compat_file(const LUB* lub) { return lub->io_kind == FOR_IO_COMPAT_SEQ; }

// A segment with control word 2 or 3 ends its record (26: the end-of-file
// segment).
bool last_segment(std::int32_t control) { return control == 2 || control == 3 || control == 26; }

// The control word at the start of a segment just read, which is then
// skipped. A first segment must be 1 or 3, a later one 0 or 2.
for_cond_t take_control_word(LUB* lub, bool first) {
  if (lub->rec_end - lub->cur < 2) return FOR_S_SEGRECFOR;
  const std::int32_t control = lub->cur[0] | (lub->cur[1] << 8);
  lub->cur += 2;
  lub->block_len = control;
  const bool ok = first ? (control == 1 || control == 3) : (control == 0 || control == 2);
  return ok ? FOR_S_SUCCESS : FOR_S_SEGRECFOR;
}

// Reads one byte of a compatible file, reading on when the buffer is used up.
for_cond_t next_byte(LUB* lub, std::uint8_t* b) {
  if (lub->cur >= lub->rec_end) {
    for_cond_t c = get_record(lub);
    if (c != FOR_S_SUCCESS) return c;
  }
  *b = *lub->cur++;
  return FOR_S_SUCCESS;
}

// The first byte of a compatible file is "K".
for_cond_t skip_compat_mark(LUB* lub) {
  if (!(lub->option_flags & lub_option::COMPAT_AT_START)) return FOR_S_SUCCESS;
  std::uint8_t b = 0;
  for_cond_t c = next_byte(lub, &b);
  if (c != FOR_S_SUCCESS) return c;
  if (b != 'K') return FOR_S_ILLSTRUNF;
  lub->option_flags &= ~lub_option::COMPAT_AT_START;
  return FOR_S_SUCCESS;
}

bool variable(const LUB* lub) {
  return lub->rectype == FOR_RT_VARIABLE || lub->rectype == FOR_RT_VARIABLE_2;
}

// The common case of the record layer's reader, without the call: a
// VARIABLE record that lies whole among the bytes read ahead (and is not
// the end-of-file record, a single byte 26).
bool take_waiting_record(LUB* lub) {
  if (!variable(lub) || !(lub->status_flags & lub_status::READ_AHEAD) || lub->ra_pos == nullptr ||
      lub->readahead < 8 || (lub->status_flags & lub_status::OUT_PENDING))
    return false;
  std::uint8_t* p = lub->ra_pos;
  const std::uint32_t len = for__unf_load_length(lub, p);
  if (len > static_cast<std::uint32_t>(lub->readahead) - 8 || (len == 1 && p[4] == 26)) return false;
  lub->cur = p + 4;
  lub->rec_end = p + 4 + len;
  lub->ra_pos = lub->rec_end + 4;
  lub->readahead -= static_cast<std::int32_t>(len + 8);
  return true;
}

for_io_fail read_record(LUB* lub) {
  lub->mode_flags &= ~lub_mode::FIRST_ITEM;
  if (take_waiting_record(lub)) {
    lub->item_pos = lub->cur;
    ++lub->recno;
    lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
    lub->block_left = 0;
    return FOR_IO_OK;
  }
  std::uint32_t left = 0;
  for_cond_t c = get_record_start(lub, &left);
  if (c == FOR_S_SUCCESS && compat_file(lub)) c = skip_compat_mark(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  if (left > 0) {
    lub->mode_flags |= lub_mode::SPILLED;
    lub->spill_len = left;
  }
  lub->item_pos = lub->cur;
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  if (lub->rectype == FOR_RT_SEGMENTED && !has_mode(lub, lub_mode::DIRECT_READ_ITEM)) {
    c = take_control_word(lub, true);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
  }
  lub->block_len = compat_file(lub) ? kNoBlock : lub->block_len;
  lub->block_left = 0;
  return FOR_IO_OK;
}

// ---- Compatible files ----------------------------------------------------------

// The current block is used up: check its trailing length byte and open
// the next block of the record. *ended is set when the record has no more.
for_cond_t next_block(LUB* lub, bool* ended) {
  *ended = false;
  std::uint8_t b = 0;
  for_cond_t c;
  if (lub->block_len != kNoBlock) {
    if ((c = next_byte(lub, &b)) != FOR_S_SUCCESS) return c;
    if (b != lub->block_len) return FOR_S_ILLSTRUNF;
    if (lub->block_len != kFullBlock) {
      *ended = true;
      return FOR_S_SUCCESS;
    }
  }
  if ((c = next_byte(lub, &b)) != FOR_S_SUCCESS) return c;
  if (b == kFileEnd) return FOR_S_EOFENC;
  if (b > kFullBlock) return FOR_S_ILLSTRUNF;
  lub->block_len = b;
  lub->block_left = b == kFullBlock ? 128 : b;
  return FOR_S_SUCCESS;
}

// Copies n bytes of the record from its blocks (a null `to` skips them).
for_cond_t compat_take(LUB* lub, std::uint8_t* to, std::uint32_t n) {
  while (n > 0) {
    if (lub->block_left == 0) {
      bool ended = false;
      for_cond_t c = next_block(lub, &ended);
      if (c != FOR_S_SUCCESS) return c;
      if (ended) return FOR_S_TOOMANBYT;
      continue;
    }
    if (lub->cur >= lub->rec_end) {
      for_cond_t c = get_record(lub);
      if (c != FOR_S_SUCCESS) return c;
    }
    std::uint32_t k = static_cast<std::uint32_t>(lub->block_left);
    const std::uint32_t avail = static_cast<std::uint32_t>(lub->rec_end - lub->cur);
    if (k > avail) k = avail;
    if (k > n) k = n;
    if (to) {
      std::memcpy(to, lub->cur, k);
      to += k;
    }
    lub->cur += k;
    lub->block_left -= static_cast<std::int32_t>(k);
    n -= k;
  }
  return FOR_S_SUCCESS;
}

// Passes over the rest of the record, block by block.
for_cond_t compat_skip_rest(LUB* lub) {
  for (;;) {
    for_cond_t c = compat_take(lub, nullptr, static_cast<std::uint32_t>(lub->block_left));
    if (c != FOR_S_SUCCESS) return c;
    bool ended = false;
    c = next_block(lub, &ended);
    if (c != FOR_S_SUCCESS || ended) return c;
  }
}

// ---- Other files ----------------------------------------------------------------

for_cond_t take_bytes(LUB* lub, std::uint8_t* to, std::uint32_t n, std::uint32_t* got);
std::uint32_t waiting_bytes(const LUB* lub);

// A VARIABLE record longer than the buffer (SPILLED): spill_len of its data
// bytes and its trailing length word are still in the file, nothing is
// read ahead. Reads the next k of them into `to` (null: passes over them).
for_cond_t read_record_on(LUB* lub, std::uint8_t* to, std::uint32_t k) {
  std::uint32_t got = 0;
  for_cond_t c = take_bytes(lub, to, k, &got);
  if (c == FOR_S_SUCCESS && got < k) c = FOR_S_ERRDURREA;
  return c;
}

// The next part of a long record fills the buffer.
for_cond_t refill_window(LUB* lub) {
  const std::uint32_t k = lub->spill_len < lub->buf_size ? lub->spill_len : lub->buf_size;
  for_cond_t c = read_record_on(lub, lub->buf, k);
  if (c != FOR_S_SUCCESS) return c;
  lub->spill_len -= k;
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + k;
  lub->ra_pos = lub->rec_end;
  lub->readahead = 0;
  return FOR_S_SUCCESS;
}

// The rest of a long record and its trailing length word are passed over;
// a disk file moves its position instead of reading them.
for_cond_t skip_record_rest(LUB* lub) {
  const std::uint64_t rest = std::uint64_t{lub->spill_len} + 4;
  lub->mode_flags &= ~lub_mode::SPILLED;
  lub->spill_len = 0;
  lub->cur = lub->rec_end = lub->buf;
  lub->ra_pos = nullptr;
  lub->readahead = 0;
  lub->status_flags &= ~lub_status::READ_AHEAD;
  if ((lub->status_flags & lub_status::DISK) && rest > lub->buf_size &&
      plat::seek_file(lub->handle, static_cast<std::int64_t>(rest), plat::kFileCurrent, nullptr))
    return FOR_S_SUCCESS;
  const for_cond_t c = read_record_on(lub, nullptr, static_cast<std::uint32_t>(rest - 4));
  return c != FOR_S_SUCCESS ? c : read_record_on(lub, nullptr, 4);
}

// The record has fewer bytes than the element wants: a SEGMENTED record
// continues in its next segment, a STREAM unit with the next bytes read.
for_cond_t read_on(LUB* lub) {
  if (lub->rectype == FOR_RT_SEGMENTED) {
    if (last_segment(lub->block_len)) return FOR_S_INPSTAREQ;
    for_cond_t c = get_record(lub);
    if (c == FOR_S_SUCCESS) c = take_control_word(lub, false);
    return c;
  }
  if (lub->rectype == FOR_RT_STREAM) return get_record(lub);
  if (has_mode(lub, lub_mode::SPILLED)) {
    if (lub->spill_len > 0) return refill_window(lub);
    // The record ends here: the statement fails, the next READ takes the
    // record after it.
    const for_cond_t c = skip_record_rest(lub);
    return c != FOR_S_SUCCESS ? c : FOR_S_INPSTAREQ;
  }
  return FOR_S_INPSTAREQ;
}

// The rest of an element at least a buffer long is read straight into the
// variable when the buffer is used up and the record goes on in the file
// with all of it: a long VARIABLE record that still holds it, or a STREAM
// unit.
bool reads_on_straight(const LUB* lub, std::uint32_t n) {
  if (lub->cur != lub->rec_end || n < lub->buf_size) return false;
  if (lub->rectype == FOR_RT_STREAM) return waiting_bytes(lub) == 0;
  return has_mode(lub, lub_mode::SPILLED) && n <= lub->spill_len;
}

for_cond_t read_on_straight(LUB* lub, std::uint8_t* a, std::uint32_t n) {
  if (lub->rectype != FOR_RT_STREAM) {
    const for_cond_t c = read_record_on(lub, a, n);
    if (c == FOR_S_SUCCESS) lub->spill_len -= n;
    return c;
  }
  std::uint32_t got = 0;
  const for_cond_t c = take_bytes(lub, a, n, &got);
  lub->cur = lub->rec_end = lub->buf;
  if (c != FOR_S_SUCCESS) return c;
  return got < n ? FOR_S_ENDDURREA : FOR_S_SUCCESS;
}

for_io_fail copy_element(LUB* lub, std::uint8_t* a, std::uint32_t n) {
  for (;;) {
    const std::uint32_t avail = static_cast<std::uint32_t>(lub->rec_end - lub->cur);
    if (n <= avail) {
      for__unf_copy(a, lub->cur, n);
      lub->cur += n;
      return FOR_IO_OK;
    }
    std::memcpy(a, lub->cur, avail);
    lub->cur += avail;
    a += avail;
    n -= avail;
    if (reads_on_straight(lub, n)) {
      const for_cond_t c = read_on_straight(lub, a, n);
      return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
    }
    for_cond_t c = read_on(lub);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
  }
}

// ---- A VARIABLE record read straight into its only item --------------------------
//
// A record larger than the buffer would otherwise be read into a buffer
// grown to its size and copied from there: its data go from the file into
// the variable instead, and only the length words pass through the LUB.

// The bytes read ahead and not yet used.
std::uint32_t waiting_bytes(const LUB* lub) {
  return ((lub->status_flags & lub_status::READ_AHEAD) && lub->ra_pos) ? lub->readahead : 0;
}

// Takes n bytes (to may be null: passed over) from those waiting in the
// buffer, then from the file. *got receives the count taken.
for_cond_t take_bytes(LUB* lub, std::uint8_t* to, std::uint32_t n, std::uint32_t* got) {
  *got = 0;
  std::uint32_t have = waiting_bytes(lub);
  const std::uint32_t k = have < n ? have : n;
  if (k) {
    if (to) std::memcpy(to, lub->ra_pos, k);
    lub->ra_pos += k;
    lub->readahead -= static_cast<std::int32_t>(k);
    *got = k;
  }
  while (*got < n) {
    std::uint8_t* dst = to ? to + *got : lub->buf;
    std::uint32_t ask = n - *got;
    if (!to && ask > lub->buf_size) ask = lub->buf_size;
    std::uint32_t r = 0;
    if (!raw_read(lub->handle, dst, ask, &r)) {
      if (plat::last_error() == plat::kErrorHandleEof) return FOR_S_SUCCESS;
      lub->os_error = plat::last_error();
      return FOR_S_ERRDURREA;
    }
    if (r == 0) break;
    *got += r;
  }
  return FOR_S_SUCCESS;
}

// The rest of the file from the current record on is at least `need` bytes.
bool file_holds(LUB* lub, std::uint64_t need) {
  if (!(lub->status_flags & lub_status::DISK)) return true;
  std::int64_t here = 0, size = 0;
  if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &here) ||
      !plat::file_size(lub->handle, &size))
    return true;
  return need <= waiting_bytes(lub) + static_cast<std::uint64_t>(size > here ? size - here : 0);
}

for_cond_t read_variable_straight(LUB* lub, std::uint8_t* a, std::uint32_t n) {
  std::uint8_t head[4];
  std::uint32_t got = 0;
  for_cond_t c = for__unf_flush(lub);
  if (c == FOR_S_SUCCESS) c = take_bytes(lub, head, 4, &got);
  if (c != FOR_S_SUCCESS) return c;
  if (got < 4) return FOR_S_ENDDURREA;
  const std::uint32_t len = for__unf_load_length(lub, head);
  if (!file_holds(lub, std::uint64_t{len} + 4)) return FOR_S_ERRDURREA;
  const std::uint32_t take = len < n ? len : n;
  c = take_bytes(lub, a, take, &got);
  if (c == FOR_S_SUCCESS && got < take) c = FOR_S_ERRDURREA;
  if (c == FOR_S_SUCCESS) c = take_bytes(lub, nullptr, len - take + 4, &got);
  if (c == FOR_S_SUCCESS && got < len - take + 4) c = FOR_S_ERRDURREA;
  if (waiting_bytes(lub) == 0) {
    lub->ra_pos = nullptr;
    lub->readahead = 0;
    lub->status_flags &= ~lub_status::READ_AHEAD;
  }
  lub->cur = lub->rec_end = lub->buf;
  if (c != FOR_S_SUCCESS) return c;
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  if (len == 1 && a[0] == 26) return FOR_S_ENDDURREA;  // the end-of-file record
  return len < n ? FOR_S_INPSTAREQ : FOR_S_SUCCESS;
}

// Whether the statement's only element takes that path: it is larger than
// the buffer and the length word is not split between buffer and file.
bool reads_straight(const LUB* lub, std::uint32_t n) {
  const std::uint32_t have = waiting_bytes(lub);
  return variable(lub) && !compat_file(lub) && n >= lub->buf_size && (have == 0 || have >= 4);
}

for_io_fail get_element(LUB* lub, std::uint8_t* a, std::uint32_t n, bool only) {
  if (has_mode(lub, lub_mode::FIRST_ITEM)) {
    if (only && reads_straight(lub, n)) {
      lub->mode_flags &= ~lub_mode::FIRST_ITEM;
      const for_cond_t c = read_variable_straight(lub, a, n);
      return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
    }
    if (for__unf_fixed_straight(lub, n)) {
      lub->item_addr = a;
      lub->item_len = n;
      lub->mode_flags |= lub_mode::DIRECT_READ_ITEM;
    }
    for_io_fail f = read_record(lub);
    if (f.failed() || has_mode(lub, lub_mode::DIRECT_READ_ITEM)) return f;
  }
  if (compat_file(lub)) {
    for_cond_t c = compat_take(lub, a, n);
    return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
  }
  return copy_element(lub, a, n);
}

// ---- Protocol routines -----------------------------------------------------------

for_io_fail rseq_check(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if ((st & lub_status::DIRECT) && !has_mode(lub, lub_mode::COMPAT))
    return for_io_failure(FOR_S_SEQIODIR);
  if (st & lub_status::FORMATTED) return for_io_failure(FOR_S_UNFIOFMT);
  return FOR_IO_OK;
}

// FIXED and VARIABLE records are read when the first element is moved, so
// that a single item of one whole record (FIXED) or of a record larger
// than the buffer (VARIABLE) can be read straight into the variable.
bool read_deferred(const LUB* lub) {
  if (compat_file(lub)) return false;
  if (variable(lub)) return true;
  return lub->rectype == FOR_RT_FIXED &&
         !(lub->org == FOR_ORG_RELATIVE && (lub->status_flags & lub_status::ALT_COMPAT));
}

for_io_fail rseq_prepare(LUB* lub, const for_stmt_args&) {
  for__unf_clear_stmt_bits(lub);
  lub->block_len = kNoBlock;
  lub->block_left = 0;
  if (read_deferred(lub)) {
    lub->mode_flags |= lub_mode::FIRST_ITEM;
    return FOR_IO_OK;
  }
  return read_record(lub);
}

// A contiguous item without conversion, of a record that is read in full
// into the buffer, is copied at once; everything else goes element by
// element.
for_io_fail rseq_item(LUB* lub, const for_item& item) {
  const std::uint32_t swapped = for__unf_swapped_scalar(lub, item);
  const std::uint64_t n = swapped              ? swapped
                          : item.count == 1     ? item.elem_len
                                                : item.count * std::uint64_t{item.elem_len};
  if (item.rank == 0 && (swapped || !(lub->mode_flags & lub_mode::CONVERT_ACTIVE)) &&
      !compat_file(lub) && n < lub->buf_size) {
    if (lub->mode_flags & lub_mode::FIRST_ITEM) {
      if (!variable(lub)) return for__unf_get_item(lub, item, get_element);
      for_io_fail f = read_record(lub);
      if (f.failed()) return f;
    }
    if (n <= static_cast<std::uint64_t>(lub->rec_end - lub->cur)) {
      if (swapped) for__unf_copy_swapped(item.addr, lub->cur, swapped);
      else for__unf_copy(item.addr, lub->cur, static_cast<std::uint32_t>(n));
      lub->cur += n;
      return FOR_IO_OK;
    }
  }
  return for__unf_get_item(lub, item, get_element);
}

// The rest of the record is passed over: the remaining segments of a
// SEGMENTED record, the remaining blocks of a compatible one; a record not
// read yet is read.
for_io_fail rseq_finish(LUB* lub) {
  for_io_fail f = FOR_IO_OK;
  if (has_mode(lub, lub_mode::FIRST_ITEM)) f = read_record(lub);
  for_cond_t c = FOR_S_SUCCESS;
  if (!f.failed() && lub->rectype == FOR_RT_SEGMENTED) {
    while (c == FOR_S_SUCCESS && !last_segment(lub->block_len)) {
      c = get_record(lub);
      if (c == FOR_S_SUCCESS) c = take_control_word(lub, false);
    }
  } else if (!f.failed() && compat_file(lub)) {
    c = compat_skip_rest(lub);
  } else if (!f.failed() && has_mode(lub, lub_mode::SPILLED)) {
    c = skip_record_rest(lub);
  }
  for__unf_clear_stmt_bits(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  return f;
}

const for_stmt_kind kReadSeq = {FOR_STMT_READ, FOR_ACC_SEQUENTIAL, FOR_STAT_OLD,
                                FOR_FORM_UNFORMATTED, true, nullptr, false,
                                rseq_check, rseq_prepare, rseq_item, rseq_finish};

}  // namespace

FOR_EXPORT std::int32_t for_read_seq(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                     const std::uint8_t* desc, const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return for__stmt_start(kReadSeq, block, unit, for__stmt_args(block, cw, extra), desc, args);
}

FOR_EXPORT std::int32_t for_read_seq_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                          const std::uint32_t* args) {
  return for__stmt_items(kReadSeq, block, desc, args);
}
