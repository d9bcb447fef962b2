// Library start-up and shutdown: the entry points the compiled main program
// calls, and the internal steps of start-up that other modules provide or
// tests reach.
#pragma once

#include <cstdint>

#include "for_types.h"

FOR_EXPORT std::int32_t for_rtl_init_(std::int32_t* argc, char** argv);
FOR_EXPORT std::int32_t for_rtl_finish_();
FOR_EXPORT std::int32_t for_set_reentrancy(std::int32_t* mode);
FOR_EXPORT std::int32_t for_active_processes();

// Reentrancy mode argument that only asks for the mode in force.
constexpr std::int32_t FOR_REENTRANCY_INQUIRE = 3;

// The console control handler (control-C, control-BREAK, window close)
// installed at start-up. Returns false for an event it passes on; for the
// events it handles it does not return.
bool for__console_ctrl_handler(std::uint32_t event);

// The exit handler run by for_rtl_finish_, STOP, EXIT and severe reports.
std::int32_t for__exit_handler();
// Set by the exit handler on entry and never cleared.
extern std::int32_t for__exit_in_progress;

// Splits a command line into *argc arguments at *argv: one heap block for
// the vector and one for the texts, each argument NUL-terminated after the
// previous one. On running out of memory the arguments found so far stay
// and the allocator's condition code is returned. *argc and *argv must be 0
// and null on entry.
for_cond_t for__split_command_line(const char* text, std::int32_t* argc, char*** argv);
