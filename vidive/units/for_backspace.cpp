// BACKSPACE: the unit goes back to the start of the record before its
// position. The record formats say how: FIXED records are rec_bytes long,
// a VARIABLE record ends with its length, a line ends with its
// terminator, a compatible unformatted record's blocks end with their
// lengths; SEGMENTED records have no backward links, so the file is read
// again from its start. The next sequential WRITE cuts off what followed.
//
// The walk works on the file itself: the bytes read ahead are given back
// first, so the file pointer is the position the program sees, and the
// buffer serves as a window of buf_size bytes onto the file.
#include "for_entries.h"
#include "for_io_error.h"
#include "for_position.h"
#include "platform/plat_file.h"

namespace {

constexpr std::int32_t kAtEnd = static_cast<std::int32_t>(0x80000000u);

// A read-only window of the unit's buffer onto the file.
struct window {
  LUB* lub;
  std::int64_t base = 0;   // file offset of buf[0]
  std::uint32_t have = 0;  // valid bytes from buf
};

// Makes the n bytes at file offset off (n at most buf_size) readable in
// the window; *p receives their address. False on a failed or short read.
bool view(window* w, std::int64_t off, std::uint32_t n, const std::uint8_t** p) {
  LUB* lub = w->lub;
  if (off < 0 || n > lub->buf_size) return false;
  if (off < w->base || off + n > w->base + w->have) {
    if (!plat::seek_file(lub->handle, off, plat::kFileBegin, nullptr)) return false;
    w->base = off;
    w->have = 0;
    while (w->have < n) {
      std::uint32_t got = 0;
      if (!plat::read_file(lub->handle, lub->buf + w->have, lub->buf_size - w->have, &got)) return false;
      if (got == 0) return false;
      w->have += got;
    }
  }
  *p = lub->buf + (off - w->base);
  return true;
}

std::uint32_t load16(const std::uint8_t* p) { return p[0] | (p[1] << 8u); }
std::uint32_t load32(const LUB* lub, const std::uint8_t* p) {
  const bool big = (lub->mode_flags & lub_mode::BIG_ENDIAN_DATA) != 0;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | p[big ? i : 3 - i];
  return v;
}

// VARIABLE: the trailing length just before the position gives the
// previous record's start; its leading length must agree.
bool back_variable(window* w, std::int64_t pos, std::int64_t* start) {
  const std::uint8_t* p;
  if (pos < 8 || !view(w, pos - 4, 4, &p)) return false;
  const std::uint32_t len = load32(w->lub, p);
  *start = pos - 8 - static_cast<std::int64_t>(len);
  if (*start < 0 || !view(w, *start, 4, &p)) return false;
  return load32(w->lub, p) == len;
}

// SEGMENTED: the end of the record that starts at s (its last segment has
// control word 2, 3 or 26; a segment of length 1 is the end-of-file mark).
bool segmented_record_end(window* w, std::int64_t s, std::int64_t limit, std::int64_t* end) {
  for (;;) {
    const std::uint8_t* p;
    if (s >= limit || !view(w, s, 2, &p)) return false;
    const std::uint32_t len = load16(p);
    if (len < 2) {
      *end = s + 2 + len + (len & 1u);
      return len == 1;
    }
    if (!view(w, s + 2, 2, &p)) return false;
    const std::uint32_t control = load16(p);
    s += 2 + len + (len & 1u);
    if (control == 2 || control == 3 || control == 26) {
      *end = s;
      return true;
    }
  }
}

bool back_segmented(window* w, std::int64_t pos, std::int64_t* start) {
  std::int64_t s = 0;
  for (;;) {
    std::int64_t e = 0;
    if (!segmented_record_end(w, s, pos, &e)) return false;
    if (e >= pos) {
      *start = s;
      return true;
    }
    s = e;
  }
}

// STREAM_LF and STREAM_CR: the record starts after the terminator that
// ends the record before it, searched within one buffer before the
// position; at the start of the file it starts at 0.
bool back_line(window* w, std::int64_t pos, std::uint8_t term, std::int64_t* start) {
  if (pos <= 1) {
    *start = 0;
    return pos == 1 || pos == 0;
  }
  const std::int64_t span = pos - 1 < w->lub->buf_size ? pos - 1 : w->lub->buf_size;
  const std::uint8_t* p;
  if (!view(w, pos - 1 - span, static_cast<std::uint32_t>(span), &p)) return false;
  for (std::int64_t i = span - 1; i >= 0; --i) {
    if (p[i] == term) {
      *start = pos - 1 - span + i + 1;
      return true;
    }
  }
  *start = 0;
  return span == pos - 1;
}

// Compatible unformatted: blocks are walked back from their trailing
// length bytes; a full block (129) before a block belongs to its record.
bool back_compat(window* w, std::int64_t pos, std::int64_t* start) {
  const std::uint8_t* p;
  if (pos >= 1 && view(w, pos - 1, 1, &p) && *p == 130) {
    --pos;
    w->lub->status_flags &= ~lub_status::AT_EOF;
  }
  std::int64_t e = pos;
  for (;;) {
    if (e < 3 || !view(w, e - 1, 1, &p)) return false;
    const std::uint32_t len = *p;
    if (len > 129) return false;
    const std::int64_t s = e - 2 - (len == 129 ? 128 : len);
    if (s < 1 || !view(w, s, 1, &p) || *p != len) return false;
    if (!view(w, s - 1, 1, &p) || *p != 129) {
      *start = s;
      return true;
    }
    e = s;
  }
}

// The start of the previous record, by record type. False is error 23.
bool previous_start(LUB* lub, std::int64_t pos, std::int64_t* start) {
  window w{lub};
  if (lub->io_kind == FOR_IO_COMPAT_SEQ) return back_compat(&w, pos, start);
  switch (lub->rectype) {
    case FOR_RT_FIXED:
      *start = pos - lub->rec_bytes;
      return *start >= 0;
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: return back_variable(&w, pos, start);
    case FOR_RT_SEGMENTED: return back_segmented(&w, pos, start);
    case FOR_RT_STREAM_LF: return back_line(&w, pos, 10, start);
    case FOR_RT_STREAM_CR: return back_line(&w, pos, 13, start);
    default: {  // STREAM
      const bool binary_compat = (lub->mode_flags & lub_mode::BINARY) &&
                                 (lub->mode_flags & lub_mode::COMPAT);
      if ((lub->status_flags & lub_status::RECL_DEFAULT) && !binary_compat) return false;
      *start = pos - lub->rec_bytes;
      if (*start < 0) *start = 0;
      return true;
    }
  }
}

for_cond_t seek_to(LUB* lub, std::int64_t off) {
  if (plat::seek_file(lub->handle, off, plat::kFileBegin, nullptr)) return FOR_S_SUCCESS;
  lub->os_error = plat::last_error();
  return FOR_S_BACERR;
}

for_cond_t step_back(LUB* lub) {
  if (end_compatible_file(lub) != FOR_S_SUCCESS) return FOR_S_BACERR;
  const std::int32_t recno = lub->recno;
  if (recno != kAtEnd && recno <= 1) return FOR_S_SUCCESS;
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return FOR_S_BACERR;
  if (recno == 2 && lub->io_kind != FOR_IO_COMPAT_SEQ) {
    lub->recno = 1;
    return seek_to(lub, 0);
  }
  std::int64_t pos = 0, start = 0;
  plat::set_last_error(0);
  if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &pos)) {
    lub->os_error = plat::last_error();
    return FOR_S_BACERR;
  }
  const bool found = previous_start(lub, pos, &start);
  lub->cur = lub->rec_end = lub->buf;
  if (!found) {
    lub->os_error = plat::last_error();
    seek_to(lub, pos);
    return FOR_S_BACERR;
  }
  if (recno != kAtEnd) lub->recno = recno - 1;
  return seek_to(lub, start);
}

// At the end of the file: a compatible unformatted file steps back over
// its end byte 130 (which a following WRITE replaces); other files stay.
for_cond_t back_over_end(LUB* lub) {
  if (lub->io_kind != FOR_IO_COMPAT_SEQ) return FOR_S_SUCCESS;
  if (end_compatible_file(lub) != FOR_S_SUCCESS || sync_position(lub, 0) != FOR_S_SUCCESS)
    return FOR_S_BACERR;
  std::int64_t pos = 0;
  if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &pos)) {
    lub->os_error = plat::last_error();
    return FOR_S_BACERR;
  }
  window w{lub};
  const std::uint8_t* p;
  const bool on_end_byte = pos >= 1 && view(&w, pos - 1, 1, &p) && *p == 130;
  lub->cur = lub->rec_end = lub->buf;
  return seek_to(lub, on_end_byte ? pos - 1 : pos);
}

for_io_fail check_unit(const LUB* lub) {
  const bool compat = (lub->mode_flags & lub_mode::COMPAT) != 0;
  if (lub->org != FOR_ORG_SEQUENTIAL ||
      (!compat && (lub->status_flags & (lub_status::DIRECT | lub_status::APPEND))))
    return {FOR_S_BACERR, FOR_S_OPEREQSEQ};
  if (!(lub->status_flags & lub_status::DISK)) return {FOR_S_BACERR, FOR_S_OPEREQDIS};
  return FOR_IO_OK;
}

}  // namespace

FOR_EXPORT std::int32_t for_backspace(for_stmt_block* block, std::int32_t unit, std::uint32_t cw) {
  LUB* lub;
  std::int32_t result;
  if (!for__pos_acquire(block, unit, cw, FOR_STMT_BACKSPACE, false, &lub, &result)) return result;
  const bool connected = (lub->status_flags & lub_status::CONNECTED) != 0;
  for_cond_t c = connected ? for__pos_flush(lub, FOR_S_BACERR) : FOR_S_SUCCESS;
  if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
  if (!connected) return for__pos_end(lub);
  if (lub->status_flags & lub_status::AT_EOF) {
    // The unit stands after its end of file: BACKSPACE goes back over the
    // end of file only, to the end of the last record, so that a WRITE
    // then adds a record after it instead of replacing it.
    c = back_over_end(lub);
    if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
    lub->status_flags &= ~lub_status::AT_EOF;
    if (!for__pos_direct_compat(lub)) lub->status_flags |= lub_status::TRUNCATE;
    return for__pos_end(lub);
  }
  const for_io_fail f = check_unit(lub);
  if (f.failed()) return for__pos_fail(lub, f.reported, f.returned);
  c = step_back(lub);
  if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  if (!for__pos_direct_compat(lub)) lub->status_flags |= lub_status::TRUNCATE;
  return for__pos_end(lub);
}
