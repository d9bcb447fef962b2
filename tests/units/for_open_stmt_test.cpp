// The OPEN statement as compiled code calls it: each specifier shown to
// take effect by the records written and read through the connection, the
// reconnection of an open unit, and the errors of the keyword list. Every
// scenario runs in a child process, which owns its unit table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "for_catalog.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "platform/plat_file.h"
#include "support/child.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::Keys;
using zt::close_plain;
using zt::close_unit_stmt;
using zt::open_unit_stmt;

// Flushes after each code because console units write past stdio. Without the flush, codes would
// come out behind records written later, and the expected strings depend on that order.
void say(std::int32_t r) {
  std::printf("%d;", r);
  std::fflush(stdout);
}

// Ends the body with the run-time library's own finish, so units a scenario leaves open are still
// completed before the parent compares output and files. The body runs in another process, so
// values it stores are lost to the parent; results have to come back as printed text, files or the
// exit status.
zt::ChildResult child(const std::function<void()>& body, const std::vector<std::string>& env = {}) {
  return zt::run_child([&] {
    body();
    for_rtl_finish_();
  }, "", env);
}

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

// Reads the table slot without taking the unit and without a null check. Call it only after a
// statement has touched the unit; an OPEN that failed is enough, as the keyword error test shows.
LUB* lub_of(int unit) { return for__lub_table[lub_slot_of(unit)].lub; }

TEST(OpenStatement, StatusValuesCreateFindOrReplaceTheFile) {
  zt::TempDir d;
  const std::string f = d.file("a.txt"), g = d.file("missing.txt");
  auto r = child([&] {
    Keys k1; k1.text(13, f).text(26, "new");
    say(open_unit_stmt(10, k1));
    say(zt::write_line(10, "first"));
    say(close_plain(10));
    Keys k2; k2.text(13, f).text(26, "NEW");
    // The result is 10, and the failure leaves unit 10 usable: the next OPEN on it succeeds and
    // reads back "first", so the refused NEW did not alter the file either.
    say(open_unit_stmt(10, k2));                    // exists: an error
    Keys k3; k3.text(13, f).text(26, "old");
    say(open_unit_stmt(10, k3));
    std::string line;
    say(zt::read_line(10, &line));
    std::printf("[%s];", line.c_str());
    say(close_plain(10));
    Keys k4; k4.text(13, g).text(26, "OLD");
    say(open_unit_stmt(11, k4));                    // missing: an error
    Keys k5; k5.text(13, f).text(26, "replace");
    say(open_unit_stmt(12, k5));
    say(zt::write_line(12, "second"));
    say(close_plain(12));
    Keys k6; k6.text(13, g).text(26, "unknown");
    say(open_unit_stmt(13, k6));
    say(close_plain(13));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0;0;0;10;0;0;[first];0;29;0;0;0;0;0;");
  // Only "second" is left, which shows that REPLACE dropped the earlier record and did not write
  // after it.
  EXPECT_EQ(zt::slurp(f), "second\r\n");
  EXPECT_TRUE(exists(g)) << "UNKNOWN creates the file";
}


// Stores the bytes exactly as given, so a test can spell out the CR LF ends that the unit will
// read.
void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
}

TEST(OpenStatement, AppendAccessAndPositionWriteAtTheEnd) {
  zt::TempDir d;
  const std::string f = d.file("log.txt");
  auto r = child([&] {
    Keys k1; k1.text(13, f).text(61, "rewind");
    say(open_unit_stmt(10, k1));
    say(zt::write_line(10, "a"));
    say(close_plain(10));
    Keys k2; k2.text(13, f).text(61, "APPEND").text(26, "old");
    say(open_unit_stmt(10, k2));
    say(zt::write_line(10, "b"));
    say(close_plain(10));
    Keys k3; k3.text(13, f).text(2, "append");
    say(open_unit_stmt(10, k3));
    say(zt::write_line(10, "c"));
    say(close_plain(10));
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;0;0;0;0;") << r.err;
  // All three lines survive only if both later connections start at the end. A first write at the
  // beginning would cut off what the file held, leaving just the newest record.
  EXPECT_EQ(zt::slurp(f), "a\r\nb\r\nc\r\n");
}

TEST(OpenStatement, ReadingSpecifiersShapeTheInput) {
  zt::TempDir d;
  const std::string f = d.file("in.txt");
  // The first two records are identical on purpose: "1 2" under I3 gives 102 when the blank counts
  // as zero and 12 when it is ignored. The second value therefore differs through BLANK alone,
  // whichever of the two records is read.
  write_file(f, "1 2\r\n1 2\r\n12\r\n12\r\n");
  auto r = child([&] {
    Keys k; k.text(13, f).text(58, "read").text(6, "zero");
    say(open_unit_stmt(10, k));
    std::int32_t v = 0;
    say(zt::read_int(10, "(I3)", &v));
    std::printf("%d;", v);
    Keys k2; k2.text(13, f).text(6, "NULL");           // the same file: BLANK changes
    say(open_unit_stmt(10, k2));
    say(zt::read_int(10, "(I3)", &v));
    std::printf("%d;", v);
    Keys k3; k3.text(13, f).text(60, "no");
    say(open_unit_stmt(10, k3));
    std::printf("pad=%d;", (lub_of(10)->mode_flags & lub_mode::PAD_YES) != 0);
    // Gives 47. The two OPENs since the first did not name an action, so the read-only choice of
    // the first one is still in force on the kept connection.
    say(zt::write_line(10, "not allowed"));      // ACTION='READ'
    say(close_plain(10));
    Keys k4; k4.text(13, f).text(60, "yes");
    // The third argument replaces the whole control word, so kIostat is repeated; without it an
    // error would end the child rather than come back as a code.
    say(open_unit_stmt(10, k4, zt::kIostat | (1u << 18)));
    std::printf("pad=%d;", (lub_of(10)->mode_flags & lub_mode::PAD_YES) != 0);
    // No close comes before this OPEN, so the fall from pad=1 to pad=0 shows PAD changing on a
    // live connection.
    Keys k5; k5.text(13, f).text(60, "NO");
    say(open_unit_stmt(10, k5));
    std::printf("pad=%d;", (lub_of(10)->mode_flags & lub_mode::PAD_YES) != 0);
  });
  EXPECT_EQ(r.out, "0;0;102;0;0;12;0;pad=0;47;0;0;pad=1;0;pad=0;") << r.err;
}

TEST(OpenStatement, FormatAndRecordSpecifiersReachTheUnit) {
  zt::TempDir d;
  const std::string f = d.file("f.txt"), u = d.file("u.bin");
  auto r = child([&] {
    // Blanks after the word are accepted here, while a blank before it is error 45 in the keyword
    // error test.
    Keys k; k.text(13, f).text(8, "fortran").text(59, "quote").text(15, "formatted  ");
    say(open_unit_stmt(10, k));
    std::printf("cc=%d delim=%c;", lub_of(10)->cc, lub_of(10)->delim);
    say(zt::write_line(10, " x"));
    say(zt::write_line(10, "1y"));
    say(close_plain(10));
    Keys k2; k2.text(13, u).text(15, "unformatted").number(21, 8);
    say(open_unit_stmt(11, k2));
    std::printf("unf=%d;", (lub_of(11)->status_flags & lub_status::UNFORMATTED) != 0);
    // A formatted record on an unformatted unit is refused with 31, and the unit can still be
    // closed normally.
    say(zt::write_line(11, "text"));
    say(close_plain(11));
    Keys k3; k3.text(13, d.file("r.txt")).number(21, 4);
    say(open_unit_stmt(12, k3));
    say(zt::write_line(12, "abcd"));
    // Eight characters do not fit the record length of 4, giving 66. The file afterwards holds
    // "abcd" alone, so no cut-off part of the long record is written.
    say(zt::write_line(12, "abcdefgh"));
    say(close_plain(12));
  });
  EXPECT_EQ(r.out, "0;cc=1 delim=\";0;0;0;0;unf=1;31;0;0;0;66;0;") << r.err;
  // A blank control character ends with CR; the LF is owed until the next
  // record (a form feed here) or the close.
  EXPECT_EQ(zt::slurp(f), "x\r\fy\r\n");
  EXPECT_EQ(zt::slurp(d.file("r.txt")), "abcd\r\n");
}

TEST(OpenStatement, ScratchFilesLiveAsLongAsTheirUnit) {
  auto r = child([&] {
    Keys k; k.text(26, "scratch");
    say(open_unit_stmt(10, k));
    // Copied while the unit is connected, because the name is needed again after the close, when
    // the unit's block may no longer be used.
    const std::string name = lub_of(10)->name;
    say(zt::write_line(10, "temp"));
    std::printf("%d;", exists(name));
    say(close_plain(10));
    std::printf("%d;", exists(name));
  });
  EXPECT_EQ(r.out, "0;0;1;0;0;") << r.err;
}

TEST(OpenStatement, KeywordListErrorsLeaveTheUnitAsItWas) {
  zt::TempDir d;
  const std::string f = d.file("k.txt");
  auto r = child([&] {
    Keys k1; k1.text(13, f).text(15, " FORMATTED");
    say(open_unit_stmt(10, k1));
    // Prints 0: the bad word was found before any connection was made.
    std::printf("%d;", (lub_of(10)->status_flags & lub_status::CONNECTED) != 0);
    Keys k2; k2.text(13, f).number(3, 1);
    say(open_unit_stmt(10, k2));
    Keys k3; k3.text(13, f).text(21, "80");
    say(open_unit_stmt(10, k3));
    Keys k4; k4.text(13, f);
    say(open_unit_stmt(-7, k4));
    LUB* u = nullptr;
    // Marks unit 14 by hand as a DEFINE FILE statement would. The unit must be released before the
    // OPEN below asks for it again.
    lub_get(14, &u, nullptr, FOR_STMT_DEFINE_FILE);
    u->status_flags |= lub_status::DEFINED;
    lub_release(14, 0);
    Keys k5; k5.text(13, f);
    say(open_unit_stmt(14, k5));
    // Succeeds after three failures on or around this unit, and gives the two window specifiers
    // below a live connection to leave alone; the closing 1 shows that they did.
    Keys k6; k6.text(13, f);
    say(open_unit_stmt(10, k6));
    Keys k7; k7.number(66, 1);
    say(open_unit_stmt(10, k7));
    Keys k8; k8.text(69, "title");
    say(open_unit_stmt(10, k8));
    std::printf("%d;", (lub_of(10)->status_flags & lub_status::CONNECTED) != 0);
  });
  // 45 a bad word, 48 a bad keyword, 8 a word for a number, 32 a bad unit,
  // 21 a DEFINE FILE unit, 562 and 564 window specifiers.
  EXPECT_EQ(r.out, "45;0;48;8;32;21;0;562;564;1;") << r.err;
}

TEST(OpenStatement, AnErrorWithoutIostatIsReported) {
  zt::TempDir d;
  const std::string f = d.file("k.txt");
  auto r = child([&] {
    Keys k; k.text(13, f).text(15, " FORMATTED");
    // With a control word of 0 the error is not returned: the message goes to standard error and
    // the process ends with the error number, 45, as its status.
    open_unit_stmt(10, k, 0);
    std::printf("not reached");
  });
  EXPECT_EQ(r.out, "");
  // The file shows as "Unknown" although the list names it before the faulty word, so the message
  // does not take the name from the list.
  EXPECT_EQ(r.err,
            "vidive: severe (45): keyword value error in OPEN statement, unit 10, file "
            "\"Unknown\"\r\n");
  EXPECT_EQ(r.status, 45);
}

TEST(OpenStatement, ReopeningAnotherFileClosesTheFirst) {
  zt::TempDir d;
  const std::string f = d.file("one.txt"), g = d.file("two.txt");
  auto r = child([&] {
    Keys k1; k1.text(13, f).text(12, "delete");
    say(open_unit_stmt(10, k1));
    say(zt::write_line(10, "one"));
    Keys k2; k2.text(13, g);
    say(open_unit_stmt(10, k2));
    // Prints 0. The second OPEN closed the first file implicitly, and that close honoured the
    // "delete" given when the file was opened.
    std::printf("%d;", exists(f));
    say(zt::write_line(10, "two"));
    say(close_plain(10));
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(g), "two\r\n");
}

TEST(OpenStatement, TheConsoleUnitKeepsItsConnection) {
  auto r = child([&] {
    say(zt::write_line(6, "before"));
    // The write above connected unit 6 by default. Keeping its handle lets the test tell a changed
    // connection from one closed and opened anew.
    const plat::Handle h = lub_of(6)->handle;
    Keys k; k.text(13, "CON").text(8, "fortran").text(2, "direct");
    say(open_unit_stmt(6, k));
    // Not flushed, so this text waits in stdio while the record goes straight to the console. It
    // therefore appears after "after\r" in the expected output, pushed out by the next say.
    std::printf("%d;cc=%d;", lub_of(6)->handle == h, lub_of(6)->cc);
    say(zt::write_line(6, " after"));
  });
  // FORTRAN carriage control from then on; the exit writes the owed LF.
  EXPECT_EQ(r.out, "before\r\n0;0;after\r1;cc=1;0;\n") << r.err;
}

TEST(OpenStatement, CompatModeRejectsAnotherFormOnTheSameFile) {
  zt::TempDir d;
  const std::string f = d.file("c.txt"), g = d.file("g.txt");
  // With this bit a different form on the connected file is error 560. Without it the same OPEN
  // returns 0, yet the unit stays formatted, which the final 1 confirms.
  constexpr std::uint32_t kCompat = 1u << 27;
  auto r = child([&] {
    Keys k1; k1.text(13, f);
    say(open_unit_stmt(1, k1, zt::kIostat | kCompat));
    Keys k2; k2.text(13, f).text(15, "unformatted");
    say(open_unit_stmt(1, k2, zt::kIostat | kCompat));
    Keys k3; k3.text(13, g);
    say(open_unit_stmt(2, k3));
    Keys k4; k4.text(13, g).text(15, "unformatted");
    say(open_unit_stmt(2, k4));
    std::printf("%d;", (lub_of(2)->status_flags & lub_status::FORMATTED) != 0);
  });
  EXPECT_EQ(r.out, "0;560;0;0;1;") << r.err;
}

TEST(OpenStatement, TheConvertVariableOverridesTheSpecifier) {
  zt::TempDir d;
  const std::string f = d.file("b.bin");
  auto r = child([&] {
    Keys k; k.text(13, f).text(15, "unformatted").text(52, "little_endian");
    say(open_unit_stmt(10, k));
    // Prints 1 although the statement asked for little_endian: the variable, whose name ends in
    // the unit number, wins.
    std::printf("%d;", (lub_of(10)->mode_flags & lub_mode::BIG_ENDIAN_DATA) != 0);
  }, {"FORT_CONVERT10=big_endian"});
  EXPECT_EQ(r.out, "0;1;") << r.err;
  // A word the variable may not hold fails the OPEN with 46, even though the statement itself
  // names no conversion.
  auto r2 = child([&] {
    Keys k; k.text(13, f).text(15, "unformatted");
    say(open_unit_stmt(10, k));
  }, {"FORT_CONVERT10=middle_endian"});
  EXPECT_EQ(r2.out, "46;") << r2.err;
}

TEST(OpenStatement, AChangeThatFailsDropsTheConnectionButNotTheConsole) {
  auto r = child([&] {
    say(zt::write_line(6, "one"));
    Keys k; k.text(13, "CON").number(59, 9);        // DELIM out of range
    say(open_unit_stmt(6, k));
    // Prints 0, unlike the keyword list errors, which keep the connection. Here the value is
    // refused while a live connection is being changed, and the unit loses it.
    std::printf("%d;", (lub_of(6)->status_flags & lub_status::CONNECTED) != 0);
    say(zt::write_line(6, "two"));                   // connected again by default
    Keys s; s.text(26, "scratch");
    say(open_unit_stmt(10, s));
    // Gives no file name, so it addresses the scratch file already open. The result is 46 and the
    // unit is left unconnected.
    Keys d; d.text(12, "keep");                      // same file: KEEP of a scratch file
    say(open_unit_stmt(10, d));
    std::printf("%d;", (lub_of(10)->status_flags & lub_status::CONNECTED) != 0);
  });
  // (the flag printed after the 48 comes out behind the record)
  EXPECT_EQ(r.out, "one\r\n0;48;two\r\n0;0;0;46;0;") << r.err;
}

// The USEROPEN function of the test: it records the unit and the name
// length it was given and opens the file itself.
std::int32_t g_useropen_unit = 0, g_useropen_len = 0;
// Passes the access, share, disposition and flag values on unchanged, so the file is opened as the
// OPEN statement worked out. The values arrive by reference and only the name length by value. The
// result is the handle, narrowed to 32 bits, which the unit then writes through.
std::int32_t test_useropen(const char* name, std::int32_t* access, std::int32_t* share,
                           std::int32_t*, std::int32_t* disposition, std::int32_t* flags,
                           std::int32_t*, std::int32_t* unit, std::int32_t name_len) {
  g_useropen_unit = *unit;
  g_useropen_len = name_len;
  return static_cast<std::int32_t>(plat::open_file(name, static_cast<std::uint32_t>(*access),
                                                   static_cast<std::uint32_t>(*share),
                                                   static_cast<std::uint32_t>(*disposition),
                                                   static_cast<std::uint32_t>(*flags)));
}

TEST(OpenStatement, UseropenOpensTheFileForTheUnit) {
  zt::TempDir d;
  const std::string f = d.file("user.txt");
  auto r = child([&] {
    // OPEN (15, FILE=f, USEROPEN=test_useropen)
    Keys k;
    k.text(13, f);
    k.items().ref(9, reinterpret_cast<const void*>(&test_useropen)).keyword(57);
    say(open_unit_stmt(15, k));
    // Must be printed inside the child, since the parent's copies of both globals stay 0. The 1 in
    // the output means the length matched the name exactly, with no terminator or padding counted.
    std::printf("%d;%d;", g_useropen_unit, g_useropen_len == static_cast<std::int32_t>(f.size()));
    say(zt::write_line(15, "by the user"));
    say(close_plain(15));
  });
  EXPECT_EQ(r.out, "0;15;1;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(f), "by the user\r\n");
}

}  // namespace
