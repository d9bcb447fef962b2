// Through the shared library, as compiled code calls them: the reports of
// a zero divisor of MOD and MODULO, a zero direction of NEAREST and the
// out-of-range arguments of the checked ISHFTC, byte for byte with their
// exit statuses; and the results of a few entries of each set, whose reals
// come back on the x87 stack. The reports are taken without a traceback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "for_bit_intrinsics.h"
#include "for_numeric.h"
#include "support/child.h"

namespace {

struct FatalCase {
  const char* what;
  std::function<void()> raise;
  int number;
  std::string text;
};

std::string severe(int number, const std::string& text) {
  return "vidive: severe (" + std::to_string(number) + "): " + text + "\r\n";
}

TEST(NumericReportsApi, ZeroArgumentsAndIshftcRangesEndTheProcess) {
  static const float f7 = 7.0f, f0 = 0.0f, fm0 = -0.0f;
  static const double d7 = 7.0, d0 = 0.0;
  static const std::int32_t i7 = 7, i0 = 0;
  static const std::int8_t b7 = 7, b0 = 0;
  static const std::int16_t h7 = 7, h0 = 0;
  const FatalCase cases[] = {
      {"mod_d", [] { mod_d(&d7, &d0); }, 732, "P argument to MOD is double precision zero"},
      {"mod_i", [] { mod_i(&i7, &i0); }, 733, "P argument to MOD is integer zero"},
      {"mod_r", [] { mod_r(&f7, &fm0); }, 734, "P argument to MOD is real zero"},
      {"modulo_r", [] { modulo_r(&f7, &f0); }, 735, "P argument to MODULO is real zero"},
      {"modulo_d", [] { modulo_d(&d7, &d0); }, 735, "P argument to MODULO is real zero"},
      {"modulo_i", [] { modulo_i(&i7, &i0); }, 736, "P argument to modulo is zero"},
      {"modulo_i1", [] { modulo_i1(&b7, &b0); }, 736, "P argument to modulo is zero"},
      {"modulo_i2", [] { modulo_i2(&h7, &h0); }, 736, "P argument to modulo is zero"},
      {"nearest_r", [] { nearest_r(1.0f, 0.0); }, 737, "Argument S to NEAREST is zero"},
      {"nearest_d", [] { nearest_d(NAN, -0.0); }, 737, "Argument S to NEAREST is zero"},
      {"ishftc shift", [] { ishftc(1, 9, 8, 8); }, 713,
       "SHIFT argument (9) to ISHFTC intrinsic out of range"},
      {"ishftc negative shift", [] { ishftc(1, -17, 16, 16); }, 713,
       "SHIFT argument (-17) to ISHFTC intrinsic out of range"},
      {"ishftc size", [] { ishftc(1, 1, 9, 8); }, 712,
       "SIZE argument (9) to ISHFTC intrinsic out of range"},
      {"ishftc size 0", [] { ishftc(1, 0, 0, 32); }, 712,
       "SIZE argument (0) to ISHFTC intrinsic out of range"},
      {"ishftc size 33", [] { ishftc(1, 40, 33, 32); }, 712,
       "SIZE argument (33) to ISHFTC intrinsic out of range"},
  };
  for (const FatalCase& c : cases) {
    auto r = zt::run_child(
        [&] {
          c.raise();
          _exit(99);  // the call must not return
        },
        "", {"FOR_DISABLE_STACK_TRACE=1"});
    EXPECT_TRUE(r.exited()) << c.what;
    EXPECT_EQ(r.err, severe(c.number, c.text)) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.status, c.number & 0xFF) << c.what;
  }
}

TEST(NumericReportsApi, EntriesAnswerThroughTheSharedLibrary) {
  float x = 8.0f;
  EXPECT_EQ(exponent_r(&x), 4);
  EXPECT_EQ(static_cast<float>(fraction_r(&x)), 0.5f);
  EXPECT_EQ(static_cast<float>(scale_r(3.0f, 2)), 12.0f);
  EXPECT_EQ(static_cast<float>(setexp_r(8.0f, 1)), 1.0f);
  EXPECT_EQ(static_cast<float>(nearest_r(1.0f, 1.0)), 1.0f + 0x1p-23f);
  EXPECT_EQ(static_cast<double>(nearest_d(0x1p-1022, -1.0)), 0.0);
  std::uint32_t quiet = 0x7FC00000;
  EXPECT_EQ(for_fp_class_s_(reinterpret_cast<const float*>(&quiet)), 1);
  EXPECT_EQ(static_cast<float>(max_r(3, 1.0, 3.0, 2.0)), 3.0f);
  EXPECT_EQ(max_i1(2, 0xFF, 0), 0);
  std::int32_t i = 1, s = -1, size = 32;
  EXPECT_EQ(static_cast<std::uint32_t>(for_jishftc(&i, &s, &size)), 0x80000000u);
  EXPECT_EQ(static_cast<std::uint32_t>(_FXIISHC4(&i, &s)), 0x80000000u);
  EXPECT_EQ(ishftc(0x40, 1, 8, 8), -128);
  EXPECT_EQ(_FIjzext(-1, 2), 65535);
}

}  // namespace
