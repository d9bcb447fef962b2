// The clock routines: the local date and time in INTEGER(2) fields, setting
// them, and packing local times into seconds since 1970 and back.
#include "for_portlib.h"
#include "platform/plat_clock.h"
#include "platform/plat_time.h"

namespace {

// Narrows by cast without a range check; calendar and clock fields of present-day dates fit
// easily.
std::int16_t field(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Sets the clock to a local time; an error leaves it as it was. The host
// decides the privilege itself: without it the change fails.
for_logical_t set_clock(const plat::CivilTime& civil, std::int32_t millisecond) {
  return plat::set_local_time(civil, millisecond) ? FOR_PORT_TRUE : FOR_PORT_FALSE;
}

}  // namespace

FOR_EXPORT void GETTIM(std::int16_t* hour, std::int16_t* minute, std::int16_t* second,
                       std::int16_t* hundredths) {
  // All four fields come from one reading, so they cannot straddle a change of second. Hundredths
  // are cut, not rounded: 987 milliseconds give 98.
  const plat::LocalNow now = plat::local_now();
  *hour = field(now.civil.hour);
  *minute = field(now.civil.minute);
  *second = field(now.civil.second);
  *hundredths = field(now.millisecond / 10);
}

FOR_EXPORT void GETDAT(std::int16_t* year, std::int16_t* month, std::int16_t* day) {
  const plat::LocalNow now = plat::local_now();
  *year = field(now.civil.year);
  *month = field(now.civil.month);
  *day = field(now.civil.day);
}

FOR_EXPORT for_logical_t SETTIM(const std::int16_t* hour, const std::int16_t* minute,
                                const std::int16_t* second, const std::int16_t* hundredths) {
  // Today's local date is read first, since the clock is set as a whole and the caller gives only
  // the time of day.
  plat::LocalNow now = plat::local_now();
  now.civil.hour = *hour;
  now.civil.minute = *minute;
  now.civil.second = *second;
  // Hundredths become milliseconds, so 99 is passed on as 990.
  return set_clock(now.civil, 10 * *hundredths);
}

FOR_EXPORT for_logical_t SETDAT(const std::int16_t* year, const std::int16_t* month,
                                const std::int16_t* day) {
  // The counterpart of SETTIM: the current time of day, down to its milliseconds, is carried over
  // and only the date is replaced.
  plat::LocalNow now = plat::local_now();
  now.civil.year = *year;
  now.civil.month = *month;
  now.civil.day = *day;
  return set_clock(now.civil, now.millisecond);
}

FOR_EXPORT void PACKTIMEQQ(std::int32_t* timedate, const std::int16_t* year,
                           const std::int16_t* month, const std::int16_t* day,
                           const std::int16_t* hour, const std::int16_t* minute,
                           const std::int16_t* second) {
  // Zeroing gives the two fields not filled below, day of year and day of week, a defined value.
  plat::CivilTime civil{};
  civil.year = *year;
  civil.month = *month;
  civil.day = *day;
  civil.hour = *hour;
  civil.minute = *minute;
  civil.second = *second;
  // The conversion is done in 64 bits and checked before narrowing, so 2147483648 yields -1
  // instead of wrapping to a negative time. The value -1 is also the valid moment one second
  // before 1970 UTC, so it does not by itself prove failure.
  std::int64_t seconds = -1;
  if (!plat::make_local_time(civil, &seconds) || seconds < INT32_MIN || seconds > INT32_MAX)
    seconds = -1;
  *timedate = static_cast<std::int32_t>(seconds);
}

FOR_EXPORT void UNPACKTIMEQQ(const std::int32_t* timedate, std::int16_t* year,
                             std::int16_t* month, std::int16_t* day, std::int16_t* hour,
                             std::int16_t* minute, std::int16_t* second) {
  plat::CivilTime civil{};
  // The current zone rules apply, so a value packed under another TZ unpacks to different fields.
  // A timedate of -1 gets no special treatment: it converts as the last second of 1969 UTC.
  if (!plat::local_time(*timedate, &civil)) {
    *year = *month = *day = *hour = *minute = *second = -1;
    // Leaving here keeps the -1 marks; the copies below would replace them with the zeros that a
    // failed local_time leaves in civil.
    return;
  }
  *year = field(civil.year);
  *month = field(civil.month);
  *day = field(civil.day);
  *hour = field(civil.hour);
  *minute = field(civil.minute);
  *second = field(civil.second);
}
