// The keyword list of OPEN: value words, keyword codes and the open-block
// fields they fill.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "for_catalog.h"
#include "for_open_stmt.h"
#include "support/items.h"

namespace {

using zt::Items;

// Checks the two layers that turn an OPEN keyword list into a for_open_block. The first test gives
// single words to translate_keyword_value and compares the code it stores. The others build
// argument lists with Items, where a value is followed by the number of its keyword, and pass them
// to read_open_keywords, which fills a zeroed block or returns an error. The block keeps pointers
// into the caller's data, so the strings and variables must outlive it.
struct WordCase {
  const char* text;
  std::uint8_t keyword;
  for_cond_t result;
  std::int32_t code;
};

TEST(OpenKeywords, ValueWordsAreUpperCasedAndTrimmed) {
  // Blanks behind a word are dropped, but one in front makes it unknown, and the whole word must
  // match: both "FORMATTE" and "FORMATTEDX" fail. The errors differ by cause. FOR_S_KEYVALERR
  // means the keyword takes words but not this one, FOR_S_BUG_CHECK that its value is not a word
  // from a list, as with 21 for RECL and 13 for FILE, and FOR_S_INVARGFOR that the keyword number
  // is not accepted.
  const WordCase cases[] = {
      {"formatted  ", 15, 0, 1},        {" FORMATTED", 15, FOR_S_KEYVALERR, 0},
      {"Unformatted", 15, 0, 2},        {"BINARY", 15, 0, 4},
      {"KEEP", 12, 0, 1},               {"save", 12, 0, 1},
      {"print/delete", 12, 0, 5},       {"SUBMIT/DELETE ", 12, 0, 6},
      {"DELETE/PRINT", 12, FOR_S_KEYVALERR, 0}, {"", 15, FOR_S_KEYVALERR, 0},
      {"   ", 26, FOR_S_KEYVALERR, 0},  {"replace", 26, 0, 5},
      {"scratch", 26, 0, 3},            {"stream_lf", 23, 0, 6},
      {"STREAM_CR", 23, 0, 7},          {"native", 52, 0, 9},
      {"Big_Endian", 52, 0, 1},         {"readwrite", 58, 0, 2},
      {"write", 67, 0, 3},              {"quote", 59, 0, 3},
      {"no", 60, 0, 1},                 {"yes", 71, 0, 2},
      {"asis", 61, 0, 2},               {"denyrw", 68, 0, 4},
      {"keyed", 2, 0, 4},               {"append", 2, 0, 3},
      {"null", 6, 0, 2},                {"fortran", 8, 0, 1},
      {"indexed", 18, 0, 3},            {"FORMATTEDX", 15, FOR_S_KEYVALERR, 0},
      {"FORMATTE", 15, FOR_S_KEYVALERR, 0},
      {"100", 21, FOR_S_BUG_CHECK, 0},  {"x.dat", 13, FOR_S_BUG_CHECK, 0},
      {"OLD", 3, FOR_S_INVARGFOR, 0},   {"OLD", 72, FOR_S_INVARGFOR, 0},
      {"OLD", 0, FOR_S_INVARGFOR, 0},
  };
  for (const WordCase& c : cases) {
    // No row expects -7, so a call that reports success without storing a code is caught.
    std::int32_t code = -7;
    EXPECT_EQ(translate_keyword_value(c.text, static_cast<std::uint32_t>(std::strlen(c.text)),
                                      c.keyword, &code),
              c.result)
        << c.text << " keyword " << int(c.keyword);
    // The code is compared only after success; the 0 in the failing rows is just a filler.
    if (c.result == 0) EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST(OpenKeywords, EveryValueOfTheListReachesItsField) {
  // The three blanks behind the name belong to the test: the block must report all 11 characters,
  // since trimming is left to the later name handling.
  const std::string file = "data.txt   ", dflt = "/tmp/", title = "T";
  const char cname[] = "named.dat";
  // RECL, BUFFERCOUNT and MAXREC arrive as integers of 2, 1 and 8 bytes. The reader must load each
  // by its type code and widen or narrow it to the field.
  std::int16_t recl2 = 132;
  std::int8_t blocks1 = 4;
  std::int64_t maxrec8 = 1000;
  std::int32_t assoc = 0;
  // The address form passes a variable's address as a 32-bit number, so the later comparison with
  // &assoc needs an address that fits in 32 bits.
  std::int32_t assoc_addr = static_cast<std::int32_t>(zt::word(&assoc));
  Items it;
  // Here ref passes a variable by its address and value puts the number into the list itself. Both
  // forms must be read alike for integer specifiers.
  it.chars(file.data(), 11).keyword(13)
      .chars("direct", 6).keyword(2)
      .chars("unformatted", 11).keyword(15)
      .ref(7, &recl2).keyword(21)
      .ref(5, &blocks1).keyword(51)
      .ref(11, &maxrec8).keyword(49)
      .value(9, {0}).keyword(52)
      .chars(dflt.data(), 5).keyword(10)
      .ref(9, &assoc).keyword(5)
      .value(9, {11}).keyword(54)
      .value(9, {12}).keyword(56)
      .value(9, {1}).keyword(66)
      .chars(title.data(), 1).keyword(69)
      .value(9, {1}).keyword(20)
      .chars("denywr", 6).keyword(68)
      .end();
  for_open_block b{};
  ASSERT_EQ(read_open_keywords(it.desc(), it.args(), &b), 0u);
  // The pointers are equal, so the name is referred to and not copied.
  EXPECT_EQ(b.file, file.data());
  EXPECT_EQ(b.file_len, 11);
  EXPECT_EQ(b.access, FOR_OPEN_DIRECT);
  EXPECT_EQ(b.form, FOR_OPEN_UNFORMATTED);
  EXPECT_EQ(b.recl, 132);
  // Keyword 21 gives RECL in the file's own units and leaves this flag 0. Keyword 65 in the second
  // list sets it to 1.
  EXPECT_EQ(b.recl_in_bytes, 0);
  EXPECT_EQ(b.buffercount, 4);
  EXPECT_EQ(b.maxrec, 1000);
  EXPECT_EQ(b.convert, FOR_OPEN_CONV_NATIVE) << "CONVERT 0 counts as NATIVE";
  EXPECT_EQ(b.defaultfile_len, 5);
  EXPECT_EQ(b.assoc_var, &assoc);
  // The type code is kept with the address, because the variable's size cannot be told from the
  // pointer.
  EXPECT_EQ(b.assoc_type, 9);
  // Codes 54 and 56 are accepted and their values stored, each in its own slot of unused.
  EXPECT_EQ(b.unused[0], 11);
  EXPECT_EQ(b.unused[2], 12);
  EXPECT_EQ(b.iofocus, 1);
  EXPECT_EQ(b.iofocus_value, 1);
  EXPECT_EQ(b.title_len, 1);
  EXPECT_EQ(b.readonly, 1);
  EXPECT_EQ(b.share, FOR_OPEN_SHARE_DENYWR);
  EXPECT_EQ(b.status, 0) << "a specifier not given stays 0";

  // The second FILE code, a name in a byte array, the address form of
  // ASSOCIATEVARIABLE, RECL in bytes.
  Items it2;
  // The array is passed with its closing NUL, 10 bytes, yet the length must be 9: the name ends at
  // the first NUL.
  it2.block(6, cname, sizeof cname).keyword(43).value(9, {static_cast<std::uint32_t>(assoc_addr)}).keyword(4)
      .value(9, {80}).keyword(65).end();
  for_open_block b2{};
  ASSERT_EQ(read_open_keywords(it2.desc(), it2.args(), &b2), 0u);
  EXPECT_EQ(b2.file_len, 9);
  EXPECT_EQ(std::string(b2.file, 9), "named.dat");
  EXPECT_EQ(b2.assoc_var, &assoc);
  EXPECT_EQ(b2.recl_in_bytes, 1);
  EXPECT_EQ(b2.recl, 80);

  // A name in an integer scalar is read no further than the scalar.
  const std::int32_t packed = 0x44434241;  // "ABCD" without a NUL
  Items it3;
  it3.ref(9, &packed).keyword(13).end();
  for_open_block b3{};
  ASSERT_EQ(read_open_keywords(it3.desc(), it3.args(), &b3), 0u);
  EXPECT_EQ(b3.file_len, 4);
}

TEST(OpenKeywords, BadListsAreErrors) {
  float r = 1.0f;
  std::int32_t arr[2] = {1, 2};
  // The low 32 bits of this number are zero, so a reader that merely cut it would see RECL 0
  // instead of reporting an error.
  std::int64_t huge = 1LL << 40;
  struct Case {
    const char* what;
    Items items;
    for_cond_t result;
  };
  // A word for RECL gives the same FOR_S_BUG_CHECK as translate_keyword_value does for keyword 21.
  // FILE and ASSOCIATEVARIABLE need something in memory to point to, so a plain value is refused
  // for them.
  Case cases[] = {
      {"keyword 3", Items().value(9, {1}).keyword(3).end(), FOR_S_INVARGFOR},
      {"keyword 1", Items().value(9, {1}).keyword(1).end(), FOR_S_INVARGFOR},
      {"keyword 72", Items().value(9, {1}).keyword(72).end(), FOR_S_INVARGFOR},
      {"keyword 255", Items().value(9, {1}).keyword(255).end(), FOR_S_INVARGFOR},
      {"a word for RECL", Items().chars("10", 2).keyword(21).end(), FOR_S_BUG_CHECK},
      {"a REAL for RECL", Items().ref(26, &r).keyword(21).end(), FOR_S_INVARGFOR},
      {"an array for RECL", Items().block(9, arr, 8).keyword(21).end(), FOR_S_INVARGFOR},
      {"RECL beyond 32 bits", Items().ref(11, &huge).keyword(21).end(), FOR_S_INVARGFOR},
      {"an unknown STATUS", Items().chars("ANCIENT", 7).keyword(26).end(), FOR_S_KEYVALERR},
      {"a FILE by value", Items().value(9, {0x41}).keyword(13).end(), FOR_S_INVARGFOR},
      {"an ASSOCIATEVARIABLE by value", Items().value(9, {0}).keyword(5).end(), FOR_S_INVARGFOR},
      {"a type code of 64", Items().raw(64, 1, {0}).keyword(26).end(), FOR_S_INVARGFOR},
  };
  for (Case& c : cases) {
    // A new block for each list keeps fields filled before an error out of the next case.
    for_open_block b{};
    EXPECT_EQ(read_open_keywords(c.items.desc(), c.items.args(), &b), c.result) << c.what;
  }
}

}  // namespace
