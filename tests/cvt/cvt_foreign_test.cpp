// Foreign floating-point formats: bit patterns in and out (bytes in memory
// order), special values, range limits, rounding options and round trips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "for_cvt_foreign.h"

namespace {

using Routine = std::int32_t (*)(const void*, std::uint32_t, void*);

// One row of the table: the bytes handed to the routine, the bytes it must leave behind and the
// status it must return. Both byte strings follow memory order, so a number looks scrambled where
// its format stores low bytes first: an IEEE single 1.0, 0x3F800000, is written "00 00 80 3F".
struct Case {
  const char* name;
  Routine routine;
  // Passed on unchanged. In the rows 0 rounds to nearest with ties to even, 2 truncates, 4 rounds
  // toward plus infinity, 8 toward minus infinity and 16 takes the VAX rule for ties; 32 makes the
  // IEEE side big-endian and 64 asks for underflow to be reported. Bits combine, as in 68, which
  // is 64 with 4.
  std::uint32_t options;
  const char* in;   // bytes in memory order, hex
  const char* out;  // expected bytes, hex
  // The rows expect 1 for a completed conversion, 6 for a NaN, reserved or otherwise invalid
  // operand, 7 and 10 for minus and plus infinity where the target has none, 9 for overflow and 11
  // for underflow. Underflow without option 64 still returns 1.
  std::int32_t status;
};

// Returns the number of bytes stored, which later tells the test how long the output must be.
// There is no limit on the count, so the caller's array must hold the whole row; the longest rows
// are the 16-byte VAX H values.
int parse(const char* hex, unsigned char* bytes) {
  int n = 0;
  unsigned v;
  int used;
  // The leading blank in the format skips the separator, %2x takes at most two digits and %n
  // records how far the scan came without adding to the return value, hence the comparison with 1.
  // For "80 40" the first pass uses 2 characters and the second, starting at the blank, uses 3.
  // The end of the string stops the loop.
  while (std::sscanf(hex, " %2x%n", &v, &used) == 1) {
    bytes[n++] = static_cast<unsigned char>(v);
    hex += used;
  }
  return n;
}

// Turning bytes into text lets a failed comparison print both values in the notation of the table.
std::string show(const unsigned char* bytes, int n) {
  std::string s;
  // Room for a blank, two digits and the terminator.
  char buf[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}

// These macros rely on the compiler joining adjacent string literals. They have no blank at either
// end, so a row has to supply its own before or after them.
#define Z4 "00 00 00 00"
#define Z8 Z4 " " Z4
// Eight zero bytes and six more: with the two leading bytes of a row this fills a 16-byte VAX H
// value.
#define Z14 Z8 " 00 00 00 00 00 00"

// To check a row by hand, take "F one": the first two bytes form the word 0x4080, whose exponent
// field is 129. VAX F has excess 128 and a significand of 0.1 binary, so the value is 0.5 * 2^1 =
// 1. For rounding, take the D ties: a last word of 0x0004 is exactly half a unit of the IEEE
// double, giving 0 to even but 1 under option 16, while 0x000C is one and a half units and goes to
// 2, or to 1 when truncated.
const Case kCases[] = {
    // VAX F to IEEE S
    {"F one", cvt_vax_f_to_ieee_single, 0, "80 40 00 00", "00 00 80 3F", 1},
    {"F minus one", cvt_vax_f_to_ieee_single, 0, "80 C0 00 00", "00 00 80 BF", 1},
    {"F reserved", cvt_vax_f_to_ieee_single, 0, "00 80 00 00", "FF FF BF 7F", 6},
    {"F dirty zero", cvt_vax_f_to_ieee_single, 0, "12 00 34 56", Z4, 1},
    {"F largest", cvt_vax_f_to_ieee_single, 0, "FF 7F FF FF", "FF FF FF 7E", 1},
    {"F smallest", cvt_vax_f_to_ieee_single, 0, "80 00 00 00", "00 00 20 00", 1},
    {"F denormal tie", cvt_vax_f_to_ieee_single, 0, "80 00 01 00", "00 00 20 00", 1},
    {"F denormal up", cvt_vax_f_to_ieee_single, 4, "80 00 01 00", "01 00 20 00", 1},
    {"F big-endian out", cvt_vax_f_to_ieee_single, 32, "80 40 00 00", "3F 80 00 00", 1},
    // IEEE S to VAX F
    {"S one", cvt_ieee_single_to_vax_f, 0, "00 00 80 3F", "80 40 00 00", 1},
    {"S big-endian in", cvt_ieee_single_to_vax_f, 32, "3F 80 00 00", "80 40 00 00", 1},
    {"S minus zero", cvt_ieee_single_to_vax_f, 0, "00 00 00 80", Z4, 1},
    {"S +inf", cvt_ieee_single_to_vax_f, 0, "00 00 80 7F", "00 80 00 00", 10},
    {"S -inf", cvt_ieee_single_to_vax_f, 0, "00 00 80 FF", "00 80 00 00", 7},
    {"S NaN", cvt_ieee_single_to_vax_f, 0, "00 00 C0 7F", "00 80 00 00", 6},
    {"S largest", cvt_ieee_single_to_vax_f, 0, "FF FF 7F 7F", "00 80 00 00", 9},
    {"S largest trunc", cvt_ieee_single_to_vax_f, 2, "FF FF 7F 7F", "FF 7F FF FF", 9},
    {"S largest up", cvt_ieee_single_to_vax_f, 4, "FF FF 7F 7F", "00 80 00 00", 9},
    {"S largest down", cvt_ieee_single_to_vax_f, 8, "FF FF 7F 7F", "FF 7F FF FF", 9},
    {"S -largest down", cvt_ieee_single_to_vax_f, 8, "FF FF 7F FF", "00 80 00 00", 9},
    {"S -largest up", cvt_ieee_single_to_vax_f, 4, "FF FF 7F FF", "FF FF FF FF", 9},
    {"S 2^127", cvt_ieee_single_to_vax_f, 0, "00 00 00 7F", "00 80 00 00", 9},
    {"S F largest", cvt_ieee_single_to_vax_f, 0, "FF FF FF 7E", "FF 7F FF FF", 1},
    {"S 2^-128", cvt_ieee_single_to_vax_f, 0, "00 00 20 00", "80 00 00 00", 1},
    {"S 2^-129", cvt_ieee_single_to_vax_f, 0, "00 00 10 00", Z4, 1},
    {"S tiny", cvt_ieee_single_to_vax_f, 0, "01 00 00 00", Z4, 1},
    {"S tiny reported", cvt_ieee_single_to_vax_f, 64, "01 00 00 00", Z4, 11},
    // VAX D and G
    {"D one", cvt_vax_d_to_ieee_double, 0, "80 40 " Z4 " 00 00", "00 00 00 00 00 00 F0 3F", 1},
    {"D reserved", cvt_vax_d_to_ieee_double, 0, "00 80 " Z4 " 00 00", "FF FF FF FF FF FF F7 7F", 6},
    {"D tie even", cvt_vax_d_to_ieee_double, 0, "80 40 00 00 00 00 04 00", "00 00 00 00 00 00 F0 3F", 1},
    {"D tie vax", cvt_vax_d_to_ieee_double, 16, "80 40 00 00 00 00 04 00", "01 00 00 00 00 00 F0 3F", 1},
    {"D tie odd", cvt_vax_d_to_ieee_double, 0, "80 40 00 00 00 00 0C 00", "02 00 00 00 00 00 F0 3F", 1},
    {"D tie trunc", cvt_vax_d_to_ieee_double, 2, "80 40 00 00 00 00 0C 00", "01 00 00 00 00 00 F0 3F", 1},
    {"T to D one", cvt_ieee_double_to_vax_d, 0, "00 00 00 00 00 00 F0 3F", "80 40 " Z4 " 00 00", 1},
    {"T to D 2^127", cvt_ieee_double_to_vax_d, 0, "00 00 00 00 00 00 E0 47", "00 80 " Z4 " 00 00", 9},
    {"T to D 2^-129", cvt_ieee_double_to_vax_d, 64, "00 00 00 00 00 00 E0 37", Z8, 11},
    {"T to D -inf", cvt_ieee_double_to_vax_d, 0, "00 00 00 00 00 00 F0 FF", "00 80 " Z4 " 00 00", 7},
    {"G one", cvt_vax_g_to_ieee_double, 0, "10 40 " Z4 " 00 00", "00 00 00 00 00 00 F0 3F", 1},
    {"G smallest", cvt_vax_g_to_ieee_double, 0, "10 00 " Z4 " 00 00", "00 00 00 00 00 00 04 00", 1},
    {"G reserved", cvt_vax_g_to_ieee_double, 0, "00 80 " Z4 " 00 00", "FF FF FF FF FF FF F7 7F", 6},
    {"T to G largest", cvt_ieee_double_to_vax_g, 0, "FF FF FF FF FF FF EF 7F", "00 80 " Z4 " 00 00", 9},
    {"T to G largest trunc", cvt_ieee_double_to_vax_g, 2, "FF FF FF FF FF FF EF 7F", "FF 7F FF FF FF FF FF FF", 9},
    {"T to G minus zero", cvt_ieee_double_to_vax_g, 0, "00 00 00 00 00 00 00 80", Z8, 1},
    {"T to G NaN", cvt_ieee_double_to_vax_g, 0, "01 00 00 00 00 00 F0 7F", "00 80 " Z4 " 00 00", 6},
    // VAX H
    {"H one", cvt_vax_h_to_ieee_double, 0, "01 40 " Z14, "00 00 00 00 00 00 F0 3F", 1},
    {"H largest", cvt_vax_h_to_ieee_double, 0, "FF 7F " Z14, "00 00 00 00 00 00 F0 7F", 9},
    {"H largest trunc", cvt_vax_h_to_ieee_double, 2, "FF 7F " Z14, "FF FF FF FF FF FF EF 7F", 9},
    {"H tiny", cvt_vax_h_to_ieee_double, 64, "01 00 " Z14, Z8, 11},
    {"T to H -2.5", cvt_ieee_double_to_vax_h, 0, "00 00 00 00 00 00 04 C0", "02 C0 00 40 " Z4 " " Z8, 1},
    {"T to H denormal", cvt_ieee_double_to_vax_h, 0, "01 00 00 00 00 00 00 00", "CF 3B " Z14, 1},
    {"T to H +inf", cvt_ieee_double_to_vax_h, 0, "00 00 00 00 00 00 F0 7F", "00 80 " Z14, 10},
    // IBM
    {"S to IBM one", cvt_ieee_single_to_ibm_short, 0, "00 00 80 3F", "41 10 00 00", 1},
    {"IBM one", cvt_ibm_short_to_ieee_single, 0, "41 10 00 00", "00 00 80 3F", 1},
    {"IBM unnormalised", cvt_ibm_short_to_ieee_single, 0, "41 00 00 01", "FF FF BF 7F", 6},
    {"IBM minus zero", cvt_ibm_short_to_ieee_single, 0, "80 00 00 00", "00 00 00 80", 1},
    {"S to IBM minus zero", cvt_ieee_single_to_ibm_short, 0, "00 00 00 80", "80 00 00 00", 1},
    {"S to IBM 0.1", cvt_ieee_single_to_ibm_short, 0, "CD CC CC 3D", "40 19 99 9A", 1},
    {"S to IBM 0.1 trunc", cvt_ieee_single_to_ibm_short, 2, "CD CC CC 3D", "40 19 99 99", 1},
    {"IBM 0.1", cvt_ibm_short_to_ieee_single, 0, "40 19 99 9A", "D0 CC CC 3D", 1},
    {"S to IBM largest", cvt_ieee_single_to_ibm_short, 0, "FF FF 7F 7F", "60 FF FF FF", 1},
    {"S to IBM +inf", cvt_ieee_single_to_ibm_short, 0, "00 00 80 7F", "7F FF FF FF", 1},
    {"S to IBM -inf", cvt_ieee_single_to_ibm_short, 0, "00 00 80 FF", "FF FF FF FF", 1},
    {"S to IBM NaN", cvt_ieee_single_to_ibm_short, 0, "00 00 C0 FF", "FF 00 00 00", 6},
    {"IBM largest to S", cvt_ibm_short_to_ieee_single, 0, "7F FF FF FF", "00 00 80 7F", 9},
    {"IBM largest to S trunc", cvt_ibm_short_to_ieee_single, 2, "7F FF FF FF", "FF FF 7F 7F", 9},
    {"IBM -largest to S", cvt_ibm_short_to_ieee_single, 0, "FF FF FF FF", "00 00 80 FF", 9},
    {"IBM smallest to S", cvt_ibm_short_to_ieee_single, 0, "00 10 00 00", Z4, 1},
    {"IBM smallest to S reported", cvt_ibm_short_to_ieee_single, 64, "80 10 00 00", "00 00 00 80", 11},
    {"IBM long smallest", cvt_ibm_long_to_ieee_double, 0, "00 10 " Z4 " 00 00", "00 00 00 00 00 00 B0 2F", 1},
    {"IBM long 16^-64", cvt_ibm_long_to_ieee_double, 0, "01 10 " Z4 " 00 00", "00 00 00 00 00 00 F0 2F", 1},
    {"T to IBM long 2^-256", cvt_ieee_double_to_ibm_long, 0, "00 00 00 00 00 00 F0 2F", "01 10 " Z4 " 00 00", 1},
    {"T to IBM long 2^-260", cvt_ieee_double_to_ibm_long, 64, "00 00 00 00 00 00 B0 2F", Z8, 11},
    {"T to IBM long +inf", cvt_ieee_double_to_ibm_long, 0, "00 00 00 00 00 00 F0 7F", "7F FF FF FF FF FF FF FF", 1},
    {"T to IBM long 2^252", cvt_ieee_double_to_ibm_long, 0, "00 00 00 00 00 00 B0 4F", "7F FF FF FF FF FF FF FF", 9},
    {"T to IBM long -2^252", cvt_ieee_double_to_ibm_long, 0, "00 00 00 00 00 00 B0 CF", "FF FF FF FF FF FF FF FF", 9},
    {"T to IBM long NaN", cvt_ieee_double_to_ibm_long, 0, "00 00 00 00 00 00 F8 7F", "FF 00 " Z4 " 00 00", 6},
    {"IBM long unnormalised", cvt_ibm_long_to_ieee_double, 0, "41 01 " Z4 " 00 00", "FF FF FF FF FF FF F7 7F", 6},
    // Cray
    {"T to Cray one", cvt_ieee_double_to_cray, 0, "00 00 00 00 00 00 F0 3F", "40 01 80 00 " Z4, 1},
    {"S to Cray one", cvt_ieee_single_to_cray, 0, "00 00 80 3F", "40 01 80 00 " Z4, 1},
    {"Cray one", cvt_cray_to_ieee_double, 0, "40 01 80 00 " Z4, "00 00 00 00 00 00 F0 3F", 1},
    {"Cray low exponent", cvt_cray_to_ieee_double, 0, "1F FF 80 00 " Z4, "FF FF FF FF FF FF F7 7F", 6},
    {"Cray high exponent", cvt_cray_to_ieee_single, 0, "60 00 80 00 " Z4, "FF FF BF 7F", 6},
    {"Cray no leading bit", cvt_cray_to_ieee_double, 0, "40 01 40 00 " Z4, "FF FF FF FF FF FF F7 7F", 6},
    {"Cray minus zero", cvt_cray_to_ieee_double, 0, "80 00 00 00 " Z4, "00 00 00 00 00 00 00 80", 1},
    {"Cray largest", cvt_cray_to_ieee_double, 0, "5F FF FF FF FF FF FF FF", "00 00 00 00 00 00 F0 7F", 9},
    {"Cray smallest", cvt_cray_to_ieee_double, 64, "A0 00 80 00 " Z4, "00 00 00 00 00 00 00 80", 11},
    {"Cray to S tie", cvt_cray_to_ieee_single, 0, "40 01 80 00 00 80 00 00", "00 00 80 3F", 1},
    {"Cray to S up", cvt_cray_to_ieee_single, 4, "40 01 80 00 00 80 00 00", "01 00 80 3F", 1},
    {"Cray to S big-endian", cvt_cray_to_ieee_single, 32, "40 01 80 00 " Z4, "3F 80 00 00", 1},
    {"T to Cray +inf", cvt_ieee_double_to_cray, 0, "00 00 00 00 00 00 F0 7F", "60 00 00 00 " Z4, 10},
    {"T to Cray -inf", cvt_ieee_double_to_cray, 0, "00 00 00 00 00 00 F0 FF", "E0 00 00 00 " Z4, 7},
    {"T to Cray NaN", cvt_ieee_double_to_cray, 0, "00 00 00 00 00 00 F8 FF", "60 00 00 00 " Z4, 6},
    {"T to Cray largest", cvt_ieee_double_to_cray, 0, "FF FF FF FF FF FF EF 7F", "44 01 80 00 " Z4, 1},
    {"T to Cray largest trunc", cvt_ieee_double_to_cray, 2, "FF FF FF FF FF FF EF 7F", "44 00 FF FF FF FF FF FF", 1},
    // Below the smallest IEEE denormal: rounded, not cut to zero.
    {"Cray 0.75 of smallest S denormal", cvt_cray_to_ieee_single, 0, "3F 6B C0 00 " Z4, "01 00 00 00", 1},
    {"Cray half of smallest S denormal", cvt_cray_to_ieee_single, 0, "3F 6B 80 00 " Z4, Z4, 1},
    {"Cray 2^-200 to S up", cvt_cray_to_ieee_single, 4, "3F 39 80 00 " Z4, "01 00 00 00", 1},
    {"Cray 2^-200 to S up reported", cvt_cray_to_ieee_single, 68, "3F 39 80 00 " Z4, "01 00 00 00", 11},
    {"Cray -2^-200 to S up", cvt_cray_to_ieee_single, 4, "BF 39 80 00 " Z4, "00 00 00 80", 1},
    {"Cray -2^-200 to S down", cvt_cray_to_ieee_single, 8, "BF 39 80 00 " Z4, "01 00 00 80", 1},
    {"T to Cray denormal", cvt_ieee_double_to_cray, 0, "01 00 00 00 00 00 00 80", "BB CF 80 00 " Z4, 1},
};

// Uses EXPECT throughout, so one bad row does not hide the results of the rows after it; the row
// name in each message tells them apart.
TEST(CvtForeign, Table) {
  for (const Case& c : kCases) {
    // The result buffer is larger than the longest output, which keeps the guard byte at index
    // n_out inside the array even for 16-byte results.
    unsigned char in[16], want[16], got[24];
    int n_in = parse(c.in, in);
    int n_out = parse(c.out, want);
    // Refilled for each row, so bytes left by the previous routine cannot pass for output of this
    // one.
    std::memset(got, 0xAA, sizeof got);
    std::int32_t status = c.routine(in, c.options, got);
    EXPECT_EQ(status, c.status) << c.name;
    // The expected string sets the length compared; a routine that writes too little leaves 0xAA
    // in the tail and fails here.
    EXPECT_EQ(show(got, n_out), show(want, n_out)) << c.name;
    // Looks at the one byte directly behind the result, which must still hold the fill value.
    EXPECT_EQ(got[n_out], 0xAA) << c.name << ": wrote past its output";
    (void)n_in;
  }
}

// A rejected option word must give status 3 before anything is stored. One routine from each
// foreign family is tried: VAX F, VAX H, IBM and Cray.
TEST(CvtForeign, InvalidOptionWritesNothing) {
  // 4 | 8 asks for two rounding directions at once. The other values contain bit 1, 0x80 or 0x100,
  // none of which occurs in a table row that converts.
  const std::uint32_t bad[] = {3, 0x100, 0x80, 0x81, 1 | 16, 4 | 8, 0xFFFFFFFF};
  // The bytes not listed are zero, so there is enough valid memory for the 8-byte inputs as well
  // as the 4-byte ones.
  const unsigned char in[16] = {0x80, 0x40};
  for (std::uint32_t options : bad) {
    // Sized for VAX H, the widest of the four results. All four calls share it, so the loop at the
    // end catches a write by whichever routine made it.
    unsigned char out[16];
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(cvt_vax_f_to_ieee_single(in, options, out), 3) << options;
    EXPECT_EQ(cvt_ieee_double_to_vax_h(in, options, out), 3) << options;
    EXPECT_EQ(cvt_ibm_long_to_ieee_double(in, options, out), 3) << options;
    EXPECT_EQ(cvt_ieee_single_to_cray(in, options, out), 3) << options;
    for (unsigned char b : out) EXPECT_EQ(b, 0xAA) << options;
  }
}

// The entries with a trailing underscore take a pointer to the option word, as Fortran passes
// arguments by reference.
TEST(CvtForeign, FortranEntriesTakeTheOptionsByAddress) {
  const unsigned char in[4] = {0x80, 0x40, 0, 0};
  // Option 2 truncates, which changes nothing here because 1.0 is exact in both formats.
  std::uint32_t out = 0, options = 2, bad = 3;
  EXPECT_EQ(cvt_vax_f_to_ieee_single_(in, &options, &out), 1);
  // Reading the four bytes as one integer gives this value on a little-endian host, matching the
  // low-byte-first IEEE output.
  EXPECT_EQ(out, 0x3F800000u);
  // Cleared so that the earlier 1.0 cannot be mistaken for a value stored by the failing calls
  // below.
  out = 0;
  EXPECT_EQ(cvt_vax_f_to_ieee_single_(in, &bad, &out), 3);
  EXPECT_EQ(out, 0u);
  // A null option pointer counts as an invalid option: the same status 3, and again no result
  // stored.
  EXPECT_EQ(cvt_vax_f_to_ieee_single_(in, nullptr, &out), 3);
  EXPECT_EQ(out, 0u);
}

}  // namespace
