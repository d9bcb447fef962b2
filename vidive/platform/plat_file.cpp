// File services of the operating-system layer on Linux.
//
// A handle is the file descriptor. Descriptors that this module opens are
// never 0, 1 or 2 (those stay the standard handles, which CLOSE leaves
// alone), are closed across exec (handles are not inherited unless asked),
// and are entered in the open-file table below.
//
// Sharing. The open-file table records, for every handle this module opened,
// the file (device and inode), the access and the share mode. A new open of a
// regular file that conflicts with a handle in the table fails with the
// sharing violation 32, in the system's rules: a new reader needs every open
// handle to share reading, a new writer every handle to share writing, and
// every open reader (writer) needs the new handle to share reading (writing);
// delete-on-close handles count as delete access and need kShareDelete both
// ways. Handles opened without read or write access do not take part.
//
// Across processes the same rules are kept with open-file-description locks
// (F_OFD_SETLK) on four bytes far beyond any real data: each handle holds a
// shared lock on "has read", "has write", "denies read" and "denies write" as
// they apply to it, and a new open tests the bytes it conflicts with. The
// test and the taking of the locks run under a short exclusive flock of the
// file, so that two processes opening at once cannot both pass. This reaches
// every process that opens the file through this layer (and any program that
// honours the same bytes); programs that ignore locks are not held back.
// Shared locks need a descriptor open for reading, so a write-only handle
// holds its locks on a second, read-only descriptor of the file; when the
// file cannot be opened for reading, such a handle is still checked against
// the others but is not seen by them. Deleting and renaming an open file are
// checked within the process only.
//
// Delete-on-close. The file is deleted when the last handle of the process
// on it is closed; after its delete-on-close handle is closed and while other
// handles remain, new opens are access denied (the deletion is pending).
// A process that ends without closing leaves the file behind.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "platform/plat_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/plat_errno.h"

namespace plat {

namespace {

// ---------------------------------------------------------------------------
// Names

enum class DeviceKind { kNone, kConsole, kConsoleIn, kConsoleOut, kStdError, kHost };

struct Device {
  DeviceKind kind = DeviceKind::kNone;
  char host[24] = {};  // host path for kHost
};

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Skips the system's name-space prefixes "\\.\" (devices) and "\\?\" (long
// names), written with either separator. *device_prefix tells which.
const char* skip_namespace_prefix(const char* name, bool* device_prefix) {
  *device_prefix = false;
  if (is_sep(name[0]) && is_sep(name[1]) && (name[2] == '.' || name[2] == '?') && is_sep(name[3])) {
    *device_prefix = name[2] == '.';
    return name + 4;
  }
  return name;
}

bool equal_nocase(const char* a, std::size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

// COMn or LPTn: the port number, or 0. Without the device prefix only 1 to 9.
unsigned port_number(const char* s, std::size_t n, const char* stem, bool any_number) {
  if (n < 4 || !equal_nocase(s, 3, stem)) return 0;
  unsigned v = 0;
  for (std::size_t i = 3; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9' || v > 9999) return 0;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
  }
  if (s[3] == '0' || v == 0) return 0;
  if (!any_number && v > 9) return 0;
  return v;
}

struct NamedDevice {
  const char* name;
  DeviceKind kind;
  const char* host;
};

constexpr NamedDevice kDevices[] = {
    {"CON", DeviceKind::kConsole, nullptr},      {"CONIN$", DeviceKind::kConsoleIn, nullptr},
    {"CONOUT$", DeviceKind::kConsoleOut, nullptr}, {"ERR", DeviceKind::kStdError, nullptr},
    {"USER", DeviceKind::kConsoleOut, nullptr},  {"NUL", DeviceKind::kHost, "/dev/null"},
    {"PRN", DeviceKind::kHost, "/dev/lp0"},      {"AUX", DeviceKind::kHost, "/dev/ttyS0"},
    {"LINE", DeviceKind::kHost, "/dev/ttyS0"},
};

// Recognises a device name: the whole name (after a name-space prefix) is a
// name of the table, in any letter case, with at most one trailing colon.
bool match_device(const char* name, Device* dev) {
  bool prefixed = false;
  const char* s = skip_namespace_prefix(name, &prefixed);
  std::size_t n = std::strlen(s);
  if (n > 0 && s[n - 1] == ':') --n;
  if (n < 3 || n > 8) return false;
  for (const NamedDevice& d : kDevices) {
    if (equal_nocase(s, n, d.name)) {
      dev->kind = d.kind;
      if (d.host) std::snprintf(dev->host, sizeof dev->host, "%s", d.host);
      return true;
    }
  }
  if (unsigned com = port_number(s, n, "COM", prefixed)) {
    dev->kind = DeviceKind::kHost;
    std::snprintf(dev->host, sizeof dev->host, "/dev/ttyS%u", com - 1);
    return true;
  }
  if (unsigned lpt = port_number(s, n, "LPT", prefixed)) {
    dev->kind = DeviceKind::kHost;
    std::snprintf(dev->host, sizeof dev->host, "/dev/lp%u", lpt - 1);
    return true;
  }
  return false;
}

// Characters the system does not allow in a file name.
bool has_invalid_chars(const char* s) {
  for (; *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c < 32 || std::strchr("<>\"|?*", c)) return true;
  }
  return false;
}

// A heap copy of a file name in host form (separators made slashes, the
// name-space prefix dropped), or null with the last error set. Names to open
// are checked for the characters the system refuses; names only to be made
// absolute are not (they may be patterns).
char* host_path_copy(const char* name, bool check_chars = true) {
  bool prefixed = false;
  const char* s = skip_namespace_prefix(name, &prefixed);
  if (*s == '\0') {
    set_last_error(kErrorPathNotFound);
    return nullptr;
  }
  if (check_chars && has_invalid_chars(s)) {
    set_last_error(kErrorInvalidName);
    return nullptr;
  }
  std::size_t n = std::strlen(s);
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) {
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  for (std::size_t i = 0; i <= n; ++i) p[i] = s[i] == '\\' ? '/' : s[i];
  return p;
}

// Sets the last error for a failed call on a name: a missing file is "path
// not found" when the directory that should hold it is missing too.
void set_name_error(int err, const char* path) {
  if (err == ENOENT) {
    const char* slash = std::strrchr(path, '/');
    if (slash && slash != path) {
      std::size_t n = static_cast<std::size_t>(slash - path);
      char* dir = static_cast<char*>(std::malloc(n + 1));
      if (dir) {
        std::memcpy(dir, path, n);
        dir[n] = '\0';
        struct stat st;
        bool dir_ok = ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
        std::free(dir);
        if (!dir_ok) {
          set_last_error(kErrorPathNotFound);
          return;
        }
      }
    }
  }
  set_last_error_from_errno(err);
}

// Folds "." and ".." components and repeated slashes of an absolute path in
// place. A trailing slash is kept when keep_trailing is set. The folded text
// never overtakes the text still to be read: every component read is
// preceded by at least one slash, and at most one is written.
void fold_path(char* p, bool keep_trailing) {
  char* out = p;  // end of the folded part, without a trailing slash
  const char* in = p;
  while (*in) {
    while (*in == '/') ++in;
    const char* start = in;
    while (*in && *in != '/') ++in;
    std::size_t len = static_cast<std::size_t>(in - start);
    if (len == 0 || (len == 1 && start[0] == '.')) continue;
    if (len == 2 && start[0] == '.' && start[1] == '.') {
      while (out > p && *--out != '/') {
      }
      continue;
    }
    *out++ = '/';
    std::memmove(out, start, len);
    out += len;
  }
  if (out == p || keep_trailing) *out++ = '/';
  *out = '\0';
}

// The absolute, folded host form of a name (heap), or null with last error.
char* absolute_host_path(const char* name) {
  char* rel = host_path_copy(name, false);
  if (!rel) return nullptr;
  std::size_t rn = std::strlen(rel);
  bool trailing = rn > 0 && rel[rn - 1] == '/';
  char* cwd = nullptr;
  if (rel[0] != '/') {
    cwd = ::getcwd(nullptr, 0);
    if (!cwd) {
      set_last_error_from_errno(errno);
      std::free(rel);
      return nullptr;
    }
  }
  std::size_t cn = cwd ? std::strlen(cwd) : 0;
  char* abs = static_cast<char*>(std::malloc(cn + rn + 3));
  if (!abs) {
    set_last_error(kErrorNotEnoughMemory);
  } else if (cwd) {
    std::snprintf(abs, cn + rn + 3, "%s/%s", cwd, rel);
  } else {
    std::memcpy(abs, rel, rn + 1);
  }
  std::free(cwd);
  std::free(rel);
  if (abs) fold_path(abs, trailing);
  return abs;
}

// Copies text into a caller buffer with the system's return convention: the
// length without the NUL when it fits, else the size needed with the NUL.
std::uint32_t copy_out(const char* text, std::uint32_t size, char* buf) {
  std::size_t n = std::strlen(text);
  if (n + 1 > size || !buf) return static_cast<std::uint32_t>(n + 1);
  std::memcpy(buf, text, n + 1);
  return static_cast<std::uint32_t>(n);
}

// ---------------------------------------------------------------------------
// The open-file table

constexpr std::uint32_t kDeleteAccess = 0x00010000u;
constexpr std::uint32_t kDataAccess = kGenericRead | kGenericWrite | kDeleteAccess;

struct OpenFile {
  int fd;          // the handle; -1 marks a file whose deletion is pending
  int lock_fd;     // descriptor that holds the cross-process locks, or -1
  dev_t dev;
  ino_t ino;
  std::uint32_t access;
  std::uint32_t share;
  bool regular;
  bool delete_on_close;
  bool hidden;
  char* path;  // absolute host path of a delete-on-close file
};

pthread_mutex_t g_table_lock = PTHREAD_MUTEX_INITIALIZER;
OpenFile* g_table = nullptr;
std::size_t g_count = 0;
std::size_t g_capacity = 0;

struct TableLock {
  TableLock() { pthread_mutex_lock(&g_table_lock); }
  ~TableLock() { pthread_mutex_unlock(&g_table_lock); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

OpenFile* find_handle(int fd) {
  if (fd < 0) return nullptr;
  for (std::size_t i = 0; i < g_count; ++i)
    if (g_table[i].fd == fd) return &g_table[i];
  return nullptr;
}

bool add_entry(const OpenFile& e) {
  if (g_count == g_capacity) {
    std::size_t cap = g_capacity ? g_capacity * 2 : 16;
    void* p = std::realloc(g_table, cap * sizeof(OpenFile));
    if (!p) return false;
    g_table = static_cast<OpenFile*>(p);
    g_capacity = cap;
  }
  g_table[g_count++] = e;
  return true;
}

void remove_entry(OpenFile* e) { *e = g_table[--g_count]; }

bool same_file(const OpenFile& e, dev_t dev, ino_t ino) {
  return e.regular && e.dev == dev && e.ino == ino;
}

bool access_conflicts(std::uint32_t acc_a, std::uint32_t share_a, std::uint32_t acc_b,
                      std::uint32_t share_b) {
  if (!(acc_a & kDataAccess) || !(acc_b & kDataAccess)) return false;
  auto denied = [](std::uint32_t acc, std::uint32_t share) {
    return ((acc & kGenericRead) && !(share & kShareRead)) ||
           ((acc & kGenericWrite) && !(share & kShareWrite)) ||
           ((acc & kDeleteAccess) && !(share & kShareDelete));
  };
  return denied(acc_a, share_b) || denied(acc_b, share_a);
}

// In-process check of a new open against the table: 0 when allowed, else the
// error number.
std::uint32_t table_check(dev_t dev, ino_t ino, std::uint32_t access, std::uint32_t share) {
  for (std::size_t i = 0; i < g_count; ++i) {
    const OpenFile& e = g_table[i];
    if (!same_file(e, dev, ino)) continue;
    if (e.fd < 0) return kErrorAccessDenied;
    if (access_conflicts(e.access, e.share, access, share)) return kErrorSharingViolation;
  }
  return 0;
}

// Does a handle of this process hold the file open without sharing deletion?
bool held_without_delete_share(dev_t dev, ino_t ino) {
  for (std::size_t i = 0; i < g_count; ++i) {
    const OpenFile& e = g_table[i];
    if (same_file(e, dev, ino) && e.fd >= 0 && (e.access & kDataAccess) &&
        !(e.share & kShareDelete))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Cross-process sharing locks

constexpr off_t kLockBase = INT64_MAX - 64;
enum LockSlot { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

bool slot_held_by_other(int fd, int slot) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + slot;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void hold_slot(int fd, int slot) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + slot;
  fl.l_len = 1;
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
}

// Takes the short exclusive guard around test-and-take; gives up after about
// a second (a foreign long-held flock) and then goes on without it.
bool take_guard(int fd) {
  for (int i = 0; i < 200; ++i) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    struct timespec ts = {0, 5 * 1000 * 1000};
    ::nanosleep(&ts, nullptr);
  }
  return false;
}

// Tests the new handle against other processes' locks and takes its own.
// Returns false on a conflict.
bool claim_across_processes(int fd, int lock_fd, std::uint32_t access, std::uint32_t share) {
  bool guarded = take_guard(fd);
  bool rd = access & kGenericRead, wr = access & kGenericWrite;
  bool deny_rd = !(share & kShareRead), deny_wr = !(share & kShareWrite);
  bool conflict = (rd && slot_held_by_other(fd, kDeniesRead)) ||
                  (wr && slot_held_by_other(fd, kDeniesWrite)) ||
                  (deny_rd && slot_held_by_other(fd, kHasRead)) ||
                  (deny_wr && slot_held_by_other(fd, kHasWrite));
  if (!conflict && lock_fd >= 0) {
    if (rd) hold_slot(lock_fd, kHasRead);
    if (wr) hold_slot(lock_fd, kHasWrite);
    if (deny_rd) hold_slot(lock_fd, kDeniesRead);
    if (deny_wr) hold_slot(lock_fd, kDeniesWrite);
  }
  if (guarded) ::flock(fd, LOCK_UN);
  return !conflict;
}

// A descriptor that can hold shared locks for fd: fd itself when it was
// opened for reading, else a read-only descriptor of the same file, or -1.
int lock_descriptor(int fd, std::uint32_t access, const struct stat& st) {
  if (access & kGenericRead) return fd;
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  int lfd = ::open(proc, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (lfd < 0) return -1;
  struct stat ls;
  if (::fstat(lfd, &ls) != 0 || ls.st_dev != st.st_dev || ls.st_ino != st.st_ino) {
    ::close(lfd);
    return -1;
  }
  return lfd;
}

// ---------------------------------------------------------------------------
// Opening

// Moves a new descriptor above the standard handles.
int above_std_handles(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int err = errno;
  ::close(fd);
  errno = err;
  return moved;
}

int open_mode(std::uint32_t access) {
  bool rd = access & kGenericRead, wr = access & kGenericWrite;
  return rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
}

// Opens or creates the host file under the disposition. *existed tells
// whether the file was there. Returns the descriptor or -1 with errno.
int open_by_disposition(const char* path, std::uint32_t access, std::uint32_t disposition,
                        std::uint32_t flags, bool* existed) {
  int base = open_mode(access) | O_CLOEXEC | O_NOCTTY;
  if (flags & kFlagWriteThrough) base |= O_DSYNC;
  mode_t mode = (flags & kAttrReadonly) ? 0444 : 0666;
  int fd = -1;
  switch (disposition) {
    case kCreateNew:
      *existed = false;
      fd = ::open(path, base | O_CREAT | O_EXCL, mode);
      break;
    case kOpenExisting:
    case kTruncateExisting:
      *existed = true;
      fd = ::open(path, base);
      if (fd < 0 && errno == EACCES && !(access & (kGenericRead | kGenericWrite)))
        fd = ::open(path, O_PATH | O_CLOEXEC);
      break;
    default:  // kOpenAlways, kCreateAlways
      for (int tries = 0; tries < 100; ++tries) {
        fd = ::open(path, base);
        if (fd >= 0 || errno != ENOENT) {
          *existed = true;
          break;
        }
        fd = ::open(path, base | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) {
          *existed = false;
          break;
        }
      }
      break;
  }
  return above_std_handles(fd);
}

// Truncates a file just opened to length 0, also when the handle has no
// write access.
bool truncate_to_zero(int fd, std::uint32_t access) {
  if (access & kGenericWrite) return ::ftruncate(fd, 0) == 0;
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  int wfd = ::open(proc, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (wfd < 0) return false;
  bool ok = ::ftruncate(wfd, 0) == 0;
  int err = errno;
  ::close(wfd);
  errno = err;
  return ok;
}

// Opens the console name: a new handle on the standard handle, or on the
// terminal when that standard handle is closed.
int open_console(DeviceKind kind, std::uint32_t access) {
  int src = 1;
  if (kind == DeviceKind::kConsoleIn) src = 0;
  if (kind == DeviceKind::kStdError) src = 2;
  if (kind == DeviceKind::kConsole && !(access & kGenericWrite) && (access & kGenericRead)) src = 0;
  if (::fcntl(src, F_GETFD) != -1) return ::fcntl(src, F_DUPFD_CLOEXEC, 3);
  return above_std_handles(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
}

// Opens a device by its host name. Never creates anything; a serial port is
// opened without waiting for its carrier.
int open_host_device(const char* host, std::uint32_t access) {
  int fd = ::open(host, open_mode(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return above_std_handles(fd);
}

Handle open_device(const Device& dev, std::uint32_t access) {
  int fd = dev.kind == DeviceKind::kHost ? open_host_device(dev.host, access)
                                         : open_console(dev.kind, access);
  if (fd < 0) {
    set_last_error_from_errno(errno);
    return kInvalidHandle;
  }
  OpenFile e = {fd, -1, 0, 0, access, kShareRead | kShareWrite, false, false, false, nullptr};
  TableLock lock;
  if (!add_entry(e)) {
    ::close(fd);
    set_last_error(kErrorNotEnoughMemory);
    return kInvalidHandle;
  }
  set_last_error(kErrorSuccess);
  return fd;
}

// Enters a regular file into the table after the sharing checks. Returns 0
// or the error number (the caller then closes fd).
std::uint32_t register_file(int fd, const struct stat& st, std::uint32_t access,
                            std::uint32_t share, std::uint32_t flags, const char* path) {
  OpenFile e = {fd, -1, st.st_dev, st.st_ino, access, share, true, false, false, nullptr};
  e.delete_on_close = flags & kFlagDeleteOnClose;
  e.hidden = flags & kAttrHidden;
  if (e.delete_on_close) {
    e.access |= kDeleteAccess;
    e.path = absolute_host_path(path);
    if (!e.path) return last_error();
  }
  TableLock lock;
  std::uint32_t err = table_check(st.st_dev, st.st_ino, e.access, share);
  if (err == 0 && (access & (kGenericRead | kGenericWrite))) {
    e.lock_fd = lock_descriptor(fd, access, st);
    if (!claim_across_processes(fd, e.lock_fd, access, share)) err = kErrorSharingViolation;
  }
  if (err == 0 && !add_entry(e)) err = kErrorNotEnoughMemory;
  if (err != 0) {
    if (e.lock_fd >= 0 && e.lock_fd != fd) ::close(e.lock_fd);
    std::free(e.path);
  }
  return err;
}

// A file without any write permission has the read-only attribute, which
// refuses writing and truncation to every user (root included), as the
// system's attribute does.
bool is_readonly(const struct stat& st) {
  return S_ISREG(st.st_mode) && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

bool refused_by_readonly(const struct stat& st, std::uint32_t access, std::uint32_t disposition) {
  bool truncates = disposition == kCreateAlways || disposition == kTruncateExisting;
  return is_readonly(st) && ((access & kGenericWrite) || truncates);
}

// Deletes a delete-on-close file if its name still names it.
void unlink_if_same(const char* path, dev_t dev, ino_t ino) {
  struct stat st;
  if (path && ::stat(path, &st) == 0 && st.st_dev == dev && st.st_ino == ino) ::unlink(path);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface

Handle open_file(const char* name, std::uint32_t access, std::uint32_t share,
                 std::uint32_t disposition, std::uint32_t flags_and_attributes) {
  if (!name || disposition < kCreateNew || disposition > kTruncateExisting ||
      (disposition == kTruncateExisting && !(access & kGenericWrite))) {
    set_last_error(kErrorInvalidParameter);
    return kInvalidHandle;
  }
  Device dev;
  if (match_device(name, &dev)) return open_device(dev, access);
  char* path = host_path_copy(name);
  if (!path) return kInvalidHandle;

  bool existed = false;
  int fd = open_by_disposition(path, access, disposition, flags_and_attributes, &existed);
  if (fd < 0) {
    set_name_error(errno, path);
    std::free(path);
    return kInvalidHandle;
  }
  struct stat st;
  std::uint32_t err = 0;
  if (::fstat(fd, &st) != 0)
    err = error_from_errno(errno);
  else if (S_ISDIR(st.st_mode))
    err = kErrorAccessDenied;
  else if (existed && refused_by_readonly(st, access, disposition))
    err = kErrorAccessDenied;
  else if (S_ISREG(st.st_mode))
    err = register_file(fd, st, access, share, flags_and_attributes, path);
  else {
    OpenFile e = {fd, -1, st.st_dev, st.st_ino, access, share, false, false, false, nullptr};
    TableLock lock;
    if (!add_entry(e)) err = kErrorNotEnoughMemory;
  }
  if (err != 0) {
    ::close(fd);
    std::free(path);
    set_last_error(err);
    return kInvalidHandle;
  }
  std::free(path);

  bool truncate = existed && (disposition == kCreateAlways || disposition == kTruncateExisting);
  if (truncate && S_ISREG(st.st_mode) && !truncate_to_zero(fd, access)) {
    int terr = errno;
    close_file(fd);
    set_last_error_from_errno(terr);
    return kInvalidHandle;
  }
  if (flags_and_attributes & kFlagRandomAccess)
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  else if (flags_and_attributes & kFlagSequentialScan)
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  bool report_existing = existed && (disposition == kOpenAlways || disposition == kCreateAlways);
  set_last_error(report_existing ? kErrorAlreadyExists : kErrorSuccess);
  return fd;
}

namespace {

// The error for a call that the descriptor's open mode refused: access
// denied for a handle of the table opened without the access the call
// needs, else the errno's own number.
void set_handle_error(int fd, int err, std::uint32_t needed) {
  if (err == EBADF || err == EINVAL) {
    TableLock lock;
    OpenFile* e = find_handle(fd);
    if (e && !(e->access & needed)) {
      set_last_error(kErrorAccessDenied);
      return;
    }
  }
  set_last_error_from_errno(err);
}

}  // namespace

bool read_file(Handle h, void* buf, std::uint32_t len, std::uint32_t* got) {
  if (got) *got = 0;
  int fd = static_cast<int>(h);
  std::size_t n = len > 0x7ffff000u ? 0x7ffff000u : len;
  for (;;) {
    ssize_t r = ::read(fd, buf, n);
    if (r >= 0) {
      if (got) *got = static_cast<std::uint32_t>(r);
      return true;
    }
    if (errno == EINTR) continue;
    set_handle_error(fd, errno, kGenericRead);
    return false;
  }
}

std::int64_t test_disk_room = -1;

bool write_file(Handle h, const void* data, std::uint32_t len, std::uint32_t* written) {
  int fd = static_cast<int>(h);
  const char* p = static_cast<const char*>(data);
  std::uint32_t done = 0;
  bool ok = true;
  while (done < len) {
    std::size_t chunk = len - done > 0x7ffff000u ? 0x7ffff000u : len - done;
    if (test_disk_room >= 0 && static_cast<std::uint64_t>(test_disk_room) < chunk) {
      chunk = static_cast<std::size_t>(test_disk_room);
      if (chunk == 0) {
        set_last_error(kErrorDiskFull);
        ok = false;
        break;
      }
    }
    ssize_t r = ::write(fd, p + done, chunk);
    if (r > 0) {
      done += static_cast<std::uint32_t>(r);
      if (test_disk_room >= 0) test_disk_room -= r;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r == 0)
      set_last_error(kErrorDiskFull);
    else
      set_handle_error(fd, errno, kGenericWrite);
    ok = false;
    break;
  }
  if (written) *written = done;
  return ok;
}

bool seek_file(Handle h, std::int64_t distance, std::uint32_t method, std::int64_t* new_pos) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (method > kFileEnd) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  off_t pos = ::lseek(static_cast<int>(h), static_cast<off_t>(distance), kWhence[method]);
  if (pos < 0) {
    set_last_error(errno == EINVAL ? kErrorNegativeSeek : error_from_errno(errno));
    return false;
  }
  if (new_pos) *new_pos = pos;
  return true;
}

bool set_end_of_file(Handle h) {
  int fd = static_cast<int>(h);
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) {
    set_last_error_from_errno(errno);
    return false;
  }
  if (::ftruncate(fd, pos) == 0) return true;
  int err = errno;
  struct stat st;
  if (err == EINVAL && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    set_last_error(kErrorInvalidFunction);
    return false;
  }
  set_handle_error(fd, err, kGenericWrite);
  return false;
}

bool flush_file(Handle h) {
  int fd = static_cast<int>(h);
  {
    TableLock lock;
    OpenFile* e = find_handle(fd);
    if (e && !(e->access & kGenericWrite)) {
      set_last_error(kErrorAccessDenied);
      return false;
    }
  }
  if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return true;
  set_last_error_from_errno(errno);
  return false;
}

namespace {

// Deletes a file whose last handle has just gone, and drops its pending mark.
void delete_now(const OpenFile& gone) {
  for (std::size_t i = 0; i < g_count;) {
    OpenFile& o = g_table[i];
    if (o.fd < 0 && same_file(o, gone.dev, gone.ino)) {
      unlink_if_same(o.path, o.dev, o.ino);
      std::free(o.path);
      remove_entry(&o);
    } else {
      ++i;
    }
  }
  unlink_if_same(gone.path, gone.dev, gone.ino);
}

// Takes a handle out of the table before it is closed: the last handle of a
// file that is to be deleted on close deletes it; a delete-on-close handle
// that is not the last leaves the deletion pending.
void forget_handle(int fd) {
  TableLock lock;
  OpenFile* e = find_handle(fd);
  if (!e) return;
  OpenFile gone = *e;
  remove_entry(e);
  bool pending = false, others = false;
  for (std::size_t i = 0; gone.regular && i < g_count; ++i) {
    const OpenFile& o = g_table[i];
    if (!same_file(o, gone.dev, gone.ino)) continue;
    if (o.fd < 0)
      pending = true;
    else
      others = true;
  }
  if (gone.regular && !others && (pending || gone.delete_on_close)) {
    delete_now(gone);
    std::free(gone.path);
  } else if (gone.delete_on_close) {
    OpenFile mark = gone;
    mark.fd = -1;
    mark.lock_fd = -1;
    if (!add_entry(mark)) std::free(mark.path);
  } else {
    std::free(gone.path);
  }
  if (gone.lock_fd >= 0 && gone.lock_fd != fd) ::close(gone.lock_fd);
}

}  // namespace

bool close_file(Handle h) {
  int fd = static_cast<int>(h);
  forget_handle(fd);
  if (::close(fd) != 0 && errno != EINTR) {
    set_last_error_from_errno(errno);
    return false;
  }
  return true;
}

std::uint32_t file_type(Handle h) {
  struct stat st;
  if (::fstat(static_cast<int>(h), &st) != 0) {
    set_last_error_from_errno(errno);
    return kFileTypeUnknown;
  }
  set_last_error(kErrorSuccess);
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return kFileTypeDisk;
  if (S_ISCHR(st.st_mode)) return kFileTypeChar;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return kFileTypePipe;
  return kFileTypeUnknown;
}

bool file_size(Handle h, std::int64_t* size) {
  struct stat st;
  if (::fstat(static_cast<int>(h), &st) != 0) {
    set_last_error_from_errno(errno);
    return false;
  }
  if (size) *size = st.st_size;
  return true;
}

std::uint32_t full_path_name(const char* name, std::uint32_t size, char* buf, char** file_part) {
  if (file_part) *file_part = nullptr;
  if (!name || !*name) {
    set_last_error(kErrorInvalidName);
    return 0;
  }
  Device dev;
  if (match_device(name, &dev)) {
    std::uint32_t n = copy_out(name, size, buf);
    if (n < size && file_part) *file_part = buf;
    return n;
  }
  char* abs = absolute_host_path(name);
  if (!abs) return 0;
  std::uint32_t n = copy_out(abs, size, buf);
  if (n < size && file_part) {
    char* last = std::strrchr(buf, '/');
    *file_part = last[1] ? last + 1 : nullptr;
  }
  std::free(abs);
  return n;
}

std::uint32_t temp_path(std::uint32_t size, char* buf) {
  const char* dir = nullptr;
  for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
    dir = std::getenv(var);
    if (dir && *dir) break;
    dir = nullptr;
  }
  char* abs = absolute_host_path(dir ? dir : "/tmp");
  if (!abs) return 0;
  std::size_t n = std::strlen(abs);
  char* withsep = static_cast<char*>(std::malloc(n + 2));
  if (!withsep) {
    std::free(abs);
    set_last_error(kErrorNotEnoughMemory);
    return 0;
  }
  std::snprintf(withsep, n + 2, "%s%s", abs, abs[n - 1] == '/' ? "" : "/");
  std::free(abs);
  std::uint32_t r = copy_out(withsep, size, buf);
  std::free(withsep);
  return r;
}

namespace {

std::atomic<std::uint32_t> g_temp_counter{0};

// The first number tried for a new temporary file: different per process and
// per call, so that processes seldom walk over each other's names.
std::uint32_t next_temp_start() {
  std::uint32_t c = g_temp_counter.fetch_add(1);
  if (c == 0) {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::uint32_t seed = static_cast<std::uint32_t>(ts.tv_nsec) ^
                         static_cast<std::uint32_t>(ts.tv_sec) ^
                         (static_cast<std::uint32_t>(::getpid()) << 7);
    g_temp_counter.store(seed | 1);
    c = seed;
  }
  return c;
}

bool form_temp_name(const char* dir, const char* prefix, std::uint32_t unique, char* buf) {
  std::size_t dn = std::strlen(dir);
  const char* sep = dn > 0 && is_sep(dir[dn - 1]) ? "" : "/";
  int n = std::snprintf(buf, kMaxPath, "%s%s%.3s%X.TMP", dir, sep, prefix ? prefix : "", unique);
  for (char* p = buf; *p; ++p)
    if (*p == '\\') *p = '/';
  return n > 0 && static_cast<std::uint32_t>(n) < kMaxPath;
}

}  // namespace

std::uint32_t temp_file_name(const char* dir, const char* prefix, std::uint32_t unique, char* buf) {
  if (!dir || !buf) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  if (!*dir) dir = ".";
  if (unique != 0) {
    unique &= 0xFFFF;
    if (unique == 0) unique = 1;
    if (!form_temp_name(dir, prefix, unique, buf)) {
      set_last_error(kErrorBufferOverflow);
      return 0;
    }
    return unique;
  }
  std::uint32_t start = next_temp_start();
  for (std::uint32_t i = 0; i < 0x10000; ++i) {
    std::uint32_t u = (start + i) & 0xFFFF;
    if (u == 0) continue;
    if (!form_temp_name(dir, prefix, u, buf)) {
      set_last_error(kErrorBufferOverflow);
      return 0;
    }
    int fd = ::open(buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      ::close(fd);
      g_temp_counter.store(start + i + 1);
      return u;
    }
    if (errno != EEXIST) {
      set_name_error(errno, buf);
      return 0;
    }
  }
  set_last_error(kErrorFileExists);
  return 0;
}

bool delete_file(const char* name) {
  Device dev;
  if (!name || match_device(name, &dev)) {
    set_last_error(name ? kErrorAccessDenied : kErrorInvalidParameter);
    return false;
  }
  char* path = host_path_copy(name);
  if (!path) return false;
  struct stat st;
  bool ok = false;
  if (::lstat(path, &st) != 0) {
    set_name_error(errno, path);
  } else if (S_ISDIR(st.st_mode) || is_readonly(st)) {
    set_last_error(kErrorAccessDenied);
  } else {
    struct stat target;
    bool held = false;
    if (::stat(path, &target) == 0) {
      TableLock lock;
      held = held_without_delete_share(target.st_dev, target.st_ino);
    }
    if (held)
      set_last_error(kErrorSharingViolation);
    else if (::unlink(path) != 0)
      set_name_error(errno, path);
    else
      ok = true;
  }
  std::free(path);
  return ok;
}

namespace {

// Moves a regular file to another file system by copying it (contents,
// permissions and times) and deleting the original, as the system's move
// does for a file. Returns false with errno on failure, leaving no copy.
bool copy_across_file_systems(const char* src, const char* dst, const struct stat& st) {
  int in = ::open(src, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return false;
  int out = ::open(dst, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, st.st_mode & 07777);
  if (out < 0) {
    int err = errno;
    ::close(in);
    errno = err;
    return false;
  }
  static char buf[65536];
  static pthread_mutex_t buf_lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&buf_lock);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        ok = false;
      } else {
        done += w;
      }
    }
    if (!ok) break;
  }
  pthread_mutex_unlock(&buf_lock);
  int err = errno;
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    (void)::futimens(out, times);
    (void)::fchmod(out, st.st_mode & 07777);
  }
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  ::close(in);
  if (ok && ::unlink(src) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) ::unlink(dst);
  errno = err;
  return ok;
}

}  // namespace

bool move_file(const char* from, const char* to) {
  Device dev;
  if (!from || !to) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  if (match_device(from, &dev) || match_device(to, &dev)) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  char* src = host_path_copy(from);
  if (!src) return false;
  char* dst = host_path_copy(to);
  if (!dst) {
    std::free(src);
    return false;
  }
  bool ok = false;
  struct stat st;
  if (::lstat(src, &st) != 0) {
    set_name_error(errno, src);
  } else {
    TableLock lock;
    if (held_without_delete_share(st.st_dev, st.st_ino)) {
      set_last_error(kErrorSharingViolation);
    } else {
      int r = ::renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_NOREPLACE);
      if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
        struct stat ts;
        if (::lstat(dst, &ts) == 0) errno = EEXIST; else r = ::rename(src, dst);
      }
      if (r != 0 && errno == EXDEV && S_ISREG(st.st_mode))
        r = copy_across_file_systems(src, dst, st) ? 0 : -1;
      if (r == 0) {
        ok = true;
        // A delete-on-close file keeps its deletion under the new name.
        for (std::size_t i = 0; i < g_count; ++i) {
          OpenFile& o = g_table[i];
          if (o.path && same_file(o, st.st_dev, st.st_ino)) {
            char* moved = absolute_host_path(dst);
            if (moved) {
              std::free(o.path);
              o.path = moved;
            }
          }
        }
      } else if (errno == EEXIST || errno == ENOTEMPTY) {
        set_last_error(kErrorAlreadyExists);
      } else {
        set_name_error(errno, dst);
      }
    }
  }
  std::free(src);
  std::free(dst);
  return ok;
}

std::uint32_t file_attributes(const char* name) {
  if (!name) {
    set_last_error(kErrorInvalidParameter);
    return kInvalidFileAttributes;
  }
  Device dev;
  if (match_device(name, &dev)) {
    struct stat st;
    if (dev.kind == DeviceKind::kHost && ::stat(dev.host, &st) != 0) {
      set_last_error_from_errno(errno);
      return kInvalidFileAttributes;
    }
    return kAttrArchive;
  }
  char* path = host_path_copy(name);
  if (!path) return kInvalidFileAttributes;
  struct stat st;
  if (::stat(path, &st) != 0) {
    set_name_error(errno, path);
    std::free(path);
    return kInvalidFileAttributes;
  }
  std::uint32_t attrs = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attrs |= kAttrReadonly;
  std::size_t n = std::strlen(path);
  while (n > 1 && path[n - 1] == '/') path[--n] = '\0';
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  if (base[0] == '.' && std::strcmp(base, ".") != 0 && std::strcmp(base, "..") != 0)
    attrs |= kAttrHidden;
  std::free(path);
  TableLock lock;
  for (std::size_t i = 0; i < g_count; ++i)
    if (g_table[i].hidden && same_file(g_table[i], st.st_dev, st.st_ino)) attrs |= kAttrHidden;
  return attrs;
}

bool file_identity(const char* name, FileIdentity* id) {
  Device dev;
  if (!name || match_device(name, &dev)) {
    set_last_error(name ? kErrorFileNotFound : kErrorInvalidParameter);
    return false;
  }
  char* path = host_path_copy(name);
  if (!path) return false;
  struct stat st;
  const bool ok = ::stat(path, &st) == 0;
  if (ok) {
    id->device = static_cast<std::uint64_t>(st.st_dev);
    id->inode = static_cast<std::uint64_t>(st.st_ino);
  } else {
    set_name_error(errno, path);
  }
  std::free(path);
  return ok;
}

bool handle_identity(Handle h, FileIdentity* id) {
  struct stat st;
  if (::fstat(static_cast<int>(h), &st) != 0) {
    set_last_error_from_errno(errno);
    return false;
  }
  id->device = static_cast<std::uint64_t>(st.st_dev);
  id->inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool set_file_attributes(const char* name, std::uint32_t attributes) {
  Device dev;
  if (!name || match_device(name, &dev)) {
    set_last_error(name ? kErrorAccessDenied : kErrorInvalidParameter);
    return false;
  }
  char* path = host_path_copy(name);
  if (!path) return false;
  struct stat st;
  bool ok = false;
  if (::stat(path, &st) != 0) {
    set_name_error(errno, path);
  } else {
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadonly)
      mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else if (!(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
      mode |= S_IWUSR;
    if (::chmod(path, mode) != 0)
      set_name_error(errno, path);
    else
      ok = true;
  }
  std::free(path);
  return ok;
}

std::uint32_t host_file_name(const char* name, char* buf, std::uint32_t size) {
  Device dev;
  const char* text = nullptr;
  char* owned = nullptr;
  if (!name) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  if (match_device(name, &dev)) {
    switch (dev.kind) {
      case DeviceKind::kConsoleIn: text = "/dev/stdin"; break;
      case DeviceKind::kStdError: text = "/dev/stderr"; break;
      case DeviceKind::kHost: text = dev.host; break;
      default: text = "/dev/stdout"; break;
    }
  } else {
    owned = host_path_copy(name);
    if (!owned) return 0;
    text = owned;
  }
  std::uint32_t n = copy_out(text, size, buf);
  std::free(owned);
  if (n >= size) {
    set_last_error(kErrorFilenameExcedRange);
    return 0;
  }
  return n;
}

}  // namespace plat
