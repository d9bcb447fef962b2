// The formatted-statement block: the per-statement state of formatted,
// list-directed and namelist statements, held in the unit's
// formatted_block, and the format interpreter that walks a compiled format
// with it.
#pragma once

#include <cstddef>

#include "for_fmt.h"
#include "for_lub.h"
#include "for_types.h"

constexpr int FOR_FMT_MAX_DEPTH = 8;

// An open group. Besides its count and first item it watches its current
// pass: a pass that hands nothing to the statement only moves the position,
// so the passes after it are known without walking them (for__fmt_next).
struct for_fmt_group {
  std::uint32_t uses_left;
  std::uint32_t first;        // offset from the format start of the group's first item
  std::uint32_t pass;         // fmt_pass flags of the current pass
  std::uint64_t handed_at;    // the block's handed count when the current pass began
  std::int64_t pass_start;    // position where the current pass began (fmt_pass::MOVED)
  std::int64_t last_delta;    // movement of the previous pass (fmt_pass::QUIET_BEFORE)
};

namespace fmt_pass {
constexpr std::uint32_t MOVED = 1u << 0;          // a position descriptor ran in this pass
constexpr std::uint32_t QUIET_BEFORE = 1u << 1;   // the previous pass handed nothing out
constexpr std::uint32_t WROTE = 1u << 2;          // output: a string was written in this pass
}  // namespace fmt_pass

// Flags of the block.
namespace fmt_flag {
constexpr std::uint32_t BN = 1u << 0;
constexpr std::uint32_t BZ = 1u << 1;
constexpr std::uint32_t SP = 1u << 2;
constexpr std::uint32_t SS = 1u << 3;
constexpr std::uint32_t S = 1u << 4;
constexpr std::uint32_t LEFT_JUSTIFY = 1u << 6;     // F and G output starts at the field's left
constexpr std::uint32_t DATA_SEEN = 1u << 21;       // a data descriptor since start or reversion
constexpr std::uint32_t FREE_FORMAT = 1u << 25;     // the compiled format is ours to free
constexpr std::uint32_t LIST_DIRECTED = 1u << 27;
constexpr std::uint32_t HAS_EXPRS = 1u << 28;       // an item with variable format expressions was met
constexpr std::uint32_t STOP_AT_EXPRS = 1u << 29;   // stop before an item with expressions
constexpr std::uint32_t NO_EXPR_CHECK = 1u << 30;   // do not validate expression values
constexpr std::uint32_t EMPTY_FORMAT = 1u << 31;    // the format is "()"
constexpr std::uint32_t BLANK_MODES = BN | BZ;
constexpr std::uint32_t SIGN_MODES = SP | SS | S;
}  // namespace fmt_flag

// Flags of an edit value.
constexpr std::uint8_t FOR_EDIT_MIN_WIDTH = 1u << 1;   // the descriptor has w = 0
constexpr std::uint8_t FOR_EDIT_HAS_W = 1u << 2;       // w (and d) are given in the item
constexpr std::uint8_t FOR_EDIT_HAS_E = 1u << 3;       // Ee is given

// One descriptor as the interpreter hands it out: the statement keeps it
// while its repeat count lasts and the edit routines read it. Changing a
// field for one conversion is a copy of this small value.
struct for_fmt_edit {
  std::uint8_t op;             // canonical op
  for_edit_kind kind;          // the edit of a data descriptor (the op table's column)
  std::int8_t k;               // scale factor in effect
  std::uint8_t flags;          // FOR_EDIT_*
  std::int32_t r;              // uses left of the descriptor; n of "/"
  std::int32_t w;              // width
  std::int16_t d;              // digits or minimum digits
  std::int16_t e;              // exponent digits
  std::uint32_t modes;         // the block's fmt_flag bits when it was handed out
  const char* string;          // text of a string item
  std::uint32_t string_len;
};

// The edit value of a data descriptor op with operands w, d, e under the
// given modes and scale factor (list-directed and namelist output build
// theirs with it).
for_fmt_edit for__fmt_edit_of(std::uint8_t op, std::int32_t w, std::int32_t d, std::int32_t e,
                              std::uint32_t modes, std::int8_t k);

struct for_fmt_site;

struct for_fmt_block {
  LUB* unit;                       // the statement's LUB
  const std::uint8_t* fmt_start;   // the compiled format's first item (op 1)
  const std::uint8_t* cur_item;    // the next item to interpret
  for_cond_t pending;              // deferred warning reported at statement end
  std::int8_t k;                   // scale factor
  std::uint8_t depth;              // open groups
  std::uint16_t pad0;
  std::uint32_t reversion;         // offset where reversion resumes
  std::uint64_t handed;            // steps that returned to the statement
  for_fmt_group groups[FOR_FMT_MAX_DEPTH];
  std::uint32_t flags;             // fmt_flag
  // Where word 2 of the statement block would be (the expression-argument
  // list); read only when an item of the format has an expression.
  void* const* expr_slot;
  // The decoded format the interpreter walks (null: the bytes are read).
  const for_fmt_site* site;
  std::uint32_t spare[5];
  // Working words of the statement families (transfer loop state).
  std::uint32_t work[38];
  // Kept by the unit table for internal files: the statement's scratch copy
  // of the file and, in the last word, bit 25 = free that copy on release.
  void* internal_buf;
  std::uint32_t last_word;
};
static_assert(sizeof(for_fmt_block) == FOR_FMT_BLOCK_SIZE);
static_assert(offsetof(for_fmt_block, work) == FOR_FMT_BLOCK_WORK_OFFSET);
static_assert(offsetof(for_fmt_block, internal_buf) == FOR_FMT_BLOCK_IBUF_OFFSET);
static_assert(offsetof(for_fmt_block, last_word) == FOR_FMT_BLOCK_LAST_OFFSET);

// How the interpreter moves the position for X, TR, T and TL: output and
// input differ, so the statement supplies them.
struct for_fmt_positioner {
  for_cond_t (*right)(LUB* lub, std::int32_t n);     // X and TR
  for_cond_t (*to_column)(LUB* lub, std::int32_t n); // T: column n, 1-based
  for_cond_t (*left)(LUB* lub, std::int32_t n);      // TL
  std::int64_t (*where)(LUB* lub);                   // the position: column - 1
  // Input: a string item passes over its length, which the interpreter
  // then carries out as a move; null on output, where strings are handed
  // out to be written.
  for_cond_t (*pass_string)(LUB* lub, std::int32_t n);
};



// One step of the interpreter: advances to the next descriptor the caller
// must act on, carrying out group, reversion, blank, sign, scale and
// position descriptors on the way. On return *out is that descriptor: a
// data descriptor, a string, Q, $, ":", "/", or FOR_FMT_CLOSE for the end of
// the format (the next step starts again at the reversion point). out->op
// is FOR_FMT_INVALID when the step stopped before an item with variable
// format expressions (flag STOP_AT_EXPRS). Returns 0 or a condition code:
// 62 for a bad item or scale factor, 68 for an expression value out of
// range, or a positioning failure.
for_cond_t for__fmt_next(for_fmt_block* blk, const for_fmt_positioner& pos, for_fmt_edit* out);

constexpr bool for_fmt_is_data_op(std::uint8_t op) {
  return (op >= FOR_FMT_A && op <= FOR_FMT_Z) || (op >= FOR_FMT_AW && op <= FOR_FMT_ESWDE);
}

// A compiled format decoded once: its items read into an array that the
// interpreter walks instead of the bytes. Formats with more items or bytes
// than this are walked as bytes.
constexpr std::uint32_t FOR_FMT_SITE_ITEMS = 32;
constexpr std::uint32_t FOR_FMT_SITE_BYTES = 256;

struct for_fmt_site {
  const std::uint8_t* bytes;     // the compiled format the items were read from
  std::uint32_t length;          // its bytes, up to and with the outermost ")"
  std::uint32_t count;           // items
  // The shape compiled code makes most: strings and X around one data
  // descriptor used once, without expressions. `data` is its item; -1 for
  // any other format.
  std::int32_t data;
  // That shape: the bytes its strings and X put around the data
  // descriptor's field; all ones above 2**24.
  std::uint32_t around;
  std::uint8_t slot[FOR_FMT_SITE_BYTES / 4];   // item index by offset / 4
  std::uint16_t at[FOR_FMT_SITE_ITEMS];        // offset of each item
  for_fmt_desc item[FOR_FMT_SITE_ITEMS];
  // Each item as handed out, but for the scale factor and the modes, which
  // are those in effect when it is.
  for_fmt_edit edit[FOR_FMT_SITE_ITEMS];
};



// Decodes the compiled format at `format` into *site: false when it is
// longer than a site holds or has an item that does not read; site->length
// is then the bytes of the items read whole before it.
bool for__fmt_decode_site(const std::uint8_t* format, for_fmt_site* site);

// Starts interpreting `format` in a zeroed block.
inline void for__fmt_begin(for_fmt_block* blk, LUB* lub, const std::uint8_t* format,
                           void* const* expr_slot) {
  blk->unit = lub;
  blk->fmt_start = format;
  blk->cur_item = format;
  blk->expr_slot = expr_slot;
  blk->site = nullptr;
  blk->reversion = 0;
  blk->depth = 0;
  blk->k = 0;
}

// The same on a decoded format: the interpreter takes its items from the
// site instead of reading their bytes.
inline void for__fmt_begin_site(for_fmt_block* blk, LUB* lub, const for_fmt_site* site,
                                void* const* expr_slot) {
  for__fmt_begin(blk, lub, site->bytes, expr_slot);
  blk->site = site;
}

// Hands out data descriptor i of the block's site as for__fmt_next would
// when the walk reaches it, and moves the walk past it. For statements that
// carry out the items before it themselves (the one-descriptor shape).
inline void for__fmt_take_site_data(for_fmt_block* blk, std::uint32_t i, for_fmt_edit* out) {
  const for_fmt_site* s = blk->site;
  ++blk->handed;
  *out = s->edit[i];
  out->k = blk->k;
  blk->flags |= fmt_flag::DATA_SEEN;
  out->modes = blk->flags;
  blk->cur_item = s->bytes + s->at[i] + s->item[i].size;
}
