// List-directed READ from files and standard input: one record per
// statement start, values over several records, the end of the file with
// and without END= and IOSTAT=, implicit connections, and files written by
// list-directed WRITE read back to the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_lub.h"
#include "for_rseq_lis.h"
#include "for_wseq_lis.h"
#include "support/child.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using zt::Items;
using zt_units::spill;

// Runs list-directed READs against disk files, piped standard input and a unit connected through
// the environment, then checks statuses and stored values. read_unit performs one whole statement
// and confirms that its block has dropped the unit. Tests on unit 10 use the fixture; those that
// need their own input stream, or that may end the process, run in a child and are judged by its
// output and exit status. The last test sends one structure through WRITE and READ and compares
// the results bit by bit.
constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kEnd = 1u << 1;

// READ (unit, *) items.
std::int32_t read_unit(std::int32_t unit, Items items, std::uint32_t cw = kIostat) {
  // Closes the list here, on the by-value parameter, so callers pass their items without calling
  // end() themselves.
  items.end();
  for_stmt_block blk{};
  std::int32_t r = for_read_seq_lis(&blk, unit, cw, items.desc(), items.args());
  // Holds for failed reads and the end of the file too: whatever the status, the unit must be free
  // for the next statement.
  EXPECT_EQ(blk.lub, nullptr) << "the statement is over";
  return r;
}

class ListReadFile : public zt_units::UnitFiles {
 protected:
  // OPEN (10, FILE=..., FORM='FORMATTED') on a file holding `bytes`.
  void open10(const std::string& bytes, std::int32_t form = FOR_OPEN_FORMATTED) {
    // The path is the same on each call, so a test that calls open10 twice closes unit 10 in
    // between.
    name = path("in.txt");
    spill(name, bytes);
    for_open_block b = file_block(name);
    b.form = form;
    ASSERT_EQ(open(10, b), 0u);
  }
  std::string name;
};

TEST_F(ListReadFile, EachStatementStartsWithTheNextRecord) {
  // The first READ wants one item and drops the rest of its record, so b is 4 and not 2. The READ
  // without items uses up the empty third record, d takes the 6, and the next READ finds no record
  // and leaves e at 99.
  open10("1 2 3\n4 5\n\n6\n");
  std::int32_t a = 0, b = 0, c = 0, d = 0, e = 99;
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &a)), 0);
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &b).ref(FOR_TYPE_INT4, &c)), 0);
  EXPECT_EQ(read_unit(10, Items()), 0) << "a READ without items passes over one record";
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &d)), 0);
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &e)), -1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(d, 6);
  EXPECT_EQ(e, 99);
  EXPECT_EQ(read_unit(10, Items(), kEnd), -1) << "END= alone takes the end of file";
}

TEST_F(ListReadFile, ValuesGoOnOverRecordsWithEitherLineEnd) {
  // The comma, the line end and the empty record together form one separator, so b is 2 and not a
  // null value. The quoted string runs over a line end that adds nothing to it: 'a and b' give ab,
  // padded to four characters. The complex constant is split after its comma.
  open10("1,\r\n\r\n  2\r\n'a\r\nb' (3,\n4) 5");
  std::int32_t a = 0, b = 0, e = 0;
  char s[4];
  float z[2];
  EXPECT_EQ(read_unit(10, Items()
                              .ref(FOR_TYPE_INT4, &a)
                              .ref(FOR_TYPE_INT4, &b)
                              .chars(s, 4)
                              .ref(FOR_TYPE_COMPLEX4, z)
                              .ref(FOR_TYPE_INT4, &e)),
            0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(std::string(s, 4), "ab  ");
  EXPECT_EQ(z[0], 3.0f);
  EXPECT_EQ(z[1], 4.0f);
  EXPECT_EQ(e, 5) << "the last line needs no line end";
}

// The unit's LUB between statements, for setting what other statements
// would leave behind.
LUB* idle_lub(std::int32_t unit) {
  LUB* u = nullptr;
  // The unit is given back at once because the next READ has to take it for itself. The tests use
  // the pointer just while the unit stays connected.
  EXPECT_EQ(lub_get(unit, &u, nullptr, FOR_STMT_INQUIRE), 0u);
  lub_release(unit, 0);
  return u;
}

TEST_F(ListReadFile, UnformattedAndKeyedUnitsAreMixedAccess) {
  open10("", FOR_OPEN_UNFORMATTED);
  std::int32_t a = 0;
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &a)), 31);
  EXPECT_EQ(for__last_error.code, FOR_S_MIXFILACC);
  close(10);
  open10("1\n");
  // Set by hand, as this test opens an ordinary file; the flag alone must make the READ fail with
  // the same 31.
  idle_lub(10)->status_flags |= lub_status::KEYED;
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &a)), 31);
  // Puts the unit back to the state OPEN gave it before the fixture cleans up.
  idle_lub(10)->status_flags &= ~lub_status::KEYED;
  EXPECT_EQ(a, 0);
}

TEST_F(ListReadFile, RecordLeftOpenByANonAdvancingReadIsContinued) {
  open10("1 2 3\n4\n");
  std::int32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &a)), 0);
  LUB* u = idle_lub(10);
  ASSERT_NE(u->share, nullptr);
  // Plays the part of a non-advancing READ that stopped after the 1. With the flag set the next
  // READ goes on in the same record and gets 2; otherwise it would start on the second record and
  // get 4.
  u->share->in_record_open = 1;
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &b)), 0);
  // The continued READ ends the record and clears the flag, so the one after it moves on to the 4.
  EXPECT_EQ(u->share->in_record_open, 0);
  EXPECT_EQ(read_unit(10, Items().ref(FOR_TYPE_INT4, &c)), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 4);
}

TEST(ListReadConsole, UnitsFiveAndStarTakeOneLineEach) {
  // A child process gets its own standard input. The first READ takes 1, needs a second line for
  // the 2 and drops the 9; unit * then goes on with 3, so it shares its position with unit 5. The
  // fourth READ meets the end of input, and a keeps its 1.
  auto r = zt::run_child([] {
    std::int32_t a = 0, b = 0, c = 0;
    char s[5];
    std::int32_t r1 = read_unit(5, Items().ref(FOR_TYPE_INT4, &a).ref(FOR_TYPE_INT4, &b));
    std::int32_t r2 = read_unit(FOR_UNIT_READ, Items().ref(FOR_TYPE_INT4, &c));
    std::int32_t r3 = read_unit(5, Items().chars(s, 5));
    std::int32_t r4 = read_unit(5, Items().ref(FOR_TYPE_INT4, &a));
    // The precision limits the output to five characters, since a CHARACTER item has no NUL at its
    // end.
    std::printf("%d %d %d %d|%d %d %d|%.5s\n", r1, r2, r3, r4, a, b, c, s);
  }, "1\n 2 9\n3\n'x y'\n");
  EXPECT_EQ(r.out, "0 0 0 -1|1 2 3|x y  \n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Unit 20 connected implicitly to the file that FORT20 names.
zt::ChildResult on_unit20(const std::string& bytes, const std::function<void()>& body) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/zz_rlis_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/in.txt";
  spill(file, bytes);
  auto r = zt::run_child([&] {
    body();
    for_rtl_finish_();
  }, "", {"FORT20=" + file});
  // The file goes first, as rmdir removes just empty directories.
  std::remove(file.c_str());
  rmdir(dir);
  return r;
}

TEST(ListReadImplicit, EndOfFileIsReturnedOrReported) {
  struct Case {
    std::uint32_t cw;
    const char* out;
    int status;
  };
  // The record 3*1.5 fills three elements, and the second READ meets the end of the file. Either
  // control bit alone turns that into -1. With neither, the process ends with status 24 before
  // printf is reached, so the output is empty and the message goes to standard error.
  const Case cases[] = {
      {kIostat, "0 -1 1.5 1.5 1.5\n", 0},
      {kEnd, "0 -1 1.5 1.5 1.5\n", 0},
      {0, "", 24},
  };
  for (const Case& c : cases) {
    auto r = on_unit20("3*1.5\n", [&] {
      double x[3] = {};
      std::int32_t r1 = read_unit(20, Items().block(FOR_TYPE_REAL8, x, sizeof x), c.cw);
      std::int32_t r2 = read_unit(20, Items().ref(FOR_TYPE_REAL8, x), c.cw);
      std::printf("%d %d %g %g %g\n", r1, r2, x[0], x[1], x[2]);
    });
    EXPECT_EQ(r.out, c.out) << c.cw;
    EXPECT_EQ(r.status, c.status) << c.cw;
    if (c.status) EXPECT_NE(r.err.find("(24): end-of-file during read, unit 20, file "),
                            std::string::npos) << r.err;
  }
}

// ---- Round trip -------------------------------------------------------------------

// The value the written text stands for: list-directed output keeps 7
// significant digits of a REAL(4) and 15 of a REAL(8), and no sign of a
// zero.
float as_written(float f) {
  // Minus zero also compares equal to 0, so it comes back as plus zero.
  if (f == 0) return 0.0f;
  char text[40];
  // One digit before the point and six after make the seven significant digits.
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(f));
  return std::strtof(text, nullptr);
}
double as_written(double d) {
  if (d == 0) return 0.0;
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", d);
  return std::strtod(text, nullptr);
}

// Gives the bytes from last to first, so on a little-endian machine 1.0f reads 3f800000. Comparing
// these strings tells -0.0 from 0.0, which == would not.
template <class T>
std::string hex(const T& v) {
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  std::string s;
  char two[3];
  // The test runs before the decrement, so the unsigned index goes down to 0 and the loop stops
  // without using a wrapped value.
  for (size_t i = sizeof v; i-- > 0;) {
    std::snprintf(two, sizeof two, "%02x", b[i]);
    s += two;
  }
  return s;
}

struct AllTypes {
  std::int8_t i1[3];
  std::int16_t i2[3];
  std::int32_t i4[3];
  std::int64_t i8[3];
  std::int32_t l4[2];
  std::int8_t l1[2];
  float r4[8];
  double r8[8];
  float c4[4];
  double c8[4];
  char text[3][6];
  std::uint32_t u4[2];
  std::uint8_t u1[2];
  std::int64_t l8[2];
  float c4alt[2];
  double c8alt[2];
};

AllTypes sample() {
  // Members after text get no initializer and are therefore zero. The largest REAL(8) here is
  // 1.7976931348623e308, which 15 digits hold; the type's true maximum would round up to
  // 1.79769313486232e308 and overflow when read back.
  AllTypes v = {
      {-128, 0, 127},
      {-32768, 1, 32767},
      {-2147483647 - 1, -1, 2147483647},
      {INT64_MIN, 0, INT64_MAX},
      {-1, 0},
      {-1, 0},
      {1.0f, -0.1f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
       123456.7f, -0.0f, 1e-40f, 0.0f},
      {1.0, -0.1, 1.7976931348623e308, 2.2250738585072e-308, 1e300, -0.0, 6.02214076e23, 1e-310},
      {1.0f, -2.5f, 1e-30f, -7e30f},
      {0.5, -1e-300, 3.0, 1e200},
      {"ab'cd", "x \"y", "     "},   // each with its NUL
  };
  return v;
}

Items& all_items(Items& it, AllTypes& v) {
  // Both directions use this one list, so order and types match between file and variables. It
  // leaves the list open: the writer adds end() itself, and read_unit does so for the reader.
  return it.block(FOR_TYPE_INT1, v.i1, sizeof v.i1)
      .block(FOR_TYPE_INT2, v.i2, sizeof v.i2)
      .block(FOR_TYPE_INT4, v.i4, sizeof v.i4)
      .block(FOR_TYPE_INT8, v.i8, sizeof v.i8)
      .block(FOR_TYPE_LOGICAL4, v.l4, sizeof v.l4)
      .block(FOR_TYPE_LOGICAL1, v.l1, sizeof v.l1)
      .block(FOR_TYPE_REAL4, v.r4, sizeof v.r4)
      .block(FOR_TYPE_REAL8, v.r8, sizeof v.r8)
      .block(FOR_TYPE_COMPLEX4, v.c4, sizeof v.c4)
      .block(FOR_TYPE_COMPLEX8, v.c8, sizeof v.c8)
      .block_len(FOR_TYPE_CHARACTER, v.text, sizeof v.text, 6)
      .block(FOR_TYPE_UINT4, v.u4, sizeof v.u4)
      .block(FOR_TYPE_UINT1, v.u1, sizeof v.u1)
      .block(FOR_TYPE_LOGICAL8, v.l8, sizeof v.l8)
      .ref(FOR_TYPE_COMPLEX4_ALT, v.c4alt)
      .ref(FOR_TYPE_COMPLEX8_ALT, v.c8alt);
}

TEST_F(ListReadFile, WhatListDirectedWriteWritesReadsBack) {
  AllTypes out = sample();
  name = path("roundtrip.txt");
  // One sample string contains an apostrophe and another a quote, so under either delimiter some
  // string contains the delimiter itself.
  for (std::int32_t delim : {FOR_OPEN_DELIM_QUOTE, FOR_OPEN_DELIM_APOSTROPHE}) {
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    b.status = FOR_OPEN_REPLACE;
    b.delim = delim;
    ASSERT_EQ(open(10, b, nullptr, lub_mode::STANDARD_LAYOUT), 0u);
    Items w;
    all_items(w, out).end();
    for_stmt_block wb{};
    ASSERT_EQ(for_write_seq_lis(&wb, 10, kIostat, w.desc(), w.args()), 0);
    close(10);
    ASSERT_EQ(open(10, file_block(name)), 0u);
    AllTypes in;
    // Many sample values are zero, so the target starts as 0x55 bytes; an item that the READ
    // skipped would not match by chance.
    std::memset(&in, 0x55, sizeof in);
    Items r;
    all_items(r, in);
    EXPECT_EQ(read_unit(10, r), 0) << zt_units::slurp(name);
    close(10);
    const std::string file = zt_units::slurp(name);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(in.i1[i], out.i1[i]);
      EXPECT_EQ(in.i2[i], out.i2[i]);
      EXPECT_EQ(in.i4[i], out.i4[i]);
      EXPECT_EQ(in.i8[i], out.i8[i]);
      // The explicit length brings the NUL bytes into the comparison; they are data of the
      // six-character items.
      EXPECT_EQ(std::string(in.text[i], 6), std::string(out.text[i], 6)) << file;
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(in.l4[i], out.l4[i]);
      EXPECT_EQ(in.l1[i], out.l1[i]);
      EXPECT_EQ(in.u4[i], out.u4[i]);
      EXPECT_EQ(in.u1[i], out.u1[i]);
      EXPECT_EQ(in.l8[i], out.l8[i]);
      EXPECT_EQ(hex(in.c4alt[i]), hex(as_written(out.c4alt[i]))) << file;
      EXPECT_EQ(hex(in.c8alt[i]), hex(as_written(out.c8alt[i]))) << file;
    }
    for (int i = 0; i < 8; ++i) {
      // The expected value goes through as_written first, since the digits cut off by the WRITE
      // cannot come back.
      EXPECT_EQ(hex(in.r4[i]), hex(as_written(out.r4[i]))) << out.r4[i] << "\n" << file;
      EXPECT_EQ(hex(in.r8[i]), hex(as_written(out.r8[i]))) << out.r8[i] << "\n" << file;
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(hex(in.c4[i]), hex(as_written(out.c4[i]))) << file;
      EXPECT_EQ(hex(in.c8[i]), hex(as_written(out.c8[i]))) << file;
    }
  }
}

}  // namespace
