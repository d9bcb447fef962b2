// The record output layer (module for_put): turns the record a WRITE built
// in the unit's buffer into the bytes of the file.
//
// How a statement writes a record:
//  1. sync_position(lub, 0) when the unit may have read ahead;
//  2. begin_output_record(lub): cur and rec_end frame the record area (for
//     FORTRAN carriage control cur is record start + 5, where the control
//     character goes; the data follow it);
//  3. place bytes at cur, never beyond rec_end; grow_record when a unit with
//     a defaulted RECL needs more room (formatted statements keep rec_high
//     when tabbing moved cur back);
//  4. put_formatted_record, put_unformatted_record or put_direct_record
//     frames and writes it. Compatible unformatted records go through
//     compat_begin_record / compat_put_bytes / compat_end_record instead.
// raw_write(lub, nullptr, 0) flushes what BUFFERED output collected; it
// must run before anything else touches the file.
#pragma once

#include <cstdint>

#include "for_entries.h"  // for_set_line_end
#include "for_lub.h"
#include "for_types.h"

// Slack allocated beyond buf_size in every unit buffer, so that the line
// end of a full FIXED record and the carriage return after FORTRAN data
// always have room.
constexpr std::uint32_t FOR_BUF_SLACK = 8;

// Where the record being built starts: pend_end when BUFFERED records wait
// in the buffer, else buf.
inline std::uint8_t* record_start(const LUB* lub) { return lub->pend_end ? lub->pend_end : lub->buf; }

// The line end of formatted STREAM_LF records: CR LF by default, LF alone
// once a program has called for_set_line_end with a nonzero argument (the
// bridge that runs gfortran-compiled programs does so at start-up).
extern bool for__lf_line_end;

// The only path to the system for output. Returns a positive number on
// success and -1 on failure (the caller keeps plat::last_error() in
// os_error). Count 0 flushes BUFFERED records. Without a LUB it writes to
// the standard output handle.
std::int32_t raw_write(LUB* lub, const void* data, std::uint32_t n);

// Gives bytes read ahead back to the file, moves it by `adjust` bytes and
// makes the buffer empty. Error 38 on a seek failure.
// Nothing is to be done, and nothing is called, when the unit has not read
// ahead and there is no adjustment.
for_cond_t reposition(LUB* lub, std::int32_t adjust);
inline for_cond_t sync_position(LUB* lub, std::int32_t adjust) {
  if (!(lub->status_flags & lub_status::READ_AHEAD) && adjust == 0) return FOR_S_SUCCESS;
  return reposition(lub, adjust);
}

void begin_output_record(LUB* lub);
for_cond_t put_unformatted_record(LUB* lub);
for_cond_t put_formatted_record(LUB* lub);
for_cond_t put_direct_record(LUB* lub);
// Makes the record area k bytes larger (units with a defaulted RECL whose
// records are neither FIXED nor SEGMENTED). Error 41 otherwise or when
// memory is short.
for_cond_t grow_record(LUB* lub, std::uint32_t k);
// Writes the end byte 130 of a compatible unformatted file when it is owed;
// every other unit returns at once, without a call.
for_cond_t write_compatible_end(LUB* lub);
inline for_cond_t end_compatible_file(LUB* lub) {
  if (lub->io_kind != FOR_IO_COMPAT_SEQ || !(lub->option_flags & lub_option::COMPAT_END_OWED))
    return FOR_S_SUCCESS;
  return write_compatible_end(lub);
}

// Compatible unformatted records: the "K" of an empty file and the owed end
// byte; the data in blocks of at most 128 bytes; the closing length byte.
void compat_begin_record(LUB* lub);
for_cond_t compat_put_bytes(LUB* lub, const void* data, std::uint32_t n);
for_cond_t compat_end_record(LUB* lub);

// True when the unit writes to the process's standard output handle.
inline bool writes_to_terminal(const LUB* lub) {
  return lub->handle == plat::std_handle(plat::kStdOutput);
}

// Whether n more bytes at `at` in the unit's buffer still leave room for two
// of the unit's records after them, so that a record ending there can wait
// in the buffer. Compared without overflow.
inline bool for__buffer_keeps(const LUB* lub, const std::uint8_t* at, std::uint32_t n) {
  const std::uint32_t off = static_cast<std::uint32_t>(at - lub->buf);
  if (off >= lub->buf_size || lub->buf_size - off <= n) return false;
  const std::uint32_t spare = lub->buf_size - off - n;
  return lub->rec_bytes <= (spare - 1) / 2;
}

// Test hook: the number of write calls made to the system so far.
extern std::uint32_t for__put_write_calls;

// ---- Sequential formatted records ----------------------------------------------
//
// A record built here lies between record_start(lub) and rec_end: cur and
// item_pos stand at its first data byte (for FORTRAN carriage control that
// is the control character, record start + 5), the area up to rec_end is
// blank (unless the caller writes every byte itself) and rec_high is null.
// The statement places its fields at cur and never beyond rec_end.

// Statement start. When the unit's shared-file record marks a record of
// this unit as pending (a non-advancing WRITE or a prompt left it open), the
// mark is cleared and that record is continued where it stopped; *continued
// (when given) is then true. Otherwise the file is positioned for writing
// (error 38 when that fails) and a new record is framed (for__wseq_frame).
// List-directed output, which writes every byte of its records itself,
// passes blank_fill false.
for_cond_t for__wseq_begin_record(LUB* lub, bool* continued = nullptr, bool blank_fill = true);

// Frames a new blank-filled record at the record start by record type and
// carriage control. Error 44 for SEGMENTED records, which formatted output
// cannot write.
for_cond_t for__wseq_frame(LUB* lub, bool blank_fill = true);

// Writes the current record through the record layer (its length is
// rec_high when set, else cur), counts it in recno and clears
// POSITION_UNKNOWN. Failures of the record layer come back as they are.
for_cond_t for__wseq_put_record(LUB* lub);

// Writes the current record and begins the next one: put, position for the
// next write (error 38), frame and blank-fill.
for_cond_t for__wseq_next_record(LUB* lub, bool blank_fill = true);
