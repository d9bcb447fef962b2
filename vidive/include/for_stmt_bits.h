// The bits of the unit that a data-transfer statement sets at its start
// and clears at its end, for the protocol and for the fast paths that carry
// out a whole statement themselves.
#pragma once

#include <cstdint>

#include "for_control_word.h"
#include "for_lub.h"

// Control-word bits 0 and 1 (and 21 and 25 for the statements that use
// them) describe this statement only: each start sets or clears them, one
// store per flag word.
static_assert(lub_status::USER_HANDLES_ERRORS == for_cw::ERR_OR_IOSTAT << 19 &&
              lub_status::END_PRESENT == for_cw::END << 19);
inline void for__stmt_copy_bits(LUB* lub, bool takes_eor_and_quiet, std::uint32_t cw) {
  constexpr std::uint32_t kStatus = lub_status::USER_HANDLES_ERRORS | lub_status::END_PRESENT;
  constexpr std::uint32_t kMode = lub_mode::EOR_PRESENT | lub_mode::QUIET_CONVERSION;
  lub->status_flags = (lub->status_flags & ~kStatus) | ((cw & (for_cw::ERR_OR_IOSTAT | for_cw::END)) << 19);
  if (takes_eor_and_quiet) {
    std::uint32_t mode = lub->mode_flags & ~kMode;
    if (cw & for_cw::EOR) mode |= lub_mode::EOR_PRESENT;
    if (cw & for_cw::QUIET_CONVERSION) mode |= lub_mode::QUIET_CONVERSION;
    lub->mode_flags = mode;
  }
}

// The end of a statement that ended well: the per-statement bits are
// cleared and the unit is released. Returns the statement's result.
inline std::int32_t for__stmt_release(LUB* lub) {
  lub->status_flags &= ~lub_status::STMT_END_CLEAR;
  lub->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  lub->option_flags &= ~lub_option::STMT_END_CLEAR;
  for_cond_t c = lub_release_held(lub);
  return static_cast<std::int16_t>(c & 0xFFFFu);
}
