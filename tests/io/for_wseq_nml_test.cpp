// Namelist WRITE: the header, name = value records with list-directed
// fields, repeat counts, strings and their delimiters, structures and
// their composite names, the "$" and "&" forms, and the statement's errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_nml.h"
#include "io/nml_group.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using zt::Dim;
using zt::Items;
using zt::word;
using zt::Group;

// Control word bits, ORed together and passed to for_write_seq_nml as cw. kIostat is in every call
// here, so that an error comes back as the return value and can be compared with expect.
constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kAsGiven = 1u << 5;
constexpr std::uint32_t kNamesOnly = 1u << 6;
constexpr std::uint32_t kF90 = 1u << 18;
constexpr std::uint32_t kCompat = 1u << 27;

// Each call of write runs a whole OPEN, WRITE, CLOSE on unit 10 with a new file, so several calls
// in one test do not affect one another.
class NmlWrite : public zt_units::UnitFiles {
 protected:
  // OPEN (10, FILE=..., FORM='FORMATTED', ...), WRITE (10, NML=group), and
  // the file's text afterwards.
  std::string write(Group g, std::uint32_t cw = kIostat, std::int32_t expect = 0,
                    const std::function<void(for_open_block&)>& tweak = {},
                    std::uint32_t mode_bits = 0) {
    const std::string name = path("out.txt");
    // Every call uses the same file name, so what an earlier call left must go before the next
    // OPEN.
    std::remove(name.c_str());
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    // Runs after the form is set, so that a test can replace any field of the block, FORM
    // included.
    if (tweak) tweak(b);
    // The file was just removed, and a read-only OPEN needs one that exists.
    if (b.action == FOR_OPEN_ACT_READ) zt_units::spill(name, "");
    EXPECT_EQ(open(10, b, nullptr, mode_bits), 0u);
    // g is a copy, so the end marker is not added to the caller's group.
    g.items.end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args()), expect);
    // Holds after a failed statement as well: an error must not leave the unit attached to the
    // statement block.
    EXPECT_EQ(blk.lub, nullptr);
    close(10);
    return zt_units::slurp(name);
  }
};

// The records of a file, each line end written as a bar.
std::string bars(std::string text) {
  // Only the pair CR LF becomes a bar; a lone CR or LF stays in the text and makes the comparison
  // fail.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "|");
  return text;
}

TEST_F(NmlWrite, IntegerAndRealGiveFourRecords) {
  std::int32_t a = 1;
  float b = 2.0f;
  // Names given in lower case come out in upper case, filled to 8 characters before the equals
  // sign. An INTEGER(4) takes 12 columns, and the last value has no comma after it.
  EXPECT_EQ(bars(write(Group("nml").ref("a", FOR_TYPE_INT4, &a).ref("b", FOR_TYPE_REAL4, &b))),
            " $NML| A       =           1,| B       =   2.000000    | $END|");
}

TEST_F(NmlWrite, RunsOfEqualElementsAreWrittenOnce) {
  std::int32_t five[5] = {1, 1, 1, 1, 1};
  std::int32_t mixed[3] = {1, 1, 2};
  std::int16_t m[2][2] = {{3, 3}, {3, 4}};
  // The block sizes are bytes: 20 / 4 gives five elements, one run. M has strides of 2 and 4
  // bytes, so its elements are 3, 3, 3, 4 and the run of three crosses from one column into the
  // next.
  EXPECT_EQ(bars(write(Group("G")
                           .block("A", FOR_TYPE_INT4, five, 20)
                           .block("B", FOR_TYPE_INT4, mixed, 12)
                           .section("M", FOR_TYPE_INT2, m, {{1, 2, 2}, {1, 2, 4}}))),
            " $G| A       = 5*1,| B       = 2*1,           2,| M       = 3*3,      4| $END|");
}

TEST_F(NmlWrite, ValuesOfEveryKind) {
  std::int8_t i1 = -5;
  std::int64_t i8 = -1234567890123ll;
  std::int32_t l4 = -1;
  std::int8_t l1 = 0;
  double r8 = 0.1;
  float z4[2] = {1.0f, -2.5f};
  float zz[3][2] = {{1, 2}, {1, 2}, {1, 2}};
  char s[4] = {'i', 't', '\'', 's'};
  char c[3][2] = {{'a', 'b'}, {'a', 'b'}, {'c', 'd'}};
  // A complex value repeats as a pair. C is 6 bytes of length 2, so three strings, of which the
  // first two are equal. A string follows the equals sign directly, but a repeat count has a blank
  // before it.
  EXPECT_EQ(bars(write(Group("G")
                           .ref("I1", FOR_TYPE_INT1, &i1)
                           .ref("I8", FOR_TYPE_INT8, &i8)
                           .ref("L4", FOR_TYPE_LOGICAL4, &l4)
                           .ref("L1", FOR_TYPE_LOGICAL1, &l1)
                           .ref("R8", FOR_TYPE_REAL8, &r8)
                           .ref("Z4", FOR_TYPE_COMPLEX4, z4)
                           .block("ZZ", FOR_TYPE_COMPLEX4, zz, sizeof zz)
                           .chars("S", s, 4)
                           .block_len("C", FOR_TYPE_CHARACTER, c, 6, 2))),
            " $G| I1      =   -5,| I8      =        -1234567890123,| L4      = T,| L1      = F,"
            "| R8      =  0.100000000000000     ,| Z4      = (1.000000,-2.500000),"
            "| ZZ      = 3*(1.000000,2.000000),| S       ='it''s',| C       = 2*'ab','cd'| $END|");
}

TEST_F(NmlWrite, FormsOfTheControlWord) {
  std::int32_t a[2] = {1, 2};
  // The quote inside the text shows which delimiter is in force: it is doubled only when the
  // delimiter is itself a quote.
  char s[3] = {'a', '"', 'b'};
  auto group = [&] { return Group("Grp").block("aB", FOR_TYPE_INT4, a, 8).chars("s", s, 3); };
  EXPECT_EQ(bars(write(group(), kIostat | kAsGiven)),
            " $Grp| aB      =           1,           2,| s       ='a\"b'| $end|");
  // A blank stands where the comma would be, after the last value of the array too. The test sets
  // the mode at OPEN along with the control word bit.
  EXPECT_EQ(bars(write(group(), kIostat | kCompat, 0, {}, lub_mode::COMPAT)),
            " $GRP| AB      =           1            2 | S       ='a\"b'| $END|");
  EXPECT_EQ(bars(write(group(), kIostat | kNamesOnly)), " $GRP| AB| S| $END|");
  EXPECT_EQ(bars(write(group(), kIostat | kF90, 0,
                       [](for_open_block& b) { b.delim = FOR_OPEN_DELIM_QUOTE; })),
            " &GRP| AB      =           1,           2,| S       =\"a\"\"b\"| /|");
  EXPECT_EQ(bars(write(group(), kIostat | kF90, 0,
                       [](for_open_block& b) { b.delim = FOR_OPEN_DELIM_NONE; })),
            " &GRP| AB      =           1,           2,| S       =a\"b| /|");
  EXPECT_EQ(bars(write(group(), kIostat | kF90)), " &GRP| AB      =           1,           2,| S       =a\"b| /|")
      << "DELIM is NONE unless OPEN gives it";
}

// Under FORTRAN carriage control each record's control character is a
// blank (single spacing) and the text begins after one more blank, so the
// lines look as they do under LIST.
TEST_F(NmlWrite, FortranCarriageControl) {
  std::int32_t a = 1;
  auto fortran = [](for_open_block& b) { b.carriagecontrol = FOR_OPEN_CC_FORTRAN; };
  const std::string plain = write(Group("G").ref("A", FOR_TYPE_INT4, &a), kIostat, 0, fortran);
  EXPECT_EQ(bars(plain), " $G| A       =           1| $END|");
}

TEST_F(NmlWrite, ZeroSizedArraysAndEmptyGroups) {
  // C++ has no arrays of size zero, so the length of 0 bytes given to block is what makes Z empty.
  std::int32_t a = 3, none[1] = {0};
  EXPECT_EQ(bars(write(Group("E"))), " $E| $END|");
  EXPECT_EQ(bars(write(Group("E"), kIostat | kF90)), " &E| /|");
  // The "$" form keeps the name of an empty array, with no value; the "&" form below leaves the
  // whole entry out.
  EXPECT_EQ(bars(write(Group("G").block("Z", FOR_TYPE_INT4, none, 0).ref("A", FOR_TYPE_INT4, &a))),
            " $G| Z       =,| A       =           3| $END|");
  EXPECT_EQ(bars(write(Group("G").block("Z", FOR_TYPE_INT4, none, 0).ref("A", FOR_TYPE_INT4, &a),
                       kIostat | kF90)),
            " &G| A       =           3| /|");
}

TEST_F(NmlWrite, NamesOfEightCharactersOrMoreGetTheNextMultiple) {
  std::int32_t a = 1;
  // The fill goes to the next multiple of 8 above the length, so at least one blank precedes the
  // equals sign: 7 characters become 8, but 8 become 16.
  EXPECT_EQ(bars(write(Group("G").ref("ABCDEFG", FOR_TYPE_INT4, &a).ref("ABCDEFGH", FOR_TYPE_INT4, &a))),
            " $G| ABCDEFG =           1,| ABCDEFGH        =           1| $END|");
}

// TYPE T; INTEGER I; REAL R(2); END TYPE; TYPE(T) :: X, Y(2)
TEST_F(NmlWrite, StructuresAreWrittenComponentByComponent) {
  struct T {
    std::int32_t i;
    float r[2];
  } x = {1, {2, 2}}, y[2] = {{3, {4, 5}}, {6, {7, 7}}};
  Group g("G");
  g.open_struct("X", &x).ref("I", FOR_TYPE_INT4, &x.i).block("R", FOR_TYPE_REAL4, x.r, 8).close_struct();
  // Components are described for y[0] only; those of Y(2) are found sizeof(T) bytes further on.
  // Runs are counted within one component of one element.
  g.open_struct_array("Y", y, sizeof(T), {1, 2, sizeof(T)})
      .ref("I", FOR_TYPE_INT4, &y[0].i)
      .block("R", FOR_TYPE_REAL4, y[0].r, 8)
      .close_struct();
  EXPECT_EQ(bars(write(g, kIostat | kF90)),
            " &G| X%I     =           1,| X%R     = 2*2.000000    ,| Y(1)%I  =           3,"
            "| Y(1)%R  =   4.000000    ,   5.000000    ,| Y(2)%I  =           6,"
            "| Y(2)%R  = 2*7.000000    | /|");
}

TEST_F(NmlWrite, LongValuesGoToTheNextRecord) {
  std::int32_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::string out = bars(write(Group("G").block("A", FOR_TYPE_INT4, a, sizeof a)));
  // The name part takes 10 columns and each value with its comma 13, so five values end at column
  // 75 and a sixth would pass column 80.
  EXPECT_EQ(out, " $G| A       =           1,           2,           3,           4,           5,|"
                 "            6,           7,           8| $END|");
}

TEST_F(NmlWrite, LongStringsGoOnOverRecordsAndReadBackTheSame) {
  std::string text(200, 'x');
  for (size_t k = 0; k < text.size(); k += 7) text[k] = '\'';
  const std::string out = write(Group("G").chars("S", text.data(), 200));
  std::string joined;
  // Skips the header record, so that joined starts with the name.
  size_t from = out.find("\r\n") + 2;
  for (size_t at; (at = out.find("\r\n", from)) != std::string::npos; from = at + 2) {
    const std::string rec = out.substr(from, at - from);
    EXPECT_LE(rec.size(), 80u) << rec;
    joined += rec;
  }
  std::string doubled;
  for (char ch : text) doubled += ch == '\'' ? std::string("''") : std::string(1, ch);
  // The records are joined with nothing between them, so a blank added at the start of a continued
  // record would show up here as a difference.
  EXPECT_EQ(joined, " S       ='" + doubled + "' $END");
}

// The composite names of components are built in the name buffer, which
// grows past its first 5000 characters up to its limit of 20000.
TEST_F(NmlWrite, NameBufferGrowsUpToItsLimit) {
  std::int32_t x = 4;
  auto write_named = [&](size_t length, std::int32_t expect) {
    const std::string comp(length, 'C');
    Group g("G");
    // The long record length keeps each name on one record, so the error 66 below comes from the
    // name and not from RECL.
    g.open_struct("S", &x).ref(comp.c_str(), FOR_TYPE_INT4, &x).close_struct();
    return write(g, kIostat | kF90, expect, [](for_open_block& b) { b.recl = 30000; });
  };
  EXPECT_NE(write_named(7000, 0).find(" S%" + std::string(7000, 'C') + "      =           4\r\n"),
            std::string::npos);
  // "S%" and 19998 characters make exactly 20000, the longest name that fits; one more fails,
  // after the header is already in the file.
  EXPECT_NE(write_named(19998, 0).find(" S%" + std::string(19998, 'C') + "        =           4\r\n"),
            std::string::npos);
  EXPECT_EQ(bars(write_named(19999, 66)), " &G|");
}

TEST_F(NmlWrite, Errors) {
  std::int32_t a = 1;
  std::uint32_t vax[2] = {0, 0};
  std::int32_t none = 0;
  const std::string long_name(300, 'N');
  // The group name alone is longer than the record, so not even the header is written.
  EXPECT_EQ(write(Group(long_name.c_str()), kIostat, 66, [](for_open_block& b) { b.recl = 80; }), "");
  // The type is refused when its item is reached, so the header is already out; the same goes for
  // the item without a type below.
  EXPECT_EQ(bars(write(Group("G").ref("V", FOR_TYPE_VAXF, vax), kIostat, 61)), " $G|");
  Group bad("G");
  bad.var("N").items.block(FOR_TYPE_NONE, &none, 4);
  EXPECT_EQ(bars(write(bad, kIostat, 38)), " $G|");
  Group unclosed("G");
  unclosed.open_struct("X", &a).ref("I", FOR_TYPE_INT4, &a);
  // Unbalanced structure markers, here and in the next case, are found before anything is written,
  // unlike a bad item.
  EXPECT_EQ(write(unclosed, kIostat, 48), "");
  EXPECT_EQ(write(Group("G").close_struct(), kIostat, 48), "");
  EXPECT_EQ(write(Group("G").ref("A", FOR_TYPE_INT4, &a), kIostat, 47,
                  [](for_open_block& b) { b.action = FOR_OPEN_ACT_READ; }),
            "");
  EXPECT_EQ(write(Group("G").ref("A", FOR_TYPE_INT4, &a), kIostat, 31,
                  [](for_open_block& b) { b.form = FOR_OPEN_UNFORMATTED; }),
            "");
}

}  // namespace
