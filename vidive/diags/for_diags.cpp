// Placeholder report path until the message catalog is in: writes the error
// number and ends the process on a severe code.
#include "for_diags.h"

#include <cstdio>

#include "platform/platform.h"

for_cond_t for__report_error_v(for_cond_t code, int, va_list) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "vidive: (%d)\r\n", for_cond_number(code));
  plat::write(plat::std_handle(plat::kStdError), line, static_cast<std::uint32_t>(n), nullptr);
  if (for_cond_severity(code) == FOR_SEV_SEVERE) plat::exit_process(code);
  return code;
}

for_cond_t for__report_error(for_cond_t code, int count, ...) {
  va_list ap;
  va_start(ap, count);
  for_cond_t r = for__report_error_v(code, count, ap);
  va_end(ap);
  return r;
}
