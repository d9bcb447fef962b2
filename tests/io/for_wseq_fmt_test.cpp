// Formatted WRITE on sequential files and internal files, byte for byte.
// Each scenario runs in a child process whose unit 20 is connected by
// default to a temporary file (through FORT20) and whose exit handler
// closes it, so the file holds exactly what the program wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_rseq_lis.h"
#include "for_stmt.h"
#include "support/child.h"
#include "io/io_files.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t TEXT = for_cw::FORMAT_TEXT;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;

struct Format {
  explicit Format(const char* t) : text(t), desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  const char* text;
  for_fmt_text desc;
};

struct Result {
  std::string file;
  std::string out;   // the child's standard output: statement results
  std::string err;
  int status;
};

// Runs body in a child with unit 20 going to a fresh file; returns the file.
Result on_unit20(const std::function<void()>& body) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([&] {
    body();
    for_rtl_finish_();
  }, "", {"FORT20=" + path});
  return {zt::slurp(path), r.out, r.err, r.status};
}

// WRITE (20, fmt) items, printing the statement's result on stdout.
void write20(const char* fmt, const Items& items, std::uint32_t cw = TEXT) {
  Format f(fmt);
  for_stmt_block blk{};
  std::int32_t r = for_write_seq_fmt(&blk, 20, cw | TEXT, items.desc(), items.args(), &f.desc);
  std::printf("%d;", r);
}

Items ints(std::initializer_list<std::uint32_t> values) {
  Items it;
  for (auto v : values) it.value(FOR_TYPE_INT4, {v});
  it.end();
  return it;
}

// A(1:0) of an INTEGER array A, after the value 1 unless only.
Items empty_section(bool only = true) {
  static std::int32_t a[1];
  Items it;
  if (!only) it.value(FOR_TYPE_INT4, {1});
  it.section(FOR_TYPE_INT4, a, {{1, 0, 4}}).end();
  return it;
}

struct Case {
  const char* what;
  const char* format;
  std::function<Items()> items;
  std::uint32_t cw;
  const char* file;
  const char* results;
};

TEST(FormattedWrite, RecordsByteForByte) {
  float x = 3.14159f;
  double y = -0.5;
  std::int16_t i2 = 5;
  std::int32_t bits_of_one = 0x3F800000;
  const Case cases[] = {
      {"reversion to the start", "(I5,I5)", [] { return ints({1, 2, 3}); }, 0,
       "    1    2\r\n    3\r\n", "0;"},
      {"reversion to the last group with its count", "(1X,2(I2,1X),I3)",
       [] { return ints({1, 2, 3, 4, 5, 6, 7}); }, 0, "  1  2   3\r\n 4  5   6\r\n 7 \r\n", "0;"},
      {"colon stops the format", "('A=',I2,:,' B=',I2)", [] { return ints({1}); }, 0, "A= 1\r\n", "0;"},
      {"no item: strings up to the first data descriptor", "('A=',I2)", [] { return ints({}); }, 0,
       "A=\r\n", "0;"},
      {"field too narrow: asterisks, warning 63", "(I3)", [] { return ints({1234}); }, IOSTAT,
       "***\r\n", "63;"},
      {"tabs back and forth", "(T10,'X',T1,'Y')", [] { return ints({}); }, 0, "Y        X\r\n", "0;"},
      {"minimum width", "(I0,1X,I0)", [] { return ints({42, static_cast<std::uint32_t>(-5)}); }, 0,
       "42 -5\r\n", "0;"},
      {"slash and repeat", "(2I3/I3)", [] { return ints({1, 2, 3}); }, 0, "  1  2\r\n  3\r\n", "0;"},
      {"F of a REAL(4)", "(F8.3)", [&] { Items it; it.ref(FOR_TYPE_REAL4, &x).end(); return it; }, 0,
       "   3.142\r\n", "0;"},
      {"E of a REAL(8) without w", "(E)", [&] { Items it; it.ref(FOR_TYPE_REAL8, &y).end(); return it; },
       0, "  -0.5000000000000000E+00\r\n", "0;"},
      {"I of an INTEGER(2) without w", "(I,'|')",
       [&] { Items it; it.ref(FOR_TYPE_INT2, &i2).end(); return it; }, 0, "      5|\r\n", "0;"},
      {"I of an INTEGER(4) without w", "(I,'|')", [] { return ints({5}); }, 0,
       "           5|\r\n", "0;"},
      {"reversion into a group that holds a group", "(I1,(I2,(I3)))",
       [] { return ints({1, 2, 3, 4, 5, 6}); }, 0, "1 2  3\r\n 4  5\r\n 6\r\n", "0;"},
      {"a group of moves repeats them", "(5X,3(TL1),I1)", [] { return ints({7}); }, 0,
       "  7  \r\n", "0;"},
      {"a group that moves on each pass: blanks up to its farthest column", "(4(5X,TL3),I1)",
       [] { return ints({7}); }, 0, "        7  \r\n", "0;"},
      {"F of an INTEGER is a mismatch", "(F8.3)", [] { return ints({1}); }, IOSTAT, "", "61;"},
      {"F of an INTEGER with bit 24 reinterprets", "(F8.3)",
       [&] { Items it; it.ref(FOR_TYPE_INT4, &bits_of_one).end(); return it; }, 1u << 24,
       "   1.000\r\n", "0;"},
      {"no data descriptor and items left", "('X')", [] { return ints({1}); }, IOSTAT, "", "60;"},
      {"L and A", "(L2,A3,A)", [] {
         static std::int32_t t = -1;
         static const char s[] = "abcd";
         Items it;
         it.ref(FOR_TYPE_LOGICAL4, &t).chars(s, 4).chars(s, 2).end();
         return it;
       }, 0, " Tabcab\r\n", "0;"},
      {"Z and B", "(Z4,1X,B8.8)", [] { return ints({255, 5}); }, 0, "  FF 00000101\r\n", "0;"},
      {"F0.d: minimal width without the optional zero", "(F0.3,'|',F0.1,'|',F0.0,'|',F0.0)",
       [&] {
         static const double small = 0.4, big = 1.0e300;
         Items it;
         it.ref(FOR_TYPE_REAL4, &x).ref(FOR_TYPE_REAL8, &y).ref(FOR_TYPE_REAL8, &small);
         it.ref(FOR_TYPE_REAL8, &big).end();
         return it;
       }, 0, "3.142|-.5|0.|1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160.\r\n", "0;"},
      {"G0 and G0.d of reals: the digits by size or d, no blanks", "(G0,'|',G0,'|',G0.3,'|',G0.2)",
       [&] {
         static const float big = 1.0e10f;
         static const double tiny = 2.5e-5;
         Items it;
         it.ref(FOR_TYPE_REAL4, &x).ref(FOR_TYPE_REAL4, &big).ref(FOR_TYPE_REAL8, &y);
         it.ref(FOR_TYPE_REAL8, &tiny).end();
         return it;
       }, 0, "3.141590|0.1000000E+11|-0.500|0.25E-04\r\n", "0;"},
      {"G0 of integers, logicals and strings: I0, L1 and A", "(3(G0,'|'))", [] {
         static std::int32_t t = -1;
         static const char s[] = " a b ";
         Items it;
         it.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(-12)}).ref(FOR_TYPE_LOGICAL4, &t);
         it.chars(s, 5).end();
         return it;
       }, 0, "-12|T| a b |\r\n", "0;"},
      {"unlimited repeat: one record, stopped at the colon", "('v=',*(I0,:,','))",
       [] { return ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); }, 0,
       "v=1,2,3,4,5,6,7,8,9,10,11,12\r\n", "0;"},
      {"no items: an empty record", "(I3)", [] { return ints({}); }, 0, "\r\n", "0;"},
      {"only an empty array: no record", "(I3)", [] { return empty_section(); }, 0, "", "0;"},
      {"'()' and an empty array under bit 18: no record", "()", [] { return empty_section(); },
       1u << 18, "", "0;"},
      {"an empty array after a value", "(I3)", [] { return empty_section(false); }, 0,
       "  1\r\n", "0;"},
  };
  for (const Case& c : cases) {
    Result r = on_unit20([&] { write20(c.format, c.items(), c.cw); });
    EXPECT_EQ(r.file, c.file) << c.what;
    EXPECT_EQ(r.out, c.results) << c.what << " " << r.err;
  }
}

// WRITE (20, '(3I4)') (I, I = 1, 5) as a statement call and item calls.
TEST(FormattedWrite, ImpliedDoOverItemCalls) {
  Result r = on_unit20([] {
    Format f("(3I4)");
    for_stmt_block blk{};
    Items first;
    first.value(FOR_TYPE_INT4, {1}).end_call();
    std::int32_t st = for_write_seq_fmt(&blk, 20, TEXT, first.desc(), first.args(), &f.desc);
    for (std::uint32_t i = 2; i <= 5; ++i) {
      Items more;
      more.value(FOR_TYPE_INT4, {i});
      if (i == 5) more.end(); else more.end_call();
      st |= for_write_seq_fmt_xmit(&blk, more.desc(), more.args());
    }
    std::printf("%d;", st);
  });
  EXPECT_EQ(r.file, "   1   2   3\r\n   4   5\r\n");
  EXPECT_EQ(r.out, "0;");
}

TEST(FormattedWrite, AdvanceValues) {
  Result r = on_unit20([] {
    Format f("(A)");
    for (const char* adv : {"no ", "No"}) {
      for_stmt_block blk{};
      Items items;
      items.chars(adv, static_cast<std::uint32_t>(std::strlen(adv))).chars("ab", 2).end();
      std::printf("%d;", for_write_seq_fmt(&blk, 20, TEXT | IOSTAT | for_cw::ADVANCE, items.desc(),
                                           items.args(), &f.desc));
    }
    Items items;
    items.chars("cd", 2).end();
    for_stmt_block blk{};
    std::printf("%d;", for_write_seq_fmt(&blk, 20, TEXT, items.desc(), items.args(), &f.desc));
  });
  EXPECT_EQ(r.out, "0;0;0;");
  EXPECT_EQ(r.file, "ababcd\r\n");
  Result bad = on_unit20([] {
    Format f("(A)");
    for_stmt_block blk{};
    Items items;
    items.chars("MAYBE", 5).chars("ab", 2).end();
    std::printf("%d;", for_write_seq_fmt(&blk, 20, TEXT | IOSTAT | for_cw::ADVANCE, items.desc(),
                                         items.args(), &f.desc));
  });
  EXPECT_EQ(bad.out, "48;");
}

// WRITE (20, '(A)', ADVANCE='NO') 'ab' as the last statement: the open
// record is written when the unit is closed at the end of the program.
TEST(FormattedWrite, OpenRecordIsWrittenAtClose) {
  Result r = on_unit20([] {
    Format f("(A)");
    for_stmt_block blk{};
    Items items;
    items.chars("NO", 2).chars("ab", 2).end();
    std::printf("%d;", for_write_seq_fmt(&blk, 20, TEXT | for_cw::ADVANCE, items.desc(),
                                         items.args(), &f.desc));
  });
  EXPECT_EQ(r.out, "0;");
  EXPECT_EQ(r.file, "ab\r\n");
}

TEST(FormattedWrite, ErrorWithoutIostatIsReportedWithTheFileName) {
  Result r = on_unit20([] { write20("(F8.3)", ints({1})); });
  EXPECT_NE(r.err.find("vidive: severe (61): format/variable-type mismatch, unit 20, file "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.status, 61);
}

// WRITE (20, '(A)', ADVANCE=ADV) 'ab' and then WRITE (S, '(A)') 'cd': the
// internal WRITE has no ADVANCE= and must not see the earlier statement's.
TEST(FormattedWrite, InternalWriteAfterAdvanceTakesNoAdvanceValue) {
  Result r = on_unit20([] {
    Format f("(A)");
    char adv[3] = {'N', 'O', ' '};
    for_stmt_block blk{};
    Items items;
    items.chars(adv, 3).chars("ab", 2).end();
    std::printf("%d;", for_write_seq_fmt(&blk, 20, TEXT | for_cw::ADVANCE, items.desc(),
                                         items.args(), &f.desc));
    std::memcpy(adv, "XYZ", 3);   // the ADVANCE= value is gone with its statement
    char s[2];
    Items internal;
    internal.chars(s, 2).chars("cd", 2).end();
    for_stmt_block iblk{};
    std::printf("%d;%.2s;", for_write_int_fmt(&iblk, TEXT | IOSTAT, internal.desc(),
                                              internal.args(), &f.desc), s);
  });
  EXPECT_EQ(r.out, "0;0;cd;");
}

constexpr std::uint32_t COMPAT = 1u << 27;

// OPEN (20, STATUS='UNKNOWN', CARRIAGECONTROL=cc) on the file FORT20 names
// (without STATUS= a COMPAT program would get a scratch file), with the
// option bits of a program compiled with control word cw.
void open20(std::int32_t cc, std::uint32_t cw) {
  LUB* u = nullptr;
  if (lub_get(20, &u, nullptr, FOR_STMT_OPEN) != 0) std::_Exit(3);
  for__copy_option_bits(u, cw, 0);
  for_open_block b{};
  b.carriagecontrol = cc;
  b.status = FOR_OPEN_UNKNOWN;
  if (open_unit(&b, u) != 0) std::_Exit(4);
  lub_release(20, 0);
}

// WRITE (20, fmt) 'text' for each step.
struct Step {
  const char* format;
  const char* text;
};

struct RecordCase {
  const char* what;
  std::int32_t cc;
  std::uint32_t cw;
  std::vector<Step> steps;
  const char* file;
};

void write_steps(const RecordCase& c) {
  open20(c.cc, c.cw);
  for (const Step& s : c.steps) {
    Items it;
    if (s.text) it.chars(s.text, static_cast<std::uint32_t>(std::strlen(s.text)));
    write20(s.format, it.end(), c.cw);
  }
}

// Records are not blank-filled when they begin, so an empty record must
// still have the blank control character, not the byte an earlier record
// left where the control character goes.
TEST(FormattedWrite, EmptyRecordsUnderFortranCarriageControl) {
  constexpr std::int32_t F = FOR_OPEN_CC_FORTRAN;
  const RecordCase cases[] = {
      {"two empty records before a title", F, 0, {{"(//A)", " TITLE"}}, "\r\n\r\nTITLE\r\n"},
      {"same under COMPAT", F, COMPAT, {{"(//A)", " TITLE"}}, "\r\n\r\nTITLE\r\n"},
      {"empty record after +", F, 0, {{"(A/)", " A"}, {"(A/)", "+B"}}, "A\r\n\rB\r\n\r\n"},
      {"empty record after $", F, 0, {{"(A/)", "$Name? "}}, "Name? \n\r\n"},
      {"empty statement after $", F, 0, {{"(A)", "$X"}, {"()", nullptr}}, "X\n\r\n"},
  };
  for (const RecordCase& c : cases) {
    Result r = on_unit20([&] { write_steps(c); });
    EXPECT_EQ(r.file, c.file) << c.what << " " << r.err;
  }
}

// WRITE (*, '(//'' Title'')') on the console of a COMPAT program, whose
// carriage control is FORTRAN.
TEST(FormattedWrite, EmptyConsoleRecordsUnderCompat) {
  auto r = zt::run_child([] {
    Format f("(//' Title')");
    for_stmt_block blk{};
    Items it;
    it.end();
    std::int32_t st = for_write_seq_fmt(&blk, 6, TEXT | COMPAT, it.desc(), it.args(), &f.desc);
    std::fprintf(stderr, "%d", st);
    for_rtl_finish_();
  });
  EXPECT_EQ(r.err, "0");
  EXPECT_EQ(r.out, "\r\n\r\nTitle\r\n");
}

// Under COMPAT a "$" leaves the record pending: the unit's next WRITE goes
// on in the same line, and the record is written once.
TEST(FormattedWrite, CompatDollarRecordIsWrittenOnce) {
  const RecordCase cases[] = {
      {"prompt, then the rest of the line", 0, COMPAT,
       {{"(A,$)", " prompt"}, {"(A)", " next"}}, " prompt next\r\n"},
      {"prompt as the last statement", 0, COMPAT, {{"(A,$)", " prompt"}}, " prompt\r\n"},
      {"slash after the dollar", 0, COMPAT, {{"(A,$,/,'b')", "a"}}, "a\r\nb\r\n"},
      {"FORTRAN carriage control", FOR_OPEN_CC_FORTRAN, COMPAT,
       {{"(A,$)", " prompt"}, {"(A)", " next"}}, "prompt next\r\n"},
  };
  for (const RecordCase& c : cases) {
    Result r = on_unit20([&] { write_steps(c); });
    EXPECT_EQ(r.file, c.file) << c.what << " " << r.err;
  }
}

// Standard input becomes a terminal that has `typed` waiting, so that the
// console's input and output units share their line state.
void type_on_terminal(const char* typed) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::_Exit(20);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0 || ::dup2(slave, 0) < 0) std::_Exit(21);
  const std::size_t n = std::strlen(typed);
  if (::write(master, typed, n) != static_cast<ssize_t>(n)) std::_Exit(22);
}

// WRITE (*, '(A,$)') ' Enter n: ' and READ (*, *) N, twice, under COMPAT:
// each prompt appears once, before the READ takes its line.
TEST(FormattedWrite, CompatPromptBeforeATerminalRead) {
  auto r = zt::run_child([] {
    type_on_terminal("7\n8\n");
    for (int round = 0; round < 2; ++round) {
      Format f("(A,$)");
      for_stmt_block blk{};
      Items it;
      it.chars(" Enter n: ", 10).end();
      std::int32_t w = for_write_seq_fmt(&blk, 6, TEXT | COMPAT, it.desc(), it.args(), &f.desc);
      std::int32_t n = 0;
      Items in;
      in.ref(FOR_TYPE_INT4, &n).end();
      for_stmt_block rblk{};
      std::int32_t rd = for_read_seq_lis(&rblk, 5, COMPAT, in.desc(), in.args());
      std::fprintf(stderr, "%d %d %d;", w, rd, n);
    }
    for_rtl_finish_();
  });
  EXPECT_EQ(r.err, "0 0 7;0 0 8;");
  EXPECT_EQ(r.out, "Enter n: \r\nEnter n: \r\n");
}

// CHARACTER*2 C(1); WRITE (C, '(I2/I2)') 1, 2
TEST(InternalFormattedWrite, RecordsAndErrors) {
  struct IntCase { const char* format; std::uint32_t n; std::int32_t result; const char* text; };
  const IntCase cases[] = {
      {"(I2/I2)", 4, 0, " 1 2"},          // two records of CHARACTER*2 C(2)
      {"(I2/I2)", 2, 27, " 1"},           // only one record
      {"(I3)", 2, 66, "  "},              // the field does not fit
      {"(A)", 4, 0, "ab.."},           // a record not moved to stays as it was
  };
  for (const IntCase& c : cases) {
    char var[4];
    std::memset(var, '.', sizeof var);
    Format f(c.format);
    Items items;
    items.block_len(FOR_TYPE_CHARACTER, var, c.n, 2);
    if (std::strcmp(c.format, "(A)") == 0) items.chars("ab", 2);
    else items.value(FOR_TYPE_INT4, {1}).value(FOR_TYPE_INT4, {2});
    items.end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f.desc), c.result)
        << c.format << " " << c.n;
    EXPECT_EQ(std::string(var, c.n), c.text) << c.format << " " << c.n;
  }
}

// A format given as text is compiled once and kept per thread: the same
// CHARACTER variable holding another format, a format of the same length at
// the same address, and more formats than are kept, in turns, must each
// write what their own text says.
TEST(InternalFormattedWrite, FormatTextChangedBetweenStatements) {
  char text[16];
  auto write_with = [&](const char* fmt, std::int32_t v, std::int32_t result = 0) {
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, fmt, std::strlen(fmt));
    for_fmt_text f{static_cast<std::int32_t>(std::strlen(fmt)), text};
    char var[6];
    Items items;
    items.chars(var, 6).value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(v)}).end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f), result)
        << fmt;
    return std::string(var, 6);
  };
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(write_with("(I3)", 7), "  7   ");
    EXPECT_EQ(write_with("(I4)", 7), "   7  ");   // same address, same length
    EXPECT_EQ(write_with("(I2,'x')", 7), " 7x   ");
    for (int w = 1; w <= 6; ++w) {   // more formats than the cache keeps
      char fmt[8];
      std::snprintf(fmt, sizeof fmt, "(I%d)", w);
      EXPECT_EQ(write_with(fmt, 5), std::string(w - 1, ' ') + "5" + std::string(6 - w, ' '));
    }
    write_with("(I3", 7, 62);   // a syntax error is not kept
  }
}

}  // namespace

namespace {

// WRITE (21, '(I4)', REC=n) on a unit connected by default for direct
// access.
TEST(DirectFormattedWrite, RecordNumbersAndPositions) {
  zt::TempDir dir;
  const std::string path = dir.file("direct.dat");
  auto r = zt::run_child([&] {
    if (zt::open_direct_formatted(21, path, 10) != 0) std::printf("open failed;");
    Format f("(I4)");
    for (std::int32_t rec : {3, 1, 0, -2}) {
      for_stmt_block blk{};
      Items items;
      items.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(rec * 11)}).end();
      std::printf("%d;", for_write_dir_fmt(&blk, 21, TEXT | IOSTAT, items.desc(), items.args(), rec,
                                           &f.desc));
    }
    for_rtl_finish_();
  });
  EXPECT_EQ(r.out, "0;0;25;25;") << r.err;
  // Records of RECL characters at (n - 1) * RECL; record 2 was never written.
  const std::string data = zt::slurp(path);
  ASSERT_EQ(data.size(), 30u);
  EXPECT_EQ(data.substr(0, 10), "  11      ");
  EXPECT_EQ(data.substr(20, 10), "  33      ");
}

// DEFINE FILE 21 (2, 4, E, IV), then WRITE (21, fmt, REC=r): a record
// number above MAXREC is error 25, at the statement's start or when "/"
// moves to it.
TEST(DirectFormattedWrite, RecordNumberAboveMaxrecIsError25) {
  zt::TempDir dir;
  const std::string path = dir.file("direct.dat");
  auto r = zt::run_child([&] {
    LUB* lub = nullptr;
    if (lub_get(21, &lub, nullptr, FOR_STMT_DEFINE_FILE) != 0) std::_Exit(3);
    lub->status_flags |= lub_status::DEFINED;
    lub->recl = 4;
    lub->maxrec = 2;
    lub_release(21, 0);
    const struct {
      const char* format;
      std::int32_t rec;
    } steps[] = {{"(I4)", 2}, {"(I4)", 3}, {"(I4/I4)", 1}, {"(I4/I4)", 2}};
    for (const auto& s : steps) {
      Format f(s.format);
      for_stmt_block blk{};
      Items items;
      items.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(s.rec)});
      if (std::strchr(s.format, '/'))
        items.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(s.rec + 1)});
      items.end();
      std::printf("%d;", for_write_dir_fmt(&blk, 21, TEXT | IOSTAT, items.desc(), items.args(),
                                           s.rec, &f.desc));
    }
    for_rtl_finish_();
  }, "", {"FORT21=" + path});
  EXPECT_EQ(r.out, "0;25;0;25;") << r.err;
  EXPECT_EQ(zt::slurp(path), "   1   2");
}

// A formatted statement whose format has no variable format expression
// may pass a statement block of only two words: the third is read only
// for a format that has one. The blocks here end where an unreadable page
// begins.
TEST(InternalFormattedWrite, TwoWordStatementBlockIsNotReadPastItsEnd) {
  const long page = sysconf(_SC_PAGESIZE);
  void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(mem) + page, page, PROT_NONE), 0);
  auto* blk = reinterpret_cast<for_stmt_block*>(static_cast<char*>(mem) + page - 8);
  const for_fmt_text f{4, "(I4)"};
  char var[4];
  {
    std::memset(blk, 0, 8);
    Items items;
    items.chars(var, sizeof var).value(FOR_TYPE_INT4, {42}).end();
    EXPECT_EQ(for_write_int_fmt(blk, TEXT | IOSTAT, items.desc(), items.args(), &f), 0);
    EXPECT_EQ(std::string(var, sizeof var), "  42");
  }
  {
    std::memset(blk, 0, 8);
    std::int32_t n = 0;
    Items items;
    items.chars(var, sizeof var).ref(FOR_TYPE_INT4, &n).end();
    EXPECT_EQ(for_read_int_fmt(blk, TEXT | IOSTAT, items.desc(), items.args(), &f), 0);
    EXPECT_EQ(n, 42);
  }
  munmap(mem, 2 * page);
}

}  // namespace
