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

#include <cstdarg>

#include "for_desc_item.h"
#include "for_types.h"

struct LUB;

// A failure of a family's routine: the code a report shows and the code
// whose number goes back to the caller (almost always the same).
struct for_io_fail {
  for_cond_t reported;
  for_cond_t returned;
  constexpr bool failed() const { return reported != 0; }
};
constexpr for_io_fail FOR_IO_OK = {0, 0};
constexpr for_io_fail for_io_failure(for_cond_t code) { return {code, code}; }

// Codes of the open block for the implicit connection.
enum for_implicit_access : std::int32_t { FOR_ACC_SEQUENTIAL = 1, FOR_ACC_DIRECT = 2 };
enum for_implicit_status : std::int32_t { FOR_STAT_OLD = 1, FOR_STAT_UNKNOWN = 4 };
enum for_implicit_form : std::int32_t { FOR_FORM_FORMATTED = 1, FOR_FORM_UNFORMATTED = 2 };

struct for_stmt_kind {
  std::int32_t stmt_type;          // for_stmt_type passed to lub_get
  std::int32_t access, status, form;   // the implicit connection
  bool takes_eor_and_quiet;        // the statement copies control-word bits 21 and 25
  const char* internal_name;       // internal-file statements: the unit's name for messages
  bool internal_write;             // internal-file statements: copy the buffer back
  // Each routine may be null (nothing to do).
  for_io_fail (*check)(LUB* lub);                         // does the connection fit?
  for_io_fail (*prepare)(LUB* lub);                       // position for the first record
  for_io_fail (*item)(LUB* lub, const for_item& item);    // move one item
  for_io_fail (*finish)(LUB* lub);                        // write / pass over the last record
};

// Control-word bits the protocol itself reads.
namespace for_cw {
constexpr std::uint32_t ERR_OR_IOSTAT = 1u << 0;
constexpr std::uint32_t END = 1u << 1;
constexpr std::uint32_t FORMAT_TEXT = 1u << 3;
constexpr std::uint32_t ADVANCE = 1u << 19;
constexpr std::uint32_t SIZE = 1u << 20;
constexpr std::uint32_t EOR = 1u << 21;
constexpr std::uint32_t QUIET_CONVERSION = 1u << 25;
constexpr std::uint32_t EXTRA_BYTE = 1u << 31;
}  // namespace for_cw

// The extra option byte of a statement call: the low byte of the argument
// after the named ones when control-word bit 31 says it is there, else 0.
// `ap` has been started on the last named argument.
inline std::uint32_t for__extra_option(std::uint32_t control_word, va_list ap) {
  return (control_word & for_cw::EXTRA_BYTE) ? (va_arg(ap, std::uint32_t) & 0xFFu) : 0u;
}

// Statement call on an external unit: acquire, copy the statement bits,
// connect implicitly when needed, check, prepare, then process the first
// batch. `extra` is the extra option byte (0 when control-word bit 31 is
// clear). Returns 0, -1, -2 or an error number.
std::int32_t for__stmt_start(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                             std::uint32_t control_word, const std::uint8_t* desc,
                             const std::uint32_t* args, std::uint32_t extra);

// The statement call of a family on a unit that another statement has
// acquired and checked (REWRITE continues as a direct WRITE): copy the
// statement bits, check, prepare, then process the first batch.
std::int32_t for__stmt_continue(const for_stmt_kind& kind, LUB* lub, std::uint32_t control_word,
                                const std::uint8_t* desc, const std::uint32_t* args);

// Statement call on an internal file: the first item of the batch is the
// CHARACTER variable or array itself.
std::int32_t for__stmt_start_internal(const for_stmt_kind& kind, for_stmt_block* block,
                                      std::uint32_t control_word, const std::uint8_t* desc,
                                      const std::uint32_t* args, std::uint32_t extra);

// Item call: processes a batch on the statement's unit (word 1 of block).
std::int32_t for__stmt_items(const for_stmt_kind& kind, for_stmt_block* block,
                             const std::uint8_t* desc, const std::uint32_t* args);

// Copies the compile-time option bits of a control word and the extra
// option byte into a unit that is about to be connected.
void for__copy_option_bits(LUB* lub, std::uint32_t control_word, std::uint32_t extra);
