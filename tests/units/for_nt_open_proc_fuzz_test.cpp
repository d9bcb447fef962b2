// Open blocks with values out of range, over-long names and record lengths
// at the limits: every open either connects the unit or fails with a
// condition code, and records written on a connected unit stay inside its
// buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "for_catalog.h"
#include "open_fixture.h"

using zt_units::put_text;

namespace {

class OpenFuzz : public zt_units::UnitFiles {
 protected:
  void SetUp() override {
    UnitFiles::SetUp();
    ASSERT_EQ(::getcwd(old_cwd, sizeof old_cwd), old_cwd);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_cwd), 0);
    UnitFiles::TearDown();
  }
  char old_cwd[4096];
};

TEST_F(OpenFuzz, OverLongNamesAreCutOrRefused) {
  // FILE= of 300 characters is cut to 256; the full path then overflows.
  std::string longname(300, 'n');
  for_open_block b = file_block(longname);
  EXPECT_EQ(open(30, b), FOR_S_FILNAMSPE);
  // DEFAULTFILE of 256 characters is error 43.
  for_open_block d = file_block("a");
  std::string df(256, 'd');
  names.push_back(df);
  d.defaultfile = names.back().c_str();
  d.defaultfile_len = 256;
  EXPECT_EQ(open(30, d), FOR_S_FILNAMSPE);
  // A FILE= length beyond the text's own NUL is cut at 256 characters too.
  for_open_block n = file_block("short");
  n.file_len = -5;
  EXPECT_NE(open(30, n), FOR_S_SUCCESS);
}

std::int32_t pick(std::mt19937& rng) {
  static constexpr std::int32_t kValues[] = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                             0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)};
  return kValues[rng() % (sizeof kValues / sizeof kValues[0])];
}

TEST_F(OpenFuzz, RandomOpenBlocksNeverBreakTheUnit) {
  std::mt19937 rng(20261222);
  const char* const files[] = {"a.dat", "b.dat", "sub/none.dat", nullptr, "  spaced  "};
  int connected = 0;
  for (int round = 0; round < 3000; ++round) {
    for_open_block b{};
    const char* f = files[rng() % 5];
    if (f) b = file_block(f);
    std::int32_t* words[] = {&b.access, &b.blank, &b.carriagecontrol, &b.convert, &b.dispose,
                             &b.form, &b.organization, &b.recordtype, &b.status, &b.action,
                             &b.delim, &b.pad, &b.position, &b.share, &b.buffered, &b.mode,
                             &b.readonly, &b.shared};
    for (std::int32_t* w : words)
      if (rng() % 12 == 0) *w = pick(rng);
    if (rng() % 2) b.recl = static_cast<std::int32_t>(rng() % 300) - 5;
    if (rng() % 8 == 0) b.blocksize = static_cast<std::int32_t>(rng() % 5000);
    if (rng() % 8 == 0) b.buffercount = static_cast<std::int32_t>(rng() % 4);
    const std::uint32_t mode_bits = (rng() % 4 == 0 ? lub_mode::COMPAT : 0) |
                                    (rng() % 4 == 0 ? lub_mode::COMPAT_ERRNUMS : 0);
    const std::uint32_t option_bits = rng() % 4 == 0 ? lub_option::UNFORMATTED_IS_COMPAT : 0;
    LUB* u = nullptr;
    const for_cond_t c = open(31, b, &u, mode_bits, option_bits);
    if (c != FOR_S_SUCCESS) {
      EXPECT_EQ(u, nullptr);
      continue;
    }
    ++connected;
    ASSERT_NE(u->buf, nullptr);
    ASSERT_GE(u->buf_size, u->rec_bytes);
    if (!(u->status_flags & lub_status::DIRECT) && !(u->status_flags & lub_status::READONLY) &&
        u->io_kind != FOR_IO_COMPAT_SEQ) {
      for (int k = 0; k < 3; ++k) {
        begin_output_record(u);
        const std::uint32_t room = static_cast<std::uint32_t>(u->rec_end - u->cur);
        std::string text(rng() % (room + 1), 'r');
        put_text(u, text);
      }
    }
    close(31);
  }
  EXPECT_GT(connected, 300) << "too few blocks connected to exercise the writes";
}

}  // namespace
