// Every layout the record output layer writes reads back to the records
// written; a write after reading starts where the program stopped reading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_get.h"
#include "open_fixture.h"

using zt_units::put_text;
using zt_units::slurp;
using zt_units::spill;

namespace {

using namespace std::string_literals;

class RoundTrip : public zt_units::UnitFiles {
 protected:
  // Reads the unit's records to its end (each record taken whole); the code
  // that ended the reading in *last.
  std::vector<std::string> read_back(LUB* u, for_cond_t* last) {
    std::vector<std::string> out;
    // The limit stops a reader that never reports an end. `*last` is then still 0, so the callers'
    // check for the end-of-file code fails.
    for (int i = 0; i < 50; ++i) {
      *last = get_record(u);
      if (*last != 0) break;
      // Copied by length, because the next read may reuse the buffer and records can contain null
      // bytes.
      out.emplace_back(reinterpret_cast<const char*>(u->cur), static_cast<size_t>(u->rec_end - u->cur));
      u->cur = u->rec_end;
    }
    return out;
  }
};

// A 0 in an OPEN field leaves that specifier at its default. `written` and `read` differ where the
// layout pads, splits or joins records.
struct TripCase {
  const char* what;
  std::int32_t form, recordtype, cc, recl, convert;
  std::vector<std::string> written;
  std::vector<std::string> read;  // what the reader gives back
};

TEST_F(RoundTrip, EachLayoutReadsBack) {
  const std::string ten = "0123456789";
  // RECL counts characters for formatted files and 4-byte units for unformatted ones: "AB" comes
  // back with four blanks at RECL=6, and with two null bytes at RECL=1. With FORTRAN control the
  // "0" of "0C" asks for an extra line, which reads back as an empty record before "C". STREAM
  // keeps no record bounds, so "AB" and "C" return as one record, with their line feeds when the
  // control is LIST.
  const TripCase cases[] = {
      {"formatted FIXED", FOR_OPEN_FORMATTED, FOR_OPEN_RT_FIXED, 0, 6, 0, {"AB", "CDE"},
       {"AB    ", "CDE   "}},
      {"unformatted FIXED", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_FIXED, 0, 1, 0, {"AB", "CDEF"},
       {"AB\0\0"s, "CDEF"}},
      {"VARIABLE", FOR_OPEN_UNFORMATTED, 0, 0, 0, 0, {ten, "", "x"}, {ten, "", "x"}},
      {"VARIABLE big-endian", FOR_OPEN_UNFORMATTED, 0, 0, 0, FOR_OPEN_CONV_BIG_ENDIAN, {ten, "y"},
       {ten, "y"}},
      {"formatted VARIABLE", FOR_OPEN_FORMATTED, FOR_OPEN_RT_VARIABLE, 0, 0, 0, {"XYZ", ""},
       {"XYZ", ""}},
      {"STREAM_LF with LIST", FOR_OPEN_FORMATTED, 0, 0, 0, 0, {"AB", "", "C"}, {"AB", "", "C"}},
      {"STREAM_LF with FORTRAN", FOR_OPEN_FORMATTED, 0, FOR_OPEN_CC_FORTRAN, 0, 0,
       {" A", " B", "0C"}, {"A", "B", "", "C"}},
      {"STREAM_CR with NONE", FOR_OPEN_FORMATTED, FOR_OPEN_RT_STREAM_CR, FOR_OPEN_CC_NONE, 0, 0,
       {"AB", "C"}, {"AB", "C"}},
      {"STREAM with LIST", FOR_OPEN_FORMATTED, FOR_OPEN_RT_STREAM, FOR_OPEN_CC_LIST, 0, 0,
       {"AB", "C"}, {"AB\nC\n"}},
      {"unformatted STREAM", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM, 0, 0, 0, {"AB", "C"}, {"ABC"}},
      {"unformatted STREAM_LF", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_LF, 0, 0, 0, {"AB", "C"},
       {"AB", "C"}},
      {"unformatted STREAM_CR", FOR_OPEN_UNFORMATTED, FOR_OPEN_RT_STREAM_CR, 0, 0, 0, {"AB", "C"},
       {"AB", "C"}},
  };
  int n = 0;
  for (const TripCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = path(("t" + std::to_string(n++)).c_str());
    // The same block serves both OPENs, so the file is read with the attributes it was written
    // with.
    for_open_block b = file_block(name);
    b.form = c.form;
    b.recordtype = c.recordtype;
    b.carriagecontrol = c.cc;
    b.recl = c.recl;
    b.convert = c.convert;
    LUB* u = nullptr;
    ASSERT_EQ(open(40, b, &u), 0u);
    for (const std::string& r : c.written) ASSERT_EQ(put_text(u, r), 0u);
    // Closing and opening again puts the unit back at the start of the file, with the data coming
    // from the file itself.
    close(40);
    ASSERT_EQ(open(40, b, &u), 0u);
    for_cond_t last = 0;
    EXPECT_EQ(read_back(u, &last), c.read);
    // Matching records are not enough: reading must also have stopped at the end of the file and
    // not on some other error.
    EXPECT_EQ(last, FOR_S_ENDDURREA);
    close(40);
  }
}

TEST_F(RoundTrip, SegmentsOfALongRecord) {
  // RECORDTYPE='SEGMENTED', RECL=2: 20 data bytes in segments of 8, 8, 4
  // with control words 1, 0, 2; each segment is one read.
  const std::string name = path("seg");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  b.recordtype = FOR_OPEN_RT_SEGMENTED;
  b.recl = 2;
  LUB* u = nullptr;
  ASSERT_EQ(open(41, b, &u), 0u);
  const std::string data = "ABCDEFGHIJKLMNOPQRST";
  begin_output_record(u);
  // `i` takes the values 0, 8 and 16, giving pieces of 8, 8 and 4 bytes. The loop is left before
  // the last piece is written, because its control word still has to be marked.
  for (size_t i = 0;; i += 8) {
    const size_t take = std::min<size_t>(8, data.size() - i);
    std::memcpy(u->cur, data.data() + i, take);
    u->cur += take;
    if (i + take == data.size()) break;
    ASSERT_EQ(put_unformatted_record(u), 0u);
    begin_output_record(u);
    // Clears the first-segment mark of 1, since this segment continues a record.
    record_start(u)[2] = 0;
  }
  // Adds the last-segment mark: 0 becomes 2 here, while the single-segment record below goes from
  // 1 to 3.
  record_start(u)[2] |= 2;
  ASSERT_EQ(put_unformatted_record(u), 0u);
  begin_output_record(u);  // one segment, odd length: a pad byte follows
  std::memcpy(u->cur, "odd", 3);
  u->cur += 3;
  record_start(u)[2] |= 2;
  ASSERT_EQ(put_unformatted_record(u), 0u);
  close(41);
  ASSERT_EQ(open(41, b, &u), 0u);
  for_cond_t last = 0;
  // The reader leaves the two bytes of the control word in front of the data. The pad byte after
  // "odd" is not part of what it returns.
  EXPECT_EQ(read_back(u, &last),
            (std::vector<std::string>{"\1\0ABCDEFGH"s, "\0\0IJKLMNOP"s, "\2\0QRST"s, "\3\0odd"s}));
  EXPECT_EQ(last, FOR_S_ENDDURREA);
}

TEST_F(RoundTrip, DirectRecords) {
  // OPEN (42, ACCESS='DIRECT', FORM='FORMATTED', RECL=8); records 3 and 1.
  const std::string name = path("direct");
  for_open_block b = file_block(name);
  b.access = FOR_OPEN_DIRECT;
  b.form = FOR_OPEN_FORMATTED;
  b.recl = 8;
  LUB* u = nullptr;
  ASSERT_EQ(open(42, b, &u), 0u);
  // Record 3 goes first, so record 2 lies in the file without having been written.
  for (int rec : {3, 1}) {
    u->recno = rec;
    // Only one byte is stored; `put_direct_record` fills the record up to its 8 characters with
    // blanks, as the expected texts show.
    u->cur = u->buf;
    *u->cur++ = static_cast<std::uint8_t>('0' + rec);
    ASSERT_EQ(put_direct_record(u), 0u);
  }
  // The null entry stands for record 2: its read must succeed, but its contents are not compared.
  const char* expected[] = {"1       ", nullptr, "3       "};
  for (int rec = 1; rec <= 3; ++rec) {
    u->recno = rec;
    ASSERT_EQ(get_direct_record(u), 0u) << rec;
    if (expected[rec - 1])
      EXPECT_EQ(std::string(reinterpret_cast<char*>(u->cur), static_cast<size_t>(u->rec_end - u->cur)),
                expected[rec - 1]);
  }
  // The file ends with record 3, so the next number has nothing to read.
  u->recno = 4;
  EXPECT_EQ(get_direct_record(u), FOR_S_ATTACCNON);
}

TEST_F(RoundTrip, WriteAfterReadGivesTheReadAheadBack) {
  // READ (43,'(A)') LINE; WRITE (43,'(A)') 'new': the file keeps the first
  // line, the new line follows it, and the rest is cut off.
  const std::string name = path("rw");
  spill(name, "line1\r\nline2\r\nline3\r\n");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_FORMATTED;
  LUB* u = nullptr;
  ASSERT_EQ(open(43, b, &u), 0u);
  ASSERT_EQ(get_record(u), 0u);
  ASSERT_GT(u->readahead, 0) << "the whole file came in one block";
  // Has to stand between the last read and the first write. The file position is already past the
  // bytes read ahead, and without this step "new" would not land right after the 7 bytes of
  // "line1\r\n".
  ASSERT_EQ(sync_position(u, 0), 0u);
  ASSERT_EQ(put_text(u, "new"), 0u);
  close(43);
  EXPECT_EQ(slurp(name), "line1\r\nnew\r\n");
}

TEST_F(RoundTrip, CompatibleFileGetsItsEndByteBeforeAReadAndReadsAsAStream) {
  const std::string name = path("compat");
  for_open_block b = file_block(name);
  b.form = FOR_OPEN_UNFORMATTED;
  LUB* u = nullptr;
  // The option makes this unformatted file a compatible one; the second OPEN needs it too, to read
  // the file in the same way.
  ASSERT_EQ(open(44, b, &u, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  begin_output_record(u);
  compat_begin_record(u);
  ASSERT_EQ(compat_put_bytes(u, "abc", 3), 0u);
  ASSERT_EQ(compat_end_record(u), 0u);
  // Kept to show that a read which meets the end of the file still counts the record number up by
  // one.
  const std::int32_t recno = u->recno;
  EXPECT_EQ(get_record(u), FOR_S_ENDDURREA) << "the file stands after its end byte";
  EXPECT_EQ(u->recno, recno + 1);
  // Checked while the unit is still open, so the closing byte \x82 comes from the read and not
  // from CLOSE. Before it stand the opening K and the record "abc" between two count bytes of 3.
  EXPECT_EQ(slurp(name), "K\3abc\3\x82"s);
  close(44);
  ASSERT_EQ(open(44, b, &u, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  for_cond_t last = 0;
  // The whole file returns as one record, with the K, the counts and the end byte left in.
  EXPECT_EQ(read_back(u, &last), (std::vector<std::string>{"K\3abc\3\x82"s}));
  EXPECT_EQ(last, FOR_S_ENDDURREA);
  EXPECT_EQ(slurp(name), "K\3abc\3\x82"s) << "reading owes no end byte";
}

}  // namespace
