// The clock routines: the fields of the local time, SETTIM and SETDAT
// through the platform's clock hook (the machine's clock is never changed)
// and PACKTIMEQQ/UNPACKTIMEQQ in a fixed zone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "for_portlib.h"
#include "platform/plat_clock.h"
#include "platform/plat_time.h"

namespace {

// Shared between the hook and the tests: the first two hold what the library last asked for, the
// third is the answer the hook gives.
std::int64_t g_set_seconds;
std::int32_t g_set_ms;
bool g_setter_result;

bool record_setting(std::int64_t seconds, std::int32_t ms) {
  g_set_seconds = seconds;
  g_set_ms = ms;
  return g_setter_result;
}

// The local zone fixed to one with daylight saving, and the clock hook in
// place, for one test.
class FixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Remembered separately, since an empty saved_tz_ could mean either an unset or an empty
    // variable.
    had_tz_ = tz != nullptr;
    if (tz) saved_tz_ = tz;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // From here on, a clock change made through the hook ends in record_setting.
    plat::test_clock_setter = record_setting;
    g_setter_result = true;
    g_set_seconds = 0;
  }
  void TearDown() override {
    // The hook is a global of the platform layer, so it must not stay set for tests outside this
    // fixture.
    plat::test_clock_setter = nullptr;
    if (had_tz_) ::setenv("TZ", saved_tz_.c_str(), 1);
    else ::unsetenv("TZ");
  }
  bool had_tz_ = false;
  std::string saved_tz_;
};

TEST_F(FixedZone, GettimAndGetdatGiveTheLocalFieldsOfNow) {
  std::int16_t y, mo, d, h, mi, s, hs;
  GETDAT(&y, &mo, &d);
  GETTIM(&h, &mi, &s, &hs);
  const plat::LocalNow now = plat::local_now();
  EXPECT_EQ(y, now.civil.year);
  EXPECT_EQ(mo, now.civil.month);
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 31);
  EXPECT_LT(h, 24);
  EXPECT_LT(mi, 60);
  // Allows 60, the value of a leap second.
  EXPECT_LT(s, 61);
  EXPECT_GE(hs, 0);
  EXPECT_LT(hs, 100);
}

TEST_F(FixedZone, SettimKeepsTheDateAndSetsHundredthsAsMilliseconds) {
  const std::int16_t h = 1, mi = 2, s = 3, hs = 45;
  const plat::LocalNow before = plat::local_now();
  EXPECT_EQ(SETTIM(&h, &mi, &s, &hs), FOR_PORT_TRUE);
  plat::CivilTime got{};
  // The recorded moment is turned back into local fields, so the check covers the conversion in
  // both directions.
  ASSERT_TRUE(plat::local_time(g_set_seconds, &got));
  EXPECT_EQ(got.year, before.civil.year);
  EXPECT_EQ(got.day_of_year, before.civil.day_of_year);
  EXPECT_EQ(got.hour, 1);
  EXPECT_EQ(got.minute, 2);
  EXPECT_EQ(got.second, 3);
  // 45 hundredths are 450 milliseconds, passed beside the whole seconds.
  EXPECT_EQ(g_set_ms, 450);
}

TEST_F(FixedZone, SetdatKeepsTheTimeOfDay) {
  // A leap day, which has to come back as 29 February and not roll over into March.
  const std::int16_t y = 2024, mo = 2, d = 29;
  const plat::LocalNow before = plat::local_now();
  EXPECT_EQ(SETDAT(&y, &mo, &d), FOR_PORT_TRUE);
  plat::CivilTime got{};
  ASSERT_TRUE(plat::local_time(g_set_seconds, &got));
  EXPECT_EQ(got.year, 2024);
  EXPECT_EQ(got.month, 2);
  EXPECT_EQ(got.day, 29);
  // Seconds are left out of the comparison, since the clock runs on between the two calls.
  EXPECT_EQ(got.hour, before.civil.hour);
  EXPECT_EQ(got.minute, before.civil.minute);
}

TEST_F(FixedZone, AFailedChangeReturnsFalse) {
  // The hook still records the request but reports failure, and both routines must pass that on to
  // their caller.
  g_setter_result = false;
  const std::int16_t h = 1, mi = 2, s = 3, hs = 0;
  EXPECT_EQ(SETTIM(&h, &mi, &s, &hs), FOR_PORT_FALSE);
  const std::int16_t y = 2024, mo = 1, d = 1;
  EXPECT_EQ(SETDAT(&y, &mo, &d), FOR_PORT_FALSE);
}

TEST_F(FixedZone, PacktimeAndUnpacktimeGoThroughLocalTime) {
  struct Case {
    std::int16_t y, mo, d, h, mi, s;
    std::int32_t packed;
  };
  // Packed values count seconds from 1970 in UTC. Noon on 1 July 2000 is 10:00 UTC, which gives
  // 962445600, and 04:14:07 in January 2038 is 03:14:07 UTC.
  const Case cases[] = {
      {1970, 1, 1, 1, 0, 0, 0},               // UTC+1 in winter
      {2000, 7, 1, 12, 0, 0, 962445600},      // summer time: UTC+2
      {2024, 2, 29, 23, 59, 59, 1709247599},
      {2038, 1, 19, 4, 14, 7, 2147483647},    // the last second of 32 bits
  };
  for (const Case& c : cases) {
    std::int32_t t = 0;
    PACKTIMEQQ(&t, &c.y, &c.mo, &c.d, &c.h, &c.mi, &c.s);
    EXPECT_EQ(t, c.packed) << c.y << "-" << c.mo << "-" << c.d;
    std::int16_t y, mo, d, h, mi, s;
    // Unpacking the result just packed must return the same six fields, daylight saving included.
    UNPACKTIMEQQ(&t, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(mo, c.mo);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(mi, c.mi);
    EXPECT_EQ(s, c.s);
  }
  // Fields out of range are normalised; a moment past 32 bits gives -1.
  const std::int16_t y = 2024, mo = 13, d = 1, h = 0, mi = 0, s = 0;
  std::int32_t t = 0;
  PACKTIMEQQ(&t, &y, &mo, &d, &h, &mi, &s);
  std::int16_t uy, umo, ud, uh, umi, us;
  UNPACKTIMEQQ(&t, &uy, &umo, &ud, &uh, &umi, &us);
  // Month 13 of 2024 carries over into January 2025.
  EXPECT_EQ(uy, 2025);
  EXPECT_EQ(umo, 1);
  const std::int16_t far = 2100;
  // The month is still 13, so this asks for January 2101, far beyond 2147483647 seconds. The -1
  // replaces the valid value t held before.
  PACKTIMEQQ(&t, &far, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(t, -1);
}

}  // namespace
