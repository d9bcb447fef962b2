// Namelist WRITE: the header, name = value records with list-directed
// fields, repeat counts, strings and their delimiters, structures and
// their composite names, the "$" and "&" forms, and the statement's errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_nml.h"
#include "io/nml_group.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace {

using zt::Dim;
using zt::Items;
using zt::word;
using zt::Group;

constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kAsGiven = 1u << 5;
constexpr std::uint32_t kNamesOnly = 1u << 6;
constexpr std::uint32_t kF90 = 1u << 18;
constexpr std::uint32_t kCompat = 1u << 27;

class NmlWrite : public zt_units::UnitFiles {
 protected:
  void SetUp() override {
    zt_units::UnitFiles::SetUp();
    name = path("out.txt");
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    ASSERT_EQ(open(10, b), 0u);
  }
  // WRITE (10, NML=group) and the file's text afterwards.
  std::string write(Group g, std::uint32_t cw = kIostat, std::int32_t expect = 0) {
    g.items.end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args()), expect);
    EXPECT_EQ(blk.lub, nullptr);
    close(10);
    return zt_units::slurp(name);
  }
  std::string name;
};

TEST_F(NmlWrite, IntegerAndRealGiveFourRecords) {
  std::int32_t a = 1;
  float b = 2.0f;
  EXPECT_EQ(write(Group("nml").ref("a", FOR_TYPE_INT4, &a).ref("b", FOR_TYPE_REAL4, &b)),
            " $NML\r\n A       =           1,\r\n B       =   2.000000    \r\n $END\r\n");
}

TEST_F(NmlWrite, RunsOfEqualElementsAreWrittenOnce) {
  std::int32_t five[5] = {1, 1, 1, 1, 1};
  std::int32_t mixed[3] = {1, 1, 2};
  EXPECT_EQ(write(Group("G").block("A", FOR_TYPE_INT4, five, 20).block("B", FOR_TYPE_INT4, mixed, 12)),
            " $G\r\n A       = 5*1,\r\n B       = 2*1,           2\r\n $END\r\n");
}
}  // namespace
