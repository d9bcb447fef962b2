// Process services: running a command line through the command processor,
// and the broken-pipe signal.
#pragma once

namespace plat {

// Runs the line through the system's command processor and waits for it.
// Returns its exit status, or -1 when no command processor could be run.
// The command starts with the broken-pipe signal in its default state even
// while the library ignores it.
int run_command(const char* line);

// Ignores the broken-pipe signal unless the program has a disposition of
// its own for it, so that a write to a pipe without a reader fails with an
// error the library reports instead of ending the process.
void ignore_broken_pipe();

}  // namespace plat
