// Services of the C run-time that the library shows to its users as they are.
#pragma once

#include <cstdint>

namespace plat {

// The C run-time's message text for an error number (what strerror gives),
// or null when the number is outside the run-time's table of texts.
const char* crt_error_text(std::uint32_t err);

}  // namespace plat
