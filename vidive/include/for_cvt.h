// Text conversion of integers, logicals and raw bit patterns: the exported
// cvt_ routines, their result codes and option bits.
//
// Output routines fill exactly `width` characters of the caller's buffer
// (value right-justified, blanks on the left, or all asterisks on
// overflow) and never write a terminator. Input routines read exactly
// `length` characters and never write the text. 64-bit values travel as two
// 32-bit words, low word first. Every routine is a pure function: no state,
// no allocation, safe on any number of threads at once.
#pragma once

#include "for_types.h"

// Hidden aliases of the exported routines for callers inside the library:
// the same functions, reached by a direct call instead of through the PLT.
// Each is defined next to its routine with CVT_ALIAS. The routines never
// throw; the alias says so in its first declaration already, because clang
// rejects a nothrow that appears only on a later one, and g++ wants the
// alias to carry the nothrow it infers for its target.
#define CVT_INTERNAL extern "C" __attribute__((visibility("hidden"), nothrow))
#define CVT_ALIAS(internal, exported) \
  extern "C" __typeof__(exported) internal __attribute__((alias(#exported), nothrow))

// The conversion status returned by every cvt_ text routine. The real-number
// routines share these values and add CVT_NAN and CVT_INFINITY, which the
// formatted-I/O layer treats as success together with CVT_NORMAL.
enum cvt_status : std::int32_t {
  CVT_NORMAL = 0,             // done; also a width or text length of 0
  CVT_INVALID_LOGICAL = 1,    // the text is not a valid logical value
  CVT_OUTPUT_OVERFLOW = 2,    // the field has been filled with asterisks
  CVT_INVALID_CHARACTER = 3,  // an invalid character in the input text
  CVT_INVALID_OPTION = 4,     // invalid option bits
  CVT_INVALID_RADIX = 5,      // invalid radix
  CVT_INVALID_ARGUMENT = 6,   // negative width/length/minimum, byte length <= 0
  CVT_INPUT_OVERFLOW = 8,     // the destination has been set to 0
  CVT_NAN = 10,               // real routines: the value is a NaN
  CVT_INFINITY = 12,          // real routines: the value is an infinity
};

// True for the statuses the formatted-I/O layer counts as success.
constexpr bool cvt_status_ok(std::int32_t status) {
  return status == CVT_NORMAL || status == CVT_NAN || status == CVT_INFINITY;
}

// Option bits of the integer output routines.
constexpr std::int32_t CVT_OPT_PLUS_SIGN = 0x10;  // "+" before a non-negative value (SP)
constexpr std::int32_t CVT_OPT_INTEGER_OUT_MAX = 16;

// Option bits of the logical routines (output and input).
constexpr std::int32_t CVT_OPT_LOGICAL_LETTER = 0x4000000;  // T or F (the L edit)
constexpr std::int32_t CVT_OPT_LOGICAL_WORD = 0x2000000;    // TRUE or FALSE on output
// Extra option of cvt_boolean_to_text_ex: any nonzero value is true.
constexpr std::int32_t CVT_EXTRA_NONZERO_TRUE = 0x1;

// Option bits of the text-to-value routines.
constexpr std::int32_t CVT_OPT_TAB_IS_BLANK = 0x1;    // a tab counts as a blank
constexpr std::int32_t CVT_OPT_BLANK_NULL = 0x2;      // inner blanks are ignored (BN)
constexpr std::int32_t CVT_OPT_BLANK_ZERO = 0x40;     // inner blanks are zeros (BZ); beats BN
constexpr std::int32_t CVT_OPT_UNDERSCORE = 0x10;     // underscores are ignored
constexpr std::int32_t CVT_OPT_INTEGER_ACCEPT = 0x2000;  // accepted, no effect
// All bits the integer input routines accept; the raw-data input routine
// accepts the option values 0 to CVT_OPT_DATA_IN_MAX.
constexpr std::int32_t CVT_OPT_INTEGER_IN_MASK = 0x2053;
constexpr std::int32_t CVT_OPT_DATA_IN_MAX = 0x53;

// Integer output: signed decimal, minimum digit count (Iw.m), option bits 0..16.
FOR_EXPORT std::int32_t cvt_integer_to_text(std::int32_t value, std::int32_t width,
                                            std::int32_t min_digits, std::int32_t options,
                                            char* out);
FOR_EXPORT std::int32_t cvt_integer64_to_text(std::uint32_t low, std::uint32_t high,
                                              std::int32_t width, std::int32_t min_digits,
                                              std::int32_t options, char* out);
// Unsigned output in any radix from 2 to 16.
FOR_EXPORT std::int32_t cvt_unsigned_to_text(std::uint32_t value, std::int32_t width,
                                             std::int32_t radix, std::int32_t min_digits,
                                             char* out);
FOR_EXPORT std::int32_t cvt_unsigned64_to_text(std::uint32_t low, std::uint32_t high,
                                               std::int32_t width, std::int32_t radix,
                                               std::int32_t min_digits, char* out);
// Binary, octal or hexadecimal digits of a little-endian byte string of any
// length (the B, O and Z edits).
FOR_EXPORT std::int32_t cvt_data_to_text(const void* bytes, std::int32_t width,
                                         std::int32_t byte_count, std::int32_t radix,
                                         std::int32_t min_digits, char* out);
FOR_EXPORT std::int32_t cvt_data64_to_text(const void* bytes, std::int32_t width,
                                           std::int32_t byte_count, std::int32_t radix,
                                           std::int32_t min_digits, char* out);
// Logical output: digit form (options 0), T/F (CVT_OPT_LOGICAL_LETTER) or
// TRUE/FALSE (CVT_OPT_LOGICAL_WORD).
FOR_EXPORT std::int32_t cvt_boolean_to_text(std::int32_t value, std::int32_t width,
                                            std::int32_t options, char* out);
FOR_EXPORT std::int32_t cvt_boolean_to_text_ex(std::int32_t value, std::int32_t width,
                                               std::int32_t options, char* out,
                                               std::int32_t size, std::int32_t extra);
FOR_EXPORT std::int32_t cvt_boolean64_to_text(std::uint32_t low, std::uint32_t high,
                                              std::int32_t width, std::int32_t options,
                                              char* out);

// Integer input. Every result is set to 0 before the arguments are checked
// and stays 0 on any failure.
FOR_EXPORT std::int32_t cvt_text_to_integer(const char* text, std::int32_t length,
                                            std::int32_t options, std::int32_t* result);
FOR_EXPORT std::int32_t cvt_text_to_integer64(const char* text, std::int32_t length,
                                              std::int32_t options, std::int64_t* result);
FOR_EXPORT std::int32_t cvt_text_to_unsigned(const char* text, std::int32_t length,
                                             std::int32_t radix, std::int32_t options,
                                             std::uint32_t* result);
FOR_EXPORT std::int32_t cvt_text_to_unsigned64(const char* text, std::int32_t length,
                                               std::int32_t radix, std::int32_t options,
                                               std::uint64_t* result);
// Logical input: true is stored as all bits set, false as 0 (the digit form
// stores 1 and 0).
FOR_EXPORT std::int32_t cvt_text_to_boolean(const char* text, std::int32_t length,
                                            std::int32_t options, std::int32_t* result);
FOR_EXPORT std::int32_t cvt_text_to_boolean64(const char* text, std::int32_t length,
                                              std::int32_t options, std::int64_t* result);
// Binary, octal or hexadecimal digits into a little-endian byte string of
// byte_count bytes, which is zero-filled first.
FOR_EXPORT std::int32_t cvt_text_to_data(const char* text, std::int32_t length,
                                         std::int32_t byte_count, std::int32_t radix,
                                         std::int32_t options, void* result);
FOR_EXPORT std::int32_t cvt_text_to_data64(const char* text, std::int32_t length,
                                           std::int32_t byte_count, std::int32_t radix,
                                           std::int32_t options, void* result);

// The hidden aliases of the routines above.
CVT_INTERNAL std::int32_t cvt__integer_to_text(std::int32_t value, std::int32_t width,
                                               std::int32_t min_digits, std::int32_t options,
                                               char* out);
CVT_INTERNAL std::int32_t cvt__integer64_to_text(std::uint32_t low, std::uint32_t high,
                                                 std::int32_t width, std::int32_t min_digits,
                                                 std::int32_t options, char* out);
CVT_INTERNAL std::int32_t cvt__unsigned_to_text(std::uint32_t value, std::int32_t width,
                                                std::int32_t radix, std::int32_t min_digits,
                                                char* out);
CVT_INTERNAL std::int32_t cvt__unsigned64_to_text(std::uint32_t low, std::uint32_t high,
                                                  std::int32_t width, std::int32_t radix,
                                                  std::int32_t min_digits, char* out);
CVT_INTERNAL std::int32_t cvt__data_to_text(const void* bytes, std::int32_t width,
                                            std::int32_t byte_count, std::int32_t radix,
                                            std::int32_t min_digits, char* out);
CVT_INTERNAL std::int32_t cvt__data64_to_text(const void* bytes, std::int32_t width,
                                              std::int32_t byte_count, std::int32_t radix,
                                              std::int32_t min_digits, char* out);
CVT_INTERNAL std::int32_t cvt__boolean_to_text(std::int32_t value, std::int32_t width,
                                               std::int32_t options, char* out);
CVT_INTERNAL std::int32_t cvt__boolean_to_text_ex(std::int32_t value, std::int32_t width,
                                                  std::int32_t options, char* out,
                                                  std::int32_t size, std::int32_t extra);
CVT_INTERNAL std::int32_t cvt__boolean64_to_text(std::uint32_t low, std::uint32_t high,
                                                 std::int32_t width, std::int32_t options,
                                                 char* out);
CVT_INTERNAL std::int32_t cvt__text_to_integer(const char* text, std::int32_t length,
                                               std::int32_t options, std::int32_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_integer64(const char* text, std::int32_t length,
                                                 std::int32_t options, std::int64_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_unsigned(const char* text, std::int32_t length,
                                                std::int32_t radix, std::int32_t options,
                                                std::uint32_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_unsigned64(const char* text, std::int32_t length,
                                                  std::int32_t radix, std::int32_t options,
                                                  std::uint64_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_boolean(const char* text, std::int32_t length,
                                               std::int32_t options, std::int32_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_boolean64(const char* text, std::int32_t length,
                                                 std::int32_t options, std::int64_t* result);
CVT_INTERNAL std::int32_t cvt__text_to_data(const char* text, std::int32_t length,
                                            std::int32_t byte_count, std::int32_t radix,
                                            std::int32_t options, void* result);
CVT_INTERNAL std::int32_t cvt__text_to_data64(const char* text, std::int32_t length,
                                              std::int32_t byte_count, std::int32_t radix,
                                              std::int32_t options, void* result);
