// Path names, directory searches, drives and single-file routines, in a
// fresh temporary directory that is also the current directory during each
// test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_portlib.h"

namespace {

// The routines pad their results with blanks and add no terminator, so the text is taken by
// length. A value that itself ended in blanks would lose them here.
std::string trimmed(const char* s, std::size_t n) {
  std::string t(s, n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    saved_cwd_ = here;
    // mkdtemp writes the final name over the X's, so this has to be a writable array; afterwards
    // it holds the real directory name.
    char tmpl[] = "/tmp/zz_portlib_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The tests use relative names and build their expected paths from dir_, so the two must
    // denote the same directory.
    ASSERT_EQ(::chdir(tmpl), 0);
  }
  void TearDown() override {
    // The directory is left before it is deleted. A process standing in a deleted directory would
    // make getcwd fail in the next SetUp.
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The mode is reduced by the umask and applies only when the file is created. A new file can
  // still be written through this descriptor with mode 0444. A failed ASSERT leaves just this
  // helper, and the calling test goes on.
  void make_file(const std::string& name, const std::string& data = "", mode_t mode = 0644) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
  }
  static bool exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
  }
  std::string saved_cwd_;
  std::string dir_;
};

TEST_F(InTempDir, FullpathqqMakesAbsolutePathsAndMapsDriveC) {
  struct Case {
    std::string name;
    std::string want;  // "" for failure
    int err;
  };
  // No directory "sub" exists, yet "sub\..\b" gives dir_/b, so ".." is resolved on the text and
  // not on the disk. "c:rel" has no slash after the drive and is therefore taken from the current
  // directory. A drive other than C gives ENOENT, while a blank or overlong name gives EINVAL.
  const Case cases[] = {
      {"a.txt   ", dir_ + "/a.txt", 0},
      {"sub\\..\\b", dir_ + "/b", 0},
      {"C:\\data\\x.f90", "/data/x.f90", 0},
      {"c:rel", dir_ + "/rel", 0},
      {"D:\\x", "", ENOENT},
      {"    ", "", EINVAL},
      {std::string(300, 'n'), "", EINVAL},
  };
  for (const Case& c : cases) {
    char buf[400];
    errno = 0;
    const std::int32_t n = FULLPATHQQ(c.name.data(), static_cast<std::int32_t>(c.name.size()), buf, 400);
    if (c.want.empty()) {
      EXPECT_EQ(n, 0) << c.name;
      EXPECT_EQ(errno, c.err) << c.name;
    } else {
      EXPECT_EQ(n, static_cast<std::int32_t>(c.want.size())) << c.name;
      EXPECT_EQ(trimmed(buf, 400), c.want) << c.name;
    }
  }
  char small[4];
  // The result counts the whole path, dir_ plus "/x", even though just four bytes of it fit.
  EXPECT_EQ(FULLPATHQQ("x", 1, small, 4), static_cast<std::int32_t>(dir_.size() + 2));
  EXPECT_EQ(std::string(small, 4), dir_.substr(0, 4)) << "cut to the buffer";
}

TEST_F(InTempDir, SplitpathqqSplitsTheFullPath) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The last dot starts the extension, so "libm.so.6" splits into "libm.so" and ".6", and
  // ".profile" is all extension with a blank name. A path ending in a slash has neither. The drive
  // stays blank even for "C:\work", whose letter is dropped with the mapping to "/".
  const Case cases[] = {
      {"/usr/lib/libm.so.6", "/usr/lib/", "libm.so", ".6"},
      {"C:\\work\\prog.f90", "/work/", "prog", ".f90"},
      {"/etc/hosts", "/etc/", "hosts", ""},
      {"/home/.profile", "/home/", "", ".profile"},
      {"/opt/dir/", "/opt/dir/", "", ""},
  };
  for (const Case& c : cases) {
    char drive[4], dir[40], name[20], ext[8];
    const std::int32_t n = SPLITPATHQQ(c.path, static_cast<std::int32_t>(std::strlen(c.path)),
                                       drive, 4, dir, 40, name, 20, ext, 8);
    // The result is the length of the directory part, counting its final slash: 9 for "/usr/lib/".
    EXPECT_EQ(n, static_cast<std::int32_t>(std::strlen(c.dir))) << c.path;
    EXPECT_EQ(std::string(drive, 4), "    ") << c.path;
    EXPECT_EQ(trimmed(dir, 40), c.dir) << c.path;
    EXPECT_EQ(trimmed(name, 20), c.name) << c.path;
    EXPECT_EQ(trimmed(ext, 8), c.ext) << c.path;
  }
  char drive[2], dir[20], name[20], ext[8];
  // A relative path is made absolute before it is split, so the directory is dir_ plus a slash.
  // That is 22 + 1 = 23 characters, more than the 20 of the buffer, and the result still gives the
  // full length.
  EXPECT_EQ(SPLITPATHQQ("rel.txt", 7, drive, 2, dir, 20, name, 20, ext, 8),
            static_cast<std::int32_t>(dir_.size() + 1));
  EXPECT_EQ(trimmed(name, 20), "rel");
  errno = 0;
  EXPECT_EQ(SPLITPATHQQ("E:x", 3, drive, 2, dir, 20, name, 20, ext, 8), 0);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(InTempDir, FindfileqqSearchesTheListedDirectoriesInOrder) {
  ASSERT_EQ(::mkdir("one", 0755), 0);
  ASSERT_EQ(::mkdir("two", 0755), 0);
  make_file("two/target.dat");
  make_file("one/other.dat");
  // The list mixes ';' and ':' as separators. Its first directory does not exist and its second
  // lacks the file, so the search has to pass over both to reach "two".
  const std::string list = dir_ + "/none;" + dir_ + "/one:" + dir_ + "/two";
  ::setenv("ZZ_PORT_SEARCH", list.c_str(), 1);
  char buf[200];
  const std::int32_t n = FINDFILEQQ("target.dat  ", 12, "ZZ_PORT_SEARCH", 14, buf, 200);
  const std::string want = dir_ + "/two/target.dat";
  EXPECT_EQ(n, static_cast<std::int32_t>(want.size()));
  EXPECT_EQ(trimmed(buf, 200), want);
  errno = 0;
  EXPECT_EQ(FINDFILEQQ("missing.dat", 11, "ZZ_PORT_SEARCH", 14, buf, 200), 0);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // A list variable that is not set ends like a file that is not found: result 0 and ENOENT.
  EXPECT_EQ(FINDFILEQQ("target.dat", 10, "ZZ_PORT_UNSET_LIST", 18, buf, 200), 0);
  EXPECT_EQ(errno, ENOENT);
}

// Calls GETFILEINFOQQ until the search ends; the names in order.
std::vector<std::string> all_names(const std::string& pattern) {
  std::vector<std::string> names;
  for_file_info info;
  // The handle carries the search from call to call. FOR_FILE_FIRST starts one, each match leaves
  // a handle that is not negative, and a negative value means the search is over.
  std::int32_t handle = FOR_FILE_FIRST;
  // The bound keeps a search that never reports its end from hanging the test.
  for (int guard = 0; guard < 100; ++guard) {
    const std::int32_t n =
        GETFILEINFOQQ(pattern.data(), static_cast<std::int32_t>(pattern.size()), &info, &handle);
    // The handle is looked at before the name, because the call that ends the search delivers no
    // file.
    if (handle < 0) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(handle, FOR_FILE_LAST);
      break;
    }
    EXPECT_EQ(n, static_cast<std::int32_t>(trimmed(info.name, 255).size()));
    names.push_back(trimmed(info.name, 255));
  }
  return names;
}

// A call that delivers no file still writes the whole record: -1 in the numbers and 255 blanks in
// the name. The tests use this both for a search that ran out and for one that failed.
void expect_empty_record(const for_file_info& info) {
  EXPECT_EQ(info.creation, -1);
  EXPECT_EQ(info.lastwrite, -1);
  EXPECT_EQ(info.lastaccess, -1);
  EXPECT_EQ(info.length, -1);
  EXPECT_EQ(info.permit, -1);
  EXPECT_EQ(std::string(info.name, 255), std::string(255, ' '));
}

TEST_F(InTempDir, GetfileinfoqqEnumeratesMatchesWithTheirRecords) {
  make_file("b.f90", "12345");
  make_file("a.f90", "");
  make_file("notes.txt", "x");
  make_file("README");
  ASSERT_EQ(::mkdir("sub.f90", 0755), 0);
  make_file("sub.f90/inner.f90");
  using V = std::vector<std::string>;
  // Names come back in byte order, whatever order the files were made in. The directory sub.f90 is
  // listed as a match itself, but the file inside it is not.
  EXPECT_EQ(all_names("*.f90"), (V{"a.f90", "b.f90", "sub.f90"}));
  // "*.*" also takes README, which has no dot. Upper-case letters sort before lower-case ones, so
  // it comes first.
  EXPECT_EQ(all_names("*.*"), (V{"README", "a.f90", "b.f90", "notes.txt", "sub.f90"}));
  EXPECT_EQ(all_names("?.f90"), (V{"a.f90", "b.f90"}));
  // The directory part of a pattern chooses where to look; the record holds the bare name.
  EXPECT_EQ(all_names("sub.f90\\*"), (V{"inner.f90"}));
  EXPECT_EQ(all_names("C:" + dir_ + "/b*"), (V{"b.f90"}));
  EXPECT_EQ(all_names("*;rm -rf x"), V{}) << "a pattern is matched, never run";

  for_file_info info;
  std::int32_t handle = FOR_FILE_FIRST;
  ASSERT_EQ(GETFILEINFOQQ("b.f90", 5, &info, &handle), 5);
  struct stat st;
  ASSERT_EQ(::stat("b.f90", &st), 0);
  EXPECT_GT(handle, 0);
  // This 5 is the size of the data "12345". The 5 returned by the call above is the length of the
  // name "b.f90".
  EXPECT_EQ(info.length, 5);
  EXPECT_EQ(info.lastwrite, static_cast<std::int32_t>(st.st_mtime));
  EXPECT_EQ(info.permit & 0x10, 0);
  EXPECT_EQ(std::string(info.name, 6), "b.f90 ");
  // The same handle goes in again. As "b.f90" can match one file only, the second call ends the
  // search.
  EXPECT_EQ(GETFILEINFOQQ("b.f90", 5, &info, &handle), 0);
  EXPECT_EQ(handle, FOR_FILE_LAST);
  expect_empty_record(info);

  handle = FOR_FILE_FIRST;
  ASSERT_EQ(GETFILEINFOQQ("sub.f90", 7, &info, &handle), 7);
  EXPECT_EQ(info.permit & 0x10, 0x10) << "a directory has the directory bit";
  EXPECT_EQ(GETFILEINFOQQ("sub.f90", 7, &info, &handle), 0);
}

TEST_F(InTempDir, GetfileinfoqqHandlesWithoutMatchesAndAfterTheEnd) {
  struct Case {
    const char* pattern;
    std::int32_t handle_in;
    std::int32_t handle_out;
  };
  // No match, a missing directory and an unknown drive are all an ordinary end, FOR_FILE_LAST.
  // Going on with a handle that already reported the end or an error gives FOR_FILE_LAST too. A
  // positive handle that belongs to no search gives FOR_FILE_ERROR.
  const Case cases[] = {
      {"*.none", FOR_FILE_FIRST, FOR_FILE_LAST},
      {"nodir/*", FOR_FILE_FIRST, FOR_FILE_LAST},
      {"Q:*", FOR_FILE_FIRST, FOR_FILE_LAST},
      {"*", FOR_FILE_LAST, FOR_FILE_LAST},
      {"*", FOR_FILE_ERROR, FOR_FILE_LAST},
      {"*", 12345, FOR_FILE_ERROR},
      {"*", 7, FOR_FILE_ERROR},  // a slot that holds no search
  };
  make_file("present");
  for (const Case& c : cases) {
    for_file_info info;
    // Filled with 0x55, the record cannot look empty by chance, so a field the call leaves
    // unwritten is noticed.
    std::memset(&info, 0x55, sizeof info);
    std::int32_t handle = c.handle_in;
    EXPECT_EQ(GETFILEINFOQQ(c.pattern, static_cast<std::int32_t>(std::strlen(c.pattern)), &info,
                            &handle),
              0)
        << c.pattern << " " << c.handle_in;
    EXPECT_EQ(handle, c.handle_out) << c.pattern << " " << c.handle_in;
    expect_empty_record(info);
  }
}

TEST_F(InTempDir, GetfileinfoqqSearchThatFailsTwiceEndsWithHandleMinus3) {
  make_file("a");
  make_file("b");
  for_file_info info;
  std::int32_t handle = FOR_FILE_FIRST;
  for__vm_fail_after = 1;  // the pattern's copy, then no memory for the list
  errno = 0;
  EXPECT_EQ(GETFILEINFOQQ("*", 1, &info, &handle), 0);
  // The forced failure is switched off before anything else allocates; the search by all_names
  // below needs memory again.
  for__vm_fail_after = -1;
  EXPECT_EQ(handle, FOR_FILE_ERROR);
  EXPECT_EQ(errno, ENOMEM);
  expect_empty_record(info);
  EXPECT_EQ(all_names("*"), (std::vector<std::string>{"a", "b"})) << "no search slot was lost";
}

TEST_F(InTempDir, GetfileinfoqqUnreadableDirectoryEndsWithHandleMinus3) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  // Mode 0 denies listing the directory. The mode is restored at the end, before TearDown deletes
  // the tree.
  ASSERT_EQ(::mkdir("locked", 0), 0);
  for_file_info info;
  std::int32_t handle = FOR_FILE_FIRST;
  EXPECT_EQ(GETFILEINFOQQ("locked/*", 8, &info, &handle), 0);
  // A directory that exists but cannot be read is an error, whereas a missing one counts as a
  // search without matches.
  EXPECT_EQ(handle, FOR_FILE_ERROR);
  ::chmod("locked", 0755);
}

TEST_F(InTempDir, DelfilesqqKeepsReadOnlyFilesAndDirectories) {
  make_file("one.dat");
  make_file("two.dat");
  make_file("ro.dat", "", 0444);
  ASSERT_EQ(::mkdir("dir.d", 0755), 0);
  // The two are one.dat and two.dat. Unlinking needs write permission on the directory and not on
  // the file, so ro.dat survives because DELFILESQQ respects its mode, not because the system
  // refuses.
  EXPECT_EQ(DELFILESQQ("*.*", 3), 2);
  EXPECT_TRUE(exists("ro.dat"));
  EXPECT_TRUE(exists("dir.d"));
  EXPECT_FALSE(exists("one.dat"));
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  make_file("sub/a.tmp");
  make_file("sub/b.tmp");
  make_file("sub/c.keep");
  // This file has the same name as one in "sub". If the directory part were lost, it would be
  // deleted in place of sub/a.tmp.
  make_file("a.tmp");
  EXPECT_EQ(DELFILESQQ("sub\\*.tmp", 9), 2) << "the directory part is kept for each deletion";
  EXPECT_TRUE(exists("a.tmp"));
  EXPECT_TRUE(exists("sub/c.keep"));
  EXPECT_EQ(DELFILESQQ("nothing*", 8), 0);
}

TEST_F(InTempDir, RenameAccessAndTimeOfAFile) {
  make_file("old.txt", "abc");
  EXPECT_EQ(RENAMEFILEQQ("old.txt ", 8, "new.txt", 7), FOR_PORT_TRUE);
  EXPECT_TRUE(exists("new.txt"));
  errno = 0;
  EXPECT_EQ(RENAMEFILEQQ("old.txt", 7, "x.txt", 5), FOR_PORT_FALSE);
  EXPECT_EQ(errno, ENOENT);

  const std::int32_t readonly = 0x01, normal = 0x00, dirbit = 0x10, volbit = 0x08;
  EXPECT_EQ(SETFILEACCESSQQ("new.txt", 7, &readonly), FOR_PORT_TRUE);
  struct stat st;
  ASSERT_EQ(::stat("new.txt", &st), 0);
  // Read-only removes the write bits of owner, group and others alike. After the change back, just
  // the owner's bit is checked.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(SETFILEACCESSQQ("new.txt", 7, &normal), FOR_PORT_TRUE);
  ASSERT_EQ(::stat("new.txt", &st), 0);
  EXPECT_NE(st.st_mode & 0200, 0u);
  // The directory and volume bits describe what an entry is and cannot be given to a file, so they
  // are refused with EINVAL.
  for (const std::int32_t* bad : {&dirbit, &volbit}) {
    errno = 0;
    EXPECT_EQ(SETFILEACCESSQQ("new.txt", 7, bad), FOR_PORT_FALSE);
    EXPECT_EQ(errno, EINVAL);
  }
  errno = 0;
  EXPECT_EQ(SETFILEACCESSQQ("absent", 6, &normal), FOR_PORT_FALSE);
  // A missing file gives EACCES here, unlike RENAMEFILEQQ above, which gives ENOENT.
  EXPECT_EQ(errno, EACCES);

  const std::int32_t when = 1000000000;
  EXPECT_EQ(SETFILETIMEQQ("new.txt", 7, &when), FOR_PORT_TRUE);
  ASSERT_EQ(::stat("new.txt", &st), 0);
  EXPECT_EQ(st.st_mtime, when);
  EXPECT_EQ(st.st_atime, when);
  // The value -1 stands for the current time. It is checked by the file becoming newer than
  // 1000000000, a moment in 2001.
  const std::int32_t now = -1;
  EXPECT_EQ(SETFILETIMEQQ("new.txt", 7, &now), FOR_PORT_TRUE);
  ASSERT_EQ(::stat("new.txt", &st), 0);
  EXPECT_GT(st.st_mtime, when);
  EXPECT_EQ(SETFILETIMEQQ("absent", 6, &when), FOR_PORT_FALSE);
}

TEST_F(InTempDir, DirectoriesAndTheOneDrive) {
  EXPECT_EQ(MAKEDIRQQ("made ", 5), FOR_PORT_TRUE);
  EXPECT_EQ(MAKEDIRQQ("made", 4), FOR_PORT_FALSE);
  EXPECT_EQ(CHANGEDIRQQ("made", 4), FOR_PORT_TRUE);
  char cwd[300];
  // The buffer is input as well as output: its first character on entry names the drive. Filled
  // with 'C' it asks for the one drive there is, and "D:" further down gives 0.
  std::memset(cwd, 'C', sizeof cwd);
  const std::string want = dir_ + "/made";
  EXPECT_EQ(GETDRIVEDIRQQ(cwd, 300), static_cast<std::int32_t>(want.size()));
  EXPECT_EQ(trimmed(cwd, 300), want);
  char shortbuf[5] = {' ', ' ', ' ', ' ', ' '};
  // A result of 0 does not mean an untouched buffer, since the first five characters of the path
  // have been stored.
  EXPECT_EQ(GETDRIVEDIRQQ(shortbuf, 5), 0) << "too short: the leading part only";
  EXPECT_EQ(std::string(shortbuf, 5), want.substr(0, 5));
  char other[8] = "D:";
  EXPECT_EQ(GETDRIVEDIRQQ(other, 8), 0);
  // The relative name "made" is found from the parent directory, so the test steps back before
  // removing it.
  EXPECT_EQ(CHANGEDIRQQ("..", 2), FOR_PORT_TRUE);
  EXPECT_EQ(DELDIRQQ("made", 4), FOR_PORT_TRUE);
  errno = 0;
  EXPECT_EQ(CHANGEDIRQQ("made", 4), FOR_PORT_FALSE);
  EXPECT_EQ(errno, ENOENT);

  char drives[30];
  GETDRIVESQQ(drives, 30);
  // Each letter has a fixed place, A at 0, B at 1 and C at 2, and a missing drive leaves a blank:
  // two blanks, the C, then 27 more blanks make 30.
  EXPECT_EQ(std::string(drives, 30), "  C" + std::string(27, ' '));
  struct DriveCase {
    const char* drive;
    for_logical_t result;
    int err;
  };
  // Both drive routines have to agree on these rows. The letter may be in either case, another
  // letter is a drive that does not exist (ENOENT), and a character that is no letter is a bad
  // argument (EINVAL).
  const DriveCase cases[] = {{"C", FOR_PORT_TRUE, 0}, {"c", FOR_PORT_TRUE, 0},
                             {"Q", FOR_PORT_FALSE, ENOENT}, {"1", FOR_PORT_FALSE, EINVAL}};
  for (const DriveCase& c : cases) {
    errno = 0;
    EXPECT_EQ(CHANGEDRIVEQQ(c.drive, 1), c.result) << c.drive;
    if (c.err) EXPECT_EQ(errno, c.err) << c.drive;
    std::int32_t total = 0, avail = 0;
    errno = 0;
    EXPECT_EQ(GETDRIVESIZEQQ(c.drive, 1, &total, &avail), c.result) << c.drive;
    if (c.err) EXPECT_EQ(errno, c.err) << c.drive;
    else EXPECT_GT(total, 0);
  }
  std::int32_t total = 0, avail = 0;
  EXPECT_EQ(GETDRIVESIZEQQ(" ", 1, &total, &avail), FOR_PORT_TRUE) << "blank: the current drive";
  EXPECT_GE(total, avail);
}

TEST(WildMatch, StarsQuestionMarksAndTheEmptyExtension) {
  // The name contains no x, so "*x" has to fail however many of the 5000 characters the star
  // takes.
  const std::string long_name(5000, 'y');
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // An extension of ".*" may be missing altogether, dot included: "*.*" takes "noext" and "name.*"
  // takes "name", though not "names". A '?' needs exactly one character, so "a?c" refuses "ac".
  // Case counts, as "x.F90" shows.
  const Case cases[] = {
      {"*", "anything", true},     {"*.*", "noext", true},   {"*.*", "a.b.c", true},
      {"*.f90", "x.f90", true},    {"*.f90", "x.f9", false}, {"*.f90", "x.F90", false},
      {"a?c", "abc", true},        {"a?c", "ac", false},     {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},  {"name.*", "name", true}, {"name.*", "name.x", true},
      {"name.*", "names", false},  {"", "", true},           {"abc", "abc", true},
      {"*x", long_name.c_str(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(for__port_wild_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

}  // namespace
