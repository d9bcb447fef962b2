// The exit handler run at the end of the program by for_rtl_finish_, STOP,
// EXIT and severe reports. For now its only step is the last one: the
// exception-context record is released.
#include "for_globals.h"
#include "for_reentrancy.h"

std::int32_t for__exit_handler() {
  for__free_exc_context();
  return 0;
}
