// Setting the clock and converting local broken-down times to moments.
#pragma once

#include <cstdint>

#include "platform/plat_time.h"

namespace plat {

// The moment (seconds since 1970) of a local date and time, the fields
// normalised as the C library does and daylight saving determined by the
// zone rules. False when the moment cannot be represented.
bool make_local_time(const CivilTime& local, std::int64_t* seconds);

// Sets the system clock to the local date and time with its milliseconds.
// Needs the privilege to set the clock: without it, false with last error
// 1314 (a required privilege is not held).
bool set_local_time(const CivilTime& local, std::int32_t millisecond);

// Test hook: when set, set_local_time hands the moment it would set (seconds
// since 1970, milliseconds) to this function and returns its result instead
// of touching the clock.
extern bool (*test_clock_setter)(std::int64_t seconds, std::int32_t millisecond);

}  // namespace plat
