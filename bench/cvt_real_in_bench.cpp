// Text to real: random doubles written with 17 significant digits, and
// short decimals such as 3.25 and 12345.678, read by cvt_text_to_ieee_t
// beside strtod and std::from_chars on the same texts.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "for_cvt_real_in.h"

namespace {

constexpr std::size_t kTexts = 4096;

std::vector<std::string> seventeen_digits() {
  std::mt19937_64 rng(3);
  std::vector<std::string> v;
  char buf[64];
  while (v.size() < kTexts) {
    // Random bits taken as a double spread the values over the whole exponent range, both signs
    // and subnormals included.
    std::uint64_t b = rng();
    double x;
    std::memcpy(&x, &b, 8);
    // The first test drops NaN, the second infinity, since infinity minus infinity is NaN and
    // compares unequal to 0. A dropped draw adds nothing, so the loop still ends with kTexts
    // entries.
    if (!(x == x) || x - x != 0) continue;
    // One digit before the point and 16 after it give the 17 that identify a double uniquely.
    std::snprintf(buf, sizeof buf, "%.16e", x);
    v.emplace_back(buf);
  }
  return v;
}

std::vector<std::string> short_decimals() {
  std::mt19937 rng(4);
  std::vector<std::string> v;
  char buf[32];
  while (v.size() < kTexts) {
    // Zero padding keeps three decimals: 12 and 7 give 12.007, not 12.7.
    std::snprintf(buf, sizeof buf, "%u.%03u", rng() % 100000, rng() % 1000);
    v.emplace_back(buf);
  }
  return v;
}

const std::vector<std::string>& texts(int which) {
  // Both sets are built once, on the first call, and then shared; the benchmarks call this before
  // their timed loops, so generation is not measured.
  static const auto a = seventeen_digits(), b = short_decimals();
  return which == 0 ? a : b;
}

void ours(benchmark::State& state) {
  const auto& t = texts(static_cast<int>(state.range(0)));
  double x;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& s = t[i++ % kTexts];
    cvt_text_to_ieee_t(s.data(), static_cast<std::int32_t>(s.size()), 0, 0, 0, &x);
    benchmark::DoNotOptimize(x);
  }
}

void strtod_(benchmark::State& state) {
  const auto& t = texts(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    // strtod takes no length and relies on the terminating null, whereas the other two get the
    // text's bounds.
    double x = std::strtod(t[i++ % kTexts].c_str(), nullptr);
    benchmark::DoNotOptimize(x);
  }
}

void from_chars_(benchmark::State& state) {
  const auto& t = texts(static_cast<int>(state.range(0)));
  double x;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& s = t[i++ % kTexts];
    std::from_chars(s.data(), s.data() + s.size(), x);
    benchmark::DoNotOptimize(x);
  }
}

// Argument 0: 17-digit random doubles; 1: short decimals.
BENCHMARK(ours)->Arg(0)->Arg(1);
BENCHMARK(strtod_)->Arg(0)->Arg(1);
BENCHMARK(from_chars_)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
