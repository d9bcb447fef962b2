// Unformatted direct-access WRITE and READ: records at their offsets,
// padding, the single item of one whole record moved straight between the
// variable and the file, REC= range checks, reads past a record or the
// file, and the ASSOCIATEVARIABLE in each of its widths.
#include <gtest/gtest.h>

#include "for_catalog.h"
#include "for_get.h"
#include "for_put.h"
#include "io/unf_calls.h"

namespace {

using namespace std::string_literals;
using zt::Items;
using zt::raw;

class UnfDir : public zt::UnfFiles {
 protected:
  // OPEN (unit, ACCESS='DIRECT', FORM='UNFORMATTED', RECL=words, ...)
  for_open_block direct(const char* leaf, std::int32_t words, void* assoc = nullptr,
                        std::int32_t assoc_type = 0, std::int32_t maxrec = 0) {
    for_open_block b = unf(leaf, 0, words);
    b.access = FOR_OPEN_DIRECT;
    b.assoc_var = assoc;
    b.assoc_type = assoc_type;
    b.maxrec = maxrec;
    return b;
  }
};

TEST_F(UnfDir, RecordsAtTheirPlacesAndBack) {
  std::int32_t next = 0;
  ASSERT_EQ(open(1, direct("d.dat", 2, &next, FOR_TYPE_INT4)), 0u);
  std::int32_t pair[2] = {5, 6};
  Items it;
  it.block(FOR_TYPE_INT4, pair, 8);
  ASSERT_EQ(zt::wdir(1, 3, it), 0);
  EXPECT_EQ(next, 4);
  std::int16_t half = 9;
  Items short_item;
  short_item.ref(FOR_TYPE_INT2, &half);
  ASSERT_EQ(zt::wdir(1, 7, short_item), 0);  // padded with zero bytes
  EXPECT_EQ(next, 8);
  const std::string f = bytes("d.dat");
  ASSERT_EQ(f.size(), 56u);
  EXPECT_EQ(f.substr(16, 8), raw(pair, 2));
  EXPECT_EQ(f.substr(48), "\x09\0\0\0\0\0\0\0"s);

  std::int32_t a = 0, b = 0;
  Items back;
  back.ref(FOR_TYPE_INT4, &a).ref(FOR_TYPE_INT4, &b);
  ASSERT_EQ(zt::rdir(1, 3, back), 0);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(next, 4);
  std::int32_t three[3];
  Items too_many;
  too_many.block(FOR_TYPE_INT4, three, 12);
  EXPECT_EQ(zt::rdir(1, 3, too_many), 67);
  EXPECT_EQ(zt::rdir(1, 9, back), 36);  // beyond the end of the file
}

TEST_F(UnfDir, RecordNumberRange) {
  ASSERT_EQ(open(1, direct("r.dat", 1, nullptr, 0, 10)), 0u);
  std::int32_t v = 1;
  Items it;
  it.ref(FOR_TYPE_INT4, &v);
  EXPECT_EQ(zt::rdir(1, 0, it), 25);
  EXPECT_EQ(zt::wdir(1, 0, it), 25);
  EXPECT_EQ(zt::wdir(1, 11, it), 25);
  EXPECT_EQ(zt::wdir(1, 10, it), 0);
  std::int64_t big = 0;
  EXPECT_EQ(zt::wdir(1, 1, Items().ref(FOR_TYPE_INT8, &big)), 66);
}

// One item of exactly one record never passes through the buffer.
TEST_F(UnfDir, WholeRecordItemMovedStraight) {
  ASSERT_EQ(open(1, direct("w.dat", 256)), 0u);
  std::vector<std::int32_t> rec(256), back(256);
  for (int i = 0; i < 256; ++i) rec[i] = i * 3;
  LUB* u = for__lub_table[lub_slot_of(1)].lub;
  std::memset(u->buf, 0x55, u->rec_bytes);
  Items it;
  it.block(FOR_TYPE_INT4, rec.data(), 1024);
  const std::uint32_t writes = for__put_write_calls;
  ASSERT_EQ(zt::wdir(1, 2, it), 0);
  EXPECT_EQ(for__put_write_calls - writes, 1u);
  EXPECT_EQ(u->buf[0], 0x55);  // the buffer was not used
  Items rb;
  rb.block(FOR_TYPE_INT4, back.data(), 1024);
  ASSERT_EQ(zt::rdir(1, 2, rb), 0);
  EXPECT_EQ(u->buf[0], 0x55);
  EXPECT_EQ(back, rec);
  EXPECT_EQ(bytes("w.dat").substr(1024), raw(rec.data(), 256));
}

// The ASSOCIATEVARIABLE gets the next record number in its own width.
TEST_F(UnfDir, AssociateVariableWidths) {
  struct {
    std::uint8_t type;
    std::uint32_t width;
  } cases[] = {{FOR_TYPE_INT1, 1},     {FOR_TYPE_INT2, 2},     {FOR_TYPE_INT4, 4},
               {FOR_TYPE_INT8, 8},     {FOR_TYPE_LOGICAL1, 1}, {FOR_TYPE_LOGICAL2, 2},
               {FOR_TYPE_LOGICAL4, 4}, {FOR_TYPE_LOGICAL8, 8}};
  int unit = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    unsigned char var[12];
    std::memset(var, 0xEE, sizeof var);
    const std::string leaf = "a" + std::to_string(unit) + ".dat";
    ASSERT_EQ(open(unit, direct(leaf.c_str(), 1, var, c.type)), 0u);
    std::int32_t v = 1;
    Items it;
    it.ref(FOR_TYPE_INT4, &v);
    ASSERT_EQ(zt::wdir(unit, 7, it), 0);
    EXPECT_EQ(var[0], 8);
    for (std::uint32_t i = 1; i < c.width; ++i) EXPECT_EQ(var[i], 0);
    EXPECT_EQ(var[c.width], 0xEE);
    ++unit;
  }
  double bad = 0;
  ASSERT_EQ(open(unit, direct("bad.dat", 1, &bad, FOR_TYPE_REAL8)), 0u);
  std::int32_t v = 1;
  Items it;
  it.ref(FOR_TYPE_INT4, &v);
  EXPECT_EQ(zt::wdir(unit, 1, it), 48);
}

// A RELATIVE file of the second compatibility mode: each record begins
// with its record mark; a record never written reads as non-existent.
TEST_F(UnfDir, RelativeRecordsWithTheirMark) {
  for_open_block b = direct("rel.dat", 1);
  b.organization = FOR_OPEN_ORG_RELATIVE;
  ASSERT_EQ(open(1, b, nullptr, 0, 0, lub_status::ALT_COMPAT), 0u);
  std::int32_t v = 0x01020304;
  Items it;
  it.ref(FOR_TYPE_INT4, &v);
  ASSERT_EQ(zt::wdir(1, 2, it), 0);
  EXPECT_EQ(bytes("rel.dat"), std::string(5, '\0') + " " + raw(&v, 1));
  std::int32_t back = 0;
  Items rb;
  rb.ref(FOR_TYPE_INT4, &back);
  ASSERT_EQ(zt::rdir(1, 2, rb), 0);
  EXPECT_EQ(back, v);
  EXPECT_EQ(zt::rdir(1, 1, rb), 36);
}

// Sequential statements on a direct unit and direct ones on a formatted
// or read-only unit.
TEST_F(UnfDir, StatementMustFitTheConnection) {
  for_open_block fmt = file_block(path("f.txt"));
  fmt.form = FOR_OPEN_FORMATTED;
  fmt.access = FOR_OPEN_DIRECT;
  fmt.recl = 4;
  ASSERT_EQ(open(2, fmt), 0u);
  std::int32_t v = 0;
  Items it;
  it.ref(FOR_TYPE_INT4, &v);
  EXPECT_EQ(zt::wdir(2, 1, it), 31);  // reported 256
  EXPECT_EQ(zt::rdir(2, 1, it), 256);
}

}  // namespace

namespace {

// READ (unit, REC=rec) items, each item in its own call and the end of
// the statement in a later one.
std::int32_t rdir_in_calls(std::int32_t unit, std::int32_t rec, std::initializer_list<Items> items) {
  for_stmt_block blk{};
  Items none;
  none.end_call();
  std::int32_t r = for_read_dir(&blk, unit, zt::kIos, none.desc(), none.args(), rec);
  for (Items it : items)
    if (r == 0) r = for_read_dir_xmit(&blk, it.end_call().desc(), it.args());
  Items end;
  if (r == 0) r = for_read_dir_xmit(&blk, end.end().desc(), end.args());
  return r;
}

}  // namespace

// A large element at the start of a record, not known to be the last one,
// goes straight into the variable and the rest of the record into the
// buffer: two system reads, the items after it from the buffer; a record
// cut short by the end of the file still gives the element and error 67
// for the items it lacks.
TEST_F(UnfDir, LargeFirstItemInItsOwnCallReadStraight) {
  constexpr int kWords = 1 << 15;  // 128 KiB of data, then two words
  ASSERT_EQ(open(1, direct("l.dat", kWords + 2)), 0u);
  std::vector<std::int32_t> rec(kWords + 2);
  for (int i = 0; i < kWords + 2; ++i) rec[i] = i * 7 + 1;
  for (int r = 1; r <= 2; ++r) ASSERT_EQ(zt::wdir(1, r, Items().block(FOR_TYPE_INT4, rec.data(), 4 * (kWords + 2))), 0);
  for (int r : {2, 1}) {
    SCOPED_TRACE(r);
    std::vector<std::int32_t> big(kWords);
    std::int32_t a = 0, b = 0;
    const std::uint32_t reads = for__get_read_calls;
    ASSERT_EQ(rdir_in_calls(1, r,
                            {Items().block(FOR_TYPE_INT4, big.data(), 4 * kWords),
                             Items().ref(FOR_TYPE_INT4, &a), Items().ref(FOR_TYPE_INT4, &b)}),
              0);
    EXPECT_EQ(for__get_read_calls - reads, 2u);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), rec.begin()));
    EXPECT_EQ(a, rec[kWords]);
    EXPECT_EQ(b, rec[kWords + 1]);
  }
  close(1);
  std::string cut = bytes("l.dat").substr(0, 4 * (kWords + 2) + 4 * kWords + 4);
  zt_units::spill(path("l.dat"), cut);
  ASSERT_EQ(open(1, direct("l.dat", kWords + 2)), 0u);
  std::vector<std::int32_t> big(kWords);
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(rdir_in_calls(1, 2,
                          {Items().block(FOR_TYPE_INT4, big.data(), 4 * kWords),
                           Items().ref(FOR_TYPE_INT4, &a), Items().ref(FOR_TYPE_INT4, &b)}),
            67);
  EXPECT_EQ(a, rec[kWords]);
  EXPECT_TRUE(std::equal(big.begin(), big.end(), rec.begin()));
}
