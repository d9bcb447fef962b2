// RANDOM_NUMBER, RANDOM_SEED, DATE_AND_TIME, SYSTEM_CLOCK and CPU_TIME on
// the library's random-number, date and clock routines.
#include <cmath>
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

// The library's uniform value in [0, 1); rounding to a narrower type must
// not reach 1.
float next_r4() {
  // The conversion rounds to nearest, so a value of 1 - 2^-25 or more becomes 1.0f.
  const float x = static_cast<float>(for_random_number());
  // The replacement is the largest float below 1, which is 1 - 2^-24.
  return x < 1.0f ? x : std::nextafter(1.0f, 0.0f);
}
double next_r8() {
  const double x = static_cast<double>(for_random_number());
  return x < 1.0 ? x : std::nextafter(1.0, 0.0);
}

// Multiplies the extents: bounds 0 to 7 give 8, an upper bound below the lower makes the whole
// count 0, and rank 0 gives 1.
std::uint32_t element_count(const gf_array* a) {
  std::uint32_t n = 1;
  for (int d = 0; d < a->rank && d < 7; ++d) {
    const gf_dim& g = a->dim[d];
    n *= g.ubound >= g.lbound ? static_cast<std::uint32_t>(g.ubound - g.lbound + 1) : 0;
  }
  return n;
}

// One of the eight DATE_AND_TIME values into an element of VALUES.
void store_value(char* p, std::int32_t kind, std::int64_t v) {
  if (kind == 2) {
    // The element is known only as a char pointer, so the bytes are copied without assuming
    // alignment.
    const std::int16_t x = static_cast<std::int16_t>(v);
    std::memcpy(p, &x, 2);
  } else if (kind == 4) {
    const std::int32_t x = static_cast<std::int32_t>(v);
    std::memcpy(p, &x, 4);
  } else {
    std::memcpy(p, &v, 8);
  }
}

// The seed is two 32-bit words.
constexpr std::uint32_t kSeedWords = 2;

}  // namespace

GF_EXPORT void _gfortran_random_r4(float* x) { *x = next_r4(); }
GF_EXPORT void _gfortran_random_r8(double* x) { *x = next_r8(); }

// Draws a new value for each element visited through the descriptor.
GF_EXPORT void _gfortran_arandom_r4(const gf_array* a) {
  gf_each_element(a, [](char* p) {
    const float x = next_r4();
    std::memcpy(p, &x, sizeof x);
  });
}
GF_EXPORT void _gfortran_arandom_r8(const gf_array* a) {
  gf_each_element(a, [](char* p) {
    const double x = next_r8();
    std::memcpy(p, &x, sizeof x);
  });
}

// RANDOM_SEED: SIZE=, PUT= or GET=; without arguments a seed from the clock.
GF_EXPORT void _gfortran_random_seed_i4(std::int32_t* size, const gf_array* put,
                                        const gf_array* get) {
  // Converts bits to 32-bit words, the unit in which PUT= and GET= arrays are counted.
  if (size) *size = static_cast<std::int32_t>(for_random_seed_bit_size() / 32);
  if (put) {
    // The zeros stand in for words that a PUT= array shorter than two elements does not supply.
    std::int32_t seed[kSeedWords] = {0, 0};
    std::uint32_t i = 0;
    gf_each_element(put, [&](char* p) {
      if (i < kSeedWords) std::memcpy(&seed[i], p, 4);
      ++i;
    });
    for_random_seed_put(seed);
  }
  // Runs after PUT=, so a call that gives both reads back the state after the new seed. Elements
  // past the second receive 0.
  if (get) {
    std::int32_t seed[kSeedWords];
    for_random_seed_get(seed);
    std::uint32_t i = 0;
    gf_each_element(get, [&](char* p) {
      const std::int32_t v = i < kSeedWords ? seed[i] : 0;
      std::memcpy(p, &v, 4);
      ++i;
    });
  }
  // A call with only SIZE= must not reseed, so all three pointers have to be null.
  if (!size && !put && !get) for_random_seed_put(nullptr);
}

GF_EXPORT void _gfortran_date_and_time(char* date, char* time, char* zone, const gf_array* values,
                                       std::size_t date_len, std::size_t time_len,
                                       std::size_t zone_len) {
  std::int64_t v[8] = {};
  // The element length serves as the integer kind for store_value; the 8 is only a placeholder
  // when VALUES is absent.
  const std::int32_t kind = values ? static_cast<std::int32_t>(values->elem_len) : 8;
  // The library always fills 64-bit values, which are narrowed to the caller's kind afterwards. An
  // absent text argument goes in with length 0.
  for_date_and_time(date, date ? static_cast<zz_i32>(date_len) : 0, time,
                    time ? static_cast<zz_i32>(time_len) : 0, zone,
                    zone ? static_cast<zz_i32>(zone_len) : 0, values ? v : nullptr,
                    8);
  // An array with fewer than 8 elements is left untouched, though the text results are already
  // written.
  if (!values || element_count(values) < 8) return;
  std::uint32_t i = 0;
  gf_each_element(values, [&](char* p) {
    // Elements beyond the eighth keep their contents.
    if (i < 8) store_value(p, kind, v[i]);
    ++i;
  });
}

GF_EXPORT void _gfortran_system_clock_4(std::int32_t* count, std::int32_t* rate,
                                        std::int32_t* max) {
  // All three queries pass the same kind, so change them together; a count only makes sense with
  // the rate and maximum of its own kind. A null pointer marks an omitted argument.
  if (count) *count = static_cast<std::int32_t>(for_system_clock_count(4));
  if (rate) *rate = static_cast<std::int32_t>(for_system_clock_rate(4));
  if (max) *max = static_cast<std::int32_t>(for_system_clock_max(4));
}

GF_EXPORT void _gfortran_system_clock_8(std::int64_t* count, std::int64_t* rate,
                                        std::int64_t* max) {
  if (count) *count = for_system_clock_count(8);
  if (rate) *rate = for_system_clock_rate(8);
  if (max) *max = for_system_clock_max(8);
}

GF_EXPORT void _gfortran_cpu_time_4(float* t) { for_cpusec(t); }
GF_EXPORT void _gfortran_cpu_time_8(double* t) { for_cpusec_t(t); }
