// The one-value WRITE on a unit whose records are plain lines, shared by
// formatted and list-directed WRITE: which units qualify, and how the
// record placed at the record start is ended, inline when it stays
// waiting in the buffer, else by the record layer.
#pragma once

#include <cstdint>

#include "for_io_error.h"
#include "for_lub.h"
#include "for_put.h"
#include "for_stmt.h"
#include "for_stmt_bits.h"
#include "for_wseq.h"

// The units whose records begin as plain lines: connected, formatted and
// writable, STREAM_LF under LIST carriage control, nothing read ahead, no
// record left pending on the file.
inline bool for__one_plain_line_unit(const LUB* lub) {
  constexpr std::uint32_t kOn = lub_status::CONNECTED | lub_status::FORMATTED;
  constexpr std::uint32_t kOff = lub_status::READONLY | lub_status::DIRECT | lub_status::READ_AHEAD;
  if ((lub->status_flags & (kOn | kOff)) != kOn || (lub->mode_flags & lub_mode::COMPAT) ||
      lub->formatted_block == nullptr)
    return false;
  if (lub->rectype != FOR_RT_STREAM_LF || lub->cc != FOR_CC_LIST) return false;
  return lub->share == nullptr || !lub->share->out_pending;
}

// A record of n bytes at start that the record layer keeps waiting in the
// buffer as it is: the unit is buffered, not the terminal, owes no
// first-write truncation, no prompt and no line state of the file, and the
// record with its line end leaves room for two more of the unit's records.
inline bool for__one_stays_in_buffer(const LUB* lub, const std::uint8_t* start, std::uint32_t n) {
  if (!(lub->option_flags & lub_option::BUFFERED) || (lub->mode_flags & lub_mode::PROMPT_PENDING) ||
      (lub->status_flags & lub_status::TRUNCATE))
    return false;
  if (const for_shared_file* sf = lub->share; sf && (sf->cr_owed | sf->line_open)) return false;
  const std::uint32_t line_end = for__lf_line_end ? 1 : 2;
  return for__buffer_keeps(lub, start, n + line_end) && !writes_to_terminal(lub);
}

// The record from start to end, placed: its line end appended and the
// record left waiting in the buffer, as the record layer leaves a buffered
// line; counted as written.
inline void for__one_end_line(LUB* lub, std::uint8_t* start, std::uint8_t* end) {
  if (!for__lf_line_end) *end++ = '\r';
  *end++ = '\n';
  lub->item_pos = start;
  lub->rec_high = nullptr;
  lub->cur = end;
  lub->pend_end = end;
  lub->rec_end = end + lub->rec_bytes;
  lub->status_flags = (lub->status_flags | lub_status::OUT_PENDING) &
                      ~(lub_status::AFTER_ENDFILE | lub_status::CONTINUES_RECORD);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
}

// Any other record from start to end: framed as the general path frames a
// plain line and handed to the record layer, which writes it (or keeps it
// waiting) and counts it.
inline for_cond_t for__one_put_record(LUB* lub, std::uint8_t* start, std::uint8_t* end) {
  lub->item_pos = start;
  lub->cur = end;
  lub->rec_end = start + lub->rec_bytes - 1;
  lub->rec_high = nullptr;
  return for__wseq_put_record(lub);
}

// The same, ending the statement: a failed write ends it as it would on
// the general path.
[[gnu::noinline]] inline std::int32_t for__one_put_line(LUB* lub, std::uint8_t* start,
                                                        std::uint8_t* end) {
  const for_cond_t c = for__one_put_record(lub, start, end);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, lub);
  return for__stmt_release(lub);
}

// The record placed from start to end ended, inline when it stays waiting
// in the buffer, and the statement released.
// Inlined into each one-value entry: it is the common end of every such
// statement, and a call would cost a fifth of one.
[[gnu::always_inline]] inline std::int32_t for__one_finish_line(LUB* lub, std::uint8_t* start,
                                                               std::uint8_t* end) {
  if (!for__one_stays_in_buffer(lub, start, static_cast<std::uint32_t>(end - start)))
    return for__one_put_line(lub, start, end);
  for__one_end_line(lub, start, end);
  return for__stmt_release(lub);
}
