// Steps the positioning statements (REWIND, BACKSPACE, ENDFILE and the EOF
// function; modules for_rewind, for_backspace, for_endfile) share: taking
// the unit, writing out what BUFFERED output collected, and ending the
// statement.
#pragma once

#include <cstdint>

#include "for_catalog.h"
#include "for_desc_item.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/platform.h"

// Takes the unit for the statement and copies control-word bit 0 (and
// bit 1 when `end_bit`). On failure returns false with *result the
// statement's return value (the lookup failure returned or reported).
inline bool for__pos_acquire(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                             std::int32_t stmt_type, bool end_bit, LUB** lub,
                             std::int32_t* result) {
  *lub = nullptr;
  // Unit -5 stands for an internal file: positioning it, or connecting it
  // to a file, has no meaning.
  if (unit == FOR_UNIT_INTERNAL) {
    *result = for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
    return false;
  }
  const for_cond_t c = lub_get(unit, lub, block, stmt_type);
  if (c != FOR_S_SUCCESS) {
    *result = for__lookup_error(c, unit, cw);
    return false;
  }
  LUB* u = *lub;
  u->status_flags &= ~(lub_status::USER_HANDLES_ERRORS | lub_status::END_PRESENT);
  if (cw & 1u) u->status_flags |= lub_status::USER_HANDLES_ERRORS;
  if (end_bit && (cw & 2u)) u->status_flags |= lub_status::END_PRESENT;
  return true;
}

// Ends the statement: the per-statement bits are cleared (AT_EOF too,
// unless `keep_eof`) and the unit released.
inline std::int32_t for__pos_end(LUB* lub, bool keep_eof = false) {
  const std::uint32_t clear =
      keep_eof ? (lub_status::STMT_END_CLEAR & ~lub_status::AT_EOF) : lub_status::STMT_END_CLEAR;
  lub->status_flags &= ~clear;
  lub->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  lub->option_flags &= ~lub_option::STMT_END_CLEAR;
  const for_cond_t c = lub_release(lub->unit, 0);
  return for_cond_number(c);
}

inline std::int32_t for__pos_fail(LUB* lub, for_cond_t reported, for_cond_t returned) {
  return for__io_error(FOR_IOACT_END_STATEMENT, reported, returned, lub);
}

// Writes out the records a BUFFERED unit collected; `code` on failure.
inline for_cond_t for__pos_flush(LUB* lub, for_cond_t code) {
  if (raw_write(lub, nullptr, 0) >= 0) return FOR_S_SUCCESS;
  lub->os_error = plat::last_error();
  return code;
}

inline bool for__pos_direct_compat(const LUB* lub) {
  return (lub->status_flags & lub_status::DIRECT) && (lub->mode_flags & lub_mode::COMPAT);
}
