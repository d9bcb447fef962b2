// DEFINE FILE: the record count, record length and associated variable of
// a direct-access unit, given before the unit is connected; the implicit
// connection of its first statement takes them.
#include "for_catalog.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"

namespace {

for_cond_t check_definition(const LUB* u, std::int32_t records, std::int64_t recl) {
  if (u->status_flags & lub_status::CONNECTED) return FOR_S_UNIALROPE;
  if (u->status_flags & lub_status::DEFINED) return FOR_S_DUPFILSPE;
  if (records < 1) return FOR_S_RECNUMOUT;
  // The length in bytes must be a record length OPEN could have given.
  if (recl < 1 || recl > INT32_MAX) return FOR_S_INCRECLEN;
  return FOR_S_SUCCESS;
}

}  // namespace

// DEFINE FILE unit(records, recl_words, U, assoc_var): recl_words counts
// 2-byte units.
FOR_EXPORT std::int32_t for_define_file(for_stmt_block* block, std::int32_t unit,
                                        std::uint32_t cw, std::int32_t records,
                                        std::int32_t recl_words, void* assoc_var,
                                        std::int32_t assoc_type) {
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
  LUB* u = nullptr;
  for_cond_t c = lub_get(unit, &u, block, FOR_STMT_DEFINE_FILE);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  for__keyed_copy_bits(u, cw, true);
  if (cw & (1u << 7)) u->status_flags |= lub_status::ALT_COMPAT;
  const std::int64_t recl = std::int64_t{recl_words} * 2;
  c = check_definition(u, records, recl);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
  u->status_flags |= lub_status::DIRECT | lub_status::UNFORMATTED | lub_status::DEFINED;
  u->maxrec = records;
  u->recl = static_cast<std::int32_t>(recl);
  u->assoc_var = assoc_var;
  // A type code that no byte holds is kept as an invalid one.
  u->assoc_type = assoc_type >= 0 && assoc_type <= 255 ? static_cast<std::uint8_t>(assoc_type) : 0;
  return for__keyed_end(u, unit, cw);
}
