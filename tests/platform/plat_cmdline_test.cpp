// The process command line: arguments quoted only where the splitting at
// white space outside double quotes needs it, and cut to the caller's size.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Tests how NUL-separated arguments become one command line. The helper asks for the length with a
// null buffer, then fetches the text and checks that both calls agree. The table test goes through
// it, while the truncation test passes short buffers directly.
std::string quote(const std::string& record) {
  std::size_t len = plat::quote_command_line(record.data(), record.size(), nullptr, 0);
  // The '#' fill makes a missing terminator show up.
  std::string out(len + 1, '#');
  EXPECT_EQ(plat::quote_command_line(record.data(), record.size(), out.data(), out.size()), len);
  EXPECT_EQ(out[len], '\0');
  out.resize(len);
  return out;
}

TEST(QuoteCommandLine, QuotesOnlyWhereNeeded) {
  using namespace std::string_literals;
  struct Case {
    std::string record;  // NUL-separated arguments
    const char* line;
  };
  // The s suffix keeps embedded NULs. An inner quote becomes three, so x"y gives "x"""y".
  const Case cases[] = {
      {"prog\0plain\0"s, "prog plain"},
      {"prog\0a b\0"s, "prog \"a b\""},
      {"prog\0\0x\0"s, "prog \"\" x"},
      {"x\"y\0"s, "\"x\"\"\"y\""},
      {"\"\0"s, "\"\"\"\"\""},
      {"tab\there\0new\nline\0"s, "\"tab\there\" \"new\nline\""},
      {"no final nul"s, "\"no final nul\""},
      {""s, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(quote(c.record), c.line);
}

TEST(QuoteCommandLine, CutToTheBufferAndAlwaysTerminated) {
  const char args[] = "prog\0a b";
  char out[6] = {'#', '#', '#', '#', '#', '#'};
  // The full length comes back even when cut: prog, a space and "a b" make 10, while six bytes
  // hold five characters and the NUL.
  EXPECT_EQ(plat::quote_command_line(args, sizeof args, out, sizeof out), 10u);
  EXPECT_STREQ(out, "prog ");
  char one[1] = {'#'};
  EXPECT_EQ(plat::quote_command_line(args, sizeof args, one, 1), 10u);
  EXPECT_EQ(one[0], '\0');
}

TEST(CommandLine, IsThisProcessArguments) {
  std::string line = plat::command_line();
  EXPECT_NE(line.find("plat_cmdline_test"), std::string::npos) << line;
}

}  // namespace
