// The on-disk bytes of every record type, FORTRAN carriage control, the
// compatible unformatted blocks, BUFFERED collection and direct records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_diags.h"
#include "platform/plat_file.h"
#include "open_fixture.h"
#include "support/child.h"

using zt_units::put_text;
using zt_units::slurp;

namespace {

using namespace std::string_literals;

class RecordLayout : public zt_units::UnitFiles {};

struct LayoutCase {
  const char* what;
  std::int32_t form, recordtype, cc, recl, convert;
  std::vector<std::string> records;
  std::string bytes;
};

TEST_F(RecordLayout, EachRecordTypeOnDisk) {
  const std::string ten = "0123456789";
  const LayoutCase cases[] = {
      // OPEN (.., FORM='FORMATTED', RECORDTYPE='FIXED', RECL=6): blank padding
      {"formatted FIXED", FOR_OPEN_FORMATTED, FOR_OPEN_RT_FIXED, 0, 6, 0, {"AB", "CDE"},
       "AB    CDE   "},
      {"unformatted FIXED", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_FIXED, 0, 1, 0, {"AB"},
       "AB\0\0"s},
      {"VARIABLE little-endian", FOR_OPEN_UNFORMATTED, 0, 0, 0, 0, {ten},
       "\x0a\0\0\0"s + ten + "\x0a\0\0\0"s},
      {"VARIABLE big-endian", FOR_OPEN_UNFORMATTED, 0, 0, 0, FOR_OPEN_CONV_BIG_ENDIAN, {ten},
       "\0\0\0\x0a"s + ten + "\0\0\0\x0a"s},
      {"empty VARIABLE record", FOR_OPEN_UNFORMATTED, 0, 0, 0, 0, {""}, "\0\0\0\0\0\0\0\0"s},
      {"STREAM_LF with LIST", FOR_OPEN_FORMATTED, 0, 0, 0, 0, {"AB", ""}, "AB\r\n\r\n"},
      {"STREAM_CR with NONE", FOR_OPEN_FORMATTED, FOR_OPEN_RT_STREAM_CR, FOR_OPEN_CC_NONE, 0, 0,
       {"AB", "C"}, "AB\rC\r"},
      {"STREAM with NONE", FOR_OPEN_FORMATTED, 0, FOR_OPEN_CC_NONE, 0, 0, {"AB", "C"}, "ABC"},
      {"STREAM with LIST", FOR_OPEN_FORMATTED, FOR_OPEN_RT_STREAM, FOR_OPEN_CC_LIST, 0, 0,
       {"AB", "C"}, "AB\nC\n"},
      {"formatted VARIABLE", FOR_OPEN_FORMATTED, FOR_OPEN_RT_VARIABLE, 0, 0, 0, {"XYZ"},
       "\3\0\0\0XYZ\3\0\0\0"s},
      {"STREAM_LF unformatted", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_LF, 0, 0, 0, {"AB"},
       "AB\r\n"},
  };
  int n = 0;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = path(("f" + std::to_string(n++)).c_str());
    for_open_block b = file_block(name);
    b.form = c.form;
    b.recordtype = c.recordtype;
    b.carriagecontrol = c.cc;
    b.recl = c.recl;
    b.convert = c.convert;
    LUB* u = nullptr;
    ASSERT_EQ(open(20, b, &u), 0u);
    for (const std::string& r : c.records) ASSERT_EQ(put_text(u, r), 0u);
    close(20);
    EXPECT_EQ(slurp(name), c.bytes);
  }
}

// for_set_line_end(1), as programs of the gfortran bridge select it: the
// formatted records of a STREAM_LF file end in LF alone; STREAM_CR keeps
// its CR. The setting is process-wide, so the
// test restores the default.
TEST_F(RecordLayout, LineFeedAloneSettingEndsFormattedRecordsWithLf) {
  struct Restore {
    ~Restore() { for_set_line_end(0); }
  } restore;
  for_set_line_end(1);
  const LayoutCase cases[] = {
      {"STREAM_LF with LIST", FOR_OPEN_FORMATTED, 0, 0, 0, 0, {"AB", ""}, "AB\n\n"},
      {"STREAM_CR with NONE", FOR_OPEN_FORMATTED, FOR_OPEN_RT_STREAM_CR, FOR_OPEN_CC_NONE, 0, 0,
       {"AB", "C"}, "AB\rC\r"},
  };
  int n = 0;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = path(("lf" + std::to_string(n++)).c_str());
    for_open_block b = file_block(name);
    b.form = c.form;
    b.recordtype = c.recordtype;
    b.carriagecontrol = c.cc;
    LUB* u = nullptr;
    ASSERT_EQ(open(20, b, &u), 0u);
    for (const std::string& r : c.records) ASSERT_EQ(put_text(u, r), 0u);
    close(20);
    EXPECT_EQ(slurp(name), c.bytes);
  }
  for_set_line_end(0);
  std::string name = path("crlf");
  for_open_block b = file_block(name);
  LUB* u = nullptr;
  ASSERT_EQ(open(20, b, &u), 0u);
  ASSERT_EQ(put_text(u, "AB"), 0u);
  close(20);
  EXPECT_EQ(slurp(name), "AB\r\n") << "the default is CR LF again";
}

// Places bytes in segments as the unformatted WRITE does: a full segment
// is put and the next one begun with control word 0; the last segment gets
// bit 1 of its control word.
void put_segmented(LUB* u, const std::string& data) {
  begin_output_record(u);
  size_t i = 0;
  for (;;) {
    size_t room = static_cast<size_t>(u->rec_end - u->cur);
    size_t take = std::min(room, data.size() - i);
    std::memcpy(u->cur, data.data() + i, take);
    u->cur += take;
    i += take;
    if (i == data.size()) break;
    ASSERT_EQ(put_unformatted_record(u), 0u);
    begin_output_record(u);
    record_start(u)[2] = 0;
  }
  record_start(u)[2] |= 2;
  ASSERT_EQ(put_unformatted_record(u), 0u);
}

TEST_F(RecordLayout, SegmentedControlWordsAndOddLengthPadding) {
  // RECORDTYPE='SEGMENTED', RECL=2: segments of at most 8 data bytes.
  std::string name = path("seg");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  b.recordtype = FOR_OPEN_RT_SEGMENTED;
  b.recl = 2;
  LUB* u = nullptr;
  ASSERT_EQ(open(21, b, &u), 0u);
  ASSERT_EQ(u->rec_bytes, 12u);
  put_segmented(u, "abc");                   // one segment: control word 3, L = 5 odd
  put_segmented(u, "ABCDEFGHIJKLMNOPQRST");  // 8 + 8 + 4 bytes: control words 1, 0, 2
  close(21);
  EXPECT_EQ(slurp(name), "\5\0\3\0abc\0"s
                         "\x0a\0\1\0ABCDEFGH"s
                         "\x0a\0\0\0IJKLMNOP"s
                         "\6\0\2\0QRST"s);
}

TEST_F(RecordLayout, FullSegmentsOfARecordLongerThanTheBlock) {
  // RECORDTYPE='SEGMENTED', RECL=200, BLOCKSIZE=512: the buffer is exactly
  // one segment (804 bytes) and full segments are still written.
  std::string name = path("seg_big");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  b.recordtype = FOR_OPEN_RT_SEGMENTED;
  b.recl = 200;
  b.blocksize = 512;
  LUB* u = nullptr;
  ASSERT_EQ(open(21, b, &u), 0u);
  ASSERT_EQ(u->buf_size, 804u);
  put_segmented(u, std::string(1000, 's'));
  close(21);
  EXPECT_EQ(slurp(name), "\x22\x03\1\0"s + std::string(800, 's') + "\xca\0\2\0"s +
                             std::string(200, 's'));
}

// FORTRAN carriage control on a file: each case is a sequence of records
// (control character first) and the bytes they give, with the line feed of
// the last line written at close.
struct CcCase {
  const char* what;
  bool compat;
  std::vector<std::string> records;
  std::string bytes;
};

TEST_F(RecordLayout, FortranCarriageControlTable) {
  const CcCase cases[] = {
      {"blank, blank, plus", false, {" A", " B", "+C"}, "A\r\nB\rC\r\n"},
      {"0 first", false, {"0X"}, "\nX\r\n"},
      {"0 later", false, {" A", "0X"}, "A\r\n\nX\r\n"},
      {"0 later, compat", true, {" A", "0X"}, "A\r\n\r\nX\r\n"},
      {"0 first, compat", true, {"0X"}, "\r\nX\r\n"},
      {"1 first and later", false, {"1P", "1Q"}, "\fP\r\fQ\r\n"},
      {"1 later, compat", true, {" A", "1P"}, "A\r\n\f\r \rP\r\n"},
      {"1 first, compat", true, {"1P"}, "\f\r \rP\r\n"},
      {"dollar leaves the line open", false, {" A", "$Name? ", " B"}, "A\r\nName? \nB\r\n"},
      {"NUL writes the data alone", false, {"\0X"s, " Y"}, "X\nY\r\n"},
      {"empty record", false, {""}, "\r\n"},
  };
  int n = 0;
  for (const CcCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = path(("cc" + std::to_string(n++)).c_str());
    for_open_block b = file_block(name);
    b.carriagecontrol = FOR_OPEN_CC_FORTRAN;
    LUB* u = nullptr;
    ASSERT_EQ(open(22, b, &u, c.compat ? lub_mode::COMPAT : 0), 0u);
    for (const std::string& r : c.records) ASSERT_EQ(put_text(u, r), 0u);
    close(22);
    EXPECT_EQ(slurp(name), c.bytes);
  }
}

TEST_F(RecordLayout, CompatibleUnformattedBlocks) {
  // FORM='UNFORMATTED' with the compatible layout: "K", blocks, end byte 130.
  std::string name = path("compat");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  LUB* u = nullptr;
  ASSERT_EQ(open(23, b, &u, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  ASSERT_EQ(u->io_kind, FOR_IO_COMPAT_SEQ);
  ASSERT_EQ(u->rectype, FOR_RT_STREAM);
  const std::string d200(200, 'x'), d128(128, 'y');
  for (const std::string* rec : {&d200, static_cast<const std::string*>(nullptr), &d128}) {
    begin_output_record(u);
    compat_begin_record(u);
    if (rec) ASSERT_EQ(compat_put_bytes(u, rec->data(), static_cast<std::uint32_t>(rec->size())), 0u);
    ASSERT_EQ(compat_end_record(u), 0u);
  }
  close(23);
  EXPECT_EQ(slurp(name), "K\x81"s + std::string(128, 'x') + "\x81\x48"s + std::string(72, 'x') +
                             "\x48"s + "\0\0"s + "\x80"s + d128 + "\x80\x82"s);
}

TEST_F(RecordLayout, CompatibleBlockWhoseLeadingByteAlreadyWentToTheFile) {
  // RECL defaulted to 1024 bytes per buffer: a 1100-byte record is put to
  // the file in parts, and its last block's count is fixed in the file.
  std::string name = path("compat_big");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  LUB* u = nullptr;
  ASSERT_EQ(open(24, b, &u, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  std::string data;
  for (int i = 0; i < 1100; ++i) data += static_cast<char>('a' + i % 26);
  begin_output_record(u);
  compat_begin_record(u);
  ASSERT_EQ(compat_put_bytes(u, data.data(), 1100), 0u);
  ASSERT_EQ(compat_end_record(u), 0u);
  close(24);
  std::string expect = "K";
  size_t i = 0;
  while (data.size() - i > 128) {
    expect += "\x81" + data.substr(i, 128) + "\x81";
    i += 128;
  }
  const char last = static_cast<char>(data.size() - i);
  expect += last + data.substr(i) + last + "\x82";
  EXPECT_EQ(slurp(name), expect);
}

TEST_F(RecordLayout, DirectRecordThreeAtOffset160) {
  // OPEN (25, ACCESS='DIRECT', FORM='FORMATTED', RECL=80); WRITE (25, '(A)', REC=3) 'XYZ'
  std::string name = path("direct");
  for_open_block b = file_block(name);
  b.access = FOR_OPEN_DIRECT;
  b.form = FOR_OPEN_FORMATTED;
  b.recl = 80;
  LUB* u = nullptr;
  ASSERT_EQ(open(25, b, &u), 0u);
  ASSERT_EQ(u->rec_bytes, 80u);
  std::uint32_t before = for__put_write_calls;
  u->recno = 3;
  u->cur = u->buf;
  std::memcpy(u->cur, "XYZ", 3);
  u->cur += 3;
  ASSERT_EQ(put_direct_record(u), 0u);
  EXPECT_EQ(for__put_write_calls - before, 1u);
  close(25);
  std::string got = slurp(name);
  ASSERT_EQ(got.size(), 240u);
  EXPECT_EQ(got.substr(160), "XYZ" + std::string(77, ' '));
}

TEST_F(RecordLayout, DirectRecordUnderListEndsWithALineFeed) {
  // OPEN (25, ACCESS='DIRECT', FORM='FORMATTED', RECL=6, CARRIAGECONTROL='LIST'):
  // the line feed takes the record's last byte, even from a full record.
  std::string name = path("direct_list");
  for_open_block b = file_block(name);
  b.access = FOR_OPEN_DIRECT;
  b.form = FOR_OPEN_FORMATTED;
  b.recl = 6;
  b.carriagecontrol = FOR_OPEN_CC_LIST;
  LUB* u = nullptr;
  ASSERT_EQ(open(25, b, &u), 0u);
  ASSERT_EQ(u->rec_bytes, 6u);
  const char* records[] = {"XYZ", "ABCDEF"};
  for (int rec = 1; rec <= 2; ++rec) {
    u->recno = rec;
    u->cur = u->buf;
    std::memcpy(u->cur, records[rec - 1], std::strlen(records[rec - 1]));
    u->cur += std::strlen(records[rec - 1]);
    ASSERT_EQ(put_direct_record(u), 0u);
  }
  close(25);
  EXPECT_EQ(slurp(name), "XYZ  \nABCDE\n");
}

TEST_F(RecordLayout, UnformattedDirectRecordsArePaddedWithZeros) {
  // RECL=5 in 4-byte units: 20-byte records.
  std::string name = path("direct_unf");
  for_open_block b = file_block(name);
  b.access = FOR_OPEN_DIRECT;
  b.recl = 5;
  LUB* u = nullptr;
  ASSERT_EQ(open(26, b, &u), 0u);
  for (int rec : {2, 1}) {
    u->recno = rec;
    u->cur = u->buf;
    *u->cur++ = static_cast<std::uint8_t>('0' + rec);
    ASSERT_EQ(put_direct_record(u), 0u);
  }
  close(26);
  EXPECT_EQ(slurp(name), "1"s + std::string(19, '\0') + "2"s + std::string(19, '\0'));
}

TEST_F(RecordLayout, BufferedUnitWritesWhenLessThanTwoRecordsRoomIsLeft) {
  // OPEN (27, FILE=.., BUFFERED='YES', BLOCKSIZE=1024): STREAM_LF records
  // of 10 characters and CR LF; rec_bytes 134 (133 and the line feed).
  std::string name = path("buffered");
  for_open_block b = file_block(name);
  b.buffered = FOR_OPEN_BUFFERED_YES;
  b.blocksize = 1024;
  LUB* u = nullptr;
  ASSERT_EQ(open(27, b, &u), 0u);
  ASSERT_EQ(u->buf_size, 1024u);
  ASSERT_EQ(u->rec_bytes, 134u);
  const std::uint32_t start = for__put_write_calls;
  // Record k (from 1) ends at 12 k; it waits while 12 k + 268 < 1024.
  for (int k = 1; k <= 62; ++k) ASSERT_EQ(put_text(u, "0123456789"), 0u);
  EXPECT_EQ(for__put_write_calls - start, 0u);
  EXPECT_EQ(slurp(name), "");
  ASSERT_EQ(put_text(u, "0123456789"), 0u);  // the 63rd leaves less room
  EXPECT_EQ(for__put_write_calls - start, 1u);
  EXPECT_EQ(slurp(name).size(), 63u * 12u);
  ASSERT_EQ(put_text(u, "abc"), 0u);
  EXPECT_EQ(for__put_write_calls - start, 1u);
  close(27);
  EXPECT_EQ(for__put_write_calls - start, 2u);
  EXPECT_EQ(slurp(name).size(), 63u * 12u + 5u);
}

TEST_F(RecordLayout, UnbufferedUnitWritesOncePerRecord) {
  std::string name = path("unbuffered");
  for_open_block b = file_block(name);
  b.carriagecontrol = FOR_OPEN_CC_FORTRAN;
  LUB* u = nullptr;
  ASSERT_EQ(open(28, b, &u), 0u);
  const std::uint32_t start = for__put_write_calls;
  for (const char* r : {" A", "0B", "1C", "+D", "$E"}) ASSERT_EQ(put_text(u, r), 0u);
  EXPECT_EQ(for__put_write_calls - start, 5u) << "the prefix goes with the data";
  close(28);
}

TEST_F(RecordLayout, FirstWriteCutsOffTheRestOfAnOldFile) {
  std::string name = path("old");
  zt_units::spill(name, "old contents that are longer\n");
  for_open_block b = file_block(name);
  LUB* u = nullptr;
  ASSERT_EQ(open(29, b, &u), 0u);
  EXPECT_TRUE(u->status_flags & lub_status::TRUNCATE);
  ASSERT_EQ(put_text(u, "new"), 0u);
  EXPECT_FALSE(u->status_flags & lub_status::TRUNCATE);
  ASSERT_EQ(put_text(u, "two"), 0u);
  close(29);
  EXPECT_EQ(slurp(name), "new\r\ntwo\r\n");
}

TEST_F(RecordLayout, DefaultedRecordGrowsBeyondItsLength) {
  // A formatted record of 300 characters on a unit whose RECL was defaulted.
  std::string name = path("grow");
  for_open_block b = file_block(name);
  LUB* u = nullptr;
  ASSERT_EQ(open(30, b, &u), 0u);
  begin_output_record(u);
  std::string text(300, 'g');
  size_t done = 0;
  while (done < text.size()) {
    if (u->cur == u->rec_end) ASSERT_EQ(grow_record(u, 512), 0u);
    *u->cur++ = static_cast<std::uint8_t>(text[done++]);
  }
  ASSERT_EQ(put_formatted_record(u), 0u);
  close(30);
  EXPECT_EQ(slurp(name), text + "\r\n");
}

TEST_F(RecordLayout, FixedRecordsDoNotGrow) {
  // RECORDTYPE='FIXED': the record keeps its length.
  std::string name = path("fixed66");
  for_open_block b = file_block(name);
  b.recordtype = FOR_OPEN_RT_FIXED;
  b.recl = 8;
  LUB* u = nullptr;
  ASSERT_EQ(open(31, b, &u), 0u);
  EXPECT_EQ(grow_record(u, 512), FOR_S_INSVIRMEM);
  close(31);
}

TEST_F(RecordLayout, EndOfCompatibleFileIsWrittenOnce) {
  std::string name = path("compat_end");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  LUB* u = nullptr;
  ASSERT_EQ(open(32, b, &u, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  begin_output_record(u);
  compat_begin_record(u);
  ASSERT_EQ(compat_put_bytes(u, "abc", 3), 0u);
  ASSERT_EQ(compat_end_record(u), 0u);
  ASSERT_EQ(end_compatible_file(u), 0u);
  ASSERT_EQ(end_compatible_file(u), 0u);
  close(32);
  EXPECT_EQ(slurp(name), "K\3abc\3\x82");
}

TEST_F(RecordLayout, WriteFailureIsError38WithTheSystemError) {
  // A unit whose handle may only read: the write fails, nothing is lost
  // from the buffer and the system error is kept for the message.
  std::string name = path("readonly");
  zt_units::spill(name, "");
  for_open_block b = file_block(name);
  b.action = FOR_OPEN_ACT_READ;
  LUB* u = nullptr;
  ASSERT_EQ(open(33, b, &u), 0u);
  EXPECT_EQ(put_text(u, "lost?"), FOR_S_ERRDURWRI);
  EXPECT_EQ(u->os_error, 5u);
  EXPECT_EQ(std::memcmp(u->buf, "lost?", 5), 0);
  close(33);
}

// A disk that fills up while records are written: the system takes part
// of a write. The records already handed to the layer reach the file once
// each and whole; the record whose write failed is not in the file.
struct DiskFullCase {
  const char* what;
  bool buffered;
  std::int32_t cc;
  std::vector<std::string> before;   // records written while there is room
  std::int64_t room;                 // bytes the disk then takes
  std::string failing;               // the record that meets the full disk
  bool flush_fails;                  // the failure comes at the flush, not at a record
  std::vector<std::string> after;    // records written once there is room again
  std::string bytes;
};

TEST_F(RecordLayout, DiskFullInTheMiddleOfAWrite) {
  const std::string ten = "0123456789";
  const std::vector<std::string> sixty_two(62, ten);
  std::string all62;
  for (int i = 0; i < 62; ++i) all62 += ten + "\r\n";
  const DiskFullCase cases[] = {
      // OPEN (.., BUFFERED='YES', BLOCKSIZE=1024): 62 records wait in the
      // buffer and go out with the 63rd.
      {"buffered block taken in part", true, 0, sixty_two, 100, ten, false, {"abc"},
       all62 + "abc\r\n"},
      {"buffered block taken, its last record in part", true, 0, sixty_two, 750, ten, false,
       {"abc"}, all62 + "abc\r\n"},
      {"buffered block taken in part at the flush", true, 0, {"a", "b", "c"}, 4, "", true, {"d"},
       "a\r\nb\r\nc\r\nd\r\n"},
      {"unbuffered record taken in part", false, 0, {"first"}, 3, "second", false, {"third"},
       "first\r\nthird\r\n"},
      {"FORTRAN record taken in part", false, FOR_OPEN_CC_FORTRAN, {" A", "$B? "}, 2, " C",
       false, {" D"}, "A\r\nB? \nD\r\n"},
      {"FORTRAN first record taken in part: no line feed owed", false, FOR_OPEN_CC_FORTRAN, {},
       1, " C", false, {" D"}, "D\r\n"},
  };
  int n = 0;
  for (const DiskFullCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = path(("full" + std::to_string(n++)).c_str());
    for_open_block b = file_block(name);
    b.carriagecontrol = c.cc;
    if (c.buffered) {
      b.buffered = FOR_OPEN_BUFFERED_YES;
      b.blocksize = 1024;
    }
    LUB* u = nullptr;
    ASSERT_EQ(open(37, b, &u), 0u);
    for (const std::string& r : c.before) ASSERT_EQ(put_text(u, r), 0u);
    plat::test_disk_room = c.room;
    if (c.flush_fails) {
      EXPECT_EQ(raw_write(u, nullptr, 0), -1);
    } else {
      EXPECT_EQ(put_text(u, c.failing), FOR_S_ERRDURWRI);
    }
    EXPECT_EQ(plat::last_error(), 112u) << "disk full";
    plat::test_disk_room = -1;
    for (const std::string& r : c.after) ASSERT_EQ(put_text(u, r), 0u);
    close(37);
    EXPECT_EQ(slurp(name), c.bytes);
  }
}

// Returned to the statement, which reports it only without IOSTAT= and
// ERR=.
TEST_F(RecordLayout, SegmentedFormattedRecordIsAConsistencyCheckFailure) {
  LUB* u = nullptr;
  ASSERT_EQ(open(34, file_block(path("bad_rectype")), &u), 0u);
  u->rectype = FOR_RT_SEGMENTED;
  for__bug_site = {"none", 0};
  EXPECT_EQ(put_text(u, "x"), FOR_S_BUG_CHECK);
  EXPECT_STREQ(for__bug_site.module, "for_put");
  u->rectype = FOR_RT_STREAM_LF;
}

TEST_F(RecordLayout, WriteAfterReadGivesBackTheBytesReadAhead) {
  // READ (35, '(A)') then WRITE: the four bytes read beyond the record go
  // back to the file, so the new record starts after "ab".
  std::string name = path("readahead");
  zt_units::spill(name, "abcdef");
  for_open_block b = file_block(name);
  LUB* u = nullptr;
  ASSERT_EQ(open(35, b, &u), 0u);
  std::uint32_t got = 0;
  ASSERT_TRUE(plat::read_file(u->handle, u->buf, 6, &got));
  u->status_flags |= lub_status::READ_AHEAD;
  u->readahead = 4;
  ASSERT_EQ(sync_position(u, 0), 0u);
  EXPECT_EQ(u->readahead, 0);
  EXPECT_FALSE(u->status_flags & lub_status::READ_AHEAD);
  ASSERT_EQ(put_text(u, "X"), 0u);
  close(35);
  EXPECT_EQ(slurp(name), "abX\r\n");
}

TEST_F(RecordLayout, UnformattedRecordGrowsInWholeWords) {
  // A defaulted RECL counts 4-byte units: growing by 1001 bytes adds 1004
  // bytes and 251 units.
  std::string name = path("grow_unf");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  LUB* u = nullptr;
  ASSERT_EQ(open(36, b, &u), 0u);
  ASSERT_EQ(u->recl, 510);
  begin_output_record(u);
  const std::uint32_t before = u->rec_bytes;
  ASSERT_EQ(grow_record(u, 1001), 0u);
  EXPECT_EQ(u->rec_bytes, before + 1004);
  EXPECT_EQ(u->recl, 510 + 251);
  std::string data(3000, 'u');
  while (static_cast<std::uint32_t>(u->rec_end - u->cur) < data.size())
    ASSERT_EQ(grow_record(u, 512), 0u);
  std::memcpy(u->cur, data.data(), data.size());
  u->cur += data.size();
  ASSERT_EQ(put_unformatted_record(u), 0u);
  close(36);
  EXPECT_EQ(slurp(name), "\xb8\x0b\0\0"s + data + "\xb8\x0b\0\0"s);
}

}  // namespace
