// The stack walk and the DWARF lookup, over the system's unwinder and DWARF
// reader. Both libraries are opened at run time with their symbols kept
// local: nothing of them enters the program's symbol scope (the unwinder
// carries its own copy of the exception-unwinding entry points, which must
// not take the place of the C++ run-time's), and a program that never
// reports an error never loads them.
#include "platform/plat_stack.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>

#include "platform/plat_debug.h"

#if ZZ_HAVE_LIBUNWIND
#define UNW_LOCAL_ONLY
#include <libunwind.h>
#endif
#if ZZ_HAVE_LIBDW
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#endif

namespace plat {

#if ZZ_HAVE_LIBUNWIND || ZZ_HAVE_LIBDW

namespace {

// Opens a library once; a failed attempt is not repeated.
void* open_once(const char* soname, void** handle, int* tried) {
  if (__atomic_load_n(tried, __ATOMIC_ACQUIRE)) return *handle;
  void* h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  *handle = h;
  __atomic_store_n(tried, 1, __ATOMIC_RELEASE);
  return h;
}

template <typename F>
bool bind(void* lib, const char* name, F* fn) {
  *fn = reinterpret_cast<F>(::dlsym(lib, name));
  return *fn != nullptr;
}

}  // namespace

#endif

// ---- Stack walk ------------------------------------------------------------------

#if ZZ_HAVE_LIBUNWIND

namespace {

struct unwinder {
  int (*getcontext)(unw_context_t*);
  int (*init_local2)(unw_cursor_t*, unw_context_t*, int);
  int (*step)(unw_cursor_t*);
  int (*get_reg)(unw_cursor_t*, unw_regnum_t, unw_word_t*);
  int (*is_signal_frame)(unw_cursor_t*);
};

unwinder g_unw;
void* g_unw_lib = nullptr;
int g_unw_tried = 0;
int g_unw_ready = 0;

bool load_unwinder() {
  void* lib = open_once("libunwind.so.8", &g_unw_lib, &g_unw_tried);
  if (lib == nullptr) return false;
  unwinder u{};
  const bool ok = bind(lib, "_Ux86_getcontext", &u.getcontext) &&
                  bind(lib, "_ULx86_init_local2", &u.init_local2) &&
                  bind(lib, "_ULx86_step", &u.step) && bind(lib, "_ULx86_get_reg", &u.get_reg) &&
                  bind(lib, "_ULx86_is_signal_frame", &u.is_signal_frame);
  if (!ok) return false;
  g_unw = u;
  __atomic_store_n(&g_unw_ready, 1, __ATOMIC_RELEASE);
  return true;
}

// The saved registers as the context the unwinder starts a signal frame
// from.
void context_from_regs(const CpuRegs& r, unw_context_t* uc) {
  std::memset(uc, 0, sizeof *uc);
  greg_t* g = uc->uc_mcontext.gregs;
  g[REG_EIP] = static_cast<greg_t>(r.eip);
  g[REG_ESP] = static_cast<greg_t>(r.esp);
  g[REG_UESP] = static_cast<greg_t>(r.esp);
  g[REG_EBP] = static_cast<greg_t>(r.ebp);
  g[REG_EAX] = static_cast<greg_t>(r.eax);
  g[REG_EBX] = static_cast<greg_t>(r.ebx);
  g[REG_ECX] = static_cast<greg_t>(r.ecx);
  g[REG_EDX] = static_cast<greg_t>(r.edx);
  g[REG_ESI] = static_cast<greg_t>(r.esi);
  g[REG_EDI] = static_cast<greg_t>(r.edi);
  g[REG_EFL] = static_cast<greg_t>(r.eflags);
}

std::uint32_t reg(unw_cursor_t* c, unw_regnum_t which) {
  unw_word_t v = 0;
  g_unw.get_reg(c, which, &v);
  return static_cast<std::uint32_t>(v);
}

// The frame the cursor stands on, its return address still unknown.
void read_frame(unw_cursor_t* c, StackFrame* f) {
  f->pc = reg(c, UNW_REG_IP);
  f->stack = reg(c, UNW_X86_ESP);
  f->frame = reg(c, UNW_X86_EBP);
  f->ret = 0;
  if (f->frame == 0 || !read_memory(f->frame + 8u, f->params, sizeof f->params))
    std::memset(f->params, 0, sizeof f->params);
}

}  // namespace

bool stack_walk_ready(bool may_load) {
  if (__atomic_load_n(&g_unw_ready, __ATOMIC_ACQUIRE)) return true;
  return may_load && load_unwinder();
}

// noinline: the walk from the current position starts in this frame.
__attribute__((noinline)) WalkEnd walk_stack(const CpuRegs* from, bool with_return,
                                             FrameVisitor visit, void* arg) {
  unw_context_t uc;
  unw_cursor_t cursor;
  if (from != nullptr) {
    context_from_regs(*from, &uc);
    if (g_unw.init_local2(&cursor, &uc, UNW_INIT_SIGNAL_FRAME) < 0) return WalkEnd::kFailed;
  } else {
    g_unw.getcontext(&uc);
    if (g_unw.init_local2(&cursor, &uc, 0) < 0) return WalkEnd::kFailed;
  }
  bool exact = from != nullptr;   // the first pc of a saved context is where it stopped
  for (;;) {
    StackFrame f;
    read_frame(&cursor, &f);
    f.signal_frame = exact;
    exact = g_unw.is_signal_frame(&cursor) > 0;
    // Without the return address the frame is shown before the step to its
    // caller, which may fault on a broken stack.
    if (!with_return && !visit(f, arg)) return WalkEnd::kDeclined;
    const int step = g_unw.step(&cursor);
    if (step > 0) f.ret = reg(&cursor, UNW_REG_IP);
    if (with_return && !visit(f, arg)) return WalkEnd::kDeclined;
    if (step < 0) return WalkEnd::kFailed;
    if (step == 0 || f.ret == 0) return WalkEnd::kOutermost;
  }
}

#else

bool stack_walk_ready(bool) { return false; }
WalkEnd walk_stack(const CpuRegs*, bool, FrameVisitor, void*) { return WalkEnd::kFailed; }

#endif

// ---- DWARF lookup ----------------------------------------------------------------

#if ZZ_HAVE_LIBDW

namespace {

struct dwarf_reader {
  decltype(&dwfl_begin) begin;
  decltype(&dwfl_end) end;
  decltype(&dwfl_report_begin) report_begin;
  decltype(&dwfl_report_end) report_end;
  decltype(&dwfl_linux_proc_report) proc_report;
  decltype(&dwfl_linux_proc_find_elf) find_elf;
  decltype(&dwfl_standard_find_debuginfo) find_debuginfo;
  decltype(&dwfl_addrmodule) addrmodule;
  decltype(&dwfl_module_addrdie) module_addrdie;
  decltype(&dwfl_module_nextcu) module_nextcu;
  decltype(&dwarf_haspc) haspc;
  decltype(&dwarf_getsrc_die) getsrc_die;
  decltype(&dwarf_linesrc) linesrc;
  decltype(&dwarf_lineno) lineno;
  decltype(&dwarf_getscopes) getscopes;
  decltype(&dwarf_tag) tag;
  decltype(&dwarf_attr_integrate) attr_integrate;
  decltype(&dwarf_formstring) formstring;
  decltype(&dwarf_child) child;
  decltype(&dwarf_siblingof) siblingof;
};

dwarf_reader g_dw;
void* g_dw_lib = nullptr;
int g_dw_tried = 0;
int g_dw_ready = 0;
Dwfl* g_session = nullptr;
Dwfl_Callbacks g_callbacks;
int g_dw_abandoned = 0;

bool load_dwarf_reader() {
  if (__atomic_load_n(&g_dw_ready, __ATOMIC_ACQUIRE)) return true;
  void* lib = open_once("libdw.so.1", &g_dw_lib, &g_dw_tried);
  if (lib == nullptr) return false;
  dwarf_reader d{};
  const bool ok =
      bind(lib, "dwfl_begin", &d.begin) && bind(lib, "dwfl_end", &d.end) &&
      bind(lib, "dwfl_report_begin", &d.report_begin) &&
      bind(lib, "dwfl_report_end", &d.report_end) &&
      bind(lib, "dwfl_linux_proc_report", &d.proc_report) &&
      bind(lib, "dwfl_linux_proc_find_elf", &d.find_elf) &&
      bind(lib, "dwfl_standard_find_debuginfo", &d.find_debuginfo) &&
      bind(lib, "dwfl_addrmodule", &d.addrmodule) &&
      bind(lib, "dwfl_module_addrdie", &d.module_addrdie) &&
      bind(lib, "dwfl_module_nextcu", &d.module_nextcu) && bind(lib, "dwarf_haspc", &d.haspc) &&
      bind(lib, "dwarf_getsrc_die", &d.getsrc_die) && bind(lib, "dwarf_linesrc", &d.linesrc) &&
      bind(lib, "dwarf_lineno", &d.lineno) &&
      bind(lib, "dwarf_getscopes", &d.getscopes) && bind(lib, "dwarf_tag", &d.tag) &&
      bind(lib, "dwarf_attr_integrate", &d.attr_integrate) &&
      bind(lib, "dwarf_formstring", &d.formstring) && bind(lib, "dwarf_child", &d.child) &&
      bind(lib, "dwarf_siblingof", &d.siblingof);
  if (!ok) return false;
  g_dw = d;
  g_callbacks = {};
  g_callbacks.find_elf = g_dw.find_elf;
  g_callbacks.find_debuginfo = g_dw.find_debuginfo;
  __atomic_store_n(&g_dw_ready, 1, __ATOMIC_RELEASE);
  return true;
}

void copy_text(const char* src, char* dst, std::size_t size) {
  std::size_t n = std::strlen(src);
  if (n >= size) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The compilation unit whose code holds pc (*bias receives the module's
// bias). The address table of the module finds it when there is one; some
// compilers write none, and then the units are searched by their ranges.
bool unit_of(Dwfl_Module* mod, Dwarf_Addr pc, Dwarf_Die* cu, Dwarf_Addr* bias) {
  if (Dwarf_Die* d = g_dw.module_addrdie(mod, pc, bias)) {
    *cu = *d;
    return true;
  }
  Dwarf_Die* d = nullptr;
  while ((d = g_dw.module_nextcu(mod, d, bias)) != nullptr) {
    if (g_dw.haspc(d, pc - *bias) > 0) {
      *cu = *d;
      return true;
    }
  }
  return false;
}

bool take_name(Dwarf_Die* die, DwarfLine* out) {
  Dwarf_Attribute attr;
  const char* name = g_dw.formstring(g_dw.attr_integrate(die, DW_AT_name, &attr));
  if (name == nullptr) return false;
  copy_text(name, out->routine, sizeof out->routine);
  return true;
}

// A routine whose code holds the address among the children of parent,
// looking into modules and namespaces (which have no code range of their
// own) down to a few levels.
bool routine_within(Dwarf_Die* parent, Dwarf_Addr addr, DwarfLine* out, int depth) {
  Dwarf_Die die;
  if (depth > 4 || g_dw.child(parent, &die) != 0) return false;
  do {
    const int tag = g_dw.tag(&die);
    if (tag == DW_TAG_subprogram && g_dw.haspc(&die, addr) > 0) return take_name(&die, out);
    if ((tag == DW_TAG_module || tag == DW_TAG_namespace) &&
        routine_within(&die, addr, out, depth + 1))
      return true;
  } while (g_dw.siblingof(&die, &die) == 0);
  return false;
}

// The name of the innermost routine (or inlined routine) around the
// address, following the declaration or abstract origin it refers to. The
// scopes of the unit leave out routines inside a module (a Fortran module
// procedure); those are searched for by their ranges.
void routine_name(Dwarf_Die* cu, Dwarf_Addr addr, DwarfLine* out) {
  Dwarf_Die* scopes = nullptr;
  const int n = g_dw.getscopes(cu, addr, &scopes);
  bool named = false;
  for (int i = 0; i < n && !named; ++i) {
    const int tag = g_dw.tag(&scopes[i]);
    if (tag == DW_TAG_subprogram || tag == DW_TAG_inlined_subroutine)
      named = take_name(&scopes[i], out);
  }
  std::free(scopes);
  if (!named) routine_within(cu, addr, out, 0);
}

}  // namespace

bool dwarf_session_begin() {
  if (g_session != nullptr) return true;
  if (g_dw_abandoned) return false;
  if (!load_dwarf_reader()) return false;
  Dwfl* d = g_dw.begin(&g_callbacks);
  if (d == nullptr) return false;
  g_dw.report_begin(d);
  if (g_dw.proc_report(d, ::getpid()) != 0 || g_dw.report_end(d, nullptr, nullptr) != 0) {
    g_dw.end(d);
    return false;
  }
  g_session = d;
  return true;
}

void dwarf_session_end() {
  if (g_session != nullptr) g_dw.end(g_session);
  g_session = nullptr;
}

void dwarf_session_abandon() {
  g_session = nullptr;
  g_dw_abandoned = 1;
}

bool dwarf_lookup(std::uintptr_t pc, DwarfLine* out) {
  out->routine[0] = '\0';
  out->file[0] = '\0';
  out->line = 0;
  if (g_session == nullptr) return false;
  Dwfl_Module* mod = g_dw.addrmodule(g_session, pc);
  Dwarf_Die cu;
  Dwarf_Addr bias = 0;
  if (mod == nullptr || !unit_of(mod, pc, &cu, &bias)) return false;
  routine_name(&cu, pc - bias, out);
  if (Dwarf_Line* l = g_dw.getsrc_die(&cu, pc - bias)) {
    const char* file = g_dw.linesrc(l, nullptr, nullptr);
    int line = 0;
    if (file != nullptr) copy_text(file, out->file, sizeof out->file);
    if (g_dw.lineno(l, &line) == 0 && line > 0) out->line = static_cast<std::uint32_t>(line);
  }
  return out->routine[0] != '\0' || out->file[0] != '\0';
}

namespace {

constexpr int kDetachedWaitMs = 5000;

// The copy's own work. The signals the library catches go back to their
// default actions first: a fault of the copy ends the copy alone, with no
// report and no closing of units, which are the parent's.
[[noreturn]] void detached_lookups(int fd, const std::uintptr_t* pcs, int count) {
  static constexpr int kCaught[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
                                    SIGINT,  SIGQUIT, SIGHUP, SIGTERM};
  for (int signo : kCaught) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    ::sigaction(signo, &sa, nullptr);
  }
  g_session = nullptr;
  g_dw_abandoned = 0;
  if (!dwarf_session_begin()) ::_exit(1);
  for (int i = 0; i < count; ++i) {
    DwarfLine dl;
    dwarf_lookup(pcs[i], &dl);
    const char* p = reinterpret_cast<const char*>(&dl);
    for (std::size_t left = sizeof dl; left > 0;) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0 && errno != EINTR) ::_exit(1);
      if (n > 0) { p += n; left -= static_cast<std::size_t>(n); }
    }
  }
  ::_exit(0);
}

std::int64_t now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads whole entries from the copy until it ends, its entries are all in
// or the time is up; the number of whole entries read.
int read_entries(int fd, DwarfLine* out, int count) {
  char* base = reinterpret_cast<char*>(out);
  const std::size_t want = sizeof(DwarfLine) * static_cast<std::size_t>(count);
  std::size_t got = 0;
  const std::int64_t deadline = now_ms() + kDetachedWaitMs;
  while (got < want) {
    const std::int64_t left = deadline - now_ms();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fd, base + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<int>(got / sizeof(DwarfLine));
}

}  // namespace

int dwarf_lookup_detached(const std::uintptr_t* pcs, int count, DwarfLine* out) {
  for (int i = 0; i < count; ++i) out[i] = DwarfLine{};
  if (count <= 0 || g_dw_abandoned) return 0;
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  // Made without the fork handlers, which take locks the interrupted code
  // may hold.
  const pid_t pid = ::_Fork();
  if (pid == 0) {
    ::close(fds[0]);
    detached_lookups(fds[1], pcs, count);
  }
  ::close(fds[1]);
  const int filled = pid < 0 ? 0 : read_entries(fds[0], out, count);
  ::close(fds[0]);
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (int i = filled; i < count; ++i) out[i] = DwarfLine{};
  return filled;
}

#else

int dwarf_lookup_detached(const std::uintptr_t*, int count, DwarfLine* out) {
  for (int i = 0; i < count; ++i) out[i] = DwarfLine{};
  return 0;
}
bool dwarf_session_begin() { return false; }
void dwarf_session_end() {}
void dwarf_session_abandon() {}
bool dwarf_lookup(std::uintptr_t, DwarfLine* out) {
  out->routine[0] = '\0';
  out->file[0] = '\0';
  out->line = 0;
  return false;
}

#endif

}  // namespace plat
