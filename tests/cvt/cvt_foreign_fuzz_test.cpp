// Foreign floating-point formats fed random bytes and option words: every
// status is one of the defined ones and nothing is written past the output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "for_cvt_foreign.h"

namespace {

// Feeds one random 16-byte input per round to every routine in a table and checks the status and
// the bytes after the result. The routines share one signature, so a row needs only the pointer
// and the number of bytes it may write. The generator starts from a fixed seed, which makes a
// failure repeatable.
struct Entry {
  std::int32_t (*routine)(const void*, std::uint32_t, void*);
  int out_size;
};

const Entry kEntries[] = {
    {cvt_vax_f_to_ieee_single, 4}, {cvt_vax_d_to_ieee_double, 8},
    {cvt_vax_g_to_ieee_double, 8}, {cvt_vax_h_to_ieee_double, 8},
    {cvt_ieee_single_to_vax_f, 4}, {cvt_ieee_double_to_vax_d, 8},
    {cvt_ieee_double_to_vax_g, 8}, {cvt_ieee_double_to_vax_h, 16},
    {cvt_ibm_short_to_ieee_single, 4}, {cvt_ibm_long_to_ieee_double, 8},
    {cvt_ieee_single_to_ibm_short, 4}, {cvt_ieee_double_to_ibm_long, 8},
    {cvt_cray_to_ieee_single, 4}, {cvt_cray_to_ieee_double, 8},
    {cvt_ieee_single_to_cray, 8}, {cvt_ieee_double_to_cray, 8},
};

bool defined_status(std::int32_t s) {
  return s == 1 || s == 3 || s == 6 || s == 7 || s == 9 || s == 10 || s == 11;
}

TEST(CvtForeignFuzz, RandomBytesAndOptions) {
  std::uint64_t s = 12345;
  const std::uint32_t options[] = {0, 1, 2, 4, 8, 16, 32, 64, 96, 66, 3, 0x100};
  for (int i = 0; i < 40000; ++i) {
    unsigned char in[16], out[24];
    for (unsigned char& b : in) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(s >> 56);
    }
    for (const Entry& e : kEntries) {
      std::memset(out, 0xAA, sizeof out);
      // The state moves only while the input is filled, so all routines in a round get the same
      // option word. The 12 must match the length of options.
      std::uint32_t opt = options[(s >> 20) % 12];
      std::int32_t status = e.routine(in, opt, out);
      ASSERT_TRUE(defined_status(status)) << status;
      // A 4-byte result leaves 20 bytes to check, the 16-byte one leaves 8.
      for (int k = e.out_size; k < 24; ++k) ASSERT_EQ(out[k], 0xAA);
    }
  }
}

}  // namespace
