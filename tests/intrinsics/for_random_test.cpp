// The four random generators: the exact sequences from given seeds, worked
// out here with 64-bit modular arithmetic rather than the library's
// Schrage steps; the seed normalisation of RANDOM_SEED(PUT=); the values
// every program starts from; and the size errors the compiled code raises.
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_random.h"
#include "support/child.h"

namespace {

// ---- Reference generators ------------------------------------------------

struct Combined {
  // Both seeds must stay in 1 to modulus minus 1, since a zero seed would stay zero for good. They
  // are 64 bits wide because a product such as 2147483562 * 40014 does not fit in 32.
  std::int64_t s1, s2;
  long double next() {
    s1 = s1 * 40014 % 2147483563;
    s2 = s2 * 40692 % 2147483399;
    // The difference of the two streams picks the value, and one below 1 is wrapped upwards. From
    // seeds 1 and 1 the streams give 40014 and 40692, so z is -678 and becomes 2147482884. A
    // result of exactly 0 is therefore impossible.
    std::int64_t z = s1 - s2;
    if (z < 1) z += 2147483562;
    // The factor is a double literal widened afterwards; writing it as a long double literal would
    // change the low bits and break the exact comparisons.
    return static_cast<long double>(z) * static_cast<long double>(4.65661305739176e-10);
  }
};

// The minimal-standard step for any 32-bit seed: the value in (0, m] that
// is congruent to 48271 * s, with 0 standing for -1.
std::int32_t minstd_next(std::int32_t s) {
  const std::int64_t m = 2147483647;
  if (s == 0) s = -1;
  // The remainder takes the sign of the dividend, so a negative seed gives a value in (-m, 0] that
  // is moved up by m: -44488 gives -2147480248 and then 3399. A multiple of m gives 0 and then m
  // itself, which repeats for ever.
  std::int64_t v = (std::int64_t{48271} * s) % m;
  if (v <= 0) v += m;
  return static_cast<std::int32_t>(v);
}

std::string seeds_now() {
  std::int32_t get[2] = {0, 0};
  for_random_seed_get(get);
  return std::to_string(get[0]) + " " + std::to_string(get[1]);
}

// ---- RANDOM_NUMBER and RANDOM_SEED ----------------------------------------

TEST(RandomNumber, EveryProgramStartsFromTheSameSeedsAndFirstValue) {
  auto r = zt::run_child([] {
    // The starting seeds are captured as text before the draw, because for_random_number moves
    // them on; the second seeds_now() in the printf then shows the state after one step.
    std::string before = seeds_now();
    long double v = for_random_number();
    std::printf("%s|%s|%.21Lg\n", before.c_str(), seeds_now().c_str(), v);
  });
  char expect[128];
  // Each starting seed is its modulus minus 1, that is -1, so one step gives the modulus minus the
  // multiplier: 2147443549 and 2147442707. Their difference is the 842 below. Twenty-one digits
  // are enough to tell any two x87 long doubles apart.
  std::snprintf(expect, sizeof expect, "2147483562 2147483398|2147443549 2147442707|%.21Lg\n",
                842.0L * static_cast<long double>(4.65661305739176e-10));
  EXPECT_EQ(r.out, expect);
  EXPECT_EQ(r.status, 0);
}

TEST(RandomNumber, SequencesFromGivenSeedsMatchTheCombinedGenerator) {
  // 53668 and 52774 are the whole quotients of each modulus by its multiplier, where a Schrage
  // step changes its quotient from 0 to 1; the next row sits just below that edge. The pair 1, 1
  // needs the wrap of a negative difference on its first value.
  const std::int32_t seeds[][2] = {
      {2147483562, 2147483398}, {1, 1}, {12345, 67890}, {2147483562, 1}, {53668, 52774},
      {53667, 52773},           {40014, 40692}, {1000000000, 2000000000},
  };
  for (const auto& seed : seeds) {
    for_random_seed_put(seed);
    Combined ref{seed[0], seed[1]};
    for (int i = 0; i < 5000; ++i) {
      const long double want = ref.next();
      const long double got = for_random_number();
      ASSERT_EQ(got, want) << "seeds " << seed[0] << " " << seed[1] << " value " << i;
      ASSERT_GT(got, 0.0L);
      ASSERT_LT(got, 1.0L);
    }
    // A value depends only on the difference of the seeds, so equal values alone would not prove
    // equal state; the seeds are compared as well.
    std::int32_t get[2];
    for_random_seed_get(get);
    EXPECT_EQ(get[0], ref.s1);
    EXPECT_EQ(get[1], ref.s2);
  }
}

TEST(RandomSeed, PutNormalisesEachSeedIntoItsRange) {
  struct Case {
    std::int32_t put[2];
    std::int32_t get[2];
  };
  // The expected seeds come from reading the input as unsigned and subtracting the largest seed
  // until the rest is in range. For -1 that is 4294967295 - 2 * 2147483562 = 171, and with the
  // second limit 4294967295 - 2 * 2147483398 = 499.
  const Case cases[] = {
      {{0, 0}, {2147483562, 2147483398}},   // zero becomes the largest seed
      {{-1, -1}, {171, 499}},               // reduced twice as unsigned
      {{1, 1}, {1, 1}},
      {{2147483562, 2147483398}, {2147483562, 2147483398}},  // the largest stay
      {{2147483563, 2147483399}, {1, 1}},   // one above: reduced once
      {{INT_MAX, INT_MAX}, {85, 249}},
      {{INT_MIN, INT_MIN}, {86, 250}},
      {{-171, -499}, {1, 1}},               // reduced twice, to the smallest
  };
  for (const Case& c : cases) {
    for_random_seed_put(c.put);
    // No row expects 7, so a GET that wrote nothing would fail.
    std::int32_t get[2] = {7, 7};
    for_random_seed_get(get);
    EXPECT_EQ(get[0], c.get[0]) << c.put[0];
    EXPECT_EQ(get[1], c.get[1]) << c.put[1];
  }
}

TEST(RandomSeed, GetAfterPutGivesTheSeedsBackAndPutRepeatsTheSequence) {
  const std::int32_t start[2] = {2147483562, 2147483398};
  for_random_seed_put(start);
  const long double first = for_random_number();
  EXPECT_EQ(first, 842.0L * static_cast<long double>(4.65661305739176e-10));
  // The seeds are saved after one draw, so the replay starts in the middle of a sequence and not
  // at a state the library might hold by default.
  std::int32_t mid[2];
  for_random_seed_get(mid);
  std::vector<long double> run;
  for (int i = 0; i < 100; ++i) run.push_back(for_random_number());
  for_random_seed_put(mid);
  std::int32_t again[2];
  // Read back before any draw, as the next value would already have moved the seeds.
  for_random_seed_get(again);
  EXPECT_EQ(again[0], mid[0]);
  EXPECT_EQ(again[1], mid[1]);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(for_random_number(), run[i]) << i;
}

TEST(RandomSeed, ClockSeedIsInRangeAndCanBeSavedAndRestored) {
  // A null pointer asks for seeds from the clock. They can't be predicted, so only their ranges
  // are checked, and the reference generator is then started from whatever GET returned.
  for_random_seed_put(nullptr);
  std::int32_t got[2];
  for_random_seed_get(got);
  EXPECT_GE(got[0], 1);
  EXPECT_LE(got[0], 2147483562);
  EXPECT_GE(got[1], 1);
  EXPECT_LE(got[1], 2147483398);
  Combined ref{got[0], got[1]};
  for (int i = 0; i < 100; ++i) ASSERT_EQ(for_random_number(), ref.next()) << i;
  EXPECT_EQ(for_random_seed_bit_size(), 64);
}

// The compiled code checks the size of a PUT or GET array against
// RANDOM_SEED(SIZE=) itself and raises these rows.
TEST(RandomSeed, TooSmallArraysAreSevereErrors) {
  // The index passed in is not the number reported: 199 prints 739 and 200 prints 740. The exit
  // status keeps the low eight bits of the printed number, so 739 - 512 = 227, or 0xE3.
  struct Case {
    std::int32_t index;
    const char* err;
    int status;
  };
  const Case cases[] = {
      {199, "vidive: severe (739): PUT argument to RANDOM_SEED is too small\r\n", 0xE3},
      {200, "vidive: severe (740): GET argument to RANDOM_SEED is too small\r\n", 0xE4},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      __FF_error(c.index, 16);
      // Reached only if the call returns; 99 matches neither expected status.
      _exit(99);
    });
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// ---- RANDOM, SEED and the __FF generator -------------------------------------

TEST(FFRandom, EveryProgramStartsFromSeedOne) {
  auto r = zt::run_child([] {
    std::int32_t s0 = __FFgetseed();
    // The draws are separate statements because the order in which printf's arguments are
    // evaluated is unspecified. The second value is 48271 * 48271 - 2147483647 = 182605794.
    std::int32_t a = __FFirand();
    std::int32_t b = __FFirand();
    __FFresetseed();  // the saved seed starts at 1 as well
    std::printf("%d %d %d %d\n", s0, a, b, __FFgetseed());
  });
  EXPECT_EQ(r.out, "1 48271 182605794 1\n");
}

TEST(FFRandom, SequencesFromGivenSeedsMatchTheMinimalStandardGenerator) {
  // The edges of the step: 0, -1 and INT_MIN all act as -1; 2147483647 and its negative are
  // multiples of the modulus and stick at 2147483647; 44488 and 3399 are the quotient and
  // remainder of the modulus by 48271.
  const std::int32_t seeds[] = {1,       0,       -1,       2147483646, 2147483647, -2147483647,
                                INT_MIN, 44488,   -44488,   123456789,  -987654321, 3399};
  for (std::int32_t seed : seeds) {
    __FFsetseed(seed);
    EXPECT_EQ(__FFgetseed(), seed);  // stored unchanged
    std::int32_t ref = seed;
    for (int i = 0; i < 5000; ++i) {
      ref = minstd_next(ref);
      ASSERT_EQ(__FFirand(), ref) << "seed " << seed << " value " << i;
      ASSERT_EQ(__FFgetseed(), ref);
    }
  }
  __FFsetseed(0);
  EXPECT_EQ(__FFirand(), 2147435376);  // as from -1
}

TEST(FFRandom, RealFormsScaleTheNextInteger) {
  __FFsetseed(1);
  EXPECT_EQ(__FFfrand(), 48271.0L / 2147483648.0L);
  // Both real forms draw from the same seed, so this is the second integer after seed 1. The
  // scales differ: 2^31 above, and here the reciprocal of 2^31 - 1 rounded to double first.
  EXPECT_EQ(__FFdrand(), 182605794.0L * static_cast<long double>(1.0 / 2147483647.0));
  __FFsetseed(2147483646);
  std::int32_t next = minstd_next(2147483646);
  float x = -1.0f;
  RANDOM(&x);
  EXPECT_EQ(x, static_cast<float>(next * 0x1p-31L));
  EXPECT_GE(x, 0.0f);
  // The bound includes 1 because the largest integers, scaled by 2^-31, round up to 1.0f as a
  // REAL*4.
  EXPECT_LE(x, 1.0f);
}

TEST(FFRandom, ResetReturnsToTheSeedLastSet) {
  std::int32_t s = 777;
  SEED(&s);
  const std::int32_t a = __FFirand();
  const std::int32_t b = __FFirand();
  // Reset goes back to the 777 given to SEED, not to a seed left by the draws in between.
  __FFresetseed();
  EXPECT_EQ(__FFgetseed(), 777);
  EXPECT_EQ(__FFirand(), a);
  EXPECT_EQ(__FFirand(), b);
}

TEST(FFRandom, SeedMinusOneTakesTheClock) {
  // The time is read on both sides of the call, so the test holds even if a second passes during
  // it.
  const std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
  std::int32_t s = -1;
  SEED(&s);
  const std::int32_t after = static_cast<std::int32_t>(std::time(nullptr));
  const std::int32_t got = __FFgetseed();
  EXPECT_NE(got, -1);
  // The halves are swapped: the low half is the high half of clock + time.
  const std::uint32_t low = static_cast<std::uint32_t>(got) & 0xFFFFu;
  EXPECT_GE(low, static_cast<std::uint32_t>(before) >> 16);
  // One more is allowed for a carry out of the low half when the clock count is added to the time.
  EXPECT_LE(low, (static_cast<std::uint32_t>(after) >> 16) + 1);
}

// ---- RAN and RANDU -------------------------------------------------------------

TEST(Ran, ValuesFromGivenSeeds) {
  std::int32_t seed = 0;
  // The seed steps first and its top 24 bits make the value: 0 becomes 1, and 1 >> 8 is 0. The
  // next seed is 69070, and 69070 >> 8 is 269.
  EXPECT_EQ(for_ran_(&seed), 0.0f);
  EXPECT_EQ(seed, 1);
  EXPECT_EQ(for_ran_(&seed), 269.0f / 16777216.0f);
  EXPECT_EQ(seed, 69070);
  for (std::int32_t start : {1, -1, 12345, INT_MIN, INT_MAX}) {
    std::uint64_t ref = static_cast<std::uint32_t>(start);
    seed = start;
    for (int i = 0; i < 5000; ++i) {
      ref = (ref * 69069 + 1) % 4294967296u;
      // A 24-bit integer converts to float exactly, so nothing rounds and the largest result is
      // 16777215/16777216, below 1.
      const float want = static_cast<float>(ref >> 8) / 16777216.0f;
      const float got = for_ran_(&seed);
      ASSERT_EQ(got, want) << start << " " << i;
      ASSERT_EQ(static_cast<std::uint32_t>(seed), ref);
      ASSERT_LT(got, 1.0f);
    }
  }
}

struct Randu {
  // The two 16-bit seeds joined, I1 as the high half and I2 as the low. A starting value may use
  // all 32 bits; after one step it is below 2^31.
  std::uint64_t x;
  float next() {
    const bool zero_low = (x & 0xFFFF) == 0;
    // A zero low half adds the multiplier instead of multiplying, which lets a state of 0 move on
    // to 65539. The reduction covers both branches: from 0x7FFF0000 the sum 2147483651 becomes 3.
    x = (zero_low ? x + 65539 : x * 65539) % 2147483648u;
    return static_cast<float>(static_cast<double>(x) * 4.6566129e-10);
  }
};

TEST(Randu, ValuesFromGivenSeeds) {
  std::int16_t i1 = 0, i2 = 1;
  float x = -1.0f;
  for_randu_(&i1, &i2, &x);
  EXPECT_EQ(x, static_cast<float>(65539 * 4.6566129e-10));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 3);
  // The last two would pass 2^31 without the reduction of the zero-I2 step.
  const std::int16_t starts[][2] = {{0, 1},       {0, 0},     {-1, -1},
                                    {1234, 5678}, {0x7FFF, 0}, {-32768, 0}};
  for (const auto& s : starts) {
    // Each half goes through an unsigned 16-bit type first, so that -1, -1 joins to 4294967295
    // with no sign extension spilling from the low half into the high.
    Randu ref{static_cast<std::uint64_t>(static_cast<std::uint16_t>(s[0])) * 65536 +
              static_cast<std::uint16_t>(s[1])};
    i1 = s[0];
    i2 = s[1];
    for (int i = 0; i < 5000; ++i) {
      const float want = ref.next();
      for_randu_(&i1, &i2, &x);
      ASSERT_EQ(x, want) << s[0] << " " << s[1] << " " << i;
      ASSERT_EQ(static_cast<std::uint16_t>(i1), ref.x >> 16);
      ASSERT_EQ(static_cast<std::uint16_t>(i2), ref.x & 0xFFFF);
      ASSERT_GE(x, 0.0f);
      ASSERT_LT(x, 1.0f);
    }
  }
}

TEST(Randu, FunctionFormsReturnTheValueAndUpdateTheSeeds) {
  for (auto fn : {for_jran2_, for_iran2_}) {
    // Two copies of the same seeds advance in step, one through the subroutine and one through the
    // function, so a difference shows at the first call where it occurs.
    std::int16_t a1 = 1234, a2 = 5678, b1 = 1234, b2 = 5678;
    for (int i = 0; i < 50; ++i) {
      float x;
      for_randu_(&a1, &a2, &x);
      ASSERT_EQ(fn(&b1, &b2), x);
      ASSERT_EQ(a1, b1);
      ASSERT_EQ(a2, b2);
    }
  }
}

}  // namespace
