// Bad input for formatted READ: arbitrary bytes, very long blank and digit
// runs and positions far past the record's end, read through every data
// descriptor into every kind of item from internal files. Each READ must
// end with a value or one of the errors a field can give, never a crash or
// a read outside the record (the AddressSanitizer build checks that).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/items.h"

namespace {

using zt::Items;

struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

const char* const kFormats[] = {
    "(I5)", "(I)", "(I12,I3)", "(BZ,I7)", "(L4)", "(L)", "(O6)", "(Z9)", "(B20)", "(Z)",
    "(F9.3)", "(F)", "(E12.4)", "(E12.4E3)", "(D20.10)", "(EN15.5)", "(ES15.5E4)", "(G12.5)",
    "(A)", "(A7)", "(Q,A)", "(2X,I3,TL4,F6.2)", "(T30,I4)", "(TR40,A3)", "(3P,F8.1)",
    "(-2P,E10.3)", "(BZ,F10.2,BN,F10.2)", "(I2/I2)", "(2(I2,1X))", "('ab',I3)",
};

const std::uint8_t kTypes[] = {
    FOR_TYPE_INT1, FOR_TYPE_UINT1, FOR_TYPE_INT2, FOR_TYPE_UINT2, FOR_TYPE_INT4,
    FOR_TYPE_UINT4, FOR_TYPE_INT8, FOR_TYPE_UINT8, FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL4,
    FOR_TYPE_LOGICAL8, FOR_TYPE_REAL4, FOR_TYPE_REAL8, FOR_TYPE_COMPLEX4, FOR_TYPE_COMPLEX8,
    FOR_TYPE_REAL16, FOR_TYPE_CHARACTER,
};

// The results a READ of bad data may give: a value, the end of the file
// (a format that moves on past the last record), a conversion error, a
// type mismatch.
const std::set<std::int32_t> kAllowed = {0, -1, 61, 64};

struct Format {
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

// READ (file, fmt, IOSTAT=) item, with the file given as records of elem
// characters; the item is guarded on both sides. *got receives the item's
// bytes.
std::int32_t read_into(const std::vector<char>& file, std::uint32_t elem, const char* fmt,
                       std::uint8_t type, std::uint32_t cw,
                       std::vector<unsigned char>* got = nullptr) {
  const std::uint32_t size = type == FOR_TYPE_CHARACTER ? 9 : for_type(type).size;
  std::vector<unsigned char> item(size + 32, 0x5A);
  Items it;
  const auto n = static_cast<std::uint32_t>(file.size());
  if (elem && elem < n) it.block_len(FOR_TYPE_CHARACTER, file.data(), n - n % elem, elem);
  else it.chars(file.data(), n);
  if (type == FOR_TYPE_CHARACTER) it.chars(item.data() + 16, size);
  else it.ref(type, item.data() + 16);
  it.end();
  Format f(fmt);
  for_stmt_block blk{};
  const std::int32_t r = for_read_int_fmt(&blk, cw | for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT,
                                          it.desc(), it.args(), &f.desc);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(item[i], 0x5A) << fmt << " wrote before its item";
    EXPECT_EQ(item[size + 16 + i], 0x5A) << fmt << " wrote after its item";
  }
  EXPECT_EQ(blk.lub, nullptr);
  if (got) got->assign(item.begin() + 16, item.begin() + 16 + size);
  return r;
}

TEST(FormattedReadFuzz, ArbitraryBytesThroughEveryDescriptor) {
  Rng rng{0x1234};
  for (int round = 0; round < 60; ++round) {
    const std::size_t len = rng.next() % 64;
    std::vector<char> rec(len);
    const int flavour = round % 3;
    for (char& ch : rec) {
      const std::uint64_t x = rng.next();
      if (flavour == 0) ch = static_cast<char>(x);                           // binary junk
      else if (flavour == 1) ch = "0123456789 +-.,EeDdTFtf"[x % 23];          // number-like
      else ch = "  1.5E+3,-7 NaNInfinity"[x % 23];
    }
    for (const char* fmt : kFormats)
      for (std::uint8_t type : kTypes)
        for (std::uint32_t cw : {0u, 1u << 18}) {
          const std::int32_t r = read_into(rec, len > 4 ? 4 : 0, fmt, type, cw);
          EXPECT_TRUE(kAllowed.count(r)) << fmt << " type " << int(type) << " gave " << r;
        }
  }
}

TEST(FormattedReadFuzz, MillionCharacterRecords) {
  std::vector<char> blanks(1000000, ' ');
  std::vector<char> digits(1000000);
  for (std::size_t i = 0; i < digits.size(); ++i) digits[i] = static_cast<char>('0' + i % 10);
  std::vector<char> number = digits;
  number[3] = '.';
  const char* const wide[] = {
      "(I32767)", "(F32767.2)", "(ES32767.16E3)", "(Z32767)", "(B32767)", "(L32767)",
      "(A)", "(A32767)", "(32767X,I5)", "(T32767,TR32767,TR32767,I5)", "(TL32767,I5)",
      "(Q,A)", "(E32767.0)", "(30(32767X),I3)",
  };
  for (const std::vector<char>* rec : {&blanks, &digits, &number})
    for (const char* fmt : wide)
      for (std::uint8_t type : {FOR_TYPE_INT4, FOR_TYPE_INT8, FOR_TYPE_REAL4, FOR_TYPE_REAL8,
                                FOR_TYPE_CHARACTER})
        for (std::uint32_t cw : {0u, 1u << 18}) {
          const std::int32_t r = read_into(*rec, 0, fmt, type, cw);
          EXPECT_TRUE(kAllowed.count(r)) << fmt << " type " << int(type) << " gave " << r;
        }
}

// Fields longer than any scratch area, padded far past a short record.
TEST(FormattedReadFuzz, PaddedFieldsPastAShortRecord) {
  const std::vector<char> rec = {'1', '2'};
  for (const char* fmt : {"(I32767)", "(F32767.3)", "(T32767,E20.5)", "(Z32767)", "(A32767)"})
    for (std::uint8_t type : {FOR_TYPE_INT4, FOR_TYPE_REAL8, FOR_TYPE_CHARACTER}) {
      const std::int32_t r = read_into(rec, 0, fmt, type, 1u << 18);
      EXPECT_TRUE(kAllowed.count(r)) << fmt << " gave " << r;
    }
}

// A field padded far past a short record reads as the same field with the
// blanks in the record: a width of 2**31 - 1 costs no more memory than the
// record and the item, and gives what 100000 explicit blanks give.
TEST(FormattedReadFuzz, PaddingIsTheSameAsBlanksInTheRecord) {
  const char* const texts[] = {"12", "-7", "1.5", "15", "1.5E1", "2E", "2E-", "0", "-", "+1D+",
                               "T", ".F", "7F", "abc", "1 2", "Inf", " ", ""};
  const char* const formats[] = {"(I%d)", "(BZ,I%d)", "(F%d.3)", "(BZ,F%d.0)", "(BZ,E%d.2)",
                                 "(Z%d)", "(BZ,Z%d)", "(BZ,B%d)", "(BZ,O%d)", "(L%d)", "(A%d)",
                                 "(G%d.3)", "(BZ,G%d.3)", "(E%d.2E3)", "(BZ,E%d.2E3)",
                                 "(BZ,3P,F%d.2)"};
  const std::uint8_t types[] = {FOR_TYPE_INT1, FOR_TYPE_INT4, FOR_TYPE_INT8, FOR_TYPE_LOGICAL4,
                                FOR_TYPE_REAL4, FOR_TYPE_REAL8, FOR_TYPE_CHARACTER};
  constexpr int kExplicit = 100000;
  for (const char* text : texts)
    for (const char* pattern : formats) {
      char narrow[40], wide[40];
      std::snprintf(narrow, sizeof narrow, pattern, kExplicit);
      std::snprintf(wide, sizeof wide, pattern, 0x7FFFFFFF);
      const std::vector<char> rec(text, text + std::strlen(text));
      std::vector<char> blanks(kExplicit, ' ');
      std::memcpy(blanks.data(), text, rec.size());
      for (std::uint8_t type : types) {
        std::vector<unsigned char> want, padded, far;
        const std::int32_t r = read_into(blanks, 0, narrow, type, 0, &want);
        EXPECT_EQ(read_into(rec, 0, narrow, type, 1u << 18, &padded), r) << text << narrow << int(type);
        EXPECT_EQ(padded, want) << text << narrow << int(type);
        EXPECT_EQ(read_into(rec, 0, wide, type, 1u << 18, &far), r) << text << wide << int(type);
        EXPECT_EQ(far, want) << text << wide << int(type);
      }
    }
}

// Groups that only move the position, nested with huge repeat counts: the
// READ takes as long as its format is long, and the field is taken where
// walking every pass would leave the position.
TEST(FormattedReadFuzz, NestedGroupsOfMovesWithHugeCounts) {
  struct Case { const char* format; std::int32_t result; std::int32_t value; };
  const Case cases[] = {
      {"(2147483647(2147483647(TL1)),I1)", 0, 1},
      {"(2147483647(2147483647(2147483647(TL1))),I1)", 0, 1},
      {"(1000(1000(1000(TL1))),I1)", 0, 1},
      {"(3X,2147483647(2147483647(TL1,X)),I1)", 0, 4},
      {"(2147483647(2147483647(X)),I1)", 0, 0},
      {"(1000(1000(1000(X))),TL999999995,I1)", 0, 6},
      {"(2147483647(2147483647(2147483647(X))),TL2147483647,TL2147483647,I1)", 0, 1},
      {"(2(2X),2147483647(2147483647(2147483647(T3))),I1)", 0, 3},
      // Colons with items left and dollars change nothing on input.
      {"(100000(:100000(:)),I1)", 0, 1},
      {"(2147483647($,2147483647($,TL1)),I1)", 0, 1},
      // A string on input passes over its characters: a move.
      {"(100000('a'100000('a')),I1)", 0, 0},
      {"(2147483647(1Ha,2147483647('bc',TL3)),TL1,I1)", 0, 1},
      {"(2X,3('ab',TL1),I1)", 0, 6},
  };
  const std::vector<char> rec = {'1', '2', '3', '4', '5', '6'};
  for (const Case& c : cases) {
    std::vector<unsigned char> got;
    EXPECT_EQ(read_into(rec, 0, c.format, FOR_TYPE_INT4, 0, &got), c.result) << c.format;
    std::int32_t v;
    std::memcpy(&v, got.data(), 4);
    EXPECT_EQ(v, c.value) << c.format;
  }
}

// Widths and tab positions near 2**31 on a record of 200000 digits
// "1234567890...", without and with padding.
TEST(FormattedReadFuzz, HugeWidthsAndTabsOnALongRecord) {
  const std::string zero(4, '\0'), blanks(9, ' ');
  struct Case { const char* format; std::uint8_t type; std::int32_t result; std::string plain, padded; };
  const Case cases[] = {
      {"(T2147483647,I1)", FOR_TYPE_INT4, 0, zero, zero},
      {"(2147483647X,I1)", FOR_TYPE_INT4, 0, zero, zero},
      {"(2147483647X,TL2147483646,I3)", FOR_TYPE_INT4, 0, std::string("\xEA\0\0\0", 4),
       std::string("\xEA\0\0\0", 4)},
      {"(I1000000000)", FOR_TYPE_INT4, 64, zero, zero},
      {"(A2147483647)", FOR_TYPE_CHARACTER, 0, "234567890", blanks},
      {"(T199995,A2147483647)", FOR_TYPE_CHARACTER, 0, "567890   ", blanks},
  };
  std::vector<char> rec(200000);
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<char>('0' + (i + 1) % 10);
  for (const Case& c : cases)
    for (std::uint32_t cw : {0u, 1u << 18}) {
      std::vector<unsigned char> got;
      EXPECT_EQ(read_into(rec, 0, c.format, c.type, cw, &got), c.result) << c.format;
      EXPECT_EQ(std::string(got.begin(), got.end()), cw ? c.padded : c.plain) << c.format << " " << cw;
    }
}

// An internal file given with a negative length is a file of length 0.
TEST(FormattedReadFuzz, NegativeLengthsCountAsZero) {
  for (std::uint32_t len : {0xFFFFFFFFu, 0x80000000u}) {
    char var[2] = {'4', '2'};
    std::int32_t v = -1;
    Items it;
    it.chars(var, len).ref(FOR_TYPE_INT4, &v).end();
    Format f("(I2)");
    for_stmt_block blk{};
    EXPECT_EQ(for_read_int_fmt(&blk, for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT, it.desc(),
                               it.args(), &f.desc), 0);
    EXPECT_EQ(v, 0);
  }
}

}  // namespace
