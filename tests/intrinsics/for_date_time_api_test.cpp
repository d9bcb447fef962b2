// The date, time and random entries as compiled code calls them from the
// shared library: the results come back in the registers the caller reads
// (an extended real on the x87 stack, a 64-bit count in two registers, a
// REAL(4) result) and the character results have their fixed layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "for_entries.h"
#include "support/child.h"

namespace {

TEST(DateTimeApi, ProgramStartValuesThroughTheSharedLibrary) {
  auto r = zt::run_child([] {
    const long double v = for_random_number();
    const std::int32_t i = __FFirand();
    const long double f = __FFfrand();
    std::printf("%.21Lg %d %.21Lg %d\n", v, i, f, for_random_seed_bit_size());
  });
  char want[160];
  std::snprintf(want, sizeof want, "%.21Lg 48271 %.21Lg 64\n",
                842.0L * static_cast<long double>(4.65661305739176e-10),
                182605794.0L / 2147483648.0L);
  EXPECT_EQ(r.out, want);
}

TEST(DateTimeApi, SeedsAndSmallGeneratorsThroughTheSharedLibrary) {
  const std::int32_t put[2] = {-1, 0};
  for_random_seed_put(put);
  std::int32_t get[2];
  for_random_seed_get(get);
  EXPECT_EQ(get[0], 171);
  EXPECT_EQ(get[1], 2147483398);
  std::int32_t seed = 1;
  EXPECT_EQ(for_ran_(&seed), 269.0f / 16777216.0f);
  std::int16_t i1 = 0, i2 = 1;
  EXPECT_EQ(for_iran2_(&i1, &i2), static_cast<float>(65539 * 4.6566129e-10));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 3);
}

TEST(DateTimeApi, ClockAndDateThroughTheSharedLibrary) {
  EXPECT_EQ(for_system_clock_rate(4), 10000);
  EXPECT_EQ(for_system_clock_max(8), 9223372036854775807LL);
  EXPECT_GT(for_system_clock_count(8), 1700000000000000LL);
  EXPECT_LE(for_system_clock_count(2), 31999);
  char date[8], time[10], zone[5];
  std::int64_t v[8] = {};
  for_date_and_time(date, 8, time, 10, zone, 5, v, 8);
  EXPECT_EQ(std::string(date, 4), std::to_string(v[0]));
  EXPECT_EQ(time[6], '.');
  EXPECT_TRUE(zone[0] == '+' || zone[0] == '-');
  const float zero = 0.0f;
  const float s = for_secnds(&zero);
  EXPECT_GE(s, 0.0f);
  EXPECT_LT(s, 86400.0f);
}

}  // namespace
