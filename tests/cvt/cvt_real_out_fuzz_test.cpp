// Bad and odd input to the real output conversion: random bit patterns,
// widths 0 to 70, d 0 to 62, scale factors and exponent widths in and out
// of range, every option bit. The field is filled, nothing outside it is
// written, and the status matches the field's contents.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "for_cvt_real_out.h"

namespace {

// Calls the double and float conversions with seeded random arguments and with a grid of extreme
// ones, and judges the results by properties, with no expected text. check_one poisons an area,
// converts into its middle, then looks at the bytes around the field, at the field and last at the
// status. It hands back an empty string when all of them agree; the tests assert on that string,
// so a failure prints the reason beside the arguments needed to repeat the call.
constexpr int GUARD = 16;
// Lies outside ASCII, so a byte that still holds it after the call was not written as text. Guards
// and field share the value, which lets one memset prepare both checks.
constexpr unsigned char FILL = 0xA5;

// Three draws in eight keep the raw pattern; the others force a class that uniform bits would
// seldom reach. Near 1 the biased exponent runs from 983 to 1062, so magnitudes go from 2^-40 to
// just below 2^40.
std::uint64_t random_bits(std::mt19937_64& rng) {
  std::uint64_t b = rng();
  switch (rng() % 8) {
    case 0: b &= 0x800FFFFFFFFFFFFFull; break;                  // subnormal or zero
    case 1: b |= 0x7FF0000000000000ull; break;                  // NaN or infinity
    case 2: b = (b & 0x8000000000000000ull) | 0x7FF0000000000000ull; break;
    case 3: b &= 0x8000000000000000ull; break;                  // signed zero
    case 4:                                                     // near 1
      b = (b & 0x800FFFFFFFFFFFFFull) | (std::uint64_t(1023 + int(rng() % 80) - 40) << 52);
      break;
    default: break;
  }
  return b;
}

std::uint32_t random_options(std::mt19937_64& rng) {
  static const std::uint32_t bits[] = {0x1, 0x2, 0x4, 0x10, 0x40, 0x100, 0x200, 0x400, 0x100000};
  std::uint32_t o = 0;
  // The bits are drawn independently, so forms that exclude one another also turn up together.
  for (std::uint32_t b : bits)
    if (rng() % 3 == 0) o |= b;
  if (rng() % 16 == 0) o |= std::uint32_t(rng());  // unknown bits too
  return o;
}

bool allowed_in_value(char c) { return std::strchr(" 0123456789.+-ED", c) != nullptr; }

// Checks one call; returns a failure description or an empty string.
std::string check_one(bool single, std::uint64_t bits, int w, int k, int d, int fmax, int e, std::uint32_t opts,
                      std::uint32_t opts2) {
  unsigned char area[GUARD + 80 + GUARD];
  std::memset(area, FILL, sizeof area);
  char* field = reinterpret_cast<char*>(area + GUARD);
  int st;
  if (single) {
    // Folds both halves into the float's pattern, so the class of the value can change: the bits
    // of 1.0, 0x3FF00000 over zero, become the float 1.875, and those of a double infinity become
    // a float NaN.
    std::uint32_t b32 = std::uint32_t(bits >> 32) ^ std::uint32_t(bits);
    float x;
    std::memcpy(&x, &b32, 4);
    st = cvt_ieee_s_to_text_ex(&x, w, k, d, fmax, e, opts, field, 4, opts2);
  } else {
    double x;
    std::memcpy(&x, &bits, 8);
    st = cvt_ieee_t_to_text_ex(&x, w, k, d, fmax, e, opts, field, 4, opts2);
  }
  // Needs w from 0 to 80. At the widest field used, 70, the upper guard ends at index 101 of 112.
  for (int i = 0; i < GUARD; ++i)
    if (area[i] != FILL || area[GUARD + w + i] != FILL) return "wrote outside the field";
  std::string text(field, w);
  if (text.find(char(FILL)) != std::string::npos) return "left part of the field unwritten";
  // Also true for an empty field, so width 0 passes with a failure, NaN or infinity status.
  bool all_stars = text.find_first_not_of('*') == std::string::npos;
  switch (st) {
    case 0:
      for (char c : text)
        if (!allowed_in_value(c)) return "stray character in a value: " + text;
      if (w > 0 && text.find_first_not_of(' ') == std::string::npos) return "a done field is all blank";
      break;
    case 2:
    case 4:
      if (!all_stars) return "failure without asterisks: " + text;
      break;
    case 10:
      if (!all_stars && text.find("NaN") == std::string::npos) return "NaN status without NaN: " + text;
      break;
    case 12:
      if (!all_stars && text.find("Infinity") == std::string::npos) return "infinity status without Infinity: " + text;
      break;
    default:
      return "unknown status " + std::to_string(st);
  }
  return "";
}

}  // namespace

TEST(RealOutFuzz, RandomCallsStayInsideTheFieldAndFillIt) {
  std::mt19937_64 rng(123456789);
  for (int i = 0; i < 3000000; ++i) {
    bool single = rng() & 1;
    std::uint64_t bits = random_bits(rng);
    int w = int(rng() % 71);
    int d = int(rng() % 63);
    int k = (rng() % 4 == 0) ? int(rng() % 140) - 70 : int(rng() % 7) - 3;
    int e = (rng() % 3 == 0) ? int(rng() % 8) - 1 : 0;
    int fmax = (rng() % 4 == 0) ? int(rng() % 10) : w;
    std::uint32_t opts = random_options(rng);
    std::uint32_t opts2 = std::uint32_t(rng() % 4);
    std::string why = check_one(single, bits, w, k, d, fmax, e, opts, opts2);
    ASSERT_EQ(why, "") << (single ? "S" : "T") << " bits=" << std::hex << bits << std::dec << " w=" << w << " k=" << k
                       << " d=" << d << " fmax=" << fmax << " e=" << e << std::hex << " opts=" << opts
                       << " opts2=" << opts2;
  }
}

// Extreme arguments: negative and huge widths, digits and scale factors.
TEST(RealOutFuzz, ExtremeArgumentsDoNotMisbehave) {
  // Widths and digits straddle 61 and 62, the sizes up to which the conversion works without heap
  // scratch.
  const int ws[] = {0, 1, 2, 61, 62, 63, 70};
  const int ds[] = {-1000000, -1, 0, 1, 62, 63, 64, 70, 100000};
  const int ks[] = {-1000000, -400, -70, -1, 0, 1, 70, 400, 1000000};
  const int es[] = {-5, 0, 1, 3, 9};
  const std::uint64_t vals[] = {0x0000000000000001ull, 0x7FEFFFFFFFFFFFFFull, 0x3FF0000000000000ull,
                                0x8000000000000000ull, 0x7FF8000000000000ull, 0xFFF0000000000000ull};
  const std::uint32_t forms[] = {0x1, 0x2, 0x0, 0x5, 0x200, 0x400, 0x3, 0x100102, 0x141};
  for (std::uint64_t v : vals)
    for (int w : ws)
      for (int d : ds)
        for (int k : ks)
          for (int e : es)
            for (std::uint32_t f : forms)
              for (bool single : {false, true}) {
                std::string why = check_one(single, v, w, k, d, w, e, f, 3);
                ASSERT_EQ(why, "") << std::hex << v << std::dec << " w=" << w << " d=" << d << " k=" << k << " e=" << e
                                   << " opts=" << f;
              }
  // a negative width writes nothing at all
  double x = 1.0;
  // One byte is the whole buffer here, so even a single asterisk at the start of the field would
  // show.
  char c = '#';
  EXPECT_EQ(cvt_ieee_t_to_text_ex(&x, -5, 0, 2, 0, 0, 2, &c, 4, 0), 2);
  EXPECT_EQ(c, '#');
}
