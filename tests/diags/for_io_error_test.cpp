// The error dispatcher: which codes go back to the caller under which
// specifiers, the clean-up actions, the last-error record and the routines
// that read it.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_desc_item.h"
#include "for_diags.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "platform/plat_file.h"
#include "support/child.h"

namespace {

constexpr std::uint32_t UHE = lub_status::USER_HANDLES_ERRORS;
constexpr std::uint32_t END = lub_status::END_PRESENT;
constexpr std::uint32_t EOR = lub_mode::EOR_PRESENT;      // mode_flags
constexpr std::uint32_t QUIET = lub_mode::QUIET_CONVERSION;

constexpr for_cond_t kEof = FOR_S_ENDDURREA, kEof613 = 0xC0000265;
constexpr for_cond_t kEor = FOR_S_ENDRECDUR, kEor758 = 0xC00002F6;
constexpr for_cond_t kTooMany = FOR_S_TOOMANREC, kConv = FOR_S_OUTCONERR;
constexpr for_cond_t kReadErr = FOR_S_ERRDURREA, kTooMuch = FOR_S_INPSTAREQ;

// A unit in a statement, as the statement call leaves it.
struct UnitInStatement {
  explicit UnitInStatement(std::int32_t unit_number) : unit(unit_number) {
    EXPECT_EQ(lub_get(unit, &lub, &block, FOR_STMT_READ), 0u);
  }
  ~UnitInStatement() { lub_delete(unit); }
  std::int32_t unit;
  for_stmt_block block{};
  LUB* lub = nullptr;
};

struct Decision {
  const char* what;
  std::uint32_t status, mode;
  for_cond_t reported, returned;
  std::int32_t result;
};

// Cases that return to the caller: no report, the result, a cleared os_error.
TEST(IoErrorDispatch, ReturnedCodes) {
  const Decision cases[] = {
      {"IOSTAT end of file", UHE, 0, kEof, kEof, -1},
      {"IOSTAT end of file 613", UHE, 0, kEof613, kEof613, -1},
      {"IOSTAT end of record", UHE, 0, kEor, kEor, -2},
      {"IOSTAT end of record 758", UHE, 0, kEor758, kEor758, -2},
      {"IOSTAT too many records", UHE, 0, kTooMany, kTooMany, 27},
      {"IOSTAT conversion", UHE, 0, kConv, kConv, 63},
      {"IOSTAT other", UHE, 0, kReadErr, kReadErr, 39},
      {"IOSTAT runs out of data", UHE, 0, kEof, kTooMuch, -1},
      {"IOSTAT mixed access pair", UHE, 0, FOR_S_SEQIODIR, FOR_S_MIXFILACC, 31},
      {"quiet conversion", 0, QUIET, kConv, kConv, 63},
      {"END= end of file", END, 0, kEof, kEof, -1},
      {"END= end of file 613", END, 0, kEof613, kEof613, -1},
      {"END= too many records", END, 0, kTooMany, kTooMany, -1},
      {"EOR= end of record", 0, EOR, kEor, kEor, -2},
      {"EOR= end of record 758", 0, EOR, kEor758, kEor758, -2},
      {"EOR= and IOSTAT end of record", UHE, EOR, kEor, kEor, -2},
  };
  for (const Decision& c : cases) {
    UnitInStatement u(10);
    u.lub->status_flags |= c.status;
    u.lub->mode_flags |= c.mode;
    u.lub->os_error = 5;
    EXPECT_EQ(for__io_error(FOR_IOACT_NONE, c.reported, c.returned, u.lub), c.result) << c.what;
    EXPECT_EQ(u.lub->os_error, 0u) << c.what;
    EXPECT_EQ(for__last_error.code, c.returned) << c.what;
    EXPECT_EQ(for__last_error.unit, 10) << c.what;
  }
}

// Cases that are reported: the report and, for severe codes, the exit status.
TEST(IoErrorDispatch, ReportedCodes) {
  struct Reported {
    const char* what;
    std::uint32_t status, mode;
    for_cond_t code;
    const char* report;
    int exit_status;
  };
  const Reported cases[] = {
      {"no specifier, end of file", 0, 0, kEof,
       "vidive: severe (24): end-of-file during read, unit 10, file \"Unknown\"\r\n", 24},
      {"END= does not take end of record", END, 0, kEor,
       "vidive: severe (268): end of record during read, unit 10, file \"Unknown\"\r\n", 0x0C},
      {"EOR= does not take end of file", 0, EOR, kEof,
       "vidive: severe (24): end-of-file during read, unit 10, file \"Unknown\"\r\n", 24},
      {"quiet conversion does not take end of file", 0, QUIET, kEof,
       "vidive: severe (24): end-of-file during read, unit 10, file \"Unknown\"\r\n", 24},
      {"END= does not take a read error", END, 0, kReadErr,
       "vidive: severe (39): error during read, unit 10, file \"Unknown\"\r\n", 39},
  };
  for (const Reported& c : cases) {
    auto r = zt::run_child([&] {
      UnitInStatement u(10);
      u.lub->status_flags |= c.status;
      u.lub->mode_flags |= c.mode;
      for__io_error(FOR_IOACT_END_STATEMENT, c.code, c.code, u.lub);
    });
    EXPECT_EQ(r.err, c.report) << c.what;
    EXPECT_EQ(r.status, c.exit_status) << c.what;
  }
}

// A report shows at most the first 259 characters of the unit's file name,
// so that the longest message still fits its buffer.
TEST(IoErrorDispatch, ReportCutsALongFileNameAt259Characters) {
  std::string name(300, 'n');
  for (std::size_t i = 0; i < name.size(); i += 10) name[i] = static_cast<char>('0' + i / 10 % 10);
  auto r = zt::run_child([&] {
    UnitInStatement u(10);
    u.lub->name = &name[0];
    for__io_error(FOR_IOACT_NONE, kReadErr, kReadErr, u.lub);
  });
  EXPECT_EQ(r.err, "vidive: severe (39): error during read, unit 10, file " + name.substr(0, 259) +
                       "\r\n");
}

TEST(IoErrorDispatch, ConversionErrorIsReportedAndExecutionContinues) {
  auto r = zt::run_child([] {
    UnitInStatement u(10);
    u.lub->name = const_cast<char*>("out.txt");
    std::int32_t result = for__io_error(FOR_IOACT_NONE, kConv, kConv, u.lub);
    u.lub->name = nullptr;
    std::printf("result %d\n", result);
  });
  EXPECT_EQ(r.err, "vidive: error (63): output conversion error, unit 10, file out.txt\r\n");
  EXPECT_EQ(r.out, "result 63\n");
  EXPECT_EQ(r.status, 0);
}

TEST(IoErrorDispatch, SystemErrorLineComesBeforeTheReport) {
  auto r = zt::run_child([] {
    UnitInStatement u(11);
    u.lub->os_error = 2;
    for__io_error(FOR_IOACT_NONE, kConv, kConv, u.lub);
    u.lub->os_error = 0xFFFF;
    for__io_error(FOR_IOACT_NONE, kConv, kConv, u.lub);
  });
  const std::string report = "vidive: error (63): output conversion error, unit 11, file \"Unknown\"\r\n";
  EXPECT_EQ(r.err.substr(0, 8), "vidive: ");
  EXPECT_NE(r.err.find("\r\n" + report + "vidive: FormatMessage failed for sysmem message number 65535" +
                       report),
            std::string::npos)
      << r.err;
}

TEST(IoErrorDispatch, EndOfFileSetsAtEofUnlessAltCompatWithoutEndfile) {
  struct Case { std::uint32_t status; bool at_eof; };
  const Case cases[] = {{0, true},
                        {lub_status::ALT_COMPAT, false},
                        {lub_status::ALT_COMPAT | lub_status::AFTER_ENDFILE, true}};
  for (const Case& c : cases) {
    UnitInStatement u(12);
    u.lub->status_flags |= UHE | c.status | (c.at_eof ? 0 : lub_status::AT_EOF);
    EXPECT_EQ(for__io_error(FOR_IOACT_NONE, kEof, kEof, u.lub), -1);
    EXPECT_EQ((u.lub->status_flags & lub_status::AT_EOF) != 0, c.at_eof);
  }
}

// An error never drops a record that a non-advancing WRITE left open: the
// pending record stays pending, and one the failing statement had taken
// over to continue is handed back.
TEST(IoErrorDispatch, FormattedErrorKeepsTheOpenRecordPending) {
  struct Case {
    const char* what;
    std::uint8_t pending_before;
    std::uint32_t status;
    std::uint8_t pending_after;
  };
  const Case cases[] = {
      {"pending record of the unit", 1, 0, 1},
      {"record taken over by the failing statement", 0, lub_status::CONTINUES_RECORD, 1},
      {"no open record", 0, 0, 0},
  };
  for (for_cond_t code : {kReadErr, kConv}) {
    for (const Case& c : cases) {
      for_shared_file sf{};
      UnitInStatement u(13);
      u.lub->status_flags |= UHE | lub_status::FORMATTED | c.status;
      u.lub->share = &sf;
      sf.out_pending = c.pending_before;
      if (c.pending_before) sf.pending_lub = u.lub;
      for__io_error(FOR_IOACT_NONE, code, code, u.lub);
      EXPECT_EQ(sf.out_pending, c.pending_after) << c.what << " " << std::hex << code;
      EXPECT_EQ(sf.pending_lub, c.pending_after ? u.lub : nullptr) << c.what;
      EXPECT_EQ(u.lub->status_flags & lub_status::CONTINUES_RECORD, 0u) << c.what;
      u.lub->share = nullptr;
    }
  }
}

TEST(IoErrorCleanUp, EndStatementReleasesTheUnit) {
  UnitInStatement u(14);
  u.lub->status_flags |= UHE;
  EXPECT_EQ(for__io_error(FOR_IOACT_END_STATEMENT, kReadErr, kReadErr, u.lub), 39);
  EXPECT_EQ(u.block.lub, nullptr);
  LUB* again = nullptr;
  for_stmt_block blk{};
  EXPECT_EQ(lub_get(14, &again, &blk, FOR_STMT_READ), 0u);  // not busy any more
  EXPECT_EQ(again, u.lub);
}

TEST(IoErrorCleanUp, DiscardLeavesUnitUnconnectedWithNumberAndBlock) {

  char path[] = "/tmp/zz_discard_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  UnitInStatement u(15);
  LUB* lub = u.lub;
  lub->status_flags |= UHE | lub_status::CONNECTED | lub_status::FORMATTED;
  lub->handle = plat::open_file(path, plat::kGenericRead, plat::kShareRead, plat::kOpenExisting, 0);
  ASSERT_NE(lub->handle, plat::kInvalidHandle);
  for__get_vm(64, 0, reinterpret_cast<void**>(&lub->buf));
  for__get_vm(16, 0, reinterpret_cast<void**>(&lub->name));
  std::strcpy(lub->name, "x.dat");
  lub->name_len = 5;
  for__get_vm(128, 0, &lub->formatted_block);
  lub->recl = 80;

  EXPECT_EQ(for__io_error(FOR_IOACT_DISCARD, FOR_S_OPEFAI, FOR_S_OPEFAI, lub), 30);
  EXPECT_EQ(lub->unit, 15);
  EXPECT_EQ(lub->stmt_block, nullptr);  // released: the statement is over
  EXPECT_EQ(lub->status_flags, 0u);
  EXPECT_EQ(lub->name, nullptr);
  EXPECT_EQ(lub->buf, nullptr);
  EXPECT_EQ(lub->recl, 0);
  EXPECT_EQ(for__lub_table[lub_slot_of(15)].lub, lub);
  EXPECT_EQ(for__lub_table[lub_slot_of(15)].busy, 0);
  // The handle was closed: the file can be opened deny-all again.
  plat::Handle h = plat::open_file(path, plat::kGenericRead, 0, plat::kOpenExisting, 0);
  EXPECT_NE(h, plat::kInvalidHandle);
  plat::close_file(h);
  unlink(path);
}

TEST(IoErrorCleanUp, UnknownActionIsAConsistencyFailure) {
  auto r = zt::run_child([] {
    UnitInStatement u(16);
    u.lub->status_flags |= UHE;
    for__io_error(7, kReadErr, kReadErr, u.lub);
  });
  EXPECT_NE(r.err.find("vidive: severe (8): internal consistency check failure, file for_diags, line "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.status, 8);
}

TEST(LastError, ErrsnsReturnsAndClearsTheRecord) {
  {
    UnitInStatement u(17);
    u.lub->status_flags |= UHE;
    u.lub->os_error = 3;
    for__io_error(FOR_IOACT_NONE, kReadErr, kReadErr, u.lub);
  }
  std::int32_t n = -9, os = -9, z1 = -9, unit = -9, z2 = -9;
  for_errsns(&n, &os, &z1, &unit, &z2);
  EXPECT_EQ(n, 39);
  EXPECT_EQ(os, 3);
  EXPECT_EQ(z1, 0);
  EXPECT_EQ(unit, 17);
  EXPECT_EQ(z2, 0);
  for_errsns(&n, nullptr, nullptr, &unit, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(unit, 0);
}

TEST(LastError, ErrsnsWordFormTruncates) {
  for__last_error = {0xC0000027, 0x12345, 0, 0x10000 + 7, 0};
  std::int16_t n, os, unit;
  for_errsns_w(&n, &os, nullptr, &unit, nullptr);
  EXPECT_EQ(n, 39);
  EXPECT_EQ(os, 0x2345);
  EXPECT_EQ(unit, 7);
  EXPECT_EQ(for__last_error.code, 0u);
}

TEST(LastError, GerrorTexts) {
  char buf[80];
  // Cleared record: all NULs.
  for__last_error = {};
  std::memset(buf, 'x', sizeof buf);
  for__gerror(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));

  // Catalog text with the unit and its file name; the CR LF stays.
  {
    UnitInStatement u(18);
    u.lub->name = const_cast<char*>("in.dat");
    lub_release(18, 0);
    for__last_error = {kEof, 0, 0, 18, 0};
    std::memset(buf, 'x', sizeof buf);
    for__gerror(buf, sizeof buf);
    EXPECT_STREQ(buf, "end-of-file during read, unit 18, file in.dat\r\n");
    EXPECT_EQ(buf[sizeof buf - 1], '\0');
    u.lub->name = nullptr;
  }

  // A text as long as the buffer fills it without a terminator.
  for__last_error = {kEof, 0, 0, 99, 0};
  char small[10];
  for__gerror(small, sizeof small);
  EXPECT_EQ(std::string(small, sizeof small), "end-of-fil");
  EXPECT_EQ(small[9], 'l');
}

// What a template reads once each conversion has a value of its own kind:
// integer conversions take the number, text conversions the text, each
// once; conversions beyond them show 0 and nothing. %c shows a question
// mark for a number that is not a printable character.
std::string filled(const char* tmpl, std::int32_t number, const std::string& text) {
  std::string out;
  int ints = 0, texts = 0;
  for (const char* p = tmpl; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* q = p + 1;
    while (*q == '.' || *q == '*' || *q == 'l') ++q;
    const std::int32_t n = ints++ == 0 ? number : 0;
    char buf[32];
    switch (*q) {
      case 'd': std::snprintf(buf, sizeof buf, "%d", n); out += buf; break;
      case 'x': std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(n)); out += buf; break;
      case 'c': out += n >= 0x20 && n < 0x7F ? static_cast<char>(n) : '?'; break;
      case 's': --ints; if (texts++ == 0) out += text; break;
      default: ADD_FAILURE() << "conversion %" << *q << " in " << tmpl;
    }
    p = q;
  }
  return out;
}

bool has_inserts(const for_msg_row& row) { return std::strchr(row.text, '%') != nullptr; }

// Every row with inserts, reported by the dispatcher for unit 10 on in.dat:
// the unit rows read the unit and its file, the consistency-check row the
// module and line where the failure was found, and no row takes a value of
// the wrong kind.
TEST(IoErrorInserts, EveryRowIsReportedWithTheInsertsItsConversionsAsk) {
  int rows = 0;
  for (const for_msg_row& row : for__msg_catalog) {
    if (!has_inserts(row)) continue;
    ++rows;
    const bool bug = row.code == FOR_S_BUG_CHECK;
    auto r = zt::run_child([&] {
      for__bug_check_code("for_probe", 77);
      UnitInStatement u(10);
      u.lub->name = const_cast<char*>("in.dat");
      for__io_error(FOR_IOACT_NONE, row.code, row.code, u.lub);
      u.lub->name = nullptr;
    });
    const std::uint32_t sev = for__diag_severity_index(for_cond_severity(row.code));
    const std::string expected = std::string(for__diag_prefix(sev)) + " (" +
                                 std::to_string(for_cond_number(row.code)) + "): " +
                                 (bug ? filled(row.text, 77, "for_probe") : filled(row.text, 10, "in.dat"));
    EXPECT_TRUE(r.exited()) << std::hex << row.code << " signal " << std::dec << r.signal;
    EXPECT_EQ(r.err, expected) << std::hex << row.code;
  }
  EXPECT_GT(rows, 100);
}

// The same rows as GERROR describes them from the last-error record.
TEST(IoErrorInserts, EveryRowIsDescribedByGerrorWithItsOwnInserts) {
  UnitInStatement u(18);
  u.lub->name = const_cast<char*>("in.dat");
  lub_release(18, 0);
  for__bug_check_code("for_probe", 77);
  for (const for_msg_row& row : for__msg_catalog) {
    if (!has_inserts(row)) continue;
    for__last_error = {row.code, 0, 0, 18, 0};
    char buf[400];
    std::memset(buf, 'x', sizeof buf);
    for__gerror(buf, sizeof buf);
    const bool bug = row.code == FOR_S_BUG_CHECK;
    EXPECT_EQ(std::string(buf), bug ? filled(row.text, 77, "for_probe") : filled(row.text, 18, "in.dat"))
        << std::hex << row.code;
  }
  u.lub->name = nullptr;
}

// The system error word holds the platform's own error numbers: GERROR
// describes it with the text the report's system-error line shows, and
// falls back to the catalog text when the system has none.
TEST(LastError, GerrorTakesSystemTextFromThePlatformTable) {
  struct Case { std::uint32_t os_error; const char* text; };
  const Case cases[] = {
      {112, "There is not enough space on the disk.\r\n"},
      {5, "Access is denied.\r\n"},
      {109, "The pipe has been ended.\r\n"},
      {0x20000000u | 77, "error during write, unit 99, file \r\n"},
      {0, "error during write, unit 99, file \r\n"},
  };
  for (const Case& c : cases) {
    for__last_error = {FOR_S_ERRDURWRI, c.os_error, 0, 99, 0};
    char buf[120];
    for__gerror(buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.os_error;
  }
}

TEST(LookupFailure, ReturnedWithIostatReportedWithout) {
  EXPECT_EQ(for__lookup_error(FOR_S_INVLOGUNI, -6, 1), 32);
  auto r = zt::run_child([] { for__lookup_error(FOR_S_INVLOGUNI, -6, 0); });
  EXPECT_EQ(r.err, "vidive: severe (32): invalid logical unit number, unit -6, file unknown\r\n");
  EXPECT_EQ(r.status, 32);
}

}  // namespace
