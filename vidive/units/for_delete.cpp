// DELETE: a record of a relative file is overwritten as deleted (with the
// record mark 64 in the second compatibility mode, which readers take as a
// record that does not exist).
#include <cstring>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt_stmt.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/platform.h"

namespace {

// Control-word bit 4: DELETE of the current record of a keyed file.
constexpr std::uint32_t kCurrentRecord = 1u << 4;

for_cond_t check_delete(const LUB* u, std::uint32_t cw, std::int32_t recno) {
  const std::uint32_t st = u->status_flags;
  if (st & lub_status::READONLY) return FOR_S_WRIREAFIL;
  if (cw & kCurrentRecord)
    return (st & (lub_status::SEQUENTIAL | lub_status::DIRECT)) ? FOR_S_DELERR : FOR_S_SUCCESS;
  if (u->org != FOR_ORG_RELATIVE) return FOR_S_DELERR;
  if (!(st & lub_status::DIRECT)) return FOR_S_OPEDEFREQ;
  if (recno < 1 || (u->maxrec != 0 && recno > u->maxrec)) return FOR_S_RECNUMOUT;
  return FOR_S_SUCCESS;
}

// The whole record blank (formatted) or zero, its mark 64 first in the
// second compatibility mode; the record layer frames and writes it.
for_cond_t write_deleted(LUB* u, std::int32_t recno) {
  if (for_cond_t c = for__position_record(u, recno)) return c;
  const bool formatted = (u->status_flags & lub_status::FORMATTED) != 0;
  std::memset(u->buf, formatted ? ' ' : 0, u->rec_bytes);
  if ((u->status_flags & lub_status::ALT_COMPAT) && u->rec_bytes != 0) u->buf[0] = FOR_MARK_DELETED;
  u->cur = u->buf + u->rec_bytes;
  if (put_direct_record(u) != FOR_S_SUCCESS) return FOR_S_DELERR;
  u->cur = u->buf;
  ++u->recno;
  return for__fmt_store_assoc(u).returned;
}

}  // namespace

// DELETE (unit'recno)
FOR_EXPORT std::int32_t for_delete(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                                   std::int32_t recno) {
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
  LUB* u = nullptr;
  for_cond_t c = lub_get(unit, &u, block, FOR_STMT_DELETE);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  for__keyed_copy_bits(u, cw, false);
  c = check_delete(u, cw, recno);
  // The current record of a keyed file: records have no keys here, so
  // there is none to delete.
  if (c == FOR_S_SUCCESS && (cw & kCurrentRecord)) c = FOR_S_NOCURREC;
  if (c == FOR_S_SUCCESS) c = write_deleted(u, recno);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
  return for__keyed_end(u, unit, cw);
}
