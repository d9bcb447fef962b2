// Integer text conversion: I12 output and input of random INTEGER(4)
// values, beside snprintf and strtol on the same values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "for_cvt.h"

namespace {

// The fixed seed makes every call return the same 4096 numbers, so all four benchmarks work on the
// same data.
std::vector<std::int32_t> values() {
  std::mt19937 rng(7);
  std::vector<std::int32_t> v(4096);
  // Shifts of 0 to 30 bits mix short and long numbers: after 30 only -2 to 1 remain, after 0 the
  // full range, where -2147483648 takes 11 of the 12 columns.
  for (auto& x : v) x = static_cast<std::int32_t>(rng()) >> (rng() % 31);
  return v;
}

void BM_cvt_integer_to_text_I12(benchmark::State& state) {
  auto v = values();
  char field[12];
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index because 4096 is a power of two: 4096 & 4095 is 0.
    cvt_integer_to_text(v[i++ & 4095], 12, 1, 0, field);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_cvt_integer_to_text_I12);

void BM_snprintf_12d(benchmark::State& state) {
  auto v = values();
  char field[16];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(field, sizeof field, "%12d", v[i++ & 4095]);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_snprintf_12d);

void BM_cvt_text_to_integer_I12(benchmark::State& state) {
  auto v = values();
  // Fields lie back to back without terminators, text k at 12 * k; the width argument bounds each
  // read.
  std::vector<char> texts(4096 * 12);
  for (std::size_t k = 0; k < 4096; ++k) cvt_integer_to_text(v[k], 12, 1, 0, &texts[k * 12]);
  std::size_t i = 0;
  std::int32_t out = 0;
  for (auto _ : state) {
    cvt_text_to_integer(&texts[(i++ & 4095) * 12], 12, 0, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_cvt_text_to_integer_I12);

void BM_strtol(benchmark::State& state) {
  auto v = values();
  // One byte more per text than above, for the null that snprintf writes.
  std::vector<char> texts(4096 * 13);
  for (std::size_t k = 0; k < 4096; ++k) std::snprintf(&texts[k * 13], 13, "%12d", v[k]);
  std::size_t i = 0;
  for (auto _ : state) {
    long x = std::strtol(&texts[(i++ & 4095) * 13], nullptr, 10);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_strtol);

}  // namespace

BENCHMARK_MAIN();
