// Date and time intrinsics (module for_date_time): the exported entries and
// the steps they are built from, each taking the moment it works on so that
// a given instant gives a known result.
#pragma once

#include <cstdint>

#include "for_entries.h"  // the date and time entries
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
