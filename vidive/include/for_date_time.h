// Date and time intrinsics (module for_date_time): the exported entries and
// the steps they are built from, each taking the moment it works on so that
// a given instant gives a known result.
#pragma once

#include <cstdint>

#include "for_types.h"
#include "platform/plat_time.h"

// The epoch clock: seconds since 1970 (UTC) and nanoseconds.
plat::WallTime for__epoch_clock();

// "DD-MON-YY" (9 characters) and "hh:mm:ss" (8 characters), no NUL.
void for__date_text(const plat::CivilTime& local, char out[9]);
void for__time_text(const plat::CivilTime& local, char out[8]);

// The zone offset in minutes east of UTC from the same moment broken down
// in local time and in UTC.
std::int32_t for__zone_offset(const plat::CivilTime& local, const plat::CivilTime& utc);

// DATE_AND_TIME at the given moment.
void for__date_and_time_at(plat::WallTime now, char* date, std::int32_t date_len, char* time,
                           std::int32_t time_len, char* zone, std::int32_t zone_len, void* values,
                           std::int32_t kind);

// Seconds since local midnight (rounded toward zero to the kind) minus x,
// plus 86400 when negative.
float for__secnds_r4(const plat::LocalNow& now, float x);
double for__secnds_r8(const plat::LocalNow& now, double x);

// SYSTEM_CLOCK's count of a kind at the given moment.
std::int64_t for__clock_count(plat::WallTime now, std::int32_t kind);

FOR_EXPORT void for_date(char* buf, std::int32_t len);
FOR_EXPORT void for_date_numeric(void* buf, std::int32_t len);
FOR_EXPORT void for_time(char* buf, std::int32_t len);
FOR_EXPORT void for_time_numeric(void* buf, std::int32_t len);
FOR_EXPORT void for_idate(std::int16_t* m, std::int16_t* d, std::int16_t* y);
FOR_EXPORT void for_jdate(std::int32_t* m, std::int32_t* d, std::int32_t* y);
FOR_EXPORT void for_kdate(std::int64_t* m, std::int64_t* d, std::int64_t* y);
FOR_EXPORT void for_date_and_time(char* date, std::int32_t date_len, char* time,
                                  std::int32_t time_len, char* zone, std::int32_t zone_len,
                                  void* values, std::int32_t kind);
FOR_EXPORT float for_secnds(const float* x);
FOR_EXPORT double for_secnds_t(const double* x);
FOR_EXPORT void for_cpusec(float* result);
FOR_EXPORT void for_cpusec_t(double* result);
FOR_EXPORT std::int64_t for_system_clock_count(std::int32_t kind);
FOR_EXPORT std::int64_t for_system_clock_rate(std::int32_t kind);
FOR_EXPORT std::int64_t for_system_clock_max(std::int32_t kind);
