// A dozen real-world FORMAT statements written to every kind of file: the
// console, a sequential file, a direct file, an internal scalar and an
// internal array. The records must be the same on each (up to the record
// frame of the file kind), and the digits of the standard-defined cases
// are compared with what gfortran writes for the same statements when it
// is installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/child.h"
#include "io/io_files.h"
#include "support/items.h"

namespace {

using zt::Items;

// One value of an item list: the storage and how it is described.
struct Value {
  std::uint8_t type;
  double r8 = 0;
  std::int32_t i4 = 0;
  std::string text;
};
Value r8(double v) { Value x{FOR_TYPE_REAL8}; x.r8 = v; return x; }
Value i4(std::int32_t v) { Value x{FOR_TYPE_INT4}; x.i4 = v; return x; }
Value ch(const char* s) { Value x{FOR_TYPE_CHARACTER}; x.text = s; return x; }

struct Row {
  const char* format;
  std::vector<Value> values;
  const char* fortran_items;          // the same list in Fortran, for gfortran
  std::vector<std::string> records;   // what this library writes
  const char* gfortran_differs;       // why gfortran writes otherwise, or null
};

const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {"(1X,\"REPORT\",T30,\"PAGE\",I3)", {i4(7)}, "7",
       {" REPORT                      PAGE  7"}, nullptr},
      {"(\" NAME\",T12,\"VALUE\",T25,\"ERROR\")", {}, "", {" NAME      VALUE        ERROR"}, nullptr},
      {"(I4,2X,F10.3,2X,E12.4)", {i4(12), r8(3.14159), r8(0.000123456)},
       "12, 3.14159d0, 0.000123456d0", {"  12       3.142    0.1235E-03"}, nullptr},
      {"(1P,3E14.6)", {r8(1.5), r8(-2.25e-5), r8(6.02e23)}, "1.5d0, -2.25d-5, 6.02d23",
       {"  1.500000E+00 -2.250000E-05  6.020000E+23"}, nullptr},
      {"(3(I3,1X,F6.2,:,\" |\"))", {i4(1), r8(1.5), i4(2), r8(2.25)}, "1, 1.5d0, 2, 2.25d0",
       {"  1   1.50 |  2   2.25"}, nullptr},
      {"(5HTOTAL,F9.2)", {r8(1234.5)}, "1234.5d0", {"TOTAL  1234.50"}, nullptr},
      {"(\"X=\",F8.4,\" Y=\",F8.4)", {r8(1.0), r8(2.5), r8(-3.125), r8(4.0)},
       "1.0d0, 2.5d0, -3.125d0, 4.0d0", {"X=  1.0000 Y=  2.5000", "X= -3.1250 Y=  4.0000"}, nullptr},
      {"(2(I2.2,\"-\"),I4)", {i4(12), i4(5), i4(2024)}, "12, 5, 2024", {"12-05-2024"}, nullptr},
      {"(I0,\",\",I0)", {i4(42), i4(-7)}, "42, -7", {"42,-7"}, nullptr},
      {"(ES12.4,1X,EN12.3)", {r8(12345.678), r8(12345.678)}, "12345.678d0, 12345.678d0",
       {"  1.2346E+04   12.346E+03"}, nullptr},
      {"(B8.8,1X,O6,1X,Z4.4)", {i4(5), i4(64), i4(255)}, "5, 64, 255", {"00000101    100 00FF"},
       nullptr},
      {"(A,\":\",A10,\"|\")", {ch("key"), ch("value")}, "'key', 'value'", {"key:     value|"},
       nullptr},
      {"(F6.1,SP,F6.1,SS,F6.1)", {r8(1.25), r8(1.25), r8(1.25)}, "1.25d0, 1.25d0, 1.25d0",
       {"   1.3  +1.3   1.3"}, "an exact half rounds up here, to even there"},
      {"(2X,3I5/2X,3I5)", {i4(1), i4(2), i4(3), i4(4), i4(5), i4(6)}, "1, 2, 3, 4, 5, 6",
       {"      1    2    3", "      4    5    6"}, nullptr},
  };
  return r;
}

Items items_of(const Row& row) {
  Items it;
  for (const Value& v : row.values) {
    if (v.type == FOR_TYPE_REAL8) it.ref(v.type, &v.r8);
    else if (v.type == FOR_TYPE_INT4) it.ref(v.type, &v.i4);
    else it.chars(v.text.data(), static_cast<std::uint32_t>(v.text.size()));
  }
  return it;
}

struct Text {
  explicit Text(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

constexpr std::uint32_t kText = for_cw::FORMAT_TEXT;

std::string framed(const std::vector<std::string>& records, const char* end, std::size_t pad) {
  std::string s;
  for (std::string r : records) {
    if (pad) r.resize(pad, ' ');
    s += r + end;
  }
  return s;
}

// Every row in turn on one sequential unit, then the unit closed.
void write_all_sequential(std::int32_t unit) {
  for (const Row& row : rows()) {
    Text f(row.format);
    Items it = items_of(row);
    it.end();
    for_stmt_block blk{};
    for_write_seq_fmt(&blk, unit, kText, it.desc(), it.args(), &f.desc);
  }
  for_rtl_finish_();
}

std::string all_records(const char* end, std::size_t pad = 0) {
  std::string s;
  for (const Row& row : rows()) s += framed(row.records, end, pad);
  return s;
}

TEST(FormatFixture, Console) {
  auto r = zt::run_child([] { write_all_sequential(6); });
  EXPECT_EQ(r.out, all_records("\r\n")) << r.err;
}

TEST(FormatFixture, SequentialFile) {
  zt::TempDir dir;
  const std::string path = dir.file("seq.txt");
  auto r = zt::run_child([] { write_all_sequential(20); }, "", {"FORT20=" + path});
  EXPECT_EQ(zt::slurp(path), all_records("\r\n")) << r.err;
}

TEST(FormatFixture, DirectFile) {
  zt::TempDir dir;
  const std::string path = dir.file("dir.dat");
  auto r = zt::run_child([&] {
    zt::open_direct_formatted(21, path, 60);
    std::int32_t rec = 1;
    for (const Row& row : rows()) {
      Text f(row.format);
      Items it = items_of(row);
      it.end();
      for_stmt_block blk{};
      if (for_write_dir_fmt(&blk, 21, kText, it.desc(), it.args(), rec, &f.desc) != 0)
        std::printf("failed at %d;", rec);
      rec += static_cast<std::int32_t>(row.records.size());
    }
    for_rtl_finish_();
  });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(zt::slurp(path), all_records("", 60)) << r.err;
}

// CHARACTER*60 S and CHARACTER*60 A(3): one-record rows fit the scalar; a
// row of more records than the file holds is error 27 there.
TEST(FormatFixture, InternalScalarAndArray) {
  for (const Row& row : rows()) {
    for (std::uint32_t nrec : {1u, 3u}) {
      std::vector<char> var(60 * nrec, '.');
      Text f(row.format);
      Items it;
      it.block_len(FOR_TYPE_CHARACTER, var.data(), 60 * nrec, 60);
      for (const Value& v : row.values) {
        if (v.type == FOR_TYPE_REAL8) it.ref(v.type, &v.r8);
        else if (v.type == FOR_TYPE_INT4) it.ref(v.type, &v.i4);
        else it.chars(v.text.data(), static_cast<std::uint32_t>(v.text.size()));
      }
      it.end();
      for_stmt_block blk{};
      const std::int32_t st =
          for_write_int_fmt(&blk, kText | for_cw::ERR_OR_IOSTAT, it.desc(), it.args(), &f.desc);
      const std::string got(var.data(), var.size());
      if (row.records.size() > nrec) {
        EXPECT_EQ(st, 27) << row.format;
        continue;
      }
      EXPECT_EQ(st, 0) << row.format;
      std::string want = framed(row.records, "", 60);
      want.resize(var.size(), '.');   // records not moved to keep their contents
      EXPECT_EQ(got, want) << row.format << " in " << nrec << " records";
    }
  }
}

// The same statements through gfortran: the standard-defined digits agree,
// except where a row says why not.
TEST(FormatFixture, DigitsAgreeWithGfortran) {
  if (std::system("command -v gfortran >/dev/null 2>&1") != 0) GTEST_SKIP() << "gfortran absent";
  char dir[] = "/tmp/zz_fxgf_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string src = std::string(dir) + "/fx.f90", exe = std::string(dir) + "/fx";
  {
    std::ofstream f(src);
    f << "program fx\n";
    for (const Row& row : rows())
      f << "  write (*, '" << row.format << "') " << row.fortran_items << "\n";
    f << "end program\n";
  }
  ASSERT_EQ(std::system(("gfortran -o " + exe + " " + src + " 2>/dev/null").c_str()), 0);
  FILE* p = popen(exe.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  std::istringstream lines(out);
  for (const Row& row : rows()) {
    for (const std::string& want : row.records) {
      std::string line;
      std::getline(lines, line);
      if (row.gfortran_differs) {
        EXPECT_NE(line, want) << row.format << ": expected to differ (" << row.gfortran_differs << ")";
      } else {
        EXPECT_EQ(line, want) << row.format;
      }
    }
  }
  std::remove(src.c_str());
  std::remove(exe.c_str());
  rmdir(dir);
}

}  // namespace
