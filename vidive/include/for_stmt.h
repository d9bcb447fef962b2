// The protocol every data-transfer statement follows: one statement call
// that acquires the unit and carries the first batch of items, item calls
// for further batches, and the end-of-statement marker that completes it.
//
// The steps common to all families live here once. A family describes
// itself with a for_stmt_kind: the statement type it acquires its unit
// with, the implicit connection it asks for, and the routines that check
// the connection, prepare the record, move one item and finish the
// statement. Every failure comes back as a for_io_fail pair and goes to
// for__io_error from here.
#pragma once

#include "for_control_word.h"
#include "for_desc_item.h"
#include "for_io_error.h"
#include "for_types.h"

struct LUB;

// What a statement call passes besides its items, held on the entry's
// stack and handed to the kind's check and prepare routines. Each family
// reads the fields its statements have; the rest stay as made.
struct for_stmt_args {
  std::uint32_t control_word;
  std::uint32_t extra;              // the extra option byte, 0 when absent
  const void* format;               // formatted: the compiled format, or text (bit 3)
  std::int32_t recno;               // direct access: REC=
  std::uint32_t file_kind;          // the family's own code for the kind of file
  const char* advance;              // ADVANCE= value, or null
  std::uint32_t advance_len;
  bool has_size;                    // SIZE= was given: `size` is its variable
  for_item size;
  // Formatted: where word 2 of the statement block would be. Only a format
  // with variable format expressions reads it: other blocks may have two
  // words.
  void* const* expr_slot;
  // A slot of the entry's own (or null) where prepare leaves what the
  // statement took for itself (list-directed READ: its token buffer), so
  // that the entry can give it back when the statement ended in this call,
  // whichever way: the unit may be released by then.
  void** taken;
};

// The arguments of a statement call with control word cw and extra option
// byte extra: nothing else given yet. The block's word 2 is not read: only
// formatted statements have it.
inline for_stmt_args for__stmt_args(const for_stmt_block*, std::uint32_t cw,
                                    std::uint32_t extra) {
  for_stmt_args a{};
  a.control_word = cw;
  a.extra = extra;
  return a;
}

struct for_stmt_kind {
  std::int32_t stmt_type;          // for_stmt_type passed to lub_get
  std::int32_t access, status, form;   // the implicit connection
  bool takes_eor_and_quiet;        // the statement copies control-word bits 21 and 25
  const char* internal_name;       // internal-file statements: the unit's name for messages
  bool internal_write;             // internal-file statements: copy the buffer back
  // Each routine may be null (nothing to do).
  for_io_fail (*check)(LUB* lub, const for_stmt_args& a);     // does the connection fit?
  for_io_fail (*prepare)(LUB* lub, const for_stmt_args& a);   // position for the first record
  for_io_fail (*item)(LUB* lub, const for_item& item);    // move one item
  for_io_fail (*finish)(LUB* lub);                        // write / pass over the last record
};


// Statement call on an external unit: acquire, copy the statement bits,
// connect implicitly when needed, check, prepare, then process the first
// batch. Returns 0, -1, -2 or an error number.
std::int32_t for__stmt_start(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                             const for_stmt_args& a, const std::uint8_t* desc,
                             const std::uint32_t* args);

// The same for a first batch of one item followed by the end-of-statement
// marker (the statement compiled code makes most), the item decoded by the
// entry: the item, then the end of the statement.
std::int32_t for__stmt_start_one(const for_stmt_kind& kind, for_stmt_block* block,
                                 std::int32_t unit, const for_stmt_args& a, const for_item& item);

// for__stmt_start_one after the unit's lookup: lub is the unit lub_get gave
// the statement. A fast path that took the unit and found it in a state it
// does not handle goes on here.
std::int32_t for__stmt_one_on(const for_stmt_kind& kind, LUB* lub, const for_stmt_args& a,
                              const for_item& item);

// The statement call of a family on a unit that another statement has
// acquired and checked (REWRITE continues as a direct WRITE): copy the
// statement bits, check, prepare, then process the first batch.
std::int32_t for__stmt_continue(const for_stmt_kind& kind, LUB* lub, const for_stmt_args& a,
                                const std::uint8_t* desc, const std::uint32_t* args);

// Statement call on an internal file: the first item of the batch is the
// CHARACTER variable or array itself.
std::int32_t for__stmt_start_internal(const for_stmt_kind& kind, for_stmt_block* block,
                                      const for_stmt_args& a, const std::uint8_t* desc,
                                      const std::uint32_t* args);

struct for_fmt_site;

// An internal-file statement whose first call carries its whole transfer of
// one value: the variable, a CHARACTER scalar of one record, and the one
// scalar item, which does not overlap it.
struct for_internal_one {
  char* var;
  std::uint32_t len;
  for_item item;
  const for_fmt_site* site;   // the format, decoded and kept; null when it is not
};

// True when the control word asks for nothing but the error specifiers and
// the format (no option bits, no extra option byte): the statement then
// needs no unit to edit its fields with but a plain one
// (for__plain_internal_lub).
inline bool for__stmt_internal_plain(const for_stmt_args& a) {
  constexpr std::uint32_t kPlain = for_cw::ERR_OR_IOSTAT | for_cw::END | for_cw::FORMAT_TEXT;
  return (a.control_word & ~kPlain) == 0 && a.extra == 0 && a.format != nullptr;
}

// True when a plain statement has that shape; false leaves nothing changed.
bool for__stmt_internal_one(const for_stmt_args& a, const std::uint8_t* desc,
                            const std::uint32_t* args, for_internal_one* out);

// The same for a statement with nothing but its control word and extra
// option byte besides the items.
inline std::int32_t for__stmt_start(const for_stmt_kind& kind, for_stmt_block* block,
                                    std::int32_t unit, std::uint32_t control_word,
                                    const std::uint8_t* desc, const std::uint32_t* args,
                                    std::uint32_t extra) {
  return for__stmt_start(kind, block, unit, for__stmt_args(block, control_word, extra), desc, args);
}
inline std::int32_t for__stmt_start_internal(const for_stmt_kind& kind, for_stmt_block* block,
                                             std::uint32_t control_word, const std::uint8_t* desc,
                                             const std::uint32_t* args, std::uint32_t extra) {
  return for__stmt_start_internal(kind, block, for__stmt_args(block, control_word, extra), desc,
                                  args);
}

// Item call: processes a batch on the statement's unit (word 1 of block).
std::int32_t for__stmt_items(const for_stmt_kind& kind, for_stmt_block* block,
                             const std::uint8_t* desc, const std::uint32_t* args);
