// Character-level access to Fortran units: one byte in or out, seeking, the
// position and handle of a unit, and committing its data to the device.
// Each routine holds the unit for the length of the call, as a statement
// does, and works on the same buffer and file position as the statements,
// so that it may be mixed with READ and WRITE on the unit.
#include <cstring>

#include "for_desc_item.h"
#include "for_get.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_portlib.h"
#include "for_portlib_units.h"
#include "for_put.h"
#include "for_stmt.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

constexpr std::int32_t kEndOfFile = -2;
constexpr std::int32_t kFailure = -1;

bool connects_implicitly(std::int32_t unit) { return unit == 0 || unit == 5 || unit == 6; }

// The library's last error for a failed character routine: its result
// value, with the unit's saved system error.
void record_failure(std::int32_t unit, std::int32_t result, std::uint32_t os_error) {
  for__last_error.code = static_cast<for_cond_t>(result);
  for__last_error.os_error = os_error;
  for__last_error.zero1 = 0;
  for__last_error.unit = unit;
  for__last_error.zero2 = 0;
}

// Bytes of earlier input the unit's buffer still holds, and where.
std::uint8_t* buffered_input(LUB* lub, std::int32_t* count) {
  *count = 0;
  if (!(lub->status_flags & lub_status::READ_AHEAD)) return nullptr;
  if (lub->rectype == FOR_RT_STREAM) {
    *count = static_cast<std::int32_t>(lub->rec_end - lub->cur);
    return lub->cur;
  }
  *count = lub->readahead;
  return lub->ra_pos;
}

void consume_buffered(LUB* lub) {
  if (lub->rectype == FOR_RT_STREAM) {
    ++lub->cur;
    return;
  }
  ++lub->ra_pos;
  if (--lub->readahead == 0) (void)reposition(lub, 0);
}

// Puts one byte back in front of the unit's input, as read-ahead data.
void keep_for_next_read(LUB* lub, std::uint8_t byte) {
  if (!lub->buf || lub->buf_size == 0) return;
  lub->buf[0] = byte;
  lub->status_flags |= lub_status::READ_AHEAD;
  if (lub->rectype == FOR_RT_STREAM) {
    lub->cur = lub->buf;
    lub->rec_end = lub->buf + 1;
    return;
  }
  lub->cur = lub->rec_end = lub->buf;
  lub->ra_pos = lub->buf;
  lub->readahead = 1;
}

// The next byte from the buffer or the file: 0 to 255, or kEndOfFile or
// kFailure with os_error set.
std::int32_t next_byte(LUB* lub, bool peek) {
  std::int32_t count = 0;
  std::uint8_t* at = buffered_input(lub, &count);
  if (count > 0) {
    const std::uint8_t b = *at;
    if (!peek) consume_buffered(lub);
    return b;
  }
  std::uint8_t b = 0;
  std::uint32_t got = 0;
  plat::set_last_error(0);
  if (!raw_read(lub->handle, &b, 1, &got)) {
    lub->os_error = plat::last_error();
    return lub->os_error == plat::kErrorHandleEof ? kEndOfFile : kFailure;
  }
  if (got == 0) {
    lub->os_error = plat::kErrorHandleEof;
    return kEndOfFile;
  }
  if (peek) keep_for_next_read(lub, b);
  return b;
}

// Text units (not on a disk file, or formatted sequential on one) deliver
// CR LF as LF; any other byte after a CR stays for the next call.
bool folds_line_ends(const LUB* lub) {
  if (!(lub->status_flags & lub_status::DISK)) return true;
  return (lub->status_flags & lub_status::FORMATTED) && (lub->status_flags & lub_status::SEQUENTIAL);
}

std::int32_t read_one(LUB* lub) {
  const std::int32_t c = next_byte(lub, false);
  if (c != '\r' || !folds_line_ends(lub)) return c;
  const std::int32_t after = next_byte(lub, true);
  if (after == '\n') {
    (void)next_byte(lub, false);
    return '\n';
  }
  return c;
}

// Writes out what the unit's output holds back (BUFFERED records) before
// anything reads, seeks or asks for the position.
bool flush_output(LUB* lub) {
  if (lub->pend_end == nullptr) return true;
  if (raw_write(lub, nullptr, 0) < 0) {
    lub->os_error = plat::last_error();
    return false;
  }
  return true;
}

}  // namespace

// ---- Holding a unit -----------------------------------------------------------------

bool for__port_unit::acquire(std::int32_t unit_number, std::int32_t stmt_type, bool connect) {
  unit = unit_number;
  for_cond_t c = lub_get(unit, &lub, &block, stmt_type);
  if (c != FOR_S_SUCCESS || !lub) {
    lub = nullptr;
    record_failure(unit, kFailure, plat::last_error());
    return false;
  }
  if (lub->status_flags & lub_status::CONNECTED) return true;
  if (connect && connects_implicitly(unit)) {
    c = lub_connect_default(lub, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN, FOR_FORM_FORMATTED);
    if (c == FOR_S_SUCCESS && (lub->status_flags & lub_status::CONNECTED)) return true;
  }
  record_failure(unit, kFailure, lub->os_error);
  release();
  return false;
}

void for__port_unit::release() {
  if (lub) lub_release(unit, 0);
  lub = nullptr;
}

// The line feed that carriage control left owed on the unit's file or
// device (its last record ended with a carriage return alone) is written
// through the unit that wrote that record, and the line state is cleared,
// as before any READ: what comes next starts on a line of its own.
void for__port_end_open_line(LUB* lub) {
  for_shared_file* share = lub->share;
  if (!share) return;
  if (share->cr_owed) {
    LUB* writer = share->last_writer ? share->last_writer : lub;
    const char lf = '\n';
    (void)raw_write(writer, &lf, 1);
  }
  share->cr_owed = share->line_open = share->term_fresh = 0;
}

FOR_EXPORT std::int32_t __msportlib_d_readchar(const std::int32_t* unit) {
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_CONSOLE_READ, true)) return kFailure;
  for__port_end_open_line(u.lub);
  std::int32_t c = flush_output(u.lub) ? read_one(u.lub) : kFailure;
  if (c < 0) record_failure(*unit, c, u.lub->os_error);
  return c;
}

FOR_EXPORT std::int32_t __msportlib_d_writechar(const std::int32_t* unit, const char* ch,
                                                std::int32_t ch_len) {
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_WRITE_SEQ_FMT, true)) return kFailure;
  LUB* lub = u.lub;
  if (lub->share && lub->share->cr_owed) for__port_end_open_line(lub);
  if (sync_position(lub, 0) != FOR_S_SUCCESS || !flush_output(lub) ||
      raw_write(lub, ch, ch_len > 0 ? 1 : 0) < 0) {
    if (lub->os_error == 0) lub->os_error = plat::last_error();
    record_failure(*unit, kFailure, lub->os_error);
    return kFailure;
  }
  if (lub->share && ch_len > 0) {
    lub->share->line_open = ch[0] != '\n';
    lub->share->last_writer = lub;
  }
  return 0;
}

FOR_EXPORT std::int32_t __msportlib_d_fseek(const std::int32_t* unit, const std::int32_t* offset,
                                            const std::int32_t* origin) {
  if (*origin < 0 || *origin > 2) return kFailure;
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_SEEK, false)) return kFailure;
  LUB* lub = u.lub;
  if (!flush_output(lub) || reposition(lub, 0) != FOR_S_SUCCESS) return kFailure;
  if (*offset == 0 && *origin == 1) return 0;
  if (!plat::seek_file(lub->handle, *offset, static_cast<std::uint32_t>(*origin), nullptr)) {
    lub->os_error = plat::last_error();
    return kFailure;
  }
  lub->mode_flags |= lub_mode::POSITION_UNKNOWN;
  return 0;
}

FOR_EXPORT std::int32_t __msportlib_d_curpos(const std::int32_t* unit) {
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_POSITION, false)) return kFailure;
  LUB* lub = u.lub;
  std::int64_t pos = 0;
  if (!plat::seek_file(lub->handle, 0, plat::kFileCurrent, &pos)) return kFailure;
  std::int32_t unread = 0;
  (void)buffered_input(lub, &unread);
  if (lub->pend_end) pos += lub->pend_end - lub->buf;
  pos -= unread;
  return pos < 0 || pos > INT32_MAX ? kFailure : static_cast<std::int32_t>(pos);
}

FOR_EXPORT std::int32_t __msportlib_d_gethandle(const std::int32_t* unit, char* namebuf,
                                                std::int32_t* namelen) {
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_HANDLE, false)) return kFailure;
  LUB* lub = u.lub;
  if (lub->name && namebuf && namelen && lub->name_len >= 0 && lub->name_len < *namelen) {
    std::memcpy(namebuf, lub->name, static_cast<std::size_t>(lub->name_len));
    namebuf[lub->name_len] = '\0';
    *namelen = lub->name_len;
  }
  return static_cast<std::int32_t>(lub->handle);
}

FOR_EXPORT for_logical_t COMMITQQ(const std::int32_t* unit) {
  for__port_unit u;
  if (!u.acquire(*unit, FOR_STMT_RELEASE, false)) return FOR_PORT_FALSE;
  LUB* lub = u.lub;
  if (!flush_output(lub)) return FOR_PORT_FALSE;
  if ((lub->status_flags & lub_status::DISK) && !plat::flush_file(lub->handle)) {
    lub->os_error = plat::last_error();
    return FOR_PORT_FALSE;
  }
  return FOR_PORT_TRUE;
}
