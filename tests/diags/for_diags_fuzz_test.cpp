// Oversized texts and inserts: a report never writes past its template and
// message buffers, and cuts them at their fixed sizes.
#include <gtest/gtest.h>

#include <string>

#include "for_diags.h"
#include "support/child.h"

namespace {

const std::string kHead = "vidive: info (0): ";

std::string report_of(const std::function<void()>& raise) {
  auto r = zt::run_child(raise);
  EXPECT_TRUE(r.exited());
  EXPECT_EQ(r.status, 0);
  return r.err;
}

// A template longer than 392 characters is cut before anything else.
TEST(DiagLimits, TemplateIsCutTo392Characters) {
  for (std::size_t len : {0u, 1u, 391u, 392u, 393u, 394u, 1000u, 70000u}) {
    std::string text(len, 't');
    std::string err = report_of([&] {
      for__issue_diagnostic(0, 1, 0, 0, text.c_str(), 0, 0, nullptr, 0, nullptr, 0);
    });
    EXPECT_EQ(err, kHead + std::string(std::min<std::size_t>(len, 392), 't')) << len;
  }
}

// A formatted message longer than 395 characters is cut in its buffer.
TEST(DiagLimits, FormattedMessageIsCutTo395Characters) {
  for (std::size_t len : {0u, 394u, 395u, 396u, 397u, 5000u, 100000u}) {
    std::string insert(len, 'i');
    std::string err = report_of([&] {
      for__issue_diagnostic(0, 1, 0, 0, "<%s>", 0, 0, nullptr, 0, nullptr, 1, insert.c_str());
    });
    std::string message = "<" + insert + ">";
    EXPECT_EQ(err, kHead + message.substr(0, 395)) << len;
  }
}

// A template cut in the middle of a conversion, or made of conversions
// only, with too few inserts for a literal reading: count 0 copies it.
TEST(DiagLimits, PercentHeavyTemplatesWithoutInsertsStayLiteral) {
  for (std::size_t len : {1u, 2u, 392u, 393u, 800u}) {
    std::string text;
    while (text.size() < len) text += "%s%n";
    text.resize(len);
    std::string err = report_of([&] {
      for__issue_diagnostic(0, 1, 0, 0, text.c_str(), 0, 0, nullptr, 0, nullptr, 0);
    });
    EXPECT_EQ(err, kHead + text.substr(0, 392)) << len;
  }
}

}  // namespace
