// Unformatted READ of damaged files: length words that claim more than the
// file holds, records cut short, segments with bad lengths or control
// words, compatible files with bad framing, and random bytes. Each gets its
// error through IOSTAT=, nothing is allocated for a length the file cannot
// hold, and nothing is read or written outside the caller's variables.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "for_catalog.h"
#include "io/unf_calls.h"

namespace {

using namespace std::string_literals;
using zt::Items;
using zt::le32;

class DamagedFiles : public zt::UnfFiles {
 protected:
  // READ (unit, IOSTAT=) buf(1:n) of the file with the given bytes.
  std::int32_t read_file(int unit, const std::string& content, std::int32_t rectype,
                         std::uint32_t n, std::uint32_t options = 0) {
    const std::string leaf = "d" + std::to_string(unit);
    zt_units::spill(path(leaf.c_str()), content);
    EXPECT_EQ(open(unit, unf(leaf.c_str(), rectype), nullptr, 0, options), 0u);
    guard_.assign(n + 16, 0x5A);
    Items it;
    it.block(FOR_TYPE_INT1, guard_.data() + 8, n);
    const std::int32_t r = zt::rseq(unit, it);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(guard_[i], 0x5A);
      EXPECT_EQ(guard_[n + 8 + i], 0x5A);
    }
    return r;
  }
  std::vector<unsigned char> guard_;
};

TEST_F(DamagedFiles, EachDamageGetsItsError) {
  struct {
    const char* what;
    std::string bytes;
    std::int32_t rectype;
    std::uint32_t options;
    std::int32_t result;
  } cases[] = {
      {"length word of 2 GB in a 16-byte file", le32(0x7FFFFFF0) + "12345678" + le32(8), 0, 0, 39},
      {"length word of 4 GB", le32(0xFFFFFFFF) + "12345678" + le32(8), 0, 0, 39},
      {"record cut short", le32(100) + "1234567890", 0, 0, 39},
      {"length word cut short", "\x08\x00"s, 0, 0, -1},
      {"segment length below 2", "\x00\x00\x03\x00"s, FOR_OPEN_RT_SEGMENTED, 0, 35},
      {"first segment with control word 0", "\x06\x00\x00\x00" "abcd"s, FOR_OPEN_RT_SEGMENTED, 0, 35},
      {"control word out of range", "\x06\x00\x07\x00" "abcd"s, FOR_OPEN_RT_SEGMENTED, 0, 35},
      {"second segment that starts a record",
       "\x04\x00\x01\x00" "ab\x04\x00\x01\x00" "cd"s, FOR_OPEN_RT_SEGMENTED, 0, 35},
      {"compatible file without its K", "\x03" "abc\x03"s, 0, lub_option::UNFORMATTED_IS_COMPAT, 605},
      {"block lengths that differ", "K\x03" "abc\x04"s, 0, lub_option::UNFORMATTED_IS_COMPAT, 605},
      {"block length beyond 129", "K\xC8" "abc"s, 0, lub_option::UNFORMATTED_IS_COMPAT, 605},
      {"record shorter than the items", "K\x02" "ab\x02"s, 0, lub_option::UNFORMATTED_IS_COMPAT, 620},
      {"end byte where a record should be", "K\x82"s, 0, lub_option::UNFORMATTED_IS_COMPAT, -1},
  };
  int unit = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_file(unit, c.bytes, c.rectype, 4, c.options), c.result);
    LUB* u = for__lub_table[lub_slot_of(unit)].lub;
    EXPECT_LT(u->buf_size, 1u << 20);  // nothing was allocated for the claimed length
    close(unit);
    ++unit;
  }
}

// The same damage under an item larger than the buffer, which is read
// straight from the file into the variable.
TEST_F(DamagedFiles, BigItemOfADamagedRecord) {
  struct {
    const char* what;
    std::string bytes;
    std::int32_t result;
  } cases[] = {
      {"length word of 2 GB", le32(0x7FFFFFF0) + "12345678" + le32(8), 39},
      {"record cut short", le32(20000) + std::string(12000, 'x'), 39},
      {"trailing length cut short", le32(20000) + std::string(20000, 'x') + "\1", 39},
      {"length word cut short", "\x08\x00"s, -1},
      {"record shorter than the item", le32(100) + std::string(100, 'y') + le32(100), 67},
  };
  int unit = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_file(unit, c.bytes, 0, 20000), c.result);
    EXPECT_LT(for__lub_table[lub_slot_of(unit)].lub->buf_size, 1u << 20);
    close(unit);
    ++unit;
  }
}

// Random files of every record type read with IOSTAT=: whatever the bytes,
// each READ ends with a result and the variables around the item stay.
TEST_F(DamagedFiles, RandomBytes) {
  std::mt19937 rng(1234);
  const std::int32_t types[] = {0, FOR_OPEN_RT_SEGMENTED, FOR_OPEN_RT_FIXED, FOR_OPEN_RT_STREAM_LF};
  int unit = 100;
  for (int round = 0; round < 200; ++round) {
    std::string content(rng() % 64, '\0');
    for (char& ch : content) ch = static_cast<char>(rng() % 8 == 0 ? rng() % 4 : rng());
    const std::int32_t rt = types[round % 4];
    const std::uint32_t opts = round % 9 == 0 ? lub_option::UNFORMATTED_IS_COMPAT : 0;
    const std::string leaf = "r" + std::to_string(unit);
    zt_units::spill(path(leaf.c_str()), opts ? "K" + content : content);
    ASSERT_EQ(open(unit, unf(leaf.c_str(), opts ? 0 : rt, rt == FOR_OPEN_RT_FIXED ? 1 : 0), nullptr,
                   0, opts), 0u);
    for (int k = 0; k < 6; ++k) {
      std::vector<unsigned char> g(40, 0x5A);
      Items it;
      it.block(FOR_TYPE_INT1, g.data() + 8, 1 + rng() % 20);
      const std::int32_t r = zt::rseq(unit, it);
      for (int i = 0; i < 8; ++i) ASSERT_EQ(g[i], 0x5A);
      if (r != 0) break;
    }
    close(unit);
    ++unit;
  }
}

}  // namespace
