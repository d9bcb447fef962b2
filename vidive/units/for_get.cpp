// The record input layer: cuts the records of every record type out of
// blocks read from the file, keeps what was read ahead for the next record,
// reads standard input one byte at a time so that no later reader loses
// input, and writes the line feed that FORTRAN carriage control owes to a
// console before a read from it.
#include "for_get.h"

#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

std::uint32_t for__get_read_calls = 0;

bool raw_read(plat::Handle handle, void* addr, std::uint32_t count, std::uint32_t* got) {
  ++for__get_read_calls;
  plat::set_last_error(0);
  if (plat::read_file(handle, addr, count, got)) return true;
  if (plat::last_error() == plat::kErrorOperationAborted) plat::yield_thread();
  return false;
}

namespace {

constexpr char kModule[] = "for_get";
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kEofByte = 26;

// The largest allocation a unit buffer may have, slack included.
constexpr std::uint64_t kMaxAllocation = 0x7FFFFFFFu;

bool has(const LUB* lub, std::uint32_t status_bit) { return (lub->status_flags & status_bit) != 0; }
bool mode(const LUB* lub, std::uint32_t mode_bit) { return (lub->mode_flags & mode_bit) != 0; }

bool reads_standard_input(const LUB* lub) {
  return lub->handle == plat::std_handle(plat::kStdInput);
}

// A failed read: the end of the file, or an error whose number the report
// shows.
for_cond_t read_failed(LUB* lub) {
  const std::uint32_t e = plat::last_error();
  if (e == plat::kErrorHandleEof) return FOR_S_ENDDURREA;
  lub->os_error = e;
  return FOR_S_ERRDURREA;
}

// ---- Buffer bookkeeping ---------------------------------------------------------

// The bytes waiting for the next record: those read ahead, or none.
void waiting(const LUB* lub, std::uint8_t** p, std::uint32_t* n) {
  if (has(lub, lub_status::READ_AHEAD) && lub->ra_pos != nullptr) {
    *p = lub->ra_pos;
    *n = static_cast<std::uint32_t>(lub->readahead);
  } else {
    *p = lub->buf;
    *n = 0;
  }
}

// Moves the n waiting bytes at p to the start of the buffer; returns n.
std::uint32_t compact(LUB* lub, const std::uint8_t* p, std::uint32_t n) {
  if (n > 0 && p != lub->buf) std::memmove(lub->buf, p, n);
  lub->ra_pos = lub->buf;
  lub->readahead = static_cast<std::int32_t>(n);
  return n;
}

// After a failure: the n bytes at the start of the buffer stay read ahead,
// so that the file position the program sees is where the record began, and
// no record is exposed.
void park(LUB* lub, std::uint32_t n) {
  lub->ra_pos = lub->buf;
  lub->readahead = static_cast<std::int32_t>(n);
  lub->cur = lub->buf;
  lub->rec_end = lub->buf;
  if (n > 0) lub->status_flags |= lub_status::READ_AHEAD;
  else lub->status_flags &= ~lub_status::READ_AHEAD;
}

// Fails with code c, the n bytes at the start of the buffer kept (park).
for_cond_t parked(LUB* lub, std::uint32_t n, for_cond_t c) {
  park(lub, n);
  return c;
}

// The record runs from first to last; the bytes from next to data_end are
// read ahead.
void take_record(LUB* lub, std::uint8_t* first, std::uint8_t* last, std::uint8_t* next,
                 std::uint8_t* data_end) {
  lub->cur = first;
  lub->rec_end = last;
  lub->ra_pos = next;
  lub->readahead = static_cast<std::int32_t>(data_end - next);
  lub->status_flags |= lub_status::READ_AHEAD;
}

// Makes the buffer size bytes large (plus the slack every unit buffer has),
// keeping its contents and every pointer into it.
bool resize_buffer(LUB* lub, std::uint64_t size) {
  if (size + FOR_BUF_SLACK > kMaxAllocation) return false;
  std::uint8_t* old_buf = lub->buf;
  void* block = lub->buf;
  if (for__realloc_vm(static_cast<std::uint32_t>(size + FOR_BUF_SLACK), &block) != FOR_S_SUCCESS)
    return false;
  lub->buf = static_cast<std::uint8_t*>(block);
  auto move = [&](std::uint8_t*& p) {
    if (p) p = lub->buf + (p - old_buf);
  };
  move(lub->cur);
  move(lub->rec_end);
  move(lub->ra_pos);
  move(lub->item_pos);
  move(lub->rec_high);
  move(lub->pend_end);
  lub->buf_size = static_cast<std::uint32_t>(size);
  return true;
}

// Reads into base[*have..cap) until at least need bytes are there or the
// file ends (a read of 0 bytes). Standard input is asked for exactly the
// bytes missing, so that nothing meant for a later reader is taken.
for_cond_t fill_to(LUB* lub, std::uint8_t* base, std::uint32_t* have, std::uint32_t need,
                   std::uint32_t cap) {
  const bool exact = reads_standard_input(lub);
  while (*have < need) {
    const std::uint32_t ask = exact ? need - *have : cap - *have;
    if (ask == 0) break;
    std::uint32_t got = 0;
    if (!raw_read(lub->handle, base + *have, ask, &got)) return read_failed(lub);
    if (got == 0) break;
    *have += got;
  }
  return FOR_S_SUCCESS;
}

// ---- Before reading -------------------------------------------------------------

// Output waiting in the buffer goes to the file before the buffer is reused.
for_cond_t flush_waiting_output(LUB* lub) {
  if (!has(lub, lub_status::OUT_PENDING)) return FOR_S_SUCCESS;
  if (raw_write(lub, nullptr, 0) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}

// The line feed that FORTRAN carriage control left owed on this file or
// console is written before the reply is typed; either way what is typed
// next starts where the cursor stands.
for_cond_t pay_owed_line_feed(LUB* lub) {
  for_shared_file* sf = lub->share;
  if (!has(lub, lub_status::FORMATTED) || sf == nullptr) return FOR_S_SUCCESS;
  if (sf->cr_owed) {
    static const std::uint8_t lf = kLF;
    LUB* writer = sf->last_writer ? sf->last_writer : lub;
    if (raw_write(writer, &lf, 1) < 0) {
      lub->os_error = plat::last_error();
      return FOR_S_ERRDURWRI;
    }
    sf->cr_owed = 0;
  }
  sf->line_open = 0;
  sf->term_fresh = 0;
  return FOR_S_SUCCESS;
}

for_cond_t prepare_input(LUB* lub) {
  for_cond_t c = end_compatible_file(lub);
  if (c != FOR_S_SUCCESS) return c;
  c = flush_waiting_output(lub);
  if (c != FOR_S_SUCCESS) return c;
  return pay_owed_line_feed(lub);
}

// ---- STREAM ---------------------------------------------------------------------

// The record is whatever one read returns; bytes left unused by the last
// read are served first.
for_cond_t get_stream_record(LUB* lub) {
  if (has(lub, lub_status::READ_AHEAD) && lub->cur != nullptr && lub->cur < lub->rec_end)
    return FOR_S_SUCCESS;
  park(lub, 0);
  std::uint32_t got = 0;
  if (!raw_read(lub->handle, lub->buf, lub->buf_size, &got)) return read_failed(lub);
  if (got == 0) return FOR_S_ENDDURREA;
  take_record(lub, lub->buf, lub->buf + got, lub->buf + got, lub->buf + got);
  return FOR_S_SUCCESS;
}

// ---- STREAM_LF and STREAM_CR ------------------------------------------------------

// Doubles the buffer of a line that does not fit.
for_cond_t grow_line_buffer(LUB* lub) {
  const std::uint64_t size = lub->buf_size < 256 ? 512 : 2ull * lub->buf_size;
  return resize_buffer(lub, size) ? FOR_S_SUCCESS : FOR_S_INPRECTOO;
}

// Whether the end of the data ends the last line even without a terminator.
bool ends_last_line(const LUB* lub) {
  return has(lub, lub_status::FORMATTED) || reads_standard_input(lub);
}

// Reads on after the have bytes at the start of the buffer until a line is
// complete; the bytes after its terminator stay read ahead.
for_cond_t read_line(LUB* lub, std::uint8_t term, std::uint32_t have) {
  const bool one_byte = reads_standard_input(lub);
  for (;;) {
    if (have >= lub->buf_size) {
      for_cond_t c = grow_line_buffer(lub);
      if (c != FOR_S_SUCCESS) return parked(lub, have, c);
    }
    const std::uint32_t ask = one_byte ? 1 : lub->buf_size - have;
    std::uint32_t got = 0;
    if (!raw_read(lub->handle, lub->buf + have, ask, &got)) return parked(lub, have, read_failed(lub));
    std::uint8_t* fresh = lub->buf + have;
    std::uint8_t* end = fresh + got;
    if (got == 0) {
      if (have == 0 || !ends_last_line(lub)) return parked(lub, have, FOR_S_ENDDURREA);
      take_record(lub, lub->buf, end, end, end);
      return FOR_S_SUCCESS;
    }
    if (auto* t = static_cast<std::uint8_t*>(std::memchr(fresh, term, got))) {
      take_record(lub, lub->buf, t, t + 1, end);
      return FOR_S_SUCCESS;
    }
    have += got;
    // A disk file returns less than asked only at its end.
    if (got < ask && has(lub, lub_status::DISK) && ends_last_line(lub)) {
      take_record(lub, lub->buf, end, end, end);
      return FOR_S_SUCCESS;
    }
  }
}

for_cond_t get_line_record(LUB* lub) {
  const std::uint8_t term = lub->rectype == FOR_RT_STREAM_CR ? kCR : kLF;
  std::uint8_t* p;
  std::uint32_t n;
  waiting(lub, &p, &n);
  if (n > 0) {
    if (auto* t = static_cast<std::uint8_t*>(std::memchr(p, term, n))) {
      take_record(lub, p, t, t + 1, p + n);
      return FOR_S_SUCCESS;
    }
  }
  return read_line(lub, term, compact(lub, p, n));
}

// ---- FIXED, VARIABLE and SEGMENTED --------------------------------------------------

struct framing {
  std::uint32_t header;   // bytes before the data
  std::uint32_t trailer;  // bytes after the data
  std::uint64_t length;   // data bytes (SEGMENTED: control word and data)
};

std::uint32_t header_bytes(const LUB* lub) {
  switch (lub->rectype) {
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: return 4;
    case FOR_RT_SEGMENTED: return 2;
    default: return 0;
  }
}

std::uint32_t load32(const std::uint8_t* p, bool big) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | p[big ? i : 3 - i];
  return v;
}

// The framing of the record whose header is at p.
framing frame_of(const LUB* lub, const std::uint8_t* p) {
  switch (lub->rectype) {
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: return {4, 4, load32(p, mode(lub, lub_mode::BIG_ENDIAN_DATA))};
    case FOR_RT_SEGMENTED: {
      const std::uint32_t len = p[0] | (p[1] << 8u);
      return {2, len & 1u, len};
    }
    default: return {0, 0, lub->rec_bytes};
  }
}

// An explicit end-of-file mark: the record is passed over and counted, so
// that BACKSPACE steps over it.
for_cond_t end_of_file_mark(LUB* lub) {
  lub->recno += 1;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_S_ENDDURREA;
}

// A SEGMENTED length of 1 followed by byte 26 is the end-of-file mark (with
// its pad byte when the file has it). Any other length below 2 cannot hold
// the control word. *p and *have follow the bytes when they are moved.
for_cond_t check_segment_length(LUB* lub, std::uint8_t** p, std::uint32_t* have,
                                const framing& f) {
  if (f.length >= 2) return FOR_S_SUCCESS;
  if (f.length == 1 && *have < 4) {
    *have = compact(lub, *p, *have);
    *p = lub->buf;
    for_cond_t c = fill_to(lub, lub->buf, have, 4, lub->buf_size);
    if (c != FOR_S_SUCCESS) return parked(lub, *have, c);
  }
  std::uint8_t* q = *p;
  if (f.length == 1 && *have >= 3 && q[2] == kEofByte) {
    const std::uint32_t used = *have >= 4 ? 4 : 3;
    take_record(lub, q + 3, q + 3, q + used, q + *have);  // the mark is no record
    return end_of_file_mark(lub);
  }
  take_record(lub, q, q, q, q + *have);
  return FOR_S_SEGRECFOR;
}

// Whether a record needing `need` bytes in all (of which have are in the
// buffer) can still be complete: a disk file must hold the rest.
bool file_holds(LUB* lub, std::uint64_t need, std::uint32_t have) {
  if (!has(lub, lub_status::DISK)) return true;
  std::int64_t here = 0, size = 0;
  if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &here) ||
      !plat::file_size(lub->handle, &size))
    return true;
  return need <= have + static_cast<std::uint64_t>(size > here ? size - here : 0);
}

// Makes room for a record of need bytes with its framing.
for_cond_t room_for(LUB* lub, std::uint64_t need, std::uint32_t have) {
  if (need <= lub->buf_size) return FOR_S_SUCCESS;
  if (lub->rectype != FOR_RT_VARIABLE && lub->rectype != FOR_RT_VARIABLE_2) return FOR_S_INPRECTOO;
  if (!file_holds(lub, need, have)) return FOR_S_ERRDURREA;
  return resize_buffer(lub, need + 4) ? FOR_S_SUCCESS : FOR_S_INPRECTOO;
}

// The header is in the buffer at p with have bytes from p on: read the rest
// of the record and cut it out.
for_cond_t complete_record(LUB* lub, std::uint8_t* p, std::uint32_t have, const framing& f) {
  const std::uint64_t need = std::uint64_t{f.header} + f.length + f.trailer;
  if (have < need) {
    have = compact(lub, p, have);
    for_cond_t c = room_for(lub, need, have);
    if (c != FOR_S_SUCCESS) return parked(lub, have, c);
    c = fill_to(lub, lub->buf, &have, static_cast<std::uint32_t>(need), lub->buf_size);
    if (c != FOR_S_SUCCESS) return parked(lub, have, c);
    if (have < need) return parked(lub, have, have == 0 ? FOR_S_ENDDURREA : FOR_S_ERRDURREA);
    p = lub->buf;
  }
  std::uint8_t* first = p + f.header;
  std::uint8_t* last = first + f.length;
  take_record(lub, first, last, last + f.trailer, p + have);
  return FOR_S_SUCCESS;
}

// The first element of an unformatted FIXED READ, the whole record or its
// start: read straight into it.
bool reads_into_item(const LUB* lub) {
  return mode(lub, lub_mode::DIRECT_READ_ITEM) && lub->item_addr != nullptr &&
         lub->item_len <= lub->rec_bytes && lub->rec_bytes - lub->item_len <= lub->buf_size &&
         !(lub->org == FOR_ORG_RELATIVE && has(lub, lub_status::ALT_COMPAT));
}

// The element takes the first item_len bytes, the buffer the rest of the
// record: *have and *rest receive the counts read into each.
for_cond_t read_into_item(LUB* lub, std::uint32_t* have, std::uint32_t* rest) {
  park(lub, 0);
  *have = *rest = 0;
  for_cond_t c = fill_to(lub, static_cast<std::uint8_t*>(lub->item_addr), have, lub->item_len,
                         lub->item_len);
  const std::uint32_t more = lub->rec_bytes - lub->item_len;
  if (c == FOR_S_SUCCESS && *have == lub->item_len && more > 0)
    c = fill_to(lub, lub->buf, rest, more, more);
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + *rest;
  return c;
}

for_cond_t get_framed_record(LUB* lub) {
  std::uint8_t* p;
  std::uint32_t have;
  waiting(lub, &p, &have);
  if (lub->rectype == FOR_RT_FIXED && have == 0 && reads_into_item(lub)) {
    std::uint32_t rest = 0;
    for_cond_t c = read_into_item(lub, &have, &rest);
    if (c != FOR_S_SUCCESS) return c;
    if (have == lub->item_len && rest == lub->rec_bytes - lub->item_len) return FOR_S_SUCCESS;
    return have == 0 ? FOR_S_ENDDURREA : FOR_S_ERRDURREA;
  }
  lub->mode_flags &= ~lub_mode::DIRECT_READ_ITEM;
  const std::uint32_t h = header_bytes(lub);
  if (have < h) {
    have = compact(lub, p, have);
    p = lub->buf;
    for_cond_t c = fill_to(lub, lub->buf, &have, h, lub->buf_size);
    if (c != FOR_S_SUCCESS) return parked(lub, have, c);
    if (have < h) return parked(lub, have, FOR_S_ENDDURREA);
  }
  const framing f = frame_of(lub, p);
  if (lub->rectype == FOR_RT_SEGMENTED) {
    for_cond_t c = check_segment_length(lub, &p, &have, f);
    if (c != FOR_S_SUCCESS) return c;
  }
  return complete_record(lub, p, have, f);
}

// ---- After any record -----------------------------------------------------------------

for_cond_t finish_record(LUB* lub) {
  if (lub->rectype == FOR_RT_STREAM_LF && lub->rec_end > lub->cur && lub->rec_end[-1] == kCR)
    --lub->rec_end;
  if (mode(lub, lub_mode::COMPAT) && has(lub, lub_status::FORMATTED) &&
      has(lub, lub_status::DIRECT) && lub->rectype == FOR_RT_FIXED &&
      lub->rec_end - lub->cur >= 2)
    lub->rec_end -= 2;
  const bool variable = lub->rectype == FOR_RT_VARIABLE || lub->rectype == FOR_RT_VARIABLE_2;
  const bool marks_end = has(lub, lub_status::FORMATTED) ||
                         ((has(lub, lub_status::UNFORMATTED) || mode(lub, lub_mode::BINARY)) && variable);
  if (marks_end && lub->rec_end - lub->cur == 1 && *lub->cur == kEofByte) {
    lub->cur = lub->rec_end;
    return end_of_file_mark(lub);
  }
  return FOR_S_SUCCESS;
}

}  // namespace

// ---- The sequential reader ----------------------------------------------------------------

for_cond_t get_record(LUB* lub) {
  for_cond_t c = prepare_input(lub);
  if (c != FOR_S_SUCCESS) return c;
  switch (lub->rectype) {
    case FOR_RT_STREAM: c = get_stream_record(lub); break;
    case FOR_RT_STREAM_LF:
    case FOR_RT_STREAM_CR: c = get_line_record(lub); break;
    case FOR_RT_FIXED:
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2:
    case FOR_RT_SEGMENTED: c = get_framed_record(lub); break;
    default:
      return FOR_BUG_CHECK_CODE(kModule);
  }
  if (c != FOR_S_SUCCESS || mode(lub, lub_mode::DIRECT_READ_ITEM)) return c;
  return finish_record(lub);
}

// ---- A buffered line ------------------------------------------------------------------

bool for__get_peek_line(const LUB* lub, std::uint8_t** first, std::uint8_t** last,
                        std::uint8_t** next) {
  if (lub->rectype != FOR_RT_STREAM_LF || !has(lub, lub_status::FORMATTED) ||
      has(lub, lub_status::OUT_PENDING) || !has(lub, lub_status::READ_AHEAD) ||
      lub->ra_pos == nullptr || lub->readahead <= 0 || mode(lub, lub_mode::DIRECT_READ_ITEM))
    return false;
  if (lub->io_kind == FOR_IO_COMPAT_SEQ && (lub->option_flags & lub_option::COMPAT_END_OWED))
    return false;
  if (lub->share && lub->share->cr_owed) return false;
  std::uint8_t* p = lub->ra_pos;
  auto* t = static_cast<std::uint8_t*>(std::memchr(p, kLF, static_cast<std::uint32_t>(lub->readahead)));
  if (t == nullptr) return false;
  std::uint8_t* end = t > p && t[-1] == kCR ? t - 1 : t;
  if (end - p == 1 && *p == kEofByte) return false;
  *first = p;
  *last = end;
  *next = t + 1;
  return true;
}

void for__get_take_line(LUB* lub, std::uint8_t* first, std::uint8_t* last, std::uint8_t* next) {
  if (for_shared_file* sf = lub->share) {
    sf->line_open = 0;
    sf->term_fresh = 0;
  }
  take_record(lub, first, last, next, lub->ra_pos + lub->readahead);
}

// ---- The start of a long VARIABLE record ----------------------------------------------

namespace {

// The record's framing is not complete in the buffer and cannot be: the
// buffer takes as much of its data as it holds, the rest stays in the file.
for_cond_t take_record_start(LUB* lub, std::uint8_t* p, std::uint32_t have, const framing& f,
                             std::uint32_t* left) {
  if (!file_holds(lub, std::uint64_t{f.header} + f.length + f.trailer, have))
    return parked(lub, have, FOR_S_ERRDURREA);
  have = compact(lub, p, have);
  // The buffer is smaller than header and data: every byte read belongs to them.
  for_cond_t c = fill_to(lub, lub->buf, &have, lub->buf_size, lub->buf_size);
  if (c != FOR_S_SUCCESS) return parked(lub, have, c);
  if (have < lub->buf_size) return parked(lub, have, FOR_S_ERRDURREA);
  take_record(lub, lub->buf + f.header, lub->buf + have, lub->buf + have, lub->buf + have);
  *left = static_cast<std::uint32_t>(f.length - (have - f.header));
  return FOR_S_SUCCESS;
}

}  // namespace

for_cond_t get_record_start(LUB* lub, std::uint32_t* left) {
  *left = 0;
  if (lub->rectype != FOR_RT_VARIABLE && lub->rectype != FOR_RT_VARIABLE_2) return get_record(lub);
  for_cond_t c = prepare_input(lub);
  if (c != FOR_S_SUCCESS) return c;
  lub->mode_flags &= ~lub_mode::DIRECT_READ_ITEM;
  std::uint8_t* p;
  std::uint32_t have;
  waiting(lub, &p, &have);
  if (have < 4) {
    have = compact(lub, p, have);
    p = lub->buf;
    c = fill_to(lub, lub->buf, &have, 4, lub->buf_size);
    if (c != FOR_S_SUCCESS) return parked(lub, have, c);
    if (have < 4) return parked(lub, have, FOR_S_ENDDURREA);
  }
  const framing f = frame_of(lub, p);
  if (f.header + f.length > lub->buf_size) return take_record_start(lub, p, have, f, left);
  c = complete_record(lub, p, have, f);
  return c != FOR_S_SUCCESS ? c : finish_record(lub);
}

// ---- The direct-access reader ---------------------------------------------------------------

namespace {

for_cond_t seek_record(LUB* lub) {
  const std::int64_t offset = (static_cast<std::int64_t>(lub->recno) - 1) * lub->rec_bytes;
  plat::set_last_error(0);
  if (!plat::seek_file(lub->handle, offset, plat::kFileBegin, nullptr) && plat::last_error() != 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURREA;
  }
  return FOR_S_SUCCESS;
}

// A failed or empty read of a direct-access record.
for_cond_t direct_read_failed(LUB* lub) {
  if (plat::last_error() == plat::kErrorHandleEof) return FOR_S_ATTACCNON;
  lub->os_error = plat::last_error();
  return FOR_S_ERRDURREA;
}

// Reads up to count bytes of the record into target; *have receives the
// bytes read.
for_cond_t read_direct(LUB* lub, std::uint8_t* target, std::uint32_t count, std::uint32_t* have) {
  *have = 0;
  while (*have < count) {
    std::uint32_t got = 0;
    if (!raw_read(lub->handle, target + *have, count - *have, &got))
      return direct_read_failed(lub);
    if (got == 0) break;
    *have += got;
  }
  return *have == 0 ? FOR_S_ATTACCNON : FOR_S_SUCCESS;
}

// The element takes the record's first item_len bytes, the buffer the
// rest (a record cut short by the end of the file is as long as what is
// there).
for_cond_t read_direct_into_item(LUB* lub) {
  std::uint32_t have = 0;
  for_cond_t c = read_direct(lub, static_cast<std::uint8_t*>(lub->item_addr), lub->item_len, &have);
  if (c != FOR_S_SUCCESS) return c;
  if (have < lub->item_len) return FOR_S_INPSTAREQ;
  std::uint32_t rest = 0;
  if (lub->rec_bytes > lub->item_len) {
    c = read_direct(lub, lub->buf, lub->rec_bytes - lub->item_len, &rest);
    if (c != FOR_S_SUCCESS && c != FOR_S_ATTACCNON) return c;
  }
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + rest;
  return FOR_S_SUCCESS;
}

}  // namespace

for_cond_t get_direct_record(LUB* lub) {
  for_cond_t c = flush_waiting_output(lub);
  if (c != FOR_S_SUCCESS) return c;
  park(lub, 0);
  c = seek_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  const bool into_item = lub->rectype == FOR_RT_FIXED && reads_into_item(lub);
  if (!into_item) lub->mode_flags &= ~lub_mode::DIRECT_READ_ITEM;
  if (!into_item && lub->rec_bytes > lub->buf_size) return FOR_S_INPRECTOO;
  if (into_item) return read_direct_into_item(lub);
  std::uint32_t have = 0;
  c = read_direct(lub, lub->buf, lub->rec_bytes, &have);
  if (c != FOR_S_SUCCESS) return c;
  // A record cut short by the end of the file is as long as what is there.
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + have;
  if (lub->org == FOR_ORG_RELATIVE && has(lub, lub_status::ALT_COMPAT) &&
      (lub->buf[0] == 64 || lub->buf[0] == 0))
    return FOR_S_ATTACCNON;
  return FOR_S_SUCCESS;
}
