// The hidden aliases that the library's own callers use are the exported
// routines themselves, each under its own name: an alias bound to the
// wrong routine would convert with the wrong arguments.
#include <gtest/gtest.h>

#include "for_cvt.h"
#include "for_cvt_real_in.h"
#include "for_cvt_real_out.h"

namespace {

// Compares addresses without calling any conversion: a table pairs each exported routine with its
// internal alias, and two tests walk that table. The first requires both pointers of a row to be
// equal, the second requires the internal pointers of different rows to differ. Together they also
// prove the exported routines distinct from one another. The routines have different signatures,
// so their addresses are kept as const void* to fit one array; such a pointer serves for
// comparison only and must not be called through.
struct alias_pair {
  const char* exported_name;
  const void* exported;
  const void* internal;
};

// A new alias is covered only once it has a row here, since both tests take their work from this
// table. The string, the exported address and the internal address must name the same routine,
// because nothing checks the string and it is what a failure prints.
const alias_pair kAliases[] = {
    {"cvt_integer_to_text", reinterpret_cast<const void*>(&cvt_integer_to_text), reinterpret_cast<const void*>(&cvt__integer_to_text)},
    {"cvt_integer64_to_text", reinterpret_cast<const void*>(&cvt_integer64_to_text), reinterpret_cast<const void*>(&cvt__integer64_to_text)},
    {"cvt_unsigned_to_text", reinterpret_cast<const void*>(&cvt_unsigned_to_text), reinterpret_cast<const void*>(&cvt__unsigned_to_text)},
    {"cvt_unsigned64_to_text", reinterpret_cast<const void*>(&cvt_unsigned64_to_text), reinterpret_cast<const void*>(&cvt__unsigned64_to_text)},
    {"cvt_data_to_text", reinterpret_cast<const void*>(&cvt_data_to_text), reinterpret_cast<const void*>(&cvt__data_to_text)},
    {"cvt_data64_to_text", reinterpret_cast<const void*>(&cvt_data64_to_text), reinterpret_cast<const void*>(&cvt__data64_to_text)},
    {"cvt_boolean_to_text", reinterpret_cast<const void*>(&cvt_boolean_to_text), reinterpret_cast<const void*>(&cvt__boolean_to_text)},
    {"cvt_boolean_to_text_ex", reinterpret_cast<const void*>(&cvt_boolean_to_text_ex), reinterpret_cast<const void*>(&cvt__boolean_to_text_ex)},
    {"cvt_boolean64_to_text", reinterpret_cast<const void*>(&cvt_boolean64_to_text), reinterpret_cast<const void*>(&cvt__boolean64_to_text)},
    {"cvt_text_to_integer", reinterpret_cast<const void*>(&cvt_text_to_integer), reinterpret_cast<const void*>(&cvt__text_to_integer)},
    {"cvt_text_to_integer64", reinterpret_cast<const void*>(&cvt_text_to_integer64), reinterpret_cast<const void*>(&cvt__text_to_integer64)},
    {"cvt_text_to_unsigned", reinterpret_cast<const void*>(&cvt_text_to_unsigned), reinterpret_cast<const void*>(&cvt__text_to_unsigned)},
    {"cvt_text_to_unsigned64", reinterpret_cast<const void*>(&cvt_text_to_unsigned64), reinterpret_cast<const void*>(&cvt__text_to_unsigned64)},
    {"cvt_text_to_boolean", reinterpret_cast<const void*>(&cvt_text_to_boolean), reinterpret_cast<const void*>(&cvt__text_to_boolean)},
    {"cvt_text_to_boolean64", reinterpret_cast<const void*>(&cvt_text_to_boolean64), reinterpret_cast<const void*>(&cvt__text_to_boolean64)},
    {"cvt_text_to_data", reinterpret_cast<const void*>(&cvt_text_to_data), reinterpret_cast<const void*>(&cvt__text_to_data)},
    {"cvt_text_to_data64", reinterpret_cast<const void*>(&cvt_text_to_data64), reinterpret_cast<const void*>(&cvt__text_to_data64)},
    {"cvt_ieee_s_to_text_ex", reinterpret_cast<const void*>(&cvt_ieee_s_to_text_ex), reinterpret_cast<const void*>(&cvt__ieee_s_to_text_ex)},
    {"cvt_ieee_t_to_text_ex", reinterpret_cast<const void*>(&cvt_ieee_t_to_text_ex), reinterpret_cast<const void*>(&cvt__ieee_t_to_text_ex)},
    {"cvt_ieee_s_to_text", reinterpret_cast<const void*>(&cvt_ieee_s_to_text), reinterpret_cast<const void*>(&cvt__ieee_s_to_text)},
    {"cvt_ieee_t_to_text", reinterpret_cast<const void*>(&cvt_ieee_t_to_text), reinterpret_cast<const void*>(&cvt__ieee_t_to_text)},
    {"cvt_text_to_ieee_s", reinterpret_cast<const void*>(&cvt_text_to_ieee_s), reinterpret_cast<const void*>(&cvt__text_to_ieee_s)},
    {"cvt_text_to_ieee_t", reinterpret_cast<const void*>(&cvt_text_to_ieee_t), reinterpret_cast<const void*>(&cvt__text_to_ieee_t)},
};

}  // namespace

TEST(CvtAliases, EachInternalNameIsItsExportedRoutine) {
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
  // wrongly bound alias.
  for (const alias_pair& a : kAliases) EXPECT_EQ(a.internal, a.exported) << a.exported_name;
}

// Two routines that share their work stay two functions.
TEST(CvtAliases, AliasesAreDistinctRoutines) {
  // Rows are told apart by their address in the table, not by their contents, so a row entered
  // twice fails instead of being skipped. Each pair is compared in both orders: 23 rows give 23 *
  // 22 = 506 comparisons. A linker that folds functions with identical code into one address would
  // also fail here.
  for (const alias_pair& a : kAliases)
    for (const alias_pair& b : kAliases)
      if (&a != &b) EXPECT_NE(a.internal, b.internal) << a.exported_name << " " << b.exported_name;
}
