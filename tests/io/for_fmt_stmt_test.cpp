// Formats kept decoded per thread: a compiled format changed in place is
// decoded again, a format a statement in progress uses is never replaced,
// and more formats than are kept still walk right. The shape taken straight
// from the decoded format (strings and X around one data descriptor) must
// write and read what the walk does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_fmt_block.h"
#include "for_fmt_stmt.h"
#include "for_stmt.h"
#include "io/for_fmt_testing.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t TEXT = for_cw::FORMAT_TEXT;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;

for_cond_t no_move(LUB*, std::int32_t) { return 0; }
std::int64_t nowhere(LUB*) { return 0; }
const for_fmt_positioner kStill = {no_move, no_move, no_move, nowhere, nullptr};

// A statement's hold on a compiled format and its walk.
struct Taken {
  for_fmt_block blk{};
  for_fmt_hold hold{};
  explicit Taken(const std::uint8_t* fmt) {
    EXPECT_FALSE(for__fmt_take_format(nullptr, &blk, fmt, 0, nullptr, &hold).failed());
  }
  ~Taken() { for__fmt_release_format(&hold); }
  // The width of the next data descriptor (0 at the format's end).
  std::int32_t next_width() {
    for_fmt_edit ed{};
    EXPECT_EQ(for__fmt_next(&blk, kStill, &ed), 0u);
    return ed.op == FOR_FMT_CLOSE ? 0 : ed.w;
  }
};

// Compiled "(Iw)" for each w, each at an address of its own.
std::vector<zt_fmt::Compiled> widths(int from, int to) {
  std::vector<zt_fmt::Compiled> v;
  for (int w = from; w <= to; ++w) v.push_back(zt_fmt::compile("(I" + std::to_string(w) + ")"));
  return v;
}

TEST(KeptFormats, CompiledFormatChangedInPlaceIsDecodedAgain) {
  zt_fmt::Owned i5("(I5)"), i3("(I3)"), two("(I7,I8)");
  std::vector<std::uint8_t> buf(two.c.bytes);
  std::memcpy(buf.data(), i5.c.fmt, i5.c.bytes);
  { Taken t(buf.data()); EXPECT_EQ(t.next_width(), 5); }
  { Taken t(buf.data()); EXPECT_EQ(t.next_width(), 5); }   // kept
  std::memcpy(buf.data(), i3.c.fmt, i3.c.bytes);           // same length, same address
  { Taken t(buf.data()); EXPECT_EQ(t.next_width(), 3); }
  std::memcpy(buf.data(), two.c.fmt, two.c.bytes);         // longer
  {
    Taken t(buf.data());
    EXPECT_EQ(t.next_width(), 7);
    EXPECT_EQ(t.next_width(), 8);
    EXPECT_EQ(t.next_width(), 0);
  }
}

// A statement in progress (one whose I/O list calls a function doing I/O)
// keeps its format while other statements take more formats than are kept.
TEST(KeptFormats, FormatInUseIsNotReplaced) {
  zt_fmt::Owned outer("(I9,I2)");
  Taken t(outer.c.fmt);
  EXPECT_NE(t.blk.site, nullptr);
  EXPECT_EQ(t.next_width(), 9);
  auto others = widths(10, 30);
  for (std::size_t i = 0; i < others.size(); ++i) {
    Taken inner(others[i].fmt);
    EXPECT_EQ(inner.next_width(), static_cast<std::int32_t>(10 + i));
  }
  EXPECT_EQ(t.next_width(), 2);
  EXPECT_EQ(t.next_width(), 0);
  EXPECT_EQ(t.next_width(), 9);   // reversion
  for (auto& c : others) for__free_vm(c.fmt);
}

// More formats in use at once than are kept: the ones beyond the bound are
// walked as they are, and every one hands out its own descriptor.
TEST(KeptFormats, MoreFormatsInUseThanAreKept) {
  auto fmts = widths(1, 20);
  std::vector<Taken*> held;
  for (const auto& c : fmts) held.push_back(new Taken(c.fmt));
  int decoded = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    decoded += held[i]->blk.site != nullptr;
    EXPECT_EQ(held[i]->next_width(), static_cast<std::int32_t>(i + 1));
  }
  EXPECT_GT(decoded, 0);
  EXPECT_LT(decoded, 20);
  for (Taken* t : held) delete t;
  for (auto& c : fmts) for__free_vm(c.fmt);
}

// CHARACTER*8 C(2); WRITE (C, fmt) items: the one-descriptor shape with
// one value and with values that revert to the format's start.
TEST(KeptFormats, OneDescriptorShapeWritesWhatTheWalkWrites) {
  struct Case { const char* format; int values; int result; const char* text; };
  const Case cases[] = {
      {"('A=',I3,'.')", 1, 0, "A=  7.  ........"},
      {"('A=',I3,'.')", 2, 0, "A=  7.  A=  8.  "},
      {"(2X,I2,1X,'|')", 1, 0, "   7 |  ........"},
      {"(2X,I2,1X,'|')", 2, 0, "   7 |     8 |  "},
      {"('x',I9)", 1, 66, "x       ........"},   // the field does not fit the record
      {"(I0,'!')", 2, 0, "7!      8!      "},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {   // decoded, then kept
      char var[16];
      std::memset(var, '.', sizeof var);
      for_fmt_text f{static_cast<std::int32_t>(std::strlen(c.format)), c.format};
      Items items;
      items.block_len(FOR_TYPE_CHARACTER, var, 16, 8);
      for (int i = 0; i < c.values; ++i) items.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(7 + i)});
      items.end();
      for_stmt_block blk{};
      EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f), c.result)
          << c.format;
      EXPECT_EQ(std::string(var, 16), c.text) << c.format << " " << c.values;
    }
  }
}

TEST(KeptFormats, OneDescriptorShapeReadsWhatTheWalkReads) {
  struct Case { const char* format; const char* text; int result; std::int32_t value; };
  const Case cases[] = {
      {"(1X,I3)", "x123", 0, 123},
      {"('ab',I2)", "ab45", 0, 45},
      {"(I2,2X)", "-9..", 0, -9},
      {"(1X,I3)", "x1.3", 64, 0},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      char var[4];
      std::memcpy(var, c.text, 4);
      std::int32_t value = -1;
      for_fmt_text f{static_cast<std::int32_t>(std::strlen(c.format)), c.format};
      Items items;
      items.chars(var, 4).ref(FOR_TYPE_INT4, &value).end();
      for_stmt_block blk{};
      EXPECT_EQ(for_read_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f), c.result)
          << c.format;
      EXPECT_EQ(value, c.value) << c.format;
    }
  }
}

// WRITE (C, '(<N>X,I<W>)') K: a kept format takes its expression values
// anew at each statement, and the shape with expressions goes the long way.
TEST(KeptFormats, ExpressionsAreEvaluatedAtEachStatement) {
  std::int32_t n = 1, w = 2;
  const std::uint32_t list[2] = {zt::word(&n), zt::word(&w)};
  std::uint8_t fmt[128];
  std::uint32_t at = 0;
  at += for_fmt_put_long(fmt + at, FOR_FMT_OPEN, 0, 0, 0, 0);
  const for_fmt_long_item x = {FOR_FMT_X, FOR_FMT_OPND_R, 0, 0, 0, 0};
  const for_fmt_expr_ref rx[4] = {{0, FOR_FMT_EXPR_VAR, FOR_FMT_EXPR_TYPE_INT4}, {}, {}, {}};
  at += for_fmt_put_long_expr(fmt + at, x, rx);
  const for_fmt_long_item i = {FOR_FMT_IW, FOR_FMT_OPND_W, 0, 0, 1, 0};
  const for_fmt_expr_ref ri[4] = {{}, {1, FOR_FMT_EXPR_VAR, FOR_FMT_EXPR_TYPE_INT4}, {}, {}};
  at += for_fmt_put_long_expr(fmt + at, i, ri);
  for_fmt_put_long(fmt + at, FOR_FMT_CLOSE, 0, 0, 0, 0);
  struct Case { std::int32_t n, w; const char* text; };
  const Case cases[] = {{1, 2, "  7   "}, {3, 3, "     7"}, {0, 1, "7     "}, {2, 2, "   7  "}};
  for (const Case& c : cases) {
    n = c.n;
    w = c.w;
    char var[6];
    std::memset(var, '.', sizeof var);
    Items items;
    items.chars(var, 6).value(FOR_TYPE_INT4, {7}).end();
    for_stmt_block blk{};
    blk.expr_args = const_cast<std::uint32_t*>(list);
    EXPECT_EQ(for_write_int_fmt(&blk, IOSTAT, items.desc(), items.args(), fmt), 0);
    EXPECT_EQ(std::string(var, 6), c.text) << c.n << " " << c.w;
  }
}

}  // namespace
