// Path names and single files: full paths and their parts, the search of a
// directory list, attributes, times and renaming.
#include <cerrno>
#include <cstring>

#include "for_portlib.h"
#include "platform/plat_dir.h"
#include "platform/plat_file.h"
#include "platform/plat_time.h"
#include "platform/platform.h"

namespace {

// Counts the terminating NUL, so the longest path that fits has kPathMax - 1 characters.
constexpr std::uint32_t kPathMax = plat::kMaxPath;

// The absolute form of a program's name into buf (kPathMax bytes); its
// length, or 0 with errno EINVAL (ENOENT for another drive).
std::uint32_t full_path(const char* name, char* buf, char** file_part) {
  const char* host = for__port_host_name(name);
  if (!host) return 0;
  if (*host == '\0') {
    errno = EINVAL;
    return 0;
  }
  const std::uint32_t n = plat::full_path_name(host, kPathMax, buf, file_part);
  // A length equal to kPathMax would leave no room for the NUL, so it is refused like a failed
  // call.
  if (n == 0 || n >= kPathMax) {
    errno = EINVAL;
    return 0;
  }
  return n;
}

// Callers pass "platform call || for__port_fail_system()": the right side runs only after the call
// has failed, and its own result then decides.
std::int32_t result_of(bool ok) { return ok ? FOR_PORT_TRUE : FOR_PORT_FALSE; }

// Appends name to dir with one separator between them, into out
// (kPathMax bytes); false when it does not fit.
bool join_path(const char* dir, std::size_t dlen, const char* name, char* out) {
  // dir need not end in a NUL, since FINDFILEQQ passes a piece of a longer list; only dlen bounds
  // it.
  const std::size_t nlen = std::strlen(name);
  const bool sep = dlen > 0 && dir[dlen - 1] != '/' && dir[dlen - 1] != '\\';
  // sep counts as 0 or 1 and the last 1 is the NUL: "/usr" and "ab" need 4 + 1 + 2 + 1 = 8 bytes.
  if (dlen + sep + nlen + 1 > kPathMax) return false;
  std::memcpy(out, dir, dlen);
  if (sep) out[dlen] = '/';
  std::memcpy(out + dlen + sep, name, nlen + 1);
  return true;
}

}  // namespace

FOR_EXPORT std::int32_t FULLPATHQQ(const char* name, std::int32_t name_len, char* pathbuf,
                                   std::int32_t pathbuf_len) {
  for_port_cstr text(name, name_len);
  if (!text.ok()) return 0;
  char buf[kPathMax];
  const std::uint32_t n = full_path(text.text(), buf, nullptr);
  if (n == 0) return 0;
  for__port_pad_copy(pathbuf, pathbuf_len, buf, static_cast<std::int32_t>(n));
  // The length of the whole path, which can exceed pathbuf_len; a caller compares the two to
  // notice that its buffer was too short.
  return static_cast<std::int32_t>(n);
}

FOR_EXPORT std::int32_t SPLITPATHQQ(const char* path, std::int32_t path_len, char* drive,
                                    std::int32_t drive_len, char* dir, std::int32_t dir_len,
                                    char* name, std::int32_t name_len, char* ext,
                                    std::int32_t ext_len) {
  for_port_cstr text(path, path_len);
  if (!text.ok()) return 0;
  char buf[kPathMax];
  char* file_part = nullptr;
  const std::uint32_t n = full_path(text.text(), buf, &file_part);
  if (n == 0) return 0;
  // Without a file part, base stands at the end of the text: the whole path is then the directory,
  // and name and extension are empty.
  const char* base = file_part ? file_part : buf + n;
  const char* end = buf + n;
  // The search starts at base, so a dot in a directory name is never taken for the extension's.
  // The last dot counts, and it stays with the extension: "a.tar.gz" splits into "a.tar" and
  // ".gz", and ".profile" is all extension.
  const char* dot = std::strrchr(base, '.');
  if (!dot) dot = end;
  // Full paths of this platform carry no drive (see for__port_host_name).
  for__port_pad_copy(drive, drive_len, "", 0);
  // The directory keeps its trailing separator: for "/home/a.txt" with the file part at "a.txt",
  // dlen is 6. This is also the function's result, not the length of the path.
  const std::int32_t dlen = static_cast<std::int32_t>(base - buf);
  for__port_pad_copy(dir, dir_len, buf, dlen);
  for__port_pad_copy(name, name_len, base, static_cast<std::int32_t>(dot - base));
  for__port_pad_copy(ext, ext_len, dot, static_cast<std::int32_t>(end - dot));
  return dlen;
}

// The directories of the list are separated by ';' or ':'; an empty entry
// is skipped.
FOR_EXPORT std::int32_t FINDFILEQQ(const char* filename, std::int32_t filename_len,
                                   const char* varname, std::int32_t varname_len, char* pathbuf,
                                   std::int32_t pathbuf_len) {
  for_port_cstr file(filename, filename_len);
  for_port_cstr var(varname, varname_len);
  if (!file.ok() || !var.ok()) return 0;
  // The variable's name is used as given, without the upper-casing of GETENVQQ. An empty name or a
  // missing variable leaves list null, so the loop is skipped and the search ends with ENOENT.
  const char* list = var.length() > 0 ? plat::env_value(var.text()) : nullptr;
  for (const char* p = list; p && *p && file.length() > 0;) {
    const std::size_t len = std::strcspn(p, ";:");
    char candidate[kPathMax];
    // An entry whose joined path would be too long is passed over like one without the file, and
    // the search goes on.
    if (len > 0 && join_path(p, len, file.text(), candidate) &&
        plat::file_attributes(candidate) != plat::kInvalidFileAttributes) {
      char buf[kPathMax];
      // The candidate may be relative when the list entry is; the caller receives its absolute
      // form. If that cannot be made, the next entry is tried.
      const std::uint32_t n = full_path(candidate, buf, nullptr);
      if (n != 0) {
        for__port_pad_copy(pathbuf, pathbuf_len, buf, static_cast<std::int32_t>(n));
        return static_cast<std::int32_t>(n);
      }
    }
    p += len;
    // Steps over the separator but not over the final NUL, where the loop has to stop.
    if (*p) ++p;
  }
  // Replaces whatever errno a failed full_path left during the search.
  errno = ENOENT;
  return 0;
}

FOR_EXPORT for_logical_t SETFILEACCESSQQ(const char* filename, std::int32_t len,
                                         const std::int32_t* access) {
  constexpr std::int32_t kRejected = 0x10 | 0x08;  // directory, volume label
  // Tested before the name is looked at, so a refused bit gives EINVAL whatever the file.
  if (*access & kRejected) {
    errno = EINVAL;
    return FOR_PORT_FALSE;
  }
  for_port_cstr text(filename, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  const char* host = for__port_host_name(text.text());
  if (!host) return FOR_PORT_FALSE;
  if (!plat::set_file_attributes(host, static_cast<std::uint32_t>(*access))) {
    errno = EACCES;
    return FOR_PORT_FALSE;
  }
  return FOR_PORT_TRUE;
}

FOR_EXPORT for_logical_t SETFILETIMEQQ(const char* filename, std::int32_t len,
                                       const std::int32_t* timedate) {
  for_port_cstr text(filename, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  const char* host = for__port_host_name(text.text());
  if (!host) return FOR_PORT_FALSE;
  // -1 stands for the current time, so it cannot be set as a time itself; other negative values
  // are passed on unchanged.
  const std::int64_t when = *timedate == -1 ? plat::wall_clock().seconds : *timedate;
  return result_of(plat::set_file_times(host, when) || for__port_fail_system());
}

FOR_EXPORT for_logical_t RENAMEFILEQQ(const char* oldname, std::int32_t old_len,
                                      const char* newname, std::int32_t new_len) {
  for_port_cstr from(oldname, old_len);
  for_port_cstr to(newname, new_len);
  if (!from.ok() || !to.ok()) return FOR_PORT_FALSE;
  const char* host_from = for__port_host_name(from.text());
  // The new name is translated only when the old one was, so one test of host_to covers both.
  const char* host_to = host_from ? for__port_host_name(to.text()) : nullptr;
  if (!host_to) return FOR_PORT_FALSE;
  return result_of(plat::move_file(host_from, host_to) || for__port_fail_system());
}

FOR_EXPORT for_logical_t CHANGEDIRQQ(const char* dir, std::int32_t len) {
  for_port_cstr text(dir, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  const char* host = for__port_host_name(text.text());
  if (!host) return FOR_PORT_FALSE;
  // The current directory belongs to the process: the change affects relative names in every
  // thread and what GETDRIVEDIRQQ returns.
  return result_of(plat::change_directory(host) || for__port_fail_system());
}

FOR_EXPORT for_logical_t MAKEDIRQQ(const char* dir, std::int32_t len) {
  for_port_cstr text(dir, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  const char* host = for__port_host_name(text.text());
  if (!host) return FOR_PORT_FALSE;
  return result_of(plat::make_directory(host) || for__port_fail_system());
}

FOR_EXPORT for_logical_t DELDIRQQ(const char* dir, std::int32_t len) {
  for_port_cstr text(dir, len);
  if (!text.ok()) return FOR_PORT_FALSE;
  const char* host = for__port_host_name(text.text());
  // No platform call has been made yet, so for__port_fail_system is not used here; errno stays as
  // for__port_host_name left it.
  if (!host) return FOR_PORT_FALSE;
  return result_of(plat::remove_directory(host) || for__port_fail_system());
}
