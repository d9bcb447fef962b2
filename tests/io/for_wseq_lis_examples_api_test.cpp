// The example programs, run as built: each stands for a short Fortran
// program, and what it prints on the console is compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/child.h"

namespace {

zt::ChildResult run_example(const char* name) {
  const std::string path = std::string(ZZ_BINARY_DIR) + "/examples/" + name;
  return zt::run_child([&] {
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }, "", {"FOR_PRINT"});
}

struct ExampleCase {
  const char* name;
  std::string out;
};

TEST(Examples, PrintExactlyTheirRecords) {
  const ExampleCase cases[] = {
      // PRINT *, 'X =', X with X = 2.5
      {"print_real", " X =   2.500000    \r\n"},
      {"print_types",
       "  -12   1234  -123456789\r\n"
       "         1234567890123\r\n"
       " T F T F\r\n"
       "   3.141590    \r\n"
       "   2.71828182845905     \r\n"
       " (1.000000,-2.500000)\r\n"
       " (0.500000000000000,10000000000.0000)\r\n"
       " Hello\r\n"
       " REAL(16):          61\r\n"},
      // PRINT *, 'SQUARES', (A(I), I = 1, 10): the eighth value starts a new line
      {"print_array",
       " SQUARES           1           4           9          16          25          36\r\n"
       "          49          64          81         100\r\n"},
      {"write_internal",
       " [         123        ]\r\n"
       "            1           2\r\n"
       " IOSTAT =          66\r\n"},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    zt::ChildResult r = run_example(c.name);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
