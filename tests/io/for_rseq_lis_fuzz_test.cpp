// List-directed READ on arbitrary input: every statement ends with a value,
// the end of the file or the syntax or conversion error, never with a crash,
// a hang, a read outside the record or a write outside an item.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_lub.h"
#include "for_rseq_lis.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using zt::Items;

constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kBit18 = 1u << 18;

bool allowed(std::int32_t r) { return r == 0 || r == -1 || r == 59 || r == 64; }

// READ (file, *) items, the internal file being the records of `reclen`
// bytes of `bytes`, in a heap block of exactly that size so that a read past
// it is caught.
std::int32_t read_internal(const std::string& bytes, std::uint32_t reclen,
                           const std::function<void(Items&)>& add, std::uint32_t cw) {
  const std::uint32_t count = reclen ? static_cast<std::uint32_t>(bytes.size()) / reclen : 0;
  std::vector<char> file(bytes.begin(), bytes.begin() + static_cast<long>(count * reclen));
  Items items;
  items.block_len(56, file.data(), count * reclen, reclen);
  add(items);
  items.end();
  for_stmt_block blk{};
  std::int32_t r = for_read_int_lis(&blk, cw, items.desc(), items.args());
  EXPECT_EQ(blk.lub, nullptr);
  return r;
}

// Items with guard bytes around each of them.
struct Guarded {
  static constexpr std::uint8_t kGuard = 0xC3;
  std::vector<std::uint8_t> mem = std::vector<std::uint8_t>(4096, kGuard);
  struct Slot {
    size_t at, len;
  };
  std::vector<Slot> slots;
  size_t next = 8;
  std::uint8_t* take(size_t len) {
    slots.push_back({next, len});
    std::uint8_t* p = mem.data() + next;
    std::memset(p, 0, len);
    next += len + 8;
    return p;
  }
  bool guards_intact() const {
    size_t from = 0;
    for (const Slot& s : slots) {
      for (size_t i = from; i < s.at; ++i)
        if (mem[i] != kGuard) return false;
      from = s.at + s.len;
    }
    for (size_t i = from; i < mem.size(); ++i)
      if (mem[i] != kGuard) return false;
    return true;
  }
};

constexpr std::uint8_t kTypes[] = {
    FOR_TYPE_INT1,     FOR_TYPE_UINT1,    FOR_TYPE_INT2,  FOR_TYPE_INT4,    FOR_TYPE_INT8,
    FOR_TYPE_UINT8,    FOR_TYPE_LOGICAL,  FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL8, FOR_TYPE_REAL4,
    FOR_TYPE_REAL8,    FOR_TYPE_COMPLEX4, FOR_TYPE_COMPLEX8, FOR_TYPE_CHARACTER, FOR_TYPE_REAL16,
};

std::uint32_t size_of(std::uint8_t type) {
  switch (type) {
    case FOR_TYPE_INT1: case FOR_TYPE_UINT1: case FOR_TYPE_LOGICAL1: return 1;
    case FOR_TYPE_INT2: return 2;
    case FOR_TYPE_INT8: case FOR_TYPE_UINT8: case FOR_TYPE_LOGICAL8: case FOR_TYPE_REAL8:
    case FOR_TYPE_COMPLEX4: return 8;
    case FOR_TYPE_COMPLEX8: case FOR_TYPE_REAL16: return 16;
    default: return 4;
  }
}

// Input made mostly of the characters the scanner cares about.
std::string random_text(std::mt19937& rng, size_t len) {
  static const char kAlphabet[] = "0123456789+-.eEdDqQ,,,/ '\"\"''()(**  \t\nTtFfxN\0\xff\x1a\r";
  std::string s;
  for (size_t i = 0; i < len; ++i) {
    if (rng() % 8 == 0) s += static_cast<char>(rng() & 0xFF);
    else s += kAlphabet[rng() % (sizeof kAlphabet - 1)];
  }
  return s;
}

TEST(ListReadFuzz, RandomRecordsAndItems) {
  std::mt19937 rng(20261222);
  for (int n = 0; n < 20000; ++n) {
    const std::uint32_t reclen = rng() % 24;
    const size_t recs = 1 + rng() % 4;
    const std::string text = random_text(rng, reclen * recs);
    Guarded g;
    const int count = 1 + static_cast<int>(rng() % 6);
    const std::uint32_t cw = kIostat | (rng() % 2 ? kBit18 : 0);
    const std::int32_t r = read_internal(text, reclen, [&](Items& items) {
      for (int i = 0; i < count; ++i) {
        const std::uint8_t type = kTypes[rng() % (sizeof kTypes)];
        if (type == FOR_TYPE_CHARACTER) {
          const std::uint32_t len = rng() % 12;
          items.chars(g.take(len), len);
        } else {
          items.ref(type, g.take(size_of(type)));
        }
      }
    }, cw);
    ASSERT_TRUE(allowed(r)) << r << " on [" << text << "] records of " << reclen;
    ASSERT_TRUE(g.guards_intact()) << "[" << text << "]";
  }
}

TEST(ListReadFuzz, LargeAndUnendingInput) {
  std::int32_t i = 5;
  char s[8];
  struct Case {
    std::string text;
    std::uint32_t reclen;
    bool character;
    std::int32_t result;
  };
  const Case cases[] = {
      {std::string(1000000, ' '), 1000000, false, -1},
      {std::string(999999, ' ') + "7", 1000000, false, 0},
      {std::string(1000000, ' '), 1, false, -1},             // a million blank records
      {std::string(1000000, '9'), 1000000, false, 59},
      {"'" + std::string(999999, 'a'), 1000, true, 59},      // over 2048 before the end
      {"'" + std::string(1999, 'a'), 1, true, -1},            // unterminated
      {"99999999999*", 12, false, 59},
      {"99999999999999999999999999999*5", 31, false, 59},
      {"2147483647*", 11, false, 0},
      {"(" + std::string(500000, ' ') + "1," + std::string(500000, ' ') + "2)", 1000005, false, 64},
      {std::string(300000, ','), 1, false, 0},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_internal(c.text, c.reclen, [&](Items& items) {
      if (c.character) items.chars(s, 8); else items.ref(FOR_TYPE_INT4, &i);
    }, kIostat), c.result) << c.text.substr(0, 40);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

class ListReadFuzzFile : public zt_units::UnitFiles {};

TEST_F(ListReadFuzzFile, BinaryJunkInAFile) {
  std::mt19937 rng(7);
  const std::string name = path("junk.bin");
  for (int n = 0; n < 200; ++n) {
    std::string bytes(rng() % 3000, '\0');
    for (char& ch : bytes) ch = static_cast<char>(rng() % 3 ? rng() & 0xFF : "1 ,'\n("[rng() % 6]);
    zt_units::spill(name, bytes);
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    ASSERT_EQ(open(10, b), 0u);
    for (int k = 0; k < 4; ++k) {
      double d[3];
      char s[5];
      std::int32_t i;
      Items items;
      items.block(FOR_TYPE_REAL8, d, sizeof d).chars(s, 5).ref(FOR_TYPE_INT4, &i).end();
      for_stmt_block blk{};
      const std::int32_t r = for_read_seq_lis(&blk, 10, kIostat | (k % 2 ? kBit18 : 0),
                                              items.desc(), items.args());
      ASSERT_TRUE(allowed(r)) << r;
      ASSERT_EQ(blk.lub, nullptr);
    }
    close(10);
  }
}

}  // namespace

namespace {

// Statements that end through a bad descriptor in an item call, or an error
// at the start, give their token buffers back: the leak checker of the
// sanitizer build would see any that were lost.
TEST(ListReadFuzz, EveryWayOutOfAStatementGivesTheTokenBufferBack) {
  char text[] = "'a''b' 1 2 3";
  for (int n = 0; n < 100; ++n) {
    Items first;
    first.chars(text, sizeof text - 1).end_call();
    for_stmt_block blk{};
    ASSERT_EQ(for_read_int_lis(&blk, kIostat, first.desc(), first.args()), 0);
    char s[3];
    Items next;
    next.chars(s, 3).raw(64, 3, {0}).end();
    EXPECT_EQ(for_read_int_lis_xmit(&blk, next.desc(), next.args()), 48);
    EXPECT_EQ(blk.lub, nullptr);
    Items bad;
    bad.chars(text, sizeof text - 1).raw(64, 3, {0}).end();
    EXPECT_EQ(for_read_int_lis(&blk, kIostat, bad.desc(), bad.args()), 48);
    EXPECT_EQ(blk.lub, nullptr);
  }
}

}  // namespace
