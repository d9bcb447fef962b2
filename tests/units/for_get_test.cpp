// Reading records back: every record type and its framing, end of file and
// the DOS end-of-file mark, read-ahead in blocks and its give-back before a
// write, records longer than the buffer, the direct-access reader, and the
// line feed owed to a console before a read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

using namespace std::string_literals;

// Puts get_record and get_direct_record to work on small files whose bytes each test spells out,
// then checks the record exposed, the status returned and the state left in the LUB. A TempDir
// makes the file, a HandUnit opens it and fills in a LUB, and the reader sets cur and rec_end
// around the record it found. Bytes buffered beyond that record are counted in readahead, and
// sync_position hands them back, so file_pos shows what was really consumed. Each test declares
// its TempDir before its HandUnits, so handles are closed before the directory is removed.
constexpr std::uint32_t kFmt = lub_status::FORMATTED;
constexpr std::uint32_t kUnf = lub_status::UNFORMATTED;

// Owns one fresh directory for the life of a test. Files are written in binary mode, and writing
// the same leaf again truncates it, which the owed-line-feed test needs for an empty output file
// in each round.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array. On
    // failure path_ stays empty and the destructor removes nothing.
    char tmpl[] = "/tmp/zz_get_XXXXXX";
    if (::mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (!path_.empty() && std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path_;
  }
  std::string file(const std::string& leaf, const std::string& bytes) const {
    std::string p = path_ + "/" + leaf;
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return p;
  }
  std::string read(const std::string& p) const {
    std::string out;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return "<missing>";
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) out.append(b, n);
    std::fclose(f);
    return out;
  }

 private:
  std::string path_;
};

// A connected sequential disk unit set up by hand, as OPEN would leave it.
struct HandUnit {
  // The file must exist already, since kOpenExisting creates nothing. status carries FORMATTED or
  // UNFORMATTED plus extras such as DIRECT, and also decides io_kind; mode goes into mode_flags
  // unchanged.
  HandUnit(const std::string& path, std::uint8_t rectype, std::uint32_t rec_bytes,
           std::uint32_t buf_size, std::uint32_t status, std::uint32_t mode = 0) {
    lub.handle = plat::open_file(path.c_str(), plat::kGenericRead | plat::kGenericWrite,
                                 plat::kShareRead | plat::kShareWrite, plat::kOpenExisting,
                                 plat::kAttrNormal);
    void* mem = nullptr;
    // The block is FOR_BUF_SLACK bytes larger than buf_size, but lub.buf_size states only the size
    // without the slack. The growth tests count in that smaller figure.
    if (for__get_vm(buf_size + FOR_BUF_SLACK, 0, &mem) == 0) std::memset(mem, 0, buf_size + FOR_BUF_SLACK);
    lub.buf = static_cast<std::uint8_t*>(mem);
    lub.cur = lub.buf;
    lub.rec_end = lub.buf + rec_bytes;
    lub.buf_size = buf_size;
    lub.rec_bytes = rec_bytes;
    lub.rectype = rectype;
    lub.unit = 10;
    lub.recno = 1;
    lub.device = FOR_DEV_FILE;
    lub.io_kind = (status & kFmt) ? FOR_IO_FMT_SEQ : FOR_IO_UNF_SEQ;
    lub.status_flags = lub_status::CONNECTED | lub_status::SEQUENTIAL | lub_status::DISK | status;
    lub.mode_flags = mode;
  }
  // Closes and frees what the LUB holds now, not what the constructor put there: one test swaps
  // the handle, and a reader may have grown the buffer meanwhile.
  ~HandUnit() {
    plat::close_file(lub.handle);
    for__free_vm(lub.buf);
  }
  std::string record() const {
    return std::string(reinterpret_cast<const char*>(lub.cur), static_cast<size_t>(lub.rec_end - lub.cur));
  }
  std::int64_t file_pos() const {
    std::int64_t p = -1;
    plat::seek_file(lub.handle, 0, plat::kFileCurrent, &p);
    return p;
  }
  LUB lub{};
};

// Reads records until an error, taking each whole; returns them and the
// error.
std::vector<std::string> read_all(HandUnit& u, for_cond_t* last) {
  std::vector<std::string> out;
  for (int i = 0; i < 100; ++i) {
    *last = get_record(&u.lub);
    if (*last != 0) break;
    out.push_back(u.record());
    u.lub.cur = u.lub.rec_end;  // the READ takes the whole record
  }
  return out;
}

// rec_bytes, status and mode go straight to HandUnit. records holds the data as exposed, without
// lengths, padding or line ends, except that a SEGMENTED record keeps its two control bytes.
struct ReadCase {
  const char* what;
  std::uint8_t rectype;
  std::uint32_t rec_bytes, status, mode;
  std::string bytes;
  std::vector<std::string> records;
  for_cond_t end;       // the code after the last record
  std::int32_t marks;   // end-of-file marks passed over (recno advanced)
};

TEST(GetRecord, EachRecordTypeAndItsEnd) {
  // In the SEGMENTED bytes 5 0 1 0 a b c 0, the length 5 covers two control bytes and abc, and the
  // final 0 pads the odd length to an even one. A VARIABLE length of 10 with only five bytes
  // behind it is a read error, yet a header cut to two bytes counts as plain end of file. An
  // unfinished last line is a record for a formatted unit, but not for an unformatted one.
  const ReadCase cases[] = {
      {"FIXED", FOR_RT_FIXED, 4, kUnf, 0, "ABCDEFGH", {"ABCD", "EFGH"}, FOR_S_ENDDURREA, 0},
      {"FIXED cut short", FOR_RT_FIXED, 4, kUnf, 0, "ABCDEF", {"ABCD"}, FOR_S_ERRDURREA, 0},
      {"VARIABLE", FOR_RT_VARIABLE, 16, kUnf, 0, "\3\0\0\0abc\3\0\0\0\0\0\0\0\0\0\0\0"s,
       {"abc", ""}, FOR_S_ENDDURREA, 0},
      {"VARIABLE big-endian", FOR_RT_VARIABLE, 16, kUnf, lub_mode::BIG_ENDIAN_DATA,
       "\0\0\0\3abc\0\0\0\3\0\0\0\1Z\0\0\0\1"s, {"abc", "Z"}, FOR_S_ENDDURREA, 0},
      {"VARIABLE cut short", FOR_RT_VARIABLE, 16, kUnf, 0, "\x0a\0\0\0abcde"s, {}, FOR_S_ERRDURREA, 0},
      {"VARIABLE header cut short", FOR_RT_VARIABLE, 16, kUnf, 0, "\2\0\0\0ab\2\0\0\0\7\0"s, {"ab"},
       FOR_S_ENDDURREA, 0},
      {"VARIABLE ending with the byte 26", FOR_RT_VARIABLE, 16, kUnf, 0,
       "\1\0\0\0X\1\0\0\0\1\0\0\0\x1a\1\0\0\0"s, {"X"}, FOR_S_ENDDURREA, 1},
      {"SEGMENTED with padding", FOR_RT_SEGMENTED, 12, kUnf, 0,
       "\5\0\1\0abc\0\4\0\0\0de\3\0\2\0f\0"s, {"\1\0abc"s, "\0\0de"s, "\2\0f"s}, FOR_S_ENDDURREA, 0},
      {"SEGMENTED end-of-file mark", FOR_RT_SEGMENTED, 12, kUnf, 0, "\3\0\3\0a\0\1\0\x1a\0"s,
       {"\3\0a"s}, FOR_S_ENDDURREA, 1},
      {"SEGMENTED mark without pad", FOR_RT_SEGMENTED, 12, kUnf, 0, "\1\0\x1a"s, {}, FOR_S_ENDDURREA, 1},
      {"SEGMENTED mark, then bytes", FOR_RT_SEGMENTED, 1, kUnf, 0, "\1\0\x1a\x0a\x1a\x0a"s, {},
       FOR_S_ENDDURREA, 1},
      {"SEGMENTED length 0", FOR_RT_SEGMENTED, 12, kUnf, 0, "\0\0\0\0"s, {}, FOR_S_SEGRECFOR, 0},
      {"STREAM", FOR_RT_STREAM, 16, kUnf, 0, "hello", {"hello"}, FOR_S_ENDDURREA, 0},
      {"STREAM_LF with CR LF", FOR_RT_STREAM_LF, 16, kFmt, 0, "ab\r\n\r\ncd\r\n", {"ab", "", "cd"},
       FOR_S_ENDDURREA, 0},
      {"STREAM_LF with LF, last line open", FOR_RT_STREAM_LF, 16, kFmt, 0, "ab\ncd", {"ab", "cd"},
       FOR_S_ENDDURREA, 0},
      {"unformatted STREAM_LF, last line open", FOR_RT_STREAM_LF, 16, kUnf, 0, "ab\r\ncd", {"ab"},
       FOR_S_ENDDURREA, 0},
      {"STREAM_CR keeps LF", FOR_RT_STREAM_CR, 16, kFmt, 0, "ab\rc\nd\r", {"ab", "c\nd"},
       FOR_S_ENDDURREA, 0},
      {"formatted line of byte 26", FOR_RT_STREAM_LF, 16, kFmt, 0, "ab\r\n\x1a\r\nzz\r\n",
       {"ab"}, FOR_S_ENDDURREA, 1},
      {"formatted byte 26 at the end", FOR_RT_STREAM_LF, 16, kFmt, 0, "ab\n\x1a", {"ab"},
       FOR_S_ENDDURREA, 1},
      {"unformatted FIXED keeps byte 26", FOR_RT_FIXED, 1, kUnf, 0, "\x1a", {"\x1a"},
       FOR_S_ENDDURREA, 0},
      {"COMPAT formatted direct FIXED", FOR_RT_FIXED, 4, kFmt | lub_status::DIRECT, lub_mode::COMPAT,
       "AB\r\nCD\r\n", {"AB", "CD"}, FOR_S_ENDDURREA, 0},
      {"empty VARIABLE file", FOR_RT_VARIABLE, 16, kUnf, 0, "", {}, FOR_S_ENDDURREA, 0},
      {"empty STREAM_LF file", FOR_RT_STREAM_LF, 16, kFmt, 0, "", {}, FOR_S_ENDDURREA, 0},
  };
  TempDir dir;
  int n = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    HandUnit u(dir.file("f" + std::to_string(n++), c.bytes), c.rectype, c.rec_bytes, 64, c.status,
               c.mode);
    for_cond_t last = 0;
    EXPECT_EQ(read_all(u, &last), c.records);
    EXPECT_EQ(last, c.end);
    // HandUnit starts recno at 1, and get_record does not advance it for ordinary records, so the
    // difference is exactly the number of marks passed.
    EXPECT_EQ(u.lub.recno, 1 + c.marks);
    EXPECT_EQ(u.lub.cur, u.lub.rec_end) << "a failed read leaves no record to take";
  }
}

TEST(GetRecord, BrokenRecordStaysUnread) {
  // A record cut short by the end of the file stays unread: its bytes are
  // kept as read ahead, so a second READ meets the same error and a WRITE
  // that follows starts where the broken record began.
  TempDir dir;
  // The header promises 10 bytes and the file ends after 3. All 4 + 3 = 7 bytes stay read ahead,
  // so giving them back moves the position from 7 to 0.
  HandUnit u(dir.file("f", "\x0a\0\0\0abc"s), FOR_RT_VARIABLE, 16, 64, kUnf);
  EXPECT_EQ(get_record(&u.lub), FOR_S_ERRDURREA);
  EXPECT_EQ(get_record(&u.lub), FOR_S_ERRDURREA);
  EXPECT_EQ(u.lub.readahead, 7);
  EXPECT_EQ(u.lub.rec_end, u.lub.cur) << "no record exposed after a failure";
  ASSERT_EQ(sync_position(&u.lub, 0), 0u);
  EXPECT_EQ(u.file_pos(), 0);
}

TEST(GetRecord, FailedReadIsAReadErrorWithTheSystemError) {
  TempDir dir;
  const std::string p = dir.file("f", "data\n");
  for (std::uint8_t rectype : {FOR_RT_FIXED, FOR_RT_VARIABLE, FOR_RT_STREAM, FOR_RT_STREAM_LF}) {
    SCOPED_TRACE(static_cast<int>(rectype));
    HandUnit u(p, rectype, 4, 64, kFmt);
    // The handle is swapped for one opened for writing only, so the system itself refuses the read
    // and there is a real error code to record.
    plat::close_file(u.lub.handle);
    u.lub.handle = plat::open_file(p.c_str(), plat::kGenericWrite, plat::kShareRead | plat::kShareWrite,
                                   plat::kOpenExisting, plat::kAttrNormal);
    EXPECT_EQ(get_record(&u.lub), FOR_S_ERRDURREA);
    EXPECT_NE(u.lub.os_error, 0u);
  }
}

TEST(GetRecord, FixedRecordsAreServedFromOneBlock) {
  // 200 FIXED records of 100 bytes, an 8192-byte buffer: 81 records from the
  // first block, the rest of the 82nd joined with the next block.
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += std::string(100, static_cast<char>('A' + i % 26));
  TempDir dir;
  HandUnit u(dir.file("f", bytes), FOR_RT_FIXED, 100, 8192, kUnf);
  const std::uint32_t before = for__get_read_calls;
  for (int i = 0; i < 81; ++i) {
    ASSERT_EQ(get_record(&u.lub), 0u) << i;
    ASSERT_EQ(u.record(), bytes.substr(100 * i, 100));
  }
  EXPECT_EQ(for__get_read_calls - before, 1u);
  // 81 records use 8100 of the 8192 bytes. The 92 left over are the head of record 82, which lacks
  // 8 bytes and so forces the second read.
  EXPECT_EQ(u.lub.readahead, 8192 - 8100);
  EXPECT_EQ(u.lub.ra_pos, u.lub.buf + 8100);
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), bytes.substr(8100, 100));
  EXPECT_EQ(for__get_read_calls - before, 2u);
  EXPECT_EQ(u.lub.cur, u.lub.buf) << "the incomplete tail was moved to the buffer's start";
}

TEST(GetRecord, ReadAheadStateAsTheWriterExpectsIt) {
  // After a record: READ_AHEAD, ra_pos after the record's framing and
  // readahead counting the rest, so that the file position minus readahead
  // is what the program has consumed.
  struct Case {
    std::uint8_t rectype;
    std::uint32_t status;
    std::string bytes;
    // Bytes taken by the first record with its framing: 3 + CR LF = 5 for the line, 4 + 2 + 4 = 10
    // for VARIABLE, 2 + 3 + 1 pad = 6 for SEGMENTED, and 4 for FIXED, which has no framing.
    std::int64_t consumed;
  } cases[] = {
      {FOR_RT_STREAM_LF, kFmt, "one\r\ntwo\r\n", 5},
      {FOR_RT_VARIABLE, kUnf, "\2\0\0\0ab\2\0\0\0\1\0\0\0c\1\0\0\0"s, 10},
      {FOR_RT_SEGMENTED, kUnf, "\3\0\3\0a\0\3\0\3\0b\0"s, 6},
      {FOR_RT_FIXED, kUnf, "abcdefgh", 4},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    HandUnit u(dir.file("f" + std::to_string(n++), c.bytes), c.rectype, 4, 64, c.status);
    ASSERT_EQ(get_record(&u.lub), 0u);
    EXPECT_TRUE(u.lub.status_flags & lub_status::READ_AHEAD);
    // The block was read from offset 0 of the file, so an offset in the buffer equals the offset
    // in the file here.
    EXPECT_EQ(u.lub.ra_pos, u.lub.buf + c.consumed);
    EXPECT_EQ(u.file_pos() - u.lub.readahead, c.consumed);
    ASSERT_EQ(sync_position(&u.lub, 0), 0u);
    EXPECT_EQ(u.file_pos(), c.consumed) << "the bytes read ahead went back to the file";
  }
}

TEST(GetRecord, StreamGivesBackWhatWasNotTaken) {
  TempDir dir;
  HandUnit u(dir.file("f", "0123456789"), FOR_RT_STREAM, 16, 64, kUnf);
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), "0123456789");
  // Moving cur is how a READ tells what it took. The second get_record starts from there, and as
  // none of its 7 bytes are taken, sync_position gives all of them back: 10 - 7 = 3.
  u.lub.cur += 3;  // the READ took three bytes
  ASSERT_EQ(get_record(&u.lub), 0u) << "the rest is served without a read";
  EXPECT_EQ(u.record(), "3456789");
  ASSERT_EQ(sync_position(&u.lub, 0), 0u);
  EXPECT_EQ(u.file_pos(), 3);
}

TEST(GetRecord, LongLineDoublesTheBuffer) {
  // A 20000-byte line read with an 8192-byte buffer: 16384, then 32768.
  const std::string line(20000, 'x');
  TempDir dir;
  // The record length of 133 does not limit a formatted line. With CR LF the line needs 20002
  // bytes, more than 16384, hence the second doubling. The record after it shows that reading goes
  // on at the right byte.
  HandUnit u(dir.file("f", line + "\r\nnext\r\n"), FOR_RT_STREAM_LF, 133, 8192, kFmt);
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), line);
  EXPECT_EQ(u.lub.buf_size, 32768u);
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), "next");
}

TEST(GetRecord, LongRecordsThatMayAndMayNotGrow) {
  TempDir dir;
  const std::string data(300, 'v');
  {  // VARIABLE: the buffer grows to the record and its framing plus 4.
    // The bytes 2c 01 are 300, low byte first. The record, its two 4-byte lengths and the extra 4
    // make 300 + 8 + 4 = 312.
    HandUnit u(dir.file("v", "\x2c\x01\0\0"s + data + "\x2c\x01\0\0"s), FOR_RT_VARIABLE, 16, 64, kUnf);
    ASSERT_EQ(get_record(&u.lub), 0u);
    EXPECT_EQ(u.record(), data);
    EXPECT_EQ(u.lub.buf_size, 312u);
  }
  {  // SEGMENTED: no growth.
    HandUnit u(dir.file("s", "\x2e\x01\3\0"s + data), FOR_RT_SEGMENTED, 16, 64, kUnf);
    EXPECT_EQ(get_record(&u.lub), FOR_S_INPRECTOO);
  }
  {  // No memory to grow: error 22, the buffer as it was.
    HandUnit u(dir.file("m", "\x2c\x01\0\0"s + data + "\x2c\x01\0\0"s), FOR_RT_VARIABLE, 16, 64, kUnf);
    // Zero makes the next allocation fail and -1 switches that off. It is set only after HandUnit
    // has allocated its own buffer, and reset at once so that later blocks can allocate.
    for__vm_fail_after = 0;
    EXPECT_EQ(get_record(&u.lub), FOR_S_INPRECTOO);
    for__vm_fail_after = -1;
    EXPECT_EQ(u.lub.buf_size, 64u);
  }
  {  // A line with no memory to grow.
    HandUnit u(dir.file("l", std::string(100, 'l') + "\n"), FOR_RT_STREAM_LF, 16, 64, kFmt);
    for__vm_fail_after = 0;
    EXPECT_EQ(get_record(&u.lub), FOR_S_INPRECTOO);
    for__vm_fail_after = -1;
  }
  {  // A length the file cannot hold is a short record, and nothing is allocated for it.
    HandUnit u(dir.file("h", "\0\0\0\x7f"s + data), FOR_RT_VARIABLE, 16, 64, kUnf);
    EXPECT_EQ(get_record(&u.lub), FOR_S_ERRDURREA);
    EXPECT_EQ(u.lub.buf_size, 64u);
  }
}

TEST(GetRecord, FixedItemGoesStraightIntoTheVariable) {
  // READ (1) BUF, where BUF is exactly one record long.
  TempDir dir;
  HandUnit u(dir.file("f", "abcdefghijkl"), FOR_RT_FIXED, 4, 64, kUnf);
  char item[4];
  u.lub.item_addr = item;
  u.lub.item_len = 4;
  // The flag asks for a transfer straight to item_addr. The reader leaves it set when it did that
  // and clears it when the record went through the buffer, so the caller has to test the flag
  // before looking for its data.
  u.lub.mode_flags |= lub_mode::DIRECT_READ_ITEM;
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(std::string(item, 4), "abcd");
  EXPECT_TRUE(u.lub.mode_flags & lub_mode::DIRECT_READ_ITEM);
  EXPECT_EQ(u.file_pos(), 4) << "nothing read ahead";
  u.lub.item_len = 2;  // the start of a record: the rest goes into the buffer
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_EQ(std::string(item, 2), "ef");
  EXPECT_TRUE(u.lub.mode_flags & lub_mode::DIRECT_READ_ITEM);
  EXPECT_EQ(u.record(), "gh");
  EXPECT_EQ(u.file_pos(), 8) << "nothing read ahead";
  u.lub.item_len = 5;  // more than a record: through the buffer
  ASSERT_EQ(get_record(&u.lub), 0u);
  EXPECT_FALSE(u.lub.mode_flags & lub_mode::DIRECT_READ_ITEM);
  EXPECT_EQ(u.record(), "ijkl");
}

TEST(GetRecord, WaitingBufferedOutputIsWrittenBeforeReading) {
  TempDir dir;
  std::string p = dir.file("f", "");
  HandUnit u(p, FOR_RT_STREAM_LF, 16, 64, kFmt);
  // Imitates what a buffered WRITE leaves behind: five bytes from buf up to pend_end, with
  // OUT_PENDING set. They must go out first because the read uses the same buffer. The file
  // position is then 5, the end of the file, which explains the status expected.
  std::memcpy(u.lub.buf, "out\r\n", 5);
  u.lub.pend_end = u.lub.buf + 5;
  u.lub.status_flags |= lub_status::OUT_PENDING;
  EXPECT_EQ(get_record(&u.lub), FOR_S_ENDDURREA);
  EXPECT_EQ(dir.read(p), "out\r\n");
}

// ---- The owed line feed ---------------------------------------------------------------

struct OwedCase {
  const char* what;
  // cr_owed says the last record still lacks its line feed. line_open says a prompt left its line
  // open for the reply, so nothing is written, but the mark is cleared all the same.
  std::uint8_t cr_owed, line_open;
  std::string written;
};

TEST(GetRecord, OwedLineFeedGoesThroughTheLastWriter) {
  const OwedCase cases[] = {
      {"normal record before", 1, 0, "\n"},
      {"prompt with $ before", 0, 1, ""},
      {"nothing owed", 0, 0, ""},
  };
  TempDir dir;
  for (const OwedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = dir.file("out", "");
    HandUnit writer(out, FOR_RT_STREAM_LF, 16, 64, kFmt);
    HandUnit reader(dir.file("in", "reply\n"), FOR_RT_STREAM_LF, 16, 64, kFmt);
    for_shared_file sf{};
    sf.cr_owed = c.cr_owed;
    sf.line_open = c.line_open;
    sf.term_fresh = 1;
    // Only the reader is tied to the shared state. The writer is reached through last_writer, so
    // the line feed lands in the file out and not in the file being read.
    sf.last_writer = &writer.lub;
    reader.lub.share = &sf;
    ASSERT_EQ(get_record(&reader.lub), 0u);
    EXPECT_EQ(reader.record(), "reply");
    EXPECT_EQ(dir.read(out), c.written);
    EXPECT_EQ(sf.cr_owed + sf.line_open + sf.term_fresh, 0);
  }
}

TEST(GetRecord, FailedOwedLineFeedIsAWriteError) {
  TempDir dir;
  HandUnit reader(dir.file("in", "reply\n"), FOR_RT_STREAM_LF, 16, 64, kFmt);
  LUB broken{};
  // The bad handle makes writing the line feed fail. The system error is expected in the reader's
  // LUB, since the reader's statement is the one that fails.
  broken.handle = 9999;  // not open
  for_shared_file sf{};
  sf.cr_owed = 1;
  sf.last_writer = &broken;
  reader.lub.share = &sf;
  EXPECT_EQ(get_record(&reader.lub), FOR_S_ERRDURWRI);
  EXPECT_NE(reader.lub.os_error, 0u);
  EXPECT_EQ(sf.cr_owed, 1) << "still owed";
}

// ---- The direct-access reader --------------------------------------------------------

TEST(GetDirectRecord, RecordsByNumber) {
  TempDir dir;
  // Record r starts at (r - 1) * 10, so record 3 is at 20. Record 5 would start at 40, exactly the
  // file's size, and is reported as a record that does not exist, not as end of file.
  HandUnit u(dir.file("d", "rec1......rec2......rec3......rec4......"), FOR_RT_FIXED, 10, 64,
             kUnf | lub_status::DIRECT);
  for (int r : {3, 1, 4}) {
    u.lub.recno = r;
    ASSERT_EQ(get_direct_record(&u.lub), 0u);
    EXPECT_EQ(u.record(), "rec" + std::to_string(r) + "......");
  }
  u.lub.recno = 5;
  EXPECT_EQ(get_direct_record(&u.lub), FOR_S_ATTACCNON);
  // The offset is 2147483646 * 10 = 21474836460. Cut to 32 bits it would come out as -20, so the
  // arithmetic has to be wider.
  u.lub.recno = 0x7FFFFFFF;  // far beyond the end, offset beyond 32 bits
  EXPECT_EQ(get_direct_record(&u.lub), FOR_S_ATTACCNON);
}

TEST(GetDirectRecord, RelativeRecordMarks) {
  // A RELATIVE file with one-byte record marks: 64 deleted, 0 never written.
  TempDir dir;
  // The mark is the first of the 4 bytes in rec_bytes: a blank for a live record, the character @
  // for 64. It stays part of the record exposed, as the last check shows.
  HandUnit u(dir.file("r", " abc@def\0\0\0\0 ghi"s), FOR_RT_FIXED, 4, 64, kUnf | lub_status::DIRECT |
             lub_status::ALT_COMPAT);
  u.lub.org = FOR_ORG_RELATIVE;
  const for_cond_t expected[] = {0, FOR_S_ATTACCNON, FOR_S_ATTACCNON, 0};
  for (int r = 1; r <= 4; ++r) {
    u.lub.recno = r;
    EXPECT_EQ(get_direct_record(&u.lub), expected[r - 1]) << r;
  }
  EXPECT_EQ(u.record(), " ghi");
}

TEST(GetDirectRecord, SingleItemAndShortLastRecord) {
  TempDir dir;
  HandUnit u(dir.file("d", "rec1rec2re"), FOR_RT_FIXED, 4, 64, kUnf | lub_status::DIRECT);
  char item[4];
  u.lub.item_addr = item;
  u.lub.item_len = 4;
  u.lub.mode_flags |= lub_mode::DIRECT_READ_ITEM;
  u.lub.recno = 2;
  ASSERT_EQ(get_direct_record(&u.lub), 0u);
  EXPECT_EQ(std::string(item, 4), "rec2");
  EXPECT_TRUE(u.lub.mode_flags & lub_mode::DIRECT_READ_ITEM);
  u.lub.recno = 3;
  EXPECT_EQ(get_direct_record(&u.lub), FOR_S_INPSTAREQ) << "the item wants more than is there";
  // Record 3 has only the bytes 9 and 10 of the file. Without the flag it is served through the
  // buffer at that short length, where the 4-byte item was refused.
  u.lub.mode_flags &= ~lub_mode::DIRECT_READ_ITEM;
  ASSERT_EQ(get_direct_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), "re") << "a record cut short by the end of the file";
}

TEST(GetDirectRecord, ReadAfterSequentialReadAheadStartsClean) {
  TempDir dir;
  HandUnit u(dir.file("d", "aaaabbbbcccc"), FOR_RT_FIXED, 4, 64, kUnf | lub_status::DIRECT);
  // This read brings all 12 bytes into the buffer and leaves 8 counted as read ahead. The direct
  // read moves the file position, so it has to drop that count; otherwise a later sync_position
  // would step back by bytes that no longer lie before the position.
  ASSERT_EQ(get_record(&u.lub), 0u);
  u.lub.recno = 3;
  ASSERT_EQ(get_direct_record(&u.lub), 0u);
  EXPECT_EQ(u.record(), "cccc");
  EXPECT_FALSE(u.lub.status_flags & lub_status::READ_AHEAD);
  EXPECT_EQ(u.lub.readahead, 0);
}

}  // namespace
