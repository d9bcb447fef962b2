// File names: separators, device names, full path names, temporary names,
// and the operations by name (delete, rename, attributes).
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "support/child.h"

namespace {

using plat::Handle;
using plat::kInvalidHandle;

constexpr std::uint32_t kRead = plat::kGenericRead;
constexpr std::uint32_t kWrite = plat::kGenericWrite;
constexpr std::uint32_t kRW = kRead | kWrite;
// The share bits for reading and writing together, so that opening does not shut out other
// openers.
constexpr std::uint32_t kShareAll = plat::kShareRead | plat::kShareWrite;

// A fresh directory that is the current directory while the test runs.
class FileNames : public ::testing::Test {
 protected:
  // The tests use relative names, so the fresh directory is made current. The old one is saved
  // first, in memory that getcwd allocates.
  void SetUp() override {
    char tmpl[] = "/tmp/plat_names_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_cwd_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  // Restoring the directory comes first, so that the next test does not start in one that is gone.
  void TearDown() override {
    if (old_cwd_) (void)!chdir(old_cwd_);
    std::free(old_cwd_);
    // The contents are visited before their directory, as remove needs, and symbolic links are
    // removed without being followed.
    nftw(dir_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  static bool exists(const char* name) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link with a missing target still counts as
    // existing.
    return ::lstat(name, &st) == 0;
  }
  static void make_file(const char* name) {
    FILE* f = std::fopen(name, "wb");
    // In a helper, ASSERT leaves the helper but not the test that called it.
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // How many files named like devices exist in this directory (there
  // should be none: a device name never makes a disk file).
  static int entries() {
    int n = 0;
    // The host tells upper and lower case apart, so several spellings are probed. Each one found
    // adds 1 to the count.
    for (const char* probe : {"NUL", "nul", "Nul:", "CON", "con", "CONOUT$", "CONIN$", "COM9",
                              "LPT9", "com9:", "lpt9"})
      n += exists(probe);
    return n;
  }
  std::string dir_;
  char* old_cwd_ = nullptr;
};

// ---- separators ----

TEST_F(FileNames, BackslashSeparatesDirectories) {
  // OPEN (1, FILE='sub\data\f.dat')
  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_EQ(mkdir("sub/data", 0755), 0);
  // In the source a doubled backslash stands for one. Both directories exist already; the open
  // creates the file but no directories.
  Handle h = plat::open_file("sub\\data\\f.dat", kRW, 0, plat::kCreateNew, 0);
  ASSERT_NE(h, kInvalidHandle);
  plat::close_file(h);
  EXPECT_TRUE(exists("sub/data/f.dat"));
  // To the host a backslash is an ordinary character, so a name passed on unchanged would have
  // made one oddly named file here.
  EXPECT_FALSE(exists("sub\\data\\f.dat"));
  // Mixed separators, and the long-name prefix.
  h = plat::open_file("sub/data\\f.dat", kRead, kShareAll, plat::kOpenExisting, 0);
  EXPECT_NE(h, kInvalidHandle);
  plat::close_file(h);
  // The long-name prefix is followed by an absolute host path that goes on with backslashes; both
  // have to be handled in one name.
  std::string lng = "\\\\?\\" + dir_ + "\\sub\\data\\f.dat";
  h = plat::open_file(lng.c_str(), kRead, kShareAll, plat::kOpenExisting, 0);
  EXPECT_NE(h, kInvalidHandle);
  plat::close_file(h);
}

// ---- devices ----

TEST_F(FileNames, NullDeviceInAnyCaseWithOrWithoutColon) {
  for (const char* name : {"NUL", "nul", "Nul:", "\\\\.\\NUL", "//./nul"}) {
    SCOPED_TRACE(name);
    // Create-always makes or empties a disk file for an ordinary name, so a spelling that is not
    // recognised as the device would leave a file for entries() to find.
    Handle h = plat::open_file(name, kRW, kShareAll, plat::kCreateAlways, 0);
    ASSERT_NE(h, kInvalidHandle);
    EXPECT_EQ(plat::last_error(), 0u);
    EXPECT_EQ(plat::file_type(h), plat::kFileTypeChar);
    std::uint32_t n = 0;
    EXPECT_TRUE(plat::write_file(h, "discard", 7, &n));
    EXPECT_EQ(n, 7u);
    char c;
    EXPECT_TRUE(plat::read_file(h, &c, 1, &n));
    // Reading the null device is the end of file at once: success, with the count going from 7 to
    // 0.
    EXPECT_EQ(n, 0u);
    plat::close_file(h);
  }
  EXPECT_EQ(entries(), 0) << "no disk file may be made for a device name";
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(FileNames, ConsoleOutputNamesWriteToStandardOutput) {
  // The work is done in a child so that what it writes to standard output and standard error can
  // be compared as a whole.
  zt::ChildResult r = zt::run_child([] {
    for (const char* name : {"CONOUT$", "con", "CON:", "user"}) {
      Handle h = plat::open_file(name, kWrite, kShareAll, plat::kOpenAlways, 0);
      // The handle must be a new one, not descriptor 1 itself. Closing it then leaves standard
      // output open for the next name in the loop.
      if (h == kInvalidHandle || h <= 2) _exit(3);
      plat::write_file(h, name, static_cast<std::uint32_t>(std::strlen(name)), nullptr);
      plat::write_file(h, ";", 1, nullptr);
      plat::close_file(h);
    }
    // ERR leads to standard error, so its text must be missing from the output compared below.
    Handle e = plat::open_file("ERR", kWrite, kShareAll, plat::kOpenExisting, 0);
    plat::write_file(e, "to-stderr", 9, nullptr);
    plat::close_file(e);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "CONOUT$;con;CON:;user;");
  EXPECT_EQ(r.err, "to-stderr");
  EXPECT_EQ(entries(), 0);
}

TEST_F(FileNames, ConsoleInputNamesReadStandardInput) {
  zt::ChildResult r = zt::run_child(
      [] {
        Handle h = plat::open_file("CONIN$", kRead, kShareAll, plat::kOpenExisting, 0);
        // Six characters go into eight zeroed bytes, so the text is terminated without further
        // work.
        char buf[8] = {};
        std::uint32_t n = 0;
        plat::read_file(h, buf, 3, &n);
        plat::close_file(h);
        // CON opened for reading only is console input too.
        Handle c = plat::open_file("con", kRead, kShareAll, plat::kOpenExisting, 0);
        // The first read took "abc" and set n to 3, so this one stores at buf + 3. It must go on
        // with "def": the second handle continues the same input instead of starting over.
        plat::read_file(c, buf + n, 3, &n);
        plat::close_file(c);
        std::fputs(buf, stdout);
      },
      "abcdef");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "abcdef");
}

TEST_F(FileNames, MissingSerialAndPrinterPortsFailCleanly) {
  for (const char* name : {"COM9", "LPT9", "com9:", "lpt9:", "\\\\.\\COM42"}) {
    SCOPED_TRACE(name);
    char host[64];
    ASSERT_GT(plat::host_file_name(name, host, sizeof host), 0u);
    struct stat st;
    // Whether the port exists depends on the machine, so it is looked up first and either outcome
    // is accepted.
    bool present = ::stat(host, &st) == 0;
    // Open-always would create a missing ordinary file. For a device name it must fail instead and
    // leave nothing behind, neither under /dev nor in the current directory.
    Handle h = plat::open_file(name, kRW, 0, plat::kOpenAlways, 0);
    if (!present) {
      EXPECT_EQ(h, kInvalidHandle);
      EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
      EXPECT_NE(::stat(host, &st), 0) << "the open must not create " << host;
    } else if (h == kInvalidHandle) {
      EXPECT_NE(plat::last_error(), 0u);
    } else {
      plat::close_file(h);
    }
  }
  EXPECT_EQ(entries(), 0);
}

TEST_F(FileNames, DeviceNamesMapToHostDevices) {
  struct Case {
    const char* name;
    const char* host;
  };
  // Host ports count from 0, so COM9 becomes ttyS8 and lpt3 becomes lp2. AUX and line mean the
  // first serial port, PRN the first printer. COM12 is a device here because of its prefix. In the
  // last row, an ordinary name, the separators change and nothing else.
  const Case cases[] = {
      {"NUL", "/dev/null"},        {"com1", "/dev/ttyS0"},      {"COM9:", "/dev/ttyS8"},
      {"AUX", "/dev/ttyS0"},       {"line", "/dev/ttyS0"},      {"PRN", "/dev/lp0"},
      {"lpt3", "/dev/lp2"},        {"\\\\.\\COM12", "/dev/ttyS11"}, {"CONIN$", "/dev/stdin"},
      {"CONOUT$", "/dev/stdout"},  {"ERR", "/dev/stderr"},
      {"dir\\file.txt", "dir/file.txt"},
  };
  for (const Case& c : cases) {
    char buf[64];
    // The result is the length without the terminating zero.
    EXPECT_EQ(plat::host_file_name(c.name, buf, sizeof buf), std::strlen(c.host)) << c.name;
    EXPECT_STREQ(buf, c.host) << c.name;
  }
  char tiny[4];
  // The name needs 7 bytes and 4 are offered. Unlike full_path_name, which returns the size
  // needed, this call returns 0 and sets an error.
  EXPECT_EQ(plat::host_file_name("abcdef", tiny, sizeof tiny), 0u);
  EXPECT_EQ(plat::last_error(), plat::kErrorFilenameExcedRange);
}

TEST_F(FileNames, NamesThatOnlyLookLikeDevicesAreFiles) {
  // The library cuts extensions off device names itself; the layer does not.
  for (const char* name : {"con.txt", "nul.dat", "COM10", "LPT0", "COM", "NULL", "sub/NUL"}) {
    SCOPED_TRACE(name);
    if (std::strchr(name, '/')) mkdir("sub", 0755);
    // Create-new fails if the file exists, so each name must give a file of its own. COM10 without
    // the device prefix, LPT0, and NUL behind a directory are all plain names.
    Handle h = plat::open_file(name, kRW, 0, plat::kCreateNew, 0);
    ASSERT_NE(h, kInvalidHandle);
    EXPECT_EQ(plat::file_type(h), plat::kFileTypeDisk);
    plat::close_file(h);
    EXPECT_TRUE(exists(name));
  }
}

// ---- full path names ----

TEST_F(FileNames, FullPathOfRelativeName) {
  char buf[512];
  char* part = nullptr;
  // The folding works on the text alone: neither a nor b exists here. The ".." removes b and the
  // "." drops out, which leaves a/c.dat behind the current directory.
  std::uint32_t n = plat::full_path_name("a\\b\\..\\.\\c.dat", sizeof buf, buf, &part);
  std::string want = dir_ + "/a/c.dat";
  EXPECT_EQ(n, want.size());
  EXPECT_EQ(std::string(buf), want);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "c.dat");
  // The file part is a pointer into the caller's buffer, not a copy: "c.dat" has 5 characters, so
  // it starts 5 before the end.
  EXPECT_EQ(part, buf + want.size() - 5);
}

TEST_F(FileNames, FullPathOfAbsoluteAndSpecialNames) {
  char buf[512];
  char* part = nullptr;
  // The empty component of the double slash and the "." are dropped, and ".." takes z away.
  EXPECT_GT(plat::full_path_name("/x//y/./z/../w", sizeof buf, buf, &part), 0u);
  EXPECT_STREQ(buf, "/x/y/w");
  EXPECT_STREQ(part, "w");
  // Going up from the root stays at the root, and the root has no file part.
  EXPECT_GT(plat::full_path_name("/../..", sizeof buf, buf, &part), 0u);
  EXPECT_STREQ(buf, "/");
  EXPECT_EQ(part, nullptr);
  EXPECT_GT(plat::full_path_name("sub\\", sizeof buf, buf, &part), 0u);
  // The trailing separator is kept, turned into a slash.
  EXPECT_EQ(std::string(buf), dir_ + "/sub/");
  EXPECT_EQ(part, nullptr) << "a name ending with a separator has no file part";
  EXPECT_GT(plat::full_path_name(".", sizeof buf, buf, &part), 0u);
  // A lone "." gives the directory without a trailing slash, since the name did not end with a
  // separator.
  EXPECT_EQ(std::string(buf), dir_);
  EXPECT_GT(plat::full_path_name("NUL", sizeof buf, buf, &part), 0u);
  EXPECT_STREQ(buf, "NUL") << "a device name is its own full name";
  EXPECT_EQ(plat::full_path_name("", sizeof buf, buf, &part), 0u);
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidName);
}

TEST_F(FileNames, FullPathThatDoesNotFitGivesSizeNeeded) {
  std::string want = dir_ + "/fort.7";
  // The text has to survive the call: a name that does not fit must not be stored in part.
  char small[8] = "unused";
  // A pointer that is not null shows that the call itself clears the file part when the name does
  // not fit.
  char* part = reinterpret_cast<char*>(1);
  // On a short buffer the result counts the terminating zero; on success it does not. A caller can
  // tell the two apart by comparing the result with the buffer size.
  EXPECT_EQ(plat::full_path_name("fort.7", sizeof small, small, &part), want.size() + 1);
  EXPECT_STREQ(small, "unused");
  EXPECT_EQ(part, nullptr);
  // One byte less would be too small, so this checks the exact limit. The call below passes null
  // for the file part, which is optional.
  std::string exact(want.size() + 1, '\0');
  EXPECT_EQ(plat::full_path_name("fort.7", static_cast<std::uint32_t>(exact.size()), exact.data(),
                                 nullptr),
            want.size());
  EXPECT_STREQ(exact.c_str(), want.c_str());
}

// ---- temporary names ----

TEST_F(FileNames, TempPathIsAbsoluteWithTrailingSlash) {
  const char* saved = std::getenv("TMPDIR");
  // The value is copied because changing the environment can invalidate the pointer that getenv
  // returned.
  std::string keep = saved ? saved : "";
  // A relative directory with a backslash at the end must come out absolute with one slash. It
  // does not exist, and the call does not require it to.
  setenv("TMPDIR", "tmpd\\", 1);
  char buf[512];
  std::uint32_t n = plat::temp_path(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), dir_ + "/tmpd/");
  EXPECT_EQ(n, std::strlen(buf));
  // TMPDIR must be gone before TMP is tried, because it takes precedence over the rest.
  unsetenv("TMPDIR");
  setenv("TMP", "/var/tmp", 1);
  plat::temp_path(sizeof buf, buf);
  EXPECT_STREQ(buf, "/var/tmp/");
  unsetenv("TMP");
  const char* temp = std::getenv("TEMP");
  // The fallback /tmp/ can be expected only if TEMP is not set either.
  if (!temp) {
    plat::temp_path(sizeof buf, buf);
    EXPECT_STREQ(buf, "/tmp/");
  }
  char tiny[3];
  EXPECT_EQ(plat::temp_path(sizeof tiny, tiny), 6u);
  if (saved) setenv("TMPDIR", keep.c_str(), 1);
}

TEST_F(FileNames, TempFileNamesAreUniqueCreatedAndPrefixed) {
  // OPEN (1, STATUS='SCRATCH') three hundred times in one directory.
  std::set<std::string> names;
  std::set<std::uint32_t> numbers;
  // The files stay in place during the loop, so an earlier name is taken when the next one is
  // sought.
  for (int i = 0; i < 300; ++i) {
    char buf[plat::kMaxPath];
    // Passing 0 asks the call to pick a number and create the file. The number comes back, so a
    // result of 0 is left to mean failure.
    std::uint32_t u = plat::temp_file_name(dir_.c_str(), "FOR", 0, buf);
    ASSERT_NE(u, 0u);
    ASSERT_LE(u, 0xFFFFu);
    std::string name = buf;
    char want[32];
    // The number is written in upper-case hexadecimal without leading zeros: 0x1A gives FOR1A.TMP.
    std::snprintf(want, sizeof want, "/FOR%X.TMP", u);
    EXPECT_EQ(name, dir_ + want);
    EXPECT_TRUE(exists(buf));
    struct stat st;
    ASSERT_EQ(::stat(buf, &st), 0);
    EXPECT_EQ(st.st_size, 0);
    // Only the owner may read and write a scratch file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    names.insert(name);
    numbers.insert(u);
  }
  // Names and numbers are counted separately; both must differ across all 300 calls.
  EXPECT_EQ(names.size(), 300u);
  EXPECT_EQ(numbers.size(), 300u);
}

TEST_F(FileNames, TempFileNameSkipsExistingNames) {
  char buf[plat::kMaxPath];
  std::uint32_t u = plat::temp_file_name(".", "FORTRAN", 0, buf);
  ASSERT_NE(u, 0u);
  char want[32];
  std::snprintf(want, sizeof want, "./FOR%X.TMP", u);
  EXPECT_STREQ(buf, want) << "three characters of the prefix, in the current directory";
  // Fill the next numbers so that the search has to step over them.
  for (std::uint32_t k = 1; k <= 5; ++k) {
    // The mask wraps the number within 16 bits: after FFFF comes 0, so from a u of FFFE the second
    // name is FOR0.TMP.
    std::snprintf(want, sizeof want, "FOR%X.TMP", (u + k) & 0xFFFF);
    make_file(want);
  }
  std::uint32_t v = plat::temp_file_name(".", "FOR", 0, buf);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(exists(buf));
  EXPECT_EQ(entries(), 0);
}

TEST_F(FileNames, TempFileNameWithGivenNumberOnlyFormsName) {
  char buf[plat::kMaxPath];
  // With a number given, nothing is created or looked up, so the missing directory does no harm.
  // The trailing backslash becomes the one separator before the name.
  EXPECT_EQ(plat::temp_file_name("sub\\dir\\", "FOR", 0xBEEF, buf), 0xBEEFu);
  EXPECT_STREQ(buf, "sub/dir/FORBEEF.TMP");
  EXPECT_FALSE(exists("sub"));
  // With 0 the file has to be created, so here the missing directory is an error.
  EXPECT_EQ(plat::temp_file_name("nodir", "FOR", 0, buf), 0u);
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  // A directory of 300 characters leaves no room for the name in a buffer of kMaxPath, and this
  // fails even though the number is given.
  std::string longdir(300, 'd');
  EXPECT_EQ(plat::temp_file_name(longdir.c_str(), "FOR", 1, buf), 0u);
  EXPECT_EQ(plat::last_error(), plat::kErrorBufferOverflow);
}

// ---- operations by name ----

TEST_F(FileNames, DeleteFileAndItsErrors) {
  make_file("f.dat");
  EXPECT_TRUE(plat::delete_file("f.dat"));
  EXPECT_FALSE(exists("f.dat"));
  // Two different errors are expected: the name is missing from an existing directory here, while
  // below the directory itself is missing.
  EXPECT_FALSE(plat::delete_file("f.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
  EXPECT_FALSE(plat::delete_file("nodir\\f.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  ASSERT_EQ(mkdir("d", 0755), 0);
  // A directory is not deleted by this call, not even an empty one.
  EXPECT_FALSE(plat::delete_file("d"));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_FALSE(plat::delete_file("NUL"));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  struct stat st;
  EXPECT_EQ(::stat("/dev/null", &st), 0) << "deleting NUL must leave the null device alone";
}

TEST_F(FileNames, MoveFileRenamesButDoesNotReplace) {
  make_file("a.dat");
  make_file("b.dat");
  // The host's plain rename would silently replace b.dat, so the refusal has to come from the
  // layer. Both files must remain.
  EXPECT_FALSE(plat::move_file("a.dat", "b.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorAlreadyExists);
  EXPECT_TRUE(exists("a.dat"));
  ASSERT_EQ(mkdir("sub", 0755), 0);
  EXPECT_TRUE(plat::move_file("a.dat", "sub\\c.dat"));
  EXPECT_FALSE(exists("a.dat"));
  EXPECT_TRUE(exists("sub/c.dat"));
  EXPECT_FALSE(plat::move_file("missing", "x"));
  EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
  EXPECT_FALSE(plat::move_file("b.dat", "nodir/x"));
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  // Without the device check b.dat would be renamed to a disk file called nul.
  EXPECT_FALSE(plat::move_file("b.dat", "nul"));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
}

TEST_F(FileNames, MoveFileToAnotherFileSystemCopies) {
  // A rename cannot cross file systems, so the copying path runs only if the two device numbers
  // differ; otherwise the test is skipped.
  struct stat here, there;
  if (::stat("/dev/shm", &there) != 0 || ::stat(".", &here) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "needs /dev/shm on another file system than /tmp";
  FILE* f = std::fopen("a.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::string data(200000, 'm');
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  // An explicit mode, independent of the process's umask, shows that the copy takes over the
  // permissions of the source.
  ASSERT_EQ(chmod("a.dat", 0640), 0);
  // The process number keeps test runs at the same time apart. An old target is removed first
  // because a move does not replace.
  std::string target = "/dev/shm/plat_move_" + std::to_string(getpid());
  ::unlink(target.c_str());
  ASSERT_TRUE(plat::move_file("a.dat", target.c_str())) << plat::last_error();
  EXPECT_FALSE(exists("a.dat"));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 200000);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ::unlink(target.c_str());
  ASSERT_EQ(mkdir("d", 0755), 0);
  // A file is copied across file systems but a directory is not: the move fails and the directory
  // stays where it was.
  EXPECT_FALSE(plat::move_file("d", target.c_str()));
  EXPECT_EQ(plat::last_error(), plat::kErrorNotSameDevice);
  EXPECT_TRUE(exists("d"));
}

TEST_F(FileNames, AttributesOfFilesDirectoriesAndDevices) {
  // INQUIRE (FILE=..., EXIST=L)
  make_file("f.dat");
  EXPECT_EQ(plat::file_attributes("f.dat"), plat::kAttrArchive);
  ASSERT_EQ(mkdir("d", 0755), 0);
  // A separator at the end of a directory name is accepted.
  EXPECT_EQ(plat::file_attributes("d\\"), plat::kAttrDirectory);
  make_file(".hidden");
  // A leading dot makes a file hidden, as is usual on the host.
  EXPECT_EQ(plat::file_attributes(".hidden"), plat::kAttrArchive | plat::kAttrHidden);
  ASSERT_EQ(chmod("f.dat", 0444), 0);
  // Mode 0444 has no write bit, which shows as read-only.
  EXPECT_EQ(plat::file_attributes("f.dat"), plat::kAttrArchive | plat::kAttrReadonly);
  // Setting the normal attribute takes read-only away again, while the archive bit is still
  // reported.
  EXPECT_TRUE(plat::set_file_attributes("f.dat", plat::kAttrNormal));
  EXPECT_EQ(plat::file_attributes("f.dat"), plat::kAttrArchive);
  EXPECT_TRUE(plat::set_file_attributes("f.dat", plat::kAttrReadonly));
  EXPECT_EQ(plat::file_attributes("f.dat"), plat::kAttrArchive | plat::kAttrReadonly);

  EXPECT_EQ(plat::file_attributes("missing"), plat::kInvalidFileAttributes);
  EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
  EXPECT_EQ(plat::file_attributes("nodir/missing"), plat::kInvalidFileAttributes);
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  // The null device and the console exist as far as an inquiry is concerned and are reported like
  // plain files, whatever the case or colon.
  EXPECT_EQ(plat::file_attributes("nul:"), plat::kAttrArchive);
  EXPECT_EQ(plat::file_attributes("CONOUT$"), plat::kAttrArchive);
  struct stat st;
  // Expected only on a machine without this port: COM9 is then missing like any file, instead of
  // existing by virtue of its name.
  if (::stat("/dev/ttyS8", &st) != 0) {
    EXPECT_EQ(plat::file_attributes("COM9"), plat::kInvalidFileAttributes);
    EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
  }
}

TEST_F(FileNames, HiddenFlagShowsWhileFileIsOpen) {
  Handle h = plat::open_file("s.dat", kRW, 0, plat::kCreateAlways, plat::kAttrHidden);
  ASSERT_NE(h, kInvalidHandle);
  // The name has no leading dot, so the flag can come only from the open handle. It is not stored
  // with the file and is gone after the close.
  EXPECT_TRUE(plat::file_attributes("s.dat") & plat::kAttrHidden);
  plat::close_file(h);
  EXPECT_FALSE(plat::file_attributes("s.dat") & plat::kAttrHidden);
}

TEST_F(FileNames, IdentityIsTheFileWhateverTheSpelling) {
  // INQUIRE (FILE=...) finds the unit that has the file open under any name.
  make_file("f.dat");
  make_file("g.dat");
  ASSERT_EQ(mkdir("d", 0755), 0);
  // Two kinds of second name: a symbolic link, which has to be followed, and a hard link, which is
  // the same file under an equal entry.
  ASSERT_EQ(symlink("f.dat", "link.dat"), 0);
  ASSERT_EQ(link("f.dat", "hard.dat"), 0);
  plat::FileIdentity f{}, other{};
  ASSERT_TRUE(plat::file_identity("f.dat", &f));
  // The spellings vary the path, the separators and the links. Comparing names as text would miss
  // these; comparing identities must not.
  const std::vector<std::string> spellings = {"./f.dat",  "d/../f.dat", "d\\..\\f.dat",
                                              "link.dat", "hard.dat",   dir_ + "/f.dat"};
  for (const std::string& name : spellings) {
    ASSERT_TRUE(plat::file_identity(name.c_str(), &other)) << name;
    EXPECT_TRUE(other == f) << name;
  }
  ASSERT_TRUE(plat::file_identity("g.dat", &other));
  // Both files are empty and lie in the same directory, so nothing but the identity tells them
  // apart.
  EXPECT_FALSE(other == f);
  Handle h = plat::open_file("link.dat", kRead, kShareAll, plat::kOpenExisting, plat::kAttrNormal);
  ASSERT_NE(h, kInvalidHandle);
  // The identity taken from a handle must equal the one taken by name, even if the file was opened
  // through the link.
  ASSERT_TRUE(plat::handle_identity(h, &other));
  EXPECT_TRUE(other == f);
  plat::close_file(h);
  // After the close the handle has no identity any more, so it must be taken while the file is
  // open.
  EXPECT_FALSE(plat::handle_identity(h, &other));
  EXPECT_FALSE(plat::file_identity("missing", &other));
  EXPECT_EQ(plat::last_error(), plat::kErrorFileNotFound);
  EXPECT_FALSE(plat::file_identity("NUL", &other));  // devices go by name
}

}  // namespace
