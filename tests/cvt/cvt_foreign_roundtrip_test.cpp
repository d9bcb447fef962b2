// Foreign floating-point formats: random values that fit the other format
// exactly come back unchanged, and the CONVERT= selection tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "for_cvt_foreign.h"

namespace {

using Routine = std::int32_t (*)(const void*, std::uint32_t, void*);

// A linear congruential generator modulo 2^64, whose low bits repeat with short periods. The
// result is therefore built from high halves only: its low 32 bits are the top of the state, its
// high 32 bits the top of the state times a second multiplier.
struct Lcg {
  std::uint64_t s;
  std::uint64_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return (s >> 32) | ((s * 2862933555777941757ull) & 0xFFFFFFFF00000000ull);
  }
};

// Builds the bits of an IEEE single: sign from bit 63 of r, biased exponent within e_lo to e_hi
// inclusive, fraction from the low 23 bits. Bits set in clear_low are zeroed in the fraction, for
// formats that hold fewer significant bits.
std::uint32_t single_with(std::uint64_t r, std::uint32_t e_lo, std::uint32_t e_hi,
                          std::uint32_t clear_low) {
  std::uint32_t e = e_lo + static_cast<std::uint32_t>((r >> 40) % (e_hi - e_lo + 1));
  std::uint32_t frac = static_cast<std::uint32_t>(r) & 0x7FFFFF & ~clear_low;
  return (static_cast<std::uint32_t>(r >> 63) << 31) | (e << 23) | frac;
}

// Takes a second random word because the fraction uses 52 bits of r; sign and exponent come from
// r2.
std::uint64_t double_with(std::uint64_t r, std::uint64_t r2, std::uint64_t e_lo,
                          std::uint64_t e_hi, std::uint64_t clear_low) {
  std::uint64_t e = e_lo + r2 % (e_hi - e_lo + 1);
  std::uint64_t frac = r & 0xFFFFFFFFFFFFFull & ~clear_low;
  return (r2 & (1ull << 63)) | (e << 52) | frac;
}

// T is an unsigned integer holding the value's bits, so the final comparison is bit for bit. T and
// foreign_size must match the routines, which see only void pointers. A failed ASSERT leaves this
// helper alone, and the caller's loop goes on.
template <typename T>
void round_trip(const char* name, Routine there, Routine back, T value,
                int foreign_size) {
  unsigned char mid[24];
  std::memset(mid, 0xAA, sizeof mid);
  T out = 0;
  ASSERT_EQ(there(&value, 0, mid), 1) << name << " " << std::hex << value;
  ASSERT_EQ(mid[foreign_size], 0xAA) << name;
  ASSERT_EQ(back(mid, 0, &out), 1) << name << " " << std::hex << value;
  ASSERT_EQ(out, value) << name;
}

constexpr int kRounds = 20000;

TEST(CvtForeignRoundTrip, SingleThroughVaxIbmCray) {
  Lcg g{1};
  for (int i = 0; i < kRounds; ++i) {
    std::uint64_t r = g.next();
    // VAX F ends just below 2^127, so biased exponent 254, which starts at 2^127, is left out.
    round_trip("F", cvt_ieee_single_to_vax_f, cvt_vax_f_to_ieee_single,
               single_with(r, 1, 253, 0), 4);
    // An IBM hexadecimal fraction may begin with three zero bits, leaving 21 of its 24
    // significant. Mask 7 cuts the 24 bits of a single to those 21.
    round_trip("IBM", cvt_ieee_single_to_ibm_short, cvt_ibm_short_to_ieee_single,
               single_with(r, 1, 254, 7), 4);
    round_trip("Cray", cvt_ieee_single_to_cray, cvt_cray_to_ieee_single,
               single_with(r, 0, 254, 0), 8);
  }
}

TEST(CvtForeignRoundTrip, DoubleThroughVaxIbmCray) {
  Lcg g{2};
  for (int i = 0; i < kRounds; ++i) {
    std::uint64_t r = g.next(), r2 = g.next();
    // VAX D has the narrow exponent range of F: 895 - 1023 = -128 is its smallest power of two,
    // and 1149 gives values from 2^126 to just below 2^127.
    round_trip("D", cvt_ieee_double_to_vax_d, cvt_vax_d_to_ieee_double,
               double_with(r, r2, 895, 1149, 0), 8);
    round_trip("G", cvt_ieee_double_to_vax_g, cvt_vax_g_to_ieee_double,
               double_with(r, r2, 1, 2045, 0), 8);
    round_trip("H", cvt_ieee_double_to_vax_h, cvt_vax_h_to_ieee_double,
               double_with(r, r2, 0, 2046, 0), 16);
    // These exponents span 2^-241 to just below 2^240, inside the IBM range of 2^-260 to 2^252.
    // The 56-bit fraction keeps 53 bits even after three leading zeros, so no mask is needed.
    round_trip("IBM", cvt_ieee_double_to_ibm_long, cvt_ibm_long_to_ieee_double,
               double_with(r, r2, 1022 - 240, 1022 + 240, 0), 8);
    // A Cray mantissa has 48 bits, so mask 31 drops five of the 53.
    round_trip("Cray", cvt_ieee_double_to_cray, cvt_cray_to_ieee_double,
               double_with(r, r2, 0, 2046, 31), 8);
  }
}

// VAX D values with 53 significant bits and VAX G values in IEEE's normal
// range come back from IEEE T unchanged (the words read high-order first).
TEST(CvtForeignRoundTrip, VaxThroughDouble) {
  Lcg g{3};
  for (int i = 0; i < kRounds; ++i) {
    std::uint64_t r = g.next(), r2 = g.next();
    // The exponent runs from 1 to 255, since 0 marks zero or a reserved operand. Clearing three of
    // the 55 fraction bits leaves 52 plus the hidden one.
    std::uint64_t d = (r2 & (1ull << 63)) | ((1 + r2 % 255) << 55) |
                      (r & 0x7FFFFFFFFFFFFFull & ~7ull);
    // A G exponent is two above the IEEE one for the same value, so 3 to 2047 becomes 1 to 2045,
    // all normal.
    std::uint64_t gv = (r2 & (1ull << 63)) | ((3 + r2 % 2045) << 52) |
                       (r & 0xFFFFFFFFFFFFFull);
    for (int k = 0; k < 2; ++k) {
      std::uint64_t v = k == 0 ? d : gv;
      unsigned char bytes[8], ieee[8], back[8];
      // Stores the 16-bit words high-order first, each with its low byte first, as a VAX does: v =
      // 0x4080000000000000 (D format 1.0) begins with bytes 0x80, 0x40.
      for (int w = 0; w < 4; ++w) {
        std::uint16_t word = static_cast<std::uint16_t>(v >> (48 - 16 * w));
        bytes[2 * w] = static_cast<unsigned char>(word);
        bytes[2 * w + 1] = static_cast<unsigned char>(word >> 8);
      }
      Routine in = k == 0 ? cvt_vax_d_to_ieee_double : cvt_vax_g_to_ieee_double;
      Routine out = k == 0 ? cvt_ieee_double_to_vax_d : cvt_ieee_double_to_vax_g;
      ASSERT_EQ(in(bytes, 0, ieee), 1);
      ASSERT_EQ(out(ieee, 0, back), 1);
      ASSERT_EQ(std::memcmp(bytes, back, 8), 0) << k << " " << std::hex << v;
    }
  }
}

struct Pick {
  std::int32_t type_code, kind;
  Routine read, write;
};

// In the kind 0 rows with routines the directions swap: reading converts IEEE to VAX. A null pair
// expects a type that has a column but no routine for that kind.
const Pick kPicks[] = {
    {26, 2, cvt_vax_f_to_ieee_single, cvt_ieee_single_to_vax_f},
    {40, 2, cvt_vax_d_to_ieee_double, cvt_ieee_double_to_vax_d},
    {28, 1, cvt_vax_f_to_ieee_single, cvt_ieee_single_to_vax_f},
    {44, 1, cvt_vax_g_to_ieee_double, cvt_ieee_double_to_vax_g},
    {29, 3, cvt_ibm_short_to_ieee_single, cvt_ieee_single_to_ibm_short},
    {48, 3, cvt_ibm_long_to_ieee_double, cvt_ieee_double_to_ibm_long},
    {40, 4, cvt_cray_to_ieee_double, cvt_ieee_double_to_cray},
    {26, 4, nullptr, nullptr},
    {25, 0, cvt_ieee_single_to_vax_f, cvt_vax_f_to_ieee_single},
    {42, 0, cvt_ieee_double_to_vax_d, cvt_vax_d_to_ieee_double},
    {46, 0, cvt_ieee_double_to_vax_g, cvt_vax_g_to_ieee_double},
    {31, 2, nullptr, nullptr},
    {47, 0, nullptr, nullptr},
    {40, 0, nullptr, nullptr},
};

TEST(CvtForeignSelection, RoutineByKindAndType) {
  for (const Pick& p : kPicks) {
    std::int32_t col = cvt_foreign_column_of(p.type_code);
    // Must stop the test before col is used as an index, because CVT_COL_NONE stands for no row of
    // the tables.
    ASSERT_NE(col, CVT_COL_NONE) << p.type_code;
    EXPECT_EQ(cvt_foreign_read_table[col][p.kind], p.read) << p.type_code << "/" << p.kind;
    EXPECT_EQ(cvt_foreign_write_table[col][p.kind], p.write) << p.type_code << "/" << p.kind;
  }
}

TEST(CvtForeignSelection, TypesWithoutAColumn) {
  // Includes gaps between codes that have a column, such as 41 between 40 and 42, and values just
  // outside them, 24 and 49.
  for (std::int32_t code : {27, 30, 41, 0, 24, 32, 49, -1})
    EXPECT_EQ(cvt_foreign_column_of(code), CVT_COL_NONE) << code;
}

}  // namespace
