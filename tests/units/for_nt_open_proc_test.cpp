// Connecting units: file names from FILE=, DEFAULTFILE=, the environment
// and the unit number; the device table; scratch files; APPEND before a DOS
// end-of-file mark; the checks of the specifiers and the open failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <cstdlib>
#include <string>

#include "for_catalog.h"
#include "open_fixture.h"
#include "support/child.h"

using zt_units::exists;
using zt_units::put_text;
using zt_units::slurp;
using zt_units::spill;

namespace {

using namespace std::string_literals;

// Connects units with a filled for_open_block, writes a record through put_text, closes the unit
// and compares the bytes left on disk, so a failure can come from the open, the record format or
// the close. Strings that a block points to are kept in the fixture's names list, because the
// block holds only a pointer and a length. Tests that depend on the current directory or on
// environment variables run in a child process, which reports through its exit status and standard
// error. Tables of cases share one unit number, so a case has to close or delete its unit before
// the next one starts.
class Open : public zt_units::UnitFiles {};

// Connects `unit` implicitly as a sequential formatted WRITE does and
// writes one LIST record; prints the unit's name on standard error.
void implicit_write(int unit, const char* text) {
  // The exit codes 3, 4 and 5 tell the parent which step failed. GoogleTest checks made in the
  // child would not reach the parent's results.
  LUB* u = nullptr;
  if (lub_get(unit, &u, nullptr, FOR_STMT_WRITE_SEQ_FMT) != 0) std::_Exit(3);
  if (lub_connect_default(u, FOR_OPEN_SEQUENTIAL, FOR_OPEN_UNKNOWN, FOR_OPEN_FORMATTED) != 0)
    std::_Exit(4);
  if (put_text(u, text) != 0) std::_Exit(5);
  std::fprintf(stderr, "%s", u->name);
  // The name is printed before this point because it belongs to the unit. The order is to mark the
  // unit CLOSING, close it, and only then delete it, since u is used up to the close.
  u->mode_flags |= lub_mode::CLOSING;
  for__close_unit(u);
  lub_delete(unit);
}

// The entry FORT7 without an equals sign is the case of the variable not being set;
// Fort7VariableNameLosesItsBlanks gives the same variable a value.
TEST_F(Open, UnitSevenWithoutVariableCreatesFort7WithItsFullPath) {
  // WRITE (7, *) 'hi' on an unopened unit
  auto r = zt::run_child([&] {
    // The directory is changed in the child only, so the parent and the tests after this one keep
    // theirs.
    if (::chdir(dir.c_str()) != 0) std::_Exit(2);
    implicit_write(7, "hi");
  }, "", {"FORT7"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The unit's name holds the resolved directory. Comparing with dir itself would fail wherever
  // the temporary path goes through a symbolic link.
  char real[4096];
  ASSERT_NE(::realpath(dir.c_str(), real), nullptr);
  EXPECT_EQ(r.err, std::string(real) + "/fort.7");
  // The two characters come back with CR LF behind them, the ending that a LIST record gets on
  // this platform too.
  EXPECT_EQ(slurp(path("fort.7")), "hi\r\n");
}

TEST_F(Open, Fort7VariableNameLosesItsBlanks) {
  auto r = zt::run_child([&] {
    if (::chdir(dir.c_str()) != 0) std::_Exit(2);
    implicit_write(7, "hi");
  }, "", {"FORT7=  data7.txt  "});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the last component is compared, so the directory needs no realpath here. A name without
  // any slash would be compared whole, because npos + 1 is 0.
  EXPECT_EQ(r.err.substr(r.err.rfind('/') + 1), "data7.txt");
  EXPECT_EQ(slurp(path("data7.txt")), "hi\r\n");
}

TEST_F(Open, PrintGoesToStandardOutputOrToForPrint) {
  // PRINT *, 'x'
  auto plain = zt::run_child([] { implicit_write(FOR_UNIT_PRINT, " x"); }, "", {"FOR_PRINT"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, " x\r\n");
  EXPECT_EQ(plain.err, "CONOUT$");
  std::string target = path("printed.txt");
  auto named = zt::run_child([] { implicit_write(FOR_UNIT_PRINT, " x"); }, "",
                             {"FOR_PRINT=" + target});
  ASSERT_EQ(named.status, 0) << named.err;
  // Standard output must stay empty, which shows that the record went to the named file instead of
  // to both places.
  EXPECT_EQ(named.out, "");
  EXPECT_EQ(slurp(target), " x\r\n");
}

TEST_F(Open, ConsoleDefaultsOfUnitsZeroFiveAndSix) {
  // The name alone does not tell the units apart: 0 and 6 are both CONOUT$, but 0 must hold the
  // standard error handle and 6 the standard output handle.
  struct Case {
    int unit;
    const char* name;
    plat::StdHandle handle;
  } cases[] = {{0, "CONOUT$", plat::kStdError}, {5, "CONIN$", plat::kStdInput},
               {6, "CONOUT$", plat::kStdOutput}, {-3, "CONIN$", plat::kStdInput},
               {-2, "CONOUT$", plat::kStdOutput}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    LUB* u = nullptr;
    for_open_block b{};
    // With implicit set and no FILE= in the block, the name has to come from the unit number.
    b.implicit = 1;
    ASSERT_EQ(open(c.unit, b, &u), 0u);
    EXPECT_STREQ(u->name, c.name);
    EXPECT_EQ(u->handle, plat::std_handle(c.handle));
    close(c.unit);
  }
}

TEST_F(Open, DeviceNamesAndTheirExtensions) {
  // The field after is the text device_code leaves in the caller's buffer, and -1 means no device.
  // Case is ignored, and some devices accept an extension, which is then cut off: "prn.txt" gives
  // FOR_DEV_CHAR and leaves "prn". Others do not: "con.txt" gives -1 and stays as it was. The
  // whole name has to match, so "CONSOLE" and "dir/CON" are plain files.
  struct Case {
    const char* name;
    std::int32_t code;
    const char* after;
  } cases[] = {
      {"CON", FOR_DEV_CONOUT, "CON"},       {"conout$", FOR_DEV_CONOUT, "conout$"},
      {"CONIN$.x", FOR_DEV_CONIN, "CONIN$"}, {"ERR", FOR_DEV_STDERR, "ERR"},
      {"USER", -6, "USER"},                  {"prn.txt", FOR_DEV_CHAR, "prn"},
      {"LPT2", FOR_DEV_CHAR, "LPT2"},        {"nul.dat", FOR_DEV_NULL, "nul"},
      {"AUX", FOR_DEV_SERIAL, "AUX"},        {"aux.a", FOR_DEV_SERIAL, "aux"},
      {"con.txt", -1, "con.txt"},            {"lpt1.txt", -1, "lpt1.txt"},
      {"err.log", -1, "err.log"},            {"user.x", -1, "user.x"},
      {"COM5", -1, "COM5"},                  {"dir/CON", -1, "dir/CON"},
      {"CONSOLE", -1, "CONSOLE"},            {"prn.", FOR_DEV_CHAR, "prn"},
  };
  for (const Case& c : cases) {
    // device_code shortens the name in place, so it gets a writable copy and never the string
    // literal itself.
    char name[64];
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(device_code(name), c.code) << c.name;
    EXPECT_STREQ(name, c.after) << c.name;
  }
}

TEST_F(Open, ConTxtIsADiskFileButPrnTxtIsThePrinter) {
  // OPEN (1, FILE='con.txt') in the current directory
  auto r = zt::run_child([&] {
    if (::chdir(dir.c_str()) != 0) std::_Exit(2);
    LUB* u = nullptr;
    if (lub_get(1, &u, nullptr, FOR_STMT_OPEN) != 0) std::_Exit(3);
    for_open_block b{};
    b.file = "con.txt";
    b.file_len = 7;
    if (open_unit(&b, u) != 0) std::_Exit(4);
    // The child sends its findings as text, since variables it changes are not seen by the parent.
    // The bar separates the two halves.
    std::fprintf(stderr, "%d %d|", u->device, (u->status_flags & lub_status::DISK) ? 1 : 0);
    u->mode_flags |= lub_mode::CLOSING;
    for__close_unit(u);
    // OPEN (1, FILE='prn.txt'): the name is looked up as the device PRN.
    std::int32_t status = 0, len = 0;
    char name[FOR_NAME_MAX + 1];
    bool needs_open = false;
    // This unit is built by hand and not taken from lub_get. Only name resolution runs on it, so
    // no printer has to exist and there is nothing to close.
    LUB fresh{};
    fresh.unit = 1;
    if (resolve_file_name(&fresh, &status, "prn.txt", 7, nullptr, 0, name, &len, &needs_open) != 0)
      std::_Exit(5);
    std::fprintf(stderr, "%s %d %d", name, needs_open ? 1 : 0, device_code(name));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // Read in order: con.txt has device -1 and the DISK flag, then prn.txt has become "prn", still
  // needs an open, and has device code -2, which the table above calls FOR_DEV_CHAR.
  EXPECT_EQ(r.err, "-1 1|prn 1 -2");
  EXPECT_TRUE(exists(path("con.txt")));
}

TEST_F(Open, DefaultFileJoinsWithOrWithoutItsBackslash) {
  // The three spellings must give the same name: a missing backslash is added, one already there
  // is not doubled, and blanks around the text are dropped.
  for (const std::string& df : {dir, dir + "\\", "  " + dir + "  "}) {
    SCOPED_TRACE(df);
    for_open_block b = file_block("a.dat");
    names.push_back(df);
    // The pointer is taken from the stored copy after push_back, so it refers to a string that
    // outlives this loop pass.
    b.defaultfile = names.back().c_str();
    b.defaultfile_len = static_cast<std::int32_t>(df.size());
    LUB* u = nullptr;
    ASSERT_EQ(open(2, b, &u), 0u);
    // The unit keeps the backslash in its name, while the file is found under the ordinary slash
    // path below, so the separator is converted when the file is opened.
    EXPECT_EQ(std::string(u->name), dir + "\\a.dat");
    ASSERT_EQ(put_text(u, "x"), 0u);
    close(2);
    // The second and third passes reopen the file left by the pass before and write from its
    // start. If a pass appended, the record would appear twice.
    EXPECT_EQ(slurp(path("a.dat")), "x\r\n");
  }
}

TEST_F(Open, ScratchFileDisappearsWhenItsHandleCloses) {
  // OPEN (3, STATUS='SCRATCH', DEFAULTFILE=dir)
  for_open_block b{};
  b.status = FOR_OPEN_SCRATCH;
  names.push_back(dir);
  b.defaultfile = names.back().c_str();
  b.defaultfile_len = static_cast<std::int32_t>(dir.size());
  LUB* u = nullptr;
  ASSERT_EQ(open(3, b, &u), 0u);
  // The name is copied because u must not be read after close.
  std::string name = u->name;
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix;
  // the rest of the name is chosen at run time.
  EXPECT_EQ(name.rfind(dir + "/FOR", 0), 0u) << name;
  EXPECT_TRUE(u->status_flags & lub_status::SCRATCH);
  ASSERT_EQ(put_text(u, "temp"), 0u);
  EXPECT_TRUE(exists(name));
  close(3);
  EXPECT_FALSE(exists(name));
}

// OPEN (3, STATUS='SCRATCH', DEFAULTFILE=dir, ...) refused after the
// scratch file's name was chosen (which creates the file): the file goes.
TEST_F(Open, RefusedScratchOpenLeavesNoFile) {
  // Each setup alters a block that already asks for a scratch file in dir. The lambdas capture
  // nothing, which lets them convert to plain function pointers.
  const struct {
    const char* what;
    void (*setup)(for_open_block*);
    for_cond_t code;
  } cases[] = {
      {"DISPOSE SAVE", [](for_open_block* b) { b->dispose = FOR_OPEN_DISP_SAVE; }, FOR_S_INCOPECLO},
      {"DIRECT without RECL", [](for_open_block* b) { b->access = FOR_OPEN_DIRECT; },
       FOR_S_INCRECLEN},
      {"IOFOCUS", [](for_open_block* b) { b->iofocus = 1; }, FOR_S_IOFNONWIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for_open_block b{};
    b.status = FOR_OPEN_SCRATCH;
    names.push_back(dir);
    b.defaultfile = names.back().c_str();
    b.defaultfile_len = static_cast<std::int32_t>(dir.size());
    c.setup(&b);
    EXPECT_EQ(open(3, b), c.code);
    // The refused open can leave the unit's entry behind, so it is removed before the next case
    // uses unit 3 again.
    lub_delete(3);
    // The option -A also lists names that begin with a dot, so a hidden leftover is noticed. The
    // shell returns 0 only when the listing is empty.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir + "')\"").c_str()), 0);
  }
}

TEST_F(Open, ScratchFileWithoutDefaultFileGoesToTheTempDirectory) {
  // TMPDIR gets a value while TMP and TEMP are passed without one, so neither of them can decide
  // the directory.
  auto r = zt::run_child([] {
    LUB* u = nullptr;
    if (lub_get(3, &u, nullptr, FOR_STMT_OPEN) != 0) std::_Exit(3);
    for_open_block b{};
    b.status = FOR_OPEN_SCRATCH;
    if (open_unit(&b, u) != 0) std::_Exit(4);
    std::fprintf(stderr, "%s", u->name);
    u->mode_flags |= lub_mode::CLOSING;
    for__close_unit(u);
  }, "", {"TMPDIR=" + dir, "TMP", "TEMP"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind(dir + "/FOR", 0), 0u) << r.err;
  // The child's standard error is exactly the file's name, so it serves as the path here. The file
  // must have gone with the close in the child.
  EXPECT_FALSE(exists(r.err));
}

TEST_F(Open, AppendStandsBeforeTheDosEndOfFileMark) {
  struct Case {
    const char* what;
    std::int32_t form, recordtype;
    // The three-byte mark 26 CR LF at the end is overwritten: in the first case it starts at
    // offset 3, and B CR LF takes its place. A single byte 26 is too short to be the mark and
    // stays. In the VARIABLE file a last record holding just 26 counts as the mark, so bytes 9 to
    // 17 become the record B. Those strings need the s suffix, since a plain literal would end at
    // its first zero byte, and "\x1a" is split from "B" because B is a hex digit.
    std::string before, after;
  } cases[] = {
      {"STREAM_LF ending 26 CR LF", FOR_OPEN_FORMATTED, 0, "A\r\n\x1a\r\n", "A\r\nB\r\n"},
      {"STREAM_LF without a mark", FOR_OPEN_FORMATTED, 0, "A\r\n", "A\r\nB\r\n"},
      {"file shorter than the mark", FOR_OPEN_FORMATTED, 0, "\x1a", "\x1a" "B\r\n"},
      {"VARIABLE record holding 26", FOR_OPEN_UNFORMATTED, 0,
       "\1\0\0\0A\1\0\0\0\1\0\0\0\x1a\1\0\0\0"s, "\1\0\0\0A\1\0\0\0\1\0\0\0B\1\0\0\0"s},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives the cases the files app0 to app3, so no case sees what an earlier one
    // wrote.
    std::string name = path(("app" + std::to_string(n++)).c_str());
    spill(name, c.before);
    for_open_block b = file_block(name);
    b.form = c.form;
    b.position = FOR_OPEN_POS_APPEND;
    LUB* u = nullptr;
    ASSERT_EQ(open(4, b, &u), 0u);
    // After APPEND the record number is the lowest 32-bit integer, a marker and not a count. A
    // unit opened at its start has 1, as DefaultConnectionFields checks.
    EXPECT_EQ(u->recno, static_cast<std::int32_t>(0x80000000u));
    ASSERT_EQ(put_text(u, "B"), 0u);
    close(4);
    EXPECT_EQ(slurp(name), c.after);
  }
}

TEST_F(Open, AccessAppendAddsAtTheEnd) {
  std::string name = path("acc_append");
  spill(name, "old\r\n");
  for_open_block b = file_block(name);
  // This is ACCESS='APPEND', a different field from the POSITION= of the test before, and it must
  // have the same effect.
  b.access = FOR_OPEN_APPEND;
  LUB* u = nullptr;
  ASSERT_EQ(open(4, b, &u), 0u);
  ASSERT_EQ(put_text(u, "new"), 0u);
  close(4);
  EXPECT_EQ(slurp(name), "old\r\nnew\r\n");
}

TEST_F(Open, ReplaceEmptiesTheFile) {
  std::string name = path("replace");
  spill(name, "old contents\r\n");
  for_open_block b = file_block(name);
  b.status = FOR_OPEN_REPLACE;
  LUB* u = nullptr;
  // Nothing is written before the close, so the empty file can only be the work of
  // STATUS='REPLACE'.
  ASSERT_EQ(open(4, b, &u), 0u);
  close(4);
  EXPECT_EQ(slurp(name), "");
}

// Specifier checks: each case is an open block change and its code.
struct CheckCase {
  const char* what;
  void (*setup)(for_open_block*);
  // Passed to open as the unit's mode. COMPAT_ERRNUMS changes which number the same mistake gives:
  // ACTION 9 is FOR_S_INVARGFOR without it and FOR_S_ILLACTVAL with it.
  std::uint32_t mode_bits;
  for_cond_t code;
};

TEST_F(Open, InconsistentSpecifiersFail) {
  // The cases start from a valid FILE= block, so the setup is the only reason for the refusal. In
  // the huge RECL case the length counts units of four bytes, as unformatted direct files show
  // below (3 gives 12), so 0x7FFFFFFF times 4 no longer fits a signed 32-bit size.
  const CheckCase cases[] = {
      {"DIRECT without RECL", [](for_open_block* b) { b->access = FOR_OPEN_DIRECT; }, 0,
       FOR_S_INCRECLEN},
      {"FIXED without RECL", [](for_open_block* b) { b->recordtype = FOR_OPEN_RT_FIXED; }, 0,
       FOR_S_INCRECLEN},
      {"SEGMENTED formatted",
       [](for_open_block* b) {
         b->recordtype = FOR_OPEN_RT_SEGMENTED;
         b->form = FOR_OPEN_FORMATTED;
       },
       0, FOR_S_INCOPECLO},
      {"VARIABLE with LIST",
       [](for_open_block* b) {
         b->recordtype = FOR_OPEN_RT_VARIABLE;
         b->carriagecontrol = FOR_OPEN_CC_LIST;
       },
       0, FOR_S_INCOPECLO},
      {"DIRECT with STREAM",
       [](for_open_block* b) {
         b->access = FOR_OPEN_DIRECT;
         // RECL is supplied so that the missing length of a DIRECT file, FOR_S_INCRECLEN, cannot
         // be the error that is found.
         b->recl = 10;
         b->recordtype = FOR_OPEN_RT_STREAM;
       },
       0, FOR_S_INCOPECLO},
      {"RECL zero or less", [](for_open_block* b) { b->recl = -1; }, 0, FOR_S_INCRECLEN},
      {"READONLY with ACTION WRITE",
       [](for_open_block* b) {
         b->readonly = 1;
         b->action = FOR_OPEN_ACT_WRITE;
       },
       0, FOR_S_INCOPECLO},
      {"bad ACTION", [](for_open_block* b) { b->action = 9; }, 0, FOR_S_INVARGFOR},
      {"bad ACTION, compat numbers", [](for_open_block* b) { b->action = 9; },
       lub_mode::COMPAT_ERRNUMS, FOR_S_ILLACTVAL},
      {"bad STATUS, compat numbers", [](for_open_block* b) { b->status = 8; },
       lub_mode::COMPAT_ERRNUMS, FOR_S_ILLSTAVAL},
      {"DELIM on unformatted",
       [](for_open_block* b) {
         // FORM is given explicitly, because a sequential block without it connects as formatted,
         // where DELIM would not conflict.
         b->form = FOR_OPEN_UNFORMATTED;
         b->delim = FOR_OPEN_DELIM_QUOTE;
       },
       0, FOR_S_INCOPECLO},
      {"POSITION with DIRECT",
       [](for_open_block* b) {
         b->access = FOR_OPEN_DIRECT;
         // As with DIRECT and STREAM, a valid length leaves POSITION as the only conflict.
         b->recl = 4;
         b->position = FOR_OPEN_POS_REWIND;
       },
       0, FOR_S_INCOPECLO},
      {"DISPOSE SAVE of scratch",
       [](for_open_block* b) {
         b->status = FOR_OPEN_SCRATCH;
         b->dispose = FOR_OPEN_DISP_SAVE;
       },
       0, FOR_S_INCOPECLO},
      {"IOFOCUS", [](for_open_block* b) { b->iofocus = 1; }, 0, FOR_S_IOFNONWIN},
      {"huge RECL", [](for_open_block* b) { b->form = FOR_OPEN_UNFORMATTED; b->recl = 0x7FFFFFFF; },
       0, FOR_S_INCRECLEN},
      {"huge BLOCKSIZE and BUFFERCOUNT",
       [](for_open_block* b) {
         // Multiplied in 32 bits, these two values would wrap around to 1 and look like a tiny
         // buffer. The expected answer is the out-of-memory code.
         b->blocksize = 0x7FFFFFFF;
         b->buffercount = 0x7FFFFFFF;
       },
       0, FOR_S_INSVIRMEM},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = path("checked");
    for_open_block b = file_block(name);
    c.setup(&b);
    EXPECT_EQ(open(8, b, nullptr, c.mode_bits), c.code);
    LUB* u = nullptr;
    // Fetching the unit as INQUIRE does shows what the refused open left behind: it must be
    // unconnected and hold no shared file record.
    ASSERT_EQ(lub_get(8, &u, nullptr, FOR_STMT_INQUIRE), 0u);
    EXPECT_FALSE(u->status_flags & lub_status::CONNECTED);
    EXPECT_EQ(u->share, nullptr);
    // Without this the next case would start on a unit already touched by a refused open.
    lub_delete(8);
  }
}

TEST_F(Open, OpenFailuresBySystemError) {
  // STATUS='NEW' can fail as expected only if this file exists beforehand.
  spill(path("there"), "x");
  // A missing directory gives the same code as a missing file. The star in "a*b" is legal in a
  // POSIX file name, so that refusal comes from the library's own check of the name.
  struct Case {
    const char* what;
    std::string name;
    std::int32_t status;
    for_cond_t code;
  } cases[] = {
      {"OLD file missing", path("missing"), FOR_OPEN_OLD, FOR_S_FILNOTFOU},
      {"OLD in missing directory", path("nodir/x"), FOR_OPEN_OLD, FOR_S_FILNOTFOU},
      {"NEW file present", path("there"), FOR_OPEN_NEW, FOR_S_CANOVEEXI},
      {"bad characters", path("a*b"), FOR_OPEN_UNKNOWN, FOR_S_FILNAMSPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for_open_block b = file_block(c.name);
    b.status = c.status;
    EXPECT_EQ(open(9, b), c.code);
  }
}

// The files in a directory, sorted.
std::vector<std::string> files_in(const std::string& dir) {
  // readdir promises no order, so the names are sorted to make lists comparable. A directory that
  // cannot be opened gives an empty list.
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// OPEN (9, FILE=name): a name of up to 256 characters (blanks around it
// do not count) is opened; a longer one is error 43 and no file is made,
// never the file its first 256 characters would name.
TEST_F(Open, NameLongerThan256CharactersIsError43) {
  // The fill is computed so that the directory part and the letters together have exactly 256
  // characters: a prefix of 20 would get 236 of them. The prefix must not be longer than 256,
  // because the unsigned difference would wrap to a huge count.
  const std::string fits = path("") + std::string(256 - path("").size(), 'f');
  const std::string too_long = path("") + std::string(300 - path("").size(), 'x');
  struct Case {
    const char* what;
    std::string file;
    for_cond_t code;
  } cases[] = {
      {"256 characters", fits, FOR_S_SUCCESS},
      {"300 characters", too_long, FOR_S_FILNAMSPE},
      {"short name in a long blank field", "  " + path("short") + std::string(300, ' '),
       FOR_S_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open(9, file_block(c.file)), c.code);
    close(9);
  }
  // Only the two accepted names may be there. Had the 300-character name been cut, a file made of
  // x would be listed as well.
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{fits.substr(path("").size()), "short"}));
}

// WRITE (9, ...) with FORT9 set to a 300-character name: error 43,
// reported with the name's beginning, and nothing made.
TEST_F(Open, Fort9NameLongerThan256CharactersIsError43) {
  const std::string too_long = path("") + std::string(300 - path("").size(), 'x');
  auto r = zt::run_child([&] {
    // No change of directory is needed, since FORT9 holds a full path.
    LUB* u = nullptr;
    if (lub_get(9, &u, nullptr, FOR_STMT_WRITE_SEQ_FMT) != 0) std::_Exit(3);
    for_cond_t c =
        lub_connect_default(u, FOR_OPEN_SEQUENTIAL, FOR_OPEN_UNKNOWN, FOR_OPEN_FORMATTED);
    // This call ends the child, and the exit status is the error number itself, which is why 43 is
    // expected below.
    for__io_error(FOR_IOACT_DISCARD, c, c, u);
  }, "", {"FORT9=" + too_long});
  EXPECT_EQ(r.status, 43);
  // The message carries the first 256 characters of the refused name, although no file of that
  // name is tried.
  EXPECT_EQ(r.err, "vidive: severe (43): file name specification error, unit 9, file " +
                       too_long.substr(0, 256) + "\r\n");
  EXPECT_TRUE(files_in(dir).empty());
}

TEST_F(Open, WriteProtectedFileOpensReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  std::string name = path("ro");
  spill(name, "data\r\n");
  // The permissions are changed after spill, which has to write the file first.
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  for_open_block b = file_block(name);
  LUB* u = nullptr;
  ASSERT_EQ(open(10, b, &u), 0u);
  // The default open asks for write access too. When that is refused the file is opened for
  // reading, READONLY records the result, and READ_FALLBACK records that it was not requested.
  EXPECT_TRUE(u->status_flags & lub_status::READONLY);
  EXPECT_TRUE(u->mode_flags & lub_mode::READ_FALLBACK);
  close(10);
  // With ACTION='READWRITE' there is no retry.
  b.action = FOR_OPEN_ACT_READWRITE;
  EXPECT_EQ(open(10, b), FOR_S_PERACCFIL);
}

TEST_F(Open, DefaultConnectionFields) {
  struct Case {
    const char* what;
    // A 0 stands for a specifier that is not given. FORM then follows ACCESS: formatted for
    // sequential, unformatted for direct.
    std::int32_t access, form, recl;
    std::int32_t io_kind;
    std::uint8_t rectype, cc;
    // RECL counts bytes in formatted files and four-byte units in unformatted ones, so 50 stays 50
    // while 3 becomes 12.
    std::uint32_t rec_bytes;
    // List output lines are 80 wide on the sequential units, but a direct unit uses its record
    // size, 50 or 12 here.
    std::int16_t lis_width;
  } cases[] = {
      {"formatted sequential", 0, 0, 0, FOR_IO_FMT_SEQ, FOR_RT_STREAM_LF, FOR_CC_LIST, 134, 80},
      {"unformatted sequential", 0, FOR_OPEN_UNFORMATTED, 0, FOR_IO_UNF_SEQ, FOR_RT_VARIABLE,
       FOR_CC_NONE, 2048, 80},
      {"binary", 0, FOR_OPEN_BINARY, 0, FOR_IO_BIN_SEQ, FOR_RT_STREAM, FOR_CC_NONE, 1024, 80},
      {"formatted direct", FOR_OPEN_DIRECT, FOR_OPEN_FORMATTED, 50, FOR_IO_FMT_DIR, FOR_RT_FIXED,
       FOR_CC_NONE, 50, 50},
      {"unformatted direct", FOR_OPEN_DIRECT, 0, 3, FOR_IO_UNF_DIR, FOR_RT_FIXED, FOR_CC_NONE, 12,
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for_open_block b = file_block(path("fields"));
    b.access = c.access;
    b.form = c.form;
    b.recl = c.recl;
    LUB* u = nullptr;
    ASSERT_EQ(open(11, b, &u), 0u);
    EXPECT_EQ(u->io_kind, c.io_kind);
    EXPECT_EQ(u->rectype, c.rectype);
    EXPECT_EQ(u->cc, c.cc);
    EXPECT_EQ(u->rec_bytes, c.rec_bytes);
    EXPECT_EQ(u->lis_width, c.lis_width);
    // Record numbers start at 1, not 0.
    EXPECT_EQ(u->recno, 1);
    // The buffer may be larger than a record but never smaller, since a whole record is built in
    // it.
    EXPECT_GE(u->buf_size, u->rec_bytes);
    EXPECT_EQ(u->device, FOR_DEV_FILE);
    close(11);
  }
}

TEST_F(Open, SharedFileRecordsAreCountedAndFreed) {
  // Units 6 and -1 (both "CONOUT$") share one record; a file has its own.
  for_open_block con{};
  con.implicit = 1;
  LUB* a = nullptr;
  LUB* b = nullptr;
  LUB* f = nullptr;
  ASSERT_EQ(open(6, con, &a), 0u);
  // Units 6 and -1 resolve to the same name, and the shared record is found by name, so the second
  // open raises the count to 2 instead of adding a record.
  ASSERT_EQ(open(-1, con, &b), 0u);
  ASSERT_EQ(open(12, file_block(path("own")), &f), 0u);
  ASSERT_NE(a->share, nullptr);
  EXPECT_EQ(a->share, b->share);
  EXPECT_NE(a->share, f->share);
  EXPECT_EQ(a->share->refcount, 2);
  // The pointer is saved because unit 6 is closed first and a may not be read afterwards. The
  // record itself lives on while unit -1 uses it.
  for_shared_file* sf = a->share;
  EXPECT_EQ(sf->bucket, shared_file_bucket("CONOUT$", 7));
  close(6);
  EXPECT_EQ(sf->refcount, 1);
  close(-1);
  // The last close frees the record, so sf must no longer be read. The bucket's chain is walked by
  // name instead to show that it was unlinked.
  for_shared_file* head = for__shared_file_table[shared_file_bucket("CONOUT$", 7)].head;
  for (; head; head = head->next) EXPECT_STRNE(head->name, "CONOUT$");
  close(12);
}

// Characters are taken as little-endian 32-bit words, and the first and last word are combined by
// exclusive or. For five characters the two words overlap, and 0x01070103 mod 521 is 505. From a
// name longer than 16 characters only the last 16 count, so for 19 the words are "3456" and
// "fXYZ". Four characters are a single word, not combined with itself, which would give 0: all
// bits set is -1, and the result is 1.
TEST(SharedFileBucket, HashOfShortMiddleAndLongNames) {
  // "ab": 0x6261 = 25185, 25185 mod 521 = 177.
  EXPECT_EQ(shared_file_bucket("ab", 2), 177);
  // "abcde": "abcd" ^ "bcde" = 0x64636261 ^ 0x65646362 = 0x01070103.
  EXPECT_EQ(shared_file_bucket("abcde", 5), static_cast<std::int32_t>(0x01070103 % 521));
  // 19 characters: the first 3 are skipped.
  EXPECT_EQ(shared_file_bucket("0123456789abcdefXYZ", 19),
            static_cast<std::int32_t>((0x36353433u ^ 0x5a595866u) % 521));
  // A negative word: the absolute value of the signed remainder.
  EXPECT_EQ(shared_file_bucket("\xff\xff\xff\xff", 4), 1);
}

}  // namespace
