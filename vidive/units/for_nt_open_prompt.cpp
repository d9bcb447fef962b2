// The name prompt: a blank file name is taken from the next unused
// command-line argument, or asked for on the console until a non-blank line
// is typed.
#include <cstdio>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_open_internal.h"
#include "for_put.h"
#include "platform/plat_args.h"
#include "platform/plat_file.h"

const char* const* for__name_args = nullptr;
std::int32_t for__name_arg_count = 0;
std::int32_t for__name_arg_next = 1;

namespace {

// Compile-time option bits that the console units take over from the unit
// being opened.
constexpr std::uint32_t kOptionModeBits = lub_mode::COMPAT | lub_mode::COMPAT_ERRNUMS |
                                          lub_mode::STANDARD_LAYOUT | lub_mode::QUIET_CONVERSION;
constexpr std::uint32_t kOptionOptionBits = lub_option::NO_FULL_PATH | lub_option::LIST_COMPAT |
                                            lub_option::UNFORMATTED_IS_COMPAT;

// Copies text without its leading blanks and trailing blanks and NULs into
// name. A name longer than FOR_NAME_MAX is error 43, never cut into the
// name of another file: name then holds its first FOR_NAME_MAX characters,
// for the report.
for_cond_t trim_copy(const char* text, std::size_t len, char* name) {
  std::size_t i = 0;
  while (i < len && text[i] == ' ') ++i;
  while (len > i && (text[len - 1] == ' ' || text[len - 1] == '\0')) --len;
  const bool fits = len - i <= FOR_NAME_MAX;
  if (!fits) len = i + FOR_NAME_MAX;
  std::memcpy(name, text + i, len - i);
  name[len - i] = '\0';
  return fits ? FOR_S_SUCCESS : FOR_S_FILNAMSPE;
}

// The next unused command-line argument; *taken says whether there was one
// and it was not blank.
for_cond_t next_argument(char* name, bool* taken) {
  *taken = false;
  const std::int32_t count = for__name_args ? for__name_arg_count : plat::arg_count();
  while (for__name_arg_next < count) {
    const std::int32_t i = for__name_arg_next++;
    const char* a = for__name_args ? for__name_args[i] : plat::arg_value(i);
    if (a == nullptr) continue;
    const for_cond_t r = trim_copy(a, std::strlen(a), name);
    *taken = name[0] != '\0';
    return r;
  }
  return FOR_S_SUCCESS;
}

// One line from the console input without its leading blanks and its line
// end (LF or CR LF). At most FOR_NAME_MAX characters are kept; *longer says
// that a character other than a blank or NUL came after them, so that the
// name the line holds does not fit. Error 24 (end of file) when the input
// has ended before any character.
for_cond_t read_console_line(LUB* in, char* line, std::size_t* len, bool* longer) {
  *len = 0;
  *longer = false;
  auto keep = [&](char ch) {
    if (*len == 0 && ch == ' ') return;
    if (*len < FOR_NAME_MAX) line[(*len)++] = ch;
    else if (ch != ' ' && ch != '\0') *longer = true;
  };
  bool any = false, cr = false;
  for (;;) {
    char ch;
    std::uint32_t got = 0;
    if (!plat::read_file(in->handle, &ch, 1, &got)) {
      in->os_error = plat::last_error();
      return FOR_S_ERRDURREA;
    }
    if (got == 0) return any ? FOR_S_SUCCESS : FOR_S_ENDDURREA;
    any = true;
    if (ch == '\n') return FOR_S_SUCCESS;
    if (cr) keep('\r');  // a CR inside the line is one of its characters
    cr = ch == '\r';
    if (!cr) keep(ch);
  }
}

for_cond_t open_console(LUB* from, std::int32_t unit, const char* name, bool output, LUB** result) {
  *result = nullptr;
  LUB* t;
  for_cond_t r = lub_create(unit, &t);
  if (r != FOR_S_SUCCESS) return r;
  t->mode_flags = from->mode_flags & kOptionModeBits;
  t->option_flags = from->option_flags & kOptionOptionBits;
  for_open_block b{};
  b.access = FOR_OPEN_SEQUENTIAL;
  b.form = FOR_OPEN_FORMATTED;
  b.status = FOR_OPEN_UNKNOWN;
  b.file = name;
  b.file_len = static_cast<std::int32_t>(std::strlen(name));
  b.implicit = 1;
  if (output) b.carriagecontrol = FOR_OPEN_CC_NONE;
  r = open_unit(&b, t);
  if (r != FOR_S_SUCCESS) {
    for__close_unit(t);
    for__free_vm(t);
    return r;
  }
  if (output) t->mode_flags |= lub_mode::PROMPT_PENDING;
  *result = t;
  return FOR_S_SUCCESS;
}

for_cond_t prompt_until_named(LUB* lub, LUB* out, LUB* in, char* name) {
  for (;;) {
    char text[96];
    const int n = std::snprintf(text, sizeof text,
                                "File name missing or blank - please enter file name\r\nUNIT %d? ",
                                lub->unit);
    begin_output_record(out);
    std::memcpy(out->cur, text, static_cast<std::size_t>(n));
    out->cur += n;
    out->mode_flags |= lub_mode::PROMPT_PENDING;
    for_cond_t r = put_formatted_record(out);
    if (r != FOR_S_SUCCESS) return r;
    char line[FOR_NAME_MAX + 1];
    std::size_t len = 0;
    bool longer = false;
    if ((r = read_console_line(in, line, &len, &longer)) != FOR_S_SUCCESS) return r;
    trim_copy(line, len, name);
    if (longer) return FOR_S_FILNAMSPE;
    if (name[0] != '\0') return FOR_S_SUCCESS;
  }
}

void close_console(LUB* t) {
  if (t == nullptr) return;
  for__close_unit(t);
  for__free_vm(t);
}

}  // namespace

for_cond_t ask_file_name(LUB* lub, char* name, std::int32_t* name_len) {
  bool taken = false;
  for_cond_t r = next_argument(name, &taken);
  if (taken || r != FOR_S_SUCCESS) {
    *name_len = static_cast<std::int32_t>(std::strlen(name));
    return r;
  }
  LUB* held6 = nullptr;
  LUB* held5 = nullptr;
  if (lub->unit != 6) r = lub_get(6, &held6, nullptr, FOR_STMT_WRITE);
  if (r == FOR_S_SUCCESS && lub->unit != 5) r = lub_get(5, &held5, nullptr, FOR_STMT_READ);
  LUB* out = nullptr;
  LUB* in = nullptr;
  if (r == FOR_S_SUCCESS) r = open_console(lub, 6, "CONOUT$", true, &out);
  if (r == FOR_S_SUCCESS) r = open_console(lub, 5, "CONIN$", false, &in);
  if (r == FOR_S_SUCCESS) r = prompt_until_named(lub, out, in, name);
  close_console(out);
  close_console(in);
  if (held5) lub_release(5, 0);
  if (held6) lub_release(6, 0);
  *name_len = static_cast<std::int32_t>(std::strlen(name));
  return r;
}
