// The token scanner of namelist READ (module for_rseq_nml).
//
// The scanner reads the record between lub->cur and lub->rec_end and asks
// the record layer for the next record when it runs out. Names, numbers and
// logical words point into the record (the parser uses them before the next
// record is read); quoted strings and the parts of complex constants are
// copied into the token buffer, since they may go on over record ends.
// Every loop moves forward and stops at rec_end, so scanning is linear and
// never looks outside the record.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_stmt.h"

struct LUB;

enum nml_token : int {
  NML_T_OTHER = 0,     // anything the searching states pass over
  NML_T_EOF = 1,
  NML_T_DELIM = 2,     // "$" or "&" (and "/" under control-word bit 18)
  NML_T_NAME = 3,
  NML_T_EQUALS = 4,
  NML_T_QUERY = 5,     // "?"
  NML_T_EOR = 6,       // end of record
  NML_T_INT = 7,
  NML_T_REAL = 8,
  NML_T_CHAR = 9,
  NML_T_LOGICAL = 10,
  NML_T_COMPLEX = 11,
  NML_T_SUBSCRIPTS = 12,
  NML_T_SUBSTRING = 13,
  NML_T_COMMA = 14,
  NML_T_QUERY_VALUES = 15,  // "=?"
  NML_T_PERCENT = 16,
};

// What the parser expects decides how some characters are read.
enum nml_mode : int {
  NML_SEARCH,       // looking for the group: only delimiters, "?" and "=?" count
  NML_AFTER_DELIM,  // the group name, or anything else (passed over)
  NML_NAMES,        // a variable or component name
  NML_AFTER_NAME,   // "(" opens subscripts or a substring range
  NML_VALUES,       // "(" opens a complex constant; words may be logical values
};

constexpr std::uint32_t NML_TOKEN_BUF = 2000;

struct nml_scan {
  LUB* lub;
  char* buf;                    // the token buffer, NML_TOKEN_BUF bytes
  const std::uint8_t* rec_begin;  // first byte of the current record
  bool have_record;             // a record is current (false at statement start)
  bool eof;                     // the end of the file was reached
  bool f90;                     // control-word bit 18

  // The token.
  int tok;
  const char* text;             // names, numbers, words, strings, complex real parts
  std::uint32_t len;
  const char* im;               // complex: the imaginary part
  std::uint32_t im_len;
  std::uint64_t repeat;         // r of "r*", else 1
  bool null_value;              // "r*" followed by a separator
  char delim;                   // the delimiter of NML_T_DELIM
  int nsubs;                    // NML_T_SUBSCRIPTS
  std::int64_t subs[FOR_MAX_RANK];
  bool has_start, has_end;      // NML_T_SUBSTRING: s and e, when given
  std::int64_t start, end;
  const char* bad;              // where the token began, for reports
};

// Scans the next token into s. Failures: 17 for text that is no token of
// namelist input (or a token longer than the token buffer), 24 for the end
// of the file inside a string or a complex constant, and the errors of the
// record layer.
for_io_fail nml_next_token(nml_scan* s, nml_mode mode);

// Converts the value token (an integer, real, logical or complex constant)
// into one element of data-type code `type` and `size` bytes at out: the
// list-directed rules, except that any numeric value sets the real part of
// a complex element and zeroes its imaginary part. Failure: 64.
for_io_fail nml_convert_value(const nml_scan* s, std::uint8_t type, std::uint32_t size, char* out);
