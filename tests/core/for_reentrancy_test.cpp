// Library start-up: argument capture and command-line splitting, the
// environment switch rule, the floating-point control word loaded from the
// FPE settings, the exception-context record, reentrancy and the attach of
// the library to a fresh process.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "for_alloc.h"
#include "for_globals.h"
#include "for_lock.h"
#include "for_reentrancy.h"
#include "platform/platform.h"
#include "support/child.h"

// These tests check what the attach did, so the program takes it in.
extern const int for__attach_object;
// The initializer refers to the attach object by address, which makes the linker bring that object
// in even from a static archive. The used attribute keeps this otherwise unread pointer, and with
// it the reference, from being dropped.
__attribute__((used)) static const int* const kAttach = &for__attach_object;

namespace {

using Args = std::vector<std::string>;

// Limits library memory for one scope: n blocks are granted and the next request fails, so 0 fails
// the very first. The destructor puts back -1, no limit, even when an ASSERT leaves the test
// early. It does not restore an earlier limit, so scopes must not be nested.
struct FailAfter {
  explicit FailAfter(int n) { for__vm_fail_after = n; }
  ~FailAfter() { for__vm_fail_after = -1; }
};

// The result of one split, its blocks freed.
struct Split {
  for_cond_t cond;
  Args args;
};

// Runs the splitter and copies the arguments out before freeing, since argv points into library
// memory. All texts share one block that starts at argv[0], so a single free releases them; the
// vector is a second block. With no arguments there is no argv[0] to free by.
Split split(const std::string& text) {
  std::int32_t argc = 0;
  char** argv = nullptr;
  Split s{for__split_command_line(text.c_str(), &argc, &argv), {}};
  for (std::int32_t i = 0; i < argc; ++i) s.args.emplace_back(argv[i]);
  if (argc > 0) for__free_vm(argv[0]);
  for__free_vm(argv);
  return s;
}

struct SplitCase {
  const char* text;
  Args want;
};

// A quote opens or closes a stretch in which white space does not split. Two quotes inside a
// stretch give one literal quote and also close it: in "x""y" the pair yields the quote, y is read
// outside, and the last quote opens a stretch that the end of the line closes, giving x"y. A
// backslash is an ordinary character and does not protect the quote after it.
TEST(CommandLineSplit, QuotesAndWhiteSpace) {
  const SplitCase cases[] = {
      {"a \"b c\"", {"a", "b c"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"x\"\"y", {"xy"}},
      {"\"x\"\"y\"", {"x\"y"}},
      // Two quotes in a stretch give one quote and close it: the blank ends
      // the argument.
      {"\"a\"\" b\"", {"a\"", "b"}},
      {"\"a\"\"\" b\"", {"a\" b"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"open to the end", {"open to the end"}},
      {"back\\\"slash x\"", {"back\\slash x"}},
      {"  lead\t\ttab\nnew\rcr\vvt\ffeed  ", {"lead", "tab", "new", "cr", "vt", "feed"}},
      {"", {}},
      {" \t\n ", {}},
      {"\xc3\xa9t\xc3\xa9 \"\xe2\x82\xac x\"", {"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac x"}},
  };
  for (const SplitCase& c : cases) {
    Split s = split(c.text);
    EXPECT_EQ(s.cond, FOR_S_SUCCESS) << c.text;
    EXPECT_EQ(s.args, c.want) << "line: [" << c.text << "]";
  }
}

TEST(CommandLineSplit, VectorGrowsPastEachStep) {
  // The vector has room for 1, then 11, then 21, then 31 arguments, so the counts lie on and
  // around those sizes, where a missed growth would lose or overwrite an entry.
  for (int n : {1, 2, 10, 11, 12, 20, 21, 22, 31, 32, 100}) {
    std::string text;
    Args want;
    for (int i = 0; i < n; ++i) {
      want.push_back("arg" + std::to_string(i));
      text += (i ? " " : "") + want.back();
    }
    EXPECT_EQ(split(text).args, want) << n << " arguments";
  }
}

// A failed growth must leave the shorter vector valid and argc right for it. With fail_after 2 the
// texts and the vector of 1 are granted and the growth to 11 fails, so one argument is kept; with
// 3 the growth to 21 fails and 11 are kept. The 30 words are more than 21, so the last case also
// has a growth to fail.
TEST(CommandLineSplit, OutOfMemoryKeepsArgumentsFound) {
  // Blocks in order: the texts, the vector of 1, then 11, then 21.
  struct Case {
    int fail_after;
    std::size_t kept;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 11}, {4, 21}};
  std::string text;
  for (int i = 0; i < 30; ++i) text += "w" + std::to_string(i) + " ";
  for (const Case& c : cases) {
    Split s;
    {
      FailAfter fail(c.fail_after);
      s = split(text);
    }
    EXPECT_EQ(s.cond, FOR_S_INSVIRMEM) << c.fail_after;
    ASSERT_EQ(s.args.size(), c.kept) << c.fail_after;
    for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(s.args[i], "w" + std::to_string(i));
  }
}

// The whole value must qualify: a blank, a sign or a letter among digits turns the switch off. The
// twenty-digit value is too big for a signed 64-bit integer and still counts as on, so a plain
// conversion to an integer would not do.
TEST(EnvSwitch, OnOnlyForTrueYesOrNonzeroDigits) {
  struct Case {
    const char* value;  // null: unset
    bool on;
  };
  const Case cases[] = {
      {"T", true},    {"true", true}, {"t", true},    {"yes", true},  {"Y", true},
      {"y", true},    {"1", true},    {"007", true},  {"12345678901234567890", true},
      {"0", false},   {"000", false}, {"F", false},   {"false", false}, {"", false},
      {nullptr, false}, {" 1", false}, {"1 ", false}, {"-1", false},  {"12a", false},
      {"on", false},
  };
  for (const Case& c : cases) {
    if (c.value)
      setenv("ZZ_TEST_SWITCH", c.value, 1);
    else
      unsetenv("ZZ_TEST_SWITCH");
    EXPECT_EQ(for_check_env_name("ZZ_TEST_SWITCH"), c.on) << (c.value ? c.value : "(unset)");
  }
  unsetenv("ZZ_TEST_SWITCH");
}

// Settings bits 0 to 3 each clear one mask bit: underflow, overflow, divide by zero, invalid.
// Inexact and denormal stay masked throughout. Bit 0x10000 adds flush unless 0x200 is set as well.
// So 0x00010001 starts from 0x0008001F, loses 0x02 and gains 0x01000000, giving 0x0108001D, while
// 0x00010201 stops at 0x0008001D. Other settings bits have no effect.
TEST(FpeControl, ValueFromSettingsWord) {
  struct Case {
    std::uint32_t settings;
    std::uint32_t value;
  };
  // Mask bits: 0x01 inexact, 0x02 underflow, 0x04 overflow, 0x08 divide by
  // zero, 0x10 invalid, 0x80000 denormal operand; 0x01000000 flush.
  const Case cases[] = {
      {0x00000000, 0x0008001F}, {0x00000001, 0x0008001D}, {0x00000002, 0x0008001B},
      {0x00000004, 0x00080017}, {0x00000008, 0x0008000F}, {0x0000000F, 0x00080001},
      {0x0000FFF0, 0x0008001F}, {0x00010000, 0x0108001F}, {0x00010200, 0x0008001F},
      {0x00010201, 0x0008001D}, {0x00010001, 0x0108001D}, {0xFFFEFDFF, 0x00080001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(for__fpe_control_value(c.settings), c.value) << std::hex << c.settings;
}

// Runs body in a child after loading the control word from settings, and
// tells whether the child trapped: ended by SIGFPE, or by the report of the
// exception filter once start-up has installed it.
bool traps_with(std::uint32_t settings, void (*body)()) {
  zt::ChildResult r = zt::run_child([&] {
    for__load_fpe_control_word(settings);
    body();
  });
  // A nonzero status alone is not enough, because a child can fail for other reasons; the report
  // must also name a floating exception.
  return r.signal == SIGFPE || (r.status != 0 && r.err.find("floating") != std::string::npos);
}

// Volatile operands keep the compiler from working out the results itself, which would leave no
// instruction to trap. The store to g_sink counts too: where x87 registers hold the product, 1e616
// fits their exponent range and overflows only when stored as a double.
volatile double g_one = 1.0, g_zero = 0.0, g_huge = 1e308, g_tiny = 1e-308;
volatile double g_sink;

TEST(FpeControl, TrapBitsReachTheProcessor) {
  auto divide = [] { g_sink = g_one / g_zero; };
  auto overflow = [] { g_sink = g_huge * g_huge; };
  auto underflow = [] { g_sink = g_tiny * g_tiny; };
  auto invalid = [] { g_sink = g_zero / g_zero; };
  EXPECT_FALSE(traps_with(0, divide));
  EXPECT_FALSE(traps_with(0, overflow));
  EXPECT_FALSE(traps_with(0, underflow));
  EXPECT_FALSE(traps_with(0, invalid));
  EXPECT_TRUE(traps_with(FOR_FPE_TRAP_DIVZERO, divide));
  // Unmasking one exception must leave the others masked.
  EXPECT_FALSE(traps_with(FOR_FPE_TRAP_DIVZERO, overflow));
  EXPECT_TRUE(traps_with(FOR_FPE_TRAP_OVERFLOW, overflow));
  EXPECT_TRUE(traps_with(FOR_FPE_TRAP_UNDERFLOW, underflow));
  EXPECT_TRUE(traps_with(FOR_FPE_TRAP_INVALID, invalid));
}

TEST(FpeControl, LoadKeepsRoundingAndPrecisionAndSetsFlush) {
  // This test changes the control words of the test process itself, so both are saved here, and
  // put back before the checks so that later code runs with the usual ones.
  std::uint16_t saved_cw = plat::x87_control_word();
  std::uint32_t saved_csr = plat::mxcsr();
  plat::control_fp(0x300 | 0x10000, plat::kMcwRc | plat::kMcwPc);  // chop, 53 bits
  for__load_fpe_control_word(FOR_FPE_REPAIR_UNDERFLOW | FOR_FPE_TRAP_INVALID);
  std::uint32_t word = plat::control_fp(0, 0);
  std::uint16_t cw = plat::x87_control_word();
  std::uint32_t csr = plat::mxcsr();
  plat::set_x87_control_word(saved_cw);
  plat::set_mxcsr(saved_csr);
  EXPECT_EQ(word & plat::kMcwRc, 0x300u);
  EXPECT_EQ(word & plat::kMcwPc, 0x10000u);
  EXPECT_EQ(word & plat::kDnFlush, plat::kDnFlush);
  // In the x87 word a set bit masks an exception and bit 0 is invalid, so 0x3E leaves just that
  // one unmasked. MXCSR holds the same six masks from bit 7 up, hence 0x1F00 out of 0x1F80.
  EXPECT_EQ(cw & 0x3F, 0x3E);         // invalid unmasked, the rest masked
  EXPECT_EQ(csr & 0x1F80, 0x1F00u);   // the same in SSE
  EXPECT_EQ(csr & 0x8040, 0x8040u);   // flush to zero and denormals are zero
}

// The record takes four blocks, so limits 0 to 3 fail each of them in turn, and a partly built
// record must never show in for__rtl. Start-up has already made a record, which is released first.
TEST(ExceptionContext, AllFourBlocksOrNone) {
  for__free_exc_context();
  for (int n = 0; n < 4; ++n) {
    {
      FailAfter fail(n);
      for__create_exc_context();
    }
    EXPECT_EQ(for__rtl.exc_context, nullptr) << "failing block " << n;
  }
  for__create_exc_context();
  for_exc_context* ctx = for__rtl.exc_context;
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->report_returns, 0u);
  EXPECT_EQ(ctx->passed_on, 0u);
  ASSERT_NE(ctx->pointers, nullptr);
  const auto* rec = static_cast<const unsigned char*>(ctx->pointers->exception_record);
  const auto* cpu = static_cast<const unsigned char*>(ctx->pointers->context_record);
  for (std::uint32_t i = 0; i < FOR_EXC_RECORD_SIZE; ++i) ASSERT_EQ(rec[i], 0) << i;
  for (std::uint32_t i = 0; i < FOR_EXC_CONTEXT_SIZE; ++i) ASSERT_EQ(cpu[i], 0) << i;
}

// The second finish runs with no record left to release. The record is made before the test if an
// earlier one removed it, and again afterwards, because later tests share this process.
TEST(RtlFinish, ReleasesTheRecordAndMayRunAgain) {
  if (!for__rtl.exc_context) for__create_exc_context();
  EXPECT_EQ(for_rtl_finish_(), 0);
  EXPECT_EQ(for__rtl.exc_context, nullptr);
  EXPECT_EQ(for_rtl_finish_(), 0);
  for__create_exc_context();
}

// The attach has already set initialized to 1, so this call must not replace the captured
// arguments. Comparing the argv pointer as well as the count shows that the vector was not
// rebuilt.
TEST(RtlInit, LaterCallKeepsArgumentsCapturedAtAttach) {
  ASSERT_EQ(for__rtl.initialized, 1u);
  std::int32_t argc_before = for__rtl.argc;
  char** argv_before = for__rtl.argv;
  ASSERT_GT(argc_before, 0);
  char name[] = "other", first[] = "x";
  char* vector[] = {name, first};
  std::int32_t count = 2;
  for_rtl_init_(&count, vector);
  EXPECT_EQ(for__rtl.argc, argc_before);
  EXPECT_EQ(for__rtl.argv, argv_before);
}

// Argument 3 only asks for the mode; argument 2 asks for a change that is not taken up, so the
// answer, the stored mode and the next inquiry are all 0.
TEST(Reentrancy, InquiryAndSettingBothLeaveModeZero) {
  std::int32_t inquire = 3, set_two = 2;
  EXPECT_EQ(for_set_reentrancy(&inquire), 0);
  EXPECT_EQ(for_set_reentrancy(&set_two), 0);
  EXPECT_EQ(for__rtl.reentrancy_mode, 0u);
  EXPECT_EQ(for_set_reentrancy(&inquire), 0);
  EXPECT_EQ(for_active_processes(), 1);
}

TEST(LockWord, SerialisesThreads) {
  std::uint32_t word = 0;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      for__take_lock(&word);
      // Read and write are separate steps so that a broken lock shows: two threads that both read
      // 5 both store 6, and the total falls short of 3 times 20000.
      long seen = counter;
      counter = seen + 1;
      for__release_lock(&word);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 60000);
  EXPECT_EQ(word, 0u);
}

// ---- The attach of the library to a fresh process ----------------------------

// What the probe below saw in a fresh process of this program.
struct Attached {
  Args args;
  std::map<std::string, std::string> values;
  zt::ChildResult run;
};

// Arguments may hold newlines, which would break the probe's one-line reports, so they travel as
// two digits a byte: "a b" becomes 612062. The unsigned loop variable keeps bytes above 0x7F from
// being sign-extended to more than two digits.
std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::string unhex(const std::string& s) {
  std::string out;
  // Comparing i + 1 with the size, not i with size minus 1, keeps an empty string from wrapping
  // round; it decodes to an empty argument.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    out += static_cast<char>(std::strtoul(s.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

// The command line that starts the probe, before the extra arguments.
Args probe_command() {
  // These three strings are themselves part of the captured arguments, so the expected list starts
  // with them. The second flag is needed because the probe is a disabled test, which keeps it out
  // of ordinary runs.
  return {"probe", "--gtest_filter=AttachProbe.DISABLED_Report", "--gtest_also_run_disabled_tests"};
}

// Runs this program again, so that the library attaches with the given
// arguments and environment; before_exec runs in the child first.
Attached attach_fresh(const Args& extra, const std::vector<std::string>& env,
                      void (*before_exec)() = nullptr) {
  Args args = probe_command();
  args.insert(args.end(), extra.begin(), extra.end());
  Attached a;
  a.run = zt::run_child(
      [&] {
        if (before_exec) before_exec();
        // The pointers refer to the strings in args, which must stay unchanged until execv; execv
        // also needs the closing null.
        std::vector<char*> av;
        for (std::string& s : args) av.push_back(s.data());
        av.push_back(nullptr);
        execv("/proc/self/exe", av.data());
        // Reached only if execv fails. _exit leaves without running the exit handlers inherited
        // from the test process.
        _exit(127);
      },
      "", env);
  std::size_t pos = 0;
  const std::string& out = a.run.out;
  // Picks the reports out of the test framework's own output. For "probe:arg=612062" the six
  // characters of the prefix are skipped and the line is cut at the equals sign; arg may repeat
  // and is collected in order, while other keys keep their last value.
  while ((pos = out.find("probe:", pos)) != std::string::npos) {
    std::size_t end = out.find('\n', pos);
    std::string line = out.substr(pos + 6, end - pos - 6);
    pos = end;
    std::size_t eq = line.find('=');
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "arg")
      a.args.push_back(unhex(value));
    else
      a.values[key] = value;
  }
  return a;
}

// Started only by attach_fresh: prints what start-up left behind.
TEST(AttachProbe, DISABLED_Report) {
  std::printf("probe:argc=%d\n", static_cast<int>(for__rtl.argc));
  for (std::int32_t i = 0; i < for__rtl.argc; ++i)
    std::printf("probe:arg=%s\n", hex(for__rtl.argv[i]).c_str());
  std::printf("probe:error_mode=0x%x\n", plat::error_mode());
  std::printf("probe:initialized=%u\n", for__rtl.initialized);
  std::printf("probe:exc_context=%d\n", for__rtl.exc_context != nullptr);
  std::printf("probe:module=%d\n", for__rtl.module_handle != 0);
  std::printf("probe:fp_masks=0x%x\n", plat::control_fp(0, 0) & FOR_FPE_CONTROL_MASK);
  if (std::getenv("ZZ_PROBE_RAISE_SIGINT")) {
    raise(SIGINT);
    // Leaves time for a signal that ends the process a little later to do so before the line below
    // claims survival.
    usleep(200000);
    std::printf("probe:survived_sigint=1\n");
  }
  std::fflush(stdout);
}

TEST(Attach, CapturesTheCommandLineArguments) {
  // Blanks, empty strings, lone quotes, a tab and a newline: each would be changed or lost if the
  // arguments were joined with blanks and split again, so equality shows they were kept byte for
  // byte.
  Args extra = {"a b", "", "x\"y", "\"", "tab\there", "end\"", "\"\" q", "plain", "new\nline"};
  Attached a = attach_fresh(extra, {"FOR_NOERROR_DIALOGS"});
  ASSERT_EQ(a.run.status, 0) << a.run.out << a.run.err;
  Args want = probe_command();
  want.insert(want.end(), extra.begin(), extra.end());
  EXPECT_EQ(a.values["argc"], std::to_string(want.size()));
  EXPECT_EQ(a.args, want);
  EXPECT_EQ(a.values["initialized"], "1");
  EXPECT_EQ(a.values["exc_context"], "1");
  EXPECT_EQ(a.values["module"], "1");
  EXPECT_EQ(a.values["fp_masks"], "0x8001f");  // every exception masked, no flush
}

// The switch follows the rule of for_check_env_name: 1 and yes set the mode, while 0 and F leave
// it at zero although the variable is present.
TEST(Attach, NoErrorDialogsSwitchSetsErrorMode) {
  struct Case {
    const char* env;
    const char* mode;
  };
  const Case cases[] = {{"FOR_NOERROR_DIALOGS", "0x0"},      {"FOR_NOERROR_DIALOGS=1", "0x8003"},
                        {"FOR_NOERROR_DIALOGS=yes", "0x8003"}, {"FOR_NOERROR_DIALOGS=0", "0x0"},
                        {"FOR_NOERROR_DIALOGS=F", "0x0"}};
  for (const Case& c : cases) {
    Attached a = attach_fresh({}, {c.env});
    ASSERT_EQ(a.run.status, 0) << a.run.out << a.run.err;
    EXPECT_EQ(a.values["error_mode"], c.mode) << c.env;
  }
}

TEST(Attach, IgnoredInterruptStaysIgnored) {
  // An ignored signal stays ignored across execv, so the new process starts that way, and the
  // attach must not put its own handler in place. raise then simply returns and the probe prints
  // its last line.
  Attached a = attach_fresh({}, {"ZZ_PROBE_RAISE_SIGINT=1"}, [] { signal(SIGINT, SIG_IGN); });
  EXPECT_EQ(a.run.status, 0);
  EXPECT_EQ(a.values["survived_sigint"], "1");
}

TEST(Attach, InterruptWithNoHandlerTakingItEndsTheProcess) {
  Attached a = attach_fresh({}, {"ZZ_PROBE_RAISE_SIGINT=1"});
  // The process must end by the signal itself, not by an exit status, so that its parent can tell
  // it was interrupted.
  EXPECT_EQ(a.run.signal, SIGINT);
  EXPECT_EQ(a.values.count("survived_sigint"), 0u);
}

}  // namespace
