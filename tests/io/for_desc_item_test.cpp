// The item descriptor stream: every argument form, array sections in
// Fortran element order, end markers, keyword codes and bad descriptors.
#include <gtest/gtest.h>

#include <vector>

#include "for_desc_item.h"
#include "support/items.h"

namespace {

using zt::Dim;
using zt::Items;

// Walks an item's elements until the iterator gives null and keeps their addresses in visiting
// order, so that tests can compare the order as well as the set.
std::vector<char*> addresses(const for_item& item) {
  std::vector<char*> out;
  for_item_elements it(item);
  while (char* p = it.next()) out.push_back(p);
  return out;
}

TEST(DescItem, EveryFormDecodesSizeCountAndAddress) {
  std::int32_t i4 = 7;
  double r8[6] = {};
  char text[12] = "hello world";
  char names[3][5] = {};
  Items items;
  // The reader must return the items in the order they are appended here, each call to next()
  // taking up where the last one stopped.
  items.value(FOR_TYPE_INT8, {0x11223344, 0x55667788})
      .ref(FOR_TYPE_INT4, &i4)
      .raw(FOR_TYPE_INT4, FOR_FORM_REF_ALT, {zt::word(&i4)})
      .chars(text, 11)
      .block(FOR_TYPE_REAL8, r8, sizeof r8)
      .block_len(FOR_TYPE_CHARACTER, names, sizeof names, 5)
      .end();
  for_item_reader rd(items.desc(), items.args());
  for_item it;

  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.elem_len, 8u);
  EXPECT_EQ(it.count, 1u);
  // The first argument word is the low half of the eight-byte value and the second the high half.
  EXPECT_EQ(*reinterpret_cast<std::uint64_t*>(it.addr), 0x5566778811223344ull);

  // Two different forms, one loop: both pass the address of i4 and must decode alike.
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(rd.next(&it), 0u);
    EXPECT_EQ(it.addr, reinterpret_cast<char*>(&i4));
    EXPECT_EQ(it.elem_len, 4u);
  }

  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.addr, text);
  EXPECT_EQ(it.elem_len, 11u);
  EXPECT_EQ(it.count, 1u);

  ASSERT_EQ(rd.next(&it), 0u);
  // A block carries its size in bytes, and the count is that size over the element length: 48 / 8
  // = 6 here, and 15 / 5 = 3 for the names below, whose length is given explicitly.
  EXPECT_EQ(it.count, 6u);
  EXPECT_EQ(addresses(it).back(), reinterpret_cast<char*>(&r8[5]));

  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.count, 3u);
  EXPECT_EQ(it.elem_len, 5u);
  EXPECT_EQ(addresses(it)[2], names[2]);

  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.type, FOR_TYPE_END_STMT);
  EXPECT_TRUE(it.is_end());
}

// REAL*4 A(4,3,5); items A(4:1:-1, 1:3:2, 2:5) passed as a rank-3 section
// whose first dimension runs downwards.
TEST(DescItem, Rank3SectionWithNegativeStrideWalksFirstSubscriptFastest) {
  float a[5][3][4];
  auto at = [&](int i, int j, int k) { return reinterpret_cast<char*>(&a[k - 1][j - 1][i - 1]); };
  // Strides are in bytes: one REAL backwards, two columns of 16 bytes, and one plane of three
  // columns.
  const std::int32_t s1 = -4, s2 = 2 * 16, s3 = 48;
  Items items;
  // The base is the first element visited, not the lowest address. It lies 60 bytes into the
  // array; the walk goes on to 56, 52 and 48, then to 92 for the next column.
  items.section(FOR_TYPE_REAL4, at(4, 1, 2), {Dim{1, 4, s1}, Dim{1, 2, s2}, Dim{1, 4, s3}}).end();
  std::vector<char*> expect;
  for (int k = 2; k <= 5; ++k)
    for (int j = 1; j <= 3; j += 2)
      for (int i = 4; i >= 1; --i) expect.push_back(at(i, j, k));

  for_item_reader rd(items.desc(), items.args());
  for_item it;
  ASSERT_EQ(rd.next(&it), 0u);
  // Extents 4, 2 and 4 multiply to 32 elements, or 128 bytes.
  EXPECT_EQ(it.count, 32u);
  EXPECT_EQ(it.total_bytes(), 128u);
  EXPECT_EQ(addresses(it), expect);
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.type, FOR_TYPE_END_STMT);
}

// COMPLEX*16 Z(3); CHARACTER*3 C(6): WRITE ... Z, C(6:1:-2)
TEST(DescItem, ComplexArrayAndCharacterSectionWithExplicitLength) {
  double z[3][2];
  char c[6][3];
  // Z is 48 bytes, so three elements of 16. The section of C starts at its last element, and the
  // stride of -6 steps back over two elements of 3 bytes.
  Items items;
  items.block(FOR_TYPE_COMPLEX8, z, sizeof z)
      .section(FOR_TYPE_CHARACTER, c[5], {Dim{1, 3, -6}}, 3)
      .end();
  for_item_reader rd(items.desc(), items.args());
  for_item it;
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.count, 3u);
  EXPECT_EQ(it.elem_len, 16u);   // a part is half of it
  EXPECT_EQ(addresses(it)[1], reinterpret_cast<char*>(z[1]));
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.elem_len, 3u);
  EXPECT_EQ(addresses(it), (std::vector<char*>{c[5], c[3], c[1]}));
}

TEST(DescItem, EmptySectionHasNoElements) {
  float a[4];
  Items items;
  // An upper bound one below the lower gives an extent of 2 - 3 + 1 = 0. That is a valid item, so
  // next() still returns 0, and the element walk must end at once.
  items.section(FOR_TYPE_REAL4, a, {Dim{3, 2, 4}}).end();
  for_item_reader rd(items.desc(), items.args());
  for_item it;
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.count, 0u);
  EXPECT_TRUE(addresses(it).empty());
}

TEST(DescItem, KeywordCodesFollowSpecifiers) {
  std::int32_t unit = 10;
  char file[] = "data.txt";
  Items items;
  items.value(FOR_TYPE_INT4, {10}).keyword(3).chars(file, 8).keyword(17).end();
  // The third argument makes the reader expect a keyword code after each value. One next() call
  // takes both, so the value and its keyword arrive in the same item; the end marker has no code
  // after it.
  for_item_reader rd(items.desc(), items.args(), true);
  for_item it;
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.keyword, 3);
  EXPECT_EQ(*reinterpret_cast<std::int32_t*>(it.addr), unit);
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_EQ(it.keyword, 17);
  EXPECT_EQ(it.addr, file);
  ASSERT_EQ(rd.next(&it), 0u);
  EXPECT_TRUE(it.is_end());
}

TEST(DescItem, BadDescriptorsGiveInvalidArgumentOrConsistencyFailure) {
  struct Case { std::uint8_t type, form; for_cond_t want; };
  // Type 9 appears with both statuses, so the result depends on the form as well as the type:
  // forms 0, 11 and 200 give one code, forms 2 and 9 the other.
  const Case cases[] = {
      {64, 3, 0xC0000030},  {200, 3, 0xC0000030}, {255, 3, 0xC0000030},
      {9, 0, 0xC0000030},   {9, 11, 0xC0000030},  {9, 200, 0xC0000030},
      {9, 2, 0xC0000008},   {9, 9, 0xC0000008},   {3, 3, 0xC0000008},
      {27, 3, 0xC0000008},  {57, 3, 0xC0000008},
  };
  for (const Case& c : cases) {
    Items items;
    // raw() writes the type and form as given, which lets a pair the other builders would not
    // produce into the stream.
    items.raw(c.type, c.form, {0, 0, 0}).end();
    for_item_reader rd(items.desc(), items.args());
    for_item it;
    EXPECT_EQ(rd.next(&it), c.want) << int(c.type) << "/" << int(c.form);
  }
}

TEST(DescItem, TypeTableSizes) {
  // In each row, words is the size in four-byte argument words, rounded up: sizes 1, 2 and 4 take
  // one word, 8 takes two and 16 takes four. The last row has neither size nor words.
  struct Case { std::uint8_t code, size, words; };
  const Case cases[] = {{5, 1, 1}, {7, 2, 1}, {9, 4, 1}, {11, 8, 2}, {14, 1, 1}, {17, 8, 2},
                        {26, 4, 1}, {28, 8, 2}, {40, 16, 4}, {48, 8, 2}, {50, 16, 4}, {56, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(for_type(c.code).size, c.size) << int(c.code);
    EXPECT_EQ(for_type(c.code).words, c.words) << int(c.code);
  }
}

}  // namespace
