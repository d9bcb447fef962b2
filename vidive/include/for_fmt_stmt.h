// Pieces that formatted READ and WRITE statements share: the formatted
// block of the unit, the format (compiled now from text, or given
// compiled), ADVANCE= and SIZE= taken off the front of the items, and the
// associate variable of a direct-access unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_fmt_block.h"
#include "for_stmt.h"

// Makes sure the unit has a formatted block and zeroes the interpreter's
// fields but its open groups, and the first state_bytes of the work words
// (the statement's own state), keeping the rest and the internal-file words
// the unit table owns.
// Error 41 when memory is short.
// Inline, so that the zeroing is of a size known where it is called.
inline for_io_fail for__fmt_ensure_block(LUB* lub, std::size_t state_bytes) {
  if (lub->formatted_block == nullptr && lub_new_formatted_block(lub) != FOR_S_SUCCESS)
    return for_io_failure(FOR_S_INSVIRMEM);
  const std::size_t room = sizeof(for_fmt_block::work);
  // The open groups are set up as each group opens: they are not cleared.
  auto* p = static_cast<char*>(lub->formatted_block);
  __builtin_memset(p, 0, offsetof(for_fmt_block, groups));
  __builtin_memset(p + offsetof(for_fmt_block, flags), 0,
                   offsetof(for_fmt_block, work) - offsetof(for_fmt_block, flags) +
                       (state_bytes < room ? state_bytes : room));
  return FOR_IO_OK;
}

// What a statement took with its format, given back when it ends: its use
// of a kept (decoded) format, or a format compiled for it alone.
struct for_fmt_hold {
  std::uint32_t* in_use;   // the use count of the kept format taken, or null
  std::uint8_t* owned;
};

// Starts the interpreter in blk on the statement's format: `format` is a
// compiled format, or with control-word bit 3 the descriptor of format text.
// Either is decoded once per thread and kept while it stays the same: the
// interpreter then walks the decoded items (blk->site). The statement hands
// back what it took with for__fmt_release_format when it ends.
for_io_fail for__fmt_take_format(LUB* lub, for_fmt_block* blk, const void* format,
                                 std::uint32_t control_word, void* const* expr_slot,
                                 for_fmt_hold* hold);
void for__fmt_release_owned(for_fmt_hold* hold);

// The decoded form of the compiled format the thread's last formatted
// statement took, when `format` is still that format; null otherwise. For
// statements that carry out the whole format themselves from its decoded
// items: nothing is taken that must be given back.
const for_fmt_site* for__fmt_kept_site(const void* format);
// The same for format text: the last statement's format when it was this
// text, compiled and kept.
const for_fmt_site* for__fmt_kept_text_site(const for_fmt_text* text);
inline void for__fmt_release_format(for_fmt_hold* hold) {
  if (hold->in_use) {
    --*hold->in_use;
    hold->in_use = nullptr;
  }
  if (hold->owned) for__fmt_release_owned(hold);
}

// ADVANCE='...': upper-cased and without trailing blanks, "NO" or "YES";
// anything else is error 48. A null value is ADVANCE='YES'.
for_io_fail for__fmt_advance_text(const char* value, std::uint32_t len, bool* nonadvancing);
inline for_io_fail for__fmt_advance_value(const char* value, std::uint32_t len,
                                          bool* nonadvancing) {
  *nonadvancing = false;
  return value == nullptr ? FOR_IO_OK : for__fmt_advance_text(value, len, nonadvancing);
}

// The arguments of a formatted statement call: its control word, extra
// option byte, format, kind of file (the family's code) and REC=, with the
// statement block's word 2 as the expression-list slot.
inline for_stmt_args for__fmt_stmt_args(for_stmt_block* block, std::uint32_t cw,
                                        std::uint32_t extra, const void* format,
                                        std::uint32_t file_kind, std::int32_t recno) {
  for_stmt_args a = for__stmt_args(block, cw, extra);
  a.expr_slot = &block->expr_args;
  a.format = format;
  a.file_kind = file_kind;
  a.recno = recno;
  return a;
}

// Takes the leading CHARACTER item of a batch (the ADVANCE= value, or a
// CHARACTER variable of another specifier) when `present`; *desc and *args
// then point after it. *value is null when there is none.
void for__fmt_take_char_value(const std::uint8_t** desc, const std::uint32_t** args,
                              const char** value, std::uint32_t* len);
inline void for__fmt_take_char_item(bool present, const std::uint8_t** desc,
                                    const std::uint32_t** args, const char** value,
                                    std::uint32_t* len) {
  *value = nullptr;
  *len = 0;
  if (present) for__fmt_take_char_value(desc, args, value, len);
}

// True when the batch at desc is one scalar item (by reference, or a
// CHARACTER scalar) followed by the end-of-statement marker; *item is then
// that item, decoded as the statement's item loop would.
inline bool for__fmt_one_item(const std::uint8_t* desc, const std::uint32_t* args,
                              for_item* item) {
  const std::uint8_t form = desc[1];
  if (form != FOR_FORM_REF && form != FOR_FORM_CHAR && form != FOR_FORM_REF_ALT) return false;
  if (desc[2] != FOR_TYPE_END_STMT) return false;
  for_item_reader rd(desc, args);
  return rd.next(item) == FOR_S_SUCCESS && item->ends_stmt;
}

// Takes the leading item of a batch whatever its type (the SIZE= variable).
// Returns false when there is none; *desc and *args then stay.
bool for__fmt_take_item(const std::uint8_t** desc, const std::uint32_t** args, for_item* item);

// Stores recno into the unit's associate variable, in the size of its type.
// Error 48 for a type that is not an integer or logical (codes 5 to 17).
for_io_fail for__fmt_store_assoc(LUB* lub);

// Stores a count into an integer or logical variable by its type code
// (5 to 17); an 8-byte variable gets the sign extension in its upper word.
void for__fmt_store_count(void* var, std::uint8_t type, std::int32_t value);
