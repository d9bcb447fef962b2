// The record statements of direct-access and relative files: DEFINE FILE,
// FIND, DELETE, REWRITE and UNLOCK. Indexed files have no structure of
// their own: a keyed unit's records are FIXED records like a direct unit's.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // the keyed and direct-access entries
#include "for_types.h"

struct LUB;

// The record mark of a deleted record of a RELATIVE file in the second
// compatibility mode (a record that exists has a blank there).
constexpr std::uint8_t FOR_MARK_DELETED = 64;

// The frame of every statement here: control-word bit 0 (and bit 1 when
// the statement takes it) into the unit at the start; at the end the
// per-statement bits cleared and the unit released (a release failure is
// the statement's lookup error).
void for__keyed_copy_bits(LUB* lub, std::uint32_t control_word, bool with_end);
std::int32_t for__keyed_end(LUB* lub, std::int32_t unit, std::uint32_t control_word);

// Moves the file of a direct unit to the start of record `recno`, which
// becomes the unit's recno. Error 55 (os_error set) when the file cannot be
// positioned.
for_cond_t for__position_record(LUB* lub, std::int32_t recno);

// A direct WRITE of record recno with the given items on an acquired,
// connected unit, as for_write_dir and for_write_dir_fmt continue after
// their lookup (defined with those statements). Returns the statement
// status.
std::int32_t for__write_dir_on(LUB* lub, std::uint32_t control_word, const std::uint8_t* desc,
                               const std::uint32_t* args, std::int32_t recno);
std::int32_t for__write_dir_fmt_on(for_stmt_block* block, LUB* lub, std::uint32_t control_word,
                                   const std::uint8_t* desc, const std::uint32_t* args,
                                   std::int32_t recno, const void* format);
