// The process's command-line arguments, as the system hands them to the
// program (argument 0 is the program's name).
#pragma once

#include <cstdint>

namespace plat {

// The number of arguments, including the program's name.
std::int32_t arg_count();

// The argument i (0 is the program), or null when there is none.
const char* arg_value(std::int32_t i);

}  // namespace plat
