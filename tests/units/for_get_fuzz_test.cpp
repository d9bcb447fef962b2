// Random bytes read as files of every record type: every call ends in a
// record inside the buffer or in an error code, the reader always comes to
// an end, and nothing outside the buffer is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/plat_file.h"

namespace {

// Must outlive the units that read its files; the tests declare it first, so it is destroyed last.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zz_getfuzz_XXXXXX";
    // `mkdtemp` replaces the X characters in place, hence the writable array. On failure `path_`
    // stays empty, and the destructor then runs no command.
    if (::mkdtemp(tmpl)) path_ = tmpl;
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (!path_.empty() && std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path_;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The conditions a read may end with. An allocation failure set up by the sequential test has to
// end in one of these as well.
bool allowed(for_cond_t c) {
  return c == FOR_S_ENDDURREA || c == FOR_S_ERRDURREA || c == FOR_S_INPRECTOO ||
         c == FOR_S_SEGRECFOR || c == FOR_S_ATTACCNON || c == FOR_S_INPSTAREQ;
}

// Random contents, biased towards the bytes that framing cares about.
std::string random_bytes(std::mt19937& rng, size_t n) {
  // The last entry is a character literal because 0xff in a braced list would be a narrowing
  // conversion where `char` is signed.
  static const char special[] = {0, 1, 2, 3, 10, 13, 26, 0x7f, '\xff'};
  std::string s(n, '\0');
  // About one byte in three comes from the list; the others can take any value.
  for (char& ch : s)
    ch = (rng() % 3 == 0) ? special[rng() % sizeof special] : static_cast<char>(rng());
  return s;
}

// A unit set up without OPEN. It owns its file handle and its buffer and gives both back in the
// destructor, so it must not be copied.
struct FuzzUnit {
  FuzzUnit(const std::string& path, std::mt19937& rng) {
    static const std::uint8_t types[] = {FOR_RT_FIXED, FOR_RT_VARIABLE, FOR_RT_VARIABLE_2, FOR_RT_SEGMENTED,
                                         FOR_RT_STREAM, FOR_RT_STREAM_LF, FOR_RT_STREAM_CR};
    // The file must exist already: the tests write and close it before they build the unit.
    lub.handle = plat::open_file(path.c_str(), plat::kGenericRead, plat::kShareRead, plat::kOpenExisting,
                                 plat::kAttrNormal);
    // The buffer gets 4 to 303 bytes and the record length 1 up to that size, so a full record
    // always fits. Small sizes force records to cross buffer loads.
    lub.buf_size = 4 + rng() % 300;
    lub.rec_bytes = 1 + rng() % lub.buf_size;
    void* mem = nullptr;
    if (for__get_vm(lub.buf_size + FOR_BUF_SLACK, 0, &mem) != 0) std::abort();
    lub.buf = static_cast<std::uint8_t*>(mem);
    // The unit starts with an empty record and nothing read yet.
    lub.cur = lub.rec_end = lub.buf;
    lub.rectype = types[rng() % sizeof types];
    lub.recno = 1;
    lub.device = FOR_DEV_FILE;
    lub.status_flags = lub_status::CONNECTED | lub_status::SEQUENTIAL | lub_status::DISK |
                       ((rng() & 1) ? lub_status::FORMATTED : lub_status::UNFORMATTED) |
                       ((rng() % 4 == 0) ? lub_status::DIRECT : 0);
    lub.mode_flags = ((rng() & 1) ? lub_mode::BIG_ENDIAN_DATA : 0) | ((rng() % 4 == 0) ? lub_mode::COMPAT : 0);
    if (rng() % 4 == 0) {
      lub.status_flags |= lub_status::ALT_COMPAT;
      lub.org = FOR_ORG_RELATIVE;
    }
  }
  ~FuzzUnit() {
    plat::close_file(lub.handle);
    for__free_vm(lub.buf);
  }
  // The record lies inside the buffer and the bytes read ahead after it.
  void check_record() const {
    const std::uint8_t* end = lub.buf + lub.buf_size;
    // A failed ASSERT returns from this method only; the calling loop goes on, though the test
    // counts as failed.
    ASSERT_LE(lub.buf, lub.cur);
    ASSERT_LE(lub.cur, lub.rec_end);
    ASSERT_LE(lub.rec_end, end);
    // `&` binds tighter than `&&`, so the flag is tested first. The count is checked before it is
    // added to `ra_pos`.
    if (lub.status_flags & lub_status::READ_AHEAD && lub.rectype != FOR_RT_STREAM) {
      ASSERT_GE(lub.readahead, 0);
      ASSERT_LE(lub.buf, lub.ra_pos);
      ASSERT_LE(lub.ra_pos + lub.readahead, end);
    }
    // `volatile` keeps the compiler from dropping the loop, so a memory checker sees each byte
    // being read.
    volatile std::uint32_t sum = 0;  // touch every byte of the record
    for (const std::uint8_t* p = lub.cur; p < lub.rec_end; ++p) sum = sum + *p;
  }
  LUB lub{};
};

TEST(GetFuzz, SequentialReadsOfRandomFiles) {
  TempDir dir;
  // The fixed seed gives the same files and units on each run, so the round number in a message is
  // enough to find a failure again.
  std::mt19937 rng(20260611);
  for (int round = 0; round < 3000; ++round) {
    const std::string name = dir.path() + "/f" + std::to_string(round % 8);
    const std::string bytes = random_bytes(rng, rng() % 700);
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    FuzzUnit u(name, rng);
    // In about one round of 16 an allocation failure is armed, and only after the unit has its own
    // buffer, since the constructor aborts when it gets none.
    if (rng() % 16 == 0) for__vm_fail_after = static_cast<int>(rng() % 2);
    // Each record uses at least one byte of the file, so the file's size
    // bounds the number of records.
    size_t records = 0;
    // Allows two calls more than the file has bytes, so a reader that gives back too many records
    // is caught by the check after the loop.
    for (size_t i = 0; i <= bytes.size() + 1; ++i) {
      const for_cond_t c = get_record(&u.lub);
      if (c != 0) {
        ASSERT_TRUE(allowed(c)) << std::hex << c << " round " << round;
        // A failed read must leave an empty record.
        ASSERT_EQ(u.lub.cur, u.lub.rec_end) << "round " << round;
        // Any error other than the end of file stops the round; after an end of file about half
        // the time reading goes on.
        if (c != FOR_S_ENDDURREA || rng() % 2) break;
        continue;  // read on past an end-of-file mark
      }
      u.check_record();
      // Marks the record as taken whole before the next read.
      u.lub.cur = u.lub.rec_end;
      ++records;
    }
    // Disarmed before the next round, whose constructor would otherwise abort.
    for__vm_fail_after = -1;
    EXPECT_LE(records, bytes.size()) << "round " << round;
  }
}

TEST(GetFuzz, DirectReadsOfRandomFiles) {
  TempDir dir;
  std::mt19937 rng(7);
  for (int round = 0; round < 1000; ++round) {
    const std::string name = dir.path() + "/d";
    const std::string bytes = random_bytes(rng, rng() % 400);
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    FuzzUnit u(name, rng);
    // Overrides the random type: the direct test uses fixed-length records only.
    u.lub.rectype = FOR_RT_FIXED;
    u.lub.status_flags |= lub_status::DIRECT;
    char item[400];
    // In about a third of the rounds an item address is supplied too. `rec_bytes` is at most 303,
    // so the 400 bytes of `item` hold any record.
    if (rng() % 3 == 0) {
      u.lub.item_addr = item;
      u.lub.item_len = u.lub.rec_bytes;
      u.lub.mode_flags |= lub_mode::DIRECT_READ_ITEM;
    }
    for (int i = 0; i < 6; ++i) {
      // Numbers run from -1 to 6, which takes in values below the first record and, in short
      // files, records past the end.
      u.lub.recno = static_cast<std::int32_t>(rng() % 8) - 1;
      const for_cond_t c = get_direct_record(&u.lub);
      if (c != 0) {
        ASSERT_TRUE(allowed(c)) << std::hex << c;
        continue;
      }
      u.check_record();
    }
  }
}

}  // namespace
