// The program's arguments, environment variables, running other programs
// and the error number and error mode of the process.
#include <cerrno>
#include <cstring>

#include "for_alloc.h"
#include "for_globals.h"
#include "for_portlib.h"
#include "for_reentrancy.h"
#include "platform/plat_env.h"
#include "platform/plat_process.h"
#include "platform/plat_spawn.h"
#include "platform/platform.h"

namespace {

// Changes only ASCII a to z, in place and whatever the locale. GETENVQQ and SETENVQQ both pass
// names through it, so a variable set as "path" is found again as "Path".
void upper_case(char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - ('a' - 'A'));
}

// The cap keeps the cast from turning a huge length into a negative INTEGER(4).
std::int32_t text_length(const char* s) {
  const std::size_t n = std::strlen(s);
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(n);
}

// The argument vector of RUNQQ: the program's name, then the words of the
// command line split as the library splits its own command line (blanks
// outside double quotes), so that the program receives them as separate
// arguments and nothing in them is interpreted by a command processor.
struct ProgramArgs {
  std::int32_t count = 0;
  char** words = nullptr;
  const char** argv = nullptr;
  // The words are released through words[0], so that must happen before the vector itself is
  // freed; with a count of 0 there is no words[0] to read. This also cleans up after a build that
  // failed halfway.
  ~ProgramArgs() {
    if (words && count > 0) for__free_vm(words[0]);
    for__free_vm(words);
    for__free_vm(argv);
  }
  bool build(const char* program, const char* line) {
    if (for__split_command_line(line, &count, &words) != FOR_S_SUCCESS) return false;
    void* block = nullptr;
    // Two more entries than words: the program's name in front and the closing null. The line "a
    // b" gives 2 words and a block of 4 pointers.
    const std::uint32_t n = static_cast<std::uint32_t>(count) + 2;
    if (for__get_vm(n * sizeof(char*), 0, &block) != FOR_S_SUCCESS) return false;
    argv = static_cast<const char**>(block);
    argv[0] = program;
    // Only pointers are copied, so argv is usable only while words and the caller's program text
    // live.
    for (std::int32_t i = 0; i < count; ++i) argv[i + 1] = words[i];
    argv[count + 1] = nullptr;
    return true;
  }
};

}  // namespace

// The count includes argument 0, so GETARG accepts 0 to NARGS() - 1.
FOR_EXPORT std::int32_t NARGS() { return for__rtl.argc; }

FOR_EXPORT void GETARG(const std::int16_t* n, char* buffer, std::int32_t len,
                       std::int16_t* status) {
  // A null n becomes -1 and fails the range check below; buffer is then left unchanged.
  const std::int32_t i = n ? *n : -1;
  if (i < 0 || i >= for__rtl.argc || !for__rtl.argv || !for__rtl.argv[i]) {
    if (status) *status = -1;
    return;
  }
  const std::int32_t full = text_length(for__rtl.argv[i]);
  for__port_pad_copy(buffer, len, for__rtl.argv[i], full);
  // Reports the argument's own length, not the buffer's, held at the INTEGER(2) maximum: 40000 is
  // reported as 32767.
  if (status) *status = static_cast<std::int16_t>(full > 0x7FFF ? 0x7FFF : full);
}

FOR_EXPORT std::int32_t GETENVQQ(const char* name, std::int32_t name_len, char* value,
                                 std::int32_t value_len) {
  for_port_cstr key(name, name_len);
  if (!key.ok()) return 0;
  upper_case(key.text(), static_cast<std::size_t>(key.length()));
  const char* v = plat::env_value(key.text());
  if (!v) {
    errno = ENOENT;
    return 0;
  }
  const std::int32_t full = text_length(v);
  for__port_pad_copy(value, value_len, v, full);
  // The full length, even when value is shorter. An empty variable also gives 0, but only a
  // missing one sets ENOENT here.
  return full;
}

FOR_EXPORT for_logical_t SETENVQQ(const char* string, std::int32_t len) {
  for_port_cstr text(string, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  char* eq = std::strchr(text.text(), '=');
  if (!eq || eq == text.text()) {
    errno = EINVAL;
    return FOR_PORT_FALSE;
  }
  *eq = '\0';
  upper_case(text.text(), static_cast<std::size_t>(eq - text.text()));
  // Only the first '=' divides the text: "a=b=c" sets A to "b=c". With nothing after it, as in
  // "a=", a null value is passed instead of an empty string.
  const char* value = eq[1] != '\0' ? eq + 1 : nullptr;
  if (!plat::set_env(text.text(), value)) {
    errno = EINVAL;
    return FOR_PORT_FALSE;
  }
  return FOR_PORT_TRUE;
}

FOR_EXPORT std::int32_t RUNQQ(const char* filename, std::int32_t filename_len,
                              const char* commandline, std::int32_t commandline_len) {
  for_port_cstr program(filename, filename_len);
  for_port_cstr line(commandline, commandline_len);
  if (!program.ok() || !line.ok()) return -1;
  if (program.length() == 0) {
    errno = ENOENT;
    return -1;
  }
  ProgramArgs args;
  if (!args.build(program.text(), line.text())) {
    errno = ENOMEM;
    return -1;
  }
  const int status = plat::run_program(program.text(), args.argv);
  if (status < 0) {
    for__port_fail_system();
    return -1;
  }
  return status;
}

FOR_EXPORT for_logical_t SYSTEMQQ(const char* command, std::int32_t len) {
  for_port_cstr line(command, len);
  if (!line.ok()) return FOR_PORT_FALSE;
  // Only -1 counts as failure; any other result, non-zero ones included, gives true.
  return plat::run_command(line.text()) == -1 ? FOR_PORT_FALSE : FOR_PORT_TRUE;
}

FOR_EXPORT std::int32_t GETLASTERRORQQ() { return errno; }

FOR_EXPORT void SETERRORMODEQQ(const for_logical_t* flag) {
  const std::uint32_t mode = plat::error_mode();
  // The flag is the inverse of the bit: true clears it, false or a null flag sets it. The other
  // mode bits are kept.
  if (flag && *flag) plat::set_error_mode(mode & ~plat::kSemFailCriticalErrors);
  else plat::set_error_mode(mode | plat::kSemFailCriticalErrors);
}

FOR_EXPORT std::int32_t GETCONFIGQQ() { return 0; }

FOR_EXPORT void _FFunusedqq() {}
