// Real output conversion of random doubles across the whole exponent
// range (and random floats), beside snprintf and std::to_chars with the
// same precision on the same values.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "for_cvt.h"
#include "for_cvt_real_out.h"

namespace {

// Times text conversion of reals and integers by this library, the C library and std::to_chars.
// The real inputs sit in tables built once, on first use, from fixed seeds, so the benchmarks for
// one shape convert the same values in the same order. Each loop steps through its table modulo
// kValues and hands its output to DoNotOptimize so that the conversion is not removed. An Edit
// carries the width, digits, exponent digits and option bits from the registrations into the
// shared loops.
constexpr std::size_t kValues = 4096;

// Fills the table with raw random bit patterns, so the exponent is spread evenly rather than the
// value. For float, Bits keeps the low 32 bits of each 64-bit draw.
template <typename T, typename Bits>
std::vector<T> random_finite(unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> v;
  while (v.size() < kValues) {
    Bits b = static_cast<Bits>(rng());
    T x;
    std::memcpy(&x, &b, sizeof x);
    // The first test drops NaN, which is unequal to itself; the second drops infinities, since
    // infinity minus infinity is NaN. About 1 double pattern in 2048 and 1 float pattern in 256 is
    // rejected, so the loop counts accepted values, not draws.
    if (x == x && x - x == 0) v.push_back(x);
  }
  return v;
}

const std::vector<double>& doubles() {
  static const auto v = random_finite<double, std::uint64_t>(1);
  return v;
}
const std::vector<float>& floats() {
  static const auto v = random_finite<float, std::uint32_t>(2);
  return v;
}

// ES24.16E3, F20.6, G24.16, E15.7 through cvt_ieee_t_to_text.
struct Edit { int w, d, e; std::uint32_t opts; };
constexpr Edit kES = {24, 16, 3, 0x440}, kF = {20, 6, 0, 0x2}, kG = {24, 16, 0, 0x0},
               kE = {15, 7, 2, 0x1};

void ours_t(benchmark::State& state, Edit ed) {
  char field[64];
  std::size_t i = 0;
  // Only the F and G shapes pass their width here. kF has low bits 2 and gives 20, kG has none of
  // the tested bits and gives 24; kES keeps 0x400 under the mask and kE has low bits 1, so both
  // give 0.
  const int fmax = (ed.opts & 0x3) == 0x2 || (ed.opts & 0x603) == 0 ? ed.w : 0;
  for (auto _ : state) {
    cvt_ieee_t_to_text(&doubles()[i++ % kValues], ed.w, 0, ed.d, fmax, ed.e, ed.opts, field);
    benchmark::DoNotOptimize(field);
  }
}

void printf_t(benchmark::State& state, const char* fmt, int prec) {
  // Sized for the fixed form: the largest double has 309 digits before the point, so with sign,
  // point, 6 decimals and terminator it takes 318 bytes.
  char field[400];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(field, sizeof field, fmt, prec, doubles()[i++ % kValues]);
    benchmark::DoNotOptimize(field);
  }
}

void to_chars_t(benchmark::State& state, std::chars_format f, int prec) {
  char field[400];
  std::size_t i = 0;
  for (auto _ : state) {
    auto r = std::to_chars(field, field + sizeof field, doubles()[i++ % kValues], f, prec);
    benchmark::DoNotOptimize(r.ptr);
  }
}

BENCHMARK_CAPTURE(ours_t, ES24_16E3, kES);
BENCHMARK_CAPTURE(printf_t, ES24_16E3, "%.*e", 16);
BENCHMARK_CAPTURE(to_chars_t, ES24_16E3, std::chars_format::scientific, 16);
BENCHMARK_CAPTURE(ours_t, F20_6, kF);
BENCHMARK_CAPTURE(printf_t, F20_6, "%.*f", 6);
BENCHMARK_CAPTURE(to_chars_t, F20_6, std::chars_format::fixed, 6);
BENCHMARK_CAPTURE(ours_t, G24_16, kG);
BENCHMARK_CAPTURE(printf_t, G24_16, "%.*g", 16);
BENCHMARK_CAPTURE(to_chars_t, G24_16, std::chars_format::general, 16);
BENCHMARK_CAPTURE(ours_t, E15_7, kE);
// Precision 6 matches E15.7: the Fortran form puts its 7 digits after a leading zero, while %e
// puts one before the point and 6 after. ES24.16 also has a digit before the point, so it keeps
// 16.
BENCHMARK_CAPTURE(printf_t, E15_7, "%.*e", 6);
BENCHMARK_CAPTURE(to_chars_t, E15_7, std::chars_format::scientific, 6);

void ours_s_G15_7(benchmark::State& state) {
  char field[32];
  std::size_t i = 0;
  for (auto _ : state) {
    cvt_ieee_s_to_text(&floats()[i++ % kValues], 15, 0, 7, 15, 2, 0, field);
    benchmark::DoNotOptimize(field);
  }
}
void printf_s_G15_7(benchmark::State& state) {
  char field[64];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(field, sizeof field, "%.7g", static_cast<double>(floats()[i++ % kValues]));
    benchmark::DoNotOptimize(field);
  }
}
void to_chars_s_G15_7(benchmark::State& state) {
  char field[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // The float overload is chosen here, so unlike the snprintf case nothing is widened to double.
    auto r = std::to_chars(field, field + sizeof field, floats()[i++ % kValues],
                           std::chars_format::general, 7);
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(ours_s_G15_7);
BENCHMARK(printf_s_G15_7);
BENCHMARK(to_chars_s_G15_7);

// The shapes list-directed output writes (G24.16E2 and G15.7E2 with minimal
// width) and the E edits of the same precision, on values of ordinary size
// (a mantissa in [0.5, 1.5) times a power of two from -100 to 99), through
// the routines with second options, as the formatted-I/O layer calls them.
const std::vector<double>& ordinary_doubles() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(3);
    std::vector<double> r(kValues);
    // The shift leaves 53 random bits, and dividing by 2^53 gives a fraction in [0, 1) without
    // rounding.
    for (double& x : r)
      x = std::ldexp(double(rng() >> 11) / 9007199254740992.0 + 0.5, int(rng() % 200) - 100);
    return r;
  }();
  return v;
}

void list_shape_t(benchmark::State& state, Edit ed) {
  char field[32];
  std::size_t i = 0;
  for (auto _ : state) {
    cvt_ieee_t_to_text_ex(&ordinary_doubles()[i++ % kValues], ed.w, 0, ed.d, ed.w, ed.e, ed.opts,
                          field, 4, 0);
    benchmark::DoNotOptimize(field);
  }
}
void list_shape_s(benchmark::State& state, Edit ed) {
  char field[32];
  std::size_t i = 0;
  for (auto _ : state) {
    // The narrowing is timed too. It stays finite and normal, as magnitudes run from 2^-101 to
    // below 1.5 * 2^99, inside float's range.
    float f = static_cast<float>(ordinary_doubles()[i++ % kValues]);
    cvt_ieee_s_to_text_ex(&f, ed.w, 0, ed.d, ed.w, ed.e, ed.opts, field, 4, 0);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK_CAPTURE(list_shape_t, G24_16E2_minimal, Edit{24, 16, 2, CVT_RO_MINIMAL});
BENCHMARK_CAPTURE(list_shape_t, E24_16, Edit{24, 16, 2, CVT_RO_E_FORM});
BENCHMARK_CAPTURE(list_shape_s, G15_7E2_minimal, Edit{15, 7, 2, CVT_RO_MINIMAL});
BENCHMARK_CAPTURE(list_shape_s, E15_8, Edit{15, 8, 2, CVT_RO_E_FORM});

void ours_I12(benchmark::State& state) {
  // Exactly the field width, with no room for a terminator; the longest value, -2147483648, needs
  // 11 of the 12.
  char field[12];
  std::size_t i = 0;
  for (auto _ : state) {
    // i has already been incremented when it is multiplied, and the low 32 bits of the product
    // spread successive values over both signs: i = 1 gives -1640531535, i = 2 gives 1013904226.
    // to_chars_I12 must keep the same expression to convert the same sequence.
    cvt_integer_to_text(static_cast<std::int32_t>(doubles()[i++ % kValues] != 0 ? i * 2654435761u : 0),
                        12, 1, 0, field);
    benchmark::DoNotOptimize(field);
  }
}
void to_chars_I12(benchmark::State& state) {
  char field[16];
  std::size_t i = 0;
  for (auto _ : state) {
    auto r = std::to_chars(field, field + sizeof field,
                           static_cast<std::int32_t>(doubles()[i++ % kValues] != 0 ? i * 2654435761u : 0));
    benchmark::DoNotOptimize(r.ptr);
  }
}
BENCHMARK(ours_I12);
BENCHMARK(to_chars_I12);

}  // namespace

BENCHMARK_MAIN();
