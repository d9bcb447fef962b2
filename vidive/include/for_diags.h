// Reporting of condition codes. for__report_error writes the report of a
// condition code with its printf-style insert values to the diagnostic
// stream; a severe code ends the process.
#pragma once

#include <cstdarg>

#include "for_types.h"

for_cond_t for__report_error(for_cond_t code, int count, ...);
for_cond_t for__report_error_v(for_cond_t code, int count, va_list inserts);

// Internal consistency check: reports error 8 with the module and line.
#define FOR_BUG_CHECK(module) for__report_error(FOR_S_BUG_CHECK, 2, module, __LINE__)
