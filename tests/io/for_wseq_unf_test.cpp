// Unformatted sequential WRITE and READ: the records each record type gets
// on disk and the values read back from them, records larger than the
// buffer and than memory, READs of fewer or more items than the record
// holds, and the checks of the statement against the connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_get.h"
#include "for_put.h"
#include "io/unf_calls.h"

namespace {

using namespace std::string_literals;
using zt::Items;
using zt::le32;
using zt::raw;

class UnfSeq : public zt::UnfFiles {};

std::vector<double> ramp(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = i * 0.5 - 7.25;
  return v;
}

// WRITE (1) n, x, text  and READ (1) back, on a default (VARIABLE) file.
TEST_F(UnfSeq, VariableRecordBytesAndValues) {
  ASSERT_EQ(open(1, unf("v.dat")), 0u);
  std::int32_t n = 42;
  double x = 2.5;
  char text[3] = {'a', 'b', 'c'};
  Items it;
  it.ref(FOR_TYPE_INT4, &n).ref(FOR_TYPE_REAL8, &x).chars(text, 3);
  ASSERT_EQ(zt::wseq(1, it), 0);
  ASSERT_EQ(zt::wseq(1, Items()), 0);  // an empty record
  const std::string data = raw(&n, 1) + raw(&x, 1) + "abc";
  EXPECT_EQ(bytes("v.dat"), le32(15) + data + le32(15) + le32(0) + le32(0));

  ASSERT_EQ(zt::rewind(1), 0);
  std::int32_t n2 = 0;
  double x2 = 0;
  char t2[3] = {};
  Items back;
  back.ref(FOR_TYPE_INT4, &n2).ref(FOR_TYPE_REAL8, &x2).chars(t2, 3);
  ASSERT_EQ(zt::rseq(1, back), 0);
  EXPECT_EQ(n2, 42);
  EXPECT_EQ(x2, 2.5);
  EXPECT_EQ(std::string(t2, 3), "abc");
  EXPECT_EQ(zt::rseq(1, Items()), 0);
  EXPECT_EQ(zt::rseq(1, Items()), -1);  // end of file
}

// A REAL(8) array of 1000 elements is one record of 8000 bytes, far beyond
// the default record length; so is a section of every other element.
TEST_F(UnfSeq, ArrayRecordGrowsBeyondDefaultLength) {
  ASSERT_EQ(open(1, unf("a.dat")), 0u);
  std::vector<double> v = ramp(2000);
  Items whole;
  whole.block(FOR_TYPE_REAL8, v.data(), 8000);
  ASSERT_EQ(zt::wseq(1, whole), 0);
  Items every_other;
  every_other.section(FOR_TYPE_REAL8, v.data(), {{1, 1000, 16}});
  ASSERT_EQ(zt::wseq(1, every_other), 0);
  const std::string f = bytes("a.dat");
  ASSERT_EQ(f.size(), 2u * 8008);
  EXPECT_EQ(f.substr(0, 4), le32(8000));
  EXPECT_EQ(f.substr(4, 8000), raw(v.data(), 1000));
  EXPECT_EQ(f.substr(8004, 4), le32(8000));

  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> a(1000), b(1000);
  Items ra, rb;
  ra.block(FOR_TYPE_REAL8, a.data(), 8000);
  rb.block(FOR_TYPE_REAL8, b.data(), 8000);
  ASSERT_EQ(zt::rseq(1, ra), 0);
  ASSERT_EQ(zt::rseq(1, rb), 0);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a[i], v[i]);
    ASSERT_EQ(b[i], v[2 * i]);
  }
}

// READ of fewer items than the record holds skips the rest of it; READ of
// more is error 67 and the next READ takes the next record.
TEST_F(UnfSeq, FewerItemsSkipMoreItemsFail) {
  ASSERT_EQ(open(1, unf("f.dat")), 0u);
  std::int32_t pair[2] = {1, 2};
  Items two;
  two.block(FOR_TYPE_INT4, pair, 8);
  ASSERT_EQ(zt::wseq(1, two), 0);
  ASSERT_EQ(zt::write_int(1, 3), 0);
  ASSERT_EQ(zt::write_int(1, 4), 0);
  ASSERT_EQ(zt::rewind(1), 0);
  std::int32_t v = 0;
  ASSERT_EQ(zt::read_int(1, &v), 0);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(zt::read_int(1, &v), 0);
  EXPECT_EQ(v, 3);
  std::int32_t w[2];
  Items too_many;
  too_many.block(FOR_TYPE_INT4, w, 8);
  EXPECT_EQ(zt::rseq(1, too_many), 67);
  EXPECT_EQ(zt::read_int(1, &v), -1);
}

// An implied-DO list: a statement call, item calls, the final marker.
TEST_F(UnfSeq, ItemCallsBuildOneRecord) {
  ASSERT_EQ(open(1, unf("d.dat")), 0u);
  std::int32_t v[3] = {7, 8, 9};
  for_stmt_block blk{};
  Items first;
  first.ref(FOR_TYPE_INT4, &v[0]).end_call();
  ASSERT_EQ(for_write_seq(&blk, 1, zt::kIos, first.desc(), first.args()), 0);
  Items second;
  second.ref(FOR_TYPE_INT4, &v[1]).end_call();
  ASSERT_EQ(for_write_seq_xmit(&blk, second.desc(), second.args()), 0);
  Items last;
  last.ref(FOR_TYPE_INT4, &v[2]).end();
  ASSERT_EQ(for_write_seq_xmit(&blk, last.desc(), last.args()), 0);
  EXPECT_EQ(blk.lub, nullptr);
  EXPECT_EQ(bytes("d.dat"), le32(12) + raw(v, 3) + le32(12));
}

// RECORDTYPE='SEGMENTED', RECL=100: segments of at most 400 data bytes
// with control words 1, 0, ..., 2, or 3 for a record of one segment.
TEST_F(UnfSeq, SegmentedRecordsSplitIntoSegments) {
  ASSERT_EQ(open(1, unf("s.dat", FOR_OPEN_RT_SEGMENTED, 100)), 0u);
  std::vector<double> v = ramp(1000);
  Items big;
  big.block(FOR_TYPE_REAL8, v.data(), 8000);
  ASSERT_EQ(zt::wseq(1, big), 0);
  ASSERT_EQ(zt::write_int(1, 5), 0);
  const std::string f = bytes("s.dat");
  std::string data;
  std::vector<int> controls;
  std::size_t p = 0;
  while (p < f.size()) {
    const int len = static_cast<unsigned char>(f[p]) | static_cast<unsigned char>(f[p + 1]) << 8;
    controls.push_back(static_cast<unsigned char>(f[p + 2]) | static_cast<unsigned char>(f[p + 3]) << 8);
    ASSERT_LE(len - 2, 400);
    data += f.substr(p + 4, len - 2);
    p += 2 + len + (len & 1);
  }
  std::vector<int> want(20, 0);
  want.front() = 1;
  want.back() = 2;
  want.push_back(3);
  EXPECT_EQ(controls, want);
  EXPECT_EQ(data, raw(v.data(), 1000) + le32(5));

  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> back(1000);
  Items rb;
  rb.block(FOR_TYPE_REAL8, back.data(), 8000);
  ASSERT_EQ(zt::rseq(1, rb), 0);
  EXPECT_EQ(back, v);
  std::int32_t n = 0;
  ASSERT_EQ(zt::read_int(1, &n), 0);
  EXPECT_EQ(n, 5);
  // A READ of one value passes over the other segments of the record.
  ASSERT_EQ(zt::rewind(1), 0);
  double first = 0;
  Items one;
  one.ref(FOR_TYPE_REAL8, &first);
  ASSERT_EQ(zt::rseq(1, one), 0);
  EXPECT_EQ(first, v[0]);
  ASSERT_EQ(zt::read_int(1, &n), 0);
  EXPECT_EQ(n, 5);
}

// A record that cannot grow in memory continues straight in the file and
// reads back intact, with its length words fixed afterwards.
TEST_F(UnfSeq, RecordSpilledWhenMemoryRunsOut) {
  ASSERT_EQ(open(1, unf("sp.dat")), 0u);
  std::vector<double> v = ramp(3000);
  std::int32_t head = 11;
  for (bool last_known : {false, true}) {
    SCOPED_TRACE(last_known);
    Items it;
    if (!last_known) it.ref(FOR_TYPE_INT4, &head);
    it.block(FOR_TYPE_REAL8, v.data(), 24000);
    if (!last_known) it.ref(FOR_TYPE_INT4, &head);
    for__vm_fail_after = 0;
    const std::int32_t r = zt::wseq(1, it);
    for__vm_fail_after = -1;
    ASSERT_EQ(r, 0);
  }
  const std::string f = bytes("sp.dat");
  const std::string first = raw(&head, 1) + raw(v.data(), 3000) + raw(&head, 1);
  const std::string second = raw(v.data(), 3000);
  EXPECT_EQ(f, le32(24008) + first + le32(24008) + le32(24000) + second + le32(24000));
  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> back(3000);
  std::int32_t h1 = 0, h2 = 0;
  Items r1;
  r1.ref(FOR_TYPE_INT4, &h1).block(FOR_TYPE_REAL8, back.data(), 24000).ref(FOR_TYPE_INT4, &h2);
  ASSERT_EQ(zt::rseq(1, r1), 0);
  EXPECT_EQ(h1, 11);
  EXPECT_EQ(h2, 11);
  EXPECT_EQ(back, v);
}

// A big array goes straight from the variable to the file: one write of
// the array beside the two length words, never a copy into the buffer.
TEST_F(UnfSeq, BigArrayWrittenWithoutCopy) {
  ASSERT_EQ(open(1, unf("big.dat")), 0u);
  std::vector<double> v = ramp(1 << 17);  // 1 MiB
  Items it;
  it.block(FOR_TYPE_REAL8, v.data(), 8u << 17);
  const std::uint32_t before = for__put_write_calls;
  ASSERT_EQ(zt::wseq(1, it), 0);
  EXPECT_EQ(for__put_write_calls - before, 3u);
  LUB* u = for__lub_table[lub_slot_of(1)].lub;
  EXPECT_LT(u->buf_size, 1u << 16);  // the buffer did not grow to the array
  const std::string f = bytes("big.dat");
  EXPECT_EQ(f.substr(0, 4), le32(8u << 17));
  EXPECT_EQ(f.substr(4, 8u << 17), raw(v.data(), 1u << 17));
  EXPECT_EQ(f.substr(4 + (8u << 17)), le32(8u << 17));

  // Read back straight into the variable, with a record after it; an item
  // longer than the record gets error 67 and the record after it follows.
  ASSERT_EQ(zt::write_int(1, 77), 0);
  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> back(1 << 17);
  Items rb;
  rb.block(FOR_TYPE_REAL8, back.data(), 8u << 17);
  const std::uint32_t reads = for__get_read_calls;
  ASSERT_EQ(zt::rseq(1, rb), 0);
  EXPECT_LE(for__get_read_calls - reads, 3u);
  EXPECT_LT(u->buf_size, 1u << 16);
  EXPECT_EQ(back, v);
  std::int32_t n = 0;
  ASSERT_EQ(zt::read_int(1, &n), 0);
  EXPECT_EQ(n, 77);
  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> longer((1 << 17) + 1);
  Items rl;
  rl.block(FOR_TYPE_REAL8, longer.data(), (8u << 17) + 8);
  EXPECT_EQ(zt::rseq(1, rl), 67);
  ASSERT_EQ(zt::read_int(1, &n), 0);
  EXPECT_EQ(n, 77);
}

// Compatible unformatted files: "K", records as chains of blocks of at
// most 128 bytes, the end byte 130 after the last record.
TEST_F(UnfSeq, CompatibleFileBlocks) {
  ASSERT_EQ(open(1, unf("c.dat"), nullptr, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  std::string three = "xyz", big(200, 'b'), huge(5000, 'h');
  for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = static_cast<char>('a' + i % 26);
  for (std::string* s : {&three, &big, &huge}) {
    Items it;
    it.chars(s->data(), static_cast<std::uint32_t>(s->size()));
    ASSERT_EQ(zt::wseq(1, it), 0);
  }
  ASSERT_EQ(zt::wseq(1, Items()), 0);
  close(1);
  std::string want = "K\x03xyz\x03"s + "\x81" + big.substr(0, 128) + "\x81" + "\x48" +
                     big.substr(128) + "\x48";
  std::size_t p = 0;
  for (; p + 128 < huge.size(); p += 128) want += "\x81" + huge.substr(p, 128) + "\x81";
  const std::string tail = huge.substr(p);
  want += std::string(1, static_cast<char>(tail.size())) + tail +
          std::string(1, static_cast<char>(tail.size()));
  want += "\0\0\x82"s;
  EXPECT_EQ(bytes("c.dat"), want);

  ASSERT_EQ(open(1, unf("c.dat"), nullptr, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  std::string a(3, ' '), b(200, ' '), h(5000, ' ');
  for (std::string* s : {&a, &b, &h}) {
    Items it;
    it.chars(s->data(), static_cast<std::uint32_t>(s->size()));
    ASSERT_EQ(zt::rseq(1, it), 0);
  }
  EXPECT_EQ(a, three);
  EXPECT_EQ(b, big);
  EXPECT_EQ(h, huge);
  char one;
  Items it;
  it.chars(&one, 1);
  EXPECT_EQ(zt::rseq(1, it), 620);  // the empty record has no byte
  EXPECT_EQ(zt::rseq(1, Items()), -1);
}

// On a BUFFERED unit the records waiting in the buffer go to the file
// before a record written straight from its variable, and in order.
TEST_F(UnfSeq, BufferedRecordsAroundARecordWrittenStraight) {
  ASSERT_EQ(open(1, unf("bf.dat"), nullptr, 0, lub_option::BUFFERED_DEFAULT), 0u);
  std::vector<double> v = ramp(5000);
  ASSERT_EQ(zt::write_int(1, 5), 0);
  EXPECT_EQ(bytes("bf.dat"), "");  // still waiting in the buffer
  Items it;
  it.block(FOR_TYPE_REAL8, v.data(), 40000);
  ASSERT_EQ(zt::wseq(1, it), 0);
  ASSERT_EQ(zt::write_int(1, 6), 0);
  close(1);
  std::int32_t five = 5, six = 6;
  EXPECT_EQ(bytes("bf.dat"), le32(4) + raw(&five, 1) + le32(4) + le32(40000) +
                                 raw(v.data(), 5000) + le32(40000) + le32(4) + raw(&six, 1) +
                                 le32(4));
}

// Every record type: three records of 16 bytes written, the file byte for
// byte, and the records read back value for value.
TEST_F(UnfSeq, EveryRecordTypeByteForByte) {
  struct {
    const char* what;
    std::int32_t form, rectype, recl;
    std::uint32_t options;
    std::string (*frame)(const std::string& data);
    const char* tail;  // what the file ends with after its last record
  } cases[] = {
      {"VARIABLE", FOR_OPEN_UNFORMATTED, 0, 0, 0,
       [](const std::string& d) { return le32(16) + d + le32(16); }, ""},
      {"SEGMENTED of two segments", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_SEGMENTED, 3, 0,
       [](const std::string& d) {
         return "\x0e\0\x01\0"s + d.substr(0, 12) + "\x06\0\x02\0"s + d.substr(12);
       }, ""},
      {"FIXED", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_FIXED, 4, 0,
       [](const std::string& d) { return d; }, ""},
      {"STREAM_LF", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_LF, 0, 0,
       [](const std::string& d) { return d + "\r\n"; }, ""},
      {"STREAM_CR", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_CR, 0, 0,
       [](const std::string& d) { return d + "\r"; }, ""},
      {"BINARY stream", FOR_OPEN_BINARY, 0, 0, 0, [](const std::string& d) { return d; }, ""},
      {"compatible unformatted", FOR_OPEN_UNFORMATTED, 0, 0, lub_option::UNFORMATTED_IS_COMPAT,
       [](const std::string& d) { return "\x10"s + d + "\x10"; }, "\x82"},
  };
  int unit = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string leaf = "t" + std::to_string(unit);
    for_open_block b = unf(leaf.c_str(), c.rectype, c.recl);
    b.form = c.form;
    ASSERT_EQ(open(unit, b, nullptr, 0, c.options), 0u);
    std::string want = c.options ? "K" : "";
    for (int r = 0; r < 3; ++r) {
      std::int32_t v[4] = {0x41424344 + r, 0x45464748, 0x494A4B4C, 0x4D4E4F50 + r};
      Items it;
      it.block(FOR_TYPE_INT4, v, 16);
      ASSERT_EQ(zt::wseq(unit, it), 0);
      want += c.frame(raw(v, 4));
    }
    close(unit);
    EXPECT_EQ(bytes(leaf.c_str()), want + c.tail);
    ASSERT_EQ(open(unit, b, nullptr, 0, c.options), 0u);
    for (int r = 0; r < 3; ++r) {
      std::int32_t v[4] = {};
      Items it;
      it.block(FOR_TYPE_INT4, v, 16);
      ASSERT_EQ(zt::rseq(unit, it), 0);
      EXPECT_EQ(v[0], 0x41424344 + r);
      EXPECT_EQ(v[3], 0x4D4E4F50 + r);
    }
    std::int32_t more = 0;
    EXPECT_EQ(zt::read_int(unit, &more), -1);
    ++unit;
  }
}

// A BINARY file is a stream: items read across the buffer's blocks, and a
// READ takes only what its items need.
TEST_F(UnfSeq, BinaryStreamAcrossBlocks) {
  for_open_block b = unf("bin.dat");
  b.form = FOR_OPEN_BINARY;
  b.blocksize = 512;
  ASSERT_EQ(open(1, b), 0u);
  std::vector<double> v = ramp(1000);
  Items it;
  it.block(FOR_TYPE_REAL8, v.data(), 8000);
  ASSERT_EQ(zt::wseq(1, it), 0);
  EXPECT_EQ(bytes("bin.dat"), raw(v.data(), 1000));
  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<double> a(3), rest(997);
  Items ra, rr;
  ra.block(FOR_TYPE_REAL8, a.data(), 24);
  rr.block(FOR_TYPE_REAL8, rest.data(), 997 * 8);
  ASSERT_EQ(zt::rseq(1, ra), 0);
  ASSERT_EQ(zt::rseq(1, rr), 0);
  EXPECT_EQ(a[2], v[2]);
  EXPECT_EQ(rest.back(), v.back());
  EXPECT_EQ(rest.front(), v[3]);
  EXPECT_EQ(zt::rseq(1, ra), -1);
}

// The checks of the statement against the connection.
TEST_F(UnfSeq, StatementMustFitTheConnection) {
  for_open_block fmt = file_block(path("fmt.txt"));
  fmt.form = FOR_OPEN_FORMATTED;
  ASSERT_EQ(open(2, fmt), 0u);
  EXPECT_EQ(zt::write_int(2, 1), 31);  // reported 256, returned 31
  std::int32_t v;
  EXPECT_EQ(zt::read_int(2, &v), 256);
  for_open_block dir = unf("dir.dat", 0, 1);
  dir.access = FOR_OPEN_DIRECT;
  ASSERT_EQ(open(3, dir), 0u);
  EXPECT_EQ(zt::write_int(3, 1), 31);  // reported 259
  EXPECT_EQ(zt::read_int(3, &v), 259);
  // A record longer than a RECL that was given is error 66, on every
  // record type but SEGMENTED, which continues in the next segment.
  std::int32_t three[3] = {1, 2, 3};
  int unit = 20;
  for (std::int32_t rt : {std::int32_t{0}, std::int32_t{FOR_OPEN_RT_FIXED}, std::int32_t{FOR_OPEN_RT_STREAM_LF}}) {
    const std::string leaf = "r" + std::to_string(unit);
    ASSERT_EQ(open(unit, unf(leaf.c_str(), rt, 2)), 0u);
    Items it;
    it.block(FOR_TYPE_INT4, three, 12);
    EXPECT_EQ(zt::wseq(unit, it), 66) << rt;
    ++unit;
  }
  // A write the system refuses (a full device) is error 38.
  for_open_block full = file_block("/dev/full");
  full.form = FOR_OPEN_UNFORMATTED;
  ASSERT_EQ(open(5, full), 0u);
  EXPECT_EQ(zt::write_int(5, 1), 38);
  zt_units::spill(path("ro.dat"), "");
  for_open_block ro = unf("ro.dat");
  ro.readonly = 1;
  ASSERT_EQ(open(4, ro), 0u);
  EXPECT_EQ(zt::write_int(4, 1), 47);
}

}  // namespace

// ---- A large item in its own item call -------------------------------------------
//
// Compiled code may pass each item in its own call and the end of the
// statement in a later one, so the library cannot know that an item is the
// record's last. A large item still goes straight between the variable
// and the file, small items before and after it go through the buffer.

namespace {

constexpr int kBig = 1 << 15;  // doubles: 256 KiB, far more than a unit buffer

// The items of one record: a head and a tail of INT4 around the big
// array, each present or not.
struct LargeRecord {
  const char* what;
  int head, tail;  // INT4 values before and after the array
};

const LargeRecord kLargeRecords[] = {
    {"array alone", 0, 0},
    {"small items before", 3, 0},
    {"small items after", 0, 2},
    {"small items around", 1, 5},
};

// One statement: its call with no items, one item call per item, and the
// end of the statement in a call of its own.
std::int32_t in_item_calls(bool write, std::int32_t unit, std::int32_t* head, int nh,
                           double* big, std::int32_t* tail, int nt) {
  for_stmt_block blk{};
  Items none;
  none.end_call();
  auto xmit = write ? for_write_seq_xmit : for_read_seq_xmit;
  std::int32_t r = write ? for_write_seq(&blk, unit, zt::kIos, none.desc(), none.args())
                         : for_read_seq(&blk, unit, zt::kIos, none.desc(), none.args());
  auto send = [&](Items it) {
    if (r == 0) r = xmit(&blk, it.end_call().desc(), it.args());
  };
  for (int i = 0; i < nh; ++i) send(Items().ref(FOR_TYPE_INT4, head + i));
  send(Items().section(FOR_TYPE_REAL8, big, {{1, kBig, 8}}));
  for (int i = 0; i < nt; ++i) send(Items().ref(FOR_TYPE_INT4, tail + i));
  Items end;
  if (r == 0) r = xmit(&blk, end.end().desc(), end.args());
  return r;
}

// Values whose bytes are letters, so that no byte ends a STREAM_LF or
// STREAM_CR record early.
std::vector<double> letters(int n) {
  std::vector<double> v(n);
  auto* p = reinterpret_cast<unsigned char*>(v.data());
  for (std::size_t i = 0; i < v.size() * 8; ++i) p[i] = static_cast<unsigned char>('a' + i % 23);
  return v;
}

std::vector<std::int32_t> ints(int n, std::int32_t from) {
  std::vector<std::int32_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = from + i;
  return v;
}

}  // namespace

// VARIABLE records: the file byte for byte, a handful of system writes
// and reads per record, the buffer never grown to the record, and the
// values back; the record after each one follows.
TEST_F(UnfSeq, LargeItemInItsOwnCallVariable) {
  const std::vector<double> v = ramp(kBig);
  for (const LargeRecord& c : kLargeRecords) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(open(1, unf("li.dat")), 0u);
    LUB* u = for__lub_table[lub_slot_of(1)].lub;
    std::vector<std::int32_t> head = ints(c.head, 100), tail = ints(c.tail, 200);
    std::vector<double> big = v;
    const std::uint32_t writes = for__put_write_calls;
    ASSERT_EQ(in_item_calls(true, 1, head.data(), c.head, big.data(), tail.data(), c.tail), 0);
    // The bytes before the array with the header, the array, the bytes
    // after it with the trailer; the header is written again only when
    // bytes followed the array.
    EXPECT_EQ(for__put_write_calls - writes, c.tail ? 4u : 3u);
    EXPECT_LT(u->buf_size, 1u << 16);
    ASSERT_EQ(zt::write_int(1, 77), 0);
    const std::uint32_t len = 8 * kBig + 4 * (c.head + c.tail);
    const std::string data = raw(head.data(), c.head) + raw(v.data(), kBig) + raw(tail.data(), c.tail);
    std::int32_t seventy_seven = 77;
    EXPECT_EQ(bytes("li.dat"), le32(len) + data + le32(len) + le32(4) + raw(&seventy_seven, 1) + le32(4));

    ASSERT_EQ(zt::rewind(1), 0);
    std::vector<std::int32_t> h2(c.head), t2(c.tail);
    std::vector<double> b2(kBig);
    const std::uint32_t reads = for__get_read_calls;
    ASSERT_EQ(in_item_calls(false, 1, h2.data(), c.head, b2.data(), t2.data(), c.tail), 0);
    EXPECT_LE(for__get_read_calls - reads, 5u);
    EXPECT_LT(u->buf_size, 1u << 16);
    EXPECT_EQ(h2, head);
    EXPECT_EQ(b2, v);
    EXPECT_EQ(t2, tail);
    std::int32_t n = 0;
    ASSERT_EQ(zt::read_int(1, &n), 0);
    EXPECT_EQ(n, 77);

    // Fewer items: the rest of the record is passed over. More: error 67,
    // and the next READ still takes the record after it.
    ASSERT_EQ(zt::rewind(1), 0);
    ASSERT_EQ(in_item_calls(false, 1, h2.data(), c.head, b2.data(), nullptr, 0), 0);
    ASSERT_EQ(zt::read_int(1, &n), 0);
    EXPECT_EQ(n, 77);
    ASSERT_EQ(zt::rewind(1), 0);
    std::vector<std::int32_t> t3(c.tail + 1);
    EXPECT_EQ(in_item_calls(false, 1, h2.data(), c.head, b2.data(), t3.data(), c.tail + 1), 67);
    ASSERT_EQ(zt::read_int(1, &n), 0);
    EXPECT_EQ(n, 77);
    EXPECT_EQ(zt::read_int(1, &n), -1);
    close(1);
  }
}

// Every record type: the record written in item calls is byte for byte
// the record written in one call, and reads back value for value both in
// item calls and in one call.
TEST_F(UnfSeq, LargeItemInItsOwnCallEveryRecordType) {
  struct {
    const char* what;
    std::int32_t form, rectype, recl;
    std::uint32_t options;
    std::uint32_t max_reads;  // system reads of the READ in item calls; 0: not counted
    std::int32_t convert = 0;
  } types[] = {
      {"VARIABLE", FOR_OPEN_UNFORMATTED, 0, 0, 0, 5},
      {"VARIABLE big-endian", FOR_OPEN_UNFORMATTED, 0, 0, 0, 0, FOR_OPEN_CONV_BIG_ENDIAN},
      {"SEGMENTED", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_SEGMENTED, 1000, 0, 0},
      {"FIXED", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_FIXED, 2 * kBig + 2, 0, 0},
      {"STREAM_LF", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_LF, 0, 0, 0},
      {"STREAM_CR", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_CR, 0, 0, 0},
      {"BINARY stream", FOR_OPEN_BINARY, 0, 0, 0, 3},
      {"compatible unformatted", FOR_OPEN_UNFORMATTED, 0, 0, lub_option::UNFORMATTED_IS_COMPAT, 0},
  };
  const std::vector<double> v = letters(kBig);
  int unit = 40;
  for (const auto& t : types) {
    for (const LargeRecord& c : kLargeRecords) {
      // A FIXED record is one record length: its head and tail make 8 bytes.
      if (t.rectype == FOR_OPEN_RT_FIXED && c.head + c.tail != 2) continue;
      SCOPED_TRACE(std::string(t.what) + ", " + c.what);
      std::vector<std::int32_t> head = ints(c.head, 100), tail = ints(c.tail, 200);
      std::vector<double> big = v;
      const std::string a = "a" + std::to_string(unit), b = "b" + std::to_string(unit);
      for (const std::string* leaf : {&a, &b}) {
        for_open_block ob = unf(leaf->c_str(), t.rectype, t.recl, t.convert);
        ob.form = t.form;
        ASSERT_EQ(open(unit, ob, nullptr, 0, t.options), 0u);
        for (int r = 0; r < 2; ++r) {
          if (leaf == &a) {
            ASSERT_EQ(in_item_calls(true, unit, head.data(), c.head, big.data(), tail.data(), c.tail), 0);
          } else {
            Items it;
            for (int i = 0; i < c.head; ++i) it.ref(FOR_TYPE_INT4, &head[i]);
            it.section(FOR_TYPE_REAL8, big.data(), {{1, kBig, 8}});
            for (int i = 0; i < c.tail; ++i) it.ref(FOR_TYPE_INT4, &tail[i]);
            ASSERT_EQ(zt::wseq(unit, it), 0);
          }
        }
        close(unit);
      }
      const std::string fa = bytes(a.c_str());
      EXPECT_EQ(fa.size(), bytes(b.c_str()).size());
      EXPECT_TRUE(fa == bytes(b.c_str()));
      const std::string data = raw(head.data(), c.head) + raw(v.data(), kBig) + raw(tail.data(), c.tail);
      if (t.rectype != FOR_OPEN_RT_SEGMENTED && !t.options && !t.convert)
        EXPECT_NE(fa.find(data), std::string::npos);

      for_open_block ob = unf(a.c_str(), t.rectype, t.recl, t.convert);
      ob.form = t.form;
      ASSERT_EQ(open(unit, ob, nullptr, 0, t.options), 0u);
      std::vector<std::int32_t> h2(c.head), t2(c.tail);
      std::vector<double> b2(kBig);
      const std::uint32_t reads = for__get_read_calls;
      ASSERT_EQ(in_item_calls(false, unit, h2.data(), c.head, b2.data(), t2.data(), c.tail), 0);
      if (t.max_reads) EXPECT_LE(for__get_read_calls - reads, t.max_reads);
      EXPECT_EQ(h2, head);
      EXPECT_TRUE(b2 == v);
      EXPECT_EQ(t2, tail);
      std::fill(b2.begin(), b2.end(), 0.0);
      Items it;
      for (int i = 0; i < c.head; ++i) it.ref(FOR_TYPE_INT4, &h2[i]);
      it.section(FOR_TYPE_REAL8, b2.data(), {{1, kBig, 8}});
      for (int i = 0; i < c.tail; ++i) it.ref(FOR_TYPE_INT4, &t2[i]);
      ASSERT_EQ(zt::rseq(unit, it), 0);
      EXPECT_TRUE(b2 == v);
      EXPECT_EQ(t2, tail);
      close(unit);
      ++unit;
    }
  }
}

// Two large arrays of one record, each in its own call: the header is
// fixed once the record ends. Read back after a small record whose read
// left the long record's start in the buffer, then again after BACKSPACE;
// the same record cut short in the file is error 39, not a crash.
TEST_F(UnfSeq, LongRecordAfterReadAheadBackspaceAndCutShort) {
  ASSERT_EQ(open(1, unf("lr.dat")), 0u);
  const std::vector<double> v = ramp(kBig);
  std::vector<double> big = v, big2 = v;
  std::reverse(big2.begin(), big2.end());
  ASSERT_EQ(zt::write_int(1, 5), 0);
  {
    for_stmt_block blk{};
    Items none, a, b, end;
    none.end_call();
    ASSERT_EQ(for_write_seq(&blk, 1, zt::kIos, none.desc(), none.args()), 0);
    a.block(FOR_TYPE_REAL8, big.data(), 8 * kBig).end_call();
    b.block(FOR_TYPE_REAL8, big2.data(), 8 * kBig).end_call();
    ASSERT_EQ(for_write_seq_xmit(&blk, a.desc(), a.args()), 0);
    ASSERT_EQ(for_write_seq_xmit(&blk, b.desc(), b.args()), 0);
    ASSERT_EQ(for_write_seq_xmit(&blk, end.end().desc(), end.args()), 0);
  }
  ASSERT_EQ(zt::write_int(1, 6), 0);
  std::int32_t five = 5, six = 6;
  const std::string rec = le32(16 * kBig) + raw(v.data(), kBig) + raw(big2.data(), kBig) + le32(16 * kBig);
  const std::string small5 = le32(4) + raw(&five, 1) + le32(4);
  EXPECT_EQ(bytes("lr.dat"), small5 + rec + le32(4) + raw(&six, 1) + le32(4));

  ASSERT_EQ(zt::rewind(1), 0);
  std::int32_t n = 0;
  ASSERT_EQ(zt::read_int(1, &n), 0);
  EXPECT_EQ(n, 5);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> r1(kBig);
    ASSERT_EQ(in_item_calls(false, 1, nullptr, 0, r1.data(), nullptr, 0), 0);
    EXPECT_TRUE(r1 == v);
    ASSERT_EQ(zt::read_int(1, &n), 0);
    EXPECT_EQ(n, 6);
    ASSERT_EQ(zt::backspace(1), 0);
    ASSERT_EQ(zt::backspace(1), 0);
  }
  close(1);

  // The file ends in the middle of the long record.
  const std::string cut = small5 + rec.substr(0, 4 + 8 * kBig + 100);
  zt_units::spill(path("cut.dat"), cut);
  ASSERT_EQ(open(2, unf("cut.dat")), 0u);
  ASSERT_EQ(zt::read_int(2, &n), 0);
  std::vector<double> r1(kBig);
  EXPECT_EQ(in_item_calls(false, 2, nullptr, 0, r1.data(), nullptr, 0), 39);
  close(2);
}

// FIXED records whose large array comes first in its own call: the array
// straight from the file, the rest of the record into the buffer, two
// system reads per record.
TEST_F(UnfSeq, FixedRecordLargeFirstItemReadStraight) {
  ASSERT_EQ(open(1, unf("fx.dat", FOR_OPEN_RT_FIXED, 2 * kBig + 2)), 0u);
  const std::vector<double> v = ramp(kBig);
  std::vector<double> big = v;
  std::vector<std::int32_t> tail = ints(2, 300);
  for (int r = 0; r < 2; ++r)
    ASSERT_EQ(in_item_calls(true, 1, nullptr, 0, big.data(), tail.data(), 2), 0);
  const std::string rec = raw(v.data(), kBig) + raw(tail.data(), 2);
  EXPECT_EQ(bytes("fx.dat"), rec + rec);
  ASSERT_EQ(zt::rewind(1), 0);
  for (int r = 0; r < 2; ++r) {
    std::vector<double> b2(kBig);
    std::vector<std::int32_t> t2(2);
    const std::uint32_t reads = for__get_read_calls;
    ASSERT_EQ(in_item_calls(false, 1, nullptr, 0, b2.data(), t2.data(), 2), 0);
    EXPECT_EQ(for__get_read_calls - reads, 2u);
    EXPECT_TRUE(b2 == v);
    EXPECT_EQ(t2, tail);
  }
  std::int32_t n = 0;
  EXPECT_EQ(zt::read_int(1, &n), -1);
}
