// The line feed owed by FORTRAN carriage control (a record that ended with
// a carriage return alone) is written before a character routine reads or
// writes a byte, once, through the unit that wrote the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "for_desc_item.h"
#include "for_lub.h"
#include "for_portlib.h"
#include "for_portlib_units.h"
#include "support/child.h"

namespace {

// Connects unit 6 and marks its console's line as owing a line feed.
void owe_line_feed_on_unit6() {
  for__port_unit u;
  ASSERT_TRUE(u.acquire(6, FOR_STMT_INQUIRE, true));
  ASSERT_NE(u.lub->share, nullptr);
  u.lub->share->cr_owed = 1;
  u.lub->share->last_writer = u.lub;
}

TEST(OwedLineFeed, WrittenOnceBeforeTheNextCharacterWritten) {
  auto r = zt::run_child([] {
    owe_line_feed_on_unit6();
    const std::int32_t six = 6;
    __msportlib_d_writechar(&six, "x", 1);
    __msportlib_d_writechar(&six, "y", 1);
  });
  EXPECT_EQ(r.out, "\nxy");
}

TEST(OwedLineFeed, WrittenBeforeALineIsReadFromTheSameConsole) {
  auto r = zt::run_child(
      [] {
        owe_line_feed_on_unit6();
        for__port_unit u;
        ASSERT_TRUE(u.acquire(6, FOR_STMT_INQUIRE, true));
        for__port_end_open_line(u.lub);
        for__port_end_open_line(u.lub);
        EXPECT_EQ(u.lub->share->cr_owed, 0);
      },
      "");
  EXPECT_EQ(r.out, "\n");
}

}  // namespace
