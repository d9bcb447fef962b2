// The value scanner of list-directed READ and the statement state it
// shares with the item conversion (module for_rseq_lis).
//
// The state lives at the front of the unit's stmt_state block (the
// formatted-statement block of a formatted unit, or the internal-file
// block of unit -5) and is zeroed at every statement start; the block's last
// two words belong to the unit table and are never touched.
//
// The scanner reads the record between lub->cur and lub->rec_end and asks
// for the next record when it runs out. A token is an address and a length:
// numeric, logical and undelimited tokens point into the record, which stays
// in place until the scanner next reads; quoted strings and the two parts of
// a complex constant are copied into the token buffer, so that doubled
// quotes and record ends inside them cost nothing later.
#pragma once

#include <cstdint>

#include "cvt/real_parse_plain.h"
#include "for_stmt.h"
#include "for_types.h"

struct LUB;

// Scan flags.
namespace lis_in {
constexpr std::uint32_t NULL_VALUE = 0x1;        // the item keeps its value
constexpr std::uint32_t LOGICAL = 0x2;           // starts with T, F, .T or .F
constexpr std::uint32_t INTEGER = 0x4;           // digits and signs only
constexpr std::uint32_t NUMERIC = 0x8;
constexpr std::uint32_t COMPLEX_OPEN = 0x10;     // inside a complex constant
constexpr std::uint32_t CHARACTER = 0x20;
constexpr std::uint32_t SLASH = 0x200;           // every remaining item keeps its value
constexpr std::uint32_t COMPLEX = 0x1000;        // the value is a whole complex constant
constexpr std::uint32_t QUOTED = 0x4000;
constexpr std::uint32_t QUOTATION_MARK = 0x800000;  // the quote was '"' (else an apostrophe)
constexpr std::uint32_t UNDELIMITED = 0x2000000;
constexpr std::uint32_t RECORD_START = 0x100000;
constexpr std::uint32_t REPEAT = 0x200000;       // a repeat count is running
constexpr std::uint32_t POINT = 0x1000000;       // the numeric token has a decimal point
constexpr std::uint32_t EXPONENT = 0x4000000;    // the numeric token has an exponent letter
constexpr std::uint32_t PLAIN = 0x10000000;      // a real item's number, already read into `plain`
// What describes one value; cleared before each new value is scanned.
constexpr std::uint32_t VALUE_BITS = NULL_VALUE | LOGICAL | INTEGER | NUMERIC | COMPLEX_OPEN |
                                     CHARACTER | COMPLEX | QUOTED | QUOTATION_MARK | UNDELIMITED |
                                     POINT | EXPONENT | PLAIN;
}  // namespace lis_in

// Longest token; the buffer has room for two more bytes.
constexpr std::uint32_t LIS_TOKEN_MAX = 2048;
constexpr std::uint32_t LIS_TOKEN_BUF = 2050;

struct lis_in_state {
  LUB* lub;                   // the block's first word: its unit
  std::uint32_t flags;        // lis_in
  std::int32_t repeat_left;   // uses of the current value still to hand out
  char* token_buf;            // LIS_TOKEN_BUF bytes once a value needs them, to the statement end
  void** taken;               // the calling entry's slot for a buffer taken during its call
  const char* tok;            // the current token (a complex value: its real part)
  std::uint32_t tok_len;
  const char* im;             // the imaginary part of a complex value
  std::uint32_t im_len;
  std::uint32_t record;       // internal files: index of the current record
  std::uint32_t internal;     // the unit is an internal file
  std::uint32_t sep_owed;     // the previous record ended right after a value
  std::uint32_t no_record;    // internal files: the records are used up
  // With PLAIN: the digits, point and exponent of the token, read as the
  // real conversion reads a plain field; not set (nor read) otherwise.
  cvt_rin::plain_field plain;
};

lis_in_state* lis_in_state_of(LUB* lub);

// The statement's token buffer, taken on first use (most values are
// tokens in the record and never need one) and left in the calling
// entry's slot too, so that it goes back whichever way the statement ends.
for_io_fail lis_token_buf(lis_in_state* st, char** out);

// Reads the next record of the statement's unit into cur .. rec_end.
// Failures: the end of the file (24; for internal files returned as 67) and
// the record layer's errors.
for_io_fail lis_next_record(LUB* lub, lis_in_state* st);

// Makes the next value for an item of type `item_type` current: flags,
// tok/tok_len (and im/im_len for a complex constant). A running repeat count
// or an earlier slash hands out what it holds without reading. Failures:
// 59 for a syntax error, and those of lis_next_record.
for_io_fail lis_next_value(LUB* lub, lis_in_state* st, std::uint8_t item_type);

// The record from p to end as the one value of a READ of one REAL item
// when it begins, after blanks, with a plain number (what the scanner
// reads into `plain`): its digits into f, and the position after the
// number and the blanks and comma that separate it from the next value.
// Null for anything else, which the statement scans the general way.
const std::uint8_t* lis_plain_value(const std::uint8_t* p, const std::uint8_t* end,
                                    cvt_rin::plain_field* f);
