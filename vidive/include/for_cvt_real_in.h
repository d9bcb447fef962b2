// Text to IEEE real conversion: the two exported routines that formatted,
// list-directed and namelist input call for every real field, their parsing
// option bits and the statuses of the parser behind them.
#pragma once

#include "for_cvt.h"
#include "for_types.h"

// Parsing option bits (the fifth argument).
enum cvt_rin_option : std::uint32_t {
  CVT_RIN_SKIP_TABS = 0x1,            // tabs inside the number are skipped
  CVT_RIN_BLANKS_NULL = 0x2,          // blanks inside the number are skipped (BN)
  CVT_RIN_SKIP_COMMAS = 0x4,          // commas are skipped
  CVT_RIN_SKIP_PERIODS = 0x8,         // periods are skipped: no decimal point
  CVT_RIN_SKIP_UNDERSCORES = 0x10,    // underscores are skipped
  CVT_RIN_LEADING_SPACE = 0x20,       // white space before the sign is skipped
  CVT_RIN_BLANKS_ZERO = 0x40,         // blanks are zeros (BZ) unless BLANKS_NULL
  CVT_RIN_SPECIAL_WORDS = 0x80,       // the words Infinity and NaN are accepted
  CVT_RIN_SCALE_WITH_EXP = 0x400,     // kP applies also when the field has an exponent
  CVT_RIN_SIGN_ENDS = 0x800,          // a sign after the mantissa ends the number
  CVT_RIN_E_ONLY = 0x1000,            // only E starts an exponent (D and Q end the number)
  CVT_RIN_OVERFLOW_ERROR = 0x2000,    // a result too large for the format is status 8
  CVT_RIN_UNDERFLOW_ERROR = 0x4000,   // a subnormal or zero result is status 9
  CVT_RIN_TRAILING_ERROR = 0x8000,    // characters after the number are status 3
  CVT_RIN_TRUNCATE = 0x400000,        // truncate toward zero instead of rounding
  CVT_RIN_DECIMAL_COMMA = 0x8000000,  // the comma is the decimal point
  CVT_RIN_FLUSH_SUBNORMAL = 0x10000000,  // subnormal results become zero
  CVT_RIN_SPECIAL_STATUS = 0x40000000,   // infinities and NaNs give statuses 12 and 10
};

// The options every call adds to the caller's.
constexpr std::uint32_t CVT_RIN_ALWAYS = CVT_RIN_LEADING_SPACE | CVT_RIN_BLANKS_ZERO |
                                         CVT_RIN_SPECIAL_WORDS | CVT_RIN_OVERFLOW_ERROR |
                                         CVT_RIN_TRAILING_ERROR;

// Statuses of the parser. The exported routines return 0 for CVT_RIN_NORMAL
// and 1 for any other status.
enum cvt_rin_status : std::int32_t {
  CVT_RIN_NORMAL = 0,
  CVT_RIN_INVALID_CHAR = 3,   // a character that cannot belong to the number is left over
  CVT_RIN_NEG_LENGTH = 6,     // negative field length
  CVT_RIN_OVERFLOW = 8,       // too large for the format: the result is an infinity
  CVT_RIN_UNDERFLOW = 9,      // the result is subnormal or zero
  CVT_RIN_NAN = 10,           // the field is the word NaN (with CVT_RIN_SPECIAL_STATUS)
  CVT_RIN_INFINITY = 12,      // the field is the word Infinity (with CVT_RIN_SPECIAL_STATUS)
};

// The bit patterns stored for the word NaN.
constexpr std::uint32_t CVT_RIN_NAN_S = 0x7FBFFFFFu;
constexpr std::uint64_t CVT_RIN_NAN_T = 0x7FF7FFFFFFFFFFFFull;

// Converts the field text[0..length) into a REAL(4) (ieee_s) or REAL(8)
// (ieee_t) at *result, with k the scale factor and d the implied decimal
// places. The text need not be NUL-terminated; nothing past length is read.
// *result is always written. Returns 0 on success, 1 on any failure.
FOR_EXPORT std::int32_t cvt_text_to_ieee_s(const char* text, std::int32_t length, std::int32_t k,
                                           std::int32_t d, std::uint32_t options, float* result);
FOR_EXPORT std::int32_t cvt_text_to_ieee_t(const char* text, std::int32_t length, std::int32_t k,
                                           std::int32_t d, std::uint32_t options, double* result);

// The same conversions returning the parser's status (a cvt_rin_status), for
// readers that tell the statuses 10 and 12 apart from failures. The result is
// stored as raw bits, so a NaN's pattern is kept exactly.
std::int32_t cvt__text_to_real4(const char* text, std::int32_t length, std::int32_t k,
                                std::int32_t d, std::uint32_t options, std::uint32_t* bits);
std::int32_t cvt__text_to_real8(const char* text, std::int32_t length, std::int32_t k,
                                std::int32_t d, std::uint32_t options, std::uint64_t* bits);

// The hidden aliases of the routines above.
CVT_INTERNAL std::int32_t cvt__text_to_ieee_s(const char* text, std::int32_t length, std::int32_t k,
                                              std::int32_t d, std::uint32_t options, float* result);
CVT_INTERNAL std::int32_t cvt__text_to_ieee_t(const char* text, std::int32_t length, std::int32_t k,
                                              std::int32_t d, std::uint32_t options, double* result);
