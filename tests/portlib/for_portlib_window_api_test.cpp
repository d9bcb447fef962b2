// The window routines of windowed-text programs through the shared library:
// each reports error 655 and ends the process; GETHWNDQQ answers 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "for_entries.h"
#include "support/child.h"

namespace {

TEST(WindowRoutines, EachReportsError655AndEndsTheProcess) {
  static std::int32_t unit = 6, ireq = 0;
  static std::int16_t s = 1;
  static char winfo[64];
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"FOCUSQQ", [] { FOCUSQQ(&unit); }},
      {"INQFOCUSQQ", [] { INQFOCUSQQ(&unit); }},
      {"GETHANDLEQQ", [] { GETHANDLEQQ(&unit); }},
      {"GETUNITQQ", [] { GETUNITQQ(&unit); }},
      {"SETWSIZEQQ", [] { SETWSIZEQQ(&unit, winfo); }},
      {"GETWSIZEQQ", [] { GETWSIZEQQ(&unit, &ireq, winfo); }},
      {"_FQclearscreen", [] { _FQclearscreen(&s); }},
      {"_FQdisplaycursor", [] { _FQdisplaycursor(&s); }},
      {"_fq_outtext", [] { _fq_outtext("x", 1); }},
      {"_FQscrolltextwindow", [] { _FQscrolltextwindow(&s); }},
      {"_fq_gettextposition", [] { _fq_gettextposition(winfo); }},
      {"_fq_settextposition", [] { _fq_settextposition(&s, &s, winfo); }},
  };
  for (const auto& entry : calls) {
    const auto& name = entry.first;
    const auto& call = entry.second;   // a named reference: clang 14 captures no structured binding
    auto r = zt::run_child([&] {
      call();
      _exit(99);
    }, "", {"FOR_DISABLE_STACK_TRACE=1"});  // the report alone, without the traceback
    EXPECT_EQ(r.err, "vidive: severe (655): Using Tessera is illegal in console application\r\n")
        << name;
    EXPECT_EQ(r.status, 0x8F) << name;
  }
  EXPECT_EQ(GETHWNDQQ(&unit), 0);
}

}  // namespace
