// FLUSH: the records BUFFERED output holds reach the file at once; a record
// a non-advancing WRITE left open stays open in a file (and moves with the
// buffer) but goes to standard output as a prompt; the units without a
// connection and the unit numbers out of range get their errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;
constexpr std::uint32_t BUFFERED_BYTE = 1u << 31;   // extra option byte 2: BUFFERED by default

// Where the statement results go: stdout, or stderr when standard output
// is the unit under test.
std::FILE* g_results = stdout;

// WRITE (unit, '(A)'[, ADVANCE='NO']) text, on a unit that is BUFFERED
// when a first WRITE connects it.
void put(std::int32_t unit, const char* text, bool advance = true) {
  static const char kFmt[] = "(A)";
  const for_fmt_text f{3, kFmt};
  Items items;
  if (!advance) items.chars("NO", 2);
  items.chars(text, static_cast<std::uint32_t>(std::strlen(text))).end();
  const std::uint32_t cw = for_cw::FORMAT_TEXT | BUFFERED_BYTE | (advance ? 0 : for_cw::ADVANCE);
  for_stmt_block blk{};
  std::fprintf(g_results, "%d;",
               for_write_seq_fmt(&blk, unit, cw, items.desc(), items.args(), &f, 2u));
}

std::int32_t flush(std::int32_t unit, std::uint32_t cw = IOSTAT) {
  for_stmt_block blk{};
  return for_flush(&blk, unit, cw);
}

struct FileCase {
  const char* what;
  void (*before)();          // statements on unit 20 before the FLUSH
  void (*after)();           // and after it
  const char* at_flush;      // the file right after the FLUSH
  const char* at_end;        // the file after the unit is closed
};

const FileCase kFileCases[] = {
    {"complete records", [] { put(20, "one"); put(20, "two"); }, [] { put(20, "three"); },
     "one\r\ntwo\r\n", "one\r\ntwo\r\nthree\r\n"},
    {"an open record after waiting ones",
     [] { put(20, "one"); put(20, "ab", false); }, [] { put(20, "cd"); },
     "one\r\n", "one\r\nabcd\r\n"},
    {"an open record flushed twice, then more records",
     [] { put(20, "one"); put(20, "ab", false); },
     [] { put(20, "cd", false); std::printf("%d;", flush(20)); put(20, "ef"); put(20, "two"); },
     "one\r\n", "one\r\nabcdef\r\ntwo\r\n"},
    {"only an open record", [] { put(20, "ab", false); }, [] { put(20, "cd"); }, "",
     "abcd\r\n"},
};

TEST(Flush, BufferedRecordsReachTheFileAndOpenRecordsStayOpen) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.what);
    zt::TempDir dir;
    const std::string path = dir.file("f.txt");
    zt::ChildResult r = zt::run_child([&] {
      c.before();
      const std::string held = zt::slurp(path);
      std::printf("%d;", flush(20));
      const std::string seen = zt::slurp(path);
      std::printf("[%s][%s]", held.c_str(), seen.c_str());
      c.after();
      for_rtl_finish_();
    }, "", {"FORT20=" + path});
    EXPECT_EQ(r.status, 0) << r.err;
    // Nothing reaches the file before the FLUSH: the unit is BUFFERED.
    EXPECT_NE(r.out.find(std::string("0;[][") + c.at_flush + "]"), std::string::npos) << r.out;
    EXPECT_EQ(zt::slurp(path), c.at_end);
  }
}

// On standard output the open record is written without its line end, and
// the next WRITE goes on in the same line.
TEST(Flush, OpenRecordOnStandardOutputIsWrittenAsPrompt) {
  zt::ChildResult r = zt::run_child([] {
    g_results = stderr;
    put(6, "Name? ", false);
    std::fprintf(stderr, "%d;", flush(6));
    if (write(1, "|", 1) != 1) std::abort();   // straight to the system, after the prompt
    put(6, "answered");
    for_rtl_finish_();
  });
  EXPECT_EQ(r.err, "0;0;0;");
  EXPECT_EQ(r.out, "Name? |answered\r\n");
}

TEST(Flush, UnitsWithoutConnectionAndOutOfRange) {
  zt::ChildResult r = zt::run_child([] {
    for (std::int32_t unit : {6, 0, 5, -1, 77, 100000, -6, -5, 2147483643})
      std::printf("%d:%d;", unit, flush(unit));
  });
  EXPECT_EQ(r.out, "6:0;0:0;5:0;-1:0;77:707;100000:707;-6:706;-5:706;2147483643:706;");
  zt::ChildResult reported = zt::run_child([] { flush(77, 0); });
  EXPECT_NE(reported.err.find("FLUSH: Unit 77 is not connected"), std::string::npos)
      << reported.err;
  EXPECT_NE(reported.status, 0);
}

}  // namespace
