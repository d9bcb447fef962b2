#include "platform/plat_crt.h"

#include <cstring>

namespace plat {

namespace {
// Error numbers 1 to kCrtErrorCount - 1 have texts.
constexpr std::uint32_t kCrtErrorCount = 134;
thread_local char t_text[256];
}  // namespace

const char* crt_error_text(std::uint32_t err) {
  if (err < 1 || err >= kCrtErrorCount) return nullptr;
  return strerror_r(static_cast<int>(err), t_text, sizeof t_text);
}

}  // namespace plat
