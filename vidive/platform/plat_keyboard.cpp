// Keyboard input on Linux: a terminal is switched to non-canonical mode
// without echo for the one read and switched back at once, so that the
// program's line input is unchanged between calls.
#include "platform/plat_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

// Raw mode for the life of the object; restored even when the read fails.
class RawTerminal {
 public:
  RawTerminal() {
    if (::tcgetattr(0, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(0, TCSANOW, &raw) == 0;
  }
  ~RawTerminal() {
    if (active_) ::tcsetattr(0, TCSANOW, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

int read_byte() {
  unsigned char c = 0;
  for (;;) {
    const ssize_t r = ::read(0, &c, 1);
    if (r == 1) return c;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool readable_now() {
  pollfd p{0, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace

bool input_is_terminal() { return ::isatty(0) == 1; }

int read_key() {
  if (!input_is_terminal()) return read_byte();
  RawTerminal raw;
  return read_byte();
}

// A terminal in canonical mode holds typed keys back until a line end, so
// the check is made in raw mode; keys already typed stay queued.
bool key_waiting() {
  if (!input_is_terminal()) return readable_now();
  RawTerminal raw;
  return readable_now();
}

void sleep_ms(std::int32_t ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void beep(std::uint32_t frequency, std::uint32_t duration_ms) {
  if (frequency != 0 && ::isatty(2) == 1) {
    const char bell = '\a';
    (void)!::write(2, &bell, 1);
  }
  sleep_ms(duration_ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(duration_ms));
}

}  // namespace plat
