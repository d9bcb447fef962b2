// Drives. The platform has one drive, C, the root of the file system (the
// mapping of drive letters is described at for__port_host_name): it is
// always the current drive, and its current directory is the process's.
#include <cerrno>
#include <cstring>

#include "for_portlib.h"
#include "platform/plat_dir.h"

namespace {

constexpr std::uint32_t kDirMax = 256;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

std::int32_t clamp_bytes(std::uint64_t units, std::uint32_t unit_bytes) {
  // The product does not fit 32 bits on most file systems of today: it is
  // held at the largest INTEGER(4) instead of wrapping around.
  constexpr std::uint64_t kMax = 0x7FFFFFFF;
  if (unit_bytes != 0 && units > kMax / unit_bytes) return 0x7FFFFFFF;
  return static_cast<std::int32_t>(units * unit_bytes);
}

}  // namespace

FOR_EXPORT void GETDRIVESQQ(char* result, std::int32_t result_len) {
  for__port_pad_copy(result, result_len, "", 0);
  const std::int32_t at = FOR_PORT_DRIVE - 'A';
  if (result && at < result_len) result[at] = FOR_PORT_DRIVE;
}

FOR_EXPORT for_logical_t GETDRIVESIZEQQ(const char* drive, std::int32_t len, std::int32_t* total,
                                        std::int32_t* avail) {
  const char letter = (drive && len > 0 && drive[0] != ' ') ? upper(drive[0]) : FOR_PORT_DRIVE;
  if (!is_letter(letter)) {
    errno = EINVAL;
    return FOR_PORT_FALSE;
  }
  plat::SpaceInfo space;
  if (letter != FOR_PORT_DRIVE || !plat::file_system_space("/", &space)) {
    errno = ENOENT;
    return FOR_PORT_FALSE;
  }
  *total = clamp_bytes(space.total_units, space.unit_bytes);
  *avail = clamp_bytes(space.free_units, space.unit_bytes);
  return FOR_PORT_TRUE;
}

FOR_EXPORT std::int32_t GETDRIVEDIRQQ(char* drivedir, std::int32_t len) {
  const char letter = (drivedir && len > 0) ? upper(drivedir[0]) : FOR_PORT_DRIVE;
  if (is_letter(letter) && letter != FOR_PORT_DRIVE) {
    errno = ENOENT;
    return 0;
  }
  char buf[kDirMax + 1];
  const std::uint32_t n = plat::current_directory(buf, sizeof buf);
  if (n == 0 || n > kDirMax) {
    errno = ENOENT;
    return 0;
  }
  for__port_pad_copy(drivedir, len, buf, static_cast<std::int32_t>(n));
  return static_cast<std::int32_t>(n) > len ? 0 : static_cast<std::int32_t>(n);
}

FOR_EXPORT for_logical_t CHANGEDRIVEQQ(const char* drive, std::int32_t len) {
  const char letter = (drive && len > 0) ? upper(drive[0]) : ' ';
  if (!is_letter(letter)) {
    errno = EINVAL;
    return FOR_PORT_FALSE;
  }
  if (letter != FOR_PORT_DRIVE) {
    errno = ENOENT;
    return FOR_PORT_FALSE;
  }
  return FOR_PORT_TRUE;
}
