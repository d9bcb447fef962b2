// Reports of condition codes: the standard and bare-severity forms, the
// error number shown, the insert rules, the exit of a severe report and
// the fallbacks when the report buffer cannot be had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "support/child.h"

namespace {

// Checks what a report writes to standard error and how it ends, by raising it in a child process,
// because a severe report ends the process that makes it. A case pairs a call with the exact text
// and exit status expected, and check_reports runs the call and compares both. Condition codes
// carry the severity in their top two bits and the number in the low 16, so 0x4000005F is info 95
// and 0xC0000018 is severe 24. The buffer tests change global settings inside the child, which
// leaves the parent's copies alone.
struct ReportCase {
  const char* what;
  std::function<for_cond_t()> raise;
  std::string err;   // the whole standard-error text
  int status;        // exit status of the child (low 8 bits)
};

// Runs each case in a child; a report that returns lets the child exit 0.
void check_reports(const std::vector<ReportCase>& cases) {
  for (const ReportCase& c : cases) {
    // The code that raise returns is dropped here; NonSevereReportReturnsItsCode checks it.
    auto r = zt::run_child([&] { c.raise(); });
    EXPECT_TRUE(r.exited()) << c.what;
    // The whole text is compared, so the line ending counts (CR LF or a lone LF) and stray output
    // on standard error fails the case.
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

TEST(ReportError, StandardStyleIsPrefixNumberAndFormattedText) {
  // The second argument is the number of inserts that follow. In the last case two inserts serve
  // one piece of text: 3 is the length, so only I5X of "I5Xabc" is shown.
  check_reports({
      {"code 0 takes the bare prefix", [] { return for__report_error(0, 0); },
       "vidive (0): operation completed successfully\r\n", 0},
      {"info 95", [] { return for__report_error(0x4000005F, 0); },
       "vidive: info (95): floating point conversion failed\r\n", 0},
      {"info 267 is its own row", [] { return for__report_error(0x4000010B, 0); },
       "vidive: info (267): floating point conversion failed\r\n", 0},
      {"info with a count insert", [] { return for__report_error(0x40000129, 1, 3); },
       "vidive: info (297): 3 floating invalid traps\r\n", 0},
      {"error with unit and file",
       [] { return for__report_error(FOR_S_OUTCONERR, 2, 6, "out.txt"); },
       "vidive: error (63): output conversion error, unit 6, file out.txt\r\n", 0},
      {"length and text insert", [] { return for__report_error(0x4000003A, 2, 3, "I5Xabc"); },
       "vidive: info (58): format syntax error at or near I5X\r\n", 0},
  });
}

TEST(ReportError, SevereReportEndsWithTheCodeAsExitStatus) {
  // The exit status is the low byte of the code: 0xC00000AC shows number 172 and exits with 0xAC.
  // Inserts must come in the order the row's text uses them, unit before file for end of file but
  // file before line for the consistency check.
  check_reports({
      // READ (5, *) X at end of file, unit 5 on in.dat
      {"end of file on read",
       [] { return for__report_error(FOR_S_ENDDURREA, 2, 5, "in.dat"); },
       "vidive: severe (24): end-of-file during read, unit 5, file in.dat\r\n", 0x18},
      {"consistency check", [] { return for__report_error(FOR_S_BUG_CHECK, 2, "for_lub_mgt", 321); },
       "vidive: severe (8): internal consistency check failure, file for_lub_mgt, line 321\r\n",
       0x08},
      {"exception code in hex and decimal",
       [] { return for__report_error(0xC00000AC, 2, 0xC0000096L, -1073741674L); },
       "vidive: severe (172): Program Exception - exception code = 0xc0000096 (-1073741674)\r\n",
       0xAC},
  });
}

// A parent on Linux sees only the low byte of the exit status, and 0 reads
// as success: a severe end whose code has a zero low byte exits with the
// low byte of the number shown, or 255.
TEST(ReportError, SevereEndNeverExitsWithZero) {
  // 256 is 0x100 and 512 is 0x200, so code and shown number both have a zero low byte and the
  // status becomes 255. With the explicit number 263, which is 0x107, the low byte 7 is used
  // instead. An explicit 0 offers no nonzero byte either, so it gives 255 again.
  check_reports({
      {"error 256", [] { return for__report_error(0xC0000100, 2, 4, "a.dat"); },
       "vidive: severe (256): unformatted I/O to unit open for formatted transfers, unit 4, file "
       "a.dat\r\n",
       255},
      {"error 512 without a row", [] { return for__report_error(0xC0000200, 0); },
       "vidive: severe (512): Message not found\n", 255},
      {"explicit number 263 for a code with low byte 0",
       [] { return for__issue_diagnostic(1, 0xC0000100, 1, 263, nullptr, 0, 0, nullptr, 0,
                                          nullptr, 2, 4, "a.dat"); },
       "vidive: severe (263): unformatted I/O to unit open for formatted transfers, unit 4, file "
       "a.dat\r\n",
       7},
      {"explicit number 0 for a code with low byte 0",
       [] { return for__issue_diagnostic(1, 0xC0000100, 1, 0, nullptr, 0, 0, nullptr, 0,
                                          nullptr, 0); },
       "vidive: severe (0): unformatted I/O to unit open for formatted transfers, unit %d, file "
       "%s\r\n",
       255},
  });
}

TEST(ReportError, CodeWithoutRowShowsItsOwnNumberAndSeverity) {
  // A row is found by the full code, not by the number alone: 24 has a row as severe but not as
  // error, so 0x80000018 finds none. The fallback text ends in LF without CR. 0xFFFF read as a
  // signed 16-bit number is -1.
  check_reports({
      {"number 24 under error severity", [] { return for__report_error(0x80000018, 2, 5, "x"); },
       "vidive: error (24): Message not found\n", 0},
      {"severe without row still ends", [] { return for__report_error(0xC00001FF, 0); },
       "vidive: severe (511): Message not found\n", 0xFF},
      {"number is signed 16 bits", [] { return for__report_error(0x8000FFFF, 0); },
       "vidive: error (-1): Message not found\n", 0},
  });
}

TEST(ReportError, CountBelowOneKeepsConversionsLiteral) {
  // A count below 1 means the text is copied without formatting, so no insert is read for %d or
  // %s.
  check_reports({
      {"count 0", [] { return for__report_error(0x40000129, 0); },
       "vidive: info (297): %d floating invalid traps\r\n", 0},
      {"negative count", [] { return for__report_error(0x40000005, -1); },
       "vidive: info (5): requested disposition modified, file not deleted, unit %d, file %s\r\n",
       0},
  });
}

TEST(ReportError, NonSevereReportReturnsItsCode) {
  auto r = zt::run_child([] {
    // A failed EXPECT inside the child would not reach the parent's test result, so a wrong return
    // value is passed out as exit status 9.
    if (for__report_error(0x8000003F, 2, 1, "f") != 0x8000003F) _exit(9);
  });
  EXPECT_EQ(r.status, 0);
}

TEST(IssueDiagnostic, BareSeverityAndExplicitNumber) {
  // A first argument of 0 makes the second a bare severity from 0 to 3; 1 makes it a full
  // condition code. The third says whether the fourth is an explicit number. 0x10007 is shown as
  // 7, yet the exit status 0x18 still comes from the code. A bare severe report exits with 3, the
  // severity itself.
  check_reports({
      {"bare error with explicit text and number",
       [] { return for__issue_diagnostic(0, 2, 1, 77, "bad value %d\r\n", 0, 0, nullptr, 0,
                                          nullptr, 1, 5); },
       "vidive: error (77): bad value 5\r\n", 0},
      {"bare severity without text or number",
       [] { return for__issue_diagnostic(0, 1, 0, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0); },
       "vidive: info (0): Message not found\n", 0},
      {"bare severe exits with 3",
       [] { return for__issue_diagnostic(0, 3, 1, 12, "stop\r\n", 0, 0, nullptr, 0, nullptr,
                                          0); },
       "vidive: severe (12): stop\r\n", 3},
      {"explicit number uses its low 16 bits and the code still exits",
       [] { return for__issue_diagnostic(1, FOR_S_ENDDURREA, 1, 0x10007, nullptr, 0, 0, nullptr,
                                          0, nullptr, 2, 9, "f"); },
       "vidive: severe (7): end-of-file during read, unit 9, file f\r\n", 0x18},
      {"context MATH has no effect in the standard style",
       [] { return for__issue_diagnostic(0, 2, 1, 4, "m\r\n", FOR_DIAG_CONTEXT_MATH, 0, nullptr,
                                          0, nullptr, 0); },
       "vidive: error (4): m\r\n", 0},
  });
}

TEST(IssueDiagnostic, AlternateStyleMathLabel) {
  // The 1 after the context selects the alternate style, which drops the severity prefix, puts M
  // before the number and adds the closing CR LF that this text lacks.
  check_reports({
      {"math context",
       [] { return for__issue_diagnostic(0, 3, 1, 6201, "arg %d", FOR_DIAG_CONTEXT_MATH, 1,
                                          nullptr, 0, nullptr, 1, 2); },
       "\r\nrun-time error M6201: MATH\r\n- arg 2\r\n", 3},
  });
}

TEST(SeverityPrefix, TableSkipsIndexTwo) {
  EXPECT_STREQ(for__diag_prefix(0), "vidive");
  EXPECT_STREQ(for__diag_prefix(1), "vidive: info");
  EXPECT_STREQ(for__diag_prefix(3), "vidive: error");
  EXPECT_STREQ(for__diag_prefix(4), "vidive: severe");
  // Severities 2 and 3 map to 3 and 4, so a severity must go through for__diag_severity_index
  // before it is used to pick a prefix.
  const std::uint32_t index_of[4] = {0, 1, 3, 4};
  for (std::uint32_t sev = 0; sev < 4; ++sev) EXPECT_EQ(for__diag_severity_index(sev), index_of[sev]);
}

// Limits how many memory requests succeed while the object lives: 0 refuses the first one, 1
// grants a single one. The destructor puts back -1, the setting without a limit. It must be a
// named local so that it outlives the report call in the return expression.
struct VmFailAfter {
  explicit VmFailAfter(int n) { for__vm_fail_after = n; }
  ~VmFailAfter() { for__vm_fail_after = -1; }
};

TEST(ReportBuffer, NoMemoryAtAllLeavesOnlyTheNumber) {
  // Without memory the number stands alone, with no prefix and no line ending, but a severe report
  // still exits with its code's low byte, 0x18.
  check_reports({
      {"severe", [] { VmFailAfter f(0); return for__report_error(FOR_S_ENDDURREA, 2, 5, "in.dat"); },
       "24", 0x18},
      {"info", [] { VmFailAfter f(0); return for__report_error(0x4000005F, 0); }, "95", 0},
  });
}

// The report buffer is refused but a block of the report's own size is
// not: the whole text still comes out.
TEST(ReportBuffer, RefusedReportBufferFallsBackToExactBlock) {
#ifdef ZZ_SANITIZED
  // The sanitizer's heap writes a warning of its own to stderr when it
  // refuses the huge block, and stderr is what this test compares.
  GTEST_SKIP() << "stderr carries the sanitizer's warning";
#endif
  check_reports({
      {"huge report buffer",
       [] {
         // Just under 4 GiB, a size meant to be refused, while the small block for the finished
         // text can still be had.
         for__diag_report_size = 0xFFFFFF00u;
         return for__report_error(FOR_S_ENDDURREA, 2, 5, "in.dat");
       },
       "vidive: severe (24): end-of-file during read, unit 5, file in.dat\r\n", 0x18},
      {"longest message",
       [] {
         // -32768 is the widest number a signed 16-bit value can show, and 1000 characters are cut
         // to 395, so prefix, number and message are all at full length.
         for__diag_report_size = 0xFFFFFF00u;
         static const std::string insert(1000, 'x');
         return for__issue_diagnostic(0, 1, 1, -32768, "%s", 0, 0, nullptr, 0, nullptr, 1,
                                      insert.c_str());
       },
       "vidive: info (-32768): " + std::string(395, 'x'), 0},
  });
}

TEST(ReportBuffer, OneRequestPerReportWhenTheBufferIsThere) {
  // With one request granted, a report that needed a second block would be refused it and could
  // not print this full line.
  check_reports({
      {"one request left", [] { VmFailAfter f(1); return for__report_error(0x4000005F, 0); },
       "vidive: info (95): floating point conversion failed\r\n", 0},
  });
}

}  // namespace
