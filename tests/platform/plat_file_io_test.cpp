// Transfers and positioning on open handles: read and write, 64-bit moves of
// the file pointer, setting the end of file, flushing, and the file type of
// disk files, pipes and character devices.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "support/child.h"

namespace {

using plat::Handle;
using plat::kInvalidHandle;

// Read and write access together, so that one handle can serve the transfers, the moves and the
// cutting of the file.
constexpr std::uint32_t kRW = plat::kGenericRead | plat::kGenericWrite;
// The constant has 64 bits so that multiples such as 5 * kGiB are computed in 64 bits; in a 32-bit
// int they would overflow.
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// A scratch file in a fresh directory, removed with the directory at the end.
class FileIo : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the template must be a writable array. A failed
  // ASSERT here skips the test body, but TearDown still runs, which is why h_ starts as
  // kInvalidHandle.
  void SetUp() override {
    char tmpl[] = "/tmp/plat_file_io_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/f.dat";
    h_ = plat::open_file(path_.c_str(), kRW, plat::kShareRead, plat::kCreateNew,
                         plat::kFlagRandomAccess);
    ASSERT_NE(h_, kInvalidHandle);
  }
  // The file goes before its directory because rmdir removes only an empty one.
  void TearDown() override {
    // A test that closes h_ itself must set it to kInvalidHandle, or this would close the same
    // number a second time.
    if (h_ != kInvalidHandle) plat::close_file(h_);
    ::unlink(path_.c_str());
    ::rmdir(dir_.c_str());
  }
  // Starting from -1 keeps a call that stores nothing from passing for an empty file.
  std::int64_t size() {
    std::int64_t n = -1;
    EXPECT_TRUE(plat::file_size(h_, &n));
    return n;
  }
  // A move by 0 from the current position reports the file pointer without changing it.
  std::int64_t pos() {
    std::int64_t p = -1;
    EXPECT_TRUE(plat::seek_file(h_, 0, plat::kFileCurrent, &p));
    return p;
  }
  std::string dir_, path_;
  Handle h_ = kInvalidHandle;
};

TEST_F(FileIo, WriteThenReadBack) {
  std::uint32_t n = 0;
  ASSERT_TRUE(plat::write_file(h_, "hello, world", 12, &n));
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(pos(), 12);
  std::int64_t p = -1;
  // Position 7 is the 'w' of the 12 bytes, so 5 bytes are left. The read asks for 16 and succeeds
  // with the 5 there are; the zeroed buffer ends the string.
  ASSERT_TRUE(plat::seek_file(h_, 7, plat::kFileBegin, &p));
  EXPECT_EQ(p, 7);
  char buf[16] = {};
  ASSERT_TRUE(plat::read_file(h_, buf, sizeof buf, &n));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  // At the end of the file a read succeeds with 0 bytes.
  EXPECT_TRUE(plat::read_file(h_, buf, sizeof buf, &n));
  // The count was 5 before, so 0 shows that the call stored it.
  EXPECT_EQ(n, 0u);
}

TEST_F(FileIo, SeekBeyondFourGiBKeepsAllSixtyFourBits) {
  // A direct-access record far into a sparse file: record 5*2^30/1 + 8.
  std::int64_t p = -1;
  // The value is 5368709127. Cut to 32 bits it would be 1073741831, so a lost upper half shows in
  // the position and in the size.
  const std::int64_t far = 5 * kGiB + 7;
  ASSERT_TRUE(plat::seek_file(h_, far, plat::kFileBegin, &p));
  EXPECT_EQ(p, far);
  ASSERT_TRUE(plat::write_file(h_, "Z", 1, nullptr));
  EXPECT_EQ(size(), far + 1);
  ASSERT_TRUE(plat::seek_file(h_, 0, plat::kFileEnd, &p));
  EXPECT_EQ(p, far + 1);
  // The pointer is at far + 1, the end of the file, so one step back lands on the 'Z'.
  ASSERT_TRUE(plat::seek_file(h_, -1, plat::kFileCurrent, &p));
  EXPECT_EQ(p, far);
  char c = 0;
  std::uint32_t n = 0;
  ASSERT_TRUE(plat::read_file(h_, &c, 1, &n));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(c, 'Z');
  // A position just above 2^32 is not taken modulo 2^32.
  ASSERT_TRUE(plat::seek_file(h_, -(far + 1) + (std::int64_t{1} << 32) + 3, plat::kFileEnd, &p));
  // The file has far + 1 bytes, so the offset from the end cancels the size and leaves 4294967299.
  // Taken modulo 2^32 this would be 3. The byte lies in the part never written.
  EXPECT_EQ(p, (std::int64_t{1} << 32) + 3);
  ASSERT_TRUE(plat::read_file(h_, &c, 1, &n));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(c, 0) << "the hole of a sparse file reads as zeros";
}

TEST_F(FileIo, SeekBeforeStartFailsAndKeepsPosition) {
  ASSERT_TRUE(plat::write_file(h_, "abc", 3, nullptr));
  // The 99 must survive the failing calls: a refused move leaves the caller's result alone.
  std::int64_t p = 99;
  EXPECT_FALSE(plat::seek_file(h_, -1, plat::kFileBegin, &p));
  EXPECT_EQ(plat::last_error(), plat::kErrorNegativeSeek);
  // Three bytes were written, so the pointer is at 3 and a move by -4 would end at -1.
  EXPECT_FALSE(plat::seek_file(h_, -4, plat::kFileCurrent, &p));
  EXPECT_EQ(plat::last_error(), plat::kErrorNegativeSeek);
  EXPECT_EQ(p, 99);
  EXPECT_EQ(pos(), 3);
  // An origin other than begin, current and end is refused as a bad parameter, even with a
  // distance of 0.
  EXPECT_FALSE(plat::seek_file(h_, 0, 3, &p));
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidParameter);
}

TEST_F(FileIo, SetEndOfFileTruncatesAtPosition) {
  // ENDFILE after the second of ten 10-byte records.
  std::string data(100, 'x');
  ASSERT_TRUE(plat::write_file(h_, data.data(), 100, nullptr));
  // Two records of 10 bytes end at 20. The new position is optional, so null may be passed for it.
  ASSERT_TRUE(plat::seek_file(h_, 20, plat::kFileBegin, nullptr));
  ASSERT_TRUE(plat::set_end_of_file(h_));
  EXPECT_EQ(size(), 20);
  EXPECT_EQ(pos(), 20);
  // Asking the host by name checks the length independently of the handle.
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 20);
}

TEST_F(FileIo, SetEndOfFileExtendsWithZeros) {
  ASSERT_TRUE(plat::write_file(h_, "ab", 2, nullptr));
  // Moving past the end and setting the end there makes the file longer: 2 bytes written, then 998
  // that must read as zeros.
  ASSERT_TRUE(plat::seek_file(h_, 1000, plat::kFileBegin, nullptr));
  ASSERT_TRUE(plat::set_end_of_file(h_));
  EXPECT_EQ(size(), 1000);
  ASSERT_TRUE(plat::seek_file(h_, 0, plat::kFileBegin, nullptr));
  char buf[1000];
  std::uint32_t n = 0;
  ASSERT_TRUE(plat::read_file(h_, buf, sizeof buf, &n));
  EXPECT_EQ(n, 1000u);
  EXPECT_EQ(std::memcmp(buf, "ab", 2), 0);
  // ASSERT leaves at the first wrong byte instead of reporting up to 998 of them.
  for (int i = 2; i < 1000; ++i) ASSERT_EQ(buf[i], 0) << i;
}

TEST_F(FileIo, SetEndOfFileBeyondFourGiB) {
  // The two sizes, 4294967297 and 4294967295, lie on either side of 2^32. A length kept in 32 bits
  // would turn the first into 1.
  ASSERT_TRUE(plat::seek_file(h_, 4 * kGiB + 1, plat::kFileBegin, nullptr));
  ASSERT_TRUE(plat::set_end_of_file(h_));
  EXPECT_EQ(size(), 4 * kGiB + 1);
  ASSERT_TRUE(plat::seek_file(h_, 4 * kGiB - 1, plat::kFileBegin, nullptr));
  ASSERT_TRUE(plat::set_end_of_file(h_));
  EXPECT_EQ(size(), 4 * kGiB - 1);
}

TEST_F(FileIo, FlushOfDiskFileAndNullDevice) {
  ASSERT_TRUE(plat::write_file(h_, "abc", 3, nullptr));
  EXPECT_TRUE(plat::flush_file(h_));
  Handle nul = plat::open_file("NUL", kRW, 3, plat::kOpenExisting, 0);
  ASSERT_NE(nul, kInvalidHandle);
  // A host may refuse to synchronise a special file, yet flushing the null device has to count as
  // success.
  EXPECT_TRUE(plat::flush_file(nul));
  plat::close_file(nul);
}

TEST_F(FileIo, FileTypeOfDiskPipeAndCharacterDevice) {
  EXPECT_EQ(plat::file_type(h_), plat::kFileTypeDisk);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The descriptors from pipe() are passed as handles directly: a handle is a host descriptor
  // number.
  EXPECT_EQ(plat::file_type(fds[0]), plat::kFileTypePipe);
  EXPECT_EQ(plat::file_type(fds[1]), plat::kFileTypePipe);
  close(fds[0]);
  close(fds[1]);
  Handle nul = plat::open_file("/dev/null", kRW, 3, plat::kOpenExisting, 0);
  ASSERT_NE(nul, kInvalidHandle);
  EXPECT_EQ(plat::file_type(nul), plat::kFileTypeChar);
  plat::close_file(nul);
  // Nothing is opened after the close, so the number is still free and has to be reported as an
  // invalid handle.
  EXPECT_EQ(plat::file_type(nul), plat::kFileTypeUnknown);
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidHandle);
}

TEST_F(FileIo, PipeCannotSeekOrBeCut) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Even the move by 0 that merely asks for the position fails on a pipe.
  EXPECT_FALSE(plat::seek_file(fds[0], 0, plat::kFileCurrent, nullptr));
  EXPECT_EQ(plat::last_error(), plat::kErrorSeekOnDevice);
  EXPECT_FALSE(plat::set_end_of_file(fds[1]));
  EXPECT_EQ(plat::last_error(), plat::kErrorSeekOnDevice);
  // Reading a pipe whose writer has gone is the end of file.
  close(fds[1]);
  char c;
  // A count other than 0 beforehand shows that the read at the end stores 0.
  std::uint32_t n = 5;
  EXPECT_TRUE(plat::read_file(fds[0], &c, 1, &n));
  EXPECT_EQ(n, 0u);
  close(fds[0]);
}

TEST_F(FileIo, WriteToPipeWithoutReaderIsBrokenPipe) {
  // With SIGPIPE ignored (the process's choice), the write fails with 109.
  zt::ChildResult r = zt::run_child([] {
    // Without this the signal would end the child inside the write, before any error could be
    // seen. Doing it in a child keeps the setting out of the other tests.
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe(fds) != 0) _exit(2);
    close(fds[0]);
    std::uint32_t n = 9;
    bool ok = plat::write_file(fds[1], "abc", 3, &n);
    // The exit status tells the cases apart: 0 for the expected error and a count of 0, 1 for a
    // wrong result, 2 if no pipe could be made.
    _exit(!ok && n == 0 && plat::last_error() == plat::kErrorBrokenPipe ? 0 : 1);
  });
  EXPECT_EQ(r.status, 0);
}

TEST_F(FileIo, ClosedHandleIsInvalidHandle) {
  Handle h = h_;
  ASSERT_TRUE(plat::close_file(h));
  // TearDown must not close the handle again.
  h_ = kInvalidHandle;
  std::uint32_t n = 1;
  EXPECT_FALSE(plat::write_file(h, "x", 1, &n));
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidHandle);
  EXPECT_FALSE(plat::close_file(h));
  EXPECT_EQ(plat::last_error(), plat::kErrorInvalidHandle);
}

TEST_F(FileIo, LargeWriteIsWrittenWhole) {
  // 3 MiB in a single call: the count must cover the whole request, not the part that one host
  // write happened to take.
  std::string data(3 * 1024 * 1024, 'q');
  std::uint32_t n = 0;
  ASSERT_TRUE(plat::write_file(h_, data.data(), static_cast<std::uint32_t>(data.size()), &n));
  EXPECT_EQ(n, data.size());
  EXPECT_EQ(size(), static_cast<std::int64_t>(data.size()));
}

}  // namespace
