// ENDFILE: the file ends at the unit's position (the rest is cut off), or,
// in the second compatibility mode, an end-of-file record (the byte 26) is
// written there. Afterwards the unit stands at its end of file.
#include <cstdarg>

#include "for_control_word.h"
#include "for_entries.h"
#include "for_position.h"
#include "platform/plat_file.h"

namespace {

bool has(const LUB* lub, std::uint32_t bit) { return (lub->status_flags & bit) != 0; }

for_cond_t connect_implicitly(LUB* lub, std::uint32_t cw, std::uint32_t extra) {
  for__copy_option_bits(lub, cw, extra);
  return lub_connect_default(lub, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN, FOR_FORM_UNFORMATTED);
}

// The unit must be sequential, and an unformatted one must have records
// with an end of their own; BINARY and compatible units become streams.
for_cond_t check_unit(LUB* lub) {
  const bool sequential = has(lub, lub_status::SEQUENTIAL) || has(lub, lub_status::APPEND);
  const bool framed = lub->rectype == FOR_RT_SEGMENTED || lub->rectype == FOR_RT_VARIABLE ||
                      lub->rectype == FOR_RT_VARIABLE_2;
  if (sequential && (!has(lub, lub_status::UNFORMATTED) || framed)) return FOR_S_SUCCESS;
  if (for__pos_direct_compat(lub)) return FOR_S_SUCCESS;
  if ((lub->mode_flags & lub_mode::BINARY) || lub->io_kind == FOR_IO_COMPAT_SEQ) {
    lub->rectype = FOR_RT_STREAM;
    return FOR_S_SUCCESS;
  }
  return FOR_S_ENDFILERR;
}

// The second compatibility mode's end-of-file record: the byte 26 as a
// record of the unit's type (a SEGMENTED unit gets the segment 1, 0, 26, 0).
for_cond_t write_eof_record(LUB* lub) {
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  for_cond_t c;
  if (lub->rectype == FOR_RT_SEGMENTED) {
    std::uint8_t* s = record_start(lub);
    s[0] = 1;
    s[1] = 0;
    s[2] = 26;
    s[3] = 0;
    lub->cur = s + 4;
    lub->rectype = FOR_RT_STREAM;  // written as it stands
    c = put_unformatted_record(lub);
    lub->rectype = FOR_RT_SEGMENTED;
  } else {
    begin_output_record(lub);
    const bool fortran = has(lub, lub_status::FORMATTED) && lub->cc == FOR_CC_FORTRAN;
    if (fortran) *lub->cur++ = ' ';  // the record's control character
    *lub->cur++ = 26;
    c = has(lub, lub_status::FORMATTED) ? put_formatted_record(lub) : put_unformatted_record(lub);
  }
  if (c != FOR_S_SUCCESS) return c;
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_S_SUCCESS;
}

for_cond_t cut_file(LUB* lub) {
  if (sync_position(lub, 0) != FOR_S_SUCCESS) return FOR_S_ENDFILERR;
  if (end_compatible_file(lub) != FOR_S_SUCCESS) return FOR_S_ENDFILERR;
  lub->status_flags &= ~lub_status::TRUNCATE;
  if (!plat::set_end_of_file(lub->handle)) {
    lub->os_error = plat::last_error();
    return FOR_S_ENDFILERR;
  }
  return FOR_S_SUCCESS;
}

for_cond_t end_file(LUB* lub) {
  for_cond_t c = check_unit(lub);
  if (c != FOR_S_SUCCESS) return c;
  const bool alt = has(lub, lub_status::ALT_COMPAT);
  c = (alt && lub->org != FOR_ORG_RELATIVE) ? write_eof_record(lub) : cut_file(lub);
  if (c != FOR_S_SUCCESS) return c;
  if (alt)
    lub->status_flags &= ~(lub_status::AT_EOF | lub_status::AFTER_ENDFILE);
  else
    lub->status_flags |= lub_status::AT_EOF | lub_status::AFTER_ENDFILE;
  return FOR_S_SUCCESS;
}

}  // namespace

FOR_EXPORT std::int32_t for_endfile(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                    ...) {
  va_list ap;
  va_start(ap, cw);
  const std::uint32_t extra = for__extra_option(cw, ap);
  va_end(ap);
  LUB* lub;
  std::int32_t result;
  if (!for__pos_acquire(block, unit, cw, FOR_STMT_ENDFILE, true, &lub, &result)) return result;
  for_cond_t c;
  if (!has(lub, lub_status::CONNECTED)) {
    c = connect_implicitly(lub, cw, extra);
    if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_DISCARD, c, c, lub);
  }
  c = for__pos_flush(lub, FOR_S_ENDFILERR);
  if (c == FOR_S_SUCCESS) c = end_file(lub);
  if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
  return for__pos_end(lub, true);
}

// The EOF function: whether the unit stands at the end of its file.
FOR_EXPORT std::int32_t for_eof(for_stmt_block* block, std::int32_t unit, std::uint32_t cw) {
  LUB* lub;
  std::int32_t result;
  if (!for__pos_acquire(block, unit, cw, FOR_STMT_EOF, false, &lub, &result)) return result;
  if (!has(lub, lub_status::CONNECTED)) return for__pos_fail(lub, FOR_S_UNKUNINUM, FOR_S_UNKUNINUM);
  if (lub->io_kind == FOR_IO_FMT_SEQ_CONSOLE)
    return for__pos_fail(lub, FOR_S_EOFTERDEV, FOR_S_EOFTERDEV);
  bool at_end = has(lub, lub_status::AT_EOF);
  if (!at_end) {
    for_cond_t c = for__pos_flush(lub, FOR_S_ERRDURWRI);
    if (c != FOR_S_SUCCESS) return for__pos_fail(lub, c, c);
    const bool ahead = has(lub, lub_status::READ_AHEAD);
    const std::int64_t unused = (lub->rectype == FOR_RT_STREAM && ahead)
                                    ? static_cast<std::int64_t>(lub->rec_end - lub->cur)
                                    : lub->readahead;
    std::int64_t pos = 0, size = 0;
    if (plat::seek_file(lub->handle, 0, plat::kFileCurrent, &pos) && plat::file_size(lub->handle, &size))
      at_end = pos - unused >= size;
  }
  const std::int32_t truth = (lub->option_flags & lub_option::LOGICAL_ONE) ? 1 : -1;
  lub->status_flags &= ~(lub_status::STMT_END_CLEAR & ~lub_status::AT_EOF);
  const for_cond_t c = lub_release(lub->unit, 0);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_NONE, c, c, lub);
  return at_end ? truth : 0;
}
