// Program exceptions in the Windows shape: the processor's faults and traps
// (the signals SIGFPE, SIGSEGV, SIGBUS, SIGILL and SIGTRAP) turned into an
// exception record and an i386 context, handed to a filter that says how
// to go on, and exceptions raised by the program itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Exception codes.
constexpr std::uint32_t kExcDatatypeMisalignment = 0x80000002;
constexpr std::uint32_t kExcBreakpoint = 0x80000003;
constexpr std::uint32_t kExcSingleStep = 0x80000004;
constexpr std::uint32_t kExcAccessViolation = 0xC0000005;
constexpr std::uint32_t kExcInPageError = 0xC0000006;
constexpr std::uint32_t kExcIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kExcNoncontinuable = 0xC0000025;
constexpr std::uint32_t kExcArrayBoundsExceeded = 0xC000008C;
constexpr std::uint32_t kExcFltDenormalOperand = 0xC000008D;
constexpr std::uint32_t kExcFltDivideByZero = 0xC000008E;
constexpr std::uint32_t kExcFltInexactResult = 0xC000008F;
constexpr std::uint32_t kExcFltInvalidOperation = 0xC0000090;
constexpr std::uint32_t kExcFltOverflow = 0xC0000091;
constexpr std::uint32_t kExcFltStackCheck = 0xC0000092;
constexpr std::uint32_t kExcFltUnderflow = 0xC0000093;
constexpr std::uint32_t kExcIntDivideByZero = 0xC0000094;
constexpr std::uint32_t kExcIntOverflow = 0xC0000095;
constexpr std::uint32_t kExcPrivilegedInstruction = 0xC0000096;
constexpr std::uint32_t kExcStackOverflow = 0xC00000FD;

constexpr std::uint32_t kExcNoncontinuableFlag = 0x1;

// The exception record (80 bytes).
struct ExceptionRecord {
  std::uint32_t code;
  std::uint32_t flags;
  std::uint32_t nested;          // address of a nested record, 0
  std::uint32_t address;         // where the exception happened
  std::uint32_t parameter_count;
  std::uint32_t parameters[15];
};
static_assert(sizeof(ExceptionRecord) == 80);
static_assert(offsetof(ExceptionRecord, parameters) == 20);

// The i386 context without extended registers (204 bytes).
struct CpuContext {
  std::uint32_t context_flags;
  std::uint32_t dr[6];
  std::uint32_t control_word, status_word, tag_word, error_offset, error_selector, data_offset,
      data_selector;
  std::uint8_t register_area[80];   // ST(0) to ST(7), 10 bytes each
  std::uint32_t cr0_npx_state;
  std::uint32_t seg_gs, seg_fs, seg_es, seg_ds;
  std::uint32_t edi, esi, ebx, edx, ecx, eax;
  std::uint32_t ebp, eip, seg_cs, eflags, esp, seg_ss;
};
static_assert(sizeof(CpuContext) == 204);
static_assert(offsetof(CpuContext, control_word) == 28);
static_assert(offsetof(CpuContext, error_offset) == 40);
static_assert(offsetof(CpuContext, data_offset) == 48);
static_assert(offsetof(CpuContext, register_area) == 56);
static_assert(offsetof(CpuContext, cr0_npx_state) == 136);
static_assert(offsetof(CpuContext, seg_gs) == 140);
static_assert(offsetof(CpuContext, edi) == 156);
static_assert(offsetof(CpuContext, ebp) == 180);
static_assert(offsetof(CpuContext, eip) == 184);
static_assert(offsetof(CpuContext, esp) == 196);
static_assert(offsetof(CpuContext, seg_ss) == 200);

// context_flags: an i386 context with all four parts.
constexpr std::uint32_t kContextI386 = 0x00010000;
constexpr std::uint32_t kContextFull = kContextI386 | 0xF;

struct ExceptionPointers {
  ExceptionRecord* record;
  CpuContext* context;
};

// Filter results.
constexpr int kContinueExecution = -1;   // resume at the context, as it now is
constexpr int kContinueSearch = 0;       // pass the exception on

// Called for each program exception on the faulting thread, in its signal
// handler (on an alternate stack, so that a stack overflow is seen too).
// kContinueExecution resumes at the context, which the filter may have
// repaired; kContinueSearch passes the signal on to the handler installed
// before ours, or to its default action. A filter that wants the program
// ended ends it itself.
using ExceptionFilter = int (*)(ExceptionPointers* pointers);

// Catches the five signals, keeping the handlers installed before, and
// gives the calling thread an alternate signal stack. Signals the program
// ignores stay ignored. False when they could not be caught.
bool install_exception_filter(ExceptionFilter filter);

// Gives the calling thread an alternate signal stack, once per thread, so
// that its stack overflow is reported too; freed when the thread ends. Cheap
// after the first call: called where a thread first enters the library.
// Not while may_allocate is false (a signal handler that may have
// interrupted the heap: keeping the stack for the thread's end may take
// the heap's lock); a later call gives it.
void give_thread_alternate_stack(bool may_allocate);

// The signal checks: true when the program had its own handler for the
// signal of the exception (SIGSEGV, SIGILL or SIGFPE) when ours was
// installed; such an exception is left to it.
enum class ProgramSignal { kSegv, kIll, kFpe };
bool program_has_handler(ProgramSignal which);

// Raises an exception from the current position: the filter gets it with
// the caller's context. A continuable exception that the filter resumes
// returns; a non-continuable one then raises kExcNoncontinuable. One that
// is passed on ends the process with its code.
void raise_exception(std::uint32_t code, std::uint32_t flags, std::uint32_t count,
                     const std::uint32_t* parameters);

}  // namespace plat
