// Clock services: the wall clock, local and universal broken-down time,
// process CPU time and the C run-time's clock and time values. The rest of
// the library reads the host's clocks only through these calls.
#pragma once

#include <cstdint>

namespace plat {

// The wall clock: whole seconds since 1970-01-01 00:00:00 UTC and the
// nanoseconds of the current second (0 to 999999999).
struct WallTime {
  std::int64_t seconds;
  std::int32_t nanoseconds;
};
WallTime wall_clock();

// A broken-down time: year with its century, month 1 to 12, day of the month
// 1 to 31, hour, minute, second, day of the year 0 to 365, day of the week
// 0 (Sunday) to 6.
struct CivilTime {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::int32_t hour;
  std::int32_t minute;
  std::int32_t second;
  std::int32_t day_of_year;
  std::int32_t day_of_week;
};

// The moment `seconds` (since 1970, UTC) in the host's current time zone,
// as the zone is set at the moment of the call, and in UTC. Both return
// false, leaving *out zeroed, when the moment cannot be converted.
bool local_time(std::int64_t seconds, CivilTime* out);
bool universal_time(std::int64_t seconds, CivilTime* out);

// The local date and time now with its milliseconds.
struct LocalNow {
  CivilTime civil;
  std::int32_t millisecond;
};
LocalNow local_now();

// The CPU time of the process, user and kernel together, in 100-nanosecond
// units. Returns false when the host cannot tell.
bool process_cpu_time(std::uint64_t* units);

// The C run-time's clock (processor time in milliseconds, -1 when not
// available) and time (seconds since 1970, cut to 32 bits).
std::int32_t crt_clock_ms();
std::int32_t crt_time();

}  // namespace plat
