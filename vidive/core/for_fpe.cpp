// The floating-point settings of the program: the FPE settings word, which
// sets the exception masks of both the x87 unit and SSE, the trap counters,
// the control and status word routines of the portability library, and
// the check for the faulty division of early Pentium processors.
#include "for_fpe.h"

#include "for_catalog.h"
#include "for_diags.h"
#include "for_globals.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kEnableUnderflow =
    FOR_FPE_TRAP_UNDERFLOW | FOR_FPE_MSG_UNDERFLOW | FOR_FPE_REPAIR_UNDERFLOW;

}  // namespace

// The exception flags are cleared first: an exception that happened while
// it was masked would otherwise trap at the next x87 instruction once its
// mask is gone.
FOR_EXPORT std::uint32_t for_set_fpe_(const std::uint32_t* settings) {
  const std::uint32_t previous = for__rtl.fpe_settings;
  for__rtl.fpe_settings = *settings;
  plat::clear_fp_status();
  for__load_fpe_control_word(*settings);
  return previous;
}

FOR_EXPORT std::uint32_t for_get_fpe_() { return for__rtl.fpe_settings; }

FOR_EXPORT void for_enable_underflow() { for__rtl.fpe_settings |= kEnableUnderflow; }

FOR_EXPORT void for_get_fpe_counts_(std::int32_t n, std::int32_t* counts) {
  if (n > 4) n = 4;
  for (std::int32_t i = 0; i < n; ++i) counts[i] = static_cast<std::int32_t>(for__rtl.fpe_counts[i]);
}

FOR_EXPORT void SCWRQQ(std::uint16_t* control) { *control = plat::x87_control_word(); }

// SSE follows the masks and the rounding of the loaded word, so that code
// compiled for either unit behaves alike.
FOR_EXPORT void LCWRQQ(const std::uint16_t* control) {
  plat::clear_fp_status();
  plat::load_x87_control_word_both(*control);
}

// The SSE exception flags are merged in: they are where code compiled for
// SSE leaves its exceptions.
FOR_EXPORT void SSWRQQ(std::uint16_t* status) {
  *status = static_cast<std::uint16_t>(plat::x87_status_word() | (plat::mxcsr() & 0x3Fu));
}

FOR_EXPORT void for_check_flawed_pentium() {
  volatile double x = 4195835.0, y = 3145727.0;
  const double r = x - (x / y) * y;
  if (r != 0.0 && !for_check_env_name("FOR_RUN_FLAWED_PENTIUM"))
    for__report_error(FOR_S_PENFDIFLA, 0);
}
