// The foreign floating-point conversions on arbitrary bits and option
// words. Each routine reads and writes exactly its formats' sizes and gives
// a defined status. Round trips: IEEE to a format that holds every IEEE
// value of its range and back gives the same bits; any format to IEEE and
// back, then to IEEE again, gives the same IEEE value (the second trip
// loses nothing more).
#include <cstdlib>
#include <cstring>

#include "for_cvt_foreign.h"
#include "fuzz_input.h"

namespace {

using routine = std::int32_t (*)(const void*, std::uint32_t, void*);

struct Pair {
  routine to;        // IEEE to the foreign format
  routine from;      // and back
  int ieee_size;
  int foreign_size;
  bool holds_ieee;   // every IEEE value inside the format's range is exact in it
};

const Pair kPairs[] = {
    {cvt_ieee_single_to_vax_f, cvt_vax_f_to_ieee_single, 4, 4, true},
    {cvt_ieee_double_to_vax_d, cvt_vax_d_to_ieee_double, 8, 8, true},
    {cvt_ieee_double_to_vax_g, cvt_vax_g_to_ieee_double, 8, 8, true},
    {cvt_ieee_double_to_vax_h, cvt_vax_h_to_ieee_double, 8, 16, true},
    {cvt_ieee_single_to_ibm_short, cvt_ibm_short_to_ieee_single, 4, 4, false},
    {cvt_ieee_double_to_ibm_long, cvt_ibm_long_to_ieee_double, 8, 8, true},
    {cvt_ieee_single_to_cray, cvt_cray_to_ieee_single, 4, 8, true},
    {cvt_ieee_double_to_cray, cvt_cray_to_ieee_double, 8, 8, false},
};

bool defined_status(std::int32_t s) {
  return s == 1 || s == 3 || s == 6 || s == 7 || s == 9 || s == 10 || s == 11;
}

// Calls r with out guarded on both sides; aborts when it writes outside
// `size` bytes or gives an undefined status.
std::int32_t call(routine r, const void* in, std::uint32_t opt, unsigned char* out, int size) {
  unsigned char area[48];
  std::memset(area, 0xA5, sizeof area);
  const std::int32_t s = r(in, opt, area + 16);
  if (!defined_status(s)) std::abort();
  for (int i = 0; i < 16; ++i)
    if (area[i] != 0xA5) std::abort();
  for (int i = 16 + size; i < 48; ++i)
    if (area[i] != 0xA5) std::abort();
  std::memcpy(out, area + 16, static_cast<std::size_t>(size));
  return s;
}

// IEEE value bits, normalised for comparison: the sign of zero is dropped.
bool same_ieee(const unsigned char* a, const unsigned char* b, int size, bool big_endian) {
  if (std::memcmp(a, b, static_cast<std::size_t>(size)) == 0) return true;
  std::uint64_t x = 0, y = 0;
  for (int i = 0; i < size; ++i) {
    const int k = big_endian ? size - 1 - i : i;
    x |= static_cast<std::uint64_t>(a[k]) << (8 * i);
    y |= static_cast<std::uint64_t>(b[k]) << (8 * i);
  }
  const std::uint64_t mag = size == 4 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
  return (x & mag) == 0 && (y & mag) == 0;
}

// An infinity or a NaN: formats without them give substitutes, not the value.
bool is_special(const unsigned char* v, int size, bool big_endian) {
  std::uint64_t x = 0;
  for (int i = 0; i < size; ++i) x |= static_cast<std::uint64_t>(v[big_endian ? size - 1 - i : i]) << (8 * i);
  if (size == 4) return (x & 0x7F800000u) == 0x7F800000u;
  return (x & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

void trips(const Pair& p, const unsigned char* bits, std::uint32_t opt) {
  const bool big = (opt & CVT_FOREIGN_BIG_ENDIAN_IEEE) != 0;
  unsigned char f[16], back[8], f2[16], back2[8];
  // IEEE -> foreign -> IEEE, with underflow reported (an IEEE value below
  // the foreign range is not held).
  if (!is_special(bits, p.ieee_size, big) &&
      call(p.to, bits, opt | CVT_FOREIGN_REPORT_UNDERFLOW, f, p.foreign_size) == CVT_FOREIGN_NORMAL &&
      call(p.from, f, opt, back, p.ieee_size) == CVT_FOREIGN_NORMAL && p.holds_ieee &&
      !same_ieee(bits, back, p.ieee_size, big))
    std::abort();
  // foreign -> IEEE -> foreign -> IEEE.
  if (call(p.from, bits, opt, back, p.ieee_size) != CVT_FOREIGN_NORMAL) return;
  if (is_special(back, p.ieee_size, big)) return;
  // (IBM never produces its exponent field 0: such inputs underflow here.)
  if (call(p.to, back, opt | CVT_FOREIGN_REPORT_UNDERFLOW, f2, p.foreign_size) != CVT_FOREIGN_NORMAL)
    return;
  if (call(p.from, f2, opt, back2, p.ieee_size) != CVT_FOREIGN_NORMAL) std::abort();
  if (!same_ieee(back, back2, p.ieee_size, big)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zf::Input in(data, size);
  const std::uint8_t pick = in.byte();
  const std::uint8_t o = in.byte();
  static const std::uint32_t kOptions[] = {1, 2, 4, 8, 16, 33, 34, 36, 40, 48, 65, 66, 0, 3, 0x100};
  const std::uint32_t opt = (o & 0x80) ? in.u32() : kOptions[o % (sizeof kOptions / sizeof kOptions[0])];
  unsigned char bits[16];
  for (unsigned char& b : bits) b = in.byte();
  trips(kPairs[pick % (sizeof kPairs / sizeof kPairs[0])], bits, opt);
  return 0;
}
