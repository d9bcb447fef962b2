// Formatted READ from internal files: every data descriptor, the blank
// modes, short fields, the comma that ends a field, positioning past the
// record's end, Q, and the errors of a field and of the format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/items.h"

namespace {

using zt::Items;

// Feeds short records to for_read_int_fmt as internal files and checks both the status it returns
// and what it leaves in the variables. Most tests walk a table: a row gives format, record and
// extra control bits, read_internal turns them into one complete statement, and the row's expected
// status and values are compared. Items are filled with a marker before most reads, so a value
// that was stored can be told from one that was left alone. The COMPLEX test also spreads one
// statement over several calls, which share a single statement block.
constexpr std::uint32_t TEXT = for_cw::FORMAT_TEXT;
// With this bit an error comes back as the function's result, which is what the tables compare.
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;
// Example: "  12" under (BZ,I5) is a four-character field worth 12 without this bit; with it the
// field becomes "  12 " and the added blank counts as a zero, giving 120.
constexpr std::uint32_t PAD = 1u << 18;       // internal files: pad short fields with blanks
constexpr std::uint32_t ALT = 1u << 7;        // internal files start under BZ
// Example: "   1.000" under F8.3 into an INTEGER(4) is error 61 without this bit; with it the item
// receives 0x3F800000, the bits of 1.0.
constexpr std::uint32_t BITS = 1u << 24;      // edit by reinterpretation

// Pairs the length of the text with a pointer to it and copies nothing, so the string passed in
// must outlive the object. The length comes from strlen and leaves out the NUL.
struct Format {
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

// READ (file, fmt) items: the file is one record, or records of `elem`
// characters each (a CHARACTER array); `add` appends the items after it.
std::int32_t read_internal(const std::string& file, const char* fmt,
                           const std::function<void(Items&)>& add, std::uint32_t cw = IOSTAT,
                           std::uint32_t elem = 0) {
  // The format, the block and the item list live just for this call, so `add` has to close the
  // list with end(); a statement left open could not be continued from outside.
  Format f(fmt);
  for_stmt_block blk{};
  Items it;
  const auto n = static_cast<std::uint32_t>(file.size());
  // With elem 2 the file "1122" is an array of two records, "11" and "22"; with elem 0 it is one
  // record of four characters.
  if (elem) it.block_len(FOR_TYPE_CHARACTER, file.data(), n, elem);
  else it.chars(file.data(), n);
  // The file is the first argument in the list, so the caller's items must be appended after it.
  add(it);
  return for_read_int_fmt(&blk, cw | TEXT, it.desc(), it.args(), &f.desc);
}

// One value read into an item of a type, compared as bytes.
struct ValueCase {
  const char* format;
  const char* record;
  std::uint8_t type;
  std::uint32_t size;
  // Bytes above the item's size are zero here, because read_value masks them off. A value of A5
  // bytes means that the read must leave the item untouched.
  std::uint64_t expect;     // the item's bytes, little-endian
  std::int32_t result;
  // Added to IOSTAT, which read_value sets for every row.
  std::uint32_t cw;
};

std::uint64_t read_value(const ValueCase& c, std::int32_t* result) {
  // The marker separates two kinds of failure: a field that cannot be converted leaves 0 in the
  // item (300 into INTEGER(1), status 64), while a type mismatch stores nothing and the A5 bytes
  // remain (status 61).
  std::uint64_t item = 0xA5A5A5A5A5A5A5A5ull;
  *result = read_internal(c.record, c.format, [&](Items& it) { it.ref(c.type, &item).end(); },
                          IOSTAT | c.cw);
  // Keeps the low bytes that belong to the item, for example mask 0xFF for size 1. Size 8 is left
  // out because shifting a 64-bit value by 64 is undefined in C++.
  if (c.size < 8) item &= (1ull << (8 * c.size)) - 1;
  return item;
}

std::uint64_t bits_of(float x) { std::uint32_t b; std::memcpy(&b, &x, 4); return b; }
std::uint64_t bits_of(double x) { std::uint64_t b; std::memcpy(&b, &x, 8); return b; }

TEST(InternalFormattedRead, EveryDataDescriptor) {
  // Blanks: "1 2  " is 12 under BN, which drops them, and 10200 under BZ, which takes them as
  // zeros. Implied point: "    1234" under F8.2 is 12.34, but a point in the field overrides the
  // descriptor. Scale factor: 2P divides "   15" under F5.1 from 1.5 to 0.015, yet has no effect
  // on "15E0", which carries an exponent. Z3 with 1FF into one byte reports 64 and still stores
  // the low byte FF.
  const ValueCase cases[] = {
      // I forms, all integer sizes; BN is the internal-file default.
      {"(I5)", "1 2  ", FOR_TYPE_INT4, 4, 12, 0, 0},
      {"(I5)", "1 2  ", FOR_TYPE_INT4, 4, 10200, 0, ALT},
      {"(BZ,I5)", "1 2  ", FOR_TYPE_INT4, 4, 10200, 0, 0},
      {"(BZ,BN,I5)", "1 2  ", FOR_TYPE_INT4, 4, 12, 0, 0},
      {"(I4)", " -42", FOR_TYPE_INT4, 4, static_cast<std::uint32_t>(-42), 0, 0},
      {"(I)", "         -7", FOR_TYPE_INT4, 4, static_cast<std::uint32_t>(-7), 0, 0},
      {"(I3)", "300", FOR_TYPE_INT1, 1, 0, 64, 0},
      {"(I3)", "127", FOR_TYPE_INT1, 1, 127, 0, 0},
      {"(I4)", "-128", FOR_TYPE_INT1, 1, 0x80, 0, 0},
      {"(I3)", "255", FOR_TYPE_UINT1, 1, 255, 0, 0},
      {"(I3)", "256", FOR_TYPE_UINT1, 1, 0, 64, 0},
      {"(I6)", "-32768", FOR_TYPE_INT2, 2, 0x8000, 0, 0},
      {"(I5)", "32768", FOR_TYPE_INT2, 2, 0, 64, 0},
      {"(I5)", "65535", FOR_TYPE_UINT2, 2, 0xFFFF, 0, 0},
      {"(I10)", "4294967295", FOR_TYPE_UINT4, 4, 0xFFFFFFFFu, 0, 0},
      {"(I11)", "-2147483648", FOR_TYPE_INT4, 4, 0x80000000u, 0, 0},
      {"(I10)", "2147483648", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(I20)", "-9223372036854775808", FOR_TYPE_INT8, 8, 0x8000000000000000ull, 0, 0},
      {"(I20)", "18446744073709551615", FOR_TYPE_UINT8, 8, ~0ull, 0, 0},
      {"(I10)", "2147483647", FOR_TYPE_INT4, 4, 0x7FFFFFFFu, 0, 0},
      {"(I12)", " +0000000012", FOR_TYPE_INT4, 4, 12, 0, 0},
      {"(I9)", "-99999999", FOR_TYPE_INT4, 4, static_cast<std::uint32_t>(-99999999), 0, 0},
      {"(I11)", "-2147483649", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(I4)", "12:4", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(I4)", "12/4", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(I8)", "1234567\x80", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(BZ,I5)", "1234 ", FOR_TYPE_INT4, 4, 12340, 0, 0},
      {"(I3)", "1.5", FOR_TYPE_INT4, 4, 0, 64, 0},
      {"(I3)", "   ", FOR_TYPE_INT4, 4, 0, 0, 0},
      {"(I2)", "12", FOR_TYPE_LOGICAL4, 4, 12, 0, 0},
      // L forms.
      {"(L5)", "  .T", FOR_TYPE_LOGICAL4, 4, 0xFFFFFFFFu, 0, 0},
      {"(L5)", " X", FOR_TYPE_LOGICAL4, 4, 0, 64, 0},
      {"(L7)", ".FALSE.", FOR_TYPE_LOGICAL4, 4, 0, 0, 0},
      {"(L)", " t", FOR_TYPE_LOGICAL1, 1, 0xFF, 0, 0},
      {"(L2)", " T", FOR_TYPE_LOGICAL8, 8, ~0ull, 0, 0},
      {"(L2)", " T", FOR_TYPE_INT2, 2, 0xFFFF, 0, 0},
      // O, Z and B into every kind of item.
      {"(Z4)", "  ff", FOR_TYPE_INT4, 4, 255, 0, 0},
      {"(Z8)", "3F800000", FOR_TYPE_REAL4, 4, 0x3F800000, 0, 0},
      {"(Z3)", "1FF", FOR_TYPE_INT1, 1, 0xFF, 64, 0},
      {"(O3)", "377", FOR_TYPE_INT1, 1, 0xFF, 0, 0},
      {"(B8)", "00000101", FOR_TYPE_INT2, 2, 5, 0, 0},
      {"(Z)", "FFFFFFFFFFFFFFFF", FOR_TYPE_INT8, 8, ~0ull, 0, 0},
      {"(Z2)", "G1", FOR_TYPE_INT4, 4, 0, 64, 0},
      // Reals: implied point, exponent forms, the scale factor.
      {"(F8.2)", "    1234", FOR_TYPE_REAL4, 4, bits_of(12.34f), 0, 0},
      {"(F8.2)", "  1.5E2 ", FOR_TYPE_REAL4, 4, bits_of(150.0f), 0, 0},
      {"(F5.1)", "   15", FOR_TYPE_REAL8, 8, bits_of(1.5), 0, 0},
      {"(2P,F5.1)", "   15", FOR_TYPE_REAL8, 8, bits_of(0.015), 0, 0},
      {"(2P,F5.0)", " 15E0", FOR_TYPE_REAL8, 8, bits_of(15.0), 0, 0},
      {"(E10.3)", " -1.25D+01", FOR_TYPE_REAL8, 8, bits_of(-12.5), 0, 0},
      {"(D9.2)", "1.0+5", FOR_TYPE_REAL8, 8, bits_of(100000.0), 0, 0},
      {"(ES12.4E3)", " 2.5000E-003", FOR_TYPE_REAL8, 8, bits_of(0.0025), 0, 0},
      {"(EN10.3)", "12.500E+03", FOR_TYPE_REAL4, 4, bits_of(12500.0f), 0, 0},
      {"(E)", "Infinity", FOR_TYPE_REAL8, 8, 0x7FF0000000000000ull, 0, 0},
      {"(F9.0)", "-Infinity", FOR_TYPE_REAL4, 4, 0xFF800000u, 0, 0},
      {"(F3.0)", "NaN", FOR_TYPE_REAL4, 4, 0x7FBFFFFF, 0, 0},
      {"(F6.0)", "1E39", FOR_TYPE_REAL4, 4, 0x7F800000u, 64, 0},
      {"(F5.2)", "1.2.3", FOR_TYPE_REAL8, 8, 0, 64, 0},
      {"(F5.2)", "     ", FOR_TYPE_REAL8, 8, 0, 0, 0},
      // G by the item's type.
      {"(G6.1)", "  12.5", FOR_TYPE_REAL8, 8, bits_of(12.5), 0, 0},
      {"(G4.1)", "  17", FOR_TYPE_INT4, 4, 17, 0, 0},
      {"(G2.1)", " F", FOR_TYPE_LOGICAL4, 4, 0, 0, 0},
      // Mismatches and reinterpretation.
      {"(F8.3)", "   1.000", FOR_TYPE_INT4, 4, 0xA5A5A5A5u, 61, 0},
      {"(F8.3)", "   1.000", FOR_TYPE_INT4, 4, 0x3F800000, 0, BITS},
      {"(I4)", "  12", FOR_TYPE_REAL4, 4, 0xA5A5A5A5u, 61, 0},
      {"(I4)", "  12", FOR_TYPE_REAL4, 4, 12, 0, BITS},
      {"(L2)", " T", FOR_TYPE_REAL8, 8, 0xA5A5A5A5A5A5A5A5ull, 61, 0},
  };
  // Value and status are checked separately, so a row with an error also fixes what the item holds
  // afterwards.
  for (const ValueCase& c : cases) {
    std::int32_t r;
    const std::uint64_t got = read_value(c, &r);
    EXPECT_EQ(r, c.result) << c.format << " on '" << c.record << "'";
    EXPECT_EQ(got, c.expect) << std::hex << c.format << " on '" << c.record << "'";
  }
}

struct CharCase {
  const char* format;
  const char* record;
  // Length of the CHARACTER item, not of the field; it must not exceed the 16-byte buffer in the
  // test.
  std::uint32_t len;
  const char* expect;
  std::uint32_t cw;
};

TEST(InternalFormattedRead, CharacterFields) {
  // A field wider than the item gives its rightmost characters: A5 on ABCDE into length 3 yields
  // CDE. A narrower one is left-justified and filled with blanks. A without a width takes the
  // item's length, so ABCDEFG into length 4 yields ABCD.
  const CharCase cases[] = {
      {"(A5)", "ABCDE", 3, "CDE", 0},
      {"(A2)", "AB", 4, "AB  ", 0},
      {"(A)", "ABCDEFG", 4, "ABCD", 0},
      {"(A)", "AB", 4, "AB  ", 0},            // without pad the field is what is left
      {"(A)", "AB", 4, "AB  ", PAD},
      {"(A6)", "A,B", 3, "   ", PAD},         // padded to 6, then its rightmost 3
      {"(A3)", "A,B", 3, "A,B", 0},           // a comma is data under A
      {"(G3.0)", "xyz", 3, "xyz", 0},
      {"(Z4)", "4142", 2, "BA", 0},           // Z into CHARACTER: little-endian bytes
  };
  for (const CharCase& c : cases) {
    char item[16];
    // The filler is not a blank, so the blanks expected after AB must have been written by the
    // read.
    std::memset(item, '#', sizeof item);
    EXPECT_EQ(read_internal(c.record, c.format, [&](Items& it) { it.chars(item, c.len).end(); },
                            IOSTAT | c.cw), 0) << c.format;
    EXPECT_EQ(std::string(item, c.len), c.expect) << c.format << " on '" << c.record << "'";
  }
}

struct IntsCase {
  const char* what;
  const char* format;
  std::string record;
  std::uint32_t cw;
  // Its size also sets how many items are read. An element of -99 stands for an item the statement
  // did not reach, and 0 for a field that was empty, blank or in error.
  std::vector<std::int32_t> expect;
  std::int32_t result;
  std::uint32_t elem = 0;   // records of this length; 0: one record
};

// READ (file, fmt) (v(i), i = 1, n) into INTEGER(4) items.
std::vector<std::int32_t> read_ints(const IntsCase& c, std::int32_t* result) {
  // The starting value occurs in no record of the table, so an item that was not assigned stays
  // recognizable.
  std::vector<std::int32_t> v(c.expect.size(), -99);
  *result = read_internal(c.record, c.format, [&](Items& it) {
    // An empty vector adds no item, and the list then holds just the file and its end.
    if (!v.empty()) it.block(FOR_TYPE_INT4, v.data(), static_cast<std::uint32_t>(4 * v.size()));
    it.end();
  }, IOSTAT | c.cw, c.elem);
  return v;
}

TEST(InternalFormattedRead, FieldsPositionsAndRecords) {
  // Positions count from 1. T10 then TL7 lands on column 3, so I2 reads 34. The group 4(3X,TL1)
  // gains two columns a pass and ends on column 9. From T6, 9(TL3,1X) goes 3, 4, 1, 2 and then
  // alternates between 1 and 2, because TL stops at column 1; it ends on 2. In the array cases,
  // moving to a record that does not exist gives -1, even for a trailing slash after the last item
  // has been stored.
  const IntsCase cases[] = {
      {"the comma ends a field", "(I5,I5)", "1,2", 0, {1, 2}, 0},
      {"an empty field before a comma", "(I5,I5)", ",7", 0, {0, 7}, 0},
      {"short record without pad: the field as it is", "(I5)", "  12", 0, {12}, 0},
      {"short record under BZ without pad", "(BZ,I5)", "  12", 0, {12}, 0},
      {"short record under BZ with pad: blanks are zeros", "(BZ,I5)", "  12", PAD, {120}, 0},
      {"T past the end with pad reads blanks", "(T10,I2)", "12345", PAD, {0}, 0},
      {"T past the end without pad reads nothing", "(T10,I2)", "12345", 0, {0}, 0},
      {"TL comes back from past the end", "(T10,TL7,I2)", "12345", PAD, {34}, 0},
      {"X then TL", "(2X,I1,TL2,I1)", "1234", 0, {3, 2}, 0},
      {"TR skips", "(TR3,I2)", "12345", 0, {45}, 0},
      {"T goes back", "(I2,T1,I1)", "98", 0, {98, 9}, 0},
      {"TL never before the record start", "(I1,TL5,I2)", "45", 0, {4, 45}, 0},
      {"a group of moves repeats them", "(5X,3(TL1),I1)", "1234567", 0, {3}, 0},
      {"a group that moves on each pass", "(4(3X,TL1),I1)", "123456789", 0, {9}, 0},
      {"a group that stops at the record start", "(T6,9(TL3,1X),I1)", "1234567", 0, {2}, 0},
      {"a string is passed over", "('ab',I2)", "xx42", 0, {42}, 0},
      {"repeat count", "(3I1)", "123", 0, {1, 2, 3}, 0},
      {"repeated I with commas", "(3I2)", "1,2, 3", 0, {1, 2, 3}, 0},
      {"repeated I padded under BZ", "(2I3)", "  1 2", PAD | ALT, {1, 20}, 0},
      {"a bad field in a later record", "(I2)", "11x233", 0, {11, 0, -99}, 64, 2},
      {"end of file in the middle of an array", "(2I1)", "1234", 0, {1, 2, 3, 4, -99}, -1, 2},
      {"reversion reads the next record", "(I2)", "1122", 0, {11, 22}, 0, 2},
      {"slash reads the next record", "(I2/I2)", "1122", 0, {11, 22}, 0, 2},
      {"past the last record is the end of the file", "(I1/I1/I1)", "12", 0, {1, 2, -99}, -1, 1},
      {"reversion past the last record", "(I2)", "11", 0, {11, -99}, -1, 2},
      {"a trailing slash after the last item", "(I1/)", "1", 0, {1}, -1, 1},
      {"colon stops the format", "(I1,:,/)", "1", 0, {1}, 0},
      {"no data descriptor with items left", "('x')", "x", 0, {-99}, 60},
      {"dollar is ignored", "(I1,$,I1)", "12", 0, {1, 2}, 0},
      {"a conversion error ends the statement", "(I1,I1,I1)", "1x3", 0, {1, 0, -99}, 64},
  };
  for (const IntsCase& c : cases) {
    std::int32_t r;
    const std::vector<std::int32_t> got = read_ints(c, &r);
    EXPECT_EQ(r, c.result) << c.what;
    // Compared after errors too: items read before the failure keep their values and later ones
    // keep -99.
    EXPECT_EQ(got, c.expect) << c.what;
  }
}

// READ (rec, '(Q,A)') n, s
TEST(InternalFormattedRead, QGivesTheCharactersLeft) {
  // The record is HELLO, so the count is 5 at the start and 3 after 2X. Past the end, at T9, it is
  // 0 rather than negative. A REAL item for Q is a type mismatch.
  struct {
    const char* format;
    std::uint8_t type;
    std::int64_t expect;
    std::int32_t result;
  } cases[] = {
      {"(Q,A)", FOR_TYPE_INT4, 5, 0},
      {"(2X,Q,A)", FOR_TYPE_INT2, 3, 0},
      {"(T9,Q,A)", FOR_TYPE_INT8, 0, 0},
      {"(Q,A)", FOR_TYPE_REAL4, 0, 61},
  };
  for (const auto& c : cases) {
    // Wide enough for the largest integer type in the table; a smaller item fills just its low
    // bytes.
    std::int64_t n = 0;
    char s[5] = {};
    EXPECT_EQ(read_internal("HELLO", c.format, [&](Items& it) { it.ref(c.type, &n).chars(s, 5).end(); }),
              c.result) << c.format;
    if (c.result == 0) {
      // Narrows to the item's own size before comparing, so that the sign is taken from the right
      // bit.
      const std::int64_t got = for_type(c.type).size == 2 ? static_cast<std::int16_t>(n)
                               : for_type(c.type).size == 4 ? static_cast<std::int32_t>(n) : n;
      EXPECT_EQ(got, c.expect) << c.format;
    }
  }
}

// READ (rec, '(2F5.1)') z with z COMPLEX(4), and an implied-DO over item calls.
TEST(InternalFormattedRead, ComplexPartsAndItemCalls) {
  // One COMPLEX item uses up two data descriptors: the first F5.1 takes "  1.5" for the real part,
  // the second " -2.0" for the imaginary part.
  float z[2] = {};
  EXPECT_EQ(read_internal("  1.5 -2.0", "(2F5.1)", [&](Items& it) { it.ref(FOR_TYPE_COMPLEX4, z).end(); }),
            0);
  EXPECT_EQ(z[0], 1.5f);
  EXPECT_EQ(z[1], -2.0f);

  const std::string rec = "  1  2  3  4";
  std::int32_t v[4] = {};
  Format f("(4I3)");
  // Carries the statement from call to call. The later calls receive just this block and their own
  // items, so the block, the record and the format have to stay alive until the last one.
  for_stmt_block blk{};
  Items first;
  first.chars(rec.data(), static_cast<std::uint32_t>(rec.size())).ref(FOR_TYPE_INT4, &v[0]).end_call();
  ASSERT_EQ(for_read_int_fmt(&blk, TEXT, first.desc(), first.args(), &f.desc), 0);
  for (int i = 1; i < 4; ++i) {
    Items next;
    next.ref(FOR_TYPE_INT4, &v[i]);
    // end_call() closes the argument list but keeps the statement open; end() finishes the
    // statement and so belongs to the last item alone.
    if (i == 3) next.end(); else next.end_call();
    ASSERT_EQ(for_read_int_fmt_xmit(&blk, next.desc(), next.args()), 0);
  }
  // A null unit pointer shows that the statement has ended and let go of what it held.
  EXPECT_EQ(blk.lub, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(v, v + 4), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(InternalFormattedRead, FormatErrors) {
  std::int32_t v = 0;
  auto one = [&](Items& it) { it.ref(FOR_TYPE_INT4, &v).end(); };
  // The closing parenthesis is absent, which is a fault of the format and not of the field, hence
  // 62 and not 64.
  EXPECT_EQ(read_internal("12", "(I2", one), 62);
  EXPECT_EQ(read_internal("12", "(Q)", one), 0);   // Q of an integer: the count, no field
  // The record 12 has two characters left at column 1, so the result is 2 and not the number 12.
  EXPECT_EQ(v, 2);
}

}  // namespace
