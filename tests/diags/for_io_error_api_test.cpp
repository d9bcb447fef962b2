// Errors of statements as a compiled program meets them: the report and
// exit status without IOSTAT=, the value IOSTAT= receives, and what GERROR
// then says about the error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "support/child.h"
#include "support/items.h"
#include "units/open_stmt_calls.h"

namespace {

constexpr std::uint32_t kIostat = for_cw::ERR_OR_IOSTAT;

std::string gerror_text() {
  char buf[400];
  for__gerror(buf, sizeof buf);
  return std::string(buf, strnlen(buf, sizeof buf));
}

// PRINT with a descriptor of type code 3, which no compiler emits.
std::int32_t write_unused_type(std::uint32_t cw) {
  std::int32_t v = 1;
  for_stmt_block blk{};
  zt::Items it;
  it.raw(3, 3, {zt::word(&v)}).end();
  return for_write_seq_lis(&blk, 6, cw, it.desc(), it.args());
}

// OPEN (10, RECL='abc'): a text for a keyword that takes a number.
std::int32_t open_recl_text(std::uint32_t cw) {
  zt::Keys k;
  k.text(FOR_KW_RECL, "abc");
  return zt::open_unit_stmt(10, k, cw);
}

// WRITE (6, '(I<N>)') 1 with a compiled format whose expression for the
// width has a type code other than INTEGER(4), which no compiler emits.
std::int32_t write_bad_expression(std::uint32_t cw) {
  static std::int32_t n = 4, v = 1;
  static const std::uint32_t expr_list[] = {zt::word(&n)};
  const for_fmt_long_item open = {FOR_FMT_OPEN, 0, 0, 0, 0, 0};
  const for_fmt_long_expr_item iw = {{FOR_FMT_IW, FOR_FMT_OPND_W, 0, 1, 0, 0},
                                     {{}, {0, FOR_FMT_EXPR_VAR, 10}, {}, {}}};
  const for_fmt_long_item close = {FOR_FMT_CLOSE, 0, 0, 0, 0, 0};
  std::uint8_t fmt[FOR_FMT_LONG_SIZE * 2 + FOR_FMT_LONG_EXPR_SIZE];
  std::memcpy(fmt, &open, sizeof open);
  std::memcpy(fmt + FOR_FMT_LONG_SIZE, &iw, sizeof iw);
  std::memcpy(fmt + FOR_FMT_LONG_SIZE + FOR_FMT_LONG_EXPR_SIZE, &close, sizeof close);
  zt::Items it;
  it.ref(FOR_TYPE_INT4, &v).end();
  for_stmt_block blk{};
  blk.expr_args = const_cast<std::uint32_t*>(expr_list);
  return for_write_seq_fmt(&blk, 6, cw, it.desc(), it.args(), fmt);
}

struct ConsistencyCase {
  const char* what;
  std::int32_t (*statement)(std::uint32_t cw);
  const char* module;
};

const ConsistencyCase kConsistencyCases[] = {
    {"unused type code in a WRITE", write_unused_type, "for_desc_item"},
    {"text value for RECL= in an OPEN", open_recl_text, "for_open_keywords"},
    {"format expression of an unused type in a WRITE", write_bad_expression, "for_fmt_item"},
};

// The report names the module and line that found the failure; the unit
// number is no file name.
TEST(ConsistencyFailure, ReportNamesModuleAndLine) {
  for (const ConsistencyCase& c : kConsistencyCases) {
    auto r = zt::run_child([&] { c.statement(0); });
    const std::string head =
        std::string("vidive: severe (8): internal consistency check failure, file ") + c.module +
        ", line ";
    EXPECT_TRUE(r.exited()) << c.what << ": signal " << r.signal;
    EXPECT_EQ(r.err.substr(0, head.size()), head) << c.what;
    EXPECT_EQ(r.status, 8) << c.what;
  }
}

TEST(ConsistencyFailure, IostatGetsEightAndGerrorNamesModuleAndLine) {
  for (const ConsistencyCase& c : kConsistencyCases) {
    auto r = zt::run_child([&] {
      const std::int32_t iostat = c.statement(kIostat);
      std::printf("%d|%s", iostat, gerror_text().c_str());
    });
    const std::string head =
        std::string("8|internal consistency check failure, file ") + c.module + ", line ";
    EXPECT_TRUE(r.exited()) << c.what << ": signal " << r.signal;
    EXPECT_EQ(r.out.substr(0, head.size()), head) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n") << c.what;
  }
}

// WRITE (unit, '(A)') text
std::int32_t write_text(std::int32_t unit, const char* text, std::uint32_t cw) {
  for_fmt_text f{3, "(A)"};
  zt::Items it;
  it.chars(text, static_cast<std::uint32_t>(std::strlen(text))).end();
  for_stmt_block blk{};
  return for_write_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | cw, it.desc(), it.args(), &f);
}

// WRITE (6, fmt, IOSTAT=...) with one INTEGER(4) item
std::int32_t write_int(std::int32_t unit, const char* fmt, std::int32_t v) {
  for_fmt_text f{static_cast<std::int32_t>(std::strlen(fmt)), fmt};
  zt::Items it;
  it.value(9, {static_cast<std::uint32_t>(v)}).end();
  for_stmt_block blk{};
  return for_write_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIostat, it.desc(), it.args(), &f);
}

// WRITE (6, '(A)', ADVANCE='NO') 'abc', a console statement that fails
// under IOSTAT=, then WRITE (6, '(A)') 'def': the failure takes nothing of
// the line the first WRITE left open.
TEST(ConsoleError, KeepsTheLineANonAdvancingWriteLeftOpen) {
  struct Case {
    const char* what;
    std::int32_t (*failing)();
    std::int32_t iostat;
  };
  const Case cases[] = {
      {"format syntax error", [] { return write_int(6, "(I2", 1); }, 62},
      {"format does not fit the item", [] { return write_int(6, "(F8.3)", 1); }, 61},
      {"bad descriptor on PRINT", [] { return write_unused_type(kIostat); }, 8},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      for_fmt_text f{3, "(A)"};
      zt::Items it;
      it.chars("NO", 2).chars("abc", 3).end();
      for_stmt_block blk{};
      for_write_seq_fmt(&blk, 6, for_cw::FORMAT_TEXT | for_cw::ADVANCE, it.desc(), it.args(), &f);
      std::fprintf(stderr, "%d", c.failing());
      write_text(6, "def", 0);
      for_rtl_finish_();
    });
    EXPECT_EQ(r.out, "abcdef\r\n") << c.what;
    const std::string iostat = std::to_string(c.iostat);
    EXPECT_EQ(r.err.substr(r.err.size() - iostat.size()), iostat) << c.what;
  }
}

// Standard output becomes a pipe whose reader has gone.
void close_reader_of_standard_output() {
  int fds[2];
  if (pipe(fds) != 0) _exit(90);
  close(fds[0]);
  dup2(fds[1], 1);
  close(fds[1]);
}

// WRITE (6, '(A)') 'lost' on a closed pipe: the write fails with error 38
// instead of the broken-pipe signal ending the program.
TEST(BrokenPipe, WriteFailsWithErrorThirtyEight) {
  auto with_iostat = zt::run_child([] {
    close_reader_of_standard_output();
    const std::int32_t iostat = write_text(6, "lost", kIostat);
    std::fprintf(stderr, "iostat %d|%s", iostat, gerror_text().c_str());
  });
  EXPECT_TRUE(with_iostat.exited()) << "signal " << with_iostat.signal;
  EXPECT_EQ(with_iostat.err, "iostat 38|The pipe has been ended.\r\n");

  auto reported = zt::run_child([] {
    close_reader_of_standard_output();
    write_text(6, "lost", 0);
  });
  EXPECT_TRUE(reported.exited()) << "signal " << reported.signal;
  EXPECT_NE(reported.err.find("vidive: severe (38): error during write, unit 6, file "),
            std::string::npos)
      << reported.err;
  EXPECT_EQ(reported.status, 38);
}

}  // namespace
