// The CLOSE statement: its STATUS words and the dispositions carried out
// when the file is closed (keep, delete, print as a copy to the print
// device, submit as a command), and CLOSE of a unit that is not open.
// Every scenario runs in a child process, which owns its unit table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "for_catalog.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::close_plain;
using zt::close_unit_stmt;
using zt::Keys;
using zt::open_unit_stmt;

void say(std::int32_t r) {
  std::printf("%d;", r);
  std::fflush(stdout);
}

// run_child leaves the child with _exit, which runs no exit handlers, so the library's finish is
// called by hand after the body. The test of the exit's disposition needs it to close the unit it
// leaves open.
zt::ChildResult child(const std::function<void()>& body, const std::vector<std::string>& env = {}) {
  return zt::run_child([&] {
    body();
    for_rtl_finish_();
  }, "", env);
}

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

// The table entry is null once the unit is closed, which is how the tests tell a closed unit from
// an open one.
LUB* lub_of(int unit) { return for__lub_table[lub_slot_of(unit)].lub; }

// Waits up to two seconds for a file a background command makes.
bool appears(const std::string& p) {
  // 200 tries of 10 ms each make the two seconds.
  for (int i = 0; i < 200; ++i) {
    if (exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(CloseStatement, StatusWordsDecideWhatBecomesOfTheFile) {
  zt::TempDir d;
  const std::string del = d.file("del.txt"), keep = d.file("keep.txt"), ro = d.file("ro.txt");
  std::fclose(std::fopen(ro.c_str(), "wb"));
  auto r = child([&] {
    Keys o1; o1.text(13, del);
    say(open_unit_stmt(10, o1));
    say(zt::write_line(10, "gone"));
    Keys c1; c1.text(12, "delete");
    say(close_unit_stmt(10, c1));
    std::printf("%d;%d;", exists(del), lub_of(10) == nullptr);
    Keys o2; o2.text(13, keep).text(12, "DELETE");   // KEEP at CLOSE overrides
    say(open_unit_stmt(11, o2));
    say(zt::write_line(11, "kept"));
    // Lower case and a trailing blank must not matter in the STATUS word.
    Keys c2; c2.text(12, "keep ");
    say(close_unit_stmt(11, c2));
    Keys o3; o3.text(13, ro).number(20, 1);           // READONLY
    say(open_unit_stmt(12, o3));
    Keys c3; c3.text(12, "DELETE");
    say(close_unit_stmt(12, c3));
    std::printf("%d;%d;", exists(ro), lub_of(12) == nullptr);
  });
  // Unit 10 gives 0;0;0; and then 0;1; (file gone, unit closed), unit 11 gives 0;0;0;, and unit 12
  // opens with 0, closes with 46 and gives 1;1;. The refused delete thus keeps the read-only file
  // but still closes the unit.
  EXPECT_EQ(r.out, "0;0;0;0;1;0;0;0;0;46;1;1;") << r.err;
  EXPECT_EQ(zt::slurp(keep), "kept\r\n");
}

TEST(CloseStatement, KeepingAScratchFileIsAnErrorAndTheFileGoesAnyway) {
  auto r = child([&] {
    Keys o; o.text(26, "scratch");
    say(open_unit_stmt(10, o));
    // The name is copied while the unit is open, since the table entry is null after the CLOSE.
    const std::string name = lub_of(10)->name;
    Keys c; c.text(12, "KEEP");
    say(close_unit_stmt(10, c));
    std::printf("%d;%d;", exists(name), lub_of(10) == nullptr);
  });
  EXPECT_EQ(r.out, "0;46;0;1;") << r.err;
}

TEST(CloseStatement, AUnitNeverOpenedClosesQuietly) {
  auto r = child([&] {
    say(close_plain(33));
    say(close_plain(1234567));
    Keys c; c.text(12, "nonsense");                   // not even read
    say(close_unit_stmt(34, c));
    std::printf("%d;", lub_of(33) == nullptr && lub_of(34) == nullptr);
    // A unit number outside the permitted ones is error 32, unlike a valid number that was merely
    // never opened, which gives 0.
    say(close_plain(-9));
    say(close_plain(FOR_UNIT_INTERNAL));
  });
  EXPECT_EQ(r.out, "0;0;0;1;32;32;") << r.err;
}

// An unknown word is error 45. Key 26, which the scratch test passes to OPEN, and the number 7
// under key 12 are both error 48. After all three the unit must still be connected and take a
// record, and the number 1 under key 12 then closes it and keeps the file.
TEST(CloseStatement, BadListsLeaveTheUnitOpen) {
  zt::TempDir d;
  const std::string f = d.file("b.txt");
  auto r = child([&] {
    Keys o; o.text(13, f);
    say(open_unit_stmt(10, o));
    Keys c1; c1.text(12, "TRASH");
    say(close_unit_stmt(10, c1));
    Keys c2; c2.text(26, "DELETE");
    say(close_unit_stmt(10, c2));
    Keys c3; c3.number(12, 7);
    say(close_unit_stmt(10, c3));
    std::printf("%d;", (lub_of(10)->status_flags & lub_status::CONNECTED) != 0);
    say(zt::write_line(10, "still"));
    Keys c4; c4.number(12, 1);
    say(close_unit_stmt(10, c4));
  });
  EXPECT_EQ(r.out, "0;45;48;48;1;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(f), "still\r\n");
}

TEST(CloseStatement, PrintCopiesTheFileToThePrintDevice) {
  zt::TempDir d;
  const std::string f = d.file("p.txt"), g = d.file("q.txt"), prn = d.file("printer");
  auto r = child([&] {
    Keys o; o.text(13, f).text(12, "print");
    say(open_unit_stmt(10, o));
    say(zt::write_line(10, "to the printer"));
    say(close_plain(10));
    Keys o2; o2.text(13, g).text(12, "PRINT");
    say(open_unit_stmt(11, o2));
    say(zt::write_line(11, "cancelled"));
    // The STATUS word at CLOSE replaces the PRINT given at OPEN, so the print device must end up
    // with the first file's line alone.
    Keys c2; c2.text(12, "save");
    say(close_unit_stmt(11, c2));
  }, {"FOR_DEFAULT_PRINT_DEVICE=" + prn});
  EXPECT_EQ(r.out, "0;0;0;0;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(prn), "to the printer\r\n");
  EXPECT_TRUE(exists(f) && exists(g));
}

// The print device lies in a directory that does not exist, so the copy fails. CLOSE then returns
// 5 and reports the changed disposition on standard error; the unit is closed all the same, and
// the file survives because deleting it would lose the only copy.
TEST(CloseStatement, AFailedPrintKeepsAFileThatWasToBeDeleted) {
  zt::TempDir d;
  const std::string f = d.file("p.txt");
  auto r = child([&] {
    Keys o; o.text(13, f);
    say(open_unit_stmt(10, o));
    say(zt::write_line(10, "x"));
    Keys c; c.text(12, "print/delete");
    say(close_unit_stmt(10, c, 0));
    std::printf("%d;", lub_of(10) == nullptr);
  }, {"FOR_DEFAULT_PRINT_DEVICE=" + d.file("no/such/dir")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0;0;5;1;");
  EXPECT_NE(r.err.find("vidive: info (5): requested disposition modified, file not deleted, unit 10"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(exists(f));
}

TEST(CloseStatement, SubmitRunsTheFileAndMayDeleteIt) {
  zt::TempDir d;
  // Put between single quotes unchanged, the third name would end the quoted text after the x, and
  // the shell would run touch y as a command of its own.
  const std::string s1 = d.file("job1.sh"), s2 = d.file("job2.sh"), s3 = d.file("x'; touch y; '");
  const std::string m1 = d.file("ran1"), m2 = d.file("ran2");
  auto r = child([&] {
    Keys o1; o1.text(13, s1);
    say(open_unit_stmt(10, o1));
    // The record ends with CR LF: the comment takes the CR.
    say(zt::write_line(10, "touch '" + m1 + "' #"));
    ::chmod(s1.c_str(), 0700);
    Keys c1; c1.text(12, "submit");
    say(close_unit_stmt(10, c1));
    Keys o2; o2.text(13, s2).text(12, "submit/delete");
    say(open_unit_stmt(11, o2));
    say(zt::write_line(11, "touch '" + m2 + "' #"));
    ::chmod(s2.c_str(), 0700);
    say(close_plain(11));
    Keys o3; o3.text(13, s3);                       // a name the shell must not split
    say(open_unit_stmt(12, o3));
    ::chmod(s3.c_str(), 0700);
    Keys c3; c3.text(12, "SUBMIT");
    say(close_unit_stmt(12, c3));
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;0;0;0;") << r.err;
  // The submitted commands run in the background and may finish after the child has ended, so
  // their marker files are waited for.
  EXPECT_TRUE(appears(m1));
  EXPECT_TRUE(appears(m2));
  // The job makes its marker before it is removed, so seeing ran2 does not yet mean that job2.sh
  // is gone.
  for (int i = 0; i < 200 && exists(s2); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(exists(s2)) << "SUBMIT/DELETE removes the job after it ran";
  EXPECT_TRUE(exists(s1));
  // A file's absence proves something only after a stray command has had time to run. Both the
  // temporary directory and the current one are checked, as a relative y would land in the latter.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(exists(d.file("y")));
  EXPECT_FALSE(exists("y"));
}

// Two closes without a CLOSE statement: unit 11 is closed by the error routine and printed, while
// unit 10 stays open until the library's finish deletes its file.
TEST(CloseStatement, TheExitAndTheErrorCloseUseTheUnitsDisposition) {
  zt::TempDir d;
  const std::string f = d.file("e.txt"), g = d.file("g.txt"), prn = d.file("printer");
  auto r = child([&] {
    Keys o; o.text(13, f).text(12, "delete");
    say(open_unit_stmt(10, o));
    Keys o2; o2.text(13, g).text(12, "print");
    say(open_unit_stmt(11, o2));
    say(zt::write_line(11, "at the error"));
    LUB* u = nullptr;
    lub_get(11, &u, nullptr, FOR_STMT_WRITE);
    // With this flag set, the error call is expected to hand 38 back to the body, so the check
    // that unit 11 is closed can still run.
    u->status_flags |= lub_status::USER_HANDLES_ERRORS;
    say(for__io_error(FOR_IOACT_CLOSE, FOR_S_ERRDURWRI, FOR_S_ERRDURWRI, u));
    std::printf("%d;", lub_of(11) == nullptr);
  }, {"FOR_DEFAULT_PRINT_DEVICE=" + prn});
  EXPECT_EQ(r.out, "0;0;0;38;1;") << r.err;
  EXPECT_FALSE(exists(f)) << "the exit closes with DISPOSE='DELETE'";
  EXPECT_EQ(zt::slurp(prn), "at the error\r\n");
}

}  // namespace
