// Errors of statements as a compiled program meets them: the report and
// exit status without IOSTAT=, the value IOSTAT= receives, and what GERROR
// then says about the error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/child.h"
#include "support/items.h"
#include "units/open_stmt_calls.h"

extern "C" {
std::int32_t for_write_seq_lis(for_stmt_block*, std::int32_t, std::uint32_t, const std::uint8_t*,
                               const std::uint32_t*, ...);
void for__gerror(char* buf, std::int32_t len);
}

namespace {

constexpr std::uint32_t kIostat = for_cw::ERR_OR_IOSTAT;

std::string gerror_text() {
  char buf[400];
  for__gerror(buf, sizeof buf);
  return std::string(buf, strnlen(buf, sizeof buf));
}

// PRINT with a descriptor of type code 3, which no compiler emits.
std::int32_t write_unused_type(std::uint32_t cw) {
  std::int32_t v = 1;
  for_stmt_block blk{};
  zt::Items it;
  it.raw(3, 3, {zt::word(&v)}).end();
  return for_write_seq_lis(&blk, 6, cw, it.desc(), it.args());
}

// OPEN (10, RECL='abc'): a text for a keyword that takes a number.
std::int32_t open_recl_text(std::uint32_t cw) {
  zt::Keys k;
  k.text(FOR_KW_RECL, "abc");
  return zt::open_unit_stmt(10, k, cw);
}

struct ConsistencyCase {
  const char* what;
  std::int32_t (*statement)(std::uint32_t cw);
  const char* module;
};

const ConsistencyCase kConsistencyCases[] = {
    {"unused type code in a WRITE", write_unused_type, "for_desc_item"},
    {"text value for RECL= in an OPEN", open_recl_text, "for_open_keywords"},
};

// The report names the module and line that found the failure; the unit
// number is no file name.
TEST(ConsistencyFailure, ReportNamesModuleAndLine) {
  for (const ConsistencyCase& c : kConsistencyCases) {
    auto r = zt::run_child([&] { c.statement(0); });
    const std::string head =
        std::string("vidive: severe (8): internal consistency check failure, file ") + c.module +
        ", line ";
    EXPECT_TRUE(r.exited()) << c.what << ": signal " << r.signal;
    EXPECT_EQ(r.err.substr(0, head.size()), head) << c.what;
    EXPECT_EQ(r.status, 8) << c.what;
  }
}

TEST(ConsistencyFailure, IostatGetsEightAndGerrorNamesModuleAndLine) {
  for (const ConsistencyCase& c : kConsistencyCases) {
    auto r = zt::run_child([&] {
      const std::int32_t iostat = c.statement(kIostat);
      std::printf("%d|%s", iostat, gerror_text().c_str());
    });
    const std::string head =
        std::string("8|internal consistency check failure, file ") + c.module + ", line ";
    EXPECT_TRUE(r.exited()) << c.what << ": signal " << r.signal;
    EXPECT_EQ(r.out.substr(0, head.size()), head) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n") << c.what;
  }
}

}  // namespace
