// The command line and the environment: gfortran's entries for
// GET_COMMAND_ARGUMENT, GET_COMMAND, COMMAND_ARGUMENT_COUNT, IARGC, GETARG,
// GET_ENVIRONMENT_VARIABLE and GETENV, carried out by the library's NARGS,
// GETARG and GETENVQQ. What the standard adds (blank values on failure, the
// STATUS codes, the command as one line) is done here.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "for_entries.h"
#include "gf_export.h"

namespace {

constexpr int kStatusTruncated = -1;
constexpr int kStatusNoArgument = 42;
constexpr int kStatusNoVariable = 1;

void blank(char* s, int len) {
  if (s && len > 0) std::memset(s, ' ', static_cast<std::size_t>(len));
}

// Argument n into value (blank-padded); its full length, or -1 when there
// is no such argument (value then blank).
int argument(int n, char* value, int len) {
  blank(value, len);
  if (n < 0 || n >= NARGS() || n > INT16_MAX) return -1;
  const std::int16_t i = static_cast<std::int16_t>(n);
  std::int16_t full = 0;
  char none = ' ';
  GETARG(&i, value && len > 0 ? value : &none, value && len > 0 ? len : 0, &full);
  return full;
}

}  // namespace

GF_EXPORT std::int32_t _gfortran_iargc() { return NARGS() - 1; }

GF_EXPORT void _gfortran_getarg_i4(const std::int32_t* pos, char* value, int value_len) {
  argument(*pos, value, value_len);
}

GF_EXPORT void _gfortran_get_command_argument_i4(const std::int32_t* number, char* value,
                                                 std::int32_t* length, std::int32_t* status,
                                                 int value_len) {
  const int full = argument(*number, value, value_len);
  if (length) *length = full < 0 ? 0 : full;
  if (status) *status = full < 0 ? kStatusNoArgument : (value && full > value_len) ? kStatusTruncated : 0;
}

// The arguments joined by single blanks, program name first.
GF_EXPORT void _gfortran_get_command_i4(char* command, std::int32_t* length, std::int32_t* status,
                                        int command_len) {
  blank(command, command_len);
  int at = 0;
  for (int i = 0; i < NARGS(); ++i) {
    if (i > 0) {
      if (command && at < command_len) command[at] = ' ';
      ++at;
    }
    const int room = command && at < command_len ? command_len - at : 0;
    char scratch = ' ';
    const int full = argument(i, room > 0 ? command + at : &scratch, room);
    at += full < 0 ? 0 : full;
  }
  if (length) *length = at;
  if (status) *status = (command && at > command_len) ? kStatusTruncated : 0;
}

// GETENVQQ takes names with their trailing blanks trimmed and in upper case.
GF_EXPORT void _gfortran_get_environment_variable_i4(const char* name, char* value,
                                                     std::int32_t* length, std::int32_t* status,
                                                     const std::int32_t* /*trim_name*/,
                                                     int name_len, int value_len) {
  blank(value, value_len);
  char none = ' ';
  const bool has_value = value && value_len > 0;
  errno = 0;  // an empty value and a missing variable both give length 0
  const std::int32_t full =
      GETENVQQ(name, name_len, has_value ? value : &none, has_value ? value_len : 0);
  const bool missing = full == 0 && GETLASTERRORQQ() == ENOENT;
  if (length) *length = full;
  if (status)
    *status = missing ? kStatusNoVariable : (value && full > value_len) ? kStatusTruncated : 0;
}

GF_EXPORT void _gfortran_getenv(const char* name, char* value, int name_len, int value_len) {
  blank(value, value_len);
  GETENVQQ(name, name_len, value, value_len);
}
