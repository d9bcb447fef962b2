// REWIND, BACKSPACE, ENDFILE and EOF on every record type: records written
// by the unformatted statements, stepped back over, read, overwritten, cut
// off and read again to the end of the file; a WRITE after BACKSPACE never
// touches the record before it; the checks and errors of the statements.
#include <gtest/gtest.h>

#include "for_catalog.h"
#include "io/unf_calls.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::Items;

class Positioning : public zt::UnfFiles {};

// Record i: two INTEGER(4) values whose bytes are no line terminators.
std::int32_t val(int i, int j) { return 0x40404040 + 16 * i + j; }

std::int32_t write_rec(int unit, int i) {
  std::int32_t v[2] = {val(i, 0), val(i, 1)};
  Items it;
  it.block(FOR_TYPE_INT4, v, 8);
  return zt::wseq(unit, it);
}

// Reads a record and returns its number i, -1 at the end of the file, or
// -1000 - the error number.
int read_rec(int unit) {
  std::int32_t v[2] = {};
  Items it;
  it.block(FOR_TYPE_INT4, v, 8);
  const std::int32_t r = zt::rseq(unit, it);
  if (r == -1) return -1;
  if (r != 0) return -1000 - r;
  const int i = (v[0] - 0x40404040) / 16;
  return v[1] == val(i, 1) ? i : -2000;
}

struct TypeCase {
  const char* what;
  std::int32_t rectype, recl;
  std::uint32_t options;
  std::int32_t endfile;  // what ENDFILE returns: unformatted FIXED and line records are error 33
};

const TypeCase kTypes[] = {
    {"VARIABLE", 0, 0, 0, 0},
    {"SEGMENTED, two segments per record", FOR_OPEN_RT_SEGMENTED, 1, 0, 0},
    {"FIXED", FOR_OPEN_RT_FIXED, 2, 0, 33},
    {"STREAM_LF", FOR_OPEN_RT_STREAM_LF, 0, 0, 33},
    {"STREAM_CR", FOR_OPEN_RT_STREAM_CR, 0, 0, 33},
    {"compatible unformatted", 0, 0, lub_option::UNFORMATTED_IS_COMPAT, 0},
    {"VARIABLE, BUFFERED", 0, 0, lub_option::BUFFERED_DEFAULT, 0},
    {"SEGMENTED, BUFFERED", FOR_OPEN_RT_SEGMENTED, 1, lub_option::BUFFERED_DEFAULT, 0},
};

// WRITE 1..5, BACKSPACE twice, READ (4), WRITE 9 over 5, ENDFILE, REWIND,
// READ to the end: 1 2 3 4 9 and the end of the file.
TEST_F(Positioning, StepBackReadOverwriteEndAndReadAgain) {
  int unit = 10;
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.what);
    const std::string leaf = "p" + std::to_string(unit);
    ASSERT_EQ(open(unit, unf(leaf.c_str(), t.rectype, t.recl), nullptr, 0, t.options), 0u);
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(write_rec(unit, i), 0);
    ASSERT_EQ(zt::backspace(unit), 0);
    ASSERT_EQ(zt::backspace(unit), 0);
    EXPECT_EQ(read_rec(unit), 4);
    ASSERT_EQ(write_rec(unit, 9), 0);
    ASSERT_EQ(zt::endfile(unit), t.endfile);
    if (t.endfile == 0) EXPECT_EQ(zt::eof(unit), -1);
    ASSERT_EQ(zt::rewind(unit), 0);
    EXPECT_EQ(zt::eof(unit), 0);
    std::vector<int> got;
    for (int k = 0; k < 7; ++k) {
      const int r = read_rec(unit);
      got.push_back(r);
      if (r < 0) break;
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 9, -1}));
    ++unit;
  }
}

// READ to the end of the file, BACKSPACE, WRITE: the BACKSPACE goes back
// over the end of file only, and the new record follows the last one.
TEST_F(Positioning, BackspaceAfterTheEndOfFileThenAppend) {
  int unit = 40;
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.what);
    const std::string leaf = "e" + std::to_string(unit);
    ASSERT_EQ(open(unit, unf(leaf.c_str(), t.rectype, t.recl), nullptr, 0, t.options), 0u);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(write_rec(unit, i), 0);
    ASSERT_EQ(zt::rewind(unit), 0);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(read_rec(unit), i);
    ASSERT_EQ(read_rec(unit), -1);
    ASSERT_EQ(zt::backspace(unit), 0);
    ASSERT_EQ(write_rec(unit, 4), 0);
    ASSERT_EQ(zt::rewind(unit), 0);
    std::vector<int> got;
    for (int r = read_rec(unit); r >= 0 && got.size() < 6; r = read_rec(unit)) got.push_back(r);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
    ++unit;
  }
}

// An error other than the end of the file leaves the unit where it is:
// EOF() is still false and BACKSPACE steps back over the record.
TEST_F(Positioning, ErrorOtherThanEndOfFile) {
  ASSERT_EQ(open(1, unf("x.dat")), 0u);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(write_rec(1, i), 0);
  ASSERT_EQ(zt::rewind(1), 0);
  std::int32_t three[3];
  Items it;
  it.block(FOR_TYPE_INT4, three, 12);
  ASSERT_EQ(zt::rseq(1, it), 67);
  EXPECT_EQ(zt::eof(1), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  EXPECT_EQ(read_rec(1), 1);
}

// The same on a formatted file (STREAM_LF lines).
TEST_F(Positioning, FormattedLinesStepBackAndEnd) {
  for_open_block b = file_block(path("t.txt"));
  b.form = FOR_OPEN_FORMATTED;
  ASSERT_EQ(open(1, b), 0u);
  for (const char* line : {"r1", "r2", "r3", "r4", "r5"}) ASSERT_EQ(zt::write_line(1, line), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  std::string s;
  ASSERT_EQ(zt::read_line(1, &s), 0);
  EXPECT_EQ(s, "r4");
  ASSERT_EQ(zt::write_line(1, "r9"), 0);
  ASSERT_EQ(zt::write_line(1, "r10"), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  ASSERT_EQ(zt::endfile(1), 0);
  EXPECT_EQ(zt::eof(1), -1);
  EXPECT_EQ(bytes("t.txt"), "r1\r\nr2\r\nr3\r\nr4\r\nr9\r\n");
  ASSERT_EQ(zt::rewind(1), 0);
  std::vector<std::string> got;
  while (zt::read_line(1, &s) == 0) got.push_back(s);
  EXPECT_EQ(got, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r9"}));
}

// WRITE three records, BACKSPACE, WRITE one: the file is byte for byte
// the first two records and the new one.
TEST_F(Positioning, WriteAfterBackspaceKeepsRecordBefore) {
  int unit = 20;
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.what);
    const std::string a = "a" + std::to_string(unit), b = "b" + std::to_string(unit);
    ASSERT_EQ(open(unit, unf(a.c_str(), t.rectype, t.recl), nullptr, 0, t.options), 0u);
    ASSERT_EQ(open(unit + 20, unf(b.c_str(), t.rectype, t.recl), nullptr, 0, t.options), 0u);
    for (int i : {1, 2, 3}) ASSERT_EQ(write_rec(unit, i), 0);
    ASSERT_EQ(zt::backspace(unit), 0);
    ASSERT_EQ(write_rec(unit, 7), 0);
    for (int i : {1, 2, 7}) ASSERT_EQ(write_rec(unit + 20, i), 0);
    close(unit);
    close(unit + 20);
    EXPECT_EQ(bytes(a.c_str()), bytes(b.c_str()));
    ++unit;
  }
}

// BACKSPACE at the first record does nothing; after the first record has
// been read it goes back to the start; BACKSPACE of a VARIABLE file moves
// back by the previous record's length plus 8.
TEST_F(Positioning, BackspaceNearTheStart) {
  ASSERT_EQ(open(1, unf("s.dat")), 0u);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(write_rec(1, i), 0);
  ASSERT_EQ(zt::rewind(1), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  EXPECT_EQ(read_rec(1), 1);
  ASSERT_EQ(zt::backspace(1), 0);
  EXPECT_EQ(read_rec(1), 1);
  EXPECT_EQ(read_rec(1), 2);
  ASSERT_EQ(zt::backspace(1), 0);
  LUB* u = for__lub_table[lub_slot_of(1)].lub;
  EXPECT_EQ(u->recno, 2);
  EXPECT_EQ(read_rec(1), 2);
  EXPECT_EQ(read_rec(1), 3);
  EXPECT_EQ(read_rec(1), -1);
}

// EOF() before and after the last record.
TEST_F(Positioning, EofBeforeAndAfterTheLastRecord) {
  ASSERT_EQ(open(1, unf("e.dat")), 0u);
  for (int i = 1; i <= 2; ++i) ASSERT_EQ(write_rec(1, i), 0);
  EXPECT_EQ(zt::eof(1), -1);
  ASSERT_EQ(zt::rewind(1), 0);
  EXPECT_EQ(zt::eof(1), 0);
  EXPECT_EQ(read_rec(1), 1);
  EXPECT_EQ(zt::eof(1), 0);
  EXPECT_EQ(read_rec(1), 2);
  EXPECT_EQ(zt::eof(1), -1);
  EXPECT_EQ(read_rec(1), -1);
  EXPECT_EQ(zt::eof(1), -1);
}

// A SEGMENTED file of many records of several segments each: BACKSPACE
// reads the file again from its start and counts whole records.
TEST_F(Positioning, SegmentedFileOfManyRecords) {
  ASSERT_EQ(open(1, unf("m.dat", FOR_OPEN_RT_SEGMENTED, 2)), 0u);
  std::vector<std::int32_t> rec(50);
  for (int i = 1; i <= 300; ++i) {
    for (int k = 0; k < 50; ++k) rec[k] = i * 1000 + k;
    Items it;
    it.block(FOR_TYPE_INT4, rec.data(), 200);  // 25 segments
    ASSERT_EQ(zt::wseq(1, it), 0);
  }
  for (int k = 0; k < 3; ++k) ASSERT_EQ(zt::backspace(1), 0);
  std::int32_t first = 0;
  Items one;
  one.ref(FOR_TYPE_INT4, &first);
  ASSERT_EQ(zt::rseq(1, one), 0);
  EXPECT_EQ(first, 298000);
  ASSERT_EQ(zt::rseq(1, one), 0);
  EXPECT_EQ(first, 299000);
}

// Compatible unformatted records of several blocks: BACKSPACE follows the
// full blocks (129) back to the record's first one.
TEST_F(Positioning, CompatibleRecordsOfSeveralBlocks) {
  ASSERT_EQ(open(1, unf("k.dat"), nullptr, 0, lub_option::UNFORMATTED_IS_COMPAT), 0u);
  std::string recs[3] = {std::string(300, 'a'), std::string(256, 'b'), std::string(129, 'c')};
  for (std::string& r : recs) {
    Items it;
    it.chars(r.data(), static_cast<std::uint32_t>(r.size()));
    ASSERT_EQ(zt::wseq(1, it), 0);
  }
  ASSERT_EQ(zt::backspace(1), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  std::string got(256, ' ');
  Items it;
  it.chars(got.data(), 256);
  ASSERT_EQ(zt::rseq(1, it), 0);
  EXPECT_EQ(got, recs[1]);
  ASSERT_EQ(zt::backspace(1), 0);
  ASSERT_EQ(zt::backspace(1), 0);
  std::string first(300, ' ');
  Items f;
  f.chars(first.data(), 300);
  ASSERT_EQ(zt::rseq(1, f), 0);
  EXPECT_EQ(first, recs[0]);
}

// EOF and BACKSPACE on the console.
TEST_F(Positioning, ConsoleUnits) {
  for_open_block con = file_block("CON");
  con.form = FOR_OPEN_FORMATTED;
  ASSERT_EQ(open(5, con), 0u);
  EXPECT_EQ(zt::eof(5), 587);        // EOF illegal on terminal device
  EXPECT_EQ(zt::backspace(5), 264);  // reported as 23: the file is not on disk
}

// The second compatibility mode: ENDFILE writes an end-of-file record (the
// byte 26), which a later READ reports as the end of the file.
TEST_F(Positioning, EndfileRecordInTheSecondCompatibilityMode) {
  for_open_block b = file_block(path("z.txt"));
  b.form = FOR_OPEN_FORMATTED;
  ASSERT_EQ(open(1, b, nullptr, 0, 0, lub_status::ALT_COMPAT), 0u);
  ASSERT_EQ(zt::write_line(1, "ab"), 0);
  ASSERT_EQ(zt::endfile(1), 0);
  EXPECT_EQ(bytes("z.txt"), "ab\r\n\x1a\r\n");
  ASSERT_EQ(open(2, unf("z.dat", FOR_OPEN_RT_SEGMENTED), nullptr, 0, 0, lub_status::ALT_COMPAT), 0u);
  ASSERT_EQ(write_rec(2, 1), 0);
  ASSERT_EQ(zt::endfile(2), 0);
  const std::string f = bytes("z.dat");
  EXPECT_EQ(f.substr(f.size() - 4), std::string("\x01\x00\x1a\x00", 4));
  ASSERT_EQ(zt::rewind(2), 0);
  EXPECT_EQ(read_rec(2), 1);
  EXPECT_EQ(read_rec(2), -1);
  ASSERT_EQ(zt::rewind(1), 0);
  std::string s;
  ASSERT_EQ(zt::read_line(1, &s), 0);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(zt::read_line(1, &s), -1);
}

TEST_F(Positioning, StatementsOnOtherUnits) {
  EXPECT_EQ(zt::rewind(77), 0);           // never opened: nothing happens
  EXPECT_EQ(zt::backspace(77), 0);
  EXPECT_EQ(zt::eof(78), 606);            // unknown unit number
  for_open_block dir = unf("d.dat", 0, 1);
  dir.access = FOR_OPEN_DIRECT;
  ASSERT_EQ(open(3, dir), 0u);
  EXPECT_EQ(zt::rewind(3), 20);
  EXPECT_EQ(zt::backspace(3), 265);       // reported as 23
  EXPECT_EQ(zt::endfile(3), 33);
  ASSERT_EQ(open(4, unf("fx.dat", FOR_OPEN_RT_FIXED, 1)), 0u);
  EXPECT_EQ(zt::endfile(4), 33);
}

}  // namespace
