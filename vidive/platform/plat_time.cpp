// Clock services on Linux: clock_gettime for the wall and CPU clocks, the
// C library's zone rules for local time. Time values are 64-bit here so
// that moments after January 2038 still convert.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "platform/plat_time.h"

#include <cstring>
#include <ctime>

namespace plat {

namespace {

void copy_civil(const std::tm& tm, CivilTime* out) {
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->day_of_year = tm.tm_yday;
  out->day_of_week = tm.tm_wday;
}

}  // namespace

WallTime wall_clock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return WallTime{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

bool local_time(std::int64_t seconds, CivilTime* out) {
  std::memset(out, 0, sizeof *out);
  // The zone is read again at every call, as a change of TZ takes effect at
  // once on the host this layer stands in for.
  tzset();
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return false;
  copy_civil(tm, out);
  return true;
}

bool universal_time(std::int64_t seconds, CivilTime* out) {
  std::memset(out, 0, sizeof *out);
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return false;
  copy_civil(tm, out);
  return true;
}

LocalNow local_now() {
  const WallTime now = wall_clock();
  LocalNow out{};
  local_time(now.seconds, &out.civil);
  out.millisecond = now.nanoseconds / 1000000;
  return out;
}

bool process_cpu_time(std::uint64_t* units) {
  timespec ts{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return false;
  *units = static_cast<std::uint64_t>(ts.tv_sec) * 10000000u +
           static_cast<std::uint64_t>(ts.tv_nsec) / 100u;
  return true;
}

std::int32_t crt_clock_ms() {
  const std::clock_t c = std::clock();
  if (c == static_cast<std::clock_t>(-1)) return -1;
  return static_cast<std::int32_t>(static_cast<long long>(c) * 1000 / CLOCKS_PER_SEC);
}

std::int32_t crt_time() {
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
}

}  // namespace plat
