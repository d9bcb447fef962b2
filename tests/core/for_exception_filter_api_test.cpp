// Program exceptions as a program meets them: real faults and traps in a
// child process, the report each one gives (with its traceback from where
// it happened), the exit status, and floating underflows counted and
// repaired so that the program goes on with zeros.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

extern "C" {
// The store that faults, at a known address.
void zz_fault_at();
}

// Written in assembly so that the store to address 0 is the very first instruction at the symbol,
// with no prologue before it. The fault's PC then equals the address of zz_fault_at, which the
// traceback test relies on.
asm(".text\n"
    ".globl zz_fault_at\n"
    "zz_fault_at:\n"
    "  movl $1, 0\n"
    "  ret\n");

namespace {

// Recursion without an end, used to exhaust the stack. The volatile pad and the addition after the
// call keep a real frame of at least 256 bytes per level, so the recursion cannot be turned into a
// loop.
__attribute__((noinline)) int deep(int n) {
  volatile char pad[256];
  pad[0] = static_cast<char>(n);
  return deep(n + 1) + pad[0];
}

// Heading of the traceback table. Comparisons use sizeof kTable - 1 to leave out the terminating
// NUL.
const char kTable[] = "Image              PC        Routine            Line        Source";

void set_fpe(std::uint32_t settings) { for_set_fpe_(&settings); }

TEST(ProgramExceptions, AccessViolationReportsWithATracebackFromTheFault) {
  auto r = zt::run_child([] { zz_fault_at(); });
  ASSERT_TRUE(r.exited()) << "signal " << r.signal;
  // The exit status is the message number: 0x9D is 157.
  EXPECT_EQ(r.status, 0x9D);
  const std::string report = "vidive: severe (157): Program Exception - access violation\r\n";
  ASSERT_EQ(r.err.substr(0, report.size()), report) << r.err;
  EXPECT_EQ(r.err.substr(report.size(), sizeof kTable - 1), kTable) << r.err;
  // The first frame is the faulting instruction itself.
  char row[32];
  std::snprintf(row, sizeof row, "  %8.8X  ",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&zz_fault_at)));
  // The search starts where the heading's text ends, so this newline closes the heading. The row
  // must then appear before the following newline, which places it in the first frame and not
  // merely somewhere in the traceback.
  const std::size_t first = r.err.find('\n', report.size() + sizeof kTable - 1);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.err.find(row, first), std::string::npos) << r.err;
  EXPECT_LT(r.err.find(row, first), r.err.find('\n', first + 1)) << r.err;
}

TEST(ProgramExceptions, EachFaultGivesItsReportAndStatus) {
  struct Case {
    const char* what;
    // The bodies capture nothing, which lets the lambdas convert to plain function pointers.
    void (*body)();
    const char* report;
    int status;
  };
  const Case cases[] = {
      {"integer divide by zero",
       [] {
         // Volatile operands keep the compiler from folding the division, so it happens at run
         // time.
         volatile int a = 1, b = 0;
         a = a / b;
       },
       "vidive: severe (164): Program Exception - integer divide by zero\r\n", 164},
      {"floating divide by zero trapped",
       [] {
         // The trap has to be enabled first: with default settings the same division quietly gives
         // infinity, as MaskedDivideByZeroIsNoException shows.
         set_fpe(0x4);
         volatile double x = 1.0, y = 0.0;
         x = x / y;
       },
       "vidive: error (73): floating divide by zero\r\n", 73},
      {"floating invalid trapped on the x87 unit",
       [] {
         set_fpe(0x8);
         volatile double x = -1.0, y;
         // The x87 unit delivers a pending exception at the next waiting instruction, so fwait
         // makes sure the trap arrives inside this statement.
         asm volatile("fldl %1\n\tfsqrt\n\tfstpl %0\n\tfwait" : "=m"(y) : "m"(x));
       },
       "vidive: error (65): floating invalid\r\n", 65},
      {"stack overflow", [] { deep(0); },
       "vidive: severe (170): Program Exception - stack overflow\r\n", 170},
      {"datatype misalignment under alignment checking",
       [] {
         alignas(4) static char buf[8];
         // 0x40000 is bit 18 of EFLAGS, the alignment-check flag. The buffer is aligned to 4, so a
         // four-byte load at offset 1 is certain to be misaligned.
         asm volatile("pushfl\n\torl $0x40000, (%%esp)\n\tpopfl\n\tmovl 1(%0), %%eax"
                      :
                      : "r"(buf)
                      : "eax", "memory", "cc");
       },
       "vidive: severe (158): Program Exception - datatype misalignment\r\n", 158},
      {"illegal instruction", [] { asm volatile("ud2"); },
       "vidive: severe (168): Program Exception - illegal instruction\r\n", 168},
      {"general trap -2", [] { for_raise_gentrap(-2); },
       "vidive: severe (71): integer divide by zero\r\n", 71},
      {"general trap 42", [] { for_raise_gentrap(42); },
       "vidive: severe (156): GENTRAP code = 0x2a (42)\r\n", 156},
      {"general trap -20", [] { for_raise_gentrap(-20); },
       "vidive: severe (155): array index out of bounds for index 2\r\n", 155},
  };
  for (const Case& c : cases) {
    // Each body ends its process, so each case gets a child of its own.
    auto r = zt::run_child(c.body);
    ASSERT_TRUE(r.exited()) << c.what << ": signal " << r.signal;
    EXPECT_EQ(r.status, c.status) << c.what;
    const std::string report = c.report;
    EXPECT_EQ(r.err.substr(0, report.size()), report) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err.substr(report.size(), sizeof kTable - 1), kTable) << c.what << "\n" << r.err;
  }
}

// A thread other than the one that started the library runs out of stack
// after its first statement: the report is the same as on the first thread.
TEST(ProgramExceptions, StackOverflowOnASecondThreadIsReported) {
  auto r = zt::run_child([] {
    pthread_t t;
    auto body = [](void*) -> void* {
      const for_fmt_text f = {3, "(A)"};
      for_stmt_block blk{};
      zt::Items it;
      it.chars("in", 2).end();
      // This WRITE must precede the overflow: a handler cannot run on an exhausted stack, and the
      // next test shows that a thread has an alternate one after such a statement.
      for_write_seq_fmt(&blk, 6, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                        &f, 2u);
      deep(0);
      return nullptr;
    };
    if (pthread_create(&t, nullptr, body, nullptr) != 0) std::abort();
    pthread_join(t, nullptr);
  });
  ASSERT_TRUE(r.exited()) << "signal " << r.signal;
  EXPECT_EQ(r.status, 170);
  const std::string report = "vidive: severe (170): Program Exception - stack overflow\r\n";
  EXPECT_EQ(r.err.substr(0, report.size()), report) << r.err;
}

// The stack a thread was given for its faults goes with the thread.
TEST(ProgramExceptions, AThreadsAlternateStackIsFreedWhenItEnds) {
  // Static, so that the captureless thread body can set it; it is read only after the join.
  static std::uintptr_t stack_at = 0;
  pthread_t t;
  auto body = [](void*) -> void* {
    const for_fmt_text f = {3, "(A)"};
    for_stmt_block blk{};
    zt::Items it;
    it.chars("in", 2).end();
    for_write_seq_fmt(&blk, 6, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(), &f,
                      2u);
    stack_t now{};
    // With a null first argument sigaltstack only queries. If no alternate stack is in force,
    // stack_at stays 0 and the assertion after the join fails.
    if (sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE))
      stack_at = reinterpret_cast<std::uintptr_t>(now.ss_sp);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, nullptr, body, nullptr), 0);
  pthread_join(t, nullptr);
  ASSERT_NE(stack_at, 0u);
  // No mapping of this process covers it any longer.
  const std::string maps = zt::slurp("/proc/self/maps");
  std::size_t line = 0;
  while (line < maps.size()) {
    unsigned long lo = 0, hi = 0;
    // Each line of the maps file starts with a hexadecimal range whose end is exclusive, hence the
    // half-open comparison. A line that does not parse leaves 0-0, which covers nothing.
    std::sscanf(maps.c_str() + line, "%lx-%lx", &lo, &hi);
    EXPECT_FALSE(stack_at >= lo && stack_at < hi) << std::hex << stack_at;
    const std::size_t end = maps.find('\n', line);
    line = end == std::string::npos ? maps.size() : end + 1;
  }
}

// The records a program wrote to a BUFFERED unit before it faulted reach
// the file.
TEST(ProgramExceptions, RecordsWrittenBeforeAFaultReachTheFile) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([] {
    const for_fmt_text f = {3, "(A)"};
    for (const char* s : {"one", "two"}) {
      for_stmt_block blk{};
      zt::Items it;
      it.chars(s, 3).end();
      for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                        &f, 2u);
    }
    // The unit is never closed by the program, so the records depend on being written out while
    // the fault is handled.
    zz_fault_at();
  }, "", {"FORT20=" + path});
  EXPECT_EQ(r.status, 0x9D) << r.err;
  EXPECT_EQ(zt::slurp(path), "one\r\ntwo\r\n");
}

TEST(ProgramExceptions, MaskedDivideByZeroIsNoException) {
  auto r = zt::run_child([] {
    volatile double x = 1.0, y = 0.0;
    x = x / y;
    std::printf("%g", static_cast<double>(x));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "inf");
  EXPECT_EQ(r.err, "");
}

TEST(ProgramExceptions, IgnoredExceptionsAreLeftToTheSystem) {
  auto r = zt::run_child([] { zz_fault_at(); }, "", {"FOR_IGNORE_EXCEPTIONS=1"});
  // The child dies by the signal itself instead of exiting with a status, and no report is
  // printed.
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(r.err, "");
}

// 1000 underflowing stores into a buffer of ones.
template <typename T>
void underflow_loop(void (*store)(T*)) {
  static T out[1000];
  // Starting from ones shows whether each store took place: an element that was skipped would
  // still be nonzero and be counted.
  for (T& v : out) v = 1;
  for (T& v : out) store(&v);
  int nonzero = 0;
  for (T v : out) nonzero += v != 0;
  std::printf("nonzero %d\n", nonzero);
}

void fstp_m32(float* to) {
  // 1e-300 fits a double but lies far below the smallest float, so the load is harmless and the
  // narrowing store underflows.
  const double tiny = 1e-300;
  asm volatile("fldl %1\n\tfstps %0\n\tfwait" : "=m"(*to) : "m"(tiny));
}

void fstp_m64(double* to) {
  // 1e-4000 is within the range of the 80-bit format but far below that of a double, so again it
  // is the store that underflows.
  const long double tiny = 1e-4000L;
  asm volatile("fldt %1\n\tfstpl %0\n\tfwait" : "=m"(*to) : "m"(tiny));
}

void sse_multiply(float* to) {
  // The product would be 1e-60, too small for a float. Volatile keeps it from being computed at
  // compile time.
  volatile float tiny = 1e-30f;
  *to = tiny * tiny;
}

TEST(FloatingUnderflow, RepairedStoresGiveZerosTwoReportsAndTheCount) {
  struct Case {
    const char* what;
    void (*loop)();
  };
  const Case cases[] = {
      {"FSTP m32", [] { underflow_loop<float>(fstp_m32); }},
      {"FSTP m64", [] { underflow_loop<double>(fstp_m64); }},
      {"SSE multiply, not repaired but resumed", [] { underflow_loop<float>(sse_multiply); }},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      // Bit 0 alone makes an underflow fatal, as UnrepairedUnderflowIsReportedAndEndsTheProgram
      // shows; with the further bits set here the program goes on.
      set_fpe(0x10201);
      c.loop();
      std::uint16_t sw = 0;
      asm volatile("fnstsw %0" : "=m"(sw));
      // Bits 11 to 13 of the status word hold the register stack's top, expected to be 0 when
      // every load has been matched by a pop.
      std::printf("x87 stack top %d\n", (sw >> 11) & 7);
      std::int32_t counts[4] = {-1, -1, -1, -1};
      for_get_fpe_counts_(4, counts);
      std::printf("counts %d %d %d %d\n", counts[0], counts[1], counts[2], counts[3]);
      std::fflush(stdout);
      for_rtl_finish_();
    });
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, "nonzero 0\nx87 stack top 0\ncounts 1000 0 0 0\n") << c.what;
    // Only two of the 1000 traps are reported one by one; the total comes in the closing summary.
    EXPECT_EQ(r.err,
              "vidive: error (74): floating underflow\r\n"
              "vidive: error (74): floating underflow\r\n"
              "vidive: info (300): 1000 floating underflow traps\r\n")
        << c.what;
  }
}

TEST(FloatingUnderflow, MaskedUnderflowCountsNothing) {
  auto r = zt::run_child([] {
    underflow_loop<float>(fstp_m32);
    // The -1 values mark slots the call has not written.
    std::int32_t counts[4] = {-1, -1, -1, -1};
    for_get_fpe_counts_(2, counts);
    std::printf("counts %d %d %d %d\n", counts[0], counts[1], counts[2], counts[3]);
    std::fflush(stdout);
    for_rtl_finish_();
  });
  EXPECT_EQ(r.status, 0);
  // for_get_fpe_counts_ with 2 writes two words and leaves the others.
  EXPECT_EQ(r.out, "nonzero 0\ncounts 0 0 -1 -1\n");
  EXPECT_EQ(r.err, "");
}

TEST(FloatingUnderflow, UnrepairedUnderflowIsReportedAndEndsTheProgram) {
  auto r = zt::run_child([] {
    set_fpe(0x1);
    float v = 1;
    fstp_m32(&v);
    std::printf("went on\n");
  });
  EXPECT_EQ(r.status, 74);
  // Empty output proves that the program did not resume after the store.
  EXPECT_EQ(r.out, "");
  const std::string report = "vidive: error (74): floating underflow\r\n";
  EXPECT_EQ(r.err.substr(0, report.size()), report) << r.err;
}

TEST(FpeSettings, SettingsWordDrivesBothUnits) {
  auto r = zt::run_child([] {
    const std::uint32_t before = for_get_fpe_();
    set_fpe(0xF);
    std::uint16_t cw = 0;
    SCWRQQ(&cw);
    std::uint32_t csr = 0;
    asm volatile("stmxcsr %0" : "=m"(csr));
    // The six exception masks are bits 0 to 5 of the x87 control word and bits 7 to 12 of MXCSR,
    // in the same order. A set bit means masked, so 0x22 leaves just denormal (bit 1) and inexact
    // (bit 5) masked in both units.
    std::printf("%x %x %x", before, cw & 0x3F, (csr >> 7) & 0x3F);
    for_enable_underflow();
    // Enabling underflow keeps the 0xF set earlier and adds 0x10200, giving 0x1020f.
    std::printf(" %x", for_get_fpe_());
    // The low six bits are all set, masking every exception. MXCSR is read again afterwards
    // because loading the x87 word is expected to change the SSE masks too, to 3f.
    const std::uint16_t masked = 0x037F;
    LCWRQQ(&masked);
    asm volatile("stmxcsr %0" : "=m"(csr));
    // Filled with ones so that the expected 0 can only come from SSWRQQ storing a status without
    // exception flags.
    std::uint16_t sw = 0xFFFF;
    SSWRQQ(&sw);
    std::printf(" %x %x", (csr >> 7) & 0x3F, sw & 0x3F);
  });
  EXPECT_EQ(r.status, 0);
  // Inexact and denormal stay masked.
  EXPECT_EQ(r.out, "0 22 22 1020f 3f 0");
}

}  // namespace
