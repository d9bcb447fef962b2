// The translation of host errno values into system error numbers and the
// system's message texts for them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/plat_errno.h"
#include "platform/platform.h"

namespace {

struct Mapping {
  int host;
  std::uint32_t system;
};

// The numbers the OPEN layer tells apart (file not found, path not found,
// too many files, access denied, file exists, invalid name, no device) and
// the ones the record layers see.
constexpr Mapping kExpected[] = {
    {0, 0},          {ENOENT, 2},    {ENOTDIR, 3},   {EMFILE, 4},        {ENFILE, 4},
    {EACCES, 5},     {EPERM, 5},     {EISDIR, 5},    {EBADF, 6},         {ENOMEM, 8},
    {EXDEV, 17},     {EROFS, 19},    {ENXIO, 20},    {ENODEV, 20},       {ETXTBSY, 32},
    {ENOLCK, 36},    {EEXIST, 80},   {EINVAL, 87},   {EPIPE, 109},       {ENOSPC, 112},
    {EDQUOT, 112},   {ENOSYS, 120},  {ESPIPE, 132},  {ENOTEMPTY, 145},   {EBUSY, 170},
    {ENAMETOOLONG, 206}, {EFBIG, 223}, {EINTR, 995}, {EIO, 1117},        {ELOOP, 1921},
};

TEST(ErrnoMapping, TableGivesTheSystemNumbers) {
  for (const Mapping& m : kExpected)
    EXPECT_EQ(plat::error_from_errno(m.host), m.system) << std::strerror(m.host);
}

TEST(ErrnoMapping, UnmappedErrnoKeepsItsNumberInApplicationRange) {
  // ENOTCONN (107) has no counterpart among the file errors.
  std::uint32_t e = plat::error_from_errno(ENOTCONN);
  EXPECT_EQ(e, plat::kErrorFromUnmappedErrno | ENOTCONN);
  EXPECT_EQ(plat::system_message(e), nullptr);
}

TEST(ErrnoMapping, SetsTheThreadsLastError) {
  plat::set_last_error(0);
  plat::set_last_error_from_errno(EEXIST);
  EXPECT_EQ(plat::last_error(), plat::kErrorFileExists);
}

TEST(SystemMessage, EveryMappedNumberHasTextEndingWithCrLf) {
  for (int e = 0; e < 134; ++e) {
    std::uint32_t n = plat::error_from_errno(e);
    if (n & plat::kErrorFromUnmappedErrno) continue;
    const char* text = plat::system_message(n);
    ASSERT_NE(text, nullptr) << "no text for " << n << " (errno " << e << ")";
    std::size_t len = std::strlen(text);
    ASSERT_GT(len, 2u);
    EXPECT_EQ(text[len - 2], '\r') << n;
    EXPECT_EQ(text[len - 1], '\n') << n;
    EXPECT_EQ(std::strchr(text, '%'), nullptr) << "a text is printed as it is: " << n;
  }
}

TEST(SystemMessage, NumbersTheFileServicesSetHaveText) {
  for (std::uint32_t n : {plat::kErrorAlreadyExists, plat::kErrorNegativeSeek,
                          plat::kErrorSeekOnDevice, plat::kErrorBufferOverflow,
                          plat::kErrorInvalidName, plat::kErrorSharingViolation,
                          plat::kErrorInvalidFunction, plat::kErrorInvalidParameter,
                          plat::kErrorPathNotFound, plat::kErrorFilenameExcedRange})
    EXPECT_NE(plat::system_message(n), nullptr) << n;
}

TEST(SystemMessage, KnownTexts) {
  EXPECT_STREQ(plat::system_message(2), "The system cannot find the file specified.\r\n");
  EXPECT_STREQ(plat::system_message(5), "Access is denied.\r\n");
  EXPECT_STREQ(
      plat::system_message(32),
      "The process cannot access the file because it is being used by another process.\r\n");
}

TEST(SystemMessage, UnknownNumberHasNone) {
  // The caller then prints "FormatMessage failed for sysmem message number %i".
  EXPECT_EQ(plat::system_message(9999), nullptr);
  EXPECT_EQ(plat::system_message(0xFFFFFFFFu), nullptr);
}

}  // namespace
