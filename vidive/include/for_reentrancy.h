// Library start-up and shutdown: the entry points the compiled main program
// calls, and the internal steps of start-up that other modules provide or
// tests reach.
#pragma once

#include <cstdint>

#include "for_entries.h"  // for_rtl_init_, for_rtl_finish_
#include "for_types.h"

// Reentrancy mode argument that only asks for the mode in force.
constexpr std::int32_t FOR_REENTRANCY_INQUIRE = 3;

// The console control handler (control-C, control-BREAK, window close)
// installed at start-up; it runs in the signal handler of the event, on
// the interrupted thread (how names the signal). Returns false for an
// event it passes on; for the events it handles it does not return,
// except that an event arriving while the exit handler runs is left to it.
bool for__console_ctrl_handler(std::uint32_t event, int how);

// The exit handler run by for_rtl_finish_, STOP, EXIT and severe reports.
std::int32_t for__exit_handler();
// Set by the exit handler on entry and never cleared.
extern std::int32_t for__exit_in_progress;
// Nonzero while the exit handler runs.
extern volatile std::int32_t for__exit_running;
// Set while a console event closes the units.
extern volatile std::int32_t for__console_event_active;
// The signal of a console event that came while the exit handler ran; the
// exit handler ends the process by it when it is done.
extern volatile std::int32_t for__console_event_deferred;

// Splits a command line into *argc arguments at *argv: one heap block for
// the vector and one for the texts, each argument NUL-terminated after the
// previous one. On running out of memory the arguments found so far stay
// and the allocator's condition code is returned. *argc and *argv must be 0
// and null on entry.
for_cond_t for__split_command_line(const char* text, std::int32_t* argc, char*** argv);
