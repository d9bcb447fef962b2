// SORTQQ on 100000 random REAL(8) values and CHARACTER*16 elements, beside
// std::sort of the same data (the character sort moves whole elements,
// std::sort of std::string moves pointers).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "for_portlib.h"

namespace {

// Times SORTQQ against std::sort on random reals and on 16-byte strings. Each benchmark builds its
// input from a fixed seed before the loop, then copies it in every iteration, because an in-place
// sort would hand sorted data to the next one. The copy therefore counts in all the times.
constexpr std::int32_t kCount = 100000;

std::vector<double> reals() {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  std::vector<double> v(kCount);
  for (auto& x : v) x = d(rng);
  return v;
}

std::string chars16() {
  std::mt19937 rng(4);
  std::string s(static_cast<std::size_t>(kCount) * 16, ' ');
  for (auto& c : s) c = static_cast<char>('A' + rng() % 26);
  return s;
}

void sortqq(void* p, std::int32_t n, std::int32_t code) {
  // SORTQQ takes the array's address as a 32-bit integer, itself passed by reference, so this
  // relies on 32-bit pointers.
  const std::int32_t a = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p));
  SORTQQ(&a, &n, &code);
}

void BM_SORTQQ_real8(benchmark::State& state) {
  const auto start = reals();
  for (auto _ : state) {
    auto v = start;
    sortqq(v.data(), kCount, FOR_SORT_REAL8);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_SORTQQ_real8);

void BM_std_sort_real8(benchmark::State& state) {
  const auto start = reals();
  for (auto _ : state) {
    auto v = start;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_std_sort_real8);

void BM_SORTQQ_char16(benchmark::State& state) {
  const auto start = chars16();
  for (auto _ : state) {
    auto s = start;
    // For character data the code is the element length, so this covers 100000 * 16 bytes.
    sortqq(s.data(), kCount, 16);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_SORTQQ_char16);

void BM_std_sort_string16(benchmark::State& state) {
  const auto start = chars16();
  std::vector<std::string> v0;
  for (std::int32_t i = 0; i < kCount; ++i) v0.push_back(start.substr(static_cast<std::size_t>(i) * 16, 16));
  for (auto _ : state) {
    // In libstdc++ 16 characters just exceed the 15-character inline buffer, so this copy
    // allocates for each element.
    auto v = v0;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_std_sort_string16);

}  // namespace

BENCHMARK_MAIN();
