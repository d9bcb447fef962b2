// Formatted WRITE and READ of one value per statement: the same statements
// with each format compiled (the one-value statement on a kept decoded
// format) and given as text (the general path) must leave the same bytes in
// the file, the same values and the unit in the same state after every
// statement: through conversion warnings, strings and X around the field,
// the buffer filling up, fields that are not plain decimals, short lines,
// the end-of-file byte, and BACKSPACE, ENDFILE, REWIND and non-advancing
// READs between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "for_desc_item.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::int32_t kUnit = 23;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;
// Control-word bit 31: the extra option byte follows; its bit 1 connects
// the unit buffered.
constexpr std::uint32_t EXTRA = 1u << 31;
constexpr std::uint32_t kBuffered = 2;

// Writes with each format compiled once and kept at one address, or as text;
// the unit is connected buffered or not by the extra option byte.
struct Writer {
  bool compiled;
  std::map<std::string, std::uint8_t*> kept;
  std::uint32_t extra = kBuffered;

  std::int32_t write(const char* fmt, const Items& items, std::uint32_t cw = IOSTAT) {
    for_fmt_text text{static_cast<std::int32_t>(std::strlen(fmt)), fmt};
    for_stmt_block blk{};
    if (!compiled)
      return for_write_seq_fmt(&blk, kUnit, cw | EXTRA | for_cw::FORMAT_TEXT, items.desc(),
                               items.args(), &text, extra);
    std::uint8_t*& c = kept[fmt];
    if (c == nullptr && for_fmt_comp(&text, &c) != 0) return -100;
    return for_write_seq_fmt(&blk, kUnit, cw | EXTRA, items.desc(), items.args(), c, extra);
  }

  std::int32_t read(const char* fmt, const Items& items, std::uint32_t cw = IOSTAT | for_cw::END) {
    for_fmt_text text{static_cast<std::int32_t>(std::strlen(fmt)), fmt};
    for_stmt_block blk{};
    if (!compiled)
      return for_read_seq_fmt(&blk, kUnit, cw | for_cw::FORMAT_TEXT, items.desc(), items.args(),
                              &text);
    std::uint8_t*& c = kept[fmt];
    if (c == nullptr && for_fmt_comp(&text, &c) != 0) return -100;
    return for_read_seq_fmt(&blk, kUnit, cw, items.desc(), items.args(), c);
  }
};

// The unit's record state, one line.
std::string state() {
  LUB* lub = nullptr;
  if (lub_get(kUnit, &lub, nullptr, FOR_STMT_INQUIRE) != 0) return "no unit\n";
  auto at = [&](const std::uint8_t* p) { return p ? static_cast<long>(p - lub->buf) : -1L; };
  char line[256];
  std::snprintf(line, sizeof line, "rec %d st %08x md %08x op %08x cur %ld pend %ld end %ld item %ld high %ld\n",
                static_cast<int>(lub->recno), lub->status_flags, lub->mode_flags, lub->option_flags,
                at(lub->cur), at(lub->pend_end), at(lub->rec_end), at(lub->item_pos),
                at(lub->rec_high));
  lub_release(kUnit, 0);
  return line;
}

void step(const std::string& what, std::int32_t result) {
  std::printf("%s: %d %s", what.c_str(), static_cast<int>(result), state().c_str());
}

void run_statements(bool compiled, std::uint32_t extra) {
  Writer w{compiled, {}, extra};
  std::int32_t i4[] = {123, -2147483647 - 1, 0, 7, 12345, 42, 5};
  std::int8_t i1 = -128;
  std::int16_t i2 = -32768;
  std::int64_t i8 = -9223372036854775807LL - 1;
  double r8[] = {1.0 / 3.0, 1e10};
  float r4 = -1.5f;
  struct Case {
    const char* fmt;
    std::uint8_t type;
    const void* value;
  };
  const Case cases[] = {
      {"(I12)", FOR_TYPE_INT4, &i4[0]}, {"(I12)", FOR_TYPE_INT4, &i4[1]},
      {"(I12)", FOR_TYPE_INT4, &i4[2]}, {"(I5.3)", FOR_TYPE_INT4, &i4[3]},
      {"(I5.0)", FOR_TYPE_INT4, &i4[2]}, {"(I3)", FOR_TYPE_INT4, &i4[4]},   // asterisks, 63
      {"(I4)", FOR_TYPE_INT1, &i1},     {"(I6)", FOR_TYPE_INT2, &i2},
      {"(I20)", FOR_TYPE_INT8, &i8},    {"(I19)", FOR_TYPE_INT8, &i8},      // one short: 63
      {"('k=',I4,2X,'|')", FOR_TYPE_INT4, &i4[5]}, {"(3X,I2)", FOR_TYPE_INT4, &i4[6]},
      {"(ES24.16E3)", FOR_TYPE_REAL8, &r8[0]}, {"(F8.2)", FOR_TYPE_REAL4, &r4},
      {"(F4.1)", FOR_TYPE_REAL8, &r8[1]},  {"(I0)", FOR_TYPE_INT4, &i4[4]},
      {"(F12.3)", FOR_TYPE_INT4, &i4[0]},   // an integer under F: error 61
      {"(I12)", FOR_TYPE_REAL8, &r8[0]},    // a real under I: error 61
  };
  // Each statement twice: the first takes the format into the cache.
  for (const Case& c : cases)
    for (int k = 0; k < 2; ++k)
      step(c.fmt, w.write(c.fmt, Items().ref(c.type, c.value).end()));
  // Enough records to fill the buffer several times.
  for (std::int32_t n = 0; n < 3000; ++n) {
    std::int32_t r = w.write("(I12)", Items().ref(FOR_TYPE_INT4, &n).end());
    if (r != 0 || n % 97 == 0) step("fill " + std::to_string(n), r);
  }
  for_stmt_block blk{};
  step("backspace", for_backspace(&blk, kUnit, IOSTAT));
  step("after backspace", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[0]).end()));
  step("again", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[0]).end()));
  step("endfile", for_endfile(&blk, kUnit, IOSTAT));
  step("after endfile", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[5]).end()));
  step("again", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[5]).end()));
  step("rewind", for_rewind(&blk, kUnit, IOSTAT));
  std::int32_t got = 0;
  for_fmt_text text{5, "(I12)"};
  Items read_items;
  read_items.chars("NO", 2).ref(FOR_TYPE_INT4, &got).end();
  step("read no-advance",
       for_read_seq_fmt(&blk, kUnit, IOSTAT | for_cw::ADVANCE | for_cw::FORMAT_TEXT,
                        read_items.desc(), read_items.args(), &text));
  std::printf("read %d\n", static_cast<int>(got));
  step("after read", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[6]).end()));
  step("again", w.write("(I12)", Items().ref(FOR_TYPE_INT4, &i4[6]).end()));
  std::fflush(stdout);
}

TEST(OneValueWrite, LeavesTheFileAndTheUnitAsTheGeneralPath) {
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
    for (int compiled = 0; compiled < 2; ++compiled) {
      const std::string path = c.full ? "/dev/full" : dir.file(compiled ? "compiled.txt" : "text.txt");
      auto r = zt::run_child([&] {
        run_statements(compiled != 0, c.extra);
        for_rtl_finish_();
      }, "", {"FORT23=" + path});
      ASSERT_TRUE(r.exited()) << r.err;
      out[compiled] = r.out;
      if (!c.full) bytes[compiled] = zt::slurp(path);
    }
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(bytes[1], bytes[0]);
    if (c.full) {
      EXPECT_NE(out[1].find(": 38 rec"), std::string::npos) << out[1].substr(0, 4000);
      continue;
    }
    EXPECT_EQ(bytes[1], "         123\r\n           5\r\n           5\r\n");
    EXPECT_NE(out[1].find("(I3): 63 "), std::string::npos) << out[1];
    EXPECT_NE(out[1].find("read 123\n"), std::string::npos) << out[1];
  }
}

// Reads the file line by line under (I5) and (I12), with a non-advancing
// READ, a BACKSPACE and a WRITE between the reads.
void run_reads(bool compiled) {
  Writer w{compiled, {}};
  std::int32_t k = -1;
  auto show = [&](const std::string& what, std::int32_t r) {
    std::printf("%s = %d; ", what.c_str(), static_cast<int>(k));
    step(what, r);
    k = -1;
  };
  double d = -1;
  float f = -1;
  const char* real_fmt[] = {"(F8.3)", "(F8.3)", "(ES12.4E2)", "(ES12.4E2)"};
  for (int n = 0; n < 12; ++n) {
    const char* fmt = real_fmt[n % 4];
    std::int32_t r = n < 8 ? w.read(fmt, Items().ref(FOR_TYPE_REAL8, &d).end())
                           : w.read(fmt, Items().ref(FOR_TYPE_REAL4, &f).end());
    std::printf("%s %d = %.17g %.9g; ", fmt, n, d, static_cast<double>(f));
    step("real", r);
  }
  for (int n = 0; n < 14; ++n) {
    const char* fmt = n % 4 < 2 ? "(I5.2)" : "(I5)";   // each twice: the second is kept
    show(std::string(fmt) + " " + std::to_string(n), w.read(fmt, Items().ref(FOR_TYPE_INT4, &k).end()));
  }
  Items no;
  no.chars("NO", 2).ref(FOR_TYPE_INT4, &k).end();
  show("non-advancing", w.read("(I2)", no, IOSTAT | for_cw::END | for_cw::ADVANCE));
  show("after it", w.read("(I5)", Items().ref(FOR_TYPE_INT4, &k).end()));
  for_stmt_block blk{};
  step("backspace", for_backspace(&blk, kUnit, IOSTAT));
  show("again", w.read("(I5)", Items().ref(FOR_TYPE_INT4, &k).end()));
  show("next", w.read("(I5)", Items().ref(FOR_TYPE_INT4, &k).end()));
  std::int32_t v = 99;
  step("write", w.write("(I5)", Items().ref(FOR_TYPE_INT4, &v).end()));
  step("rewind", for_rewind(&blk, kUnit, IOSTAT));
  for (int n = 0; n < 2600; ++n) {
    std::int32_t r = w.read("(I12)", Items().ref(FOR_TYPE_INT4, &k).end());
    if (r != 0 || n % 89 == 0) show("many " + std::to_string(n), r);
  }
  std::fflush(stdout);
}

TEST(OneValueRead, LeavesTheValuesAndTheUnitAsTheGeneralPath) {
  zt::TempDir dir;
  std::string lines =
      "   1.5  \n  12 345\n1.5,2\n   abc\n  -0.25\n 1.0E+05\n    \n1e999\n"
      "   2.5e1\n.5\n  3.25\n+1.25E-01   \n"
      "  123\r\n   -4\n12 45\n  abc\n7\n+0042\n\x1a\n 2147483647\n-2147483648\n"
      "    \n12345678\n  -0\n   ,1\n99999\n 55  \n  66\n  77\n  88\n";
  for (int n = 0; n < 2000; ++n) lines += "  " + std::to_string(n * 7919) + "\r\n";
  lines += "  42";   // the last line without its line end
  std::string out[2], bytes[2];
  for (int compiled = 0; compiled < 2; ++compiled) {
    const std::string path = dir.file(compiled ? "compiled.txt" : "text.txt");
    std::ofstream(path, std::ios::binary) << lines;
    auto r = zt::run_child([&] {
      run_reads(compiled != 0);
      for_rtl_finish_();
    }, "", {"FORT23=" + path});
    ASSERT_TRUE(r.exited()) << r.err;
    out[compiled] = r.out;
    bytes[compiled] = zt::slurp(path);
  }
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_NE(out[1].find("(I5.2) 0 = 123; (I5.2) 0: 0 "), std::string::npos) << out[1];
  EXPECT_NE(out[1].find("(F8.3) 1 = 12.345000000000001 "), std::string::npos) << out[1];
}

}  // namespace
