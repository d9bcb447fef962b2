// Clock setting on Linux: mktime for the local moment, clock_settime for
// the change, which needs the capability to set the system time.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "platform/plat_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/plat_errno.h"
#include "platform/platform.h"

namespace plat {

bool (*test_clock_setter)(std::int64_t seconds, std::int32_t millisecond) = nullptr;

namespace {
constexpr std::uint32_t kErrorPrivilegeNotHeld = 1314;
}

bool make_local_time(const CivilTime& local, std::int64_t* seconds) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  tzset();
  errno = 0;
  const time_t t = std::mktime(&tm);
  // -1 is also the moment one second before 1970; mktime tells them apart
  // by setting errno only on failure.
  if (t == static_cast<time_t>(-1) && errno != 0) return false;
  *seconds = static_cast<std::int64_t>(t);
  return true;
}

bool set_local_time(const CivilTime& local, std::int32_t millisecond) {
  std::int64_t seconds = 0;
  if (!make_local_time(local, &seconds)) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  if (test_clock_setter) return test_clock_setter(seconds, millisecond);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>(millisecond) * 1000000L;
  if (::clock_settime(CLOCK_REALTIME, &ts) != 0) {
    if (errno == EPERM) set_last_error(kErrorPrivilegeNotHeld);
    else set_last_error_from_errno(errno);
    return false;
  }
  return true;
}

}  // namespace plat
