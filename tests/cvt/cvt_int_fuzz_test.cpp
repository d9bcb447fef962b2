// Bad input for the integer, logical and raw-data conversions: random
// texts, lengths, widths, counts, radices and option words. No call may
// write outside its field or result, read past its text (the texts sit in
// heap blocks of exactly their length), crash, or return a status that the
// routines do not have. Round trips check that what is written reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cvt/cvt_field.h"
#include "for_cvt.h"

namespace {

using zt_cvt::Field;
using zt_cvt::Text;

class Fuzz {
 public:
  explicit Fuzz(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  std::uint64_t bits64() { return rng_() >> below(64); }

  // Mostly characters the grammars care about, sometimes any byte.
  std::string text() {
    static const char kAlphabet[] = "0123456789abcdefABCDEFGgTtFf+-._ \t\n.";
    std::string s(below(40), ' ');
    for (char& c : s)
      c = below(10) == 0 ? static_cast<char>(below(256)) : kAlphabet[below(sizeof kAlphabet - 1)];
    return s;
  }
  std::int32_t width() { return static_cast<std::int32_t>(below(72)) - 2; }
  std::int32_t count() { return static_cast<std::int32_t>(below(24)) - 2; }
  std::int32_t radix() { return static_cast<std::int32_t>(below(20)) - 1; }
  std::int32_t input_options() {
    static const std::int32_t kOptions[] = {0, 1, 2, 0x10, 0x40, 0x53, 0x2000, 0x2053,
                                            0x4, 0x54, -1, 0x4000000, 0x2000000, 0x6000000};
    return below(4) == 0 ? static_cast<std::int32_t>(rng_()) : kOptions[below(std::size(kOptions))];
  }
  std::int32_t output_options() {
    static const std::int32_t kOptions[] = {0, 16, 17, -1, 0x4000000, 0x2000000, 0x6000000, 1};
    return kOptions[below(std::size(kOptions))];
  }

 private:
  std::mt19937_64 rng_;
};

bool known_status(std::int32_t st) {
  return st == 0 || st == 1 || st == 2 || st == 3 || st == 4 || st == 5 || st == 6 || st == 8;
}

// Characters an output field may hold once a routine has written it.
bool field_chars_ok(const std::string& s) {
  for (char c : s)
    if (!std::strchr(" *+-0123456789ABCDEFTRUESL#", c)) return false;
  return true;
}

// A result slot with guard words on both sides.
template <class T>
struct Guarded {
  std::uint32_t before = 0xDEADBEEF;
  T value{};
  std::uint32_t after = 0xDEADBEEF;
  bool intact() const { return before == 0xDEADBEEF && after == 0xDEADBEEF; }
};

TEST(ConversionFuzz, OutputRoutinesStayInsideTheirField) {
  Fuzz fz(1);
  for (int i = 0; i < 60000; ++i) {
    std::int32_t w = fz.width(), m = fz.count(), r = fz.radix(), n = fz.count();
    std::int32_t opt = fz.output_options();
    std::uint64_t v = fz.bits64();
    std::uint32_t lo = static_cast<std::uint32_t>(v), hi = static_cast<std::uint32_t>(v >> 32);
    std::vector<std::uint8_t> bytes(n > 0 ? n : 1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(fz.below(4) == 0 ? 0 : fz.bits64());
    std::int32_t st;
    SCOPED_TRACE(testing::Message() << "i=" << i << " w=" << w << " m=" << m << " r=" << r
                                    << " n=" << n << " opt=" << opt);
    // Each routine in turn, each on a fresh guarded field.
    for (int routine = 0; routine < 9; ++routine) {
      Field f(w);
      switch (routine) {
        case 0: st = cvt_integer_to_text(static_cast<std::int32_t>(lo), w, m, opt, f.out()); break;
        case 1: st = cvt_integer64_to_text(lo, hi, w, m, opt, f.out()); break;
        case 2: st = cvt_unsigned_to_text(lo, w, r, m, f.out()); break;
        case 3: st = cvt_unsigned64_to_text(lo, hi, w, r, m, f.out()); break;
        case 4: st = cvt_data_to_text(bytes.data(), w, n, r, m, f.out()); break;
        case 5: st = cvt_data64_to_text(bytes.data(), w, n, r, m, f.out()); break;
        case 6: st = cvt_boolean_to_text(static_cast<std::int32_t>(lo), w, opt, f.out()); break;
        case 7: st = cvt_boolean_to_text_ex(static_cast<std::int32_t>(lo), w, opt, f.out(), 4, 1); break;
        default: st = cvt_boolean64_to_text(lo, hi, w, opt, f.out()); break;
      }
      ASSERT_TRUE(f.guards_intact()) << "routine " << routine;
      ASSERT_TRUE(known_status(st)) << "routine " << routine << " status " << st;
      ASSERT_TRUE(field_chars_ok(f.text())) << "routine " << routine << " '" << f.text() << "'";
      if (st >= 4) ASSERT_EQ(f.text(), zt_cvt::untouched(w)) << "routine " << routine;
    }
  }
}

TEST(ConversionFuzz, InputRoutinesStayInsideTextAndResult) {
  Fuzz fz(2);
  for (int i = 0; i < 60000; ++i) {
    std::string s = fz.text();
    Text t(s);
    // Sometimes claim a shorter length than the block; never a longer one.
    std::int32_t len = fz.below(8) == 0 ? static_cast<std::int32_t>(fz.below(t.size() + 1)) : t.size();
    if (fz.below(32) == 0) len = -1 - static_cast<std::int32_t>(fz.below(5));
    std::int32_t opt = fz.input_options(), r = fz.radix(), n = fz.count();
    SCOPED_TRACE(testing::Message() << "i=" << i << " len=" << len << " opt=" << opt << " r=" << r);
    Guarded<std::int32_t> i32;
    Guarded<std::int64_t> i64;
    Guarded<std::uint32_t> u32;
    Guarded<std::uint64_t> u64;
    Guarded<std::int32_t> b32;
    Guarded<std::int64_t> b64;
    std::int32_t sts[] = {
        cvt_text_to_integer(t.data(), len, opt, &i32.value),
        cvt_text_to_integer64(t.data(), len, opt, &i64.value),
        cvt_text_to_unsigned(t.data(), len, r, opt, &u32.value),
        cvt_text_to_unsigned64(t.data(), len, r, opt, &u64.value),
        cvt_text_to_boolean(t.data(), len, opt, &b32.value),
        cvt_text_to_boolean64(t.data(), len, opt, &b64.value),
    };
    for (std::int32_t st : sts) ASSERT_TRUE(known_status(st)) << st;
    ASSERT_TRUE(i32.intact() && i64.intact() && u32.intact() && u64.intact() && b32.intact() &&
                b64.intact());
    // Any failure leaves 0; a 32-bit result agrees with the 64-bit one.
    if (sts[0] != 0) ASSERT_EQ(i32.value, 0);
    if (sts[1] != 0) ASSERT_EQ(i64.value, 0);
    if (sts[0] == 0 && sts[1] == 0) ASSERT_EQ(i32.value, i64.value);
    if (sts[2] != 0) ASSERT_EQ(u32.value, 0u);
    if (sts[3] != 0) ASSERT_EQ(u64.value, 0u);
    if (sts[2] == 0) ASSERT_EQ(u32.value, u64.value);
    // Raw data into a result with guard bytes on both sides.
    std::vector<std::uint8_t> data((n > 0 ? n : 0) + 8, 0xAA);
    std::int32_t st = cvt_text_to_data(t.data(), len, n, r, opt, data.data() + 4);
    ASSERT_TRUE(known_status(st)) << st;
    for (int k = 0; k < 4; ++k) ASSERT_EQ(data[k], 0xAA);
    for (std::size_t k = data.size() - 4; k < data.size(); ++k) ASSERT_EQ(data[k], 0xAA);
  }
}

// The text an output routine writes reads back as the same value.
TEST(ConversionFuzz, WrittenIntegersReadBack) {
  Fuzz fz(3);
  for (int i = 0; i < 50000; ++i) {
    std::uint64_t v = fz.bits64();
    std::int32_t m = static_cast<std::int32_t>(fz.below(3));
    std::int32_t opt = fz.below(2) ? 16 : 0;
    Field f(25);
    ASSERT_EQ(cvt_integer64_to_text(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32),
                                    25, m, opt, f.out()), 0);
    Text t(f.text());
    std::int64_t back = 1;
    ASSERT_EQ(cvt_text_to_integer64(t.data(), t.size(), 0, &back), 0) << f.text();
    ASSERT_EQ(static_cast<std::uint64_t>(back), v) << f.text();

    Field g(12);
    std::int32_t v32 = static_cast<std::int32_t>(v);
    ASSERT_EQ(cvt_integer_to_text(v32, 12, m, opt, g.out()), 0);
    Text t32(g.text());
    std::int32_t back32 = 1;
    ASSERT_EQ(cvt_text_to_integer(t32.data(), t32.size(), 0, &back32), 0) << g.text();
    ASSERT_EQ(back32, v32) << g.text();

    std::int32_t radix = 2 + static_cast<std::int32_t>(fz.below(15));
    Field h(66);
    ASSERT_EQ(cvt_unsigned64_to_text(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32),
                                     66, radix, m, h.out()), 0);
    Text th(h.text());
    std::uint64_t ub = 1;
    ASSERT_EQ(cvt_text_to_unsigned64(th.data(), th.size(), radix, 0, &ub), 0) << h.text();
    ASSERT_EQ(ub, v) << h.text() << " r=" << radix;
  }
}

}  // namespace
