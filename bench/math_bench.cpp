// The elemental math routines beside the C library's functions they stand
// for, on the same arguments in one run: sin, exp, log, pow and atan2 of
// both kinds, and the integer and complex powers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "for_entries.h"

using ld = long double;

namespace {

// Times scalar math routines against their C library counterparts over tables of random arguments.
// Two macros generate and register one benchmark per line, for one or two arguments. The tables
// are filled before the timed loop, and the fixed seeds give both sides of a comparison identical
// arguments when their type and ranges agree. The count must stay a power of two, because the
// loops wrap the index with a mask: 4097 & 4095 is 1.
constexpr std::size_t kCount = 4096;

// Arguments where the functions are defined and their results finite.
std::vector<double> values(double lo, double hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(kCount);
  for (auto& x : v) x = u(rng);
  return v;
}

// Converts element by element: for float each value is rounded from the double, for double it is a
// plain copy.
template <typename T>
std::vector<T> as(const std::vector<double>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// The call argument is pasted into the loop and evaluated there, so it must refer to the current
// argument as x, a pointer to T. Routines that take addresses get x itself, the others *x.
#define ZZ_BENCH_UNARY(name, T, lo, hi, call)                 \
  void BM_##name(benchmark::State& state) {                   \
    const auto v = as<T>(values(lo, hi, 1));                  \
    std::size_t i = 0;                                        \
    for (auto _ : state) {                                    \
      const T* x = &v[i++ & (kCount - 1)];                    \
      benchmark::DoNotOptimize(call);                         \
    }                                                         \
  }                                                           \
  BENCHMARK(BM_##name);

// The second table uses seed 2. With seed 1 for both, equal ranges such as those of atan2 would
// give y equal to x every time. One index k reads both tables, so the pairs are the same in each
// benchmark with these ranges.
#define ZZ_BENCH_BINARY(name, T, lo, hi, lo2, hi2, call)      \
  void BM_##name(benchmark::State& state) {                   \
    const auto v = as<T>(values(lo, hi, 1));                  \
    const auto w = as<T>(values(lo2, hi2, 2));                \
    std::size_t i = 0;                                        \
    for (auto _ : state) {                                    \
      const std::size_t k = i++ & (kCount - 1);               \
      const T* x = &v[k];                                     \
      const T* y = &w[k];                                     \
      benchmark::DoNotOptimize(call);                         \
    }                                                         \
  }                                                           \
  BENCHMARK(BM_##name);

// Keep the ranges of paired lines equal, and inside the finite results: exp overflows a double
// just above 709 and a float just above 88, and the powers reach at most about 1e100 and 1e20. In
// the integer-power pair both sides truncate the exponent toward zero, so -3.7 becomes -3 for
// dpowi and for pow alike.
ZZ_BENCH_UNARY(sin_d, double, -100, 100, sin_d(x))
ZZ_BENCH_UNARY(libm_sin, double, -100, 100, std::sin(*x))
ZZ_BENCH_UNARY(exp_d, double, -700, 700, exp_d(x))
ZZ_BENCH_UNARY(libm_exp, double, -700, 700, std::exp(*x))
ZZ_BENCH_UNARY(log_d, double, 1e-3, 1e6, log_d(x))
ZZ_BENCH_UNARY(libm_log, double, 1e-3, 1e6, std::log(*x))
ZZ_BENCH_BINARY(dpowd, double, 0.01, 100, -50, 50, dpowd(*x, *y))
ZZ_BENCH_BINARY(libm_pow, double, 0.01, 100, -50, 50, std::pow(*x, *y))
ZZ_BENCH_BINARY(atan2_d, double, -100, 100, -100, 100, atan2_d(x, y))
ZZ_BENCH_BINARY(libm_atan2, double, -100, 100, -100, 100, std::atan2(*x, *y))

ZZ_BENCH_UNARY(sin_r, float, -100, 100, sin_r(x))
ZZ_BENCH_UNARY(libm_sinf, float, -100, 100, sinf(*x))
ZZ_BENCH_UNARY(exp_r, float, -80, 80, exp_r(x))
ZZ_BENCH_UNARY(libm_expf, float, -80, 80, expf(*x))
ZZ_BENCH_UNARY(log_r, float, 1e-3, 1e6, log_r(x))
ZZ_BENCH_UNARY(libm_logf, float, 1e-3, 1e6, logf(*x))
ZZ_BENCH_BINARY(rpowr, float, 0.01, 100, -10, 10, rpowr(*x, *y))
ZZ_BENCH_BINARY(libm_powf, float, 0.01, 100, -10, 10, powf(*x, *y))
ZZ_BENCH_BINARY(atan2_r, float, -100, 100, -100, 100, atan2_r(x, y))
ZZ_BENCH_BINARY(libm_atan2f, float, -100, 100, -100, 100, atan2f(*x, *y))

// The address interface and the value interface on the same arguments.
ZZ_BENCH_UNARY(FXDSIN, double, -100, 100, _FXDSIN(x))
ZZ_BENCH_UNARY(FXDEXP, double, -700, 700, _FXDEXP(x))
ZZ_BENCH_UNARY(FXDLOG, double, 1e-3, 1e6, _FXDLOG(x))
ZZ_BENCH_BINARY(FXDATAN2, double, -100, 100, -100, 100, _FXDATAN2(x, y))
ZZ_BENCH_BINARY(FIfexp, double, 0.01, 100, -50, 50, _FIfexp(*x, *y))

// An integer power by repeated squaring beside pow with the exponent as a
// double.
ZZ_BENCH_BINARY(dpowi, double, 0.5, 2, -30, 30, dpowi(*x, static_cast<std::int32_t>(*y)))
ZZ_BENCH_BINARY(libm_pow_int, double, 0.5, 2, -30, 30,
                std::pow(*x, static_cast<double>(static_cast<std::int32_t>(*y))))

}  // namespace

BENCHMARK_MAIN();
