// The console control handler installed at start-up. For now it passes every
// event on, so that each one ends the process as its signal's default action
// does.
#include "for_reentrancy.h"

bool for__console_ctrl_handler(std::uint32_t) { return false; }
