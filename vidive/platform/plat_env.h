// Changing the process environment.
#pragma once

namespace plat {

// Sets NAME to value (replacing it), or removes NAME when value is null.
// False with the last error set when the name is empty or holds "=", or
// memory runs out.
bool set_env(const char* name, const char* value);

}  // namespace plat
