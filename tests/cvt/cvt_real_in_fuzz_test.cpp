// Bad input for the text-to-real conversion: random bytes and random
// near-numbers of random lengths, huge fields and huge exponents. Each field
// lives in a heap block of exactly its length, so a read past the end is
// caught by the address sanitizer build.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "for_cvt_real_in.h"

namespace {

// Options that change the grammar, in every combination the tests draw.
constexpr std::uint32_t kOptionBits[] = {0x1,    0x2,    0x4,      0x8,       0x10,       0x400,
                                         0x800,  0x1000, 0x4000,   0x400000,  0x8000000,
                                         0x10000000, 0x40000000};

std::uint32_t random_options(std::mt19937& rng) {
  std::uint32_t opt = 0;
  for (std::uint32_t bit : kOptionBits) {
    if (rng() % 3 == 0) opt |= bit;
  }
  return opt;
}

bool known_status(std::int32_t s) {
  return s == 0 || s == 3 || s == 8 || s == 9 || s == 10 || s == 12;
}

// Converts one field in both formats from an exact-size copy and checks the
// statuses, the return values of the entry points and the zero stored for a
// leftover character.
void convert_both(const std::string& text, std::int32_t k, std::int32_t d, std::uint32_t opt) {
  std::unique_ptr<char[]> field(new char[text.size() ? text.size() : 1]);
  std::memcpy(field.get(), text.data(), text.size());
  std::int32_t n = static_cast<std::int32_t>(text.size());
  std::uint32_t s_bits;
  std::uint64_t t_bits;
  std::int32_t s_status = cvt__text_to_real4(field.get(), n, k, d, opt, &s_bits);
  std::int32_t t_status = cvt__text_to_real8(field.get(), n, k, d, opt, &t_bits);
  ASSERT_TRUE(known_status(s_status)) << s_status << " for '" << text << "'";
  ASSERT_TRUE(known_status(t_status)) << t_status << " for '" << text << "'";
  bool s_special = (s_bits & 0x7F800000u) == 0x7F800000u;
  bool t_special = (t_bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
  if (s_status == 3 && !s_special) ASSERT_EQ(s_bits, 0u) << text;
  if (t_status == 3 && !t_special) ASSERT_EQ(t_bits, 0u) << text;
  // Both formats agree on the grammar: a leftover is a leftover in both.
  ASSERT_EQ(s_status == 3, t_status == 3) << text;
  float f;
  double v;
  ASSERT_EQ(cvt_text_to_ieee_s(field.get(), n, k, d, opt, &f), s_status == 0 ? 0 : 1);
  ASSERT_EQ(cvt_text_to_ieee_t(field.get(), n, k, d, opt, &v), t_status == 0 ? 0 : 1);
}

TEST(RealInputFuzz, RandomBytes) {
  std::mt19937 rng(2024);
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    text.resize(rng() % 40);
    for (auto& c : text) c = static_cast<char>(rng());
    convert_both(text, static_cast<std::int32_t>(rng()), static_cast<std::int32_t>(rng()), rng());
  }
}

TEST(RealInputFuzz, RandomNearNumbers) {
  static const char kAlphabet[] = "0123456789000999....++--EeDdQq  \t\n,_IiNnFfTtYyAa";
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 300000; ++i) {
    text.resize(rng() % 60);
    for (auto& c : text) c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
    std::int32_t k = static_cast<std::int32_t>(rng() % 41) - 20;
    std::int32_t d = static_cast<std::int32_t>(rng() % 30);
    if (rng() % 50 == 0) k = static_cast<std::int32_t>(rng());  // any scale factor at all
    convert_both(text, k, d, random_options(rng));
  }
}

TEST(RealInputFuzz, SpecialWordsCutAnywhere) {
  const std::string words[] = {"Infinity", "-INFINITY", "NaN", "+nan", "infinity   x"};
  for (const auto& w : words) {
    for (size_t len = 0; len <= w.size(); ++len) convert_both(w.substr(0, len), 0, 0, 0);
  }
}

TEST(RealInputFuzz, HugeExponentsAndCounts) {
  const char* fields[] = {"1E999999999999", "1E-999999999999", "1D+99999999999999999999999",
                          "-9E9999", "9E-9999", "0E999999999999", "1.E0000000000000000000000000001"};
  for (const char* f : fields) {
    for (std::uint32_t opt : {0u, 0x4000u, 0x400u}) convert_both(f, 0, 0, opt);
  }
  std::uint64_t bits;
  EXPECT_EQ(cvt__text_to_real8("1E999999999999", 14, 0, 0, 0, &bits), 8);
  EXPECT_EQ(bits, 0x7FF0000000000000ull);
  EXPECT_EQ(cvt__text_to_real8("1E-999999999999", 15, 0, 0, 0x4000, &bits), 9);
  EXPECT_EQ(bits, 0u);
  // The extreme scale factors and implied places do not wrap around.
  for (std::int32_t k : {INT32_MIN, INT32_MAX}) {
    for (std::int32_t d : {INT32_MIN, INT32_MAX, 0}) {
      convert_both("12345", k, d, 0);
      convert_both("1.5E3", k, d, 0x400);
    }
  }
  EXPECT_EQ(cvt__text_to_real8("1", 1, INT32_MIN, 0, 0, &bits), 8);
  EXPECT_EQ(cvt__text_to_real8("1", 1, INT32_MAX, 0, 0x4000, &bits), 9);
}

// Converts a field and returns the seconds it took.
double timed_convert(const std::string& text, std::uint32_t opt) {
  auto t0 = std::chrono::steady_clock::now();
  convert_both(text, 0, 0, opt);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(RealInputFuzz, LongFieldsScanInLinearTime) {
  // Each field is 4 million characters: a linear scan takes milliseconds, a
  // quadratic one hours. The bound is loose enough for a sanitizer build.
  const size_t n = 4000000;
  std::string blanks(n, ' ');
  std::string digits(n, '7');
  std::string zeros = "0." + std::string(n, '0') + "1";
  std::string fraction = "1." + std::string(n, '3') + "E-5";
  std::string blanks_in = "1" + std::string(n, ' ') + "5";
  for (const std::string* f : {&blanks, &digits, &zeros, &fraction, &blanks_in}) {
    for (std::uint32_t opt : {0u, 0x2u}) EXPECT_LT(timed_convert(*f, opt), 2.0) << f->size();
  }
  std::uint64_t bits;
  EXPECT_EQ(cvt__text_to_real8(blanks.data(), static_cast<std::int32_t>(n), 0, 0, 0, &bits), 0);
  EXPECT_EQ(bits, 0u);
  EXPECT_EQ(cvt__text_to_real8(digits.data(), static_cast<std::int32_t>(n), 0, 0, 0, &bits), 8);
  EXPECT_EQ(cvt__text_to_real8(blanks_in.data(), static_cast<std::int32_t>(blanks_in.size()), 0, 0,
                               0x2, &bits),
            0);
  double v;
  std::memcpy(&v, &bits, 8);
  EXPECT_EQ(v, 15.0);
}

}  // namespace
