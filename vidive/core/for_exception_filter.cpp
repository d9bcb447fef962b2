// The exception filter: a program exception named in a program-exception or
// floating-point report (with a traceback from where it happened), floating
// underflows counted and, when asked, repaired so that execution goes on
// with a zero result, the program's own signal handlers left to run, and
// the general trap. The library installs the filter for the processor's
// faults at start-up; the compiled program may also call it from its own
// exception frames.
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_fpe.h"
#include "for_globals.h"
#include "for_math.h"
#include "for_reentrancy.h"
#include "diags/for_traceback.h"
#include "platform/plat_debug.h"
#include "platform/plat_exceptions.h"
#include "platform/platform.h"

static_assert(sizeof(for_cpu_context) == sizeof(plat::CpuContext));
static_assert(offsetof(for_cpu_context, error_offset) == offsetof(plat::CpuContext, error_offset));
static_assert(offsetof(for_cpu_context, data_offset) == offsetof(plat::CpuContext, data_offset));
static_assert(offsetof(for_cpu_context, register_area) ==
              offsetof(plat::CpuContext, register_area));
static_assert(offsetof(for_cpu_context, eip) == offsetof(plat::CpuContext, eip));
static_assert(offsetof(for_cpu_context, esp) == offsetof(plat::CpuContext, esp));
static_assert(sizeof(plat::ExceptionRecord) == FOR_EXC_RECORD_SIZE);

namespace {

constexpr int kContinue = -1;
constexpr int kSearch = 0;
constexpr int kHandler = 1;

constexpr std::uint32_t kGentrap = 0xAA;
constexpr std::uint32_t kUnderflow = 0x93;

// How a row of the exception table is handled.
enum class act : std::uint8_t {
  kReport,        // report the code, finish as reported
  kBreakpoint,    // return 1 at once when a debugger is expected, else report
  kFloat,         // report once (not again after a debugger had it), finish as reported
  kInexact,       // report, then continue
  kUnderflow,     // count, repair, report as asked
  kGentrap,       // by the trap code
};

enum class check : std::uint8_t { kNone, kSegv, kIll, kFpe };

struct exception_row {
  std::uint16_t t;
  check signal;
  act action;
  for_cond_t code;
};

constexpr exception_row kExceptions[] = {
    {0x02, check::kNone, act::kReport, FOR_S_PGMDATMIS},
    {0x03, check::kNone, act::kBreakpoint, FOR_S_PGMBPT},
    {0x04, check::kNone, act::kReport, FOR_S_PGMSS},
    {0x05, check::kSegv, act::kReport, FOR_S_PGMACCVIO},
    {0x06, check::kNone, act::kReport, FOR_S_PGMINPAGERR},
    {0x1D, check::kIll, act::kReport, FOR_S_PGMILLINST},
    {0x25, check::kNone, act::kReport, FOR_S_PGMNOCONT},
    {0x26, check::kNone, act::kReport, FOR_S_PGMINVDISP},
    {0x8C, check::kNone, act::kReport, FOR_S_PGMBOUNDS},
    {0x8D, check::kFpe, act::kReport, FOR_S_PGMDENORM},
    {0x8E, check::kFpe, act::kFloat, FOR_S_FLTDIV},
    {0x8F, check::kFpe, act::kInexact, FOR_S_FLTINE},
    {0x90, check::kFpe, act::kFloat, FOR_S_FLTINV},
    {0x91, check::kFpe, act::kFloat, FOR_S_FLTOVF},
    {0x92, check::kNone, act::kReport, FOR_S_PGMSTKCHK},
    {0x93, check::kFpe, act::kUnderflow, FOR_S_FLTUND},
    {0x94, check::kNone, act::kReport, FOR_S_PGMINTDIV},
    {0x95, check::kNone, act::kReport, FOR_S_PGMINTOVF},
    {0x96, check::kNone, act::kReport, FOR_S_PGMPRIVINST},
    {0xAA, check::kNone, act::kGentrap, 0},
    {0xFD, check::kNone, act::kReport, FOR_S_PGMSTKOVF},
};

// The general trap codes -1 to -18; -19 to -25 name an index.
constexpr exception_row kGentraps[] = {
    {1, check::kNone, act::kReport, FOR_S_INTOVF},
    {2, check::kNone, act::kReport, FOR_S_INTDIV},
    {3, check::kFpe, act::kFloat, FOR_S_FLTOVF},
    {4, check::kFpe, act::kFloat, FOR_S_FLTDIV},
    {5, check::kFpe, act::kUnderflow, FOR_S_FLTUND},
    {6, check::kFpe, act::kFloat, FOR_S_FLTINV},
    {7, check::kFpe, act::kReport, FOR_S_FLTINE},
    {8, check::kNone, act::kReport, FOR_S_DECOVF},
    {9, check::kNone, act::kReport, FOR_S_DECDIV},
    {10, check::kNone, act::kReport, FOR_S_DECINV},
    {11, check::kNone, act::kReport, FOR_S_ROPRAND},
    {12, check::kNone, act::kReport, FOR_S_ASSERTERR},
    {13, check::kNone, act::kReport, FOR_S_NULPOIERR},
    {14, check::kNone, act::kReport, FOR_S_STKOVF},
    {15, check::kNone, act::kReport, FOR_S_STRLENERR},
    {16, check::kNone, act::kReport, FOR_S_SUBSTRERR},
    {17, check::kNone, act::kReport, FOR_S_RANGEERR},
    {18, check::kNone, act::kReport, FOR_S_ARRINDOUT},
};

// One call of the filter.
struct filter_call {
  void* caller_record;
  plat::ExceptionPointers* ep;
  for_exc_context* ctx;
  std::uint32_t t;
  std::int32_t trap_code;
  bool debugger;
};

// The condition code the last report of the filter made: the exit status
// when the program is ended after it.
for_cond_t g_reported = 0;

bool program_handles(check c) {
  switch (c) {
    case check::kSegv: return plat::program_has_handler(plat::ProgramSignal::kSegv);
    case check::kIll: return plat::program_has_handler(plat::ProgramSignal::kIll);
    case check::kFpe: return plat::program_has_handler(plat::ProgramSignal::kFpe);
    default: return false;
  }
}

void report(for_cond_t code, int count = 0, std::int32_t a = 0, std::int32_t b = 0) {
  g_reported = code;
  for__report_error(code, count, a, b);
}

void save_copies(const filter_call& f) {
  if (f.ctx == nullptr || f.ctx->pointers == nullptr) return;
  std::memcpy(f.ctx->pointers->exception_record, f.ep->record, FOR_EXC_RECORD_SIZE);
  std::memcpy(f.ctx->pointers->context_record, f.ep->context, FOR_EXC_CONTEXT_SIZE);
}

void clear_copies(const filter_call& f) {
  if (f.ctx == nullptr) return;
  f.ctx->report_returns = 0;
  if (f.ctx->pointers == nullptr) return;
  std::memset(f.ctx->pointers->exception_record, 0, FOR_EXC_RECORD_SIZE);
  std::memset(f.ctx->pointers->context_record, 0, FOR_EXC_CONTEXT_SIZE);
}

void set_report_returns(const filter_call& f, std::uint32_t on) {
  if (f.ctx != nullptr) f.ctx->report_returns = on;
}

int finish_continue(const filter_call& f) {
  clear_copies(f);
  return kContinue;
}

int finish_reported(const filter_call& f) {
  clear_copies(f);
  if (!f.debugger) return kHandler;
  if (f.ctx != nullptr) f.ctx->passed_on = 1;
  return kSearch;
}

}  // namespace

// ---- Floating underflow -------------------------------------------------------

namespace {

constexpr std::uint32_t kSwFlags = 0x003F;
constexpr std::uint32_t kSwStackFault = 0x0040;
constexpr std::uint32_t kSwSummary = 0x8080;   // busy and error summary
constexpr std::uint32_t kSwPrecisionUnderflow = 0x0030;
constexpr std::uint32_t kSwTop = 0x3800;

// The pending x87 exceptions of a saved context gone: execution goes on
// from it without the exception being raised again.
void dismiss_x87(plat::CpuContext* c) {
  c->status_word &= ~(kSwFlags | kSwStackFault | kSwSummary);
}

// Clears the precision and underflow flags, and the summary bits when no
// other unmasked exception is left.
void clear_underflow(plat::CpuContext* c) {
  c->status_word &= ~kSwPrecisionUnderflow;
  if ((c->status_word & ~c->control_word & kSwFlags) == 0) c->status_word &= ~kSwSummary;
}

enum class repairable : std::uint8_t { kNo, kFscale, kFstp32, kFstp64 };

// The faulting x87 instruction at the context's error offset, after any
// prefixes.
repairable classify(const plat::CpuContext& c) {
  std::uint8_t b[8];
  if (!plat::read_memory(c.error_offset, b, sizeof b) &&
      !plat::read_memory(c.error_offset, b, 2))
    return repairable::kNo;
  int i = 0;
  while (i < 4 && (b[i] == 0x66 || b[i] == 0x67 || b[i] == 0x26 || b[i] == 0x2E ||
                   b[i] == 0x36 || b[i] == 0x3E || b[i] == 0x64 || b[i] == 0x65))
    ++i;
  const std::uint8_t op = b[i], modrm = b[i + 1];
  const bool store = ((modrm >> 3) & 7) == 3 && (modrm >> 6) != 3;
  if (op == 0xD9 && modrm == 0xFD) return repairable::kFscale;
  if (op == 0xD9 && store) return repairable::kFstp32;
  if (op == 0xDD && store) return repairable::kFstp64;
  return repairable::kNo;
}

// FSCALE: the top of the stack becomes +0.
void repair_fscale(plat::CpuContext* c) {
  std::memset(c->register_area, 0, 10);
  const std::uint32_t top = (c->status_word & kSwTop) >> 11;
  c->tag_word = (c->tag_word & ~(3u << (2 * top))) | (1u << (2 * top));   // zero
  clear_underflow(c);
}

// FSTP to memory: the zero it should have stored, and the pop it did not
// make.
void repair_fstp(plat::CpuContext* c, std::uint32_t bytes) {
  std::uint8_t probe[8];
  if (plat::read_memory(c->data_offset, probe, bytes))
    std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(c->data_offset)), 0, bytes);
  std::uint8_t old_top[10];
  std::memcpy(old_top, c->register_area, 10);
  std::memmove(c->register_area, c->register_area + 10, 70);
  std::memcpy(c->register_area + 70, old_top, 10);
  std::uint32_t top = (c->status_word & kSwTop) >> 11;
  c->tag_word |= 3u << (2 * top);   // empty
  top = (top + 1) & 7;
  c->status_word = (c->status_word & ~kSwTop) | (top << 11);
  clear_underflow(c);
}

int underflow(const filter_call& f) {
  std::uint32_t& count = for__rtl.fpe_counts[FOR_FPE_COUNT_UNDERFLOW];
  const std::uint32_t settings = for__rtl.fpe_settings;
  if (!(settings & FOR_FPE_REPAIR_UNDERFLOW)) {
    ++count;
    set_report_returns(f, 1);
    report(FOR_S_FLTUND);
    return finish_reported(f);
  }
  plat::CpuContext* c = f.ep->context;
  const repairable kind = f.t == kUnderflow ? classify(*c) : repairable::kNo;
  if (f.caller_record != nullptr && kind != repairable::kNo) {
    clear_copies(f);
    return kSearch;
  }
  if (f.caller_record == nullptr && kind == repairable::kFscale) repair_fscale(c);
  if (f.caller_record == nullptr && kind == repairable::kFstp32) repair_fstp(c, 4);
  if (f.caller_record == nullptr && kind == repairable::kFstp64) repair_fstp(c, 8);
  if (f.caller_record != nullptr) std::memset(static_cast<char*>(f.caller_record) + 64, 0, 16);
  if (kind == repairable::kNo) dismiss_x87(c);
  if (settings & FOR_FPE_MSG_UNDERFLOW) {
    ++count;
    if (count < 3) {
      set_report_returns(f, 0);
      report(FOR_S_FLTUND);
    }
  }
  return finish_continue(f);
}

}  // namespace

// ---- The filter ------------------------------------------------------------------

namespace {

int act_on(const filter_call& f, const exception_row& row);

int general_trap(const filter_call& f) {
  const std::int32_t code = f.trap_code;
  if (code <= -1 && code >= -18) return act_on(f, kGentraps[-code - 1]);
  if (code <= -19 && code >= -25) {
    report(FOR_S_ARRINDNUM, 1, -code - 18);
    return finish_reported(f);
  }
  report(FOR_S_GENTRAP, 2, code, code);
  return finish_reported(f);
}

int act_on(const filter_call& f, const exception_row& row) {
  if (row.signal != check::kNone && program_handles(row.signal)) {
    clear_copies(f);
    return kSearch;
  }
  switch (row.action) {
    case act::kBreakpoint:
      if (f.debugger) {
        clear_copies(f);
        return kHandler;
      }
      report(row.code);
      return finish_reported(f);
    case act::kFloat:
      if (f.ctx == nullptr || f.ctx->passed_on == 0) {
        set_report_returns(f, 1);
        report(row.code);
      }
      return finish_reported(f);
    case act::kInexact:
      report(row.code);
      dismiss_x87(f.ep->context);
      return finish_continue(f);
    case act::kUnderflow:
      if (f.ctx != nullptr && f.ctx->passed_on != 0) return finish_reported(f);
      if (f.t == kGentrap) set_report_returns(f, 1);
      return underflow(f);
    case act::kGentrap: return general_trap(f);
    default:
      report(row.code);
      return finish_reported(f);
  }
}

// Floating exceptions other than underflow: those a math routine meets are
// its own business and are dismissed.
bool dismissed_in_math(std::uint32_t t) { return t >= 0x8D && t <= 0x92; }

}  // namespace

FOR_EXPORT std::int32_t for__nt_signal_handler(void* caller_record,
                                               plat::ExceptionPointers* pointers) {
  if (for_check_env_name("FOR_IGNORE_EXCEPTIONS")) return kSearch;
  filter_call f{caller_record, pointers, for__rtl.exc_context, pointers->record->code & 0xFFFFu,
                0, false};
  if (f.t == kGentrap) f.trap_code = static_cast<std::int32_t>(pointers->record->parameters[0]);
  if (for__math_marker != 0 && dismissed_in_math(f.t)) {
    dismiss_x87(pointers->context);
    return kContinue;
  }
  save_copies(f);
  if (for_check_env_name("FOR__IS_DEBUGGER_PRESENT")) {
    set_report_returns(f, 1);
    f.debugger = true;
  }
  for (const exception_row& row : kExceptions)
    if (row.t == f.t) return act_on(f, row);
  report(FOR_S_PGMEXCCOD, 2, static_cast<std::int32_t>(f.t), static_cast<std::int32_t>(f.t));
  return finish_reported(f);
}

namespace {

// The program ended as the handler of its outermost frame ends it: every
// unit closed, the reported code as the exit status.
[[noreturn]] void end_program(std::uint32_t exception_code) {
  const std::uint32_t status = g_reported != 0 ? g_reported : exception_code;
  for__exit_handler();
  plat::exit_process(status);
}

// The filter of the faults the library catches. It runs in a signal
// handler: the heap is not touched while it runs.
int dispatch(plat::ExceptionPointers* pointers) {
  const std::int32_t heap_was_forbidden = for__heap_forbidden;
  for__heap_forbidden = 1;
  g_reported = 0;
  const std::int32_t r = for__nt_signal_handler(nullptr, pointers);
  if (r == kHandler) end_program(pointers->record->code);
  for__heap_forbidden = heap_was_forbidden;
  return r == kContinue ? plat::kContinueExecution : plat::kContinueSearch;
}

}  // namespace

void for__install_exception_filter() {
  // The traceback of a report made in the filter cannot load what it needs
  // then: it is loaded now.
  for__traceback_prepare();
  plat::install_exception_filter(dispatch);
}

FOR_EXPORT void for_raise_gentrap(std::int32_t code) {
  const std::uint32_t parameter = static_cast<std::uint32_t>(code);
  plat::raise_exception(0xC0000000u | kGentrap, plat::kExcNoncontinuableFlag, 1, &parameter);
}
