// List-directed WRITE fed random item lists: random types, values, string
// lengths and layout options, into internal files of random shape and
// onto units with small random record lengths. No statement may write
// outside the caller's variable or the record, and each ends with one of
// the statement's own error numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_lub.h"
#include "for_wseq_lis.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using zt::Items;

const std::uint8_t kTypes[] = {FOR_TYPE_INT1,     FOR_TYPE_UINT1,     FOR_TYPE_INT2,
                               FOR_TYPE_UINT2,    FOR_TYPE_INT4,      FOR_TYPE_UINT4,
                               FOR_TYPE_INT8,     FOR_TYPE_UINT8,     FOR_TYPE_LOGICAL,
                               FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL8,  FOR_TYPE_REAL4,
                               FOR_TYPE_REAL8,    FOR_TYPE_COMPLEX4,  FOR_TYPE_COMPLEX4_ALT,
                               FOR_TYPE_COMPLEX8, FOR_TYPE_COMPLEX8_ALT, FOR_TYPE_CHARACTER,
                               FOR_TYPE_CHARACTER, FOR_TYPE_CHARACTER, FOR_TYPE_REAL16,
                               FOR_TYPE_VAXD,     FOR_TYPE_NONE};

const std::set<std::int32_t> kResults = {0, 38, 44, 48, 61, 63, 66};

// Storage for the values of one statement; it outlives the call.
struct Values {
  std::vector<std::vector<std::uint8_t>> blobs;
  const void* add(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> b(n ? n : 1);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() & 0xFF);
    if (rng() % 4 == 0)
      for (auto& x : b) x = static_cast<std::uint8_t>("AB\"'x "[rng() % 6]);
    blobs.push_back(std::move(b));
    return blobs.back().data();
  }
};

void random_items(std::mt19937& rng, Items& items, Values& v) {
  const int n = static_cast<int>(rng() % 8);
  for (int k = 0; k < n; ++k) {
    const std::uint8_t t = kTypes[rng() % (sizeof kTypes)];
    if (t == FOR_TYPE_CHARACTER) {
      const std::uint32_t len = rng() % 4 == 0 ? rng() % 300 : rng() % 20;
      items.chars(v.add(rng, len), len);
    } else if (t == FOR_TYPE_NONE) {
      items.raw(t, 3, {zt::word(v.add(rng, 4))});
    } else if (rng() % 5 == 0) {
      const std::uint32_t size = for_type(t).size;
      const std::uint32_t count = rng() % 4;
      items.block(t, v.add(rng, size * count), size * count);
    } else {
      items.ref(t, v.add(rng, 16));
    }
  }
  items.end();
}

TEST(ListWriteFuzz, InternalFilesStayInsideTheVariable) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 4000; ++round) {
    const std::uint32_t rec_len = rng() % 40;
    const std::uint32_t records = rng() % 4;
    const std::uint32_t size = rec_len * records;
    std::vector<char> guard(size + 32, '#');
    char* var = guard.data() + 16;
    Items items;
    if (records <= 1)
      items.chars(var, records ? rec_len : 0);
    else
      items.block_len(FOR_TYPE_CHARACTER, var, size, rec_len);
    Values v;
    random_items(rng, items, v);
    const std::uint32_t cw = 1u | ((rng() & 1) << 18) | ((rng() & 1) << 7) | ((rng() & 1) << 29);
    for_stmt_block blk{};
    const std::int32_t r = for_write_int_lis(&blk, cw, items.desc(), items.args());
    ASSERT_TRUE(kResults.count(r)) << "round " << round << " result " << r;
    ASSERT_EQ(blk.lub, nullptr);
    for (int k = 0; k < 16; ++k) {
      ASSERT_EQ(guard[k], '#') << "round " << round;
      ASSERT_EQ(guard[16 + size + k], '#') << "round " << round;
    }
  }
}

class ListWriteFuzzFile : public zt_units::UnitFiles {
 protected:
  // CLOSE: the per-unit close leaves the LUB the name "unknown", which the
  // deletion of the LUB does not free; free it here so that the leak check
  // of the AddressSanitizer build sees only this module's memory.
  void close_and_free(int unit) {
    LUB* u = nullptr;
    ASSERT_EQ(lub_get(unit, &u, nullptr, FOR_STMT_CLOSE), 0u);
    u->mode_flags |= lub_mode::CLOSING;
    EXPECT_EQ(for__close_unit(u), 0u);
    if (u->name_len != 0) for__free_vm(u->name);
    u->name = nullptr;
    u->name_len = 0;
    lub_delete(unit);
    opened.clear();
  }
};

TEST_F(ListWriteFuzzFile, ShortRecordsNeverOverflow) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 300; ++round) {
    for_open_block b = file_block(path("f"));
    b.form = FOR_OPEN_FORMATTED;
    b.status = FOR_OPEN_REPLACE;
    b.carriagecontrol = 1 + static_cast<std::int32_t>(rng() % 3);
    b.recordtype = rng() % 2 ? FOR_OPEN_RT_STREAM : FOR_OPEN_RT_STREAM_LF;
    b.recl = rng() % 3 ? 1 + static_cast<std::int32_t>(rng() % 30) : 0;
    b.delim = static_cast<std::int32_t>(rng() % 4);
    const std::uint32_t mode = (rng() & 1) ? lub_mode::STANDARD_LAYOUT : 0;
    const std::uint32_t option = (rng() & 1) ? lub_option::LIST_COMPAT : 0;
    ASSERT_EQ(open(11, b, nullptr, mode, option), 0u) << "round " << round;
    for (int stmt = 0; stmt < 4; ++stmt) {
      Items items;
      Values v;
      random_items(rng, items, v);
      for_stmt_block blk{};
      const std::int32_t r = for_write_seq_lis(&blk, 11, 1u, items.desc(), items.args());
      ASSERT_TRUE(kResults.count(r)) << "round " << round << " result " << r;
      ASSERT_EQ(blk.lub, nullptr);
    }
    close_and_free(11);
  }
}

}  // namespace
