#include "platform/plat_process.h"

#include <cstdlib>

namespace plat {

int run_command(const char* line) { return std::system(line); }

}  // namespace plat
