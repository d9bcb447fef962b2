// A temporary directory per test and small helpers that open units through
// open_unit, build records in their buffers and read files back.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_open_internal.h"
#include "for_put.h"

namespace zt_units {

inline std::string slurp(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

inline void spill(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class UnitFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zz_units_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    for (int unit : opened) close_unit_now(unit);
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
  }
  std::string path(const char* leaf) const { return dir + "/" + leaf; }

  // OPEN (unit, FILE=file, ...) with the open block b; the unit's option
  // bits are set first (as a statement copies its control word). Returns
  // the condition code; on success *out is the connected LUB.
  for_cond_t open(int unit, for_open_block b, LUB** out = nullptr, std::uint32_t mode_bits = 0,
                  std::uint32_t option_bits = 0, std::uint32_t status_bits = 0) {
    LUB* u = nullptr;
    EXPECT_EQ(lub_get(unit, &u, nullptr, FOR_STMT_OPEN), 0u);
    u->mode_flags |= mode_bits;
    u->option_flags |= option_bits;
    u->status_flags |= status_bits;
    for_cond_t r = open_unit(&b, u);
    if (r == 0) {
      opened.push_back(unit);
      lub_release(unit, 0);
    } else {
      u->status_flags |= lub_status::USER_HANDLES_ERRORS;
      for__io_error(FOR_IOACT_DISCARD, r, r, u);
      lub_delete(unit);
      u = nullptr;
    }
    if (out) *out = u;
    return r;
  }
  for_open_block file_block(const std::string& name) {
    names.push_back(name);
    for_open_block b{};
    b.file = names.back().c_str();
    b.file_len = static_cast<std::int32_t>(names.back().size());
    return b;
  }
  void close_unit_now(int unit) {
    LUB* u = nullptr;
    if (lub_get(unit, &u, nullptr, FOR_STMT_CLOSE) != 0 || u == nullptr) return;
    u->mode_flags |= lub_mode::CLOSING;
    EXPECT_EQ(for__close_unit(u), 0u) << "unit " << unit;
    lub_delete(unit);
  }
  void close(int unit) {
    close_unit_now(unit);
    for (size_t i = 0; i < opened.size(); ++i)
      if (opened[i] == unit) opened.erase(opened.begin() + static_cast<long>(i--));
  }

  std::string dir;
  std::vector<int> opened;
  std::deque<std::string> names;  // stable addresses for the open blocks
};

// Builds a record of the given bytes (for FORTRAN carriage control the
// first byte is the control character) and puts it.
inline for_cond_t put_text(LUB* u, const std::string& text) {
  begin_output_record(u);
  // The formatted statements fill the record area with blanks first.
  if ((u->status_flags & lub_status::FORMATTED) && u->rec_end > u->cur)
    std::memset(u->cur, ' ', static_cast<size_t>(u->rec_end - u->cur));
  std::memcpy(u->cur, text.data(), text.size());
  u->cur += text.size();
  return (u->status_flags & lub_status::FORMATTED) ? put_formatted_record(u)
                                                   : put_unformatted_record(u);
}

}  // namespace zt_units
