// The statement protocol: statement call, item calls and the end marker,
// with a recording family standing in for the formatted, list-directed and
// unformatted ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_fmt.h"
#include "for_keyed.h"
#include "for_nml.h"
#include "for_rseq_lis.h"
#include "for_stmt.h"
#include "for_wseq_lis.h"
#include "io/nml_group.h"
#include "io/unf_calls.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using zt::Items;

// What the recording family saw, one string per call.
std::vector<std::string> g_log;
int g_fail_on_item = -1;        // fail the n-th item (0-based) with error 39
for_cond_t g_fail_code = FOR_S_ERRDURREA;
int g_items_seen = 0;

std::string describe(const for_item& item) {
  std::string s = "item " + std::to_string(item.type) + " x" + std::to_string(item.count);
  if (item.type == FOR_TYPE_INT4 && item.count == 1)
    s += " =" + std::to_string(*reinterpret_cast<std::int32_t*>(item.addr));
  return s;
}

for_io_fail rec_check(LUB*, const for_stmt_args&) { g_log.push_back("check"); return FOR_IO_OK; }
for_io_fail rec_prepare(LUB*, const for_stmt_args&) { g_log.push_back("prepare"); return FOR_IO_OK; }
for_io_fail rec_item(LUB* lub, const for_item& item) {
  if (g_items_seen++ == g_fail_on_item) return for_io_failure(g_fail_code);
  g_log.push_back(describe(item));
  // Internal WRITE: put the item's type code letter into the record.
  if (lub->unit == FOR_UNIT_INTERNAL && lub->cur == nullptr) lub->cur = lub->buf;
  if (lub->unit == FOR_UNIT_INTERNAL && lub->cur < lub->buf + lub->buf_size) *lub->cur++ = 'W';
  return FOR_IO_OK;
}
for_io_fail rec_finish(LUB*) { g_log.push_back("finish"); return FOR_IO_OK; }

const for_stmt_kind kRecording = {FOR_STMT_WRITE_SEQ_FMT, FOR_ACC_SEQUENTIAL, FOR_STAT_UNKNOWN,
                                  FOR_FORM_FORMATTED, true, nullptr, false,
                                  rec_check, rec_prepare, rec_item, rec_finish};
const for_stmt_kind kInternalWrite = {FOR_STMT_WRITE, 0, 0, 0, true, "Internal Test Write", true,
                                      nullptr, nullptr, rec_item, nullptr};

// A unit that is already connected, so that no implicit OPEN is needed.
void connect(std::int32_t unit) {
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_OPEN), 0u);
  lub->status_flags |= lub_status::CONNECTED | lub_status::FORMATTED;
  lub_release(unit, 0);
}

class StmtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_fail_on_item = -1;
    g_items_seen = 0;
    g_fail_code = FOR_S_ERRDURREA;
    connect(20);
  }
  void TearDown() override { lub_delete(20); }
};

// WRITE (20, ...) 1, 2, 3 in one call
TEST_F(StmtTest, OneCallStatementLeavesUnitIdle) {
  for_stmt_block blk{};
  Items items;
  items.value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2}).value(FOR_TYPE_INT4, {3}).end();
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, 0, items.desc(), items.args(), 0), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"check", "prepare", "item 9 x1 =1", "item 9 x1 =2",
                                             "item 9 x1 =3", "finish"}));
  EXPECT_EQ(blk.lub, nullptr);
  EXPECT_EQ(for__lub_table[lub_slot_of(20)].busy, 0);
}

// WRITE (20, ...) (I, I = 1, 3) as an implied-DO: the statement call, item
// calls ending with type 2, and a final call ending with type 1.
TEST_F(StmtTest, ImpliedDoOverItemCallsMatchesOneCall) {
  for_stmt_block blk{};
  Items first, last;
  first.value(FOR_TYPE_INT4, {1}).end_call();
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, 0, first.desc(), first.args(), 0), 0);
  EXPECT_NE(blk.lub, nullptr);
  for (std::uint32_t i = 2; i <= 3; ++i) {
    Items more;
    more.value(FOR_TYPE_INT4, {i}).end_call();
    EXPECT_EQ(for__stmt_items(kRecording, &blk, more.desc(), more.args()), 0);
  }
  last.end();
  EXPECT_EQ(for__stmt_items(kRecording, &blk, last.desc(), last.args()), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"check", "prepare", "item 9 x1 =1", "item 9 x1 =2",
                                             "item 9 x1 =3", "finish"}));
  EXPECT_EQ(blk.lub, nullptr);
}

TEST_F(StmtTest, StatementBitsAreSetAndClearedPerStatement) {
  for_stmt_block blk{};
  Items open_stmt;
  open_stmt.end_call();
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, for_cw::ERR_OR_IOSTAT | for_cw::EOR |
                                                       for_cw::QUIET_CONVERSION,
                            open_stmt.desc(), open_stmt.args(), 0),
            0);
  LUB* lub = blk.lub;
  EXPECT_TRUE(lub->status_flags & lub_status::USER_HANDLES_ERRORS);
  EXPECT_TRUE(lub->mode_flags & lub_mode::EOR_PRESENT);
  EXPECT_TRUE(lub->mode_flags & lub_mode::QUIET_CONVERSION);
  Items end;
  end.end();
  EXPECT_EQ(for__stmt_items(kRecording, &blk, end.desc(), end.args()), 0);
  EXPECT_FALSE(lub->status_flags & lub_status::USER_HANDLES_ERRORS);
  // A later statement without EOR= must not inherit the earlier one's.
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, for_cw::END, open_stmt.desc(), open_stmt.args(), 0), 0);
  EXPECT_TRUE(lub->status_flags & lub_status::END_PRESENT);
  EXPECT_FALSE(lub->mode_flags & lub_mode::EOR_PRESENT);
  EXPECT_FALSE(lub->mode_flags & lub_mode::QUIET_CONVERSION);
  EXPECT_EQ(for__stmt_items(kRecording, &blk, end.desc(), end.args()), 0);
}

TEST_F(StmtTest, ErrorInThirdItemCallWithIostatReturnsAndFreesUnit) {
  for_stmt_block blk{};
  Items a, b, c;
  a.value(FOR_TYPE_INT4, {1}).end_call();
  b.value(FOR_TYPE_INT4, {2}).end_call();
  c.value(FOR_TYPE_INT4, {3}).end();
  g_fail_on_item = 2;
  ASSERT_EQ(for__stmt_start(kRecording, &blk, 20, for_cw::ERR_OR_IOSTAT, a.desc(), a.args(), 0), 0);
  ASSERT_EQ(for__stmt_items(kRecording, &blk, b.desc(), b.args()), 0);
  EXPECT_EQ(for__stmt_items(kRecording, &blk, c.desc(), c.args()), 39);
  EXPECT_EQ(blk.lub, nullptr);
  EXPECT_EQ(for__lub_table[lub_slot_of(20)].busy, 0);
  g_fail_on_item = -1;
  g_log.clear();
  Items again;
  again.end();
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, 0, again.desc(), again.args(), 0), 0);
}

TEST_F(StmtTest, ErrorInThirdItemCallWithoutIostatIsReported) {
  auto r = zt::run_child([] {
    for_stmt_block blk{};
    Items a, b, c;
    a.value(FOR_TYPE_INT4, {1}).end_call();
    b.value(FOR_TYPE_INT4, {2}).end_call();
    c.value(FOR_TYPE_INT4, {3}).end();
    g_fail_on_item = 2;
    for__stmt_start(kRecording, &blk, 20, 0, a.desc(), a.args(), 0);
    for__stmt_items(kRecording, &blk, b.desc(), b.args());
    for__stmt_items(kRecording, &blk, c.desc(), c.args());
  });
  EXPECT_EQ(r.err, "vidive: severe (39): error during read, unit 20, file \"Unknown\"\r\n");
  EXPECT_EQ(r.status, 39);
}

TEST_F(StmtTest, BadDescriptorsEndTheStatement) {
  struct Case { std::uint8_t type, form; std::int32_t result; };
  for (const Case& c : {Case{70, 3, 48}, Case{9, 12, 48}, Case{9, 2, 8}, Case{4, 3, 8}}) {
    for_stmt_block blk{};
    Items items;
    items.value(FOR_TYPE_INT4, {1}).raw(c.type, c.form, {0}).end();
    EXPECT_EQ(for__stmt_start(kRecording, &blk, 20, for_cw::ERR_OR_IOSTAT, items.desc(),
                              items.args(), 0),
              c.result);
    EXPECT_EQ(blk.lub, nullptr);
  }
}

TEST_F(StmtTest, UnitLookupFailures) {
  for_stmt_block blk{};
  Items items;
  items.end();
  EXPECT_EQ(for__stmt_start(kRecording, &blk, -6, for_cw::ERR_OR_IOSTAT, items.desc(), items.args(), 0), 32);
  EXPECT_EQ(for__stmt_start(kRecording, &blk, 2147483643, for_cw::ERR_OR_IOSTAT, items.desc(), items.args(), 0), 32);
  auto r = zt::run_child([] {
    for_stmt_block b{};
    Items it;
    it.end();
    for__stmt_start(kRecording, &b, -7, 0, it.desc(), it.args(), 0);
  });
  EXPECT_EQ(r.err, "vidive: severe (32): invalid logical unit number, unit -7, file unknown\r\n");
  EXPECT_EQ(r.status, 32);
}

// WRITE (-5, ...) and READ (-5, ...) in every external form, and every
// other statement on an external unit: unit -5 is the internal-file unit,
// so each is error 32, returned or reported, no internal-file unit is
// taken and no file fort.-5 appears.
TEST(ExternalStatement, InternalFileUnitIsError32) {
  using Entry = std::function<std::int32_t(std::uint32_t cw)>;
  static const for_fmt_text kFormat = {4, "(I3)"};
  constexpr std::uint32_t kText = for_cw::FORMAT_TEXT;
  static std::int32_t n = 0;
  const Entry entries[] = {
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.value(FOR_TYPE_INT4, {1}).end();
        return for_write_seq_fmt(&b, -5, cw | kText, it.desc(), it.args(), &kFormat);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.value(FOR_TYPE_INT4, {1}).end();
        return for_write_seq_lis(&b, -5, cw, it.desc(), it.args());
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.value(FOR_TYPE_INT4, {1}).end();
        return for_write_dir_fmt(&b, -5, cw | kText, it.desc(), it.args(), 1, &kFormat);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        return for_read_seq_fmt(&b, -5, cw | kText, it.desc(), it.args(), &kFormat);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        return for_read_seq_lis(&b, -5, cw, it.desc(), it.args());
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        return for_read_dir_fmt(&b, -5, cw | kText, it.desc(), it.args(), 1, &kFormat);
      },
      [](std::uint32_t cw) { return zt::wseq(-5, Items().ref(FOR_TYPE_INT4, &n), cw); },
      [](std::uint32_t cw) { return zt::rseq(-5, Items().ref(FOR_TYPE_INT4, &n), cw); },
      [](std::uint32_t cw) { return zt::wdir(-5, 1, Items().ref(FOR_TYPE_INT4, &n), cw); },
      [](std::uint32_t cw) { return zt::rdir(-5, 1, Items().ref(FOR_TYPE_INT4, &n), cw); },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        zt::Group g("G");
        g.ref("N", FOR_TYPE_INT4, &n).end();
        return for_write_seq_nml(&b, -5, cw, g.items.desc(), g.items.args());
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        zt::Group g("G");
        g.ref("N", FOR_TYPE_INT4, &n).end();
        return for_read_seq_nml(&b, -5, cw, g.items.desc(), g.items.args());
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_rewind(&b, -5, cw);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_backspace(&b, -5, cw);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_endfile(&b, -5, cw);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_eof(&b, -5, cw);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_define_file(&b, -5, cw, 5, 5, &n, FOR_TYPE_INT4);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_find(&b, -5, cw, 1);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_delete(&b, -5, cw, 1);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        return for_rewrite(&b, -5, cw, it.desc(), it.args());
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        return for_rewrite_fmt(&b, -5, cw | kText, it.desc(), it.args(), &kFormat);
      },
      [](std::uint32_t cw) {
        for_stmt_block b{};
        return for_unlock(&b, -5, cw);
      },
  };
  char tmpl[] = "/tmp/zz_stmt_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  int i = 0;
  for (const Entry& entry : entries) {
    auto returned = zt::run_child([&] {
      if (::chdir(tmpl) != 0) std::_Exit(2);
      std::printf("%d", entry(for_cw::ERR_OR_IOSTAT));
      std::printf(" %s", lub_internal_stack_top() == nullptr ? "no internal unit" : "left");
    });
    EXPECT_EQ(returned.out, "32 no internal unit") << "entry " << i << returned.err;
    auto reported = zt::run_child([&] {
      if (::chdir(tmpl) != 0) std::_Exit(2);
      entry(0);
    });
    EXPECT_EQ(reported.err,
              "vidive: severe (32): invalid logical unit number, unit -5, file unknown\r\n")
        << "entry " << i;
    EXPECT_EQ(reported.status, 32) << "entry " << i;
    ++i;
  }
  EXPECT_EQ(::rmdir(tmpl), 0) << "no file was made";
}

// A statement whose record layer meets a record type that OPEN never
// stores (an internal consistency failure, error 8): with IOSTAT= the
// statement returns 8 and the unit is free again, GERROR naming the module
// that found it; without, the report names module and line and ends the
// process with status 8.
class RecordTypeCheck : public zt::UnfFiles {};

TEST_F(RecordTypeCheck, UnknownRecordTypeIsError8ReturnedOrReported) {
  static const for_fmt_text kFormat = {4, "(I3)"};
  static std::int32_t n = 0;
  struct Case {
    const char* what;
    bool formatted;
    std::int32_t (*statement)(std::uint32_t cw);
    const char* module;
  } cases[] = {
      {"formatted WRITE", true, [](std::uint32_t cw) {
         Items it;
         it.ref(FOR_TYPE_INT4, &n).end();
         for_stmt_block b{};
         return for_write_seq_fmt(&b, 30, cw | for_cw::FORMAT_TEXT, it.desc(), it.args(), &kFormat);
       }, "for_put"},
      {"unformatted WRITE", false,
       [](std::uint32_t cw) { return zt::wseq(30, Items().ref(FOR_TYPE_INT4, &n), cw); }, "for_put"},
      {"formatted READ", true, [](std::uint32_t cw) {
         Items it;
         it.ref(FOR_TYPE_INT4, &n).end();
         for_stmt_block b{};
         return for_read_seq_fmt(&b, 30, cw | for_cw::FORMAT_TEXT, it.desc(), it.args(), &kFormat);
       }, "for_get"},
      {"unformatted READ", false,
       [](std::uint32_t cw) { return zt::rseq(30, Items().ref(FOR_TYPE_INT4, &n), cw); }, "for_get"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt_units::spill(path("f"), std::string(16, '1'));
    for_open_block b = c.formatted ? file_block(path("f")) : unf("f");
    auto run = [&](std::uint32_t cw) {
      return zt::run_child([&] {
        LUB* u = nullptr;
        if (open(30, b, &u) != 0) std::_Exit(3);
        u->rectype = 0;
        const std::int32_t st = c.statement(cw);
        char text[200] = {};
        for__gerror(text, sizeof text - 1);
        std::printf("%d|%s|%d", st, text, for__lub_table[lub_slot_of(30)].busy);
      });
    };
    auto returned = run(for_cw::ERR_OR_IOSTAT);
    const std::string text = std::string("internal consistency check failure, file ") + c.module;
    EXPECT_THAT(returned.out, StartsWith("8|" + text + ",")) << returned.err;
    EXPECT_THAT(returned.out, EndsWith("|0")) << "the unit is free";
    auto reported = run(0);
    EXPECT_THAT(reported.err, StartsWith("vidive: severe (8): " + text + ", line "));
    EXPECT_EQ(reported.status, 8);
  }
}

// WRITE (20, *) F(X) where F itself does WRITE (20, *): error 40 inside,
// and the outer statement completes normally.
TEST_F(StmtTest, RecursiveStatementOnTheSameUnitIsError40) {
  static std::int32_t inner_result;
  static const for_stmt_kind kRecursing = {
      FOR_STMT_WRITE_SEQ_FMT, 1, 4, 1, true, nullptr, false, nullptr, nullptr,
      [](LUB*, const for_item&) {
        for_stmt_block inner{};
        Items it;
        it.end();
        inner_result = for__stmt_start(kRecording, &inner, 20, for_cw::ERR_OR_IOSTAT, it.desc(),
                                       it.args(), 0);
        return FOR_IO_OK;
      },
      nullptr};
  for_stmt_block blk{};
  Items items;
  items.value(FOR_TYPE_INT4, {1}).end();
  EXPECT_EQ(for__stmt_start(kRecursing, &blk, 20, 0, items.desc(), items.args(), 0), 0);
  EXPECT_EQ(inner_result, 40);
  EXPECT_EQ(for__lub_table[lub_slot_of(20)].busy, 0);
}

TEST(OptionBits, CopiedIntoAnUnconnectedUnit) {
  struct Case { std::uint32_t cw, extra, status, mode, option; std::uint8_t convert; };
  const Case cases[] = {
      {1u << 7, 0, lub_status::ALT_COMPAT, 0, 0, 0},
      {3u << 8, 0, 0, lub_mode::CONVERT_ACTIVE, 0, 3},
      {255u << 8, 0, 0, 0, 0, 0},
      {(255u << 8) | (1u << 16), 0, 0, lub_mode::CONVERT_ACTIVE | lub_mode::BIG_ENDIAN_DATA, 0, 255},
      {1u << 16, 0, 0, lub_mode::CONVERT_ACTIVE | lub_mode::BIG_ENDIAN_DATA, 0, 0},
      {1u << 18, 0, 0, 1u << 8, 0, 0},
      {(1u << 22) | (1u << 23) | (1u << 24) | (1u << 26), 0, 0,
       (1u << 14) | (1u << 15) | (1u << 16) | (1u << 21), 0, 0},
      {1u << 27, 0, 0, lub_mode::COMPAT | lub_mode::COMPAT_ERRNUMS, lub_option::NO_FULL_PATH, 0},
      {1u << 28, 0, 0, 0, lub_option::NAME_PROMPT, 0},
      {1u << 29, 0, 0, 0, lub_option::LIST_COMPAT | lub_option::UNFORMATTED_IS_COMPAT, 0},
      {1u << 31, 1, 0, 0, 1u << 18, 0},
      {1u << 31, 2, 0, 0, lub_option::BUFFERED_DEFAULT, 0},
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LUB lub{};
    for__copy_option_bits(&lub, c.cw, c.extra);
    EXPECT_EQ(lub.status_flags, c.status) << std::hex << c.cw;
    EXPECT_EQ(lub.mode_flags, c.mode) << std::hex << c.cw;
    EXPECT_EQ(lub.option_flags, c.option) << std::hex << c.cw;
    EXPECT_EQ(lub.convert, c.convert) << std::hex << c.cw;
  }
}

// CHARACTER*4 C(3); WRITE (C, ...) 1, 2: the scratch copy goes back into C.
TEST(InternalFile, WriteCopiesTheBufferBackAndFreesTheUnit) {
  g_log.clear();
  g_items_seen = 0;
  g_fail_on_item = -1;
  char c[3][4];
  std::memset(c, '.', sizeof c);
  for_stmt_block blk{};
  Items items;
  items.block_len(FOR_TYPE_CHARACTER, c, sizeof c, 4).value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2}).end();
  EXPECT_EQ(for__stmt_start_internal(kInternalWrite, &blk, 0, items.desc(), items.args(), 0), 0);
  EXPECT_EQ(std::string(c[0], 12), "WW..........");
  EXPECT_EQ(lub_internal_stack_top(), nullptr);
  EXPECT_EQ(blk.lub, nullptr);
}

TEST(InternalFile, RecordGeometryAndName) {
  static LUB seen;
  static const for_stmt_kind kLook = {
      FOR_STMT_WRITE, 0, 0, 0, true, "Internal Test Write", true, nullptr,
      [](LUB* lub, const for_stmt_args&) { seen = *lub; return FOR_IO_OK; }, nullptr, nullptr};
  char c[5][7] = {};
  for_stmt_block blk{};
  Items items;
  items.block_len(FOR_TYPE_CHARACTER, c, sizeof c, 7).end();
  EXPECT_EQ(for__stmt_start_internal(kLook, &blk, 0, items.desc(), items.args(), 0), 0);
  EXPECT_EQ(seen.unit, -5);
  EXPECT_EQ(seen.rec_bytes, 7u);
  EXPECT_EQ(seen.recl, 7);
  EXPECT_EQ(seen.lis_width, 7);
  EXPECT_EQ(seen.maxrec, 5);
  EXPECT_STREQ(seen.name, "Internal Test Write");
}

// An internal WRITE inside a function called from an internal WRITE's list:
// each has its own unit, and both are gone afterwards.
TEST(InternalFile, NestedStatementsEachHaveTheirOwnUnit) {
  static char inner_var[4];
  static const for_stmt_kind kOuter = {
      FOR_STMT_WRITE, 0, 0, 0, true, "Internal Test Write", true, nullptr, nullptr,
      [](LUB* outer, const for_item&) {
        for_stmt_block inner{};
        Items it;
        it.chars(inner_var, 4).value(FOR_TYPE_INT4, {9}).end();
        EXPECT_EQ(for__stmt_start_internal(kInternalWrite, &inner, 0, it.desc(), it.args(), 0), 0);
        EXPECT_EQ(lub_internal_stack_top(), outer);
        *outer->buf = 'O';
        return FOR_IO_OK;
      },
      nullptr};
  char outer_var[2] = {'.', '.'};
  std::memset(inner_var, '.', 4);
  g_items_seen = 0;
  g_fail_on_item = -1;
  for_stmt_block blk{};
  Items items;
  items.chars(outer_var, 2).value(FOR_TYPE_INT4, {1}).end();
  EXPECT_EQ(for__stmt_start_internal(kOuter, &blk, 0, items.desc(), items.args(), 0), 0);
  EXPECT_EQ(std::string(outer_var, 2), "O.");
  EXPECT_EQ(std::string(inner_var, 4), "W...");
  EXPECT_EQ(lub_internal_stack_top(), nullptr);
}

// Internal WRITEs nested six deep, each from a function in the list of the
// one before, twice: every level has a unit of its own (the ones the thread
// keeps and the deeper ones made for the statement), and each writes its
// own variable.
TEST(InternalFile, DeeplyNestedStatementsEachHaveTheirOwnUnit) {
  constexpr int kDepth = 6;
  static char vars[kDepth][4];
  static LUB* units[kDepth];
  static int level = 0;
  static for_stmt_kind nest = kInternalWrite;
  nest.item = [](LUB* lub, const for_item&) {
    const int me = level;
    units[me] = lub;
    if (me + 1 < kDepth) {
      ++level;
      for_stmt_block inner{};
      Items it;
      it.chars(vars[me + 1], 4).value(FOR_TYPE_INT4, {1}).end();
      EXPECT_EQ(for__stmt_start_internal(nest, &inner, 0, it.desc(), it.args(), 0), 0);
      --level;
      EXPECT_EQ(lub_internal_stack_top(), lub);
    }
    lub->buf[0] = static_cast<char>('0' + me);
    return FOR_IO_OK;
  };
  for (int round = 0; round < 2; ++round) {
    std::memset(vars, '.', sizeof vars);
    for_stmt_block blk{};
    Items items;
    items.chars(vars[0], 4).value(FOR_TYPE_INT4, {1}).end();
    EXPECT_EQ(for__stmt_start_internal(nest, &blk, 0, items.desc(), items.args(), 0), 0);
    for (int i = 0; i < kDepth; ++i) {
      EXPECT_EQ(std::string(vars[i], 4), std::string(1, static_cast<char>('0' + i)) + "...")
          << round << " " << i;
      for (int j = 0; j < i; ++j) EXPECT_NE(units[i], units[j]) << round << " " << i << " " << j;
    }
    EXPECT_EQ(lub_internal_stack_top(), nullptr);
  }
}

TEST(InternalFile, ErrorStillCopiesBack) {
  g_items_seen = 0;
  g_fail_on_item = 1;
  g_fail_code = FOR_S_OUTSTAOVE;
  char c[4] = {'.', '.', '.', '.'};
  for_stmt_block blk{};
  Items items;
  items.chars(c, 4).value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2}).end();
  EXPECT_EQ(for__stmt_start_internal(kInternalWrite, &blk, for_cw::ERR_OR_IOSTAT, items.desc(),
                                     items.args(), 0),
            66);
  EXPECT_EQ(std::string(c, 4), "W...");
  EXPECT_EQ(lub_internal_stack_top(), nullptr);
  g_fail_on_item = -1;
}

// A statement whose items all come in its first call and none of which
// lies in the variable works in the variable itself; an item that lies in
// it (or one still to come in an item call) makes the statement work in a
// copy, so that the item holds what the variable held when the statement
// began, whatever the statement has written into the record by then.
TEST(InternalFile, ItemsInsideTheVariableSeeItAsItWasAtTheStart) {
  enum Entry { FMT_WRITE, LIS_WRITE, FMT_READ, LIS_READ };
  struct Case {
    Entry entry;
    const char* format;   // as text; null for list-directed
    int first, len;       // the item S(first:first+len-1), 1-based
    bool item_call;       // the item comes in an item call after the statement call
    const char* before;   // S, CHARACTER(8)
    const char* after;    // S afterwards
  };
  const Case cases[] = {
      {FMT_WRITE, "(A)", 2, 4, false, "abcdefgh", "bcde    "},   // WRITE (S, '(A)') S(2:5)
      {FMT_WRITE, "(A)", 2, 4, true, "abcdefgh", "bcde    "},
      {FMT_WRITE, "(2X,A)", 1, 3, false, "abcdefgh", "  abc   "},
      {LIS_WRITE, nullptr, 2, 4, false, "abcdefgh", "bcde    "},    // WRITE (S, *) S(2:5)
      {LIS_WRITE, nullptr, 2, 4, true, "abcdefgh", "bcde    "},
      {FMT_READ, "(A4)", 3, 4, false, "abcdefgh", "ababcdgh"},   // READ (S, '(A4)') S(3:6)
      {FMT_READ, "(2X,A6)", 1, 6, false, "abcdefgh", "cdefghgh"},
      {LIS_READ, nullptr, 3, 4, false, "'wxyz'gh", "'wwxyzgh"},  // READ (S, *) S(3:6)
  };
  for (const Case& c : cases) {
    char s[8];
    std::memcpy(s, c.before, 8);
    for_fmt_text fmt{c.format ? static_cast<std::int32_t>(std::strlen(c.format)) : 0, c.format};
    Items first, rest;
    first.chars(s, 8);
    Items& holder = c.item_call ? rest : first;
    if (c.item_call) first.end_call();
    holder.chars(s + c.first - 1, static_cast<std::uint32_t>(c.len)).end();
    const std::uint32_t cw = for_cw::ERR_OR_IOSTAT | (c.format ? for_cw::FORMAT_TEXT : 0);
    for_stmt_block blk{};
    std::int32_t r = -99;
    switch (c.entry) {
      case FMT_WRITE: r = for_write_int_fmt(&blk, cw, first.desc(), first.args(), &fmt); break;
      case LIS_WRITE: r = for_write_int_lis(&blk, cw, first.desc(), first.args()); break;
      case FMT_READ: r = for_read_int_fmt(&blk, cw, first.desc(), first.args(), &fmt); break;
      case LIS_READ: r = for_read_int_lis(&blk, cw, first.desc(), first.args()); break;
    }
    if (c.item_call && r == 0) {
      r = c.entry == FMT_WRITE ? for_write_int_fmt_xmit(&blk, rest.desc(), rest.args())
                               : for_write_int_lis_xmit(&blk, rest.desc(), rest.args());
    }
    EXPECT_EQ(r, 0) << c.entry << " " << (c.format ? c.format : "*") << " " << c.first;
    EXPECT_EQ(std::string(s, 8), c.after)
        << c.entry << " " << (c.format ? c.format : "*") << " " << c.first;
    EXPECT_EQ(lub_internal_stack_top(), nullptr);
  }
}

// A thread keeps the unit of each level of internal-file statements from
// one statement to the next: whatever one statement leaves in it (a scale
// factor, blank and sign modes, a list-directed repeat count, an option of
// its control word, an error, a scratch copy of its own) must not reach the
// next, whatever its kind.
// Every statement of the table runs after every other one.
TEST(InternalFile, EachStatementFindsItsUnitAsNew) {
  enum Entry { FMT_WRITE, LIS_WRITE, FMT_READ, LIS_READ };
  struct Case {
    const char* what;
    Entry entry;
    const char* format;   // as text; null for list-directed
    const char* input;    // S before a READ, CHARACTER(12)
    double real;          // the value a WRITE writes, when `ints` is 0
    int ints;             // INTEGER(4) items: written (1) or read (1 or 2)
    std::uint32_t extra;  // the extra option byte (1: a minus on a negative zero)
    std::int32_t result;  // IOSTAT
    const char* after;    // S after a WRITE; the values read, "I J"
  };
  const Case cases[] = {
      {"scale and sign", FMT_WRITE, "(SP,2P,F10.2)", nullptr, 1.5, 0, 0, 0, "   +150.00  "},
      {"plain F", FMT_WRITE, "(F6.1)", nullptr, 2.5, 0, 0, 0, "   2.5      "},
      {"minus zero", FMT_WRITE, "(F6.1)", nullptr, -0.0, 0, 1, 0, "  -0.0      "},
      {"zero", FMT_WRITE, "(F6.1)", nullptr, -0.0, 0, 0, 0, "   0.0      "},
      {"blank zero", FMT_READ, "(BZ,I5)", "1 2         ", 0, 1, 0, 0, "10200 0"},
      {"blank null", FMT_READ, "(I5)", "1 2         ", 0, 1, 0, 0, "12 0"},
      {"repeat count", LIS_READ, nullptr, "2*7         ", 0, 2, 0, 0, "7 7"},
      {"no repeat", LIS_READ, nullptr, "5 6         ", 0, 2, 0, 0, "5 6"},
      {"list WRITE", LIS_WRITE, nullptr, nullptr, 0, 1, 0, 0, "          42"},
      {"overflowing record", FMT_WRITE, "(I13)", nullptr, 0, 1, 0, 66, "            "},
      {"bad input", FMT_READ, "(I5)", "abc         ", 0, 1, 0, 64, "0 0"},
      {"records used up", LIS_READ, nullptr, "1           ", 0, 2, 0, -1, "1 0"},
  };
  auto run = [](const Case& c) {
    char s[12];
    std::memset(s, '.', 12);
    if (c.input) std::memcpy(s, c.input, 12);
    for_fmt_text fmt{c.format ? static_cast<std::int32_t>(std::strlen(c.format)) : 0, c.format};
    std::int32_t i = 0, j = 0;
    const std::int32_t value = c.entry == LIS_WRITE ? 42 : 1234567890;
    Items items;
    items.chars(s, 12);
    if (c.entry == FMT_READ || c.entry == LIS_READ) {
      items.ref(FOR_TYPE_INT4, &i);
      if (c.ints == 2) items.ref(FOR_TYPE_INT4, &j);
    } else if (c.ints) {
      items.ref(FOR_TYPE_INT4, &value);
    } else {
      items.ref(FOR_TYPE_REAL8, &c.real);
    }
    items.end();
    const std::uint32_t cw = for_cw::ERR_OR_IOSTAT | for_cw::END | for_cw::EXTRA_BYTE |
                             (c.format ? for_cw::FORMAT_TEXT : 0);
    const std::uint8_t* d = items.desc();
    const std::uint32_t* a = items.args();
    for_stmt_block blk{};
    std::int32_t r = -99;
    switch (c.entry) {
      case FMT_WRITE: r = for_write_int_fmt(&blk, cw, d, a, &fmt, c.extra); break;
      case LIS_WRITE: r = for_write_int_lis(&blk, cw, d, a, c.extra); break;
      case FMT_READ: r = for_read_int_fmt(&blk, cw, d, a, &fmt, c.extra); break;
      case LIS_READ: r = for_read_int_lis(&blk, cw, d, a, c.extra); break;
    }
    const bool read = c.entry == FMT_READ || c.entry == LIS_READ;
    return std::make_pair(r, read ? std::to_string(i) + " " + std::to_string(j)
                                  : std::string(s, 12));
  };
  // A statement that works in a copy of its own, larger than the one the
  // thread keeps: WRITE (BIG, '(A)') BIG(2:4).
  auto own_copy = [] {
    static char big[70000];
    std::memset(big, 'b', sizeof big);
    for_fmt_text fmt{3, "(A)"};
    Items items;
    items.chars(big, sizeof big).chars(big + 1, 3).end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, for_cw::FORMAT_TEXT, items.desc(), items.args(), &fmt), 0);
    EXPECT_EQ(std::string(big, 4), "bbb ");
  };
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      own_copy();
      run(before);
      const auto got = run(c);
      EXPECT_EQ(got.first, c.result) << c.what << " after " << before.what;
      EXPECT_EQ(got.second, c.after) << c.what << " after " << before.what;
      EXPECT_EQ(lub_internal_stack_top(), nullptr);
    }
  }
}

// A failed internal-file statement without IOSTAT= is reported with the
// statement's name for the file, whether it has one item or more.
TEST(InternalFile, ReportedErrorsNameTheStatement) {
  enum Entry { FMT_WRITE, LIS_WRITE, FMT_READ, LIS_READ };
  static const char* const kName[] = {"Internal Formatted Write", "Internal List-Directed Write",
                                      "Internal Formatted Read", "Internal List-Directed Read"};
  struct Case {
    Entry entry;
    const char* format;   // as text; null for list-directed
    const char* input;    // S, CHARACTER(3)
    int ints;             // INTEGER(4) items
    const char* error;
  };
  const Case cases[] = {
      {FMT_WRITE, "(I4)", "...", 1, "severe (66): output statement overflows record"},
      {FMT_WRITE, "(I2,I2)", "...", 2, "severe (66): output statement overflows record"},
      {LIS_WRITE, nullptr, "...", 1, "severe (66): output statement overflows record"},
      {LIS_WRITE, nullptr, "...", 2, "severe (66): output statement overflows record"},
      {FMT_READ, "(I3)", "abc", 1, "severe (64): input conversion error"},
      {FMT_READ, "(I1,I1)", "1x ", 2, "severe (64): input conversion error"},
      {LIS_READ, nullptr, "   ", 1, "severe (24): end-of-file during read"},
      {LIS_READ, nullptr, "1 x", 2, "severe (59): list-directed I/O syntax error"},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child([&] {
      char s[3];
      std::memcpy(s, c.input, 3);
      for_fmt_text fmt{c.format ? static_cast<std::int32_t>(std::strlen(c.format)) : 0, c.format};
      std::int32_t v[2] = {12345, 12345};
      Items items;
      items.chars(s, 3);
      for (int i = 0; i < c.ints; ++i) items.ref(FOR_TYPE_INT4, &v[i]);
      items.end();
      const std::uint32_t cw = c.format ? for_cw::FORMAT_TEXT : 0;
      for_stmt_block blk{};
      switch (c.entry) {
        case FMT_WRITE: for_write_int_fmt(&blk, cw, items.desc(), items.args(), &fmt); break;
        case LIS_WRITE: for_write_int_lis(&blk, cw, items.desc(), items.args()); break;
        case FMT_READ: for_read_int_fmt(&blk, cw, items.desc(), items.args(), &fmt); break;
        case LIS_READ: for_read_int_lis(&blk, cw, items.desc(), items.args()); break;
      }
    });
    const std::string name = kName[c.entry];
    EXPECT_EQ(r.err, std::string("vidive: ") + c.error + ", unit -5, file " + name + "\r\n")
        << c.ints;
  }
}

// A format given as text in the variable itself is read as it was when the
// statement began, and items outside the variable are written straight in.
TEST(InternalFile, FormatTextInsideTheVariableAndItemsOutsideIt) {
  char s[12];
  std::memcpy(s, "(A,'-',A)   ", 12);
  for_fmt_text fmt{9, s};
  Items items;
  items.chars(s, 12).chars("xy", 2).chars("z", 1).end();
  for_stmt_block blk{};
  EXPECT_EQ(for_write_int_fmt(&blk, for_cw::FORMAT_TEXT, items.desc(), items.args(), &fmt), 0);
  EXPECT_EQ(std::string(s, 12), "xy-z        ");
  char t[6];
  std::memset(t, '.', 6);
  Items outside;
  outside.chars(t, 6).chars("ab", 2).chars("cd", 2).end();
  for_fmt_text two{6, "(A,A)"};
  two.length = 5;
  EXPECT_EQ(for_write_int_fmt(&blk, for_cw::FORMAT_TEXT, outside.desc(), outside.args(), &two), 0);
  EXPECT_EQ(std::string(t, 6), "abcd  ");
}

}  // namespace
