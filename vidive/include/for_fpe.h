// The program's floating-point settings and the exception filter: the
// entry points the compiled program and the portability library call, and
// the installation of the filter at start-up.
#pragma once

#include <cstdint>

#include "for_types.h"

namespace plat {
struct ExceptionPointers;
}

FOR_EXPORT std::uint32_t for_set_fpe_(const std::uint32_t* settings);
FOR_EXPORT std::uint32_t for_get_fpe_();
FOR_EXPORT void for_enable_underflow();
FOR_EXPORT void for_get_fpe_counts_(std::int32_t n, std::int32_t* counts);
FOR_EXPORT void SCWRQQ(std::uint16_t* control);
FOR_EXPORT void LCWRQQ(const std::uint16_t* control);
FOR_EXPORT void SSWRQQ(std::uint16_t* status);
FOR_EXPORT void for_check_flawed_pentium();
// Raises the general trap with the code; the filter reports it. Does not
// return.
FOR_EXPORT void for_raise_gentrap(std::int32_t code);

// The exception filter: caller_record (may be null) is the compiled
// frame's own record, pointers the exception. Returns -1 to continue
// execution at the context, 0 to pass the exception on, 1 to run the
// handler of the frame that installed the filter.
FOR_EXPORT std::int32_t for__nt_signal_handler(void* caller_record,
                                               plat::ExceptionPointers* pointers);

// Catches the processor's faults and traps for the filter; run at start-up.
void for__install_exception_filter();
