// Unformatted sequential WRITE.
#include "for_wseq.h"
#include "for_entries.h"

#include <cstring>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_put.h"

// ---- Unformatted sequential WRITE ---------------------------------------------
//
// The statement builds one record in the buffer through the record layer.
// A record of a unit with a defaulted RECL has no size limit: the buffer
// grows, and an element that does not fit in memory (or that alone is
// larger than the whole buffer) is written straight from the variable,
// the record continuing in the file (SPILLED); its length words are then
// written at the end. A SEGMENTED record continues in further segments.

#include <cstdarg>

#include "for_stmt.h"
#include "for_unf_item.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

bool has_status(const LUB* lub, std::uint32_t bit) { return (lub->status_flags & bit) != 0; }
bool has_mode(const LUB* lub, std::uint32_t bit) { return (lub->mode_flags & bit) != 0; }

bool relative_alt(const LUB* lub) {
  return lub->org == FOR_ORG_RELATIVE && has_status(lub, lub_status::ALT_COMPAT);
}

// A segment's 2-byte length covers its control word and data.
constexpr std::uint32_t kMaxSegmentArea = 65536;

void store16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Begins a segment or record; a segment never holds more than its 2-byte
// length can count.
void begin_unformatted(LUB* lub) {
  begin_output_record(lub);
  if (lub->rectype != FOR_RT_SEGMENTED) return;
  std::uint8_t* s = record_start(lub);
  if (lub->rec_end - s > static_cast<std::ptrdiff_t>(kMaxSegmentArea)) lub->rec_end = s + kMaxSegmentArea;
}

std::uint32_t header_bytes(const LUB* lub) {
  return (lub->rectype == FOR_RT_VARIABLE || lub->rectype == FOR_RT_VARIABLE_2) ? 4 : 0;
}

// Whether a record may continue straight in the file.
bool may_spill(const LUB* lub) {
  return has_status(lub, lub_status::RECL_DEFAULT) && lub->rectype != FOR_RT_FIXED &&
         lub->rectype != FOR_RT_SEGMENTED;
}

// Writes the buffer's bytes from `from` to cur and whatever BUFFERED output
// waits before them; the buffer is empty afterwards.
for_cond_t spill_buffer(LUB* lub, std::uint8_t* from) {
  for_cond_t c = for__unf_write(lub, from, static_cast<std::uint32_t>(lub->cur - from));
  if (c == FOR_S_SUCCESS) c = for__unf_flush(lub);
  if (c != FOR_S_SUCCESS) return c;
  lub->cur = lub->buf;
  lub->rec_end = lub->buf + (lub->rec_bytes < lub->buf_size ? lub->rec_bytes : lub->buf_size);
  return FOR_S_SUCCESS;
}

for_io_fail add_spilled(LUB* lub, std::uint64_t n) {
  if (std::uint64_t{lub->spill_len} + n > 0xFFFFFFFFu) return for_io_failure(FOR_S_OUTSTAOVE);
  lub->spill_len += static_cast<std::uint32_t>(n);
  return FOR_IO_OK;
}

// The record goes on in the file: the bytes so far, then the element
// straight from the variable. When the element ends the statement the
// record's length is known now and goes into its header at once;
// otherwise the header is written when the record ends.
for_io_fail start_spill(LUB* lub, const std::uint8_t* a, std::uint32_t n, bool last) {
  std::uint8_t* s = record_start(lub);
  const std::uint32_t head = header_bytes(lub);
  lub->spill_len = 0;
  for_io_fail f = add_spilled(lub, std::uint64_t(lub->cur - s - head) + n);
  if (f.failed()) return f;
  lub->mode_flags |= lub_mode::SPILLED;
  if (head) for__unf_store_length(lub, s, lub->spill_len);
  if (last && head) lub->mode_flags |= lub_mode::HEADER_FINAL;
  const std::int64_t before = lub->cur - s;
  for_cond_t c = spill_buffer(lub, s);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  std::int64_t pos = 0;
  if (head && !has_mode(lub, lub_mode::HEADER_FINAL)) {
    if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &pos)) {
      lub->os_error = plat::last_error();
      return for_io_failure(FOR_S_ERRDURWRI);
    }
    lub->spill_start = pos - before;
  }
  // The header holds the length up to the end of this element: final
  // unless more of the record follows (continue_spill, finish_spill).
  if (head) lub->mode_flags |= lub_mode::HEADER_FINAL;
  c = for__unf_write(lub, a, n);
  return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
}

// Already spilled: the buffer's bytes and then the element go to the file.
for_io_fail continue_spill(LUB* lub, const std::uint8_t* a, std::uint32_t n) {
  for_io_fail f = add_spilled(lub, std::uint64_t(lub->cur - lub->buf) + n);
  if (f.failed()) return f;
  lub->mode_flags &= ~lub_mode::HEADER_FINAL;
  for_cond_t c = spill_buffer(lub, lub->buf);
  if (c == FOR_S_SUCCESS) c = for__unf_write(lub, a, n);
  return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
}

// A full segment is written and the next one begun (control word 0).
for_io_fail next_segment(LUB* lub, const std::uint8_t** a, std::uint32_t* n) {
  const std::uint32_t k = static_cast<std::uint32_t>(lub->rec_end - lub->cur);
  std::memcpy(lub->cur, *a, k);
  lub->cur += k;
  *a += k;
  *n -= k;
  for_cond_t c = put_unformatted_record(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  begin_unformatted(lub);
  store16(record_start(lub) + 2, 0);
  return FOR_IO_OK;
}

// An element that does not fit before rec_end.
for_io_fail overflow(LUB* lub, const std::uint8_t* a, std::uint32_t n, bool last) {
  for (;;) {
    if (n <= static_cast<std::uint32_t>(lub->rec_end - lub->cur)) {
      for__unf_copy(lub->cur, a, n);
      lub->cur += n;
      return FOR_IO_OK;
    }
    if (lub->rectype == FOR_RT_SEGMENTED) {
      for_io_fail f = next_segment(lub, &a, &n);
      if (f.failed()) return f;
      continue;
    }
    if (has_mode(lub, lub_mode::SPILLED)) return continue_spill(lub, a, n);
    // An element larger than the whole buffer is not copied into it.
    if (n > lub->buf_size && may_spill(lub)) return start_spill(lub, a, n, last);
    // The record area at least doubles, so that a record built from many
    // small items is not copied again for every 512 bytes it grows.
    const std::uint32_t step = n > 512 ? n : 512;
    if (lub->rec_bytes > step && grow_record(lub, lub->rec_bytes) == FOR_S_SUCCESS) continue;
    if (grow_record(lub, step) == FOR_S_SUCCESS) continue;
    if (may_spill(lub)) return start_spill(lub, a, n, last);
    return for_io_failure(FOR_S_OUTSTAOVE);
  }
}

// The single FIXED item of exactly one record is written from the variable.
bool takes_straight(const LUB* lub, std::uint32_t n) {
  return lub->rectype == FOR_RT_FIXED && n == lub->rec_bytes && !relative_alt(lub) &&
         lub->cur + n <= record_start(lub) + lub->buf_size;
}

for_io_fail put_element(LUB* lub, const std::uint8_t* a, std::uint32_t n, bool only, bool last) {
  if (lub->io_kind == FOR_IO_COMPAT_SEQ) {
    for_cond_t c = compat_put_bytes(lub, a, n);
    return c != FOR_S_SUCCESS ? for_io_failure(c) : FOR_IO_OK;
  }
  if (only && takes_straight(lub, n)) {
    lub->item_addr = const_cast<std::uint8_t*>(a);
    lub->item_len = n;
    lub->mode_flags |= lub_mode::DIRECT_WRITE_ITEM;
    return FOR_IO_OK;
  }
  if (n <= static_cast<std::uint32_t>(lub->rec_end - lub->cur)) {
    for__unf_copy(lub->cur, a, n);
    lub->cur += n;
    return FOR_IO_OK;
  }
  return overflow(lub, a, n, last);
}

// The end of a spilled record: the rest of the buffer with the record's
// trailer, then its leading length when that is still owed.
for_cond_t finish_spill(LUB* lub) {
  const std::uint64_t total = std::uint64_t{lub->spill_len} + (lub->cur - lub->buf);
  if (total > 0xFFFFFFFFu) return FOR_S_OUTSTAOVE;
  const std::uint32_t len = static_cast<std::uint32_t>(total);
  if (lub->cur != lub->buf) lub->mode_flags &= ~lub_mode::HEADER_FINAL;
  switch (lub->rectype) {
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: for__unf_store_length(lub, lub->cur, len); lub->cur += 4; break;
    case FOR_RT_STREAM_LF: *lub->cur++ = 13; *lub->cur++ = 10; break;
    case FOR_RT_STREAM_CR: *lub->cur++ = 13; break;
    default: break;
  }
  for_cond_t c = spill_buffer(lub, lub->buf);
  if (c != FOR_S_SUCCESS) return c;
  if (header_bytes(lub) && !has_mode(lub, lub_mode::HEADER_FINAL)) {
    std::uint8_t head[4];
    for__unf_store_length(lub, head, len);
    std::int64_t end = 0;
    std::uint32_t done = 0;
    ++for__put_write_calls;
    if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &end) ||
        !plat::seek_file(lub->handle, lub->spill_start, plat::kFileBegin, nullptr) ||
        !plat::write_file(lub->handle, head, 4, &done) ||
        !plat::seek_file(lub->handle, end, plat::kFileBegin, nullptr)) {
      lub->os_error = plat::last_error();
      return FOR_S_ERRDURWRI;
    }
  }
  return for__unf_truncate(lub);
}

// The single item of a FIXED record, straight from the variable.
for_cond_t write_item_straight(LUB* lub) {
  for_cond_t c = for__unf_write(lub, lub->item_addr, lub->item_len);
  if (c == FOR_S_SUCCESS) c = for__unf_truncate(lub);
  return c;
}

for_cond_t put_last_record(LUB* lub) {
  if (lub->io_kind == FOR_IO_COMPAT_SEQ) return compat_end_record(lub);
  if (lub->rectype == FOR_RT_SEGMENTED) {
    std::uint8_t* ctl = record_start(lub) + 2;
    store16(ctl, (ctl[0] | 2u));
  }
  if (has_mode(lub, lub_mode::SPILLED)) return finish_spill(lub);
  if (has_mode(lub, lub_mode::DIRECT_WRITE_ITEM)) return write_item_straight(lub);
  return put_unformatted_record(lub);
}

for_io_fail wseq_check(LUB* lub, const for_stmt_args&) {
  const std::uint32_t st = lub->status_flags;
  if (st & lub_status::READONLY) return for_io_failure(FOR_S_WRIREAFIL);
  if ((st & lub_status::DIRECT) && !has_mode(lub, lub_mode::COMPAT))
    return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (st & lub_status::FORMATTED) return {FOR_S_UNFIOFMT, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

for_io_fail wseq_prepare(LUB* lub, const for_stmt_args&) {
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return for_io_failure(FOR_S_ERRDURWRI);
  begin_unformatted(lub);
  for__unf_clear_stmt_bits(lub);
  lub->mode_flags |= lub_mode::FIRST_ITEM;
  if (lub->io_kind == FOR_IO_COMPAT_SEQ) compat_begin_record(lub);
  return FOR_IO_OK;
}

// A contiguous item without conversion that fits in the record is copied
// at once; everything else goes element by element.
for_io_fail wseq_item(LUB* lub, const for_item& item) {
  if (item.rank == 0 && !(lub->mode_flags & lub_mode::CONVERT_ACTIVE) &&
      lub->rectype != FOR_RT_FIXED && lub->io_kind != FOR_IO_COMPAT_SEQ) {
    const std::uint64_t n =
        item.count == 1 ? item.elem_len : item.count * std::uint64_t{item.elem_len};
    if (n <= static_cast<std::uint64_t>(lub->rec_end - lub->cur)) {
      lub->mode_flags &= ~lub_mode::FIRST_ITEM;
      for__unf_copy(lub->cur, item.addr, static_cast<std::uint32_t>(n));
      lub->cur += n;
      return FOR_IO_OK;
    }
  }
  if (const std::uint32_t n = for__unf_swapped_scalar(lub, item)) {
    if (lub->rectype != FOR_RT_FIXED && lub->io_kind != FOR_IO_COMPAT_SEQ &&
        n <= static_cast<std::uint32_t>(lub->rec_end - lub->cur)) {
      lub->mode_flags &= ~lub_mode::FIRST_ITEM;
      for__unf_copy_swapped(lub->cur, item.addr, n);
      lub->cur += n;
      return FOR_IO_OK;
    }
  }
  return for__unf_put_item(lub, item, put_element);
}

for_io_fail wseq_finish(LUB* lub) {
  const for_cond_t c = put_last_record(lub);
  for__unf_clear_stmt_bits(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_IO_OK;
}

const for_stmt_kind kWriteSeq = {FOR_STMT_WRITE, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN,
                                 FOR_FORM_UNFORMATTED, true, nullptr, false,
                                 wseq_check, wseq_prepare, wseq_item, wseq_finish};

}  // namespace

FOR_EXPORT std::int32_t for_write_seq(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                      const std::uint8_t* desc, const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  return for__stmt_start(kWriteSeq, block, unit, for__stmt_args(block, cw, extra), desc, args);
}

FOR_EXPORT std::int32_t for_write_seq_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                           const std::uint32_t* args) {
  return for__stmt_items(kWriteSeq, block, desc, args);
}
