// List-directed WRITE and READ of one value per statement: the statement
// with its one item (the one-item statement) and the same item handed over
// as the first of a list that the next item call ends (the general path)
// must leave the same bytes in the file, the same values and the unit in
// the same state after every statement: through integers and reals of
// every size, the buffer filling up, BACKSPACE, ENDFILE, REWIND and a READ
// between them, on buffered and unbuffered units and on a failing device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "for_control_word.h"
#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::int32_t kUnit = 24;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;
// Control-word bit 31: the extra option byte follows; its bit 1 connects
// the unit buffered.
constexpr std::uint32_t EXTRA = 1u << 31;
constexpr std::uint32_t kBuffered = 2;

// One item per statement, whole or split over the item call.
struct Lister {
  bool whole;
  std::uint32_t extra = kBuffered;

  std::int32_t write(std::uint8_t type, const void* p) {
    for_stmt_block blk{};
    Items first, rest;
    if (whole) {
      first.ref(type, p).end();
      return for_write_seq_lis(&blk, kUnit, IOSTAT | EXTRA, first.desc(), first.args(), extra);
    }
    first.ref(type, p).end_call();
    rest.end();
    const std::int32_t r =
        for_write_seq_lis(&blk, kUnit, IOSTAT | EXTRA, first.desc(), first.args(), extra);
    return r != 0 ? r : for_write_seq_lis_xmit(&blk, rest.desc(), rest.args());
  }

  std::int32_t read(std::uint8_t type, void* p) {
    for_stmt_block blk{};
    const std::uint32_t cw = IOSTAT | for_cw::END;
    Items one;
    if (whole) {
      one.ref(type, p).end();
      return for_read_seq_lis(&blk, kUnit, cw, one.desc(), one.args());
    }
    Items rest;
    one.ref(type, p).end_call();
    rest.end();
    const std::int32_t r = for_read_seq_lis(&blk, kUnit, cw, one.desc(), one.args());
    return r != 0 ? r : for_read_seq_lis_xmit(&blk, rest.desc(), rest.args());
  }
};

// The unit's record state, one line.
std::string state() {
  LUB* lub = nullptr;
  if (lub_get(kUnit, &lub, nullptr, FOR_STMT_INQUIRE) != 0) return "no unit\n";
  auto at = [&](const std::uint8_t* p) { return p ? static_cast<long>(p - lub->buf) : -1L; };
  char line[256];
  std::snprintf(line, sizeof line,
                "rec %d st %08x md %08x op %08x cur %ld pend %ld end %ld item %ld high %ld last %d"
                " ra %ld/%d fin %x %d %d\n",
                static_cast<int>(lub->recno), lub->status_flags, lub->mode_flags, lub->option_flags,
                at(lub->cur), at(lub->pend_end), at(lub->rec_end), at(lub->item_pos),
                at(lub->rec_high), static_cast<int>(lub->last_item_type), at(lub->ra_pos),
                static_cast<int>(lub->readahead), static_cast<unsigned>(lub->fin_flags),
                static_cast<int>(lub->fin_size_count), static_cast<int>(lub->fin_overshoot));
  lub_release(kUnit, 0);
  return line;
}

void step(const std::string& what, std::int32_t result) {
  std::printf("%s: %d %s", what.c_str(), static_cast<int>(result), state().c_str());
}

void run_writes(bool whole, std::uint32_t extra) {
  Lister w{whole, extra};
  const std::int32_t i4[] = {123, -2147483647 - 1, 0, 7, -9, 2147483647, 1000000000};
  const float r4[] = {-1.5f, 0.0f, -0.0f, 3.4e38f, 1e-40f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), 0.1f};
  const double r8[] = {1.0 / 3.0, 1e10, -0.0, 1e300, 5e-324, -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(), 123456789.125};
  const std::int16_t i2 = -32768;
  const std::int64_t i8 = -9223372036854775807LL - 1;
  for (std::int32_t v : i4) step("i4 " + std::to_string(v), w.write(FOR_TYPE_INT4, &v));
  for (float v : r4) step("r4", w.write(FOR_TYPE_REAL4, &v));
  for (double v : r8) step("r8", w.write(FOR_TYPE_REAL8, &v));
  step("i2", w.write(FOR_TYPE_INT2, &i2));
  step("i8", w.write(FOR_TYPE_INT8, &i8));
  // Enough records to fill the buffer several times, of both widths.
  for (std::int32_t n = 0; n < 3000; ++n) {
    const double d = n * 0.5;
    std::int32_t r = n % 3 ? w.write(FOR_TYPE_INT4, &n) : w.write(FOR_TYPE_REAL8, &d);
    if (r != 0 || n % 97 == 0) step("fill " + std::to_string(n), r);
  }
  for_stmt_block blk{};
  step("backspace", for_backspace(&blk, kUnit, IOSTAT));
  step("after backspace", w.write(FOR_TYPE_INT4, &i4[0]));
  step("again", w.write(FOR_TYPE_REAL4, &r4[0]));
  step("endfile", for_endfile(&blk, kUnit, IOSTAT));
  step("after endfile", w.write(FOR_TYPE_INT4, &i4[3]));
  step("again", w.write(FOR_TYPE_INT4, &i4[3]));
  step("rewind", for_rewind(&blk, kUnit, IOSTAT));
  std::int32_t got = 0;
  step("read", w.read(FOR_TYPE_INT4, &got));
  std::printf("read %d\n", static_cast<int>(got));
  step("after read", w.write(FOR_TYPE_INT4, &i4[4]));
  step("again", w.write(FOR_TYPE_REAL8, &r8[0]));
  std::fflush(stdout);
}

TEST(OneItemListWrite, LeavesTheFileAndTheUnitAsTheGeneralPath) {
  struct Case {
    const char* name;
    std::uint32_t extra;   // buffered or not
    bool full;             // every write fails: /dev/full
  };
  const Case cases[] = {{"buffered", kBuffered, false}, {"unbuffered", 0, false},
                        {"buffered, failing", kBuffered, true}, {"unbuffered, failing", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zt::TempDir dir;
    std::string out[2], bytes[2];
    for (int whole = 0; whole < 2; ++whole) {
      const std::string path = c.full ? "/dev/full" : dir.file(whole ? "whole.txt" : "split.txt");
      auto r = zt::run_child([&] {
        run_writes(whole != 0, c.extra);
        for_rtl_finish_();
      }, "", {"FORT24=" + path});
      ASSERT_TRUE(r.exited()) << r.err;
      out[whole] = r.out;
      if (!c.full) bytes[whole] = zt::slurp(path);
    }
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(bytes[1], bytes[0]);
    if (c.full) {
      EXPECT_NE(out[1].find(": 38 rec"), std::string::npos) << out[1].substr(0, 4000);
      continue;
    }
    EXPECT_EQ(bytes[1], "         123\r\n          -9\r\n  0.333333333333333     \r\n") << bytes[1];
    EXPECT_NE(out[1].find("read 123\n"), std::string::npos) << out[1];
  }
}

// Reads the file value by value into REAL(8) and REAL(4) items, with a
// non-advancing formatted READ, a BACKSPACE, a WRITE and a REWIND between
// the reads.
void run_reads(bool whole) {
  Lister w{whole};
  double d = -1;
  float f = -1;
  auto show = [&](const std::string& what, std::int32_t r) {
    std::printf("%s = %.17g %.9g; ", what.c_str(), d, static_cast<double>(f));
    step(what, r);
    d = -1;
    f = -1;
  };
  for (int n = 0; n < 40; ++n)
    show("value " + std::to_string(n), n % 5 == 4 ? w.read(FOR_TYPE_REAL4, &f) : w.read(FOR_TYPE_REAL8, &d));
  std::int32_t k = -1;
  for_fmt_text text{4, "(I2)"};
  Items no;
  no.chars("NO", 2).ref(FOR_TYPE_INT4, &k).end();
  for_stmt_block blk{};
  show("non-advancing", for_read_seq_fmt(&blk, kUnit, IOSTAT | for_cw::ADVANCE | for_cw::FORMAT_TEXT,
                                         no.desc(), no.args(), &text));
  show("after it", w.read(FOR_TYPE_REAL8, &d));
  step("backspace", for_backspace(&blk, kUnit, IOSTAT));
  show("again", w.read(FOR_TYPE_REAL8, &d));
  show("next", w.read(FOR_TYPE_REAL8, &d));
  const std::int32_t v = 99;
  step("write", w.write(FOR_TYPE_INT4, &v));
  step("rewind", for_rewind(&blk, kUnit, IOSTAT));
  for (int n = 0; n < 2600; ++n) {
    std::int32_t r = w.read(FOR_TYPE_REAL8, &d);
    if (r != 0 || n % 89 == 0) show("many " + std::to_string(n), r);
  }
  std::fflush(stdout);
}

TEST(OneItemListRead, LeavesTheValuesAndTheUnitAsTheGeneralPath) {
  zt::TempDir dir;
  std::string lines =
      "   1.5  \n  12 345\n1.5,2\n   abc\n  -0.25\n 1.0E+05\n    \n1e999\n"
      "   2.5e1\n.5\n  3.25\n+1.25E-01   \n2*3.5\n,\n/\n 7 / 8\n  .5d-3,\n\t9\r\n"
      "123456789012345678901234567890\n1.5e12345\n-.\n+\n'x'\n(1,2)\nT\n\x1a\n"
      "  -0\n   ,1\n99999\n 55  \n  66\n 0.1 , 0.2\n1.0x\n3.0\r\n";
  for (int n = 0; n < 2000; ++n) lines += "  " + std::to_string(n * 7919) + ".25\r\n";
  lines += "  42.5";   // the last line without its line end
  std::string out[2], bytes[2];
  for (int whole = 0; whole < 2; ++whole) {
    const std::string path = dir.file(whole ? "whole.txt" : "split.txt");
    std::ofstream(path, std::ios::binary) << lines;
    auto r = zt::run_child([&] {
      run_reads(whole != 0);
      for_rtl_finish_();
    }, "", {"FORT24=" + path});
    ASSERT_TRUE(r.exited()) << r.err;
    out[whole] = r.out;
    bytes[whole] = zt::slurp(path);
  }
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_NE(out[1].find("value 0 = 1.5 -1; value 0: 0 "), std::string::npos) << out[1];
}

}  // namespace
