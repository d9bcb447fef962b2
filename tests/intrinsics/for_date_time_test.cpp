// DATE_AND_TIME at fixed moments in several zones (the texts byte for byte,
// the zone across a year boundary), the older DATE/TIME/IDATE forms and
// their lengths, SECNDS around midnight, and SYSTEM_CLOCK's counts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "for_date_time.h"

namespace {

// Sets TZ for the life of the scope.
class ZoneScope {
 public:
  // The old value is copied into saved_ before setenv runs, because the pointer from getenv may no
  // longer hold it afterwards. TZ belongs to the whole process, so two scopes may nest but must
  // not overlap on different threads.
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) saved_ = old;
    setenv("TZ", tz, 1);
    // The C library keeps the zone it last parsed; tzset makes it read the changed TZ.
    tzset();
  }
  // Puts TZ back as it was found. had_ tells an unset TZ from one set to an empty string, since
  // the two can select different zones.
  ~ZoneScope() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// Seconds since 1970 of a UTC date and time, by the civil-calendar day
// count (the host's time_t may be 32 bits wide in this program).
std::int64_t utc_seconds(int year, int month, int day, int hour, int minute, int second) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end of its year.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is shifted by 399 first to give the floor;
  // yoe then stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March. For 5 March the month term is 0, giving (0 + 2) / 5 + 5 - 1 = 4.
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
  // January 1970. For 5 March 1998: era 4, yoe 398, doe 145370, so 584388 + 145370 - 719468 =
  // 10290 days.
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

// One instant in UTC and what DATE_AND_TIME must give for it under tz. utc holds year, month, day,
// hour, minute and second; values holds year, month, day, offset from UTC in minutes, hour,
// minute, second and millisecond.
struct Moment {
  // A POSIX zone string, whose sign counts hours west of Greenwich: CET-1 is an hour ahead of UTC
  // and gives +0100, EST5 is five hours behind and gives -0500.
  const char* tz;
  int utc[6];
  // Cut to milliseconds, not rounded: 5999999 gives 005, and 999999999 gives 999 without carrying
  // into the next second.
  std::int32_t nanoseconds;
  const char* date;
  const char* time;
  const char* zone;
  std::int32_t values[8];
};

// CALL DATE_AND_TIME(DATE, TIME, ZONE, VALUES) at a known instant.
TEST(DateAndTime, TextsAndValuesAtFixedMoments) {
  // A zero offset is written with a minus sign, -0000. In the EST5 row 04:05:06 less five hours is
  // 23:05:06 on the previous day, so the date texts and values must move back with the hour.
  const Moment cases[] = {
      {"UTC0", {1998, 3, 5, 4, 5, 6}, 789000000, "19980305", "040506.789", "-0000",
       {1998, 3, 5, 0, 4, 5, 6, 789}},
      {"CET-1", {1998, 3, 5, 4, 5, 6}, 789000000, "19980305", "050506.789", "+0100",
       {1998, 3, 5, 60, 5, 5, 6, 789}},
      {"EST5", {1998, 3, 5, 4, 5, 6}, 5999999, "19980304", "230506.005", "-0500",
       {1998, 3, 4, -300, 23, 5, 6, 5}},
      {"IST-5:30", {2026, 12, 22, 23, 7, 59}, 0, "20261223", "043759.000", "+0530",
       {2026, 12, 23, 330, 4, 37, 59, 0}},
      {"NPT-5:45", {2000, 2, 29, 12, 0, 0}, 999999999, "20000229", "174500.999", "+0545",
       {2000, 2, 29, 345, 17, 45, 0, 999}},
      // Local time already in the new year, UTC still in the old one.
      {"CET-1", {2025, 12, 31, 23, 30, 0}, 0, "20260101", "003000.000", "+0100",
       {2026, 1, 1, 60, 0, 30, 0, 0}},
      // Local time still in the old year (a leap year), UTC in the new one.
      {"EST5", {2025, 1, 1, 0, 30, 0}, 0, "20241231", "193000.000", "-0500",
       {2024, 12, 31, -300, 19, 30, 0, 0}},
      {"HST10", {2038, 1, 19, 3, 14, 8}, 0, "20380118", "171408.000", "-1000",
       {2038, 1, 18, -600, 17, 14, 8, 0}},
  };
  for (const Moment& c : cases) {
    // Must be in place before the call below, which takes its zone from TZ; it is undone at the
    // end of each pass.
    ZoneScope zone(c.tz);
    const plat::WallTime now{utc_seconds(c.utc[0], c.utc[1], c.utc[2], c.utc[3], c.utc[4],
                                         c.utc[5]),
                             c.nanoseconds};
    // Exactly as long as the texts, with no room for a terminator, so the strings below are built
    // with explicit lengths.
    char date[8], time[10], zone_text[5];
    std::int32_t values[8] = {};
    // The final 4 is the byte size of one VALUES element and has to match the int32_t array.
    for__date_and_time_at(now, date, 8, time, 10, zone_text, 5, values, 4);
    EXPECT_EQ(std::string(date, 8), c.date) << c.tz;
    EXPECT_EQ(std::string(time, 10), c.time) << c.tz;
    EXPECT_EQ(std::string(zone_text, 5), c.zone) << c.tz;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(values[i], c.values[i]) << c.tz << " VALUES(" << i + 1 << ")";
    }
  }
}

TEST(DateAndTime, LongerVariablesKeepTheirTailAndShorterOnesTakeTheHead) {
  ZoneScope zone("CET-1");
  const plat::WallTime now{utc_seconds(1998, 3, 5, 4, 5, 6), 789000000};
  char date[12], time[14], zone_text[8];
  std::memset(date, '#', sizeof date);
  std::memset(time, '#', sizeof time);
  std::memset(zone_text, '#', sizeof zone_text);
  // Each length is one less than its array or shorter, so the last byte lies outside the variable.
  // The bytes between the text and the stated length also keep their '#': these texts are not
  // padded with blanks, unlike those of for_date and for_time.
  for__date_and_time_at(now, date, 11, time, 13, zone_text, 7, nullptr, 4);
  EXPECT_EQ(std::string(date, 12), "19980305####");
  EXPECT_EQ(std::string(time, 14), "050506.789####");
  EXPECT_EQ(std::string(zone_text, 8), "+0100###");
  std::memset(date, '#', sizeof date);
  std::memset(time, '#', sizeof time);
  std::memset(zone_text, '#', sizeof zone_text);
  // Too short a variable gets the leading characters: six of the date leave 199803, four of the
  // time leave 0505.
  for__date_and_time_at(now, date, 6, time, 4, zone_text, 3, nullptr, 4);
  EXPECT_EQ(std::string(date, 12), "199803######");
  EXPECT_EQ(std::string(time, 14), "0505##########");
  EXPECT_EQ(std::string(zone_text, 8), "+01#####");
  // The arrays are not refilled here, so the results of the previous call must survive: a zero or
  // negative length writes nothing.
  for__date_and_time_at(now, date, 0, time, -1, zone_text, 0, nullptr, 4);
  EXPECT_EQ(std::string(date, 12), "199803######");
  EXPECT_EQ(std::string(time, 14), "0505##########");
}

TEST(DateAndTime, ValuesTakeTheElementKind) {
  ZoneScope zone("EST5");
  const plat::WallTime now{utc_seconds(1998, 3, 5, 4, 5, 6), 5000000};
  // One element more than VALUES has. The ninth keeps its 0x55 filling and shows a write past the
  // eighth.
  std::int16_t v2[9];
  std::memset(v2, 0x55, sizeof v2);
  for__date_and_time_at(now, nullptr, 0, nullptr, 0, nullptr, 0, v2, 2);
  const std::int16_t want2[9] = {1998, 3, 4, -300, 23, 5, 6, 5, 0x5555};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v2[i], want2[i]) << i;
  std::int64_t v8[9];
  std::memset(v8, 0x55, sizeof v8);
  for__date_and_time_at(now, nullptr, 0, nullptr, 0, nullptr, 0, v8, 8);
  const std::int64_t want8[8] = {1998, 3, 4, -300, 23, 5, 6, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v8[i], want8[i]) << i;
  EXPECT_EQ(v8[8], 0x5555555555555555LL);
  // Kinds other than 2, 4 and 8 must leave the array untouched, including -4, whose size without
  // the sign would be valid.
  for (std::int32_t kind : {0, 1, 3, 16, -4}) {
    std::int32_t v4[8];
    std::memset(v4, 0x55, sizeof v4);
    for__date_and_time_at(now, nullptr, 0, nullptr, 0, nullptr, 0, v4, kind);
    for (std::int32_t v : v4) EXPECT_EQ(v, 0x55555555) << kind;
  }
}

// The offset is local time minus UTC in minutes, corrected by a day when the two fall on different
// dates.
TEST(DateAndTime, ZoneOffsetAcrossDayAndYearBoundaries) {
  struct Case {
    int local_yday, local_h, local_m, utc_yday, utc_h, utc_m, want;
  };
  // Days of the year count from 0. For 04:37 on day 11 against 23:07 on day 10: 277 - 1387 + 1440
  // = 330. A jump between 0 and 364 or 365 is a year boundary and counts as one day: 00:30 on day
  // 0 against 23:30 on day 364 gives 30 - 1410 + 1440 = 60.
  const Case cases[] = {
      {10, 5, 0, 10, 4, 0, 60},     {10, 4, 0, 10, 4, 0, 0},       {10, 23, 0, 11, 4, 0, -300},
      {11, 4, 37, 10, 23, 7, 330},  {0, 0, 30, 364, 23, 30, 60},   {365, 19, 30, 0, 0, 30, -300},
      {0, 12, 0, 365, 22, 0, 840},  {364, 12, 0, 0, 0, 0, -720},
  };
  for (const Case& c : cases) {
    // The year stays 0 in both, so a crossing of the year has to be recognised from the days of
    // the year alone.
    plat::CivilTime local{};
    plat::CivilTime utc{};
    local.day_of_year = c.local_yday;
    local.hour = c.local_h;
    local.minute = c.local_m;
    utc.day_of_year = c.utc_yday;
    utc.hour = c.utc_h;
    utc.minute = c.utc_m;
    EXPECT_EQ(for__zone_offset(local, utc), c.want) << c.local_yday << " " << c.utc_yday;
  }
}

// The seconds of the fine-grained clock: time() may read a coarse clock a
// tick behind, so a second boundary between its two readings could pass
// unseen.
std::time_t realtime_seconds() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec;
}

// Brackets the call between two clock readings and compares only when both show the same second,
// so that localtime_r on the first reading describes the moment the call saw. A pass that
// straddles a boundary is retried, up to five times.
TEST(DateAndTime, AgreesWithTheHostClock) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = realtime_seconds();
    char date[8], time[10], zone[5];
    std::int32_t v[8];
    for_date_and_time(date, 8, time, 10, zone, 5, v, 4);
    if (realtime_seconds() != before) continue;  // a second boundary passed
    std::tm tm{};
    localtime_r(&before, &tm);
    char want_date[16], want_time[16];
    std::strftime(want_date, sizeof want_date, "%Y%m%d", &tm);
    std::strftime(want_time, sizeof want_time, "%H%M%S", &tm);
    EXPECT_EQ(std::string(date, 8), want_date);
    EXPECT_EQ(std::string(time, 6), want_time);
    EXPECT_EQ(time[6], '.');
    // The text and VALUES(8) must come from a single clock reading; two readings could differ by a
    // millisecond.
    EXPECT_EQ(std::atoi(std::string(time + 7, 3).c_str()), v[7]);
    // tm_gmtoff is in seconds east of UTC, the same sign as VALUES(4), which is in minutes.
    const long off = tm.tm_gmtoff / 60;
    EXPECT_EQ(v[3], off);
    // Zero goes with the minus sign here too, hence the strict comparison.
    EXPECT_EQ(zone[0], off > 0 ? '+' : '-');
    // The sign has its own character, so the digits are those of the absolute offset: -300 reads
    // as 05 and 00, 330 as 05 and 30.
    EXPECT_EQ(std::atoi(std::string(zone + 1, 2).c_str()), std::labs(off) / 60);
    EXPECT_EQ(std::atoi(std::string(zone + 3, 2).c_str()), std::labs(off) % 60);
    const std::int32_t fields[7] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                    static_cast<std::int32_t>(off), tm.tm_hour, tm.tm_min,
                                    tm.tm_sec};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], fields[i]) << i;
    EXPECT_GE(v[7], 0);
    EXPECT_LE(v[7], 999);
    return;
  }
  FAIL() << "the clock kept crossing second boundaries";
}

// ---- DATE, TIME, IDATE, JDATE, KDATE ---------------------------------------------

TEST(OldDate, TextsForEveryMonth) {
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 1; m <= 12; ++m) {
    plat::CivilTime t{};
    // January to May use 1998; June to December run from 2007 down to 2001, so two-digit years
    // with a leading zero are covered.
    t.year = m < 6 ? 1998 : 2007 - m + 6;
    t.month = m;
    // Gives days 19 to 30, with 20 for February, so each date exists.
    t.day = m + 18;
    // Nine characters and a zero byte from the initialiser, which lets EXPECT_STREQ find the end
    // of the text.
    char text[10] = {};
    for__date_text(t, text);
    char want[16];
    std::snprintf(want, sizeof want, "%02d-%s-%02d", m + 18, months[m - 1], t.year % 100);
    EXPECT_STREQ(text, want);
  }
  plat::CivilTime t{};
  t.year = 2000;
  t.month = 3;
  t.day = 5;
  t.hour = 7;
  t.minute = 0;
  t.second = 9;
  char text[10] = {};
  for__date_text(t, text);
  EXPECT_STREQ(text, "05-MAR-00");
  char time[9] = {};
  for__time_text(t, time);
  EXPECT_STREQ(time, "07:00:09");
}

// Returns the whole 16-byte buffer, not just len bytes, so that writes past the stated length show
// up. len must not exceed 16.
std::string date_into(std::int32_t len) {
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  for_date(buf, len);
  return std::string(buf, 16);
}

std::string time_into(std::int32_t len) {
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  for_time(buf, len);
  return std::string(buf, 16);
}

TEST(OldDate, VariableLengthsCutOrPad) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    // All lengths are tried within one second; otherwise the texts could not be compared with a
    // single expected value.
    const std::string d7 = date_into(7), d9 = date_into(9), d12 = date_into(12), d0 = date_into(0);
    const std::string t5 = time_into(5), t8 = time_into(8), t11 = time_into(11);
    const std::string tneg = time_into(-3);
    if (std::time(nullptr) != before) continue;
    std::tm tm{};
    localtime_r(&before, &tm);
    char d[16], t[16];
    std::strftime(d, sizeof d, "%d-%b-%y", &tm);
    // strftime writes the month as in Mar, while for_date writes it in capitals.
    for (char* p = d; *p; ++p) *p = static_cast<char>(std::toupper(*p));
    std::strftime(t, sizeof t, "%H:%M:%S", &tm);
    EXPECT_EQ(d7, std::string(d, 7) + "#########");
    EXPECT_EQ(d9, std::string(d) + "#######");
    // Nine characters of text, three blanks up to the length of 12, then four untouched bytes.
    EXPECT_EQ(d12, std::string(d) + "   ####");
    EXPECT_EQ(d0, std::string(16, '#'));
    EXPECT_EQ(t5, std::string(t, 5) + "###########");
    EXPECT_EQ(t8, std::string(t) + "########");
    EXPECT_EQ(t11, std::string(t) + "   #####");
    EXPECT_EQ(tneg, std::string(16, '#'));
    char num[12];
    std::memset(num, '#', sizeof num);
    // The length has no effect on the numeric forms: the full nine characters are written for 0,
    // and the full eight of the time for 99 below.
    for_date_numeric(num, 0);
    EXPECT_EQ(std::string(num, 12), std::string(d) + "###");
    std::memset(num, '#', sizeof num);
    for_time_numeric(num, 99);
    EXPECT_EQ(std::string(num, 12), std::string(t) + "####");
    if (std::time(nullptr) != before) continue;
    return;
  }
  FAIL() << "the clock kept crossing second boundaries";
}

// The three integer forms are called between two DATE_AND_TIME readings; if the day is the same in
// both, it was also the day the forms saw.
TEST(OldDate, IntegerFormsAgreeWithDateAndTime) {
  std::int32_t v[8];
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, v, 4);
  std::int16_t m2 = 0, d2 = 0, y2 = 0;
  std::int32_t m4 = 0, d4 = 0, y4 = 0;
  // Starting from -1 sets all 64 bits, so a store of only the low half would leave a wrong value.
  std::int64_t m8 = -1, d8 = -1, y8 = -1;
  for_idate(&m2, &d2, &y2);
  for_jdate(&m4, &d4, &y4);
  for_kdate(&m8, &d8, &y8);
  std::int32_t w[8];
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, w, 4);
  if (w[2] != v[2]) GTEST_SKIP() << "the date changed during the test";
  for (auto [m, d, y] : {std::tuple<std::int64_t, std::int64_t, std::int64_t>{m2, d2, y2},
                         {m4, d4, y4},
                         {m8, d8, y8}}) {
    EXPECT_EQ(m, v[1]);
    EXPECT_EQ(d, v[2]);
    // The year comes back as its last two digits, so 1998 is 98.
    EXPECT_EQ(y, v[0] % 100);
  }
}

// ---- SECNDS ---------------------------------------------------------------------

plat::LocalNow at(int h, int m, int s, int ms) {
  plat::LocalNow now{};
  now.civil.hour = h;
  now.civil.minute = m;
  now.civil.second = s;
  now.millisecond = ms;
  return now;
}

// The largest float not above ms / 1000.
float chopped(std::int64_t ms) {
  // The conversion rounds to nearest and may land above the exact value, so the loop steps down.
  // For 86399999 it starts at 86400.0 and ends at 86399.9921875. A float times 1000 fits a double
  // exactly, so the comparison has no rounding of its own.
  float f = static_cast<float>(static_cast<double>(ms) / 1000.0);
  while (static_cast<double>(f) * 1000.0 > static_cast<double>(ms)) f = std::nextafter(f, 0.0f);
  return f;
}

TEST(Secnds, SecondsSinceMidnightAreChoppedToTheKind) {
  const int times[][4] = {{0, 0, 0, 0},     {0, 0, 0, 1},     {12, 34, 56, 789}, {23, 59, 59, 999},
                          {23, 59, 59, 900}, {1, 0, 0, 100},  {17, 3, 21, 333},  {8, 0, 0, 500},
                          {12, 34, 56, 7}};
  for (const auto& t : times) {
    // Milliseconds since midnight: 12:34:56.789 gives 45296789.
    const std::int64_t ms = ((t[0] * 60 + t[1]) * 60 + t[2]) * 1000LL + t[3];
    EXPECT_EQ(for__secnds_r4(at(t[0], t[1], t[2], t[3]), 0.0f), chopped(ms)) << ms;
    const double r8 = for__secnds_r8(at(t[0], t[1], t[2], t[3]), 0.0);
    const long double exact = static_cast<long double>(ms) / 1000.0L;
    // The milliseconds are scaled by the double nearest 0.001, which lies a
    // little above it, so the double result is within one unit of the
    // exact value on either side.
    const double near = static_cast<double>(exact);
    // The second argument of nextafter only sets the direction. At midnight near is 0 and the
    // lower bound stays 0, so a negative result fails.
    EXPECT_LE(r8, std::nextafter(near, 1e9)) << ms;
    EXPECT_GE(r8, std::nextafter(near, 0.0)) << ms;
  }
}

TEST(Secnds, DifferencesWrapAtMidnight) {
  // Rounded to nearest these would be 86400.0 and 45296.0078125.
  EXPECT_EQ(for__secnds_r4(at(23, 59, 59, 999), 0.0f), 86399.9921875f);
  // Floats near 45296 are 0.00390625 apart, so chopping 0.007 keeps one step.
  EXPECT_EQ(for__secnds_r4(at(12, 34, 56, 7), 0.0f), 45296.00390625f);
  // A negative difference gets a day added: 0.5 - 86399.5 + 86400 = 1.
  EXPECT_EQ(for__secnds_r4(at(0, 0, 0, 500), 86399.5f), 1.0f);
  EXPECT_EQ(for__secnds_r8(at(0, 0, 0, 500), 86399.5), 1.0);
  EXPECT_EQ(for__secnds_r4(at(0, 0, 10, 0), 86390.0f), 20.0f);
  // Equal times give 0, not a full day.
  EXPECT_EQ(for__secnds_r4(at(10, 0, 0, 0), 36000.0f), 0.0f);
  EXPECT_EQ(for__secnds_r4(at(10, 0, 0, 0), 35000.0f), 1000.0f);
  // A start one second in the future counts as almost a day ago: -1 + 86400 = 86399.
  EXPECT_EQ(for__secnds_r8(at(10, 0, 0, 0), 36001.0), 86399.0);
}

TEST(Secnds, AgreesWithTheHostClock) {
  const float zero = 0.0f;
  const double zero8 = 0.0;
  const float t = for_secnds(&zero);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const double want = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  // If midnight passed between the two readings, t would be near 86400 and want near 0.
  if (want < 2) GTEST_SKIP() << "too close to midnight";
  // want lacks the fraction of the second that t carries, and the clock moves on between the
  // readings.
  EXPECT_NEAR(t, want, 1.5);
  const double start = for_secnds_t(&zero8);
  const double again = for_secnds_t(&start);
  EXPECT_LT(again, 1.0);
  EXPECT_GE(again, 0.0);
}

// ---- SYSTEM_CLOCK and CPU_TIME -------------------------------------------------------

TEST(SystemClock, CountsAtFixedMoments) {
  struct Case {
    std::int64_t s;
    std::int32_t ns;
    std::int32_t kind;
    std::int64_t want;
  };
  // Kind 2 counts milliseconds modulo 32 seconds: 15 * 1000 + 999 = 15999. Kind 4 counts units of
  // 100 microseconds modulo 214748 seconds, so its largest value, 214747 * 10000 + 9999 =
  // 2147479999, fits 32 bits. Kind 8 counts microseconds since 1970 without wrapping, here also
  // past 2147483647 seconds. Other kinds give 0.
  const Case cases[] = {
      {1766444879, 999999999, 2, 15999},  // 1766444879 mod 32 = 15
      {1766444863, 999999999, 2, 31999},
      {1766444864, 0, 2, 0},
      {1766444879, 123456789, 4, (1766444879LL % 214748) * 10000 + 1234},
      {214748LL * 8224 + 214747, 999999999, 4, 2147479999},
      {1766444879, 123456789, 8, 1766444879123456LL},
      {2147483648LL, 1000, 8, 2147483648000001LL},
      {1766444879, 123456789, 1, 0},
      {1766444879, 123456789, 16, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(for__clock_count(plat::WallTime{c.s, c.ns}, c.kind), c.want) << c.s << " " << c.kind;
  }
}

TEST(SystemClock, RatesAndMaxima) {
  // Columns are kind, counts per second and maximum. The maximum is the largest integer of the
  // kind, not the last count before the wrap: kind 2 reports 32767 but restarts after 31999.
  const std::int64_t table[][3] = {{2, 1000, 32767},
                                   {4, 10000, 2147483647},
                                   {8, 1000000, 9223372036854775807LL},
                                   {1, 0, 0},
                                   {3, 0, 0},
                                   {0, 0, 0}};
  for (const auto& row : table) {
    EXPECT_EQ(for_system_clock_rate(static_cast<std::int32_t>(row[0])), row[1]) << row[0];
    EXPECT_EQ(for_system_clock_max(static_cast<std::int32_t>(row[0])), row[2]) << row[0];
    if (row[1] == 0) EXPECT_EQ(for_system_clock_count(static_cast<std::int32_t>(row[0])), 0);
  }
}

TEST(SystemClock, CountsFollowTheHostClockAndNeverGoBack) {
  const std::int64_t host = static_cast<std::int64_t>(std::time(nullptr));
  std::int64_t last = for_system_clock_count(8);
  EXPECT_NEAR(static_cast<double>(last / 1000000), static_cast<double>(host), 2.0);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t c8 = for_system_clock_count(8);
    // Only kind 8 is checked for order; kinds 2 and 4 fall back to 0 when they wrap, so they are
    // checked for range.
    ASSERT_GE(c8, last);
    last = c8;
    const std::int64_t c2 = for_system_clock_count(2);
    ASSERT_GE(c2, 0);
    ASSERT_LE(c2, 31999);
    const std::int64_t c4 = for_system_clock_count(4);
    ASSERT_GE(c4, 0);
    ASSERT_LT(c4, 2147480000);
  }
  const std::int64_t c8 = for_system_clock_count(8);
  const std::int64_t c4 = for_system_clock_count(4);
  // Both counts come from the same clock: kind 4 is kind 8 in 100-microsecond
  // units, modulo 214748 seconds.
  const std::int64_t from8 = (c8 / 1000000 % 214748) * 10000 + c8 % 1000000 / 100;
  // 20000 units are two seconds, which allows for the time between the two calls.
  EXPECT_NEAR(static_cast<double>(c4), static_cast<double>(from8), 20000.0);
}

TEST(CpuTime, GrowsUnderWork) {
  // CPU time cannot be negative, so the -1 shows whether the call stored a result.
  float r4a = -1.0f;
  double r8a = -1.0;
  for_cpusec(&r4a);
  for_cpusec_t(&r8a);
  EXPECT_GE(r4a, 0.0f);
  EXPECT_GE(r8a, 0.0);
  const std::time_t start = std::time(nullptr);
  // volatile keeps the compiler from removing the loop whose work is being timed.
  volatile double sink = 0;
  double r8b = r8a;
  // Runs until 0.05 seconds of CPU time are used; the wall-clock limit of about ten seconds ends
  // the loop if the CPU clock stands still.
  while (r8b - r8a < 0.05 && std::time(nullptr) - start < 10) {
    for (int i = 0; i < 100000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
    for_cpusec_t(&r8b);
  }
  EXPECT_GE(r8b - r8a, 0.05);
  float r4b = -1.0f;
  for_cpusec(&r4b);
  EXPECT_GE(r4b, r4a);
  EXPECT_NEAR(r4b, r8b, 0.05);
}

// CPU_TIME counts seconds: over a busy loop of a fifth of a second on the
// wall clock, a single thread's CPU time advances by about as much and never
// by much more. The bounds are loose enough for a loaded machine and tight
// enough to catch a clock read in the wrong unit (a factor of 10 or more).
TEST(CpuTime, AdvancesInSecondsLikeTheWallClockOverABusyLoop) {
  using clock = std::chrono::steady_clock;
  // The first CPU reading is taken before the wall clock starts, so the CPU interval begins
  // slightly earlier; the 0.02 in the upper bound leaves room for that.
  double cpu0 = 0.0;
  for_cpusec_t(&cpu0);
  const clock::time_point wall0 = clock::now();
  volatile double sink = 0;
  double wall = 0.0;
  while (wall < 0.2) {
    for (int i = 0; i < 10000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
    wall = std::chrono::duration<double>(clock::now() - wall0).count();
  }
  double cpu1 = 0.0;
  for_cpusec_t(&cpu1);
  // Wall time is read again after the last CPU reading, so that it covers the end of the CPU
  // interval.
  wall = std::chrono::duration<double>(clock::now() - wall0).count();
  // For a wall time of 0.2 seconds the accepted CPU time runs from 0.05 to 0.24 seconds.
  EXPECT_GE(cpu1 - cpu0, 0.25 * wall) << "wall " << wall;
  EXPECT_LE(cpu1 - cpu0, 1.1 * wall + 0.02) << "wall " << wall;
}

}  // namespace
