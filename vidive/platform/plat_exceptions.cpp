// Program exceptions from the signals of the processor's faults and traps.
// The handler runs on an alternate stack, reads the exception code from the
// signal's code and the saved floating-point state, builds the record and
// the context from the saved machine state, asks the filter, and then
// resumes at the (possibly repaired) context or passes the signal on.
#include "platform/plat_exceptions.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/plat_thread.h"
#include "platform/platform.h"

namespace plat {

namespace {

// The floating-point state of an i386 signal frame: the x87 environment and
// registers in the FSAVE layout, then, when magic is 0, the FXSR part with
// the MXCSR. On return from the handler the x87 part is loaded from the
// FSAVE layout.
struct FrameFpState {
  std::uint32_t cw, sw, tag, ipoff, cssel, dataoff, datasel;
  std::uint8_t st[80];
  std::uint16_t status, magic;
  std::uint32_t fxsr_env[6];
  std::uint32_t mxcsr;
};
static_assert(offsetof(FrameFpState, st) == 28);
static_assert(offsetof(FrameFpState, magic) == 110);
static_assert(offsetof(FrameFpState, mxcsr) == 136);

constexpr int kSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The processor's trap numbers that tell the floating-point units apart.
constexpr greg_t kTrapX87 = 16;
constexpr greg_t kTrapSimd = 19;
constexpr std::uint32_t kEflagsTrap = 0x100;
constexpr std::uint32_t kMxcsrMasks = 0x1F80;
// A fault this close to the stack pointer is the stack running out.
constexpr std::uint32_t kStackReach = 65536;

ExceptionFilter g_filter = nullptr;
struct sigaction g_previous[kSignalCount];
bool g_caught[kSignalCount];
alignas(16) char g_alt_stack[256 * 1024];

// The alternate stacks of the other threads: mapped when a thread first
// enters the library, with a guard page below, and unmapped when it ends.
constexpr std::size_t kThreadAltStack = sizeof g_alt_stack;
constexpr std::size_t kGuard = 4096;
thread_exit_slot g_alt_stack_slot = {0, 0};
__attribute__((tls_model("initial-exec"))) thread_local bool t_alt_stack_checked = false;

// Exceptions being handled on this thread: a fault inside the handler is
// passed on at once.
thread_local int t_depth = 0;
// A SIMD instruction resumed after an exception runs once more with its
// exceptions masked under the trap flag; this is the MXCSR to put back.
thread_local bool t_stepping = false;
thread_local std::uint32_t t_step_masks = 0;
thread_local std::uint32_t t_step_eflags_tf = 0;

int index_of(int signo) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signo) return i;
  return -1;
}

FrameFpState* fp_state(ucontext_t* uc) {
  return reinterpret_cast<FrameFpState*>(uc->uc_mcontext.fpregs);
}

std::uint32_t mxcsr_of(ucontext_t* uc) {
  const FrameFpState* fp = fp_state(uc);
  return fp != nullptr && fp->magic == 0 ? fp->mxcsr : 0x1F80;
}

// The floating-point exception a set of pending flags (x87 status or MXCSR
// layout) stands for, the most important first.
std::uint32_t float_code(std::uint32_t pending, std::uint32_t sw) {
  if (pending & 0x01) return (sw & 0x40) ? kExcFltStackCheck : kExcFltInvalidOperation;
  if (pending & 0x02) return kExcFltDenormalOperand;
  if (pending & 0x04) return kExcFltDivideByZero;
  if (pending & 0x08) return kExcFltOverflow;
  if (pending & 0x10) return kExcFltUnderflow;
  if (pending & 0x20) return kExcFltInexactResult;
  return 0;
}

std::uint32_t fpe_code(const siginfo_t* si, ucontext_t* uc) {
  const greg_t trap = uc->uc_mcontext.gregs[REG_TRAPNO];
  const FrameFpState* fp = fp_state(uc);
  std::uint32_t code = 0;
  if (trap == kTrapX87 && fp != nullptr)
    code = float_code(fp->sw & ~fp->cw & 0x3F, fp->sw);
  else if (trap == kTrapSimd)
    code = float_code(mxcsr_of(uc) & ~(mxcsr_of(uc) >> 7) & 0x3F, 0);
  if (code != 0) return code;
  switch (si->si_code) {
    case FPE_INTDIV: return kExcIntDivideByZero;
    case FPE_INTOVF: return kExcIntOverflow;
    case FPE_FLTDIV: return kExcFltDivideByZero;
    case FPE_FLTOVF: return kExcFltOverflow;
    case FPE_FLTUND: return kExcFltUnderflow;
    case FPE_FLTRES: return kExcFltInexactResult;
    case FPE_FLTSUB: return kExcArrayBoundsExceeded;
    default: return kExcFltInvalidOperation;
  }
}

std::uint32_t exception_code(int signo, const siginfo_t* si, ucontext_t* uc) {
  const std::uint32_t addr = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(si->si_addr));
  const std::uint32_t esp = static_cast<std::uint32_t>(uc->uc_mcontext.gregs[REG_ESP]);
  switch (signo) {
    case SIGFPE: return fpe_code(si, uc);
    case SIGSEGV:
      if (si->si_code != SI_KERNEL && addr + kStackReach >= esp && addr <= esp + kStackReach)
        return kExcStackOverflow;
      return kExcAccessViolation;
    case SIGBUS: return si->si_code == BUS_ADRALN ? kExcDatatypeMisalignment : kExcInPageError;
    case SIGILL:
      return si->si_code == ILL_PRVOPC || si->si_code == ILL_PRVREG ? kExcPrivilegedInstruction
                                                                    : kExcIllegalInstruction;
    default: return si->si_code == TRAP_TRACE ? kExcSingleStep : kExcBreakpoint;
  }
}

// The context from the saved machine state; fp may be null.
void context_from(const mcontext_t& m, const FrameFpState* fp, CpuContext* c) {
  std::memset(c, 0, sizeof *c);
  c->context_flags = kContextFull;
  const greg_t* g = m.gregs;
  auto u = [](greg_t v) { return static_cast<std::uint32_t>(v); };
  c->seg_gs = u(g[REG_GS]) & 0xFFFF;
  c->seg_fs = u(g[REG_FS]) & 0xFFFF;
  c->seg_es = u(g[REG_ES]) & 0xFFFF;
  c->seg_ds = u(g[REG_DS]) & 0xFFFF;
  c->edi = u(g[REG_EDI]);
  c->esi = u(g[REG_ESI]);
  c->ebx = u(g[REG_EBX]);
  c->edx = u(g[REG_EDX]);
  c->ecx = u(g[REG_ECX]);
  c->eax = u(g[REG_EAX]);
  c->ebp = u(g[REG_EBP]);
  c->eip = u(g[REG_EIP]);
  c->seg_cs = u(g[REG_CS]) & 0xFFFF;
  c->eflags = u(g[REG_EFL]);
  c->esp = u(g[REG_ESP]);
  c->seg_ss = u(g[REG_SS]) & 0xFFFF;
  if (fp == nullptr) return;
  c->control_word = fp->cw & 0xFFFF;
  c->status_word = fp->sw & 0xFFFF;
  c->tag_word = fp->tag & 0xFFFF;
  c->error_offset = fp->ipoff;
  c->error_selector = fp->cssel;
  c->data_offset = fp->dataoff;
  c->data_selector = fp->datasel;
  std::memcpy(c->register_area, fp->st, sizeof c->register_area);
}

// The resumed state: the integer registers and the x87 state as the filter
// left them.
void context_to(const CpuContext& c, mcontext_t* m, FrameFpState* fp) {
  greg_t* g = m->gregs;
  auto s = [](std::uint32_t v) { return static_cast<greg_t>(v); };
  g[REG_EDI] = s(c.edi);
  g[REG_ESI] = s(c.esi);
  g[REG_EBX] = s(c.ebx);
  g[REG_EDX] = s(c.edx);
  g[REG_ECX] = s(c.ecx);
  g[REG_EAX] = s(c.eax);
  g[REG_EBP] = s(c.ebp);
  g[REG_EIP] = s(c.eip);
  g[REG_EFL] = s(c.eflags);
  g[REG_ESP] = s(c.esp);
  if (fp == nullptr) return;
  fp->cw = c.control_word;
  fp->sw = c.status_word;
  fp->tag = c.tag_word;
  std::memcpy(fp->st, c.register_area, sizeof fp->st);
}

// Runs the SIMD instruction that raised the exception once more with every
// exception masked, so that it completes with the masked result, and puts
// the masks back at the trap after it.
void step_simd_instruction(ucontext_t* uc) {
  FrameFpState* fp = fp_state(uc);
  if (fp == nullptr || fp->magic != 0) return;
  t_step_masks = fp->mxcsr & kMxcsrMasks;
  fp->mxcsr = (fp->mxcsr & ~0x3Fu) | kMxcsrMasks;
  // Without our SIGTRAP handler there is no trap to put the masks back at:
  // they stay set.
  if (!g_caught[index_of(SIGTRAP)]) return;
  greg_t& fl = uc->uc_mcontext.gregs[REG_EFL];
  t_step_eflags_tf = static_cast<std::uint32_t>(fl) & kEflagsTrap;
  fl = static_cast<greg_t>(static_cast<std::uint32_t>(fl) | kEflagsTrap);
  t_stepping = true;
}

bool finish_step(ucontext_t* uc) {
  if (!t_stepping) return false;
  t_stepping = false;
  FrameFpState* fp = fp_state(uc);
  if (fp != nullptr && fp->magic == 0) fp->mxcsr = (fp->mxcsr & ~kMxcsrMasks) | t_step_masks;
  greg_t& fl = uc->uc_mcontext.gregs[REG_EFL];
  fl = static_cast<greg_t>((static_cast<std::uint32_t>(fl) & ~kEflagsTrap) | t_step_eflags_tf);
  return true;
}

// The handler installed before ours, or the default action: a fault then
// happens again when the handler returns, a trap or a sent signal is
// raised again.
void pass_on(int signo, siginfo_t* si, void* ucv) {
  const int i = index_of(signo);
  const struct sigaction& prev = g_previous[i];
  if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction != nullptr) {
    prev.sa_sigaction(signo, si, ucv);
    return;
  }
  if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
    prev.sa_handler(signo);
    return;
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(signo, &dfl, nullptr);
  if (si->si_code <= 0 || signo == SIGTRAP) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
  }
}

// The handler runs with the flags of the faulting code, alignment checking
// included; its own code makes unaligned accesses.
inline void stop_alignment_check() {
  asm volatile("pushfl\n\tandl $~0x40000, (%%esp)\n\tpopfl" ::: "memory", "cc");
}

void on_exception(int signo, siginfo_t* si, void* ucv) {
  stop_alignment_check();
  const int saved_errno = errno;
  auto* uc = static_cast<ucontext_t*>(ucv);
  if (signo == SIGTRAP && finish_step(uc)) {
    errno = saved_errno;
    return;
  }
  if (t_depth > 0 || si->si_code <= 0 || g_filter == nullptr) {
    pass_on(signo, si, ucv);
    errno = saved_errno;
    return;
  }
  ++t_depth;
  ExceptionRecord rec{};
  rec.code = exception_code(signo, si, uc);
  rec.address = static_cast<std::uint32_t>(uc->uc_mcontext.gregs[REG_EIP]);
  if (rec.code == kExcAccessViolation) {
    rec.parameter_count = 2;
    rec.parameters[0] = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;   // 1: a write
    rec.parameters[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(si->si_addr));
  }
  CpuContext ctx;
  context_from(uc->uc_mcontext, fp_state(uc), &ctx);
  ExceptionPointers ptrs{&rec, &ctx};
  const int result = g_filter(&ptrs);
  --t_depth;
  if (result == kContinueExecution) {
    context_to(ctx, &uc->uc_mcontext, fp_state(uc));
    if (uc->uc_mcontext.gregs[REG_TRAPNO] == kTrapSimd) step_simd_instruction(uc);
  } else {
    pass_on(signo, si, ucv);
  }
  errno = saved_errno;
}

// What getcontext does not save: the flags and the segment registers.
void fill_machine_words(mcontext_t* m) {
  std::uint32_t flags, cs, ss, ds, es;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  asm volatile("movl %%cs, %0\n\tmovl %%ss, %1\n\tmovl %%ds, %2\n\tmovl %%es, %3"
               : "=r"(cs), "=r"(ss), "=r"(ds), "=r"(es));
  m->gregs[REG_EFL] = static_cast<greg_t>(flags);
  m->gregs[REG_CS] = static_cast<greg_t>(cs);
  m->gregs[REG_SS] = static_cast<greg_t>(ss);
  m->gregs[REG_DS] = static_cast<greg_t>(ds);
  m->gregs[REG_ES] = static_cast<greg_t>(es);
}

void give_alternate_stack() {
  stack_t now{};
  if (::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE)) return;
  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  ::sigaltstack(&ss, nullptr);
}

void drop_thread_alternate_stack(void* mapping) {
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
  ::munmap(mapping, kGuard + kThreadAltStack);
}

// Maps and installs this thread's alternate stack; freed at thread end.
void map_thread_alternate_stack() {
  void* mapping = ::mmap(nullptr, kGuard + kThreadAltStack, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return;
  stack_t ss{};
  ss.ss_sp = static_cast<char*>(mapping) + kGuard;
  ss.ss_size = kThreadAltStack;
  if (::mprotect(mapping, kGuard, PROT_NONE) != 0 || ::sigaltstack(&ss, nullptr) != 0) {
    ::munmap(mapping, kGuard + kThreadAltStack);
    return;
  }
  // Without a slot the stack could not be freed at thread end: rather none
  // than one lost with every thread.
  if (!set_thread_exit_value(&g_alt_stack_slot, drop_thread_alternate_stack, mapping))
    drop_thread_alternate_stack(mapping);
}

}  // namespace

void give_thread_alternate_stack(bool may_allocate) {
  if (t_alt_stack_checked) [[likely]]
    return;
  if (!may_allocate) return;
  t_alt_stack_checked = true;
  // The first thread has the library's own stack; a thread may have the
  // program's.
  stack_t now{};
  if (::sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE)) return;
  map_thread_alternate_stack();
}

bool install_exception_filter(ExceptionFilter filter) {
  g_filter = filter;
  give_alternate_stack();
  bool ok = true;
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_caught[i]) continue;
    struct sigaction prev {};
    if (::sigaction(kSignals[i], nullptr, &prev) != 0) { ok = false; continue; }
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_sigaction = on_exception;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    g_previous[i] = prev;
    if (::sigaction(kSignals[i], &sa, nullptr) != 0) { ok = false; continue; }
    g_caught[i] = true;
  }
  return ok;
}

bool program_has_handler(ProgramSignal which) {
  const int signo = which == ProgramSignal::kSegv ? SIGSEGV
                    : which == ProgramSignal::kIll ? SIGILL
                                                   : SIGFPE;
  auto is_function = [](const struct sigaction& a) {
    return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction != nullptr
                                     : a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN;
  };
  // The program's handler in place of ours, or the one ours keeps.
  struct sigaction now {};
  if (::sigaction(signo, nullptr, &now) != 0) return false;
  const bool ours = (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_exception;
  if (!ours) return is_function(now);
  return is_function(g_previous[index_of(signo)]);
}

void raise_exception(std::uint32_t code, std::uint32_t flags, std::uint32_t count,
                     const std::uint32_t* parameters) {
  ucontext_t uc;
  std::memset(&uc, 0, sizeof uc);
  ::getcontext(&uc);
  fill_machine_words(&uc.uc_mcontext);
  ExceptionRecord rec{};
  rec.code = code;
  rec.flags = flags;
  rec.address = static_cast<std::uint32_t>(uc.uc_mcontext.gregs[REG_EIP]);
  rec.parameter_count = count > 15 ? 15 : count;
  for (std::uint32_t i = 0; i < rec.parameter_count; ++i) rec.parameters[i] = parameters[i];
  CpuContext ctx;
  context_from(uc.uc_mcontext, fp_state(&uc), &ctx);
  ExceptionPointers ptrs{&rec, &ctx};
  ++t_depth;
  const int result = g_filter ? g_filter(&ptrs) : kContinueSearch;
  --t_depth;
  if (result == kContinueExecution && !(flags & kExcNoncontinuableFlag)) return;
  if (result == kContinueExecution) raise_exception(kExcNoncontinuable, kExcNoncontinuableFlag, 0, nullptr);
  exit_process(code);
}

}  // namespace plat
