// The message catalog: its shape, the rows that callers and users rely on
// byte for byte, and the exact-match lookup.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "for_catalog.h"

namespace {

// The array length and FOR_MSG_ROW_COUNT are checked apart, because tests here walk the table by
// either one and the two must agree.
TEST(MsgCatalog, HoldsExactly368Rows) {
  EXPECT_EQ(sizeof for__msg_catalog / sizeof for__msg_catalog[0], 368u);
  EXPECT_EQ(FOR_MSG_ROW_COUNT, 368u);
}

// Strictly ascending codes rule out duplicates among neighbours and so across the whole table. The
// numbers need a set of their own, since two different codes could still yield the same number.
TEST(MsgCatalog, CodesAscendUniquelyAndNumbersAreUnique) {
  std::set<int> numbers;
  for (std::uint32_t i = 0; i < FOR_MSG_ROW_COUNT; ++i) {
    for_cond_t code = for__msg_catalog[i].code;
    if (i > 0) EXPECT_LT(for__msg_catalog[i - 1].code, code) << "row " << i;
    // Only the top two bits and the low 16 may be set. 0xC001021C, used as a miss further down,
    // breaks this rule through bit 16.
    EXPECT_EQ(code & 0x3FFF0000u, 0u) << "row " << i;
    int number = for_cond_number(code);
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 759);
    EXPECT_TRUE(numbers.insert(number).second) << "number " << number << " twice";
  }
}

TEST(MsgCatalog, RowsFrom148AreTheContiguousSevereBlock) {
  // 148 + 220 = 368, so the block runs to the last row, whose code is 0xC000021C + 219 =
  // 0xC00002F7.
  for (std::uint32_t i = 0; i < 220; ++i)
    EXPECT_EQ(for__msg_catalog[148 + i].code, 0xC000021Cu + i) << "row " << 148 + i;
  // Row 147 sits just before the jump from 0xC000010C to 0xC000021C, which pins where the
  // contiguous block begins.
  EXPECT_EQ(for__msg_catalog[147].code, 0xC000010Cu);
}

TEST(MsgCatalog, EveryTemplateEndsWithCrLf) {
  for (const for_msg_row& row : for__msg_catalog) {
    std::string t = row.text;
    // One character of text plus CR LF is the least allowed. The assertion stops the test here
    // because size() - 2 would wrap around on a shorter string.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.substr(t.size() - 2), "\r\n") << std::hex << row.code;
    // The first line-break character must be the final CR, so no template spans two lines.
    EXPECT_EQ(t.find_first_of("\r\n"), t.size() - 2) << std::hex << row.code;
  }
}

TEST(MsgCatalog, IdentificationLineIsRow4AndHasNoInserts) {
  EXPECT_EQ(for__msg_catalog[4].code, 0x40000006u);
  EXPECT_EQ(std::strchr(for__msg_catalog[4].text, '%'), nullptr);
  EXPECT_GT(std::strlen(for__msg_catalog[4].text), 2u);
}

// A unit number of 11 characters and a file name cut to 259 keep every
// "unit %d, file %s" row inside the 396-byte message buffer.
TEST(MsgCatalog, UnitFileRowsFitTheMessageBufferWithLongestInserts) {
  // 259 is the longest file name the row has to hold; the unit number below prints as -2147483648,
  // which is 11 characters.
  std::string name(259, 'n');
  int unit_rows = 0;
  for (const for_msg_row& row : for__msg_catalog) {
    // The two arguments passed below fit just these inserts, so an insert placed earlier in such a
    // row would take the wrong argument.
    if (!std::strstr(row.text, "unit %d, file %s\r\n")) continue;
    ++unit_rows;
    char buf[1024];
    // snprintf returns the full length even when it has to cut the text, so an oversized row is
    // still measured. 395 characters and the terminating null make 396.
    int n = std::snprintf(buf, sizeof buf, row.text, -2147483647 - 1, name.c_str());
    EXPECT_LE(n, 395) << row.text;
  }
  // Keeps the test from passing on an empty selection if the wording of the rows changes.
  EXPECT_GT(unit_rows, 60);
}

struct TextCase {
  for_cond_t code;
  const char* text;
};

TEST(MsgCatalog, TextsAreByteExact) {
  const TextCase cases[] = {
      {0x00000000, "operation completed successfully\r\n"},
      {0x4000000B, "unit not connected\r\n"},
      {0x4000003A, "format syntax error at or near %.*s\r\n"},
      {0x4000005F, "floating point conversion failed\r\n"},
      {0x4000010B, "floating point conversion failed\r\n"},
      {0x4000012B, "%d floating divide-by-zero traps\r\n"},
      {0x8000003F, "output conversion error, unit %d, file %s\r\n"},
      {0x800000C8, "program aborting due to %s event\r\n"},
      {0xC0000008, "internal consistency check failure, file %s, line %d\r\n"},
      {0xC0000018, "end-of-file during read, unit %d, file %s\r\n"},
      {0xC0000029, "insufficient virtual memory\r\n"},
      {0xC000009C, "GENTRAP code = 0x%lx (%ld)\r\n"},
      {0xC00000AC, "Program Exception - exception code = 0x%lx (%ld)\r\n"},
      {0xC000010C, "end of record during read, unit %d, file %s\r\n"},
      {0xC000021C, "array or substring subscript expression out of range\r\n"},
      {0xC0000276, "direct record overflow\r\n"},
      {0xC000028B, "%c or $ : nonstandard edit descriptor in format\r\n"},
      {0xC000028F, "Using Tessera is illegal in console application\r\n"},
      {0xC0000299, "Subscript %d of %s (value %d) is out of range (%d:%d)\r\n"},
      {0xC00002F7, "Illegal subcript in namelist input record\r\n"},
  };
  // The lookup hands back the template itself, with its inserts still unfilled.
  for (const TextCase& c : cases) EXPECT_STREQ(for__msg_lookup(c.code), c.text) << std::hex << c.code;
}

TEST(MsgCatalog, NamedCodesAreTheirRows) {
  const TextCase cases[] = {
      {FOR_S_ENDDURREA, "end-of-file during read, unit %d, file %s\r\n"},
      {FOR_S_OUTCONERR, "output conversion error, unit %d, file %s\r\n"},
      {FOR_S_UNINOTCON, "unit not connected\r\n"},
      {FOR_S_RECIOOPE, "recursive I/O operation, unit %d, file %s\r\n"},
      {FOR_S_TOOMANREC, "too many records in I/O statement, unit %d, file %s\r\n"},
      {FOR_S_ENDRECDUR, "end of record during read, unit %d, file %s\r\n"},
      {FOR_S_FLOCONFAI, "floating point conversion failed\r\n"},
      {FOR_S_FLOCONFAI2, "floating point conversion failed\r\n"},
      {FOR_S_EOFENC, "end of file encountered\r\n"},
      {FOR_S_EORENC, "End of record encountered\r\n"},
      {FOR_S_DIRRECOVF, "direct record overflow\r\n"},
      {FOR_S_TESILLCON, "Using Tessera is illegal in console application\r\n"},
  };
  for (const TextCase& c : cases) EXPECT_STREQ(for__msg_lookup(c.code), c.text) << std::hex << c.code;
  // Both constants have the same text, so the loop above would not notice if they were swapped;
  // their values tell them apart.
  EXPECT_EQ(FOR_S_FLOCONFAI, 0x4000005Fu);
  EXPECT_EQ(FOR_S_FLOCONFAI2, 0x4000010Bu);
}

// The lookup compares all 32 bits: the right number under another severity,
// or a number without a row, is not found.
TEST(MsgCatalog, LookupMissesGiveMessageNotFoundWithBareLineFeed) {
  // Number 0x18 has a row only as 0xC0000018, so its three other severities miss. 0xC00002F8 is
  // one past the last row, and 0xC001021C is the code of row 148 with bit 16 set.
  const for_cond_t misses[] = {0x80000018, 0x40000018, 0x00000018, 0xC0000007,
                               0xC00002F8, 0xC001021C, 0xFFFFFFFF, 0x40000000};
  // A miss yields an ordinary string, not null, and its lone line feed sets it apart from the
  // rows, which end in CR LF.
  for (for_cond_t code : misses)
    EXPECT_STREQ(for__msg_lookup(code), "Message not found\n") << std::hex << code;
}

}  // namespace
