// The format interpreter walked alone: a recording positioner stands in for
// the statement, and each step's descriptor is written as a short string
// ("I5", "'A='", "X3", "T10", "/", ":", "END") so that a case reads as
// {format, what the statement is handed}.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "for_catalog.h"
#include "for_fmt_block.h"
#include "io/for_fmt_testing.h"
#include "support/items.h"

namespace {

std::string g_moves;
std::int64_t g_pos;   // the position the moves lead to, from 0

for_cond_t right(LUB*, std::int32_t n) {
  g_moves += "R" + std::to_string(n) + " ";
  g_pos += n;
  return 0;
}
for_cond_t column(LUB*, std::int32_t n) {
  g_moves += "T" + std::to_string(n) + " ";
  g_pos = n < 1 ? 0 : n - 1;
  return 0;
}
for_cond_t left(LUB*, std::int32_t n) {
  g_moves += "L" + std::to_string(n) + " ";
  g_pos = g_pos > n ? g_pos - n : 0;
  return 0;
}
std::int64_t where(LUB*) { return g_pos; }
const for_fmt_positioner kRecorder = {right, column, left, where};

for_fmt_edit g_ed;   // the descriptor the last step handed out

std::string name_of(const for_fmt_edit& b) {
  switch (b.op) {
    case FOR_FMT_CLOSE: return "END";
    case FOR_FMT_SLASH: return "/" + std::to_string(b.r);
    case FOR_FMT_COLON: return ":";
    case FOR_FMT_DOLLAR: return "$";
    case FOR_FMT_Q: return "Q";
    case FOR_FMT_STRING: return "'" + std::string(b.string, b.string_len) + "'";
    case FOR_FMT_INVALID: return "STOP";
    default: break;
  }
  std::string s = "op" + std::to_string(b.op) + " r" + std::to_string(b.r) + " w" +
                  std::to_string(b.w);
  if (b.d) s += " d" + std::to_string(b.d);
  return s;
}

// Steps the interpreter n times, recording position moves between steps. A
// string handed out moves the position by its length, as writing it does.
std::string steps(for_fmt_block& blk, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    g_moves.clear();
    for_cond_t c = for__fmt_next(&blk, kRecorder, &g_ed);
    out += g_moves;
    if (c != 0) return out + "error " + std::to_string(c & 0xFFFF);
    out += name_of(g_ed);
    if (g_ed.op == FOR_FMT_STRING) g_pos += g_ed.string_len;
    if (i + 1 < n) out += " | ";
  }
  return out;
}

struct Interp {
  explicit Interp(const std::string& text) : fmt(text) {
    EXPECT_EQ(fmt.c.status, 0u) << text;
    std::memset(&blk, 0, sizeof blk);
    for__fmt_begin(&blk, nullptr, fmt.c.fmt, nullptr);
    g_pos = 0;
    g_ed = {};
  }
  zt_fmt::Owned fmt;
  for_fmt_block blk;
};

TEST(FormatInterpreter, WalksAndRevertsToTheStart) {
  struct Case { const char* format; int n; const char* expect; };
  const Case cases[] = {
      {"(I5,I5)", 6, "op37 r1 w5 d1 | op37 r1 w5 d1 | END | op37 r1 w5 d1 | op37 r1 w5 d1 | END"},
      // Reversion resumes at the last first-level group with its repeat count.
      {"(1X,2(I2,1X),I3)", 12,
       "R1 op37 r1 w2 d1 | R1 op37 r1 w2 d1 | R1 op37 r1 w3 d1 | END | op37 r1 w2 d1 | "
       "R1 op37 r1 w2 d1 | R1 op37 r1 w3 d1 | END | op37 r1 w2 d1 | R1 op37 r1 w2 d1 | "
       "R1 op37 r1 w3 d1 | END"},
      {"('A=',I2,:,' B=',I2)", 6, "'A=' | op37 r1 w2 d1 | : | ' B=' | op37 r1 w2 d1 | END"},
      {"(T10,'X',T1,'Y')", 3, "T10 'X' | T1 'Y' | END"},
      {"(3I4)", 2, "op37 r3 w4 d1 | END"},
      {"(2/I5)", 3, "/2 | op37 r1 w5 d1 | END"},
      {"(TL3,TR2,5X,$)", 2, "L3 R2 R5 $ | END"},
      // Reversion resumes at the first-level group, not at the group inside it.
      {"(I1,(I2,(I3)))", 7,
       "op37 r1 w1 d1 | op37 r1 w2 d1 | op37 r1 w3 d1 | END | op37 r1 w2 d1 | op37 r1 w3 d1 | END"},
      {"(3('ab'),I1)", 4, "'ab' | 'ab' | 'ab' | op37 r1 w1 d1"},
      // Output strings move the position: passes that start where the one
      // before started write the same bytes and end the group.
      {"(2147483647(2147483647(T1,'ab')),I1)", 4, "T1 'ab' | T1 'ab' | T1 'ab' | op37 r1 w1 d1"},
      {"(3(2(I1)))", 7,
       "op37 r1 w1 d1 | op37 r1 w1 d1 | op37 r1 w1 d1 | op37 r1 w1 d1 | op37 r1 w1 d1 | "
       "op37 r1 w1 d1 | END"},
  };
  for (const Case& c : cases) {
    Interp in(c.format);
    EXPECT_EQ(steps(in.blk, c.n), c.expect) << c.format;
  }
}

// Groups that hand nothing to the statement only move the position: the
// position must end where walking every pass would leave it, after a
// handful of moves whatever the repeat counts.
TEST(FormatInterpreter, GroupsOfMovesEndWhereEveryPassWouldLeaveThem) {
  struct Case { const char* format; std::int64_t position; };
  const Case cases[] = {
      {"(2147483647(2147483647(TL1)),I1)", 0},
      {"(1000(1000(1000(TL1))),I1)", 0},
      {"(2147483647(2147483647(2147483647(2147483647(BN,SP)))),I1)", 0},
      {"(5X,3(TL1),I1)", 2},
      {"(3(2X),I1)", 6},
      {"(4(3X,TL1),I1)", 8},
      {"(4(5X,TL3),I1)", 8},
      {"(10X,65535(TL3,1X),I1)", 1},
      {"(7(T5,2X),I1)", 6},
      {"(1000(1000(1000(X))),I1)", 1000000000},
      {"(2(3X,2(4X,TL1)),I1)", 18},
      {"(30X,3(2(TL2,1X),5(TL1)),I1)", 9},
      {"(2147483647(TR2),I1)", 4294967294},
      {"(65536(X),I1)", 65536},
      {"(2147483647(2147483647(:,TL1)),I1)", 0},
      {"(3X,1000(1000(1000(:,X,TL1))),I1)", 3},
  };
  for (const Case& c : cases) {
    Interp in(c.format);
    int moves = 0;
    for (int step = 0; step < 50 && g_ed.op != FOR_FMT_IWM; ++step) {
      g_moves.clear();
      ASSERT_EQ(for__fmt_next(&in.blk, kRecorder, &g_ed), 0u) << c.format;
      for (char ch : g_moves) moves += ch == ' ';
    }
    EXPECT_EQ(g_ed.op, FOR_FMT_IWM) << c.format;
    EXPECT_EQ(g_pos, c.position) << c.format;
    EXPECT_LT(moves, 60) << c.format;
  }
}

// A format of more than 64 KB: its group repeats and its reversion go back
// exactly to the group's first item.
TEST(FormatInterpreter, GroupsFarIntoALongFormat) {
  std::string text = "(";
  for (int i = 0; i < 6000; ++i) text += "1X,";
  text += "2(I1))";
  Interp in(text);
  ASSERT_GT(in.fmt.c.bytes, 70000u);
  EXPECT_EQ(steps(in.blk, 1).size(), 6000 * 3 + std::string("op37 r1 w1 d1").size());
  EXPECT_EQ(steps(in.blk, 4), "op37 r1 w1 d1 | END | op37 r1 w1 d1 | op37 r1 w1 d1");
}

TEST(FormatInterpreter, ModesAndScaleFactor) {
  Interp in("(BN,SP,-2P,F8.3,BZ,SS,1P,E12.4,S)");
  steps(in.blk, 1);
  EXPECT_EQ(in.blk.flags & (fmt_flag::BLANK_MODES | fmt_flag::SIGN_MODES), fmt_flag::BN | fmt_flag::SP);
  EXPECT_EQ(in.blk.k, -2);
  EXPECT_EQ(g_ed.op, FOR_FMT_FWD);
  steps(in.blk, 1);
  EXPECT_EQ(in.blk.flags & (fmt_flag::BLANK_MODES | fmt_flag::SIGN_MODES), fmt_flag::BZ | fmt_flag::SS);
  EXPECT_EQ(in.blk.k, 1);
  steps(in.blk, 1);
  EXPECT_EQ(g_ed.op, FOR_FMT_CLOSE);
  EXPECT_EQ(in.blk.flags & fmt_flag::SIGN_MODES, fmt_flag::S);
}

TEST(FormatInterpreter, DataSeenFlagAndEmptyFormat) {
  {
    Interp in("('TEXT')");
    steps(in.blk, 2);
    EXPECT_FALSE(in.blk.flags & fmt_flag::DATA_SEEN);
  }
  {
    Interp in("(I3)");
    steps(in.blk, 1);
    EXPECT_TRUE(in.blk.flags & fmt_flag::DATA_SEEN);
    steps(in.blk, 2);  // END, then the reversion reads "(" again and clears it before I3
    EXPECT_TRUE(in.blk.flags & fmt_flag::DATA_SEEN);
  }
  {
    Interp in("()");
    EXPECT_EQ(steps(in.blk, 1), "END");
    EXPECT_TRUE(in.blk.flags & fmt_flag::EMPTY_FORMAT);
  }
}

TEST(FormatInterpreter, MinimumWidthEditFlag) {
  Interp in("(I0,I5)");
  steps(in.blk, 1);
  EXPECT_TRUE(g_ed.flags & FOR_EDIT_MIN_WIDTH);
  steps(in.blk, 1);
  EXPECT_FALSE(g_ed.flags & FOR_EDIT_MIN_WIDTH);
}

TEST(FormatInterpreter, ScaleFactorOutOfRangeIsError62) {
  std::uint8_t fmt[64];
  std::uint32_t at = 0;
  at += for_fmt_put_long(fmt + at, FOR_FMT_OPEN, 0, 0, 0, 0);
  at += for_fmt_put_long(fmt + at, FOR_FMT_P, 0, 128, 0, 0);
  at += for_fmt_put_long(fmt + at, FOR_FMT_CLOSE, 0, 0, 0, 0);
  for_fmt_block blk{};
  for__fmt_begin(&blk, nullptr, fmt, nullptr);
  EXPECT_EQ(for__fmt_next(&blk, kRecorder, &g_ed), FOR_S_SYNERRFOR);
  fmt[0] = 52;  // not an op
  for__fmt_begin(&blk, nullptr, fmt, nullptr);
  EXPECT_EQ(for__fmt_next(&blk, kRecorder, &g_ed), FOR_S_SYNERRFOR);
}

// FORMAT (<N>X, I<W>): operands from variable format expressions.
TEST(FormatInterpreter, VariableFormatExpressions) {
  std::int32_t n = 3, w = 6;
  const std::uint32_t list[2] = {zt::word(&n), zt::word(&w)};
  // Word 2 of a statement block holds the list's address.
  void* const slot = const_cast<std::uint32_t*>(list);
  std::uint8_t fmt[128];
  std::uint32_t at = 0;
  at += for_fmt_put_long(fmt + at, FOR_FMT_OPEN, 0, 0, 0, 0);
  for_fmt_long_item x = {FOR_FMT_X, FOR_FMT_OPND_R, 0, 0, 0, 0};
  const for_fmt_expr_ref rx[4] = {{0, FOR_FMT_EXPR_VAR, FOR_FMT_EXPR_TYPE_INT4}, {}, {}, {}};
  at += for_fmt_put_long_expr(fmt + at, x, rx);
  for_fmt_long_item i = {FOR_FMT_IW, FOR_FMT_OPND_W, 0, 0, 1, 0};
  const for_fmt_expr_ref ri[4] = {{}, {1, FOR_FMT_EXPR_VAR, FOR_FMT_EXPR_TYPE_INT4}, {}, {}};
  at += for_fmt_put_long_expr(fmt + at, i, ri);
  at += for_fmt_put_long(fmt + at, FOR_FMT_CLOSE, 0, 0, 0, 0);

  for_fmt_block blk{};
  for__fmt_begin(&blk, nullptr, fmt, &slot);
  EXPECT_EQ(steps(blk, 2), "R3 op36 r1 w6 d1 | END");
  EXPECT_TRUE(blk.flags & fmt_flag::HAS_EXPRS);

  // Stop before an item with expressions, without consuming it.
  for__fmt_begin(&blk, nullptr, fmt, &slot);
  blk.flags = fmt_flag::STOP_AT_EXPRS;
  EXPECT_EQ(steps(blk, 1), "STOP");
  EXPECT_EQ(steps(blk, 1), "STOP");
  blk.flags &= ~fmt_flag::STOP_AT_EXPRS;
  EXPECT_EQ(steps(blk, 1), "R3 op36 r1 w6 d1");

  // Out of range values are error 68 unless validation is off.
  w = 40000;
  for__fmt_begin(&blk, nullptr, fmt, &slot);
  blk.flags = 0;
  EXPECT_EQ(steps(blk, 1), "R3 error 68");
  for__fmt_begin(&blk, nullptr, fmt, &slot);
  blk.flags = fmt_flag::NO_EXPR_CHECK;
  EXPECT_EQ(steps(blk, 1), "R3 op36 r1 w40000 d1");
  n = -1;
  w = 5;
  for__fmt_begin(&blk, nullptr, fmt, &slot);
  blk.flags = 0;
  EXPECT_EQ(steps(blk, 1), "error 68");
}

}  // namespace
