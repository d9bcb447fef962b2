// Reports made while a program exception is held: the register dump of the
// verbose traceback, the walk from the saved context and its fault, the
// report that still comes out when the heap gives nothing, and the reports
// that return to the exception handler. Also the closing texts that never
// run past the report buffer.
#include <gtest/gtest.h>

#include <ucontext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "for_alloc.h"
#include "for_diags.h"
#include "for_globals.h"
#include "diags/for_traceback.h"
#include "support/child.h"

namespace {

constexpr for_cond_t kAccessViolation = 0xC000009D;   // 157
const std::string kReport = "vidive: severe (157): Program Exception - access violation\r\n";

__attribute__((noinline)) void faulting_routine() { asm volatile("" ::: "memory"); }

// Holds an access violation. Its saved context is the caller's own state
// (from getcontext) when `live` is given, so that the walk can follow it;
// otherwise it stops in faulting_routine with a stack pointer that points
// nowhere.
void hold_exception(std::uint32_t flags, const ucontext_t* live = nullptr) {
  for__create_exc_context();
  for_exc_context* ctx = for__rtl.exc_context;
  ASSERT_NE(ctx, nullptr);
  const std::uint32_t code = 0xC0000005;
  std::memcpy(ctx->pointers->exception_record, &code, sizeof code);
  for_cpu_context c{};
  c.context_flags = 0x10000 | flags;
  c.eflags = 0x246;
  c.seg_cs = 0x23;
  c.eip = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&faulting_routine));
  c.seg_ss = 0x2B;
  c.esp = c.ebp = 0x10;
  c.eax = 0xA;
  c.ebx = 0xB;
  c.ecx = 0xC;
  c.edx = 0xD;
  c.esi = 0x51;
  c.edi = 0xD1;
  if (live != nullptr) {
    const greg_t* g = live->uc_mcontext.gregs;
    c.eip = static_cast<std::uint32_t>(g[REG_EIP]);
    c.esp = static_cast<std::uint32_t>(g[REG_ESP]);
    c.ebp = static_cast<std::uint32_t>(g[REG_EBP]);
    c.ebx = static_cast<std::uint32_t>(g[REG_EBX]);
    c.esi = static_cast<std::uint32_t>(g[REG_ESI]);
    c.edi = static_cast<std::uint32_t>(g[REG_EDI]);
  }
  c.seg_ds = c.seg_es = 0x2B;
  c.seg_gs = 0x63;
  c.control_word = 0x37F;
  c.status_word = 0x4000;
  c.tag_word = 0xFFFF;
  for (int i = 0; i < 80; ++i) c.register_area[i] = static_cast<std::uint8_t>(i);
  std::memcpy(ctx->pointers->context_record, &c, sizeof c);
  for__traceback_prepare();
}

// The register dump the held exception must give.
void print_expected_dump() {
  for_cpu_context c;
  std::memcpy(&c, for__rtl.exc_context->pointers->context_record, sizeof c);
  std::printf(
      "\nHex Dump Of Exception Record Context Information:\n\n"
      "Exception Context:  Processor Control and Status Registers.\n\n"
      "EFlags:  00000246\n\n"
      "CS:  00000023  EIP:  %8.8X  SS:  0000002B  ESP:  %8.8X  EBP:  %8.8X\n\n"
      "Exception Context:  Processor Integer Registers.\n\n"
      "EAX: 0000000A  EBX: %8.8X  ECX: 0000000C\nEDX: 0000000D  ESI: %8.8X  EDI: %8.8X\n\n"
      "Exception Context:  Processor Segment Registers.\n\n"
      "DS: 0000002B  ES: 0000002B  FS: 00000000  GS: 00000063\n\n"
      "Exception Context:  Floating Point Control and Status Registers.\n\n"
      "ControlWord:   0000037F  ErrorOffset:   00000000  DataOffset:    00000000\n"
      "StatusWord:    00004000  ErrorSelector: 00000000  DataSelector:  00000000\n"
      "TagWord:       0000FFFF  Cr0NpxState:   00000000\n\n"
      "Exception Context:  Floating Point RegisterArea.\n\n"
      "RegisterArea[00]:  09080706050403020100\n"
      "RegisterArea[10]:  131211100F0E0D0C0B0A\n"
      "RegisterArea[20]:  1D1C1B1A191817161514\n"
      "RegisterArea[30]:  27262524232221201F1E\n"
      "RegisterArea[40]:  31302F2E2D2C2B2A2928\n"
      "RegisterArea[50]:  3B3A3938373635343332\n"
      "RegisterArea[60]:  4544434241403F3E3D3C\n"
      "RegisterArea[70]:  4F4E4D4C4B4A49484746\n\n"
      "\n\nTraceback symbolic or hex stack dump follows:\n\n"
      "\n\n--------- Frame # 0 ---------------------------------------\n"
      "@PC.Offset:      %8.8X  PC.Segment:      0000  PC.Mode:      AddrModeFlat\n",
      c.eip, c.esp, c.ebp, c.ebx, c.esi, c.edi, c.eip);
  std::fflush(stdout);
}

class ExceptionTraceback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZZ_HAVE_STACK_WALK) GTEST_SKIP() << "built without the stack walker";
  }
};

TEST_F(ExceptionTraceback, VerboseModeDumpsTheSavedRegistersAndWalksFromThem) {
  auto r = zt::run_child(
      [] {
        ucontext_t uc;
        getcontext(&uc);
        hold_exception(FOR_CONTEXT_CONTROL | FOR_CONTEXT_INTEGER | FOR_CONTEXT_SEGMENTS |
                           FOR_CONTEXT_FLOATING_POINT,
                       &uc);
        print_expected_dump();
        for__report_error(kAccessViolation, 0);
      },
      "", {"FOR_ENABLE_VERBOSE_STACK_TRACE=1"});
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, 157);
  // The dump and the start of frame 0, whose program counter is the saved
  // one; the frame's names between them are the test program's.
  const std::size_t at = r.out.find('@');
  ASSERT_NE(at, std::string::npos);
  const std::string dump = r.out.substr(0, at), pc = r.out.substr(at + 1);
  ASSERT_EQ(r.err.substr(0, kReport.size()), kReport);
  EXPECT_EQ(r.err.substr(kReport.size(), dump.size()), dump);
  const std::size_t pc_at = r.err.find("PC.Offset:");
  ASSERT_NE(pc_at, std::string::npos);
  EXPECT_EQ(r.err.substr(pc_at, pc.size()), pc);
  // The walk goes on from the saved context to its callers.
  EXPECT_NE(r.err.find("--------- Frame # 2 "), std::string::npos) << r.err;
}

// Only the parts the context names are dumped.
TEST_F(ExceptionTraceback, DumpShowsOnlyThePartsPresent) {
  auto r = zt::run_child(
      [] {
        ucontext_t uc;
        getcontext(&uc);
        hold_exception(FOR_CONTEXT_INTEGER, &uc);
        std::printf("%8.8X|%8.8X|%8.8X", static_cast<unsigned>(uc.uc_mcontext.gregs[REG_EBX]),
                    static_cast<unsigned>(uc.uc_mcontext.gregs[REG_ESI]),
                    static_cast<unsigned>(uc.uc_mcontext.gregs[REG_EDI]));
        std::fflush(stdout);
        for__report_error(kAccessViolation, 0);
      },
      "", {"FOR_ENABLE_VERBOSE_STACK_TRACE=1"});
  ASSERT_GE(r.out.size(), 26u);
  const std::string head = kReport +
      "\nHex Dump Of Exception Record Context Information:\n\n"
      "Exception Context:  Processor Integer Registers.\n\n"
      "EAX: 0000000A  EBX: " + r.out.substr(0, 8) + "  ECX: 0000000C\nEDX: 0000000D  ESI: " +
      r.out.substr(9, 8) + "  EDI: " + r.out.substr(18, 8) + "\n\n"
      "\n\nTraceback symbolic or hex stack dump follows:\n\n";
  EXPECT_EQ(r.err.substr(0, head.size()), head);
}

// The saved stack pointer points nowhere: following it faults, and the
// traceback ends with its closing line. Either way the report is out.
TEST_F(ExceptionTraceback, WalkThatFaultsEndsWithTheClosingLine) {
  auto r = zt::run_child([] {
    hold_exception(FOR_CONTEXT_CONTROL);
    for__report_error(kAccessViolation, 0);
  });
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, 157);
  ASSERT_EQ(r.err.substr(0, kReport.size()), kReport);
  const std::string closing = "\nStack trace terminated abnormally.\n";
  const bool faulted = r.err.size() >= closing.size() &&
                       r.err.compare(r.err.size() - closing.size(), closing.size(), closing) == 0;
  // An unwinder that checks memory before reading it fails the walk
  // instead; the failure is marked by a line feed on standard output.
  EXPECT_TRUE(faulted || r.out == "\n") << r.err;
  // The frame where the exception stopped is shown before the walk goes on.
  char row[64];
  std::snprintf(row, sizeof row, "  %8.8X  ",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&faulting_routine)));
  EXPECT_NE(r.err.find(row), std::string::npos) << r.err;
}

// While an exception is held the report takes no memory from the heap: it
// comes out whole, with its traceback, when every allocation would fail.
TEST_F(ExceptionTraceback, ReportNeedsNoHeapWhileAnExceptionIsHeld) {
  auto r = zt::run_child([] {
    hold_exception(FOR_CONTEXT_CONTROL);
    for__vm_fail_after = 0;
    for__report_error(kAccessViolation, 0);
  });
  EXPECT_EQ(r.status, 157);
  EXPECT_EQ(r.err.substr(0, kReport.size()), kReport);
  EXPECT_NE(r.err.find("Image              PC"), std::string::npos) << r.err;
}

TEST_F(ExceptionTraceback, ReportsReturnWhenTheHandlerAsksForIt) {
  struct Case {
    const char* what;
    for_cond_t code;
    const char* report;
  };
  const Case cases[] = {
      {"severe", kAccessViolation, "vidive: severe (157): "},
      {"error", 0x80000041, "vidive: error (65): floating invalid\r\n"},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      hold_exception(FOR_CONTEXT_CONTROL);
      for__rtl.exc_context->report_returns = 1;
      for__report_error(c.code, 0);
      std::printf("returned");
    });
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "returned") << c.what;
    EXPECT_EQ(r.err.substr(0, std::strlen(c.report)), c.report) << c.what;
    EXPECT_NE(r.err.find("Image              PC"), std::string::npos) << c.what;
  }
}

TEST(ReportText, ClosingTextNeverRunsPastTheBuffer) {
  struct Case {
    const char* what;
    std::string before;
    const char* closing;
    std::string after;
  };
  const Case cases[] = {
      {"fits", "abc", "XYZ", "abcXYZ"},
      {"fills the buffer exactly", "abcdefgh", "XYZ", "abcdefghXYZ"},
      {"written over the end", "abcdefghij", "XYZ", "abcdefghXYZ"},
      {"longer than the buffer keeps its end", "abc", "0123456789ABCDEF", "56789ABCDEF"},
  };
  for (const Case& c : cases) {
    char buf[12];
    std::memset(buf, 0, sizeof buf);
    for_report_text t{buf, sizeof buf, 0};
    for__report_append(&t, c.before.c_str());
    for__report_append_closing(&t, c.closing);
    EXPECT_EQ(std::string(buf), c.after) << c.what;
    EXPECT_EQ(t.len, c.after.size()) << c.what;
  }
}

}  // namespace
