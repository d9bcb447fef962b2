// The clock services: broken-down times of known moments (before 1970, at
// the 32-bit limit, leap days), the zone taken at the moment of the call,
// and the wall and CPU clocks moving forward.
#include "platform/plat_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

TEST(PlatTime, UniversalTimeOfKnownMoments) {
  struct Case {
    std::int64_t seconds;
    plat::CivilTime want;  // year, month, day, hour, minute, second, yday, wday
  };
  // Days of the year count from 0 and weekdays from Sunday as 0. Second -1 must step back into
  // 1969 as day 364, and 29 February 2000 is day 31 + 28 = 59.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0, 4}},
      {-1, {1969, 12, 31, 23, 59, 59, 364, 3}},
      {951782400, {2000, 2, 29, 0, 0, 0, 59, 2}},
      {2147483647, {2038, 1, 19, 3, 14, 7, 18, 2}},
      {2147483648LL, {2038, 1, 19, 3, 14, 8, 18, 2}},
      {4102444800LL, {2100, 1, 1, 0, 0, 0, 0, 5}},
      {1798761599, {2026, 12, 31, 23, 59, 59, 364, 4}},
  };
  for (const Case& c : cases) {
    plat::CivilTime got{};
    ASSERT_TRUE(plat::universal_time(c.seconds, &got)) << c.seconds;
    EXPECT_EQ(got.year, c.want.year) << c.seconds;
    EXPECT_EQ(got.month, c.want.month) << c.seconds;
    EXPECT_EQ(got.day, c.want.day) << c.seconds;
    EXPECT_EQ(got.hour, c.want.hour) << c.seconds;
    EXPECT_EQ(got.minute, c.want.minute) << c.seconds;
    EXPECT_EQ(got.second, c.want.second) << c.seconds;
    EXPECT_EQ(got.day_of_year, c.want.day_of_year) << c.seconds;
    EXPECT_EQ(got.day_of_week, c.want.day_of_week) << c.seconds;
  }
}

TEST(PlatTime, LocalTimeFollowsAZoneChangedWhileRunning) {
  const char* old = std::getenv("TZ");
  // Copied because the setenv calls below may invalidate the string getenv returned.
  const std::string saved = old != nullptr ? old : "";
  plat::CivilTime t{};
  setenv("TZ", "UTC0", 1);
  ASSERT_TRUE(plat::local_time(0, &t));
  EXPECT_EQ(t.hour, 0);
  // POSIX zone strings count hours west of Greenwich, so -9 means nine hours ahead and moment 0
  // reads 09:00.
  setenv("TZ", "JST-9", 1);
  ASSERT_TRUE(plat::local_time(0, &t));
  EXPECT_EQ(t.hour, 9);
  // Eight hours behind, moment 0 falls at 16:00 on the last day of 1969.
  setenv("TZ", "PST8", 1);
  ASSERT_TRUE(plat::local_time(0, &t));
  EXPECT_EQ(t.year, 1969);
  EXPECT_EQ(t.hour, 16);
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An unset variable is not the same as an empty one, so it is removed again.
    unsetenv("TZ");
  }
  // Makes the C library take up the restored zone for later tests.
  tzset();
}

TEST(PlatTime, WallClockMatchesTheHostAndMovesForward) {
  const plat::WallTime a = plat::wall_clock();
  EXPECT_NEAR(static_cast<double>(a.seconds), static_cast<double>(std::time(nullptr)), 2.0);
  EXPECT_GE(a.nanoseconds, 0);
  EXPECT_LT(a.nanoseconds, 1000000000);
  const plat::WallTime b = plat::wall_clock();
  // Compared as whole nanosecond counts, because the nanosecond field alone drops back at each new
  // second.
  EXPECT_GE(b.seconds * 1000000000LL + b.nanoseconds, a.seconds * 1000000000LL + a.nanoseconds);
  const plat::LocalNow now = plat::local_now();
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
  EXPECT_GE(now.civil.year, 2020);
  EXPECT_NEAR(static_cast<double>(plat::crt_time()), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(PlatTime, CpuTimeAdvancesUnderWork) {
  std::uint64_t a = 0;
  ASSERT_TRUE(plat::process_cpu_time(&a));
  const std::int32_t ca = plat::crt_clock_ms();
  volatile std::uint64_t sink = 0;
  std::uint64_t b = a;
  const std::time_t start = std::time(nullptr);
  // The CPU time counts in units of 100 ns, so 300000 is 30 ms. The ten-second limit ends the loop
  // if that clock stands still, and the check below then fails.
  while (b - a < 300000 && std::time(nullptr) - start < 10) {  // 30 ms
    for (int i = 0; i < 100000; ++i) sink = sink + static_cast<std::uint64_t>(i) * i;
    ASSERT_TRUE(plat::process_cpu_time(&b));
  }
  EXPECT_GE(b - a, 300000u);
  // Allows 10 ms less than the work done, as this clock counts in milliseconds.
  EXPECT_GE(plat::crt_clock_ms(), ca + 20);
}

}  // namespace
