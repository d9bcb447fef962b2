// List-directed WRITE: the bytes of the records it writes to files and
// internal files, its line breaks, and the errors of the statement.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_cvt.h"
#include "for_lub.h"
#include "for_wseq.h"
#include "for_wseq_lis.h"
#include "support/child.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using namespace std::string_literals;
using zt::Items;
using zt_units::slurp;

// ORed into the control word by the table tests so that a failing statement hands back its error
// number. With a control word of 0 an error ends the process, which is why
// ErrorWithoutIostatIsReported runs in a child.
constexpr std::uint32_t kIostat = 1u << 0;    // IOSTAT= or ERR=
// Internal files have no OPEN to carry FileSetup::mode_bits, so their layout option comes in the
// control word. With it the items AB and CD give " ABCD   " in an 8-byte record, and without it
// "ABCD    ".
constexpr std::uint32_t kBit18 = 1u << 18;    // layout option
constexpr std::uint32_t kCompat29 = 1u << 29; // compatible layout

// What open10 puts into the OPEN block. The case tables fill it partly by position and partly by
// designated initializers, so the order of the members matters: {FOR_OPEN_CC_NONE,
// FOR_OPEN_RT_STREAM, 1} means cc, recordtype and recl. With recl left at 0 the records below
// break at 80 characters.
struct FileSetup {
  std::int32_t cc = FOR_OPEN_CC_LIST;
  std::int32_t recordtype = FOR_OPEN_RT_STREAM;
  std::int32_t recl = 0;
  std::int32_t delim = 0;
  std::uint32_t mode_bits = 0;    // unit options a connecting statement would copy
  std::uint32_t option_bits = 0;
};

// Fixture for unit 10. A test calls open10, then one or more statements, then file_after_close,
// which ends the connection and returns what reached the file. Tests that inspect the LUB in
// between give it back with lub_release before the next statement uses the unit.
class ListWrite : public zt_units::UnitFiles {
 protected:
  // OPEN (10, FILE=..., ...) as the setup says.
  void open10(const FileSetup& s = {}) {
    // The counter gives every open10 of a test its own file (out0, out1 and so on), so a table
    // case cannot read bytes left by the case before it.
    name = path(("out" + std::to_string(files++)).c_str());
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    b.carriagecontrol = s.cc;
    b.recordtype = s.recordtype;
    b.recl = s.recl;
    b.delim = s.delim;
    ASSERT_EQ(open(10, b, nullptr, s.mode_bits, s.option_bits), 0u);
  }
  // WRITE (10, *) items: one statement call.
  std::int32_t write10(const Items& items, std::uint32_t cw = kIostat) {
    for_stmt_block blk{};
    // The list must be finished with end(). One finished with end_call() leaves the statement open
    // for item calls, and the check on blk.lub below would fail. Failing statements come through
    // here too, so that check also holds for the error paths.
    std::int32_t r = for_write_seq_lis(&blk, 10, cw, items.desc(), items.args());
    EXPECT_EQ(blk.lub, nullptr) << "the statement is over";
    return r;
  }
  // The file's bytes after CLOSE.
  std::string file_after_close() {
    // CLOSE comes before the read so that anything the unit still holds back is in the file when
    // slurp looks at it.
    close(10);
    return slurp(name);
  }
  std::string name;
  int files = 0;
};

// One statement on a fresh unit, and the whole file it leaves.
struct RecordCase {
  // A row's items function adds just the values. The loop that runs the table appends end() and
  // ORs kIostat into cw, so rows leave both out.
  const char* what;
  FileSetup setup;
  std::uint32_t cw;
  std::function<void(Items&)> items;
  std::string bytes;
};

// These live at namespace scope because the table lambdas capture nothing and hand over addresses.
// The statement runs after the lambda has returned, when a local of the lambda would be gone.
std::int32_t i5 = 5, i1 = 1, i2 = 2, i3 = 3, true4 = -1, big = 123456789;
std::int16_t s5 = 5;
std::int8_t i1_min = -128;
std::uint32_t u4_max = 0xFFFFFFFFu;
std::int64_t i8_min = INT64_MIN;
// Nonzero but with its lowest bit clear, so it tells the two truth tests apart: F when the lowest
// bit decides, T under LOGICAL_ONE. true4, with all bits set, could not show the difference.
std::int32_t two = 2;
std::int64_t two8 = 2;
float one = 1.0f;
double one8 = 1.0;
float cplx[2] = {1.0f, -2.5f};
// 88 characters, longer than a line. Around the break after the 79th the text runs g, h, i, so a
// character lost or written twice at the line change shows up in the comparison.
const char kLong[] =
    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnop";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// The fields of the integers 1 to n.
std::string ints(int n) {
  std::string s;
  // Eleven blanks and one digit make the field of twelve. This holds for k up to 9; a two-digit
  // number would make the field 13 wide, so callers keep n below 10.
  for (int k = 1; k <= n; ++k) s += "           " + std::to_string(k);
  return s;
}

// Each row opens unit 10 afresh, runs one statement and compares the whole file, line ends
// included. Blanks between numbers are the padding of fixed-width fields and not separators, so a
// changed width shifts every byte after it.
TEST_F(ListWrite, RecordsOfOneStatement) {
  const std::string long_text(200, 'x');
  const RecordCase cases[] = {
      // WRITE (10, *) 5
      {"INTEGER(4) in twelve", {}, 0, [](Items& it) { it.ref(FOR_TYPE_INT4, &i5); },
       "           5\n"},
      {"INTEGER(2) in seven", {}, 0, [](Items& it) { it.ref(FOR_TYPE_INT2, &s5); }, "      5\n"},
      {"LOGICAL true", {}, 0, [](Items& it) { it.ref(FOR_TYPE_LOGICAL4, &true4); }, " T\n"},
      {"INTEGER(1), unsigned 4-byte and INTEGER(8) extremes", {}, 0,
       [](Items& it) {
         // The three widths are 5, 12 and 22: " -128", then two blanks before the ten digits, then
         // two blanks before the twenty characters of the INTEGER(8) minimum.
         it.ref(FOR_TYPE_INT1, &i1_min).ref(FOR_TYPE_UINT4, &u4_max).ref(FOR_TYPE_INT8, &i8_min);
       },
       " -128  4294967295  -9223372036854775808\n"},
      {"LOGICAL 2 is false by its lowest bit", {}, 0,
       [](Items& it) { it.ref(FOR_TYPE_LOGICAL4, &two).ref(FOR_TYPE_LOGICAL8, &two8); }, " F F\n"},
      {"LOGICAL 2 is true under LOGICAL_ONE", {.option_bits = lub_option::LOGICAL_ONE}, 0,
       [](Items& it) { it.ref(FOR_TYPE_LOGICAL4, &two).ref(FOR_TYPE_LOGICAL8, &two8); }, " T T\n"},
      {"FORTRAN: the first blank is the control character", {FOR_OPEN_CC_FORTRAN}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i5); }, "          5\r\n"},
      // WRITE (10, *) 1, 2, 3
      {"three integers, no commas", {}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).ref(FOR_TYPE_INT4, &i2).ref(FOR_TYPE_INT4, &i3); },
       ints(3) + "\n"},
      // WRITE (10, *) 'AB', 'CD'
      {"character items", {}, 0, [](Items& it) { it.chars("AB", 2).chars("CD", 2); }, " ABCD\n"},
      {"integer then text, layout option", {.mode_bits = lub_mode::STANDARD_LAYOUT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).chars("X", 1); }, "           1 X\n"},
      {"integer then text", {}, 0, [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).chars("X", 1); },
       "           1X\n"},
      {"layout option and bit 26: no separator",
       {.mode_bits = lub_mode::STANDARD_LAYOUT | lub_mode::NO_BLANK_BEFORE_TEXT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).chars("X", 1); }, "           1X\n"},
      // OPEN (..., DELIM='QUOTE'); WRITE (10, *) 'a"b'
      {"DELIM=QUOTE doubles the quote", {.delim = FOR_OPEN_DELIM_QUOTE, .mode_bits = lub_mode::STANDARD_LAYOUT}, 0,
       [](Items& it) { it.chars("a\"b", 3); }, " \"a\"\"b\"\n"},
      {"DELIM=QUOTE after an integer", {.delim = FOR_OPEN_DELIM_QUOTE, .mode_bits = lub_mode::STANDARD_LAYOUT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).chars("a\"b", 3); },
       "           1 \"a\"\"b\"\n"},
      {"DELIM=APOSTROPHE needs the layout option", {.delim = FOR_OPEN_DELIM_APOSTROPHE}, 0,
       [](Items& it) { it.chars("it's", 4); }, " it's\n"},
      {"FORTRAN: the leading blank of text is the control character", {FOR_OPEN_CC_FORTRAN}, 0,
       [](Items& it) { it.chars("AB", 2).chars("CD", 2); }, "ABCD\r\n"},
      {"FORTRAN: 79 characters fill the line", {FOR_OPEN_CC_FORTRAN}, 0,
       [](Items& it) { it.chars(kLong, 79); }, std::string(kLong, 79) + "\r\n"},
      {"FORTRAN: the 80th character continues", {FOR_OPEN_CC_FORTRAN}, 0,
       [](Items& it) { it.chars(kLong, 80); },
       std::string(kLong, 79) + "\r\n" + std::string(kLong + 79, 1) + "\r\n"},
      // PRINT *
      {"no items: one blank", {}, 0, [](Items&) {}, " \n"},
      {"no items under FORTRAN", {FOR_OPEN_CC_FORTRAN}, 0, [](Items&) {}, "\r\n"},
      {"seven integers wrap at 80", {}, 0,
       [](Items& it) {
         // Six fields of 12 take 72 characters and a seventh would reach 84, past 80. It moves
         // whole to the next line, where its own padding serves as the leading blank and no extra
         // one is added.
         for (int k = 0; k < 7; ++k) it.ref(FOR_TYPE_INT4, &i1);
       },
       repeat(ints(1), 6) + "\n" + ints(1) + "\n"},
      {"complex", {}, 0, [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, cplx); },
       " (1.000000,-2.500000)\n"},
      {"complex moves whole when it does not fit", {}, 0,
       [](Items& it) {
         // The integers fill 72 characters. The complex value needs 21 more with its leading
         // blank, which makes 93, so the line ends after the integers and the value starts the
         // next one unbroken.
         for (int k = 0; k < 6; ++k) it.ref(FOR_TYPE_INT4, &i1);
         it.ref(FOR_TYPE_COMPLEX4, cplx);
       },
       repeat(ints(1), 6) + "\n (1.000000,-2.500000)\n"},
      // OPEN (..., RECL=14): a line too short for the whole complex value
      {"complex breaks after the comma", {.recl = 14}, 0,
       [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, cplx); }, " (1.000000,\n -2.500000)\n"},
      {"compatible layout: complex right-justified in 2w + 2",
       {.option_bits = lub_option::LIST_COMPAT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, cplx); },
       std::string(8, ' ') + "(1.0000000,-2.5000000)\n"},
      {"REAL(4) through G15.7E2", {}, 0, [](Items& it) { it.ref(FOR_TYPE_REAL4, &one); },
       "   1.000000    \n"},
      {"REAL(8) through G24.15E3", {}, 0, [](Items& it) { it.ref(FOR_TYPE_REAL8, &one8); },
       "   1.00000000000000     \n"},
      {"compatible layout: REAL(4) in G16.6E2", {.option_bits = lub_option::LIST_COMPAT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_REAL4, &one); }, "        1.000000\n"},
      {"compatible layout: INTEGER(2) in twelve", {.option_bits = lub_option::LIST_COMPAT}, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT2, &s5); }, "           5\n"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    open10(c.setup);
    Items items;
    c.items(items);
    // The terminator is added here once for all rows. For the row without items it is the whole
    // list, and the statement still writes a record of one blank.
    items.end();
    EXPECT_EQ(write10(items, c.cw | kIostat), 0);
    EXPECT_EQ(file_after_close(), c.bytes);
  }
}

TEST_F(ListWrite, LongStringContinuesWithALeadingBlank) {
  open10();
  // 160 characters. Each line holds its leading blank and 79 of them, so the text splits exactly
  // where a turns to b and where b turns to c, and the last line carries the two left over.
  const std::string text = std::string(79, 'a') + std::string(79, 'b') + "cc";
  Items items;
  items.chars(text.data(), static_cast<std::uint32_t>(text.size())).end();
  EXPECT_EQ(write10(items), 0);
  EXPECT_EQ(file_after_close(),
            " " + std::string(79, 'a') + "\n " + std::string(79, 'b') + "\n cc\n");
}

TEST_F(ListWrite, StringThatDoesNotFitMovesWholeInTheStandardLayout) {
  open10();
  const std::string text(30, 's');
  Items items;
  // Five fields use 60 of the 80 characters, leaving 20 for a string of 30. Since the string would
  // fit on a line of its own, it moves there whole behind a leading blank.
  for (int k = 0; k < 5; ++k) items.ref(FOR_TYPE_INT4, &i1);
  items.chars(text.data(), 30).end();
  EXPECT_EQ(write10(items), 0);
  EXPECT_EQ(file_after_close(), repeat(ints(1), 5) + "\n " + text + "\n");
}

TEST_F(ListWrite, CompatibleLayoutFillsTheLineBeforeSplitting) {
  // The same items as in the test above, with LIST_COMPAT the one difference. The 20 characters
  // still free are filled first, and the remaining 10 follow the blank on the next line.
  open10({.option_bits = lub_option::LIST_COMPAT});
  const std::string text(30, 's');
  Items items;
  for (int k = 0; k < 5; ++k) items.ref(FOR_TYPE_INT4, &i1);
  items.chars(text.data(), 30).end();
  EXPECT_EQ(write10(items), 0);
  EXPECT_EQ(file_after_close(),
            repeat(ints(1), 5) + std::string(20, 's') + "\n " +
                std::string(10, 's') + "\n");
}

// A record that a non-advancing WRITE left pending on the unit is continued:
// no new record, no record-start blank before text.
TEST_F(ListWrite, PendingRecordIsContinued) {
  open10();
  LUB* u = nullptr;
  // The state is built by hand: begin a record, put three bytes at the cursor, then mark the
  // record as pending and name its unit in the share block.
  ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u);
  ASSERT_NE(u->share, nullptr);
  ASSERT_EQ(for__wseq_begin_record(u), 0u);
  std::memcpy(u->cur, "ABC", 3);
  // The cursor has to move past the copied bytes, because the next item is laid down there. Left
  // in place, the D would overwrite the A instead of giving ABCD.
  u->cur += 3;
  u->share->out_pending = 1;
  u->share->pending_lub = u;
  // The unit is given back before write10, which needs to take it for its own statement.
  lub_release(10, 0);
  Items items;
  items.chars("D", 1).ref(FOR_TYPE_INT4, &i5).end();
  EXPECT_EQ(write10(items), 0);
  EXPECT_EQ(file_after_close(), "ABCD           5\n");
}

// WRITE (10, *) (A(I), I = 1, 3) over item calls gives the record of one call.
TEST_F(ListWrite, ItemCallsContinueTheRecord) {
  open10();
  // One block serves all three calls, since it carries the open statement from one to the next.
  // The first two lists stop with end_call() and leave it open; the last stops with end(), which
  // writes the record and clears blk.lub.
  for_stmt_block blk{};
  Items first;
  first.ref(FOR_TYPE_INT4, &i1).end_call();
  ASSERT_EQ(for_write_seq_lis(&blk, 10, kIostat, first.desc(), first.args()), 0);
  Items second;
  second.ref(FOR_TYPE_INT4, &i2).end_call();
  ASSERT_EQ(for_write_seq_lis_xmit(&blk, second.desc(), second.args()), 0);
  Items last;
  last.ref(FOR_TYPE_INT4, &i3).end();
  ASSERT_EQ(for_write_seq_lis_xmit(&blk, last.desc(), last.args()), 0);
  EXPECT_EQ(blk.lub, nullptr);
  EXPECT_EQ(file_after_close(), ints(3) + "\n");
}

TEST_F(ListWrite, ArraysAndSectionsElementByElement) {
  open10();
  std::int32_t a[4] = {1, 2, 3, 4};
  std::int32_t none = 0;
  Items items;
  // The block size is in bytes: 8 bytes are the two elements 1 and 2. The section starts at a[3]
  // and takes two elements with a step of -8 bytes, so it gives a[3] = 4 and then a[1] = 2. The
  // block of size 0 adds no field at all.
  items.block(FOR_TYPE_INT4, a, 8)
      .section(FOR_TYPE_INT4, &a[3], {{1, 2, -8}})
      .block(FOR_TYPE_INT4, &none, 0)
      .end();
  EXPECT_EQ(write10(items), 0);
  EXPECT_EQ(file_after_close(), ints(2) + "           4           2\n");
}

TEST_F(ListWrite, StatementsFollowEachOtherAndCountRecords) {
  open10();
  LUB* u = nullptr;
  ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u);
  // Only the difference is tested later, so the test does not depend on the record number a fresh
  // unit starts with.
  const std::int32_t recno = u->recno;
  lub_release(10, 0);
  for (int k = 0; k < 3; ++k) {
    Items items;
    items.ref(FOR_TYPE_INT4, &i1).end();
    EXPECT_EQ(write10(items), 0);
  }
  ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u);
  EXPECT_EQ(u->recno - recno, 3) << "three records counted";
  lub_release(10, 0);
  EXPECT_EQ(file_after_close(), ints(1) + "\n" + ints(1) + "\n" + ints(1) + "\n");
}

// One INTEGER(4) per statement takes a path of its own: its fields are those
// of the I12 conversion for every digit count and both signs, whatever the
// record area held before (each value follows the widest one).
TEST_F(ListWrite, ScalarIntegerFieldsAreThoseOfI12) {
  // For each power of ten the loop adds its neighbours and both signs; 100 gives 99, 100, 101 and
  // 299. INT32_MIN goes in before every one of them: its 11 characters leave old digits in the
  // record area that a field with missing blanks would expose. The arithmetic is in 64 bits
  // because 3 * p - 1 passes INT32_MAX at the last power, where the guard drops it.
  std::vector<std::int32_t> values = {0, INT32_MAX, INT32_MIN + 1};
  for (std::int64_t p = 1; p <= 1000000000; p *= 10)
    for (std::int64_t v : {p - 1, p, p + 1, 3 * p - 1})
      if (v <= INT32_MAX)
        for (std::int64_t w : {INT32_MIN, static_cast<std::int32_t>(v), INT32_MIN,
                               -static_cast<std::int32_t>(v)})
          values.push_back(static_cast<std::int32_t>(w));
  open10();
  std::string expected;
  for (std::int32_t v : values) {
    // One statement per value is essential here: several values in one list would leave the
    // one-item path untested.
    Items items;
    items.ref(FOR_TYPE_INT4, &v).end();
    EXPECT_EQ(write10(items), 0);
    char field[12];
    // The expected field comes from the conversion routine itself instead of a literal. The field
    // array has no room for a terminator, hence the explicit length of 12 in the next line.
    ASSERT_EQ(cvt_integer_to_text(v, 12, 1, 0, field), 0);
    expected += std::string(field, 12) + "\n";
  }
  EXPECT_EQ(file_after_close(), expected);
}

// ---- The console ------------------------------------------------------------------

// PRINT *, 'X =', X with X a REAL(4): the implicit connection of unit -1
// writes to standard output, or to the file FOR_PRINT names.
void print_x(std::uint32_t cw = 0) {
  static float x = 2.5f;
  Items items;
  items.chars("X =", 3).ref(FOR_TYPE_REAL4, &x).end();
  for_stmt_block blk{};
  // The result is dropped; callers judge by the child's output and exit status. With the default
  // cw of 0 an error would end the child.
  for_write_seq_lis(&blk, -1, cw, items.desc(), items.args());
}

TEST(ConsoleListWrite, PrintGoesToStandardOutput) {
  // Two statements show that the second reuses the connection and starts a record with its own
  // blank. Unlike the LIST files above, records here end in CR LF. The line is " X =" followed by
  // the 15 characters of the REAL(4) field.
  zt::ChildResult r = zt::run_child([] { print_x(); print_x(); }, "", {"FOR_PRINT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " X =   2.500000    \r\n X =   2.500000    \r\n");
}

TEST_F(ListWrite, PrintGoesToTheFileForPrintNames) {
  const std::string file = path("printed");
  // The fixture is used for its scratch path. The child makes the connection and has ended by the
  // time the file is read; its standard output must stay empty, so the record went to one place.
  zt::ChildResult r = zt::run_child([] { print_x(); }, "", {"FOR_PRINT=" + file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(slurp(file), " X =   2.500000    \r\n");
}

// The extra option word is read only with control-word bit 31; with it,
// BUFFERED_DEFAULT (its bit 1) reaches the implicit connection.
TEST(ConsoleListWrite, ExtraOptionWordOnlyWithBit31) {
  zt::ChildResult r = zt::run_child([] {
    static std::int32_t k = 7;
    Items items;
    items.ref(FOR_TYPE_INT4, &k).end();
    for_stmt_block blk{};
    for_write_seq_lis(&blk, 12, 1u << 31, items.desc(), items.args(), 2u);
    LUB* u = nullptr;
    // The flag is printed because a gtest check inside the child would not reach the parent. If
    // the unit is not connected nothing is printed, and the comparison with "1" fails as well.
    if (lub_get(12, &u, nullptr, FOR_STMT_INQUIRE) == 0) {
      std::printf("%d\n", (u->option_flags & lub_option::BUFFERED_DEFAULT) ? 1 : 0);
      lub_release(12, 0);
    }
  }, "", {"FORT12=/dev/null"});
  EXPECT_EQ(r.out, "1\n");
}

// Without IOSTAT= the error is reported and ends the process; the records
// written before it are on the console.
TEST(ConsoleListWrite, ErrorWithoutIostatIsReported) {
  zt::ChildResult r = zt::run_child([] {
    print_x();
    static std::uint32_t q[4] = {0, 0, 0, 0x3FFF0000};
    Items items;
    items.ref(FOR_TYPE_REAL16, q).end();
    for_stmt_block blk{};
    for_write_seq_lis(&blk, -1, 0, items.desc(), items.args());
    std::printf("not reached\n");
  }, "", {"FOR_PRINT"});
  // rfind with position 0 can match only at the start, so this is a prefix test: the good record
  // must come first in the output.
  EXPECT_EQ(r.out.rfind(" X =   2.500000    \r\n", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
  EXPECT_NE(r.err.find("(61): format/variable-type mismatch, unit -1"), std::string::npos) << r.err;
  EXPECT_NE(r.status, 0);
}

// ---- Errors --------------------------------------------------------------------------

struct ErrorCase {
  const char* what;
  FileSetup setup;
  // OPEN makes an ordinary formatted sequential connection, and these bits are then forced onto
  // its LUB to reach the other states. Where two states exclude each other a row sets one and
  // clears the other, as DIRECT does with SEQUENTIAL.
  std::uint32_t status_set, status_clear;  // forced connection state
  std::uint8_t rectype;                    // forced record type, 0 to keep
  std::uint32_t cw;
  std::function<void(Items&)> items;
  std::int32_t result;
  std::string bytes;  // the file afterwards
};

std::uint32_t r16[4] = {0, 0, 0, 0x3FFF0000};
std::uint32_t vaxf = 0x4080;

// The rows cover three stages: a connection the statement refuses (31, 44, 47), an item type
// without a conversion or field (61, 48), and a value that does not fit. For the last, a
// 12-character integer field meets RECL=8 and gives 66, and a delimited string longer than RECL=5
// gives 38.
TEST_F(ListWrite, ErrorsOfTheStatement) {
  const ErrorCase cases[] = {
      {"READONLY", {}, lub_status::READONLY, 0, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1); }, 47, ""},
      {"KEYED", {}, lub_status::KEYED, 0, 0, 0, [](Items& it) { it.ref(FOR_TYPE_INT4, &i1); }, 31,
       ""},
      {"DIRECT returns 31", {}, lub_status::DIRECT, lub_status::SEQUENTIAL, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1); }, 31, ""},
      {"UNFORMATTED returns 31", {}, lub_status::UNFORMATTED, lub_status::FORMATTED, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1); }, 31, ""},
      {"SEGMENTED", {}, 0, 0, FOR_RT_SEGMENTED, 0, [](Items& it) { it.ref(FOR_TYPE_INT4, &i1); },
       44, ""},
      {"REAL(16) has no conversion", {}, 0, 0, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &i1).ref(FOR_TYPE_REAL16, r16); }, 61, ""},
      {"VAX F has no conversion", {}, 0, 0, 0, 0, [](Items& it) { it.ref(FOR_TYPE_VAXF, &vaxf); },
       61, ""},
      {"VAX D complex has no conversion", {}, 0, 0, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_COMPLEX_VAXD, r16); }, 61, ""},
      {"a type without a field", {}, 0, 0, 0, 0, [](Items& it) { it.raw(FOR_TYPE_NONE, 3, {0}); },
       48, ""},
      // OPEN (..., RECL=5, DELIM='QUOTE'); WRITE (10, *) 'abcdef'
      {"delimited string longer than a record", {.recl = 5, .delim = FOR_OPEN_DELIM_QUOTE, .mode_bits = lub_mode::STANDARD_LAYOUT},
       0, 0, 0, 0, [](Items& it) { it.chars("abcdef", 6); }, 38, ""},
      // OPEN (..., RECL=1, CARRIAGECONTROL='NONE')
      {"string on a one-byte record", {FOR_OPEN_CC_NONE, FOR_OPEN_RT_STREAM, 1}, 0, 0, 0, 0,
       [](Items& it) { it.chars("AB", 2); }, 66, ""},
      {"empty statement on a one-byte record", {FOR_OPEN_CC_NONE, FOR_OPEN_RT_STREAM, 1}, 0, 0, 0,
       0, [](Items&) {}, 66, ""},
      {"field wider than a record of fixed length", {.recl = 8}, 0, 0, 0, 0,
       [](Items& it) { it.ref(FOR_TYPE_INT4, &big); }, 66, ""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    open10(c.setup);
    LUB* u = nullptr;
    ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u);
    u->status_flags = (u->status_flags | c.status_set) & ~c.status_clear;
    if (c.rectype) u->rectype = c.rectype;
    lub_release(10, 0);
    Items items;
    c.items(items);
    items.end();
    EXPECT_EQ(write10(items, c.cw | kIostat), c.result);
    // Getting the unit again shows that the failing statement released it.
    ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u) << "the unit is free again";
    // Undoes the forcing, bits set are dropped and bits cleared are put back, so that CLOSE works
    // on the flags OPEN made.
    u->status_flags = (u->status_flags & ~c.status_set) | c.status_clear;
    lub_release(10, 0);
    EXPECT_EQ(file_after_close(), c.bytes);
  }
}

// A failed item leaves the record it was building unwritten; the next
// statement starts a fresh record.
TEST_F(ListWrite, NextStatementAfterAnErrorStartsAFreshRecord) {
  open10();
  Items bad;
  // The integer is laid out before the REAL(16) item fails with 61. Its field must not turn up in
  // the file or in front of the 2 that the following statement writes.
  bad.ref(FOR_TYPE_INT4, &i1).ref(FOR_TYPE_REAL16, r16).end();
  EXPECT_EQ(write10(bad), 61);
  Items good;
  good.ref(FOR_TYPE_INT4, &i2).end();
  EXPECT_EQ(write10(good), 0);
  EXPECT_EQ(file_after_close(), "           2\n");
}

// Checks the table behind the records above: w, d and e are the numbers of the edit descriptor, so
// REAL(4) is G15.7E2 in one layout and G16.6E2 in the other. COMPLEX4 keeps w = 14 in both; the
// compatible record above sets it in 2 * 14 + 2 = 30 characters, 8 blanks and 22 of text.
TEST(ListFieldTable, EntriesOfBothLayouts) {
  struct Row {
    std::uint8_t code;
    for_lis_field standard, compat;
  };
  const Row rows[] = {
      {FOR_TYPE_INT1, {5, 1, 0, FOR_LIS_I}, {12, 1, 0, FOR_LIS_I}},
      {FOR_TYPE_UINT2, {7, 1, 0, FOR_LIS_I}, {12, 1, 0, FOR_LIS_I}},
      {FOR_TYPE_UINT8, {22, 1, 0, FOR_LIS_I}, {22, 1, 0, FOR_LIS_I}},
      {FOR_TYPE_LOGICAL8, {2, 0, 0, FOR_LIS_L}, {2, 0, 0, FOR_LIS_L}},
      {FOR_TYPE_VAXF, {15, 7, 2, FOR_LIS_G}, {15, 7, 2, FOR_LIS_G}},
      {FOR_TYPE_REAL4, {15, 7, 2, FOR_LIS_G}, {16, 6, 2, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX4, {14, 7, 2, FOR_LIS_G}, {14, 7, 2, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX4_ALT, {14, 7, 2, FOR_LIS_G}, {16, 6, 2, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX_VAXF, {14, 7, 2, FOR_LIS_G}, {14, 7, 2, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX8, {23, 15, 3, FOR_LIS_G}, {25, 15, 3, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX_VAXD, {23, 16, 2, FOR_LIS_G}, {23, 16, 2, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX_VAXG, {23, 15, 3, FOR_LIS_G}, {23, 15, 3, FOR_LIS_G}},
      {FOR_TYPE_COMPLEX8_ALT, {23, 16, 3, FOR_LIS_G}, {23, 16, 3, FOR_LIS_G}},
      {FOR_TYPE_VAXD, {24, 16, 2, FOR_LIS_G}, {24, 16, 2, FOR_LIS_G}},
      {FOR_TYPE_VAXG, {24, 15, 3, FOR_LIS_G}, {24, 15, 3, FOR_LIS_G}},
      {FOR_TYPE_REAL8, {24, 15, 3, FOR_LIS_G}, {25, 15, 3, FOR_LIS_G}},
      {FOR_TYPE_REAL16, {43, 33, 4, FOR_LIS_G}, {43, 33, 4, FOR_LIS_G}},
      {FOR_TYPE_CHARACTER, {0, 0, 0, FOR_LIS_A}, {0, 0, 0, FOR_LIS_A}},
      {FOR_TYPE_NONE, {0, 0, 0, FOR_LIS_EMPTY}, {0, 0, 0, FOR_LIS_EMPTY}},
  };
  auto same = [](const for_lis_field& a, const for_lis_field& b) {
    return a.w == b.w && a.d == b.d && a.e == b.e && a.edit == b.edit;
  };
  for (const Row& r : rows) {
    // The cast makes the trace show the code as a number; a std::uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(static_cast<int>(r.code));
    EXPECT_TRUE(same(for__lis_field(r.code, false), r.standard));
    EXPECT_TRUE(same(for__lis_field(r.code, true), r.compat));
  }
}

// ---- Internal files ----------------------------------------------------------------------

struct InternalCase {
  const char* what;
  std::uint32_t cw;
  std::uint32_t rec_len, records;
  std::function<void(Items&)> items;
  std::int32_t result;
  std::string after;  // the whole variable afterwards
};

TEST(InternalListWrite, RecordsAndErrors) {
  // Static, so that the captureless lambda in the last row can name it.
  static float wide[2] = {123456.0f, -0.00012345f};
  const InternalCase cases[] = {
      // CHARACTER*10 S; WRITE (S, *, IOSTAT=IOS) 123
      {"field wider than the record", 0, 10, 1, [](Items& it) { it.value(FOR_TYPE_INT4, {123}); },
       66, std::string(10, ' ')},
      {"CHARACTER*20", 0, 20, 1, [](Items& it) { it.value(FOR_TYPE_INT4, {123}); }, 0,
       "         123" + std::string(8, ' ')},
      // CHARACTER*12 A(2); WRITE (A, *) 1, 2
      {"two records", 0, 12, 2,
       [](Items& it) { it.value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2}); }, 0,
       "           1           2"},
      {"past the last record", 0, 12, 2,
       [](Items& it) {
         // Each integer fills one 12-byte record, so the third finds none left and gives 66. The
         // two records already written keep their contents.
         it.value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2}).value(FOR_TYPE_INT4, {3});
       },
       66, "           1           2"},
      {"text without blank or delimiters", 0, 8, 1, [](Items& it) { it.chars("AB", 2).chars("CD", 2); },
       0, "ABCD    "},
      {"text with a blank under the layout option", kBit18, 8, 1,
       [](Items& it) { it.chars("AB", 2).chars("CD", 2); }, 0, " ABCD   "},
      {"text moves to the next record", 0, 4, 2, [](Items& it) { it.chars("ABC", 3).chars("DE", 2); },
       0, "ABC DE  "},
      {"text longer than a record", 0, 4, 2, [](Items& it) { it.chars("ABCDE", 5); }, 66,
       std::string(4, ' ') + "xxxx"},
      {"complex on one record", 0, 24, 1, [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, cplx); }, 0,
       " (1.000000,-2.500000)   "},
      {"complex continues after the comma", 0, 12, 2,
       [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, cplx); }, 0, " (1.000000,  -2.500000) "},
      {"complex without room anywhere", 0, 8, 2, [](Items& it) { it.ref(FOR_TYPE_COMPLEX4, wide); },
       66, std::string(16, ' ')},
  };
  for (const InternalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with x so that untouched bytes can be told from blanked ones. Five characters for
    // 4-byte records give 66 with the first record blank and the second still "xxxx".
    std::string var(c.rec_len * c.records, 'x');
    Items items;
    // The variable itself is the first item of the list, so it goes in before the row's values. A
    // single record is passed as a plain character item, an array as a block that also states the
    // element length.
    if (c.records == 1)
      items.chars(var.data(), c.rec_len);
    else
      items.block_len(FOR_TYPE_CHARACTER, var.data(), c.rec_len * c.records, c.rec_len);
    c.items(items);
    items.end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_lis(&blk, c.cw | kIostat, items.desc(), items.args()), c.result);
    EXPECT_EQ(blk.lub, nullptr);
    // Holds after failing rows too: a statement that ends in an error must still take its internal
    // unit off the stack.
    EXPECT_EQ(lub_internal_stack_top(), nullptr);
    EXPECT_EQ(var, c.after);
  }
}

// Compiled code passes word 2 of the statement block only to formatted
// statements: a list-directed statement with a two-word block must not
// read past it. The block here ends where an unreadable page begins.
TEST(InternalListWrite, TwoWordStatementBlockIsNotReadPastItsEnd) {
  const long page = sysconf(_SC_PAGESIZE);
  void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(mem) + page, page, PROT_NONE), 0);
  // The block starts 8 bytes before the protected page, so its two 4-byte words are the last
  // readable ones. Touching word 2 faults at once instead of quietly reading a neighbour.
  auto* blk = reinterpret_cast<for_stmt_block*>(static_cast<char*>(mem) + page - 8);
  // Clears just the 8 bytes that exist; assigning a whole for_stmt_block could write into the
  // protected page.
  std::memset(blk, 0, 8);
  char var[12];
  Items items;
  // The field of twelve fills the variable exactly, leaving no terminator, so the comparison
  // passes the length explicitly.
  items.chars(var, sizeof var).value(FOR_TYPE_INT4, {42}).end();
  EXPECT_EQ(for_write_int_lis(blk, kIostat, items.desc(), items.args()), 0);
  EXPECT_EQ(std::string(var, sizeof var), "          42");
  munmap(mem, 2 * page);
}

}  // namespace
