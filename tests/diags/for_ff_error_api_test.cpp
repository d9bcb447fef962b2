// __FF_error and __FF_puterr as the intrinsic procedures and the math
// library call them: the row an index raises, the alternate style of the
// math errors, and the exit status of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "for_entries.h"
#include "support/child.h"

namespace {

struct FatalCase {
  const char* what;
  std::function<void()> raise;
  std::string err;
  int status;
};

void check_fatal(const std::vector<FatalCase>& cases) {
  for (const FatalCase& c : cases) {
    // The report alone: the traceback that follows a severe report has
    // tests of its own.
    auto r = zt::run_child(
        [&] {
          c.raise();
          _exit(99);  // the call must not return
        },
        "", {"FOR_DISABLE_STACK_TRACE=1"});
    EXPECT_TRUE(r.exited()) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

TEST(FFError, IndexPicksRowOfTheSevereBlock) {
  check_fatal({
      {"index 0", [] { __FF_error(0, 0); },
       "vidive: severe (540): array or substring subscript expression out of range\r\n", 0x1C},
      {"index 219", [] { __FF_error(219, 0); },
       "vidive: severe (759): Illegal subcript in namelist input record\r\n", 0xF7},
      {"index -2", [] { __FF_error(-2, 0); }, "vidive: severe (630): direct record overflow\r\n",
       0x76},
      {"windowed-text stub", [] { __FF_error(115, 17); },
       "vidive: severe (655): Using Tessera is illegal in console application\r\n", 0x8F},
      {"insert values follow", [] { __FF_error(117, 3, 9); },
       "vidive: severe (657): DIM argument to SIZE out of range (value 9)\r\n", 0x91},
      {"two inserts", [] { __FF_error(124, 0, 7, 3); },
       "vidive: severe (664): Out of range: substring ending position 7 is greater than length "
       "3\r\n",
       0x98},
  });
}

TEST(FFError, IndexOutsideTheBlockIsAConsistencyCheckFailure) {
  const std::string text =
      "vidive: severe (8): internal consistency check failure, file for_mod, line 12\r\n";
  check_fatal({
      {"index 220", [] { __FF_error(220, 0, "for_mod", 12); }, text, 0x08},
      {"index -1", [] { __FF_error(-1, 0, "for_mod", 12); }, text, 0x08},
      {"index -3", [] { __FF_error(-3, 0, "for_mod", 12); }, text, 0x08},
      {"huge index", [] { __FF_error(0x7FFFFFFF, 0, "for_mod", 12); }, text, 0x08},
  });
}

TEST(FFPuterr, MathContextTakesTheAlternateStyle) {
  check_fatal({
      {"math error", [] { __FF_puterr(6201, "%s argument out of range", 15, "SQRT"); },
       "\r\nrun-time error M6201: MATH\r\n- SQRT argument out of range\r\n", 3},
      {"other context is standard", [] { __FF_puterr(42, "bad %d\r\n", 2, 5); },
       "vidive: severe (42): bad 5\r\n", 3},
      {"no text", [] { __FF_puterr(42, nullptr, 2); }, "vidive: severe (42): Message not found\n",
       3},
  });
}

}  // namespace
