// Running a program by name with an argument vector, without a command
// processor: nothing in the arguments is interpreted.
#pragma once

namespace plat {

// Starts the program (looked up along PATH when the name has no slash) with
// argv (argv[0] first, null-terminated), waits for it and returns its exit
// status; a program ended by a signal gives 128 plus the signal number.
// Returns -1 with the last error set when it cannot be started.
int run_program(const char* program, const char* const* argv);

}  // namespace plat
