// Random number generators (module for_random). The RANDOM_NUMBER seeds and
// the __FF seeds are process-wide and start at fixed values at every
// program start; they are read and written without a lock, so concurrent
// callers share one sequence. RAN and RANDU keep their state in the
// caller's variables.
#include "for_random.h"

#include "platform/plat_time.h"

namespace {

// RANDOM_NUMBER: L'Ecuyer's combined multiplicative congruential generator,
// each half advanced by Schrage's method so that no product overflows.
constexpr std::int32_t kM1 = 2147483563, kA1 = 40014, kQ1 = 53668, kR1 = 12211;
constexpr std::int32_t kM2 = 2147483399, kA2 = 40692, kQ2 = 52774, kR2 = 3791;
constexpr double kScale = 4.65661305739176e-10;  // 1 / m1
constexpr std::uint32_t kSeedMax1 = 2147483562;  // m1 - 1
constexpr std::uint32_t kSeedMax2 = 2147483398;  // m2 - 1

std::int32_t g_s1 = 2147483562;
std::int32_t g_s2 = 2147483398;

// RANDOM and the __FF family: the minimal-standard generator, multiplier
// 48271.
constexpr std::int32_t kM = 2147483647, kA = 48271, kQ = 44488, kR = 3399;

std::int32_t g_ff_seed = 1;
std::int32_t g_ff_saved = 1;

std::int32_t schrage(std::int32_t s, std::int32_t a, std::int32_t q, std::int32_t r) {
  return a * (s % q) - r * (s / q);
}

// A seed from the clock: the C run-time's clock plus its time, its halves
// swapped (the high half filled with sign bits).
std::int32_t clock_seed() {
  const std::int32_t v =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(plat::crt_clock_ms()) +
                                static_cast<std::uint32_t>(plat::crt_time()));
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 16) |
                                   static_cast<std::uint32_t>(v >> 16));
}

// The second clock seed from the first: shifted left by 4 bits, its top 4
// bits brought down with sign bits above them.
std::int32_t rotate_seed(std::int32_t s1) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(s1) << 4) |
                                   static_cast<std::uint32_t>(s1 >> 28));
}

// 0 becomes the largest seed; a seed above it, taken as unsigned, is
// reduced by it at most twice.
std::int32_t normalise(std::int32_t s, std::uint32_t max) {
  std::uint32_t u = static_cast<std::uint32_t>(s);
  if (u == 0) return static_cast<std::int32_t>(max);
  if (u > max) u -= max;
  if (u > max) u -= max;
  return static_cast<std::int32_t>(u);
}

}  // namespace

void for__random_seed_normalise(std::int32_t* s1, std::int32_t* s2) {
  *s1 = normalise(*s1, kSeedMax1);
  *s2 = normalise(*s2, kSeedMax2);
}

FOR_EXPORT long double for_random_number() {
  std::int32_t s1 = schrage(g_s1, kA1, kQ1, kR1);
  if (s1 < 0) s1 += kM1;
  std::int32_t s2 = schrage(g_s2, kA2, kQ2, kR2);
  if (s2 < 0) s2 += kM2;
  g_s1 = s1;
  g_s2 = s2;
  std::int32_t z = s1 - s2;
  if (z < 1) z += static_cast<std::int32_t>(kSeedMax1);
  return static_cast<long double>(z) * static_cast<long double>(kScale);
}

FOR_EXPORT std::int32_t for_random_seed_bit_size() { return 64; }

FOR_EXPORT void for_random_seed_put(const std::int32_t* put) {
  std::int32_t s1;
  std::int32_t s2;
  if (put != nullptr) {
    s1 = put[0];
    s2 = put[1];
  } else {
    s1 = clock_seed();
    s2 = rotate_seed(s1);
  }
  for__random_seed_normalise(&s1, &s2);
  g_s1 = s1;
  g_s2 = s2;
}

FOR_EXPORT void for_random_seed_get(std::int32_t* get) {
  get[0] = g_s1;
  get[1] = g_s2;
}

FOR_EXPORT std::int32_t __FFirand() {
  std::int32_t s = g_ff_seed == 0 ? -1 : g_ff_seed;
  s = schrage(s, kA, kQ, kR);
  if (s <= 0) s += kM;
  g_ff_seed = s;
  return s;
}

FOR_EXPORT long double __FFfrand() { return static_cast<long double>(__FFirand()) * 0x1p-31L; }

FOR_EXPORT long double __FFdrand() {
  constexpr double kInvM = 1.0 / 2147483647.0;
  return static_cast<long double>(__FFirand()) * static_cast<long double>(kInvM);
}

FOR_EXPORT std::int32_t __FFgetseed() { return g_ff_seed; }

FOR_EXPORT void __FFsetseed(std::int32_t seed) {
  g_ff_seed = seed;
  g_ff_saved = seed;
}

FOR_EXPORT void __FFresetseed() { g_ff_seed = g_ff_saved; }

FOR_EXPORT void RANDOM(float* x) { *x = static_cast<float>(__FFfrand()); }

FOR_EXPORT void SEED(const std::int32_t* seed) { __FFsetseed(*seed == -1 ? clock_seed() : *seed); }

FOR_EXPORT float for_ran_(std::int32_t* seed) {
  const std::uint32_t s = static_cast<std::uint32_t>(*seed) * 69069u + 1u;
  *seed = static_cast<std::int32_t>(s);
  return static_cast<float>(s >> 8) * 0x1p-24f;
}

FOR_EXPORT void for_randu_(std::int16_t* i1, std::int16_t* i2, float* x) {
  const std::uint32_t hi = static_cast<std::uint16_t>(*i1);
  const std::uint32_t lo = static_cast<std::uint16_t>(*i2);
  std::uint32_t v = hi * 65536u + lo;
  // Both steps keep the state below 2^31, so that X stays below 1.
  if (lo == 0) {
    v = (v + 65539u) & 0x7FFFFFFFu;
  } else {
    v = (v * 65539u) & 0x7FFFFFFFu;
  }
  *x = static_cast<float>(static_cast<double>(v) * 4.6566129e-10);
  *i2 = static_cast<std::int16_t>(v & 0xFFFFu);
  *i1 = static_cast<std::int16_t>(v >> 16);
}

FOR_EXPORT float for_jran2_(std::int16_t* i1, std::int16_t* i2) {
  float x;
  for_randu_(i1, i2, &x);
  return x;
}

// IRAN2 is the same entry under a second name.
FOR_EXPORT float for_iran2_(std::int16_t* i1, std::int16_t* i2) { return for_jran2_(i1, i2); }
