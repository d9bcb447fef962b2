// Opening files by name: creation dispositions, the error numbers of failed
// opens, share modes within the process and across processes, and
// delete-on-close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "support/child.h"

namespace {

using plat::Handle;
using plat::kInvalidHandle;

constexpr std::uint32_t kRead = plat::kGenericRead;
constexpr std::uint32_t kWrite = plat::kGenericWrite;
constexpr std::uint32_t kRW = kRead | kWrite;
// SHARE= values as the OPEN layer translates them.
constexpr std::uint32_t kDenyNone = plat::kShareRead | plat::kShareWrite;
// A share mask lists what other handles may still do, so a denial is written as the bit that
// remains: denying writes leaves kShareRead, denying reads leaves kShareWrite, and denying both
// leaves 0.
constexpr std::uint32_t kDenyWrite = plat::kShareRead;
constexpr std::uint32_t kDenyRead = plat::kShareWrite;
constexpr std::uint32_t kDenyBoth = 0;

// A fresh directory that is the current directory while the test runs and
// is removed with everything in it afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/plat_file_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The old directory is fetched before chdir. getcwd allocates the buffer here, and TearDown
    // frees it.
    old_cwd_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  // Runs even when SetUp stopped early, so old_cwd_ may still be null. The process leaves the
  // directory before it is removed.
  void TearDown() override {
    if (old_cwd_) (void)!chdir(old_cwd_);
    std::free(old_cwd_);
    // FTW_DEPTH visits the contents before their directory, so remove() finds each directory
    // already empty. FTW_PHYS keeps the walk from following symbolic links out of the tree.
    nftw(dir_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  // A failed ASSERT_NE here returns only from this helper. The calling test records the failure
  // but runs on.
  static void make_file(const char* name, const std::string& content) {
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  static bool exists(const char* name) {
    struct stat st;
    return ::stat(name, &st) == 0;
  }
  // The result -1 for a missing file stays distinct from 0 for an empty one, so a single
  // comparison checks both existence and length.
  static long long size_of(const char* name) {
    struct stat st;
    return ::stat(name, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  std::string dir_;
  char* old_cwd_ = nullptr;
};

using OpenFile = TempDir;

// Closes a handle at the end of a scope.
struct Closer {
  Handle h;
  explicit Closer(Handle handle) : h(handle) {}
  // Closes the handle on every way out of the scope, including the early return of a failed
  // ASSERT. Tests that depend on the moment of closing call close_file themselves instead.
  ~Closer() {
    if (h != kInvalidHandle) plat::close_file(h);
  }
};

struct DispositionCase {
  const char* what;
  std::uint32_t disposition;
  bool existing;        // the file is there before the open
  bool opens;           // the open succeeds
  // Checked for successful opens too: 183 accompanies the two dispositions that succeed on a file
  // already there without requiring it, while the other successes leave 0.
  std::uint32_t error;  // last error after the open
  long long size;       // file size afterwards (-1: no file)
};

// OPEN with STATUS= NEW, SCRATCH/REPLACE, OLD, UNKNOWN and the truncating
// open, on a missing file and on a file holding "abc".
constexpr DispositionCase kDispositions[] = {
    {"create new, missing", plat::kCreateNew, false, true, 0, 0},
    {"create new, existing", plat::kCreateNew, true, false, 80, 3},
    {"create always, missing", plat::kCreateAlways, false, true, 0, 0},
    {"create always, existing", plat::kCreateAlways, true, true, 183, 0},
    {"open existing, missing", plat::kOpenExisting, false, false, 2, -1},
    {"open existing, existing", plat::kOpenExisting, true, true, 0, 3},
    {"open always, missing", plat::kOpenAlways, false, true, 0, 0},
    {"open always, existing", plat::kOpenAlways, true, true, 183, 3},
    {"truncate existing, missing", plat::kTruncateExisting, false, false, 2, -1},
    {"truncate existing, existing", plat::kTruncateExisting, true, true, 0, 0},
};

TEST_F(OpenFile, EachDispositionOnExistingAndMissingFile) {
  for (const DispositionCase& c : kDispositions) {
    SCOPED_TRACE(c.what);
    ::unlink("f.dat");
    // The unlink above gives each row a missing file to start from, whatever the row before left
    // behind. Only rows marked as existing then get the three bytes.
    if (c.existing) make_file("f.dat", "abc");
    // No row expects 12345, so a row expecting 0 proves that the open itself reset the last error.
    plat::set_last_error(12345);
    Handle h = plat::open_file("f.dat", kRW, kDenyWrite, c.disposition, plat::kAttrNormal);
    // Read straight after the open, before close_file or another platform call could change the
    // value.
    EXPECT_EQ(plat::last_error(), c.error);
    EXPECT_EQ(h != kInvalidHandle, c.opens);
    if (h != kInvalidHandle) {
      EXPECT_GT(h, 2) << "a file handle must not be a standard handle";
      EXPECT_TRUE(plat::close_file(h));
    }
    // Measured after the close. For "abc", 3 means the contents were kept and 0 that they were
    // truncated. A missing file that was created also gives 0, and a failed open of one gives -1.
    EXPECT_EQ(size_of("f.dat"), c.size);
  }
}

// kOpenAlways would create a missing file, so these failures come from the path leading to it. A
// directory that does not exist and a plain file used as a directory must give the same error.
TEST_F(OpenFile, MissingDirectoryIsPathNotFound) {
  EXPECT_EQ(plat::open_file("nodir/f.dat", kRW, 0, plat::kOpenAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  make_file("plain", "x");
  EXPECT_EQ(plat::open_file("plain/f.dat", kRW, 0, plat::kOpenAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
  EXPECT_EQ(plat::open_file("", kRW, 0, plat::kOpenAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorPathNotFound);
}

TEST_F(OpenFile, BadArgumentsAreInvalidParameter) {
  make_file("f.dat", "abc");
  // The disposition is the fourth argument. Both 0 and 6 must be refused as unknown values,
  // although the file exists and the other arguments are usable.
  EXPECT_EQ(plat::open_file("f.dat", kRW, 0, 0, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidParameter);
  EXPECT_EQ(plat::open_file("f.dat", kRW, 0, 6, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidParameter);
  // Truncating needs write access.
  EXPECT_EQ(plat::open_file("f.dat", kRead, 0, plat::kTruncateExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidParameter);
  // The refused truncation must fail before it touches the file, so all three bytes are still
  // there.
  EXPECT_EQ(size_of("f.dat"), 3);
}

// POSIX file systems accept these characters in names, so the platform layer has to reject them
// itself. With kOpenAlways, a name that slipped through would create a file and return a valid
// handle.
TEST_F(OpenFile, WildcardAndControlCharactersAreInvalidName) {
  for (const char* name : {"a*b", "what?", "a|b", "a<b", "a>b", "a\"b", "tab\there"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(plat::open_file(name, kRW, 0, plat::kOpenAlways, 0), kInvalidHandle);
    EXPECT_EQ(plat::last_error(), plat::kErrorInvalidName);
  }
}

TEST_F(OpenFile, DirectoryOpenedAsFileIsAccessDenied) {
  // Fails for root as well, unlike a read-only file.
  ASSERT_EQ(mkdir("d", 0755), 0);
  EXPECT_EQ(plat::open_file("d", kRW, 0, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  // POSIX open() accepts a directory for reading, so this case needs a check of its own. The
  // system call already fails when write access is requested.
  EXPECT_EQ(plat::open_file("d", kRead, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_EQ(plat::open_file("d", kWrite, 0, plat::kOpenAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
}

TEST_F(OpenFile, ReadOnlyFileOpenedForWritingIsAccessDenied) {
  // The read-only attribute (no write permission at all) holds for root too.
  make_file("ro.dat", "abc");
  ASSERT_EQ(chmod("ro.dat", 0444), 0);
  // Each of these dispositions would open the existing file if it were writable, so the refusal
  // comes from the missing write permission, with and without read access in the request.
  for (std::uint32_t disp : {plat::kOpenExisting, plat::kOpenAlways, plat::kTruncateExisting}) {
    EXPECT_EQ(plat::open_file("ro.dat", kRW, 0, disp, 0), kInvalidHandle);
    EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
    EXPECT_EQ(plat::open_file("ro.dat", kWrite, 0, disp, 0), kInvalidHandle);
    EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  }
  // Asking only for read access does not help here, because kCreateAlways would replace the
  // contents.
  EXPECT_EQ(plat::open_file("ro.dat", kRead, 0, plat::kCreateAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_EQ(size_of("ro.dat"), 3);
  // The retry of OPEN with read access only succeeds.
  Handle h = plat::open_file("ro.dat", kRead, kDenyWrite, plat::kOpenExisting, 0);
  EXPECT_NE(h, kInvalidHandle);
  plat::close_file(h);
  // On POSIX, unlink depends on the permissions of the directory and not on those of the file, so
  // the library has to look at the attribute before it deletes.
  EXPECT_FALSE(plat::delete_file("ro.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_TRUE(exists("ro.dat"));
}

// Both handles share everything, so they can be open together, and each failure below comes from
// the access its own handle was opened with.
TEST_F(OpenFile, TransferWithoutThatAccessIsAccessDenied) {
  make_file("f.dat", "abc");
  Handle r = plat::open_file("f.dat", kRead, kDenyNone, plat::kOpenExisting, 0);
  Handle w = plat::open_file("f.dat", kWrite, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(r, kInvalidHandle);
  ASSERT_NE(w, kInvalidHandle);
  Closer cr(r), cw(w);
  // Starts at a value no transfer here could produce, so the 0 checked below shows that a failed
  // write stores its count.
  std::uint32_t n = 99;
  EXPECT_FALSE(plat::write_file(r, "x", 1, &n));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_EQ(n, 0u);
  char buf[4];
  EXPECT_FALSE(plat::read_file(w, buf, 3, &n));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  EXPECT_FALSE(plat::set_end_of_file(r));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  // Flushing needs write access as well, although it transfers no data of the caller's.
  EXPECT_FALSE(plat::flush_file(r));
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
}

TEST_F(OpenFile, ReadOnlyAttributeOfNewFile) {
  // The attribute restricts later opens and not this one: access is settled when the handle is
  // made, so the write below succeeds on a file that is already read-only.
  Handle h = plat::open_file("ro.dat", kRW, 0, plat::kCreateNew, plat::kAttrReadonly);
  ASSERT_NE(h, kInvalidHandle);
  EXPECT_TRUE(plat::write_file(h, "abc", 3, nullptr));  // the creating handle may write
  plat::close_file(h);
  EXPECT_TRUE(plat::file_attributes("ro.dat") & plat::kAttrReadonly);
}

// ---- share modes within the process ----

TEST_F(OpenFile, DenyBothMakesEverySecondOpenFail) {
  make_file("f.dat", "abc");
  Handle a = plat::open_file("f.dat", kRW, kDenyBoth, plat::kOpenExisting, 0);
  ASSERT_NE(a, kInvalidHandle);
  // Each second open denies nothing itself, so the refusal can only come from the mask of the
  // first handle, whichever access is asked for.
  for (std::uint32_t acc : {kRead, kWrite, kRW}) {
    EXPECT_EQ(plat::open_file("f.dat", acc, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
    EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  }
  plat::close_file(a);
  Handle b = plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenExisting, 0);
  EXPECT_NE(b, kInvalidHandle) << "closing the first handle ends its denial";
  plat::close_file(b);
}

// No file is made beforehand: the first open creates it and the second finds it there.
TEST_F(OpenFile, DenyNoneLetsTwoWritersOpen) {
  Handle a = plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenAlways, 0);
  Handle b = plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenAlways, 0);
  EXPECT_NE(a, kInvalidHandle);
  EXPECT_NE(b, kInvalidHandle);
  // Belongs to the second open, which succeeds and still reports that the file existed. A caller
  // has to test the handle, not the error, to detect failure.
  EXPECT_EQ(plat::last_error(), plat::kErrorAlreadyExists);
  plat::close_file(a);
  plat::close_file(b);
}

TEST_F(OpenFile, DenyWriteRefusesSecondWriterButNotReader) {
  make_file("f.dat", "abc");
  Handle a = plat::open_file("f.dat", kRead, kDenyWrite, plat::kOpenExisting, 0);
  ASSERT_NE(a, kInvalidHandle);
  Closer ca(a);
  // Refused as a whole, although the first handle shares the reading half of the request.
  EXPECT_EQ(plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  EXPECT_EQ(plat::open_file("f.dat", kWrite, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  // Passes in both directions: the first handle shares reading, and this one denies writing, which
  // the first does not do.
  Handle r = plat::open_file("f.dat", kRead, kDenyWrite, plat::kOpenExisting, 0);
  EXPECT_NE(r, kInvalidHandle);
  plat::close_file(r);
}

// Sharing is checked both ways. The first handle denies nothing, so the access asked for is
// acceptable, and only the mask of the new open can cause the refusal.
TEST_F(OpenFile, NewDenialMustAllowWhatOpenHandlesDo) {
  make_file("f.dat", "abc");
  Handle a = plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(a, kInvalidHandle);
  Closer ca(a);
  // The first handle writes, so a second one may not deny writing.
  EXPECT_EQ(plat::open_file("f.dat", kRead, kDenyWrite, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  // The first handle reads as well as writes, so denying reads conflicts in the same way.
  EXPECT_EQ(plat::open_file("f.dat", kRead, kDenyRead, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
}

// kCreateAlways empties an existing file, so the share check has to come before the truncation. In
// the wrong order the open would still fail, but the size would be 0 instead of 3.
TEST_F(OpenFile, RefusedReplaceLeavesContentsAlone) {
  make_file("f.dat", "abc");
  Handle a = plat::open_file("f.dat", kRead, kDenyWrite, plat::kOpenExisting, 0);
  ASSERT_NE(a, kInvalidHandle);
  EXPECT_EQ(plat::open_file("f.dat", kRW, kDenyNone, plat::kCreateAlways, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  EXPECT_EQ(size_of("f.dat"), 3);
  plat::close_file(a);
}

// The lock has to belong to the file and not to the text of its name. The first open uses a
// relative path with a backslash, the second an absolute path with slashes and a detour through
// "..", and both reach f.dat in sub.
TEST_F(OpenFile, SameNameThroughOtherSpellingIsTheSameFile) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  Handle a = plat::open_file("sub\\f.dat", kRW, kDenyBoth, plat::kCreateNew, 0);
  ASSERT_NE(a, kInvalidHandle);
  std::string abs = dir_ + "/sub/../sub/f.dat";
  EXPECT_EQ(plat::open_file(abs.c_str(), kRead, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  plat::close_file(a);
}

// ---- share modes across processes ----

// A child process that opened the file with some access and share mode and
// keeps the handle until release().
struct HeldInChild {
  pid_t pid = -1;
  int release_fd = -1;
  bool opened = false;

  // Constructed before the constructor body forks through it, and still alive when the destructor
  // body calls release().
  zt::ChildGroup group;

  // Returns only after the child has reported the result of its open, so a test can go on without
  // sleeping. One pipe carries that single byte back, and the other keeps the child waiting until
  // the parent closes its end.
  HeldInChild(const char* name, std::uint32_t access, std::uint32_t share) {
    int ready[2], hold[2];
    // On failure pid stays -1 and opened stays false, which the tests see as a child that holds
    // nothing.
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    pid = group.fork();
    if (pid == 0) {
      close(ready[0]);
      // The child must drop its own copy of the writing end. Otherwise its read below would never
      // see end of file after the parent closes the other copy.
      close(hold[1]);
      Handle h = plat::open_file(name, access, share, plat::kOpenExisting, 0);
      char ok = h != kInvalidHandle ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      char c;
      (void)!read(hold[0], &c, 1);
      // Leaves without closing the handle, so the end of the process is what gives up the file.
      // _exit also skips the exit handlers inherited from the test program.
      _exit(0);
    }
    // With this copy closed, a child that dies before reporting ends the read below instead of
    // blocking it, and ok keeps its 'n'.
    close(ready[1]);
    close(hold[0]);
    char ok = 'n';
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    opened = ok == 'y';
    release_fd = hold[1];
  }
  // Closing the pipe ends the child's read, and the wait makes sure it is gone before the caller
  // tries the file again. Both fields are reset, so the later call from the destructor does
  // nothing.
  void release() {
    if (release_fd >= 0) close(release_fd);
    release_fd = -1;
    if (pid > 0) group.wait(pid);
    pid = -1;
  }
  ~HeldInChild() { release(); }
};

TEST_F(OpenFile, DenialReachesOtherProcesses) {
  make_file("f.dat", "abc");
  // The parent has no handle on the file when it forks, so the denial exists only in the child.
  HeldInChild child("f.dat", kRW, kDenyBoth);
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(child.opened);
  EXPECT_EQ(plat::open_file("f.dat", kRead, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  child.release();
  Handle h = plat::open_file("f.dat", kRead, kDenyNone, plat::kOpenExisting, 0);
  EXPECT_NE(h, kInvalidHandle) << "the child's exit ends its denial";
  plat::close_file(h);
}

TEST_F(OpenFile, OtherProcessCannotDenyWhatThisOneDoes) {
  make_file("f.dat", "abc");
  Handle w = plat::open_file("f.dat", kWrite, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(w, kInvalidHandle);
  {
    HeldInChild child("f.dat", kRead, kDenyWrite);
    ASSERT_GT(child.pid, 0);
    EXPECT_FALSE(child.opened)
        << "a write-only handle here must keep another process from denying writes";
  }
  plat::close_file(w);
  // The same request succeeds once the writer is closed, which shows that the first refusal came
  // from that handle.
  HeldInChild child("f.dat", kRead, kDenyWrite);
  EXPECT_TRUE(child.opened);
}

TEST_F(OpenFile, SharedOpensAcrossProcessesSucceed) {
  make_file("f.dat", "abc");
  Handle a = plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(a, kInvalidHandle);
  {
    HeldInChild child("f.dat", kRW, kDenyNone);
    EXPECT_TRUE(child.opened);
  }
  plat::close_file(a);
}

TEST_F(OpenFile, ProcessesRacingForExclusiveOpenHaveOneWinner) {
  // Four processes OPEN (SHARE='DENYRW') the same file at the same moment.
  make_file("f.dat", "abc");
  constexpr int kProcs = 4;
  // The outcome depends on scheduling, so one round could pass by luck. Each round has its own
  // pipes and children.
  for (int round = 0; round < 20; ++round) {
    int go[2], result[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(result), 0);
    zt::ChildGroup children;
    for (int i = 0; i < kProcs; ++i) {
      const pid_t pid = children.fork();
      ASSERT_GE(pid, 0) << "round " << round;  // the group ends the children made so far
      if (pid == 0) {
        // Each child closes its copy of the writing end. A single copy left open would keep all
        // the readers of go[0] blocked.
        close(go[1]);
        close(result[0]);
        char c;
        (void)!read(go[0], &c, 1);  // returns when the parent closes go[1]
        Handle h = plat::open_file("f.dat", kRW, kDenyBoth, plat::kOpenExisting, 0);
        // A loser has to fail with error 32. Failure for another reason is reported as '?', so it
        // cannot pass for a correct refusal.
        char ok = h != kInvalidHandle ? 'y' : (plat::last_error() == 32 ? 'n' : '?');
        (void)!write(result[1], &ok, 1);
        // A winner that exited at once would free the file, and a late process could then open it
        // too, giving two 'y' answers without any fault in the locking.
        usleep(50 * 1000);  // hold the handle while the others try
        _exit(0);
      }
    }
    close(go[0]);
    // The reading loop below ends only when all writing ends are closed, so the parent gives up
    // its own and the children's go as they exit.
    close(result[1]);
    // Closed after all the forks, so the waiting children are let go together.
    close(go[1]);
    std::string got;
    char c;
    while (read(result[0], &c, 1) == 1) got += c;
    close(result[0]);
    children.wait_all();
    // One byte from each child: "nynn" is a good round and "yynn" a broken one. A child that died
    // before answering makes the string too short.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kProcs));
    EXPECT_EQ(std::count(got.begin(), got.end(), 'y'), 1) << "round " << round << ": " << got;
    EXPECT_EQ(std::count(got.begin(), got.end(), '?'), 0) << got;
  }
}

// ---- delete-on-close ----

TEST_F(OpenFile, DeleteOnCloseRemovesFileAtClose) {
  // OPEN (1, STATUS='SCRATCH') ... CLOSE (1)
  Handle h = plat::open_file("s.tmp", kRW, kDenyWrite, plat::kCreateAlways,
                             plat::kFlagDeleteOnClose | plat::kAttrHidden);
  ASSERT_NE(h, kInvalidHandle);
  EXPECT_TRUE(exists("s.tmp"));
  EXPECT_TRUE(plat::write_file(h, "data", 4, nullptr));
  EXPECT_TRUE(plat::file_attributes("s.tmp") & plat::kAttrHidden);
  // No delete call is made: closing the only handle removes the file.
  EXPECT_TRUE(plat::close_file(h));
  EXPECT_FALSE(exists("s.tmp"));
}

TEST_F(OpenFile, DeleteOnCloseWaitsForLastHandle) {
  Handle h = plat::open_file("s.tmp", kRW, kDenyNone | plat::kShareDelete, plat::kCreateAlways,
                             plat::kFlagDeleteOnClose);
  ASSERT_NE(h, kInvalidHandle);
  // A second handle must share deletion with the delete-on-close one.
  EXPECT_EQ(plat::open_file("s.tmp", kRead, kDenyNone, plat::kOpenExisting, 0), kInvalidHandle);
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  Handle g =
      plat::open_file("s.tmp", kRead, kDenyNone | plat::kShareDelete, plat::kOpenExisting, 0);
  ASSERT_NE(g, kInvalidHandle);
  // The handle that asked for the deletion goes first, yet the name has to stay while g is open.
  plat::close_file(h);
  EXPECT_TRUE(exists("s.tmp"));
  // The deletion is pending: no new opens.
  EXPECT_EQ(plat::open_file("s.tmp", kRead, 7, plat::kOpenExisting, 0), kInvalidHandle);
  // The error differs from the sharing violation above: once deletion is pending, the open is
  // refused whatever it shares.
  EXPECT_EQ(plat::last_error(), plat::kErrorAccessDenied);
  plat::close_file(g);
  EXPECT_FALSE(exists("s.tmp"));
  // kCreateNew succeeds only if the name is really free.
  Handle again = plat::open_file("s.tmp", kRW, 0, plat::kCreateNew, 0);
  EXPECT_NE(again, kInvalidHandle) << "the pending mark goes with the file";
  plat::close_file(again);
}

// The deletion must follow the file to its new name. Removing the name given at the open would
// leave t.tmp behind.
TEST_F(OpenFile, DeleteOnCloseFollowsRename) {
  Handle h = plat::open_file("s.tmp", kRW, 7, plat::kCreateAlways, plat::kFlagDeleteOnClose);
  ASSERT_NE(h, kInvalidHandle);
  ASSERT_TRUE(plat::move_file("s.tmp", "t.tmp"));
  plat::close_file(h);
  EXPECT_FALSE(exists("t.tmp"));
}

// POSIX would let an open file be unlinked or renamed, so both refusals have to come from the
// library's own record of open handles.
TEST_F(OpenFile, OpenFileCannotBeDeletedWithoutShareDelete) {
  make_file("f.dat", "abc");
  Handle h = plat::open_file("f.dat", kRead, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(h, kInvalidHandle);
  EXPECT_FALSE(plat::delete_file("f.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  EXPECT_FALSE(plat::move_file("f.dat", "g.dat"));
  EXPECT_EQ(plat::last_error(), plat::kErrorSharingViolation);
  plat::close_file(h);
  // Also shows that the refused move left the file under its old name.
  EXPECT_TRUE(plat::delete_file("f.dat"));
}

// ---- resource limits and devices that fail ----

TEST_F(OpenFile, DescriptorLimitIsTooManyOpenFiles) {
  // The limit applies to the whole process, so it is lowered in a child to spare the tests that
  // follow.
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit rl = {8, 8};
    setrlimit(RLIMIT_NOFILE, &rl);
    std::uint32_t err = 0;
    // The handles are deliberately kept open. With descriptor numbers limited to 0 through 7,
    // sixteen opens cannot all succeed, so the loop is expected to stop early.
    for (int i = 0; i < 16; ++i) {
      if (plat::open_file("f.dat", kRW, kDenyNone, plat::kOpenAlways, 0) == kInvalidHandle) {
        err = plat::last_error();
        break;
      }
    }
    // A failed expectation in the child would not reach the parent's results, so the exit status
    // carries the answer.
    _exit(err == plat::kErrorTooManyOpenFiles ? 0 : 1);
  }
  // If waitpid fails, -1 stays in place, which WIFEXITED does not accept as a normal exit, so the
  // test fails.
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Linux lets this device be opened but fails each write for lack of space. The count must go from
// 7 to 0.
TEST_F(OpenFile, FullDeviceIsDiskFull) {
  Handle h = plat::open_file("/dev/full", kWrite, kDenyNone, plat::kOpenExisting, 0);
  ASSERT_NE(h, kInvalidHandle);
  std::uint32_t n = 7;
  EXPECT_FALSE(plat::write_file(h, "abc", 3, &n));
  EXPECT_EQ(plat::last_error(), plat::kErrorDiskFull);
  EXPECT_EQ(n, 0u);
  plat::close_file(h);
}

}  // namespace
