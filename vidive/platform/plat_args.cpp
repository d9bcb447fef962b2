// Command-line arguments on Linux: read once from /proc/self/cmdline, whose
// arguments are NUL-separated.
#include "platform/plat_args.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr std::int32_t kMaxArgs = 256;
// Bytes past this limit are not read, so an argument that straddles it is cut short.
constexpr std::size_t kMaxText = 1 << 16;

struct Args {
  bool loaded;
  std::int32_t count;
  // One heap block holds the argument texts and argv points into it, so it stays allocated once
  // loaded and the pointers from arg_value remain good.
  char* text;
  const char* argv[kMaxArgs];
};

Args g_args;  // zero-initialised

void load() {
  g_args.loaded = true;
  int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char* text = static_cast<char*>(std::malloc(kMaxText + 1));
  std::size_t len = 0;
  while (text && len < kMaxText) {
    ssize_t r = ::read(fd, text + len, kMaxText - len);
    if (r <= 0) break;
    len += static_cast<std::size_t>(r);
  }
  ::close(fd);
  if (!text) return;
  text[len] = '\0';
  g_args.text = text;
  // For the five bytes a, NUL, b, c, NUL, i goes 0, 2, 5 and two arguments result. An empty
  // argument still takes a slot, since its NUL alone moves i by one.
  for (std::size_t i = 0; i < len && g_args.count < kMaxArgs;) {
    g_args.argv[g_args.count++] = text + i;
    i += std::strlen(text + i) + 1;
  }
}

}  // namespace

std::int32_t arg_count() {
  if (!g_args.loaded) load();
  return g_args.count;
}

const char* arg_value(std::int32_t i) {
  if (!g_args.loaded) load();
  return i >= 0 && i < g_args.count ? g_args.argv[i] : nullptr;
}

}  // namespace plat
