// Conversion of floating-point values between IEEE single/double and the
// VAX F, D, G and H, IBM short and long and Cray 64-bit formats.
//
// Every routine is status = routine(input, options, output): it reads exactly
// the size of its input format and writes exactly the size of its output
// format (nothing at all for an invalid option word). The routines whose
// names end in an underscore take the option word by address, for Fortran
// callers. All are pure functions, safe on any number of threads.
#pragma once

#include <cstdint>

#include "for_types.h"

// Conversion option word.
enum cvt_foreign_option : std::uint32_t {
  CVT_FOREIGN_ROUND_NEAREST = 1,    // to nearest, ties to even
  CVT_FOREIGN_ROUND_TRUNCATE = 2,   // toward zero
  CVT_FOREIGN_ROUND_UP = 4,         // toward +infinity
  CVT_FOREIGN_ROUND_DOWN = 8,       // toward -infinity
  CVT_FOREIGN_ROUND_VAX = 16,       // half away from zero
  CVT_FOREIGN_BIG_ENDIAN_IEEE = 32, // the IEEE operand is big-endian
  CVT_FOREIGN_REPORT_UNDERFLOW = 64 // underflow gives status 11
};

// Float conversion status.
enum cvt_foreign_status : std::int32_t {
  CVT_FOREIGN_NORMAL = 1,
  CVT_FOREIGN_INVALID_OPTION = 3,
  CVT_FOREIGN_INVALID_INPUT = 6,
  CVT_FOREIGN_NEG_INFINITY = 7,
  CVT_FOREIGN_OVERFLOW = 9,
  CVT_FOREIGN_POS_INFINITY = 10,
  CVT_FOREIGN_UNDERFLOW = 11,
};

#define CVT_FOREIGN_DECLARE(name)                                        \
  FOR_EXPORT std::int32_t name(const void* input, std::uint32_t options, \
                               void* output);                            \
  FOR_EXPORT std::int32_t name##_(const void* input,                     \
                                  const std::uint32_t* options, void* output)

CVT_FOREIGN_DECLARE(cvt_vax_f_to_ieee_single);
CVT_FOREIGN_DECLARE(cvt_vax_d_to_ieee_double);
CVT_FOREIGN_DECLARE(cvt_vax_g_to_ieee_double);
CVT_FOREIGN_DECLARE(cvt_vax_h_to_ieee_double);
CVT_FOREIGN_DECLARE(cvt_ieee_single_to_vax_f);
CVT_FOREIGN_DECLARE(cvt_ieee_double_to_vax_d);
CVT_FOREIGN_DECLARE(cvt_ieee_double_to_vax_g);
CVT_FOREIGN_DECLARE(cvt_ieee_double_to_vax_h);
CVT_FOREIGN_DECLARE(cvt_ibm_short_to_ieee_single);
CVT_FOREIGN_DECLARE(cvt_ibm_long_to_ieee_double);
CVT_FOREIGN_DECLARE(cvt_ieee_single_to_ibm_short);
CVT_FOREIGN_DECLARE(cvt_ieee_double_to_ibm_long);
CVT_FOREIGN_DECLARE(cvt_cray_to_ieee_single);
CVT_FOREIGN_DECLARE(cvt_cray_to_ieee_double);
CVT_FOREIGN_DECLARE(cvt_ieee_single_to_cray);
CVT_FOREIGN_DECLARE(cvt_ieee_double_to_cray);

#undef CVT_FOREIGN_DECLARE

// Selection of a routine for an unformatted item from the unit's CONVERT
// kind (0 byte order only, 1 VAXG, 2 VAXD, 3 IBM, 4 CRAY) and the item's
// data-type code. A null entry means the bytes are taken unchanged.
using cvt_foreign_routine = std::int32_t (*)(const void*, std::uint32_t, void*);

enum cvt_foreign_column : std::int32_t {
  CVT_COL_F, CVT_COL_D, CVT_COL_G, CVT_COL_H, CVT_COL_S, CVT_COL_T,
  CVT_COL_COUNT, CVT_COL_NONE = -1
};
constexpr std::int32_t CVT_FOREIGN_KIND_COUNT = 5;

// The column of an item type code, or CVT_COL_NONE (such items cannot be
// converted: the transfer fails with "floating point conversion failed").
constexpr std::int32_t cvt_foreign_column_of(std::int32_t type_code) {
  switch (type_code) {
    case 25: case 31: return CVT_COL_F;
    case 42: case 45: return CVT_COL_D;
    case 43: case 46: return CVT_COL_G;
    case 47: return CVT_COL_H;
    case 26: case 28: case 29: return CVT_COL_S;
    case 40: case 44: case 48: return CVT_COL_T;
    default: return CVT_COL_NONE;
  }
}

inline constexpr cvt_foreign_routine
    cvt_foreign_read_table[CVT_COL_COUNT][CVT_FOREIGN_KIND_COUNT] = {
        {cvt_ieee_single_to_vax_f, nullptr, nullptr, nullptr, nullptr},
        {cvt_ieee_double_to_vax_d, nullptr, nullptr, nullptr, nullptr},
        {cvt_ieee_double_to_vax_g, nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, cvt_vax_f_to_ieee_single, cvt_vax_f_to_ieee_single,
         cvt_ibm_short_to_ieee_single, nullptr},
        {nullptr, cvt_vax_g_to_ieee_double, cvt_vax_d_to_ieee_double,
         cvt_ibm_long_to_ieee_double, cvt_cray_to_ieee_double},
};

inline constexpr cvt_foreign_routine
    cvt_foreign_write_table[CVT_COL_COUNT][CVT_FOREIGN_KIND_COUNT] = {
        {cvt_vax_f_to_ieee_single, nullptr, nullptr, nullptr, nullptr},
        {cvt_vax_d_to_ieee_double, nullptr, nullptr, nullptr, nullptr},
        {cvt_vax_g_to_ieee_double, nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, cvt_ieee_single_to_vax_f, cvt_ieee_single_to_vax_f,
         cvt_ieee_single_to_ibm_short, nullptr},
        {nullptr, cvt_ieee_double_to_vax_g, cvt_ieee_double_to_vax_d,
         cvt_ieee_double_to_ibm_long, cvt_ieee_double_to_cray},
};
