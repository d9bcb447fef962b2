// SECNDS, CPU_TIME and SYSTEM_CLOCK (module for_system_clock).
#include <cfenv>

#include "for_date_time.h"
#include "for_entries.h"

namespace {

// The seconds since midnight of a local time, rounded toward zero to the
// result kind: the whole seconds are exact, the milliseconds are scaled by
// 0.001 and added with the rounding mode set to chop, then narrowed under
// the same mode.
template <typename R>
R seconds_since_midnight(const plat::LocalNow& now) {
  const int saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  // Every operand is read through a volatile after the mode is set, so the
  // arithmetic cannot move out of the chopped section.
  const volatile double whole =
      static_cast<double>(now.civil.hour * 3600 + now.civil.minute * 60 + now.civil.second);
  const volatile double ms = static_cast<double>(now.millisecond);
  const volatile double frac = ms * 0.001;
  const volatile double sum = whole + frac;
  const volatile R t = static_cast<R>(sum);
  std::fesetround(saved);
  return t;
}

template <typename R>
R secnds_from(const plat::LocalNow& now, R x) {
  R d = seconds_since_midnight<R>(now) - x;
  if (d < 0) d += static_cast<R>(86400.0);
  return d;
}

double cpu_seconds() {
  std::uint64_t units = 0;
  if (plat::process_cpu_time(&units)) return static_cast<double>(units) * 1.0e-7;
  return static_cast<double>(plat::crt_clock_ms()) * 0.001;
}

}  // namespace

float for__secnds_r4(const plat::LocalNow& now, float x) { return secnds_from<float>(now, x); }
double for__secnds_r8(const plat::LocalNow& now, double x) { return secnds_from<double>(now, x); }

std::int64_t for__clock_count(plat::WallTime now, std::int32_t kind) {
  const std::int64_t s = now.seconds;
  const std::int64_t n = now.nanoseconds;
  switch (kind) {
    case 2:
      return (s % 32) * 1000 + n / 1000000;
    case 4:
      return (s % 214748) * 10000 + n / 100000;
    case 8:
      return s * 1000000 + n / 1000;
    default:
      return 0;
  }
}

FOR_EXPORT float for_secnds(const float* x) { return for__secnds_r4(plat::local_now(), *x); }

FOR_EXPORT double for_secnds_t(const double* x) { return for__secnds_r8(plat::local_now(), *x); }

FOR_EXPORT void for_cpusec(float* result) { *result = static_cast<float>(cpu_seconds()); }

FOR_EXPORT void for_cpusec_t(double* result) { *result = cpu_seconds(); }

FOR_EXPORT std::int64_t for_system_clock_count(std::int32_t kind) {
  return for__clock_count(for__epoch_clock(), kind);
}

FOR_EXPORT std::int64_t for_system_clock_rate(std::int32_t kind) {
  switch (kind) {
    case 2:
      return 1000;
    case 4:
      return 10000;
    case 8:
      return 1000000;
    default:
      return 0;
  }
}

FOR_EXPORT std::int64_t for_system_clock_max(std::int32_t kind) {
  switch (kind) {
    case 2:
      return 32767;
    case 4:
      return 2147483647;
    case 8:
      return 9223372036854775807LL;
    default:
      return 0;
  }
}
