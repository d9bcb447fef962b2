// The internal-file units a thread keeps, and the way an internal-file
// statement takes and gives back its unit -5: inline when the thread keeps
// a LUB for the statement's level, through the unit table otherwise.
//
// A thread keeps the LUB, formatted block and scratch buffer of each level
// of internal-file statements in progress, up to FOR_LUB_KEPT_LEVELS (a
// function called from an I/O list may run an internal statement of its
// own): the first statement at a level allocates them, the later ones
// reset them. A deeper level gets a LUB for its statement alone.
#pragma once

#include <cstddef>

#include "for_lub.h"

constexpr int FOR_LUB_KEPT_LEVELS = 4;

struct lub_internal_units {
  LUB* top;              // newest internal-file LUB of the thread, or null
  std::int32_t depth;    // internal-file statements of the thread in progress
  // The thread's first lookup has given it its alternate stack (the table
  // is then set up as well): the inline way skips that step.
  bool ready;
  LUB* lub[FOR_LUB_KEPT_LEVELS];            // each level's LUB, with its block
  void* scratch[FOR_LUB_KEPT_LEVELS];       // each level's scratch buffer
  std::uint32_t scratch_size[FOR_LUB_KEPT_LEVELS];
};

// Static-model storage, as the library is loaded with the program: a load
// instead of a call.
extern __attribute__((tls_model("initial-exec"))) thread_local lub_internal_units
    for__internal_units;

// Unit -5 as lub_get_internal sets it up for a statement whose control
// word has no option bits: what the edits of its fields read of the unit.
extern const LUB for__plain_internal_lub;

// The unit table's ways for what the inline ones leave to it: a level
// without a kept LUB (or a thread before its first lookup), and a LUB
// that is not kept or has a scratch copy of its own to free.
for_cond_t lub_get_internal_new(LUB** result, void* stmt_block, std::int32_t stmt_type);
for_cond_t lub_release_internal_other();

// Zeroes a LUB sixteen bytes a store, which is what a zero fill of this
// size costs written out (a string store runs one step a word).
inline void lub_zero(LUB* lub) {
  typedef std::uint32_t v4 __attribute__((vector_size(16)));
  constexpr v4 zero = {0, 0, 0, 0};
  auto* p = reinterpret_cast<unsigned char*>(lub);
  constexpr std::size_t kWhole = sizeof(LUB) / 16 * 16;
  static_assert(sizeof(LUB) >= 16);
#pragma GCC unroll 17
  for (std::size_t i = 0; i < kWhole; i += 16) __builtin_memcpy(p + i, &zero, 16);
  __builtin_memcpy(p + sizeof(LUB) - 16, &zero, 16);   // the tail, overlapping
}

// The kept LUB of the level, as lub_create leaves one. The LUB is zeroed
// whole: every field a statement on an internal file may read starts as
// on a new unit. Its block is not: each statement family sets up the
// fields it uses at its start, as on an external unit, and the unit
// table's two words at its end are cleared when the statement that set
// them is released.
inline void lub_reset_internal(LUB* lub) {
  void* block = lub->formatted_block;
  lub_zero(lub);
  *static_cast<LUB**>(block) = lub;
  lub->unit = FOR_UNIT_INTERNAL;
  lub->formatted_block = block;
  lub->stmt_state = block;
}

// lub_get and lub_release for unit -5: the newest internal-file LUB of the
// thread, bound to stmt_block, and its release.
inline for_cond_t lub_get_internal(LUB** result, void* stmt_block, std::int32_t stmt_type) {
  lub_internal_units& u = for__internal_units;
  const std::int32_t level = u.depth;
  LUB* lub = level < FOR_LUB_KEPT_LEVELS && u.ready ? u.lub[level] : nullptr;
  if (lub == nullptr) [[unlikely]]
    return lub_get_internal_new(result, stmt_block, stmt_type);
  lub_reset_internal(lub);
  lub->stmt_type = static_cast<std::uint8_t>(stmt_type);
  lub->stmt_block = stmt_block;
  if (stmt_block) static_cast<LUB**>(stmt_block)[1] = lub;
  lub->next = u.top;
  u.top = lub;
  u.depth = level + 1;
  *result = lub;
  return 0;
}

inline for_cond_t lub_release_internal() {
  lub_internal_units& u = for__internal_units;
  LUB* lub = u.top;
  if (lub == nullptr) return 0;
  const std::int32_t level = u.depth - 1;
  if (level >= FOR_LUB_KEPT_LEVELS || u.lub[level] != lub) [[unlikely]]
    return lub_release_internal_other();
  std::uint32_t last_word;   // a kept LUB has its block
  __builtin_memcpy(&last_word, static_cast<char*>(lub->formatted_block) + FOR_FMT_BLOCK_LAST_OFFSET,
                   sizeof last_word);
  if (last_word & FOR_FMT_BLOCK_FREE_IBUF) [[unlikely]]
    return lub_release_internal_other();
  u.top = lub->next;
  u.depth = level;
  if (lub->stmt_block) static_cast<LUB**>(lub->stmt_block)[1] = nullptr;
  lub->stmt_block = nullptr;
  return 0;
}
