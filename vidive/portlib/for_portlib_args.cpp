// Argument and result copies of the portability routines, the drive-letter
// mapping and the library's own wildcard matching, shared by every subject.
#include <cerrno>
#include <cstring>

#include "for_alloc.h"
#include "for_portlib.h"
#include "platform/plat_errno.h"
#include "platform/platform.h"

for_port_cstr::for_port_cstr(const char* s, std::int32_t len) : text_(nullptr), length_(0) {
  std::int32_t n = (s && len > 0) ? len : 0;
  while (n > 0 && s[n - 1] == ' ') --n;
  void* block = nullptr;
  if (for__get_vm(static_cast<std::uint32_t>(n) + 1, 0, &block) != FOR_S_SUCCESS || !block) {
    errno = ENOMEM;
    return;
  }
  text_ = static_cast<char*>(block);
  if (n > 0) std::memcpy(text_, s, static_cast<std::size_t>(n));
  text_[n] = '\0';
  length_ = n;
}

for_port_cstr::~for_port_cstr() { for__free_vm(text_); }

std::int32_t for__port_pad_copy(char* dst, std::int32_t len, const char* src, std::int32_t n) {
  if (!dst || len <= 0) return 0;
  if (n < 0) n = 0;
  const std::int32_t copied = n < len ? n : len;
  if (copied > 0) std::memmove(dst, src, static_cast<std::size_t>(copied));
  if (copied < len) std::memset(dst + copied, ' ', static_cast<std::size_t>(len - copied));
  return copied;
}

int for__port_errno_from_system(std::uint32_t err) {
  switch (err) {
    case plat::kErrorFileNotFound:
    case plat::kErrorPathNotFound:
    case plat::kErrorInvalidDrive:
    case plat::kErrorBadPathname:
      return ENOENT;
    case plat::kErrorNotEnoughMemory:
      return ENOMEM;
    case plat::kErrorNotSameDevice:
      return EXDEV;
    case plat::kErrorInvalidParameter:
    case plat::kErrorInvalidName:
    case plat::kErrorFilenameExcedRange:
      return EINVAL;
    default:
      return EACCES;
  }
}

bool for__port_fail_system() {
  errno = for__port_errno_from_system(plat::last_error());
  return false;
}

// Drive letters. This platform has one file system tree, so it has one
// drive: C, whose root is the root directory "/". A program's name that
// begins with "C:" or "c:" has the prefix dropped ("C:\data\x" is "/data/x",
// "C:x" is "x" in the current directory, C being always the current drive);
// a name on any other drive does not exist. The names the library hands
// back (full paths, the current directory) are host paths, without a drive.
const char* for__port_host_name(const char* name) {
  if (name[0] != '\0' && name[1] == ':') {
    const char letter = name[0];
    if (letter == FOR_PORT_DRIVE || letter == FOR_PORT_DRIVE + ('a' - 'A')) return name + 2;
    if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) {
      errno = ENOENT;
      return nullptr;
    }
  }
  return name;
}

namespace {

// '*' and '?' matching with one saved backtrack point: linear in the
// length of the name for each star.
bool glob_match(const char* p, const char* n) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '?' || (*p != '*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == '*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

bool for__port_wild_match(const char* pattern, const char* name) {
  if (glob_match(pattern, name)) return true;
  // "x.*" also matches "x", as on systems where every name has an
  // extension, possibly empty.
  const std::size_t plen = std::strlen(pattern);
  if (plen < 2 || pattern[plen - 2] != '.' || pattern[plen - 1] != '*') return false;
  if (std::strchr(name, '.')) return false;
  char trimmed[512];
  if (plen - 2 >= sizeof trimmed) return false;
  std::memcpy(trimmed, pattern, plen - 2);
  trimmed[plen - 2] = '\0';
  return glob_match(trimmed, name);
}
