// Directory services on Linux: stat, opendir/readdir, utimensat, mkdir,
// rmdir, chdir, getcwd and statvfs, with 64-bit file sizes and times.
#define _FILE_OFFSET_BITS 64
// Must come before the first system header, and the C library accepts it only together with 64-bit
// file offsets. It keeps times past 2038 whole on 32-bit targets.
#define _TIME_BITS 64

#include "platform/plat_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace plat {

namespace {

// The host's name for a library name in a buffer of the system's path size.
struct HostName {
  char text[4096];
  bool ok;
  explicit HostName(const char* name)
      : ok(name && host_file_name(name, text, sizeof text) != 0) {
    // A null name never reaches host_file_name, so the error is set here; callers need only test
    // ok.
    if (!name) set_last_error(kErrorInvalidParameter);
  }
};

// Returns false so that callers can end with it in one expression. Call it straight after the
// failed system call, before anything else changes errno.
bool fail_errno() {
  set_last_error_from_errno(errno);
  return false;
}

}  // namespace

bool file_status(const char* name, FileStatus* out) {
  HostName host(name);
  if (!host.ok) return false;
  struct stat st;
  if (::stat(host.text, &st) != 0) return fail_errno();
  // Takes the caller's name, not host.text. The fields of out are filled only after both lookups
  // succeed, so a failure leaves it untouched.
  const std::uint32_t attrs = file_attributes(name);
  if (attrs == kInvalidFileAttributes) return false;
  out->change_time = static_cast<std::int64_t>(st.st_ctim.tv_sec);
  out->write_time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  out->access_time = static_cast<std::int64_t>(st.st_atim.tv_sec);
  out->size = static_cast<std::int64_t>(st.st_size);
  out->attributes = attrs;
  return true;
}

bool list_directory(const char* dir, DirVisitor visit, void* context) {
  // A null or empty name lists the current directory.
  HostName host(dir && *dir ? dir : ".");
  if (!host.ok) return false;
  DIR* d = ::opendir(host.text);
  if (!d) return fail_errno();
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end, so
    // it has to be zero beforehand.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!visit(e->d_name, context)) break;
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    set_last_error_from_errno(err);
    return false;
  }
  return true;
}

bool set_file_times(const char* name, std::int64_t seconds) {
  HostName host(name);
  if (!host.ok) return false;
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, host.text, times, 0) != 0) return fail_errno();
  return true;
}

bool make_directory(const char* name) {
  HostName host(name);
  if (!host.ok) return false;
  // The process's umask takes bits away from 0777.
  return ::mkdir(host.text, 0777) == 0 || fail_errno();
}

bool remove_directory(const char* name) {
  HostName host(name);
  if (!host.ok) return false;
  return ::rmdir(host.text) == 0 || fail_errno();
}

bool change_directory(const char* name) {
  HostName host(name);
  if (!host.ok) return false;
  // The current directory belongs to the whole process, so relative names in other threads change
  // meaning too.
  return ::chdir(host.text) == 0 || fail_errno();
}

std::uint32_t current_directory(char* buf, std::uint32_t size) {
  if (size == 0 || !::getcwd(buf, size)) {
    // size is tested first because getcwd was not called for 0 and errno would be stale. For
    // "/tmp", size 5 fits and gives 4; size 4 gives ERANGE and so 0.
    if (size == 0 || errno == ERANGE) {
      set_last_error(kErrorInsufficientBuffer);
      return 0;
    }
    fail_errno();
    return 0;
  }
  return static_cast<std::uint32_t>(std::strlen(buf));
}

bool file_system_space(const char* name, SpaceInfo* out) {
  HostName host(name);
  if (!host.ok) return false;
  struct statvfs vfs;
  if (::statvfs(host.text, &vfs) != 0) return fail_errno();
  out->total_units = static_cast<std::uint64_t>(vfs.f_blocks);
  // f_bavail leaves out blocks reserved for privileged users, so this can be less than the blocks
  // that are really free.
  out->free_units = static_cast<std::uint64_t>(vfs.f_bavail);
  // The block counts are in units of f_frsize, not f_bsize: 1000 units of 4096 bytes are 4096000
  // bytes.
  out->unit_bytes = static_cast<std::uint32_t>(vfs.f_frsize);
  return true;
}

}  // namespace plat
