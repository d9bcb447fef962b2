// GETARG and NARGS over a known argument list, the environment routines,
// RUNQQ's argument vector (nothing reaches a command processor) and
// SYSTEMQQ's command line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "for_globals.h"
#include "for_portlib.h"
#include "platform/platform.h"
#include "support/child.h"

namespace {

std::string fstr(const char* s) { return std::string(s); }

// The program's arguments replaced for one test.
class KnownArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    // for__rtl is shared by the whole test process, so the real values are kept here and put back
    // in TearDown; otherwise later tests would see this list.
    saved_argc_ = for__rtl.argc;
    saved_argv_ = for__rtl.argv;
    for__rtl.argc = 3;
    for__rtl.argv = args_;
  }
  void TearDown() override {
    for__rtl.argc = saved_argc_;
    for__rtl.argv = saved_argv_;
  }
  char prog_[8] = "prog";
  char first_[16] = "first-argument";
  char empty_[1] = "";
  // The texts are members, so these pointers stay valid for the whole test. The argc set in SetUp
  // has to match the number of entries, as no null pointer ends the list.
  char* args_[3] = {prog_, first_, empty_};
  std::int32_t saved_argc_ = 0;
  char** saved_argv_ = nullptr;
};

TEST_F(KnownArgs, GetargCopiesPadsTruncatesAndRejectsOutOfRange) {
  EXPECT_EQ(NARGS(), 3);
  struct Case {
    std::int16_t n;
    std::int32_t buf_len;
    std::string buf;  // what the buffer holds afterwards, from "########"
    std::int16_t status;
  };
  const Case cases[] = {
      {0, 8, "prog    ", 4},
      {1, 8, "first-ar", 14},  // cut to the buffer; status the full length
      {2, 8, "        ", 0},
      {3, 8, "########", -1},  // n equal to NARGS: buffer unchanged
      {-1, 8, "########", -1},
      {0, 0, "", 4},
  };
  for (const Case& c : cases) {
    // The '#' fill tells an untouched buffer from one padded with blanks: n = 3 leaves "########",
    // while the empty argument at n = 2 turns it into eight blanks.
    char buf[9] = "########";
    // No row expects 99, so a status that GETARG fails to set is noticed.
    std::int16_t status = 99;
    GETARG(&c.n, buf, c.buf_len, &status);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(c.buf_len)), c.buf) << "n " << c.n;
    EXPECT_EQ(status, c.status) << "n " << c.n;
  }
  char buf[4];
  const std::int16_t one = 1;
  GETARG(&one, buf, 4, nullptr);  // no status argument
  EXPECT_EQ(std::string(buf, 4), "firs");
}

TEST(Getenvqq, NameIsTrimmedAndUpperCasedAndTheValuePadded) {
  ::setenv("ZZ_PORT_VALUE", "abc", 1);
  char value[6];
  // The 15 counts the two trailing blanks after the 13 letters of the name. The result 3 is the
  // length of "abc", not the padded width of 6.
  EXPECT_EQ(GETENVQQ("zz_port_value  ", 15, value, 6), 3);
  EXPECT_EQ(std::string(value, 6), "abc   ");
  char small[2];
  // The result stays 3 although two bytes fit, so a result above the buffer length tells a caller
  // that the value was cut.
  EXPECT_EQ(GETENVQQ("ZZ_PORT_VALUE", 13, small, 2), 3);
  EXPECT_EQ(std::string(small, 2), "ab");
  char path[8];
  EXPECT_GT(GETENVQQ("path", 4, path, 8), 0) << "the name path finds PATH";
  errno = 0;
  char none[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GETENVQQ("ZZ_PORT_NOT_SET", 15, none, 4), 0);
  EXPECT_EQ(errno, ENOENT);
}

TEST(Setenvqq, SetsReplacesAndRemovesUnderTheUpperCaseName) {
  struct Case {
    std::string text;
    for_logical_t result;
    const char* value;  // ZZ_PORT_SET afterwards, null when not set
    int err;
  };
  // The rows share one environment and depend on their order. Row two replaces the value of row
  // one, and row three removes the variable, which is why the failing rows can expect null. Only
  // the first '=' separates name from value, as "a=b" shows.
  const Case cases[] = {
      {"zz_port_set=Some Value   ", FOR_PORT_TRUE, "Some Value", 0},
      {"ZZ_PORT_SET=a=b", FOR_PORT_TRUE, "a=b", 0},
      {"ZZ_PORT_SET=", FOR_PORT_TRUE, nullptr, 0},
      {"ZZ_PORT_SET", FOR_PORT_FALSE, nullptr, EINVAL},
      {"=value", FOR_PORT_FALSE, nullptr, EINVAL},
      {"   ", FOR_PORT_FALSE, nullptr, EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(SETENVQQ(c.text.data(), static_cast<std::int32_t>(c.text.size())), c.result) << c.text;
    const char* v = std::getenv("ZZ_PORT_SET");
    if (c.value) {
      ASSERT_NE(v, nullptr) << c.text;
      EXPECT_EQ(fstr(v), c.value) << c.text;
    } else {
      EXPECT_EQ(v, nullptr) << c.text;
    }
    if (c.err) EXPECT_EQ(errno, c.err) << c.text;
  }
}

// The command line reaches the program as its arguments, split at blanks
// outside double quotes; no command processor sees it, so ';', '$', '*'
// and '>' arrive as they are.
TEST(Runqq, CommandLineBecomesTheArgumentsUninterpreted) {
  auto r = zt::run_child([] {
    const std::string line = "a;b  $HOME * \"two words\" >out   ";
    // The 5 added to the length is the size of "[%s] ", the format put before the line. printf
    // applies that format again for each further argument, so the brackets show where each
    // argument begins and ends.
    const std::int32_t st = RUNQQ("printf", 6, ("[%s]" + std::string(" ") + line).data(),
                                  static_cast<std::int32_t>(line.size() + 5));
    std::printf("\nstatus %d\n", st);
  });
  EXPECT_EQ(r.out, "[a;b][$HOME][*][two words][>out]\nstatus 0\n");
}

TEST(Runqq, ReturnsTheExitCodeOrMinusOneWhenTheProgramCannotStart) {
  // The quotes keep "exit 7" together as one argument. Split in two, sh would run a bare exit with
  // 7 as its $0 and return 0.
  EXPECT_EQ(RUNQQ("sh", 2, "-c \"exit 7\"", 11), 7);
  EXPECT_EQ(RUNQQ("true", 4, "", 0), 0);
  errno = 0;
  EXPECT_EQ(RUNQQ("zz-no-such-program", 18, "x", 1), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(RUNQQ("   ", 3, "x", 1), -1);
}

TEST(Systemqq, RunsTheCommandThroughTheShell) {
  auto r = zt::run_child([] {
    const std::string cmd = "echo one; echo two   ";
    const for_logical_t ok = SYSTEMQQ(cmd.data(), static_cast<std::int32_t>(cmd.size()));
    std::fflush(stdout);
    std::printf("%d\n", ok);
  });
  EXPECT_EQ(r.out, "one\ntwo\n-1\n");
  EXPECT_EQ(SYSTEMQQ("exit 3", 6), FOR_PORT_TRUE) << "a failing command is not a failed start";
}

TEST(ErrorModeQQ, TogglesOnlyTheCriticalErrorBit) {
  // The mode outlives the test, so the previous one is kept and restored below. Starting with the
  // other bit set shows that SETERRORMODEQQ leaves it alone.
  const std::uint32_t before = plat::set_error_mode(plat::kSemNoOpenFileErrorBox);
  const for_logical_t off = FOR_PORT_FALSE, on = FOR_PORT_TRUE;
  // The sense is inverted: false sets the critical-error bit and true clears it.
  SETERRORMODEQQ(&off);
  EXPECT_EQ(plat::error_mode(), plat::kSemNoOpenFileErrorBox | plat::kSemFailCriticalErrors);
  SETERRORMODEQQ(&on);
  EXPECT_EQ(plat::error_mode(), plat::kSemNoOpenFileErrorBox);
  plat::set_error_mode(before);
  EXPECT_EQ(GETCONFIGQQ(), 0);
  errno = EACCES;
  EXPECT_EQ(GETLASTERRORQQ(), EACCES);
}

}  // namespace
