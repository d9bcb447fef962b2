// Real output conversion: IEEE single (S) and double (T) values to F, E, D,
// EN, ES and G text fields. Exported; the formatted, list-directed and
// namelist writers call these once per value.
#pragma once

#include <cstdint>

#include "for_cvt.h"
#include "for_types.h"

// Conversion statuses of the real output routines, with a prefix of their
// own; they have the values of the shared statuses in for_cvt.h.
enum : int {
  CVT_RO_NORMAL = 0,
  CVT_RO_OUTPUT_OVERFLOW = 2,  // does not fit, invalid d and k, or no digits: asterisks
  CVT_RO_NO_FORM = 4,          // no form selected: asterisks
  CVT_RO_NAN = 10,             // "NaN", or asterisks when it does not fit
  CVT_RO_INFINITY = 12,        // "Infinity" with its sign, or asterisks
};

// Conversion options (argument 7).
enum : std::uint32_t {
  CVT_RO_E_FORM = 0x1,          // E form (with CVT_RO_D_LETTER: D form)
  CVT_RO_F_FORM = 0x2,          // F form; neither bit: G form
  CVT_RO_D_LETTER = 0x4,        // exponent letter D instead of E
  CVT_RO_PLUS = 0x10,           // SP: a plus sign for positive values
  CVT_RO_FIXED_EXP = 0x40,      // an exponent wider than e gives asterisks
  CVT_RO_MINIMAL = 0x100,       // text from the first position, only as wide as needed
  CVT_RO_EN_FORM = 0x200,       // engineering
  CVT_RO_ES_FORM = 0x400,       // scientific
  CVT_RO_G_F90_ZERO = 0x100000, // Fortran 90 G of zero; no simplified G
};

// Second option word (argument 10).
enum : std::uint32_t {
  CVT_RO2_SIMPLE_G = 0x1,       // G: F form for 1 <= |x| < 10^7, else E form
  CVT_RO2_MINUS_ZERO = 0x2,     // a negative value whose digits are all zero keeps its sign
};

// value: the 4-byte (s) or 8-byte (t) value; w: field width; k: scale
// factor; d: digits after the point (significant digits for G); fmax: most
// integer digits in F form (0: no limit); e: exponent digits (0: not
// given); opts, opts2: the option words; out: the w characters of the
// field; unused: callers pass 4. Returns a CVT_RO_ status.
FOR_EXPORT int cvt_ieee_s_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out, int unused, std::uint32_t opts2);
FOR_EXPORT int cvt_ieee_t_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out, int unused, std::uint32_t opts2);

// The same with an unused word of 4 and no second option word.
FOR_EXPORT int cvt_ieee_s_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                  std::uint32_t opts, char* out);
FOR_EXPORT int cvt_ieee_t_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                  std::uint32_t opts, char* out);

// The hidden aliases of the routines above.
CVT_INTERNAL int cvt__ieee_s_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                        std::uint32_t opts, char* out, int unused, std::uint32_t opts2);
CVT_INTERNAL int cvt__ieee_t_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                        std::uint32_t opts, char* out, int unused, std::uint32_t opts2);
CVT_INTERNAL int cvt__ieee_s_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out);
CVT_INTERNAL int cvt__ieee_t_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out);
