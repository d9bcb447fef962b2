// File names of the OS-level open: FILE=, DEFAULTFILE=, the environment
// variables "FORT%d", FOR_READ, FOR_ACCEPT, FOR_TYPE and FOR_PRINT, the
// console, "fort.%d", scratch names, the device table and the name prompt.
#include <cstdio>
#include <cstring>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

// The standard stream a name stands for. kNone means the name itself has to be opened; with
// another value, resolve_file_name tries the process's standard handle first.
enum class std_choice { kNone, kInput, kOutput, kError };

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Only a is folded to upper case, so b must already be upper case. a needs no NUL at n, which lets
// device_code compare just the part before an extension.
bool same_nocase(const char* a, std::size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (upper(a[i]) != b[i]) return false;
  return true;
}

struct device_row {
  const char* name;
  std::int32_t code;
};

// Names are upper case for same_nocase and 3, 4, 6 or 7 characters long; a row of another length
// would also need the length test in device_code widened. The code -1 is taken: it means no
// device.
constexpr device_row kDevices[] = {
    {"CON", FOR_DEV_CONOUT},  {"CONOUT$", FOR_DEV_CONOUT}, {"CONIN$", FOR_DEV_CONIN},
    {"ERR", FOR_DEV_STDERR},  {"USER", -6},                {"PRN", FOR_DEV_CHAR},
    {"COM2", FOR_DEV_CHAR},   {"COM3", FOR_DEV_CHAR},      {"COM4", FOR_DEV_CHAR},
    {"LPT1", FOR_DEV_CHAR},   {"LPT2", FOR_DEV_CHAR},      {"LPT3", FOR_DEV_CHAR},
    {"LPT4", FOR_DEV_CHAR},   {"NUL", FOR_DEV_NULL},       {"COM1", FOR_DEV_SERIAL},
    {"AUX", FOR_DEV_SERIAL},  {"LINE", FOR_DEV_SERIAL},
};

// Copies text of len bytes into name (cut to FOR_NAME_MAX).
void take(char* name, const char* text, std::size_t len) {
  // name must have room for FOR_NAME_MAX + 1 bytes. The cut is silent, so a caller that must
  // report a long name compares the length itself, as take_given does.
  if (len > FOR_NAME_MAX) len = FOR_NAME_MAX;
  std::memcpy(name, text, len);
  name[len] = '\0';
}

// Copies a name the program gave (FILE=, "FORT%d", a logical name) into
// name without its leading blanks and trailing blanks and NULs; the name
// ends at its first NUL. A name longer than FOR_NAME_MAX is error 43, never
// cut into the name of another file: name then holds its first
// FOR_NAME_MAX characters, for the report.
for_cond_t take_given(char* name, const char* text, std::size_t len) {
  // The NUL is looked for before trimming, so blanks in front of it count as trailing: " A.DAT "
  // followed by a NUL and more text gives "A.DAT".
  if (const void* nul = std::memchr(text, '\0', len))
    len = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
  std::size_t i = 0;
  while (i < len && text[i] == ' ') ++i;
  while (len > i && text[len - 1] == ' ') --len;
  take(name, text + i, len - i);
  // Measured after trimming, so blank padding of a long character variable does not count as part
  // of the name.
  return len - i > FOR_NAME_MAX ? FOR_S_FILNAMSPE : FOR_S_SUCCESS;
}

void trim(char* name) {
  std::size_t n = std::strlen(name), i = 0;
  while (i < n && name[i] == ' ') ++i;
  while (n > i && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  std::memmove(name, name + i, n - i);
  name[n - i] = '\0';
}

const char* const kConsoleEnv[] = {"FOR_READ", "FOR_ACCEPT", "FOR_TYPE", "FOR_PRINT"};

// Units -4 to -1 take their logical name or the console.
for_cond_t console_unit_name(std::int32_t unit, char* name, std_choice* choice) {
  *choice = std_choice::kNone;
  // Unit -4 takes entry 0, FOR_READ, and unit -1 takes entry 3, FOR_PRINT; the order of the array
  // is tied to the unit numbers.
  const char* v = plat::env_value(kConsoleEnv[unit + 4]);
  // The choice stays kNone here, so a variable that names a console device is still recognised
  // later by device_choice.
  if (v != nullptr) return take_given(name, v, std::strlen(v));
  const bool input = unit <= FOR_UNIT_ACCEPT;
  take(name, input ? "CONIN$" : "CONOUT$", input ? 6 : 7);
  *choice = input ? std_choice::kInput : std_choice::kOutput;
  return FOR_S_SUCCESS;
}

// FILE=, "FORT%d", the console defaults, the prompt, the name of a
// connected unit, "fort.%d".
for_cond_t unit_name(LUB* lub, std::int32_t* status, const char* file, std::int32_t file_len,
                     char* name, std_choice* choice) {
  const std::int32_t unit = lub->unit;
  *choice = std_choice::kNone;
  // A FILE= name wins over everything below, even when it is empty; a length of zero or less gives
  // an empty name.
  if (file != nullptr)
    return take_given(name, file, file_len > 0 ? static_cast<std::size_t>(file_len) : 0);
  char var[24];
  std::snprintf(var, sizeof var, "FORT%d", unit);
  if (const char* v = plat::env_value(var)) return take_given(name, v, std::strlen(v));
  if (unit == 0) {
    // Unit 0 carries the console output name but takes the error handle; the name matters only if
    // that handle proves unusable.
    take(name, "CONOUT$", 7);
    *choice = std_choice::kError;
  } else if (unit == 5 || unit == FOR_UNIT_READ || unit == FOR_UNIT_ACCEPT) {
    // The negative console units arrive here only in prompt mode; otherwise resolve_file_name
    // sends them to console_unit_name.
    take(name, "CONIN$", 6);
    *choice = std_choice::kInput;
  } else if (unit == 6 || unit == FOR_UNIT_TYPE || unit == FOR_UNIT_PRINT) {
    take(name, "CONOUT$", 7);
    *choice = std_choice::kOutput;
  } else if (lub->option_flags & lub_option::NAME_PROMPT) {
    // The empty name makes resolve_file_name ask for one.
    name[0] = '\0';
  } else if ((lub->status_flags & lub_status::CONNECTED) && lub->name != nullptr) {
    // A connected unit opened again without a name keeps its file, and the caller's status is
    // replaced by 0.
    take(name, lub->name, std::strlen(lub->name));
    *status = 0;
  } else {
    std::snprintf(name, FOR_NAME_MAX + 1, "fort.%d", unit);
  }
  return FOR_S_SUCCESS;
}

// The default also catches kNone, but the caller asks for a handle only once a stream has been
// chosen.
plat::Handle handle_of(std_choice c) {
  switch (c) {
    case std_choice::kInput: return plat::std_handle(plat::kStdInput);
    case std_choice::kOutput: return plat::std_handle(plat::kStdOutput);
    default: return plat::std_handle(plat::kStdError);
  }
}

// An unknown file type is returned both on failure and for a valid handle of unrecognised type.
// Only the last error tells them apart, so it has to be cleared first.
bool handle_valid(plat::Handle h) {
  plat::set_last_error(0);
  return plat::file_type(h) != plat::kFileTypeUnknown || plat::last_error() == 0;
}

// DEFAULTFILE joined with the name, or the full path.
for_cond_t expand_name(const char* defaultfile, std::int32_t df_len, char* name) {
  // Holds the longest join: FOR_NAME_MAX - 1 characters of DEFAULTFILE, a separator, FOR_NAME_MAX
  // characters of name and the NUL. Nothing is cut, so the length test at the end sees the true
  // length.
  char out[2 * FOR_NAME_MAX + 2];
  if (defaultfile != nullptr) {
    char df[FOR_NAME_MAX + 1];
    std::size_t n = df_len > 0 ? static_cast<std::size_t>(df_len) : 0;
    std::size_t i = 0;
    while (i < n && defaultfile[i] == ' ') ++i;
    while (n > i && (defaultfile[n - 1] == ' ' || defaultfile[n - 1] == '\0')) --n;
    if (n - i > FOR_NAME_MAX - 1) return FOR_S_FILNAMSPE;
    std::memcpy(df, defaultfile + i, n - i);
    df[n - i] = '\0';
    // A backslash is added only where DEFAULTFILE lacks one: "DATA" and "DATA\" both turn "A.DAT"
    // into "DATA\A.DAT".
    const bool sep = n > i && df[n - i - 1] == '\\';
    std::snprintf(out, sizeof out, "%s%s%s", df, sep ? "" : "\\", name);
  } else {
    char full[FOR_NAME_MAX];
    std::uint32_t r = plat::full_path_name(name, sizeof full, full, nullptr);
    if (r == 0 || r >= sizeof full) return FOR_S_SUCCESS;  // the name stays as it is
    std::snprintf(out, sizeof out, "%s", full);
  }
  // Checked before the copy, so name is left untouched on error.
  if (std::strlen(out) > FOR_NAME_MAX) return FOR_S_FILNAMSPE;
  std::memcpy(name, out, std::strlen(out) + 1);
  return FOR_S_SUCCESS;
}

// The name of a new scratch file.
for_cond_t scratch_name(const LUB* lub, const char* defaultfile, std::int32_t df_len, char* name) {
  char dir[FOR_NAME_MAX + 1];
  // With no DEFAULTFILE and full paths switched off, the file goes in the current directory and
  // its name stays relative.
  const bool here = defaultfile == nullptr && (lub->option_flags & lub_option::NO_FULL_PATH);
  if (defaultfile != nullptr) {
    take(dir, defaultfile, df_len > 0 ? static_cast<std::size_t>(df_len) : 0);
    trim(dir);
  } else if (here) {
    take(dir, ".", 1);
  } else {
    std::uint32_t r = plat::temp_path(sizeof dir, dir);
    if (r == 0 || r >= sizeof dir) return FOR_S_FILNAMSPE;
  }
  char tmp[plat::kMaxPath];
  if (plat::temp_file_name(dir, "FOR", 0, tmp) == 0) return FOR_S_FILNAMSPE;
  const char* t = tmp;
  // Drops the prefix that came from the "." directory: ".\FOR1.TMP" becomes "FOR1.TMP".
  if (here && t[0] == '.' && (t[1] == '\\' || t[1] == '/')) t += 2;
  // tmp is sized by the platform's path limit, not by FOR_NAME_MAX, so the result needs its own
  // test before it goes into name.
  if (std::strlen(t) > FOR_NAME_MAX) return FOR_S_FILNAMSPE;
  std::memcpy(name, t, std::strlen(t) + 1);
  return FOR_S_SUCCESS;
}

// A device name of the console takes the standard handle.
std_choice device_choice(char* name) {
  switch (device_code(name)) {
    case FOR_DEV_CONOUT:
    case -6: return std_choice::kOutput;
    case FOR_DEV_CONIN: return std_choice::kInput;
    case FOR_DEV_STDERR: return std_choice::kError;
    default: return std_choice::kNone;
  }
}

}  // namespace

// Returns the device's code, or -1 for an ordinary file name. On a match it cuts the caller's
// buffer at the extension, so pass a copy when the name must survive.
std::int32_t device_code(char* name) {
  if (std::strchr(name, '\\') || std::strchr(name, '/') || std::strchr(name, ':')) return -1;
  const std::size_t n = std::strlen(name);
  const char* dot = std::strrchr(name, '.');
  const std::size_t base = dot ? static_cast<std::size_t>(dot - name) : n;
  if (base != 3 && base != 4 && base != 6 && base != 7) return -1;
  // With an extension, names in C, E, L and U are ordinary files, except CONOUT$ and CONIN$.
  // "ERR.LOG" is thus a file, while "NUL.LOG" is still the null device and is cut to "NUL". A bare
  // final dot does not count: "CON." is the console.
  if (dot && n - base >= 2) {  // an extension of at least one character
    const char c0 = upper(name[0]);
    const bool console = same_nocase(name, base, "CONOUT$") || same_nocase(name, base, "CONIN$");
    if ((c0 == 'C' && !console) || c0 == 'E' || c0 == 'L' || c0 == 'U') return -1;
  }
  for (const device_row& d : kDevices) {
    if (same_nocase(name, base, d.name)) {
      name[base] = '\0';
      return d.code;
    }
  }
  return -1;
}

// Settles the name first, then whether a standard handle can serve, and only then expands it to a
// path. name needs FOR_NAME_MAX + 1 bytes. On error needs_open is not written, and name_len is
// written only when the given name was too long.
for_cond_t resolve_file_name(LUB* lub, std::int32_t* status, const char* file,
                             std::int32_t file_len, const char* defaultfile,
                             std::int32_t defaultfile_len, char* name, std::int32_t* name_len,
                             bool* needs_open) {
  // A unit that is already connected is not given a new scratch file, even with scratch status.
  const bool new_scratch =
      *status == FOR_OPEN_SCRATCH && !(lub->status_flags & lub_status::CONNECTED);
  // In prompt mode the console units go through unit_name, so FILE= and "FORT%d" apply to them
  // too.
  const bool prompt_mode = (lub->option_flags & lub_option::NAME_PROMPT) &&
                           !(lub->status_flags & lub_status::ALT_COMPAT);
  std_choice choice = std_choice::kNone;
  for_cond_t given = FOR_S_SUCCESS;
  if (new_scratch)
    take(name, "SCRATCH", 7);
  else if (lub->unit >= FOR_UNIT_READ && lub->unit <= FOR_UNIT_PRINT && !prompt_mode)
    given = console_unit_name(lub->unit, name, &choice);
  else
    given = unit_name(lub, status, file, file_len, name, &choice);
  if (given != FOR_S_SUCCESS) {
    *name_len = static_cast<std::int32_t>(std::strlen(name));
    return given;
  }
  trim(name);
  // Reached by the prompt branch of unit_name and also by a blank FILE= or variable, provided
  // prompting is on.
  if (name[0] == '\0' && (lub->option_flags & lub_option::NAME_PROMPT)) {
    std::int32_t len = 0;
    for_cond_t r = ask_file_name(lub, name, &len);
    if (r != FOR_S_SUCCESS) return r;
  }
  if (choice == std_choice::kNone && !new_scratch) choice = device_choice(name);
  // device_code may shorten its argument, so it gets a copy.
  char probe[FOR_NAME_MAX + 1];
  std::memcpy(probe, name, FOR_NAME_MAX + 1);
  const bool device = device_code(probe) != -1;
  bool open = choice == std_choice::kNone;
  // Device names stay bare, since a directory in front would turn "NUL" into a file. DEFAULTFILE
  // is joined even when full paths are switched off.
  if (open && !device && !new_scratch &&
      (!(lub->option_flags & lub_option::NO_FULL_PATH) || defaultfile != nullptr)) {
    for_cond_t r = expand_name(defaultfile, defaultfile_len, name);
    if (r != FOR_S_SUCCESS) return r;
  }
  // Replaces the placeholder "SCRATCH" set above.
  if (new_scratch) {
    for_cond_t r = scratch_name(lub, defaultfile, defaultfile_len, name);
    if (r != FOR_S_SUCCESS) return r;
  }
  if (!open) {
    lub->handle = handle_of(choice);
    // Without a usable standard handle the name is opened after all, for example "CONOUT$" for
    // unit 6.
    if (!handle_valid(lub->handle)) open = true;
  }
  *needs_open = open;
  *name_len = static_cast<std::int32_t>(std::strlen(name));
  return FOR_S_SUCCESS;
}
