// Character variables of every length, given exactly as large as stated,
// to the date and time entries: nothing is written outside them, and what
// is written is the head of the text or the text and blanks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "for_date_time.h"

namespace {

// Runs fn on a heap buffer of exactly len bytes (at least one, so that a
// zero length still has an address) and returns what it holds.
template <typename Fn>
std::string exact_buffer(std::int32_t len, Fn fn) {
  const std::size_t size = len > 0 ? static_cast<std::size_t>(len) : 1;
  std::unique_ptr<char[]> buf(new char[size]);
  std::memset(buf.get(), '#', size);
  fn(buf.get(), len);
  return std::string(buf.get(), size);
}

TEST(DateTimeLengths, OldFormsStayInsideTheirVariables) {
  for (std::int32_t len = -3; len <= 40; ++len) {
    const std::string d = exact_buffer(len, for_date);
    const std::string t = exact_buffer(len, for_time);
    for (std::int32_t i = 9; i < len; ++i) ASSERT_EQ(d[i], ' ') << len;
    for (std::int32_t i = 8; i < len; ++i) ASSERT_EQ(t[i], ' ') << len;
    if (len >= 3) ASSERT_EQ(d[2], '-') << len;
    if (len >= 3) ASSERT_EQ(t[2], ':') << len;
    if (len <= 0) {
      ASSERT_EQ(d, "#");
      ASSERT_EQ(t, "#");
    }
  }
}

TEST(DateTimeLengths, DateAndTimeStaysInsideItsVariables) {
  for (std::int32_t len = -3; len <= 20; ++len) {
    const std::string d = exact_buffer(len, [](char* p, std::int32_t n) {
      for_date_and_time(p, n, nullptr, 0, nullptr, 0, nullptr, 4);
    });
    const std::string t = exact_buffer(len, [](char* p, std::int32_t n) {
      for_date_and_time(nullptr, 0, p, n, nullptr, 0, nullptr, 4);
    });
    const std::string z = exact_buffer(len, [](char* p, std::int32_t n) {
      for_date_and_time(nullptr, 0, nullptr, 0, p, n, nullptr, 4);
    });
    for (std::int32_t i = 8; i < len; ++i) ASSERT_EQ(d[i], '#') << len;
    for (std::int32_t i = 10; i < len; ++i) ASSERT_EQ(t[i], '#') << len;
    for (std::int32_t i = 5; i < len; ++i) ASSERT_EQ(z[i], '#') << len;
    if (len >= 7) ASSERT_EQ(t[6], '.') << len;
    if (len >= 1) ASSERT_TRUE(z[0] == '+' || z[0] == '-') << len;
  }
}

TEST(DateTimeLengths, NumericFormsWriteExactlyTheirText) {
  std::unique_ptr<char[]> d(new char[9]);
  std::unique_ptr<char[]> t(new char[8]);
  for_date_numeric(d.get(), -1);
  for_time_numeric(t.get(), 1000);
  EXPECT_EQ(d[2], '-');
  EXPECT_EQ(t[5], ':');
  for_date_numeric(nullptr, 9);
  for_time_numeric(nullptr, 8);
  for_date(nullptr, 20);
  for_time(nullptr, 20);
}

}  // namespace
