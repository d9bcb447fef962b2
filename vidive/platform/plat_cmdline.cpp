// The process command line, rebuilt as one quoted text from the kernel's
// NUL-separated record of the arguments.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace plat {

namespace {

char g_empty_line[1] = {'\0'};
char* g_command_line = nullptr;
pthread_once_t g_command_line_once = PTHREAD_ONCE_INIT;

bool needs_quotes(const char* arg, std::size_t len) {
  if (len == 0) return true;
  for (std::size_t i = 0; i < len; ++i)
    if (arg[i] == '"' || is_cmdline_space(arg[i])) return true;
  return false;
}

// Appends one byte, counting it even where it does not fit.
struct Output {
  char* out;
  std::size_t size;
  std::size_t len = 0;
  void put(char c) {
    if (len + 1 < size) out[len] = c;
    ++len;
  }
};

// An argument that needs them is wrapped in double quotes. Inside the quoted
// stretch a double quote is written as two double quotes, which give one
// quote and close the stretch, followed by a third that opens it again.
void quote_argument(const char* arg, std::size_t len, Output& o) {
  if (!needs_quotes(arg, len)) {
    for (std::size_t i = 0; i < len; ++i) o.put(arg[i]);
    return;
  }
  o.put('"');
  for (std::size_t i = 0; i < len; ++i) {
    if (arg[i] == '"') {
      o.put('"');
      o.put('"');
    }
    o.put(arg[i]);
  }
  o.put('"');
}

// Reads the whole of /proc/self/cmdline into a heap block; *len receives
// its length. Null when it cannot be read.
char* read_proc_cmdline(std::size_t* len) {
  int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::size_t cap = 4096, used = 0;
  char* buf = static_cast<char*>(std::malloc(cap));
  while (buf) {
    if (used == cap) {
      char* grown = static_cast<char*>(std::realloc(buf, cap * 2));
      if (!grown) { std::free(buf); buf = nullptr; break; }
      buf = grown;
      cap *= 2;
    }
    ssize_t n = ::read(fd, buf + used, cap - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { std::free(buf); buf = nullptr; break; }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  *len = used;
  return buf;
}

void build_command_line() {
  std::size_t len = 0;
  char* args = read_proc_cmdline(&len);
  if (!args) return;
  std::size_t need = quote_command_line(args, len, nullptr, 0) + 1;
  char* line = static_cast<char*>(std::malloc(need));
  if (line) {
    quote_command_line(args, len, line, need);
    g_command_line = line;
  }
  std::free(args);
}

}  // namespace

std::size_t quote_command_line(const char* args, std::size_t len, char* out, std::size_t size) {
  Output o{out, size};
  std::size_t start = 0;
  while (start < len) {
    std::size_t end = start;
    while (end < len && args[end] != '\0') ++end;
    if (start > 0) o.put(' ');
    quote_argument(args + start, end - start, o);
    start = end + 1;
  }
  if (size) out[o.len < size ? o.len : size - 1] = '\0';
  return o.len;
}

const char* command_line() {
  pthread_once(&g_command_line_once, build_command_line);
  return g_command_line ? g_command_line : g_empty_line;
}

}  // namespace plat
