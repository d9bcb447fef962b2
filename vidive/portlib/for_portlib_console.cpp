// Keyboard and console: single keys, a line from unit 5, the speaker and
// sleeping.
#include "for_lub.h"
#include "for_portlib.h"
#include "for_portlib_units.h"
#include "platform/plat_keyboard.h"

namespace {

constexpr std::int32_t kConsoleUnit = 5;
constexpr std::int32_t kLineLimit = 127;

// Connects unit 5 when needed and ends a line its file's last output left
// open, so that the key is read on a fresh line.
void prepare_console() {
  for__port_unit u;
  if (u.acquire(kConsoleUnit, FOR_STMT_CONSOLE_READ, true)) for__port_end_open_line(u.lub);
}

}  // namespace

FOR_EXPORT void GETCHARQQ(char* result, std::int32_t result_len) {
  prepare_console();
  const int key = plat::read_key();
  const char c = key < 0 ? '\0' : static_cast<char>(key);
  for__port_pad_copy(result, result_len, &c, 1);
}

FOR_EXPORT for_logical_t PEEKCHARQQ() {
  return plat::key_waiting() ? FOR_PORT_TRUE : FOR_PORT_FALSE;
}

FOR_EXPORT std::int32_t GETSTRQQ(char* buffer, std::int32_t len) {
  const std::int32_t limit = (len < kLineLimit ? len : kLineLimit) - 2;
  char line[kLineLimit];
  std::int32_t count = 0;
  const std::int32_t unit = kConsoleUnit;
  for (;;) {
    const std::int32_t c = __msportlib_d_readchar(&unit);
    if (c < 0 || c == '\n') break;
    if (count >= limit) break;  // the character at the limit is dropped
    line[count++] = static_cast<char>(c);
  }
  for__port_pad_copy(buffer, len, line, count);
  return count;
}

FOR_EXPORT void BEEPQQ(const std::int32_t* frequency, const std::int32_t* duration) {
  const std::int32_t ms = *duration > 0 ? *duration : 0;
  plat::beep(*frequency > 0 ? static_cast<std::uint32_t>(*frequency) : 0,
             static_cast<std::uint32_t>(ms));
}

FOR_EXPORT void SLEEPQQ(const std::int32_t* duration) { plat::sleep_ms(*duration); }
