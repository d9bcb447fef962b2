// Process services: running a command line through the command processor.
#pragma once

namespace plat {

// Runs the line through the system's command processor and waits for it.
// Returns its exit status, or -1 when no command processor could be run.
int run_command(const char* line);

}  // namespace plat
