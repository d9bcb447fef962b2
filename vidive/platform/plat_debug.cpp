/*
 * Gives report code its low-level help: it finds the loaded object around an address, reads memory
 * without faulting, detects a tracer, appends text to files, maps files and survives faults in
 * code it runs. The calls before the fault guard keep no variables between them; a mapping from
 * map_file is held until unmap_file. The guard has one jump buffer and one set of saved signal
 * actions for the whole process, so a thread must first claim g_guard_thread. A fault then goes
 * from guard_handler back into run_guarded, which restores the actions and returns false.
 */
#include "platform/plat_debug.h"

#include <fcntl.h>
#include <link.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

struct module_search {
  std::uintptr_t pc;
  ModuleInfo* out;
  bool found;
};

void copy_path(const char* src, char (&dst)[1024]) {
  std::size_t n = std::strlen(src);
  if (n >= sizeof dst) n = sizeof dst - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The executable's entry has an empty name: its file is the one the process
// runs.
void executable_path(char (&dst)[1024]) {
  const ssize_t n = ::readlink("/proc/self/exe", dst, sizeof dst - 1);
  dst[n > 0 ? n : 0] = '\0';
}

int match_module(dl_phdr_info* info, std::size_t, void* data) {
  auto* s = static_cast<module_search*>(data);
  std::uintptr_t lowest = UINTPTR_MAX;
  bool inside = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    // The walk goes on after a hit, because base needs the lowest segment, not the one that holds
    // pc.
    if (start < lowest) lowest = start;
    // Subtracting keeps the test from wrapping near the top of the address space. p_memsz also
    // covers zero-filled data that the file does not store.
    if (s->pc >= start && s->pc - start < ph.p_memsz) inside = true;
  }
  if (!inside) return 0;
  s->out->bias = info->dlpi_addr;
  s->out->base = lowest;
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0')
    executable_path(s->out->path);
  else
    copy_path(info->dlpi_name, s->out->path);
  s->found = true;
  // Nonzero ends dl_iterate_phdr; the 0 above moves it on to the next object.
  return 1;
}

}  // namespace

bool find_module(std::uintptr_t pc, ModuleInfo* out) {
  module_search s{pc, out, false};
  ::dl_iterate_phdr(match_module, &s);
  return s.found;
}

bool read_memory(std::uintptr_t addr, void* buf, std::uint32_t n) {
  iovec local{buf, n};
  iovec remote{reinterpret_cast<void*>(addr), n};
  // The kernel does the copy and answers a bad address with an error or a short count, where
  // memcpy would raise SIGSEGV. After false, buf may hold part of the bytes.
  const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
  return got == static_cast<ssize_t>(n);
}

// The TracerPid line of the process status names the tracer, 0 when none.
bool debugger_present() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  std::size_t len = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf + len, sizeof buf - 1 - len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    len += static_cast<std::size_t>(n);
    if (len == sizeof buf - 1) break;
  }
  ::close(fd);
  buf[len] = '\0';
  const char* p = std::strstr(buf, "TracerPid:");
  if (p == nullptr) return false;
  p += sizeof "TracerPid:" - 1;
  while (*p == ' ' || *p == '\t') ++p;
  // A process id has no leading zero, so the first digit settles it: 0 gives false, 1234 gives
  // true.
  return *p >= '1' && *p <= '9';
}

void raise_debug_trap() { ::raise(SIGTRAP); }

void abort_process() { std::abort(); }

bool append_to_file(const char* path, const char* text, std::uint32_t len) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::uint32_t done = 0;
  bool ok = true;
  // write may take fewer bytes than asked, so the rest is sent again from done. After a failure
  // the part already written stays in the file.
  while (done < len) {
    const ssize_t n = ::write(fd, text + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::uint32_t>(n);
  }
  ::close(fd);
  return ok;
}

bool reopen_stderr_append(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return false;
  // If standard error was closed, open can return that very number; closing fd would then undo the
  // work.
  if (fd == STDERR_FILENO) return true;
  const bool ok = ::dup2(fd, STDERR_FILENO) == STDERR_FILENO;
  ::close(fd);
  return ok;
}

bool map_file(const char* path, MappedFile* out) {
  out->data = nullptr;
  out->size = 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  void* p = MAP_FAILED;
  // mmap refuses a length of zero, so an empty file fails here, as a directory or device does.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return false;
  out->data = static_cast<const std::uint8_t*>(p);
  out->size = static_cast<std::size_t>(st.st_size);
  return true;
}

void unmap_file(MappedFile* file) {
  if (file->data) ::munmap(const_cast<std::uint8_t*>(file->data), file->size);
  file->data = nullptr;
  file->size = 0;
}

// ---- Fault guard ---------------------------------------------------------------

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kGuardedCount = sizeof kGuardedSignals / sizeof kGuardedSignals[0];

sigjmp_buf g_guard_jump;
struct sigaction g_guard_saved[kGuardedCount];
volatile long g_guard_thread = 0;   // the thread inside the guard, 0 when none

long current_thread() { return ::syscall(SYS_gettid); }

void restore_actions() {
  for (int i = 0; i < kGuardedCount; ++i) ::sigaction(kGuardedSignals[i], &g_guard_saved[i], nullptr);
}

// A fault of the guarded thread jumps back into run_guarded. Another
// thread's fault gets its own disposition back and happens again when the
// handler returns.
void guard_handler(int sig) {
  // The jump leaves fn where it faulted: destructors and unlocks still due inside fn do not run.
  if (g_guard_thread == current_thread()) siglongjmp(g_guard_jump, 1);
  for (int i = 0; i < kGuardedCount; ++i)
    if (kGuardedSignals[i] == sig) ::sigaction(sig, &g_guard_saved[i], nullptr);
}

}  // namespace

bool run_guarded(void (*fn)(void*), void* arg) {
  const long self = current_thread();
  long expected = 0;
  if (!__atomic_compare_exchange_n(&g_guard_thread, &expected, self, false, __ATOMIC_ACQ_REL,
                                   __ATOMIC_ACQUIRE)) {
    fn(arg);   // already guarded (in this thread or another): run it plainly
    return true;
  }
  struct sigaction sa {};
  sa.sa_handler = guard_handler;
  // SA_ONSTACK uses the thread's alternate stack if it has set one, which a stack overflow needs.
  sa.sa_flags = SA_NODEFER | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < kGuardedCount; ++i) ::sigaction(kGuardedSignals[i], &sa, &g_guard_saved[i]);
  bool ok = true;
  // The 1 saves the signal mask as well, so the jump puts it back.
  if (sigsetjmp(g_guard_jump, 1) == 0)
    fn(arg);
  else
    ok = false;
  // Restored before the guard is released; otherwise the next owner could save guard_handler as
  // the earlier action.
  restore_actions();
  __atomic_store_n(&g_guard_thread, 0L, __ATOMIC_RELEASE);
  return ok;
}

}  // namespace plat
