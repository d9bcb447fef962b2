// Reading compiled-format items: every shape decodes to one canonical
// descriptor, variable format expressions are taken from the statement's
// expression list, and ops outside the table are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "for_catalog.h"
#include "for_diags.h"
#include "for_fmt_testing.h"
#include "support/child.h"

// Compiled routines of variable format expressions get their context as a
// static link in ECX. These two stand in for them: one returns the INTEGER(4)
// the link points at, the other whether the stack was 16-byte aligned at the
// call (0 when it was).
asm(R"(
  .text
  .p2align 4
  .globl zt_fmt_link_value
  .hidden zt_fmt_link_value
  .type zt_fmt_link_value, @function
zt_fmt_link_value:
  movl (%ecx), %eax
  ret
  .size zt_fmt_link_value, .-zt_fmt_link_value
  .globl zt_fmt_call_misalignment
  .hidden zt_fmt_call_misalignment
  .type zt_fmt_call_misalignment, @function
zt_fmt_call_misalignment:
  leal 4(%esp), %eax
  andl $15, %eax
  ret
  .size zt_fmt_call_misalignment, .-zt_fmt_call_misalignment
)");
extern "C" int zt_fmt_link_value();
extern "C" int zt_fmt_call_misalignment();

namespace {

using zt_fmt::describe;
using zt_fmt::Owned;

std::uint32_t addr(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

struct Compact {
  std::uint8_t op;
  std::int32_t r, w, d;
};

// One descriptor in long form and the compact item that stands for it. The
// long item is item `index` of the compiled "(text)", or, for the long ops
// the compiler never makes, built from the compact operands.
struct Pair {
  const char* text;
  int index;
  std::uint8_t long_op;
  Compact compact;
};

const Pair kPairs[] = {
    {"", 0, 0, {53, 0, 0, 0}},      {"", 1, 0, {54, 0, 0, 0}},
    {"3(I)", 1, 0, {56, 3, 0, 0}},  {"3(I)", 3, 0, {57, 0, 0, 0}},
    {"BN", 1, 0, {58, 0, 0, 0}},    {"BZ", 1, 0, {59, 0, 0, 0}},
    {"SP", 1, 0, {60, 0, 0, 0}},    {"SS", 1, 0, {61, 0, 0, 0}},
    {"S", 1, 0, {62, 0, 0, 0}},     {"-2P", 1, 0, {63, 0, -2, 0}},
    {"3P", 1, 0, {63, 0, 3, 0}},    {"7X", 1, 0, {64, 7, 0, 0}},
    {"T10", 1, 0, {65, 0, 10, 0}},  {"TL3", 1, 0, {66, 0, 3, 0}},
    {"TR2", 1, 0, {67, 0, 2, 0}},   {"Q", 1, 0, {68, 0, 0, 0}},
    {"$", 1, 0, {69, 0, 0, 0}},     {":", 1, 0, {70, 0, 0, 0}},
    {"2/", 1, 0, {71, 2, 0, 0}},    {"A", 1, 0, {72, 1, 0, 0}},
    {"2D", 1, 0, {73, 2, 0, 0}},    {"E", 1, 0, {74, 1, 0, 0}},
    {"F", 1, 0, {75, 1, 0, 0}},     {"G", 1, 0, {76, 1, 0, 0}},
    {"4I", 1, 0, {77, 4, 0, 0}},    {"L", 1, 0, {78, 1, 0, 0}},
    {"O", 1, 0, {79, 1, 0, 0}},     {"Z", 1, 0, {80, 1, 0, 0}},
    {"2A300", 1, 0, {81, 2, 300, 0}}, {"D25.16", 1, 0, {82, 1, 25, 16}},
    {"E12.4", 1, 0, {83, 1, 12, 4}},  {"3F8.3", 1, 0, {84, 3, 8, 3}},
    {"G9.2", 1, 0, {85, 1, 9, 2}},    {"I5.3", 1, 0, {87, 1, 5, 3}},
    {"I5", 1, 0, {87, 1, 5, 1}},      {"L4", 1, 0, {88, 1, 4, 0}},
    {"O6.2", 1, 0, {90, 1, 6, 2}},    {"Z8.3", 1, 0, {92, 1, 8, 3}},
    {"B", 1, 0, {93, 1, 0, 0}},       {"B12.4", 1, 0, {95, 1, 12, 4}},
    {"EN", 1, 0, {96, 1, 0, 0}},      {"EN12.3", 1, 0, {97, 1, 12, 3}},
    {"ES", 1, 0, {98, 1, 0, 0}},      {"ES9.2", 1, 0, {99, 1, 9, 2}},
    {nullptr, 0, FOR_FMT_IW, {86, 2, 7, 0}},  {nullptr, 0, FOR_FMT_OW, {89, 1, 700, 0}},
    {nullptr, 0, FOR_FMT_ZW, {91, 1, 8, 0}},  {nullptr, 0, FOR_FMT_BW, {94, 1, 33, 0}},
};

std::vector<std::uint8_t> long_item(const Pair& p) {
  std::vector<std::uint8_t> item(12);
  if (!p.text) {
    for_fmt_put_long(item.data(), p.long_op, p.compact.r, p.compact.w, 0, 0);
    return item;
  }
  Owned f(std::string("(") + p.text + ")");
  EXPECT_EQ(f.c.status, 0u) << p.text;
  if (f.c.status == 0) std::memcpy(item.data(), f.c.fmt + 12 * p.index, 12);
  return item;
}

TEST(FormatItems, CompactItemsDecodeLikeTheirLongForms) {
  for (const Pair& p : kPairs) {
    std::uint8_t compact[4];
    ASSERT_EQ(for_fmt_put_compact(compact, p.compact.op, p.compact.r, p.compact.w, p.compact.d), 4u)
        << int(p.compact.op);
    const std::vector<std::uint8_t> item = long_item(p);
    for_fmt_desc a, b;
    ASSERT_EQ(for_fmt_read_item(compact, &a), 0u);
    ASSERT_EQ(for_fmt_read_item(item.data(), &b), 0u);
    EXPECT_EQ(describe(a), describe(b)) << "compact op " << int(p.compact.op);
    EXPECT_EQ(a.stored_op, p.compact.op);
    EXPECT_EQ(a.size, 4u);
    EXPECT_EQ(b.size, 12u);
  }
}

// A whole format in compact items walks like the compiled text.
TEST(FormatItems, CompactFormatWalksLikeTheCompiledText) {
  Owned text("(I5,2X,3(F10.3,1X),-2PE12.4,T10,A)");
  const Compact items[] = {{53, 0, 0, 0},  {87, 1, 5, 1},  {64, 2, 0, 0},  {56, 3, 0, 0},
                           {84, 1, 10, 3}, {64, 1, 0, 0},  {57, 0, 0, 0},  {63, 0, -2, 0},
                           {83, 1, 12, 4}, {65, 0, 10, 0}, {72, 1, 0, 0},  {54, 0, 0, 0}};
  std::vector<std::uint8_t> fmt(4 * std::size(items));
  for (std::size_t i = 0; i < std::size(items); ++i)
    ASSERT_EQ(for_fmt_put_compact(&fmt[4 * i], items[i].op, items[i].r, items[i].w, items[i].d), 4u);
  std::uint32_t bytes = 0;
  EXPECT_EQ(zt_fmt::walk(fmt.data(), &bytes), text.c.items);
  EXPECT_EQ(bytes, fmt.size());
}

// Width16 operands are signed (a negative scale factor), repeat16 unsigned.
TEST(FormatItems, SixteenBitFieldsKeepTheirSign) {
  const std::uint8_t p[4] = {63, 0xEE, 0xFE, 0xFF};  // -2P, byte 1 ignored
  const std::uint8_t x[4] = {64, 0xEE, 0xFE, 0xFF};  // 65534X
  for_fmt_desc d;
  ASSERT_EQ(for_fmt_read_item(p, &d), 0u);
  EXPECT_EQ(describe(d), "10 w-2 k-2");
  ASSERT_EQ(for_fmt_read_item(x, &d), 0u);
  EXPECT_EQ(describe(d), "11 r65534");
}

TEST(FormatItems, OpsOutsideTheTableAreError62) {
  std::uint8_t item[28] = {};
  for (int op = 0; op < 256; ++op) {
    const bool valid = (op >= 1 && op <= 51) || (op >= 53 && op <= 99 && op != 55);
    item[0] = static_cast<std::uint8_t>(op);
    for_fmt_desc d;
    EXPECT_EQ(for_fmt_read_item(item, &d), valid ? 0u : FOR_S_FMTSYN) << op;
  }
}

TEST(FormatItems, StringItemsRoundTrip) {
  std::uint8_t buf[16];
  std::memset(buf, 0xAA, sizeof buf);
  EXPECT_EQ(for_fmt_put_string(buf, "HELLO", 5), 12u);
  const std::uint8_t want[12] = {28, 0, 5, 0, 'H', 'E', 'L', 'L', 'O', 0, 0, 0};
  EXPECT_EQ(std::memcmp(buf, want, 12), 0);
  EXPECT_EQ(buf[12], 0xAA);  // nothing written past the item
  for_fmt_desc d;
  ASSERT_EQ(for_fmt_read_item(buf, &d), 0u);
  EXPECT_EQ(describe(d), "28 'HELLO'");
  EXPECT_EQ(d.size, 12u);
  EXPECT_EQ(for_fmt_put_string(buf, "", 0), 4u);
  EXPECT_EQ(for_fmt_put_string(buf, "ABCD", 4), 8u);
}

TEST(FormatItems, CompactWriterRefusesWhatDoesNotFit) {
  std::uint8_t buf[4];
  EXPECT_EQ(for_fmt_put_compact(buf, 37, 1, 5, 1), 0u);    // a long op
  EXPECT_EQ(for_fmt_put_compact(buf, 55, 0, 0, 0), 0u);    // not in the table
  EXPECT_EQ(for_fmt_put_compact(buf, 87, 256, 5, 1), 0u);  // r8
  EXPECT_EQ(for_fmt_put_compact(buf, 81, 1, 70000, 0), 0u);
  EXPECT_EQ(for_fmt_put_compact(buf, 64, -1, 0, 0), 0u);
  EXPECT_EQ(for_fmt_put_compact(buf, 63, 0, -40000, 0), 0u);
}

// FORMAT (<N>I<M>.3) with N a variable and M an internal function of the
// program unit.
struct ExprFormat : ::testing::Test {
  std::int32_t n = 4;
  std::int32_t m = 9;
  std::uint32_t list[3] = {addr(&n), addr(&m), addr(reinterpret_cast<const void*>(&zt_fmt_link_value))};
  std::uint8_t item[28];

  void build(std::uint8_t op, std::uint8_t flags, const for_fmt_expr_ref (&ref)[4]) {
    const for_fmt_long_item li = {op, flags, 0, 3, 0, 0};
    ASSERT_EQ(for_fmt_put_long_expr(item, li, ref), 28u);
  }
};

TEST_F(ExprFormat, OperandsComeFromVariablesAndRoutines) {
  build(FOR_FMT_IWM, FOR_FMT_OPND_R | FOR_FMT_OPND_W,
        {{0, FOR_FMT_EXPR_VAR, 9}, {1, FOR_FMT_EXPR_ROUTINE, 9}, {}, {}});
  for_fmt_desc d;
  ASSERT_EQ(for_fmt_read_item(item, &d), 0u);
  EXPECT_EQ(d.size, 28u);
  EXPECT_EQ(describe(d), "37 d3 x3");  // not yet evaluated
  ASSERT_EQ(for_fmt_eval_exprs(list, &d), 0u);
  EXPECT_EQ(describe(d), "37 r4 w9 d3 x3");
  n = 6;  // evaluated anew at every use
  m = -1;
  ASSERT_EQ(for_fmt_decode(item, list, &d), 0u);
  EXPECT_EQ(describe(d), "37 r6 w-1 d3 x3");
}

TEST_F(ExprFormat, ScaleFactorFromAnExpression) {
  n = -3;
  build(FOR_FMT_P, FOR_FMT_OPND_W, {{}, {0, FOR_FMT_EXPR_VAR, 9}, {}, {}});
  for_fmt_desc d;
  ASSERT_EQ(for_fmt_decode(item, list, &d), 0u);
  EXPECT_EQ(d.k, -3);
  EXPECT_EQ(d.w, -3);
}

TEST_F(ExprFormat, RoutineIsCalledWithAnAlignedStack) {
  list[2] = addr(reinterpret_cast<const void*>(&zt_fmt_call_misalignment));
  build(FOR_FMT_EWDE, FOR_FMT_OPND_E, {{}, {}, {}, {1, FOR_FMT_EXPR_ROUTINE, 9}});
  for_fmt_desc d;
  m = 12345;  // a nonzero value so that a misaligned call cannot pass
  ASSERT_EQ(for_fmt_decode(item, list, &d), 0u);
  EXPECT_EQ(d.e, 0);
}

// Returned, not reported: the statement hands it to the dispatcher, which
// reports it only without IOSTAT= and ERR=.
TEST_F(ExprFormat, UnknownKindOrTypeIsAnInternalFailure) {
  const for_fmt_expr_ref bad[] = {{0, 4, 9}, {0, FOR_FMT_EXPR_VAR, 10}};
  for (const for_fmt_expr_ref& ref : bad) {
    build(FOR_FMT_IWM, FOR_FMT_OPND_R, {ref, {}, {}, {}});
    for__bug_site = {"none", 0};
    for_fmt_desc d;
    EXPECT_EQ(for_fmt_decode(item, list, &d), FOR_S_BUG_CHECK);
    EXPECT_STREQ(for__bug_site.module, "for_fmt_item");
  }
  // A format with expressions and no expression list.
  build(FOR_FMT_IWM, FOR_FMT_OPND_R, {{0, FOR_FMT_EXPR_VAR, 9}, {}, {}, {}});
  for_fmt_desc d;
  EXPECT_EQ(for_fmt_decode(item, nullptr, &d), FOR_S_BUG_CHECK);
}

// A long item without expression flags is 12 bytes even when bytes that
// look like references follow it.
TEST(FormatItems, LongItemWithoutFlagsIsTwelveBytes) {
  std::uint8_t item[28];
  std::memset(item, 0x55, sizeof item);
  for_fmt_put_long(item, FOR_FMT_FWD, 2, 10, 3, 0);
  for_fmt_desc d;
  ASSERT_EQ(for_fmt_read_item(item, &d), 0u);
  EXPECT_EQ(d.size, 12u);
  EXPECT_EQ(describe(d), "33 r2 w10 d3");
}

}  // namespace
