// The exception filter called as compiled exception frames call it, with a
// record and a context of their making: what it answers, what it reports
// and what it leaves in the caller's record; and, with real traps, the
// exceptions a math routine meets and the program's own signal handler.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "for_fpe.h"
#include "for_globals.h"
#include "for_math.h"
#include "for_reentrancy.h"
#include "platform/plat_exceptions.h"
#include "support/child.h"

namespace {

// An exception of the given code at an FSTP m32 of `at`, or at other code.
struct Raised {
  plat::ExceptionRecord rec{};
  plat::CpuContext ctx{};
  plat::ExceptionPointers ptrs{&rec, &ctx};
  std::uint8_t code_bytes[4] = {0xD9, 0x1D, 0x90, 0x90};   // fstps m32
  Raised(std::uint32_t code, bool fstp) {
    rec.code = code;
    ctx.context_flags = plat::kContextFull;
    if (!fstp) code_bytes[0] = 0x90;
    ctx.error_offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_bytes));
    ctx.status_word = 0x30B0;   // TOP 6, summary, precision and underflow
    ctx.control_word = 0x036F;   // underflow unmasked
  }
};

TEST(ExceptionFilter, AnswersAsTheCaseWants) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::uint32_t code;
    std::uint32_t settings;
    bool fstp;
    const char* out;   // answers, and the caller's 16 bytes at offset 64
    const char* err;
  };
  const Case cases[] = {
      {"ignored", {"FOR_IGNORE_EXCEPTIONS=1"}, plat::kExcAccessViolation, 0, false, "0 0", ""},
      {"repairable underflow with a caller's record", {}, plat::kExcFltUnderflow, 0x10201, true,
       "0 0", ""},
      {"other underflow with a caller's record", {}, plat::kExcFltUnderflow, 0x10201, false,
       "-1 1", "vidive: error (74): floating underflow\r\n"},
      {"divide by zero left to a debugger, then not reported again",
       {"FOR__IS_DEBUGGER_PRESENT=1"}, plat::kExcFltDivideByZero, 0, false, "0 0 0 0", nullptr},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child(
        [&] {
          for__create_exc_context();
          for__rtl.fpe_settings = c.settings;
          std::uint8_t record[96];
          std::memset(record, 0xAB, sizeof record);
          Raised x(c.code, c.fstp);
          const int answer = for__nt_signal_handler(record, &x.ptrs);
          std::printf("%d %d", answer, record[64] == 0);
          if (std::strstr(c.what, "debugger")) {
            Raised again(c.code, c.fstp);
            const int second = for__nt_signal_handler(record, &again.ptrs);
            std::printf(" %d %d", second, for__rtl.exc_context->passed_on == 1 ? 0 : 1);
          }
        },
        "", c.env);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    if (c.err) EXPECT_EQ(r.err, c.err) << c.what;
    if (!c.err) EXPECT_EQ(r.err.find("floating divide by zero"), r.err.rfind("floating divide by zero"))
        << c.what << ": reported twice\n" << r.err;
  }
}

// The saved x87 state of an FSTP m32 that underflowed: repaired, the store
// made and the stack popped.
TEST(ExceptionFilter, RepairsTheSavedStateOfAnFstp) {
  auto r = zt::run_child([] {
    for__create_exc_context();
    for__rtl.fpe_settings = 0x10000;
    float target = 1.0f;
    Raised x(plat::kExcFltUnderflow, true);
    x.ctx.data_offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&target));
    x.ctx.tag_word = 0x0FFF;   // registers 6 and 7 in use
    for (int i = 0; i < 80; ++i) x.ctx.register_area[i] = static_cast<std::uint8_t>(i / 10 + 1);
    const int answer = for__nt_signal_handler(nullptr, &x.ptrs);
    std::printf("%d %g %04X %04X %d %d\n", answer, static_cast<double>(target),
                x.ctx.status_word, x.ctx.tag_word, x.ctx.register_area[0],
                x.ctx.register_area[70]);
  });
  EXPECT_EQ(r.status, 0);
  // TOP 7, flags and summary clear; register 6 empty; ST(1) moved to ST(0),
  // the old top to the last slot.
  EXPECT_EQ(r.out, "-1 0 3800 3FFF 2 1\n");
  EXPECT_EQ(r.err, "");
}

volatile double g_one = 1.0, g_zero = 0.0;

// With the divide-by-zero trap on, a division inside a math routine is
// dismissed: the routine goes on with the masked result. Outside one, it
// is reported.
TEST(ExceptionFilter, ExceptionsInsideAMathRoutineAreDismissed) {
  auto r = zt::run_child([] {
    for_rtl_init_(nullptr, nullptr);
    const std::uint32_t settings = FOR_FPE_TRAP_DIVZERO;
    for_set_fpe_(&settings);
    for__math_marker = 7;
    volatile double q = g_one / g_zero;
    for__math_marker = 0;
    std::printf("%g\n", static_cast<double>(q));
    std::fflush(stdout);
    q = g_one / g_zero;
  });
  EXPECT_EQ(r.out, "inf\n");
  EXPECT_EQ(r.status, 73);
  EXPECT_EQ(r.err.substr(0, 44), "vidive: error (73): floating divide by zero\r") << r.err;
}

volatile sig_atomic_t g_own = 0;
void own_fpe(int) {
  g_own = 1;
  std::printf("program's own handler\n");
  std::fflush(stdout);
  _exit(3);
}

// A handler the program had before start-up keeps the exceptions of its
// signal; they are not reported.
TEST(ExceptionFilter, ProgramsOwnHandlerGetsItsSignal) {
  auto r = zt::run_child([] {
    struct sigaction sa {};
    sa.sa_handler = own_fpe;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);
    for__install_exception_filter();
    volatile int a = 1, b = 0;
    a = a / b;
  });
  EXPECT_EQ(r.status, 164);   // integer divide by zero has no signal check
  r = zt::run_child([] {
    struct sigaction sa {};
    sa.sa_handler = own_fpe;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);
    for__install_exception_filter();
    const std::uint32_t settings = FOR_FPE_TRAP_DIVZERO;
    for_set_fpe_(&settings);
    volatile double q = g_one / g_zero;
    (void)q;
  });
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "program's own handler\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
