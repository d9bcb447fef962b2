// List-directed READ from internal files: separators, null values, repeat
// counts, slashes, quoted strings, complex constants, the conversion of
// each kind of value into each kind of item, and the statement's errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_cvt_real_in.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_rseq_lis.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

// Each test hands the runtime a short text as an internal file and checks both the returned status
// and the bytes left in the items. The text goes through InternalFile, which cuts it into equal
// records, and then either through read_text, which names all the items in one statement call, or
// through read_in_calls, which sends them one call at a time. Items start out with a marker value
// such as 7, 9 or dashes, so that one left alone can be told from one that was written. Both
// helpers also expect blk.lub to be null once the statement has ended, whatever its result.
constexpr std::uint32_t kIostat = 1u << 0;  // IOSTAT= or ERR=
constexpr std::uint32_t kEnd = 1u << 1;     // END=
constexpr std::uint32_t kBit18 = 1u << 18;  // undelimited strings into CHARACTER items

// An internal file: the records of `text` split at '|', each padded with
// blanks to the longest, as a CHARACTER array (or scalar for one record).
struct InternalFile {
  // The input "1|,3|4" becomes three records of two characters, "1 ", ",3" and "4 ", so reclen is
  // 2, count is 3 and bytes holds 6 characters. An empty text still makes one record, of length 0.
  // The bar is always a record break here, so a test can't use it as data.
  explicit InternalFile(const std::string& text) {
    std::vector<std::string> recs;
    size_t from = 0;
    for (;;) {
      size_t bar = text.find('|', from);
      // For the last record bar is npos, and passing npos as the length makes substr take all that
      // is left.
      recs.push_back(text.substr(from, bar == std::string::npos ? bar : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    for (const auto& r : recs) reclen = r.size() > reclen ? r.size() : reclen;
    for (auto r : recs) bytes += r.append(reclen - r.size(), ' ');
    count = recs.size();
  }
  // Adds the internal file as the statement's first item.
  Items& into(Items& items) {
    // One record goes in as a scalar and several as an array whose element length is reclen. Both
    // forms pass a pointer into bytes, and the two callers keep the InternalFile alive until the
    // statement's last call.
    return count == 1 ? items.chars(bytes.data(), reclen)
                      : items.block_len(56, bytes.data(), bytes.size(), reclen);
  }
  std::string bytes;
  std::uint32_t reclen = 0;
  std::uint32_t count = 0;
};

// READ (file, *) items in one statement call; the unit must be free after.
std::int32_t read_text(const std::string& text, const std::function<void(Items&)>& items,
                       std::uint32_t cw = kIostat) {
  // The order matters: the internal file is the first item, the callback adds the items to be read
  // after it, and end() closes the list and with it the statement.
  InternalFile f(text);
  Items it;
  f.into(it);
  items(it);
  it.end();
  for_stmt_block blk{};
  // With kIostat set, errors come back as the return value. With cw 0 a severe error ends the
  // process instead, so ErrorsWithoutIostatAreReported makes this call in a child.
  std::int32_t r = for_read_int_lis(&blk, cw, it.desc(), it.args());
  EXPECT_EQ(blk.lub, nullptr) << "the statement is over";
  return r;
}

// For an INTEGER(4) item, a token that can't be parsed, such as 1.2.3, gives kSyntax, while a
// well-formed value the item can't take, such as '1' in quotes or 1e10, gives kConversion.
constexpr std::int32_t kSyntax = 59, kConversion = 64, kEof = -1;

// ---- Integers ----------------------------------------------------------------

struct IntCase {
  const char* input;
  std::int32_t result;
  std::int32_t a, b, c;   // the three INTEGER(4) items after the READ (7 = unchanged)
};

// All three items start at 7, so a 7 afterwards means a null value, a slash or an item that was
// never reached. In "2*5,9" the count serves the first two items and 9 goes to the third; "2*,9"
// is two nulls followed by 9. A number that fails to convert leaves its item 0, but a quoted
// string or a complex constant leaves the item as it was, though the status is kConversion in both
// cases.
TEST(ListRead, ThreeIntegers) {
  // Whether a comma at the start of a record means a null depends on how the value before it
  // ended. In "1,|,3|4" the first comma already separates the 1, so the second one adds a null and
  // the result is 1, 7, 3. In "1|,3|4" the record ran out right after the 1, so the comma is that
  // value's separator and the result is 1, 3, 4.
  const IntCase cases[] = {
      {"1,2,3", 0, 1, 2, 3},
      {"1 2 3", 0, 1, 2, 3},
      {"1,  2,3", 0, 1, 2, 3},
      {"\t1\t2 ,\t3 ", 0, 1, 2, 3},
      {"1|2|3", 0, 1, 2, 3},
      {"  |1|  |2 3", 0, 1, 2, 3},               // blank records are skipped
      {"1,2,3,4,5", 0, 1, 2, 3},                  // the rest of the record is passed over
      {"1,,3", 0, 1, 7, 3},
      {"1, ,3", 0, 1, 7, 3},
      {",2,3", 0, 7, 2, 3},                       // a comma first is a null value
      {",,,", 0, 7, 7, 7},
      {",,", kEof, 7, 7, 7},                      // a record end after a comma is no value
      {"2*5,9", 0, 5, 5, 9},
      {"3*5", 0, 5, 5, 5},
      {"3*", 0, 7, 7, 7},
      {"2*,9", 0, 7, 7, 9},
      {"2* 9", 0, 7, 7, 9},
      {"1,2*", 0, 1, 7, 7},
      {"1,2/", 0, 1, 2, 7},
      {"1/2 3", 0, 1, 7, 7},
      {"/", 0, 7, 7, 7},
      {"2*/", 0, 7, 7, 7},
      {"1,|,3|4", 0, 1, 7, 3},                    // comma, then a comma beginning a record
      {"1|,3|4", 0, 1, 3, 4},                     // a value ended the record: its separator
      {"1 |  ,3|4", 0, 1, 3, 4},
      {".TRUE.,F,t", 0, -1, 0, -1},
      {"TRUE .false. Fixed", 0, -1, 0, 0},
      {"2.7,-2.7,1e2", 0, 2, -2, 100},
      {"+5,-0,1.5D1", 0, 5, 0, 15},
      {"2147483647 -2147483648 0", 0, 2147483647, -2147483647 - 1, 0},
      {"1,2", kEof, 1, 2, 7},
      {"", kEof, 7, 7, 7},
      {"1.2.3", kSyntax, 7, 7, 7},
      {"1,abc", kSyntax, 1, 7, 7},
      {"1x", kSyntax, 7, 7, 7},
      {"E5", kSyntax, 7, 7, 7},
      {"1E5E5", kSyntax, 7, 7, 7},
      {")", kSyntax, 7, 7, 7},
      {"0*1", kSyntax, 7, 7, 7},
      {"-2*1", kSyntax, 7, 7, 7},
      {"1.5*1", kSyntax, 7, 7, 7},
      {"99999999999*1", kSyntax, 7, 7, 7},
      {"2*3*4", kSyntax, 7, 7, 7},
      {"1 2147483648", kConversion, 1, 0, 7},     // the failed item is 0
      {"1e10", kConversion, 0, 7, 7},
      {"'1'", kConversion, 7, 7, 7},
      {"(1,2)", kConversion, 7, 7, 7},
      {"1-2", kConversion, 0, 7, 7},
  };
  for (const IntCase& c : cases) {
    std::int32_t v[3] = {7, 7, 7};
    std::int32_t r = read_text(c.input, [&](Items& it) {
      for (auto& x : v) it.ref(FOR_TYPE_INT4, &x);
    });
    EXPECT_EQ(r, c.result) << c.input;
    EXPECT_EQ(v[0], c.a) << c.input;
    EXPECT_EQ(v[1], c.b) << c.input;
    EXPECT_EQ(v[2], c.c) << c.input;
  }
}

// The item occupies the low bytes of a 64-bit word, which relies on a little-endian machine: an
// INTEGER(2) of -32768 is expected as 0x8000.
struct SizedCase {
  std::uint8_t type;
  const char* input;
  std::int32_t result;
  std::uint64_t bits;   // the item's bytes afterwards (prefilled with 0xAA)
};

TEST(ListRead, IntegerAndLogicalItemsOfEverySize) {
  const SizedCase cases[] = {
      {FOR_TYPE_INT1, "127", 0, 0x7F},
      {FOR_TYPE_INT1, "-128", 0, 0x80},
      {FOR_TYPE_INT1, "128", kConversion, 0},
      {FOR_TYPE_UINT1, "255", 0, 0xFF},
      {FOR_TYPE_UINT1, "-1", kConversion, 0},
      {FOR_TYPE_INT2, "-32768", 0, 0x8000},
      {FOR_TYPE_INT2, "32768", kConversion, 0},
      {FOR_TYPE_INT2, "T", 0, 0xFFFF},
      {FOR_TYPE_UINT2, "65535", 0, 0xFFFF},
      {FOR_TYPE_UINT4, "4294967295", 0, 0xFFFFFFFF},
      {FOR_TYPE_INT8, "-9223372036854775808", 0, 0x8000000000000000ull},
      {FOR_TYPE_INT8, "9223372036854775808", kConversion, 0},
      {FOR_TYPE_INT8, "-3.99", 0, 0xFFFFFFFFFFFFFFFDull},
      {FOR_TYPE_INT8, ".t", 0, ~0ull},
      {FOR_TYPE_UINT8, "18446744073709551615", 0, ~0ull},
      {FOR_TYPE_INT1, "127.9", 0, 0x7F},
      {FOR_TYPE_INT1, "128.0", kConversion, 0},
      {FOR_TYPE_LOGICAL, "T", 0, 0xFFFFFFFF},
      {FOR_TYPE_LOGICAL1, ".False.", 0, 0},
      {FOR_TYPE_LOGICAL2, "7", 0, 7},
      {FOR_TYPE_LOGICAL4, "2.7", 0, 2},
      {FOR_TYPE_LOGICAL8, "true", 0, ~0ull},
      {FOR_TYPE_LOGICAL1, "300", kConversion, 0},
      {FOR_TYPE_LOGICAL4, "'T'", kConversion, 0xAAAAAAAA},
  };
  for (const SizedCase& c : cases) {
    std::uint64_t item = 0xAAAAAAAAAAAAAAAAull;
    std::int32_t r = read_text(c.input, [&](Items& it) { it.ref(c.type, &item); });
    // A type that no branch names counts as 4 bytes, as FOR_TYPE_LOGICAL does, so a new case of
    // another size needs its type added here.
    const std::uint32_t size = c.type == FOR_TYPE_INT1 || c.type == FOR_TYPE_UINT1 ||
                                       c.type == FOR_TYPE_LOGICAL1 ? 1
                               : c.type == FOR_TYPE_INT2 || c.type == FOR_TYPE_UINT2 ||
                                       c.type == FOR_TYPE_LOGICAL2 ? 2
                               : c.type == FOR_TYPE_INT8 || c.type == FOR_TYPE_UINT8 ||
                                       c.type == FOR_TYPE_LOGICAL8 ? 8 : 4;
    // Eight-byte items are handled apart because shifting a 64-bit value by 64 is undefined. For
    // size 2 the mask is 0xFFFF: those bits are compared with the expected value, and the rest
    // must still hold the 0xAA fill, which shows up a store wider than the item.
    const std::uint64_t mask = size == 8 ? ~0ull : (1ull << (size * 8)) - 1;
    EXPECT_EQ(r, c.result) << int(c.type) << " " << c.input;
    EXPECT_EQ(item & mask, c.bits) << int(c.type) << " " << c.input;
    EXPECT_EQ(item & ~mask, 0xAAAAAAAAAAAAAAAAull & ~mask) << "bytes past the item";
  }
}

// ---- Reals and complex values ---------------------------------------------------

std::uint64_t bits8(double d) {
  // Comparing bit patterns tells -0 from 0 and lets a NaN match itself, neither of which == on the
  // floating values can do.
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
std::uint32_t bits4(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

struct RealCase {
  const char* input;
  std::int32_t result;
  double value;   // the item afterwards (REAL(8), and REAL(4) rounded); 9 = unchanged
};

// Each input is read twice, once into each real size. An exponent needs no letter, so "1.0+2" is
// 1.0 times 10 squared, or 100, and a bare trailing "e" counts as no exponent. A complex constant
// gives its real part, but only if the whole constant is good: "(1.5,x)" fails and leaves 9,
// although 1.5 had been scanned by then.
TEST(ListRead, RealItems) {
  const RealCase cases[] = {
      {"1.5", 0, 1.5},
      {"-2", 0, -2.0},
      {".5", 0, 0.5},
      {"1d2", 0, 100.0},
      {"1.0+2", 0, 100.0},
      {"2.5Q-1", 0, 0.25},
      {"T", 0, -1.0},
      {".false.", 0, 0.0},
      {"(1.5,2.5)", 0, 1.5},
      {"(1.5,0.5)", 0, 1.5},
      {"( -1.5 ,| 0.5 )", 0, -1.5},
      {",", 0, 9.0},
      {"(1.5,x)", kSyntax, 9.0},
      {"(1.5)", kSyntax, 9.0},
      {"(1.5,2.5", kEof, 9.0},
      {"((1,2),3)", kSyntax, 9.0},
      {"'1.5'", kConversion, 9.0},
      {"1.5e", 0, 1.5},
      {"N5", kSyntax, 9.0},
      {"Infinite", kConversion, 0.0},
  };
  for (const RealCase& c : cases) {
    double d = 9.0;
    float f = 9.0f;
    EXPECT_EQ(read_text(c.input, [&](Items& it) { it.ref(FOR_TYPE_REAL8, &d); }), c.result)
        << c.input;
    EXPECT_EQ(bits8(d), bits8(c.value)) << c.input << " = " << d;
    EXPECT_EQ(read_text(c.input, [&](Items& it) { it.ref(FOR_TYPE_REAL4, &f); }), c.result)
        << c.input;
    EXPECT_EQ(bits4(f), bits4(static_cast<float>(c.value))) << c.input << " = " << f;
  }
}

// Numbers for REAL items are read in the scan that finds them; the value
// and the verdict are those of the real conversion on the token's text.
TEST(ListRead, RealNumbersAgreeWithTheConversionOfTheirText) {
  // The expected status and bits come from calling the conversion directly, so the table holds
  // only inputs, and adding a token needs no worked-out result.
  const char* const tokens[] = {
      "0.1", "-0.841470984807897E-009", "+.5", "-.5e1", "00000000000000000000001.5",
      "0.00000000000000000000000012345", "1234567890123456789", "12345678901234567890",
      "0.0", "-0", "+000", "1E", "1e+", "1.5D3", "1.5d-3", "1E1234", "1E12345", "1e400",
      "1e-400", "1e39", "1e-50", "9.999999999999999999", "4.9406564584124654E-324",
      "1.7976931348623157E+308", "1.7976931348623159E+308", "3.4028235e38", "7", "-12.",
      "1.0+2", "2.5Q-1", "1-2", "1e5+3", "1.5e--3",
  };
  for (const char* tok : tokens) {
    const std::int32_t len = static_cast<std::int32_t>(std::strlen(tok));
    std::uint64_t want8 = 0;
    std::uint32_t want4 = 0;
    const std::int32_t s8 = cvt__text_to_real8(tok, len, 0, 0, 0, &want8);
    const std::int32_t s4 = cvt__text_to_real4(tok, len, 0, 0, 0, &want4);
    // Statuses other than normal, NaN and infinity count as a conversion error. The two sizes are
    // judged apart because they can differ: 1e39 fits REAL(8) but is too large for REAL(4).
    auto verdict = [](std::int32_t s) {
      return s == CVT_RIN_NORMAL || s == CVT_RIN_NAN || s == CVT_RIN_INFINITY ? 0 : kConversion;
    };
    // The bare token stops at the end of the record, and the second form stops at a comma with
    // more data behind it. Both must give the same result.
    for (const std::string& text : {std::string(tok), std::string(" ") + tok + ", 5"}) {
      double d = 9.0;
      float f = 9.0f;
      EXPECT_EQ(read_text(text, [&](Items& it) { it.ref(FOR_TYPE_REAL8, &d); }), verdict(s8))
          << text;
      // This is checked after a failure as well: the item must hold whatever the direct conversion
      // left in want8, and not the 9.0 it started with.
      EXPECT_EQ(bits8(d), want8) << text;
      EXPECT_EQ(read_text(text, [&](Items& it) { it.ref(FOR_TYPE_REAL4, &f); }), verdict(s4))
          << text;
      EXPECT_EQ(bits4(f), want4) << text;
    }
  }
  // A repeat count runs on through the elements of a single array item, so 2*1.5 fills r[0] and
  // r[1] and -2.5e1 goes to r[2].
  double r[3] = {0, 0, 0};
  ASSERT_EQ(read_text("2*1.5 -2.5e1", [&](Items& it) { it.block(FOR_TYPE_REAL8, r, sizeof r); }),
            0);
  EXPECT_EQ(r[0], 1.5);
  EXPECT_EQ(r[1], 1.5);
  EXPECT_EQ(r[2], -25.0);
}

// The first three inputs are a fraction with no exact binary form, the largest finite REAL(8) and
// the smallest denormal, whose pattern is 1. An error of one unit in the last place would change
// the expected bits.
TEST(ListRead, RealsToTheBit) {
  double d[3];
  ASSERT_EQ(read_text("0.1 1.7976931348623157E+308 4.9406564584124654E-324",
                      [&](Items& it) { it.block(FOR_TYPE_REAL8, d, sizeof d); }),
            0);
  EXPECT_EQ(bits8(d[0]), 0x3FB999999999999Aull);
  EXPECT_EQ(bits8(d[1]), 0x7FEFFFFFFFFFFFFFull);
  EXPECT_EQ(bits8(d[2]), 1ull);
  // The words list-directed WRITE writes for infinities and NaNs read back.
  double w[3];
  float w4[3];
  ASSERT_EQ(read_text("Infinity -Infinity NaN",
                      [&](Items& it) { it.block(FOR_TYPE_REAL8, w, sizeof w); }), 0);
  EXPECT_EQ(bits8(w[0]), 0x7FF0000000000000ull);
  EXPECT_EQ(bits8(w[1]), 0xFFF0000000000000ull);
  EXPECT_EQ(bits8(w[2]), 0x7FF7FFFFFFFFFFFFull);
  // The COMPLEX(4) item fills w4[0] and w4[1], so the REAL(4) after it sits at w4 + 2. The special
  // words are accepted as parts of a complex constant too.
  ASSERT_EQ(read_text("(Infinity,NaN) -Infinity", [&](Items& it) {
    it.ref(FOR_TYPE_COMPLEX4, w4).ref(FOR_TYPE_REAL4, w4 + 2);
  }), 0);
  EXPECT_EQ(bits4(w4[0]), 0x7F800000u);
  EXPECT_EQ(bits4(w4[1]), 0x7FBFFFFFu);
  EXPECT_EQ(bits4(w4[2]), 0xFF800000u);
  std::int32_t i = 7;
  EXPECT_EQ(read_text("Infinity", [&](Items& it) { it.ref(FOR_TYPE_INT4, &i); }), kConversion);
  float f = 0;
  EXPECT_EQ(read_text("1e39", [&](Items& it) { it.ref(FOR_TYPE_REAL4, &f); }), kConversion)
      << "too large for REAL(4)";
}

// A constant may go on in the next record on either side of its comma, as in "(3|,|4)". The comma
// can't be replaced by a blank, and neither part may be null. The parts are stored together or not
// at all: in "(1,2" the first part is complete, yet the item keeps its 9s when the file ends.
TEST(ListRead, ComplexItems) {
  struct Case {
    const char* input;
    std::int32_t result;
    float re0, im0, re1, im1;   // two COMPLEX(4) items; 9 = unchanged
  };
  const Case cases[] = {
      {"(1.5,2.5) (3,4)", 0, 1.5f, 2.5f, 3, 4},
      {"( 1.5 , 2.5 ),(-3,+4)", 0, 1.5f, 2.5f, -3, 4},
      {"(1.5,|2.5)|(3|,|4)", 0, 1.5f, 2.5f, 3, 4},
      {"2*(1,2)", 0, 1, 2, 1, 2},
      {",(3,4)", 0, 9, 9, 3, 4},
      {"1.5", kConversion, 9, 9, 9, 9},
      {"(1,2)/", 0, 1, 2, 9, 9},
      {"(1 2)", kSyntax, 9, 9, 9, 9},
      {"(,2)", kSyntax, 9, 9, 9, 9},
      {"(1,2", kEof, 9, 9, 9, 9},
      {"(T,F)", kSyntax, 9, 9, 9, 9},
  };
  for (const Case& c : cases) {
    float z[4] = {9, 9, 9, 9};
    EXPECT_EQ(read_text(c.input, [&](Items& it) {
      it.ref(FOR_TYPE_COMPLEX4, z).ref(FOR_TYPE_COMPLEX4, z + 2);
    }), c.result) << c.input;
    EXPECT_EQ(z[0], c.re0) << c.input;
    EXPECT_EQ(z[1], c.im0) << c.input;
    EXPECT_EQ(z[2], c.re1) << c.input;
    EXPECT_EQ(z[3], c.im1) << c.input;
  }
  // These comparisons hold only if the parts are converted as doubles; 0.1 or -0.2 widened from
  // REAL(4) would not be equal.
  double z8[2] = {0, 0};
  ASSERT_EQ(read_text("(0.1,-0.2)", [&](Items& it) { it.ref(FOR_TYPE_COMPLEX8, z8); }), 0);
  EXPECT_EQ(z8[0], 0.1);
  EXPECT_EQ(z8[1], -0.2);
}

// ---- Character items ------------------------------------------------------------

TEST(ListRead, CharacterItems) {
  // Values are cut or padded with blanks to the five characters of the item, so 'abcdefg' gives
  // "abcde" and '' gives five blanks. Without kBit18 an item takes quoted strings only, and even
  // 12 or T is a syntax error. With it, bare text runs up to a blank, comma or slash: "(a) b/c"
  // gives "(a)" and "b".
  struct Case {
    const char* input;
    std::uint32_t cw;
    std::int32_t result;
    const char* a;   // two CHARACTER*5 items, prefilled with "-----"
    const char* b;
  };
  // A string may run over a record end. In "'ab|cd'|'e'" all three records have three characters,
  // so InternalFile adds no blanks that would end up inside the string, and the pieces join as
  // "abcd".
  const Case cases[] = {
      {"'it''s' 'x'", 0, 0, "it's ", "x    "},
      {"\"a\"\"b\",'c\"d'", 0, 0, "a\"b  ", "c\"d  "},
      {"'abcdefg' ''", 0, 0, "abcde", "     "},
      {"'ab|cd'|'e'", 0, 0, "abcd ", "e    "},
      {"'ab'|'cd'", 0, 0, "ab   ", "cd   "},    // a quote that ends a record closes the string
      {"'a,b/c' 'd e'", 0, 0, "a,b/c", "d e  "},
      {"2*'xy'", 0, 0, "xy   ", "xy   "},
      {"'x'/", 0, 0, "x    ", "-----"},
      {"abc", 0, kSyntax, "-----", "-----"},
      {"T 'x'", 0, kSyntax, "-----", "-----"},
      {"12", 0, kSyntax, "-----", "-----"},
      {"'abc", 0, kEof, "-----", "-----"},
      {"abc def", kBit18, 0, "abc  ", "def  "},
      {"abc,,", kBit18, 0, "abc  ", "-----"},
      {"2*xy", kBit18, 0, "xy   ", "xy   "},
      {"Tom Fred", kBit18, 0, "Tom  ", "Fred "},
      {"12ab 'q'", kBit18, 0, "12ab ", "q    "},
      {"(a) b/c", kBit18, 0, "(a)  ", "b    "},
  };
  for (const Case& c : cases) {
    // CHARACTER items have no terminating NUL, so the comparisons below build their strings with
    // an explicit length of 5.
    char a[5], b[5];
    std::memset(a, '-', 5);
    std::memset(b, '-', 5);
    EXPECT_EQ(read_text(c.input, [&](Items& it) { it.chars(a, 5).chars(b, 5); },
                        kIostat | c.cw), c.result) << c.input;
    EXPECT_EQ(std::string(a, 5), c.a) << c.input;
    EXPECT_EQ(std::string(b, 5), c.b) << c.input;
  }
}

// The limit applies to the token's own characters. The enclosing quotes don't count, and a doubled
// quote counts once: 1500 + 1 + 547 is exactly 2048. Leading zeros of a number do count, so 2047
// zeros and a 1 are read as 1, while one more zero is a syntax error.
TEST(ListRead, TokensUpTo2048Characters) {
  std::string item(2100, '-');
  const std::string longest(2048, 'q');
  EXPECT_EQ(read_text("'" + longest + "'", [&](Items& it) { it.chars(item.data(), 2100); }), 0);
  EXPECT_EQ(item, longest + std::string(52, ' '));
  EXPECT_EQ(read_text("'" + longest + "q'", [&](Items& it) { it.chars(item.data(), 2100); }),
            kSyntax);
  EXPECT_EQ(read_text("'" + std::string(1500, 'a') + "''" + std::string(547, 'b') + "'",
                      [&](Items& it) { it.chars(item.data(), 2100); }), 0)
      << "a doubled quote counts once";
  std::int32_t i = 0;
  EXPECT_EQ(read_text(std::string(2047, '0') + "1", [&](Items& it) { it.ref(FOR_TYPE_INT4, &i); }),
            0);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(read_text(std::string(2048, '0') + "1", [&](Items& it) { it.ref(FOR_TYPE_INT4, &i); }),
            kSyntax);
}

// ---- Statements ----------------------------------------------------------------

// READ (file, *) (v(i), i = 1, n) as a statement call and one item call
// per element.
std::int32_t read_in_calls(const std::string& text, std::int32_t* v, int n,
                           std::uint32_t cw = kIostat) {
  InternalFile f(text);
  Items first;
  // The call is closed with end_call() and not end(), so the statement stays open in blk for the
  // item calls that follow.
  f.into(first).end_call();
  for_stmt_block blk{};
  std::int32_t r = for_read_int_lis(&blk, cw, first.desc(), first.args());
  // Only the last item call carries the end of the statement, so n must be at least 1. After an
  // error or the end of the file no more calls are made, because the statement is already over by
  // then, as the lub check below expects.
  for (int i = 0; i < n && r == 0; ++i) {
    Items next;
    next.ref(FOR_TYPE_INT4, v + i);
    if (i + 1 == n) next.end(); else next.end_call();
    r = for_read_int_lis_xmit(&blk, next.desc(), next.args());
  }
  EXPECT_EQ(blk.lub, nullptr);
  return r;
}

// What is left of a repeat count has to survive from one call to the next. In "3*4 1|2" the first
// three calls get 4, the fourth gets 1 and the fifth moves to the next record for 2. In "1 2*|/ 5"
// the second and third calls use up the two nulls, and the fourth meets the slash, so the 5 is
// never stored.
TEST(ListRead, RepeatCountsAndSlashesCarryOverItemCalls) {
  std::int32_t v[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(read_in_calls("3*4 1|2", v, 5), 0);
  EXPECT_EQ(std::vector<std::int32_t>(v, v + 5), (std::vector<std::int32_t>{4, 4, 4, 1, 2}));
  std::int32_t w[4] = {7, 7, 7, 7};
  EXPECT_EQ(read_in_calls("1 2*|/ 5", w, 4), 0);
  EXPECT_EQ(std::vector<std::int32_t>(w, w + 4), (std::vector<std::int32_t>{1, 7, 7, 7}));
  std::int32_t u[3] = {7, 7, 7};
  EXPECT_EQ(read_in_calls("1 2", u, 3), kEof);
}

TEST(ListRead, ArraysAndSectionsTakeOneValuePerElement) {
  std::int32_t a[6] = {};
  ASSERT_EQ(read_text("1 2 3 4 5 6", [&](Items& it) { it.block(FOR_TYPE_INT4, a, sizeof a); }), 0);
  EXPECT_EQ(a[5], 6);
  std::int32_t s[6] = {0, 0, 0, 0, 0, 0};
  // v(5:1:-2): elements 5, 3, 1.
  ASSERT_EQ(read_text("9,8,7", [&](Items& it) { it.section(FOR_TYPE_INT4, s + 4, {{1, 3, -8}}); }),
            0);
  EXPECT_EQ(std::vector<std::int32_t>(s, s + 6), (std::vector<std::int32_t>{7, 0, 8, 0, 9, 0}));
  // The element length of 4 splits the 12 bytes into three items, each taking one string and
  // padded on its own.
  char names[3][4];
  ASSERT_EQ(read_text("'ab' 'cdef' 'g'", [&](Items& it) {
    it.block_len(FOR_TYPE_CHARACTER, names, sizeof names, 4);
  }), 0);
  EXPECT_EQ(std::string(&names[0][0], 12), "ab  cdefg   ");
  std::int32_t none = 7;
  ASSERT_EQ(read_text("5", [&](Items& it) {
    it.block(FOR_TYPE_INT4, a, 0).ref(FOR_TYPE_INT4, &none);
  }), 0) << "an empty array takes no value";
  EXPECT_EQ(none, 5);
}

TEST(ListRead, InternalFileEnds) {
  std::int32_t a = 7, b = 7;
  // No items: nothing is read, not even from an empty internal file.
  EXPECT_EQ(read_text("", [](Items&) {}), 0);
  // A record beginning with NUL is the end of the file.
  EXPECT_EQ(read_text(std::string("1|\0 2", 5), [&](Items& it) {
    it.ref(FOR_TYPE_INT4, &a).ref(FOR_TYPE_INT4, &b);
  }), kEof);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 7);
  // END= alone takes the end of file; the last error says too much data.
  EXPECT_EQ(read_text("1", [&](Items& it) { it.ref(FOR_TYPE_INT4, &a).ref(FOR_TYPE_INT4, &b); },
                      kEnd), kEof);
  EXPECT_EQ(for__last_error.code, FOR_S_INPSTAREQ);
  // This is the unit number that the reports in ErrorsWithoutIostatAreReported show for an
  // internal file.
  EXPECT_EQ(for__last_error.unit, -5);
}

// The input 1.5 is a good number, so the failure comes from the item's type alone. The four words
// give 16 bytes, enough for a REAL(16).
TEST(ListRead, UnsupportedItemTypesAreConversionErrors) {
  std::uint32_t vax[4] = {};
  for (std::uint8_t type : {FOR_TYPE_VAXF, FOR_TYPE_VAXD, FOR_TYPE_REAL16, FOR_TYPE_COMPLEX_VAXF})
    EXPECT_EQ(read_text("1.5", [&](Items& it) { it.ref(type, vax); }), kConversion) << int(type);
  EXPECT_EQ(read_text(",", [&](Items& it) { it.ref(FOR_TYPE_REAL16, vax); }), 0)
      << "a null value leaves any item alone";
}

TEST(ListRead, ErrorsWithoutIostatAreReported) {
  struct Case {
    const char* input;
    std::uint32_t cw;
    int status;        // exit status: severe reports end the process
    const char* text;  // in the report
  };
  // An exit status keeps only the low eight bits, so the expected values are 59, 64 and 24. The
  // end of the file is reported as 24 here, though the same condition comes back as -1 when
  // kIostat is set.
  const Case cases[] = {
      {"1.2.3", 0, 0xC000003B & 0xFF,
       "vidive: severe (59): list-directed I/O syntax error, unit -5, file Internal "
       "List-Directed Read"},
      {"1e10", 0, 0xC0000040 & 0xFF, "(64): input conversion error, unit -5"},
      {"", 0, 0xC0000018 & 0xFF, "(24): end-of-file during read, unit -5"},
  };
  for (const Case& c : cases) {
    // The report ends the process, so the statement runs in a child. If it came back, the printf
    // would leave text in r.out, which must be empty.
    auto r = zt::run_child([&] {
      std::int32_t i = 0;
      read_text(c.input, [&](Items& it) { it.ref(FOR_TYPE_INT4, &i); }, c.cw);
      std::printf("not reached\n");
    });
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << c.input << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.input;
  }
}

}  // namespace
