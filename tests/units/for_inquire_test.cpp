// The INQUIRE statement as compiled code calls it: every specifier of
// units connected by OPEN in many ways, of a unit that is not connected, of
// an invalid unit, of files by name (existing, missing, reached through
// other spellings of a connected unit's name), the storage of results of
// every width, and the errors of the keyword list. Every scenario runs in a
// child process, which owns its unit table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_inquire.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "units/inquire_calls.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::Keys;
using zt::open_unit_stmt;

// Runs INQUIRE in child processes, prints the answers as text and compares that text in the
// parent. The central test is a table: setups() says how each unit is connected, kRows what each
// specifier should answer, and a label in brackets ties the two together in the output. The other
// tests ask by file name or build item lists by hand, to check the storage of results, refused
// lists and the state of the unit afterwards. Their variables start with a recognisable value such
// as 7 or #, which shows whether anything was stored.
constexpr std::uint32_t kIostat = for_cw::ERR_OR_IOSTAT;
// Control-word bits that change how missing information is reported. With bit 18 the NUMBER of an
// unconnected unit is -1 instead of the unit asked for; with bits 18 and 27 together its NAME is
// UNKNOWN instead of blank.
constexpr std::uint32_t kBit18 = 1u << 18, kBit27 = 1u << 27, kBit30 = 1u << 30;

// for_rtl_finish_ runs after the body, so a body may leave its units open. An error that ends the
// process inside the body skips it.
zt::ChildResult child(const std::function<void()>& body) {
  return zt::run_child([&] {
    body();
    for_rtl_finish_();
  });
}

// Looks into the unit table without lub_get, so it neither holds the unit nor needs a release. The
// result is null when the slot has no LUB.
LUB* lub_of(int unit) { return for__lub_table[lub_slot_of(unit)].lub; }

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
}

// WRITE (unit, '(A)', REC=rec) text
std::int32_t write_record(std::int32_t unit, std::int32_t rec, const std::string& text) {
  for_fmt_text f{3, "(A)"};
  zt::Items it;
  it.chars(text.data(), static_cast<std::uint32_t>(text.size())).end();
  for_stmt_block blk{};
  return for_write_dir_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIostat, it.desc(), it.args(), rec,
                           &f);
}

// ---------------------------------------------------------------------------
// Connected units: each set-up connects one unit (and may use it); the
// table says what INQUIRE answers. "@" in an expected text is the set-up's
// file name, "%" the name the unit holds.

struct UnitSetup {
  // Names the section in the child's output, the data file label.dat and the rows of kRows that
  // belong to it, so it must be unique.
  const char* label;
  std::int32_t unit;
  // Used for the INQUIRE only; the control word of an OPEN is chosen inside connect.
  std::uint32_t inquire_cw;
  // Runs in the child. The statuses it prints, under names such as open or rewind, can be tested
  // by rows just like specifiers.
  std::function<void(const std::string& file)> connect;
};

struct Row {
  const char* setup;
  const char* spec;
  const char* expected;
};

std::vector<UnitSetup> setups() {
  // Everything is captured by copy, because the returned function runs after setups() has ended.
  // The file name is added first, then more appends the keywords that make the set-up special.
  auto open_with = [](int unit, std::function<void(Keys&)> more, std::uint32_t cw = kIostat) {
    return [=](const std::string& f) {
      Keys k;
      k.text(13, f);
      more(k);
      std::printf("open=%d\n", open_unit_stmt(unit, k, cw));
    };
  };
  return {
      {"formatted", 10, kIostat, open_with(10, [](Keys&) {})},
      {"unformatted", 11, kIostat, open_with(11, [](Keys& k) { k.text(15, "unformatted"); })},
      {"direct", 12, kIostat,
       [](const std::string& f) {
         Keys k;
         // Record length 8, and record 3 is the only one written. NEXTREC is then 3 + 1 = 4.
         k.text(13, f).text(2, "DIRECT").text(15, "FORMATTED").number(21, 8);
         std::printf("open=%d\n", open_unit_stmt(12, k));
         std::printf("write=%d\n", write_record(12, 3, "abc"));
       }},
      {"relative", 13, kIostat,
       open_with(13, [](Keys& k) {
         k.text(2, "direct").number(21, 4).text(18, "RELATIVE").text(52, "VAXD");
       })},
      {"binary", 14, kIostat, open_with(14, [](Keys& k) { k.text(15, "BINARY"); })},
      {"big-endian", 15, kIostat,
       open_with(15, [](Keys& k) {
         k.text(15, "UNFORMATTED").text(52, "BIG_ENDIAN").text(23, "SEGMENTED");
       })},
      {"options", 16, kIostat,
       open_with(16, [](Keys& k) {
         // The values differ from what the unit named formatted answers by default, for example
         // ZERO against NULL for BLANK, so an answer that ignored the OPEN would show.
         k.text(6, "ZERO").text(59, "QUOTE").text(8, "FORTRAN").text(68, "DENYRW");
         k.text(71, "YES").text(61, "REWIND").text(60, "YES");
       }, kIostat | kBit18)},
      {"read-only", 17, kIostat,
       [](const std::string& f) {
         write_file(f, "x\r\n");
         Keys k;
         k.text(13, f).text(58, "READ").text(59, "APOSTROPHE").text(23, "STREAM_CR");
         std::printf("open=%d\n", open_unit_stmt(17, k));
       }},
      {"write-only", 18, kIostat,
       open_with(18, [](Keys& k) { k.text(58, "WRITE").text(61, "APPEND").text(68, "DENYNONE"); })},
      {"after-read", 19, kIostat,
       [](const std::string& f) {
         // Two lines are there and one is read. The unit then stands between the start and the end
         // of the file, hence UNDEFINED for POSITION.
         write_file(f, "one\r\ntwo\r\n");
         Keys k;
         k.text(13, f).text(61, "REWIND");
         std::printf("open=%d\n", open_unit_stmt(19, k));
         std::string line;
         std::printf("read=%d\n", zt::read_line(19, &line));
       }},
      {"rewound", 23, kIostat,
       [](const std::string& f) {
         // The file is opened with APPEND and then rewound, so the answer REWIND can come only
         // from the later statement, not from the OPEN.
         write_file(f, "one\r\n");
         Keys k;
         k.text(13, f).text(61, "APPEND");
         std::printf("open=%d\n", open_unit_stmt(23, k));
         for_stmt_block blk{};
         std::printf("rewind=%d\n", for_rewind(&blk, 23, kIostat));
       }},
      {"defined", 24, kIostat,
       [](const std::string&) {
         // 10 records of 20 two-byte words, so RECL answers 40. No statement has used the unit
         // yet: OPENED is 0 although DIRECT is already YES.
         for_stmt_block blk{};
         std::printf("define=%d\n", for_define_file(&blk, 24, kIostat, 10, 20, nullptr, 0));
       }},
      {"defined-used", 25, kIostat,
       [](const std::string&) {
         // The same definition followed by a first use. FIND positions the unit at record 2
         // without reading it, so NEXTREC is 2 and not 3.
         for_stmt_block blk{};
         std::printf("define=%d\n", for_define_file(&blk, 25, kIostat, 10, 20, nullptr, 0));
         // FIND connects the unit to fort.25 in the current directory.
         std::printf("find=%d\n", for_find(&blk, 25, kIostat, 2));
       }},
      {"scratch", 20, kIostat,
       [](const std::string&) {
         // No file name is given, so the run-time library chooses one. NAME has to repeat the name
         // held by the unit, while NAMED still answers 0.
         Keys k;
         k.text(26, "SCRATCH");
         std::printf("open=%d\n", open_unit_stmt(20, k));
       }},
      {"device", 21, kIostat,
       [](const std::string&) {
         Keys k;
         k.text(13, "nul");
         std::printf("open=%d\n", open_unit_stmt(21, k));
       }},
      {"console", 6, kIostat, [](const std::string&) { zt::write_line(6, "hello"); }},
      {"logical-one", 22, kIostat,
       [](const std::string& f) {
         Keys k;
         k.text(13, f);
         std::printf("open=%d\n", open_unit_stmt(22, k));
         // Set by hand in the connected LUB, this flag turns the value stored for true in OPENED,
         // EXIST and NAMED from -1 into 1.
         lub_of(22)->option_flags |= lub_option::LOGICAL_ONE;
       }},
      {"unconnected", 30, kIostat, [](const std::string&) {}},
      {"unconnected-compat", 31, kIostat | kBit18 | kBit27, [](const std::string&) {}},
      {"invalid-unit", -7, kIostat, [](const std::string&) {}},
  };
}

// Each row is looked up by set-up and specifier, so the order does not matter. Logical answers
// appear as numbers: 0 for false and, unless LOGICAL_ONE is set, -1 for true. A valid unit that
// was never connected and an invalid one differ: EXIST is -1 against 0, NUMBER is the unit against
// 0, and BUFFERED is UNKNOWN against NO.
const Row kRows[] = {
    // A default formatted sequential unit: every specifier.
    {"formatted", "status", "0"},
    {"formatted", "ACCESS", "SEQUENTIAL"},
    {"formatted", "BLANK", "NULL"},
    {"formatted", "CARRIAGECONTROL", "LIST"},
    {"formatted", "FORM", "FORMATTED"},
    {"formatted", "ORGANIZATION", "SEQUENTIAL"},
    {"formatted", "RECL", "132"},
    {"formatted", "RECORDTYPE", "STREAM_LF"},
    {"formatted", "EXIST", "-1"},
    {"formatted", "NAMED", "-1"},
    {"formatted", "NEXTREC", "0"},
    {"formatted", "NUMBER", "10"},
    {"formatted", "OPENED", "-1"},
    {"formatted", "DIRECT", "NO"},
    {"formatted", "FORMATTED", "YES"},
    {"formatted", "KEYED", "NO"},
    {"formatted", "NAME", "@"},
    {"formatted", "SEQUENTIAL", "YES"},
    {"formatted", "UNFORMATTED", "NO"},
    {"formatted", "BLOCKSIZE", "8192"},
    {"formatted", "CONVERT", "NATIVE"},
    {"formatted", "ACTION", "READWRITE"},
    {"formatted", "DELIM", "NONE"},
    {"formatted", "PAD", "NO"},  // PAD_YES follows control-word bit 18 of the OPEN
    {"formatted", "POSITION", "ASIS"},
    {"formatted", "READ", "YES"},
    {"formatted", "READWRITE", "YES"},
    {"formatted", "WRITE", "YES"},
    {"formatted", "MODE", "READWRITE"},
    {"formatted", "SHARE", "UNKNOWN"},
    {"formatted", "BINARY", "NO"},
    {"formatted", "BUFFERED", "NO"},
    // Default unformatted sequential.
    {"unformatted", "FORM", "UNFORMATTED"},
    {"unformatted", "RECORDTYPE", "VARIABLE"},
    {"unformatted", "RECL", "510"},
    {"unformatted", "CARRIAGECONTROL", "NONE"},
    {"unformatted", "FORMATTED", "NO"},
    {"unformatted", "UNFORMATTED", "YES"},
    {"unformatted", "BLANK", "UNKNOWN"},
    {"unformatted", "DELIM", "UNDEFINED"},
    {"unformatted", "CONVERT", "NATIVE"},
    // Formatted direct, after a WRITE of record 3.
    {"direct", "write", "0"},
    {"direct", "ACCESS", "DIRECT"},
    {"direct", "DIRECT", "YES"},
    {"direct", "SEQUENTIAL", "NO"},
    {"direct", "NEXTREC", "4"},
    {"direct", "RECL", "8"},
    {"direct", "RECORDTYPE", "FIXED"},
    {"direct", "CARRIAGECONTROL", "NONE"},
    {"direct", "POSITION", "UNDEFINED"},
    {"direct", "FORM", "FORMATTED"},
    // Unformatted direct, relative organization, VAX D conversion.
    {"relative", "ORGANIZATION", "RELATIVE"},
    {"relative", "FORM", "UNFORMATTED"},
    {"relative", "RECL", "4"},
    {"relative", "NEXTREC", "1"},
    {"relative", "CONVERT", "VAXD"},
    // Binary.
    {"binary", "FORM", "BINARY"},
    {"binary", "BINARY", "YES"},
    {"binary", "FORMATTED", "NO"},
    {"binary", "UNFORMATTED", "NO"},
    {"binary", "RECORDTYPE", "STREAM"},
    {"binary", "RECL", "65536"},
    {"big-endian", "CONVERT", "BIG_ENDIAN"},
    {"big-endian", "RECORDTYPE", "SEGMENTED"},
    // The specifiers that OPEN may set on a formatted unit.
    {"options", "BLANK", "ZERO"},
    {"options", "DELIM", "QUOTE"},
    {"options", "CARRIAGECONTROL", "FORTRAN"},
    {"options", "SHARE", "DENYRW"},
    {"options", "BUFFERED", "YES"},
    {"options", "POSITION", "REWIND"},
    {"options", "PAD", "YES"},
    {"read-only", "ACTION", "READ"},
    {"read-only", "MODE", "READ"},
    {"read-only", "READ", "YES"},
    {"read-only", "WRITE", "NO"},
    {"read-only", "READWRITE", "NO"},
    {"read-only", "DELIM", "APOSTROPHE"},
    {"read-only", "RECORDTYPE", "STREAM_CR"},
    {"write-only", "ACTION", "WRITE"},
    {"write-only", "READ", "NO"},
    {"write-only", "WRITE", "YES"},
    {"write-only", "READWRITE", "NO"},
    {"write-only", "POSITION", "APPEND"},
    {"write-only", "SHARE", "DENYNONE"},
    {"rewound", "rewind", "0"},
    {"rewound", "POSITION", "REWIND"},
    // DEFINE FILE before and after the unit's first statement connected it.
    {"defined", "define", "0"},
    {"defined", "OPENED", "0"},
    {"defined", "KEYED", "NO"},
    {"defined", "DIRECT", "YES"},
    {"defined", "RECL", "40"},
    {"defined", "ACCESS", "UNKNOWN"},
    {"defined-used", "find", "0"},
    {"defined-used", "OPENED", "-1"},
    {"defined-used", "ACCESS", "DIRECT"},
    {"defined-used", "FORM", "UNFORMATTED"},
    {"defined-used", "NAME", ""},
    {"defined-used", "NEXTREC", "2"},
    {"defined-used", "RECL", "40"},
    {"after-read", "read", "0"},
    {"after-read", "POSITION", "UNDEFINED"},
    // NAME and NAMED of a scratch file, a device and the console.
    {"scratch", "NAME", "%"},
    {"scratch", "NAMED", "0"},
    {"scratch", "OPENED", "-1"},
    {"device", "NAME", "nul"},
    {"device", "NAMED", "-1"},
    {"device", "BUFFERED", "NO"},
    {"console", "NAME", "CONOUT$"},
    {"console", "NAMED", "-1"},
    {"console", "NUMBER", "6"},
    {"console", "CARRIAGECONTROL", "LIST"},
    {"logical-one", "OPENED", "1"},
    {"logical-one", "EXIST", "1"},
    {"logical-one", "NAMED", "1"},
    // A unit that was never connected.
    {"unconnected", "status", "0"},
    {"unconnected", "EXIST", "-1"},
    {"unconnected", "OPENED", "0"},
    {"unconnected", "NUMBER", "30"},
    {"unconnected", "NAMED", "0"},
    {"unconnected", "NAME", ""},
    {"unconnected", "ACCESS", "UNKNOWN"},
    {"unconnected", "FORM", "UNKNOWN"},
    {"unconnected", "BLANK", "UNKNOWN"},
    {"unconnected", "CARRIAGECONTROL", "UNKNOWN"},
    {"unconnected", "RECORDTYPE", "UNKNOWN"},
    {"unconnected", "ORGANIZATION", "UNKNOWN"},
    {"unconnected", "DIRECT", "UNKNOWN"},
    {"unconnected", "KEYED", "UNKNOWN"},
    {"unconnected", "SEQUENTIAL", "UNKNOWN"},
    {"unconnected", "FORMATTED", "UNKNOWN"},
    {"unconnected", "UNFORMATTED", "UNKNOWN"},
    {"unconnected", "RECL", "0"},
    {"unconnected", "NEXTREC", "0"},
    {"unconnected", "BLOCKSIZE", "0"},
    {"unconnected", "CONVERT", "UNKNOWN"},
    {"unconnected", "ACTION", "UNDEFINED"},
    {"unconnected", "MODE", "UNKNOWN"},
    {"unconnected", "DELIM", "UNDEFINED"},
    {"unconnected", "PAD", "YES"},
    {"unconnected", "POSITION", "UNDEFINED"},
    {"unconnected", "READ", "UNKNOWN"},
    {"unconnected", "WRITE", "UNKNOWN"},
    {"unconnected", "READWRITE", "UNKNOWN"},
    {"unconnected", "SHARE", "UNKNOWN"},
    {"unconnected", "BINARY", "UNKNOWN"},
    {"unconnected", "BUFFERED", "UNKNOWN"},
    {"unconnected-compat", "NUMBER", "-1"},
    {"unconnected-compat", "ACCESS", "UNDEFINED"},
    {"unconnected-compat", "FORM", "UNDEFINED"},
    {"unconnected-compat", "BLANK", "UNDEFINED"},
    {"unconnected-compat", "NAME", "UNKNOWN"},
    {"unconnected-compat", "CARRIAGECONTROL", "UNKNOWN"},
    // An invalid unit number is no unit, and no error.
    {"invalid-unit", "status", "0"},
    {"invalid-unit", "EXIST", "0"},
    {"invalid-unit", "OPENED", "0"},
    {"invalid-unit", "NUMBER", "0"},
    {"invalid-unit", "NAMED", "0"},
    {"invalid-unit", "NAME", ""},
    {"invalid-unit", "PAD", "YES"},
    {"invalid-unit", "BUFFERED", "NO"},
};

TEST(Inquire, EverySpecifierOfUnitsConnectedInManyWays) {
  zt::TempDir d;
  const std::vector<UnitSetup> all = setups();
  auto r = child([&] {
    // Files named without a directory, such as fort.25 of defined-used, land in the temporary
    // directory this way.
    if (::chdir(d.file("").c_str()) != 0) std::abort();
    for (const UnitSetup& s : all) {
      std::printf("[%s]\n", s.label);
      s.connect(d.file(std::string(s.label) + ".dat"));
      const zt::InquireAll a = zt::inquire_all(s.unit, s.inquire_cw);
      LUB* u = s.unit >= 0 ? lub_of(s.unit) : nullptr;
      // The doubled percent sign prints as one, so the unit's own name arrives under the key % and
      // can stand in for that mark in kRows. A negative unit has no slot to look up and prints an
      // empty name.
      std::printf("%%=%s\n%s", u && u->name ? u->name : "", zt::answer_lines(a).c_str());
    }
  });
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::map<std::string, std::string>> got;
  for (const UnitSetup& s : all) {
    const std::string head = std::string("[") + s.label + "]\n";
    const std::size_t at = r.out.find(head);
    ASSERT_NE(at, std::string::npos) << s.label << "\n" << r.out;
    // A section ends before the next line that starts with a bracket. For the last section next is
    // npos; the subtraction still leaves a count far beyond the text, and substr cuts it to what
    // is there.
    const std::size_t next = r.out.find("\n[", at + head.size());
    got[s.label] = zt::parse_answer_lines(r.out.substr(at + head.size(), next - at - head.size()));
  }
  for (const Row& row : kRows) {
    std::string want = row.expected;
    if (want == "@") want = d.file(std::string(row.setup) + ".dat");
    if (want == "%") want = got[row.setup]["%"];
    EXPECT_EQ(got[row.setup][row.spec], want) << row.setup << " " << row.spec;
  }
  // Without this check the scratch row would also pass if NAME and the unit's name were both
  // empty.
  EXPECT_NE(got["scratch"]["%"].find("/FOR"), std::string::npos) << got["scratch"]["%"];
  // Set-ups that run no OPEN, such as console or defined, print no open line. count tests for it
  // without adding an empty entry, as the [] operator would.
  for (const UnitSetup& s : all)
    if (got[s.label].count("open")) EXPECT_EQ(got[s.label]["open"], "0") << s.label;
}

TEST(Inquire, AnUnconnectedUnitStaysAllocatedAndUnconnected) {
  auto r = child([&] {
    // Nothing has used unit 40 before. The expected 0;1;0;0; reads: INQUIRE succeeded, the unit
    // now has a LUB, it is not connected, and the later OPEN succeeded.
    const zt::InquireAll a = zt::inquire_all(40, kIostat);
    LUB* u = lub_of(40);
    std::printf("%d;%d;%d;", a.status, u != nullptr,
                u != nullptr && (u->status_flags & lub_status::CONNECTED) != 0);
    // The unit is free again: OPEN works on it.
    zt::TempDir d;
    Keys k;
    k.text(13, d.file("x"));
    std::printf("%d;", open_unit_stmt(40, k));
  });
  EXPECT_EQ(r.out, "0;1;0;0;") << r.err;
}

// ---------------------------------------------------------------------------
// By file.

TEST(Inquire, AFileNoUnitHasOpenAndAMissingFile) {
  zt::TempDir d;
  const std::string f = d.file("there.dat"), g = d.file("missing.dat");
  write_file(f, "x");
  auto r = child([&] {
    std::printf("[plain]\n%s", zt::answer_lines(zt::inquire_all(-1, kIostat, f.c_str())).c_str());
    // The same existing file is asked about with more bits set, so differences from the plain
    // section come from the bits alone: NUMBER is -1 instead of 0, NAMED 1 instead of -1, and NAME
    // is UNKNOWN instead of the path.
    const std::uint32_t compat = kIostat | kBit18 | kBit27 | kBit30;
    std::printf("[compat]\n%s", zt::answer_lines(zt::inquire_all(-1, compat, f.c_str())).c_str());
    std::printf("[missing]\n%s", zt::answer_lines(zt::inquire_all(-1, kIostat, g.c_str())).c_str());
    std::printf("[nofile]\n%s", zt::answer_lines(zt::inquire_all(-1, kIostat)).c_str());
    std::printf("[device]\n%s", zt::answer_lines(zt::inquire_all(-1, kIostat, "NUL")).c_str());
  });
  ASSERT_EQ(r.status, 0) << r.err;
  auto part = [&](const char* label) {
    const std::string head = std::string("[") + label + "]\n";
    const std::size_t at = r.out.find(head);
    const std::size_t next = r.out.find("\n[", at + head.size());
    return zt::parse_answer_lines(r.out.substr(at + head.size(), next - at - head.size()));
  };
  auto plain = part("plain"), compat = part("compat"), missing = part("missing");
  auto nofile = part("nofile"), device = part("device");
  // No unit has the file, so most questions about a connection get UNKNOWN or 0. ACTION with
  // UNDEFINED, PAD with YES and BUFFERED with NO are the exceptions among these.
  const std::map<std::string, std::string> want_plain = {
      {"status", "0"},       {"EXIST", "-1"},   {"OPENED", "0"},     {"NAMED", "-1"},
      {"NUMBER", "0"},       {"NAME", f},       {"ACCESS", "UNKNOWN"}, {"FORM", "UNKNOWN"},
      {"CARRIAGECONTROL", "UNKNOWN"}, {"BUFFERED", "NO"}, {"PAD", "YES"}, {"RECL", "0"},
      {"ACTION", "UNDEFINED"}, {"SEQUENTIAL", "UNKNOWN"}, {"DIRECT", "UNKNOWN"},
  };
  for (const auto& [k, v] : want_plain) EXPECT_EQ(plain[k], v) << "plain " << k;
  const std::map<std::string, std::string> want_compat = {
      {"NUMBER", "-1"}, {"NAMED", "1"}, {"ACCESS", "UNDEFINED"}, {"FORM", "UNDEFINED"},
      {"CARRIAGECONTROL", "UNDEFINED"}, {"NAME", "UNKNOWN"}, {"EXIST", "-1"},
  };
  for (const auto& [k, v] : want_compat) EXPECT_EQ(compat[k], v) << "compat " << k;
  EXPECT_EQ(missing["EXIST"], "0");
  // Having a name does not depend on the file being there: NAMED is true and NAME repeats the path
  // although EXIST is 0.
  EXPECT_EQ(missing["NAMED"], "-1");
  EXPECT_EQ(missing["NAME"], g);
  EXPECT_EQ(missing["OPENED"], "0");
  EXPECT_EQ(nofile["EXIST"], "0");
  EXPECT_EQ(nofile["NAMED"], "0");
  EXPECT_EQ(nofile["NAME"], "");
  EXPECT_EQ(device["EXIST"], "-1");
  EXPECT_EQ(device["OPENED"], "0");
}

// INQUIRE (FILE=spelling, OPENED=, NUMBER=, NAME=) after chdir into dir.
std::string opened_by(const char* spelling, const char* defaultfile = nullptr) {
  // Joins three answers into one string. For a file that unit 10 has open it is -1,10 and the name
  // given at OPEN, whatever spelling was asked. at throws if an answer is absent, so a gap cannot
  // pass for a blank.
  const zt::InquireAll a = zt::inquire_all(-1, kIostat, spelling, defaultfile);
  return a.answer.at("OPENED") + "," + a.answer.at("NUMBER") + "," + a.answer.at("NAME");
}

TEST(Inquire, TheSameFileUnderOtherSpellingsOfItsName) {
  zt::TempDir d;
  const std::string f = d.file("a.dat");
  ::mkdir(d.file("sub").c_str(), 0700);
  // This file exists but no unit has it, so the answer 0,0 depends on which file it is, not on the
  // file being absent.
  write_file(d.file("b.dat"), "other");
  auto r = child([&] {
    Keys k;
    k.text(13, f);
    std::printf("open=%d\n", open_unit_stmt(10, k));
    if (::symlink(f.c_str(), d.file("link.dat").c_str()) != 0) std::printf("no symlink\n");
    // From sub, the name ../a.dat and the absolute path given at OPEN are different texts for one
    // file, so comparing strings as they stand would not find the unit.
    if (::chdir(d.file("sub").c_str()) != 0) std::printf("no chdir\n");
    const std::string dir = d.file("");
    // The defaultfile case needs its directory, because a bare a.dat would mean a file in sub. The
    // backslash case expects that character to separate directories as a slash does. In the last
    // case A.DAT is expected to be a different file from a.dat.
    const struct { const char* label; std::string name; const char* df; } cases[] = {
        {"absolute", f, nullptr},
        {"relative", "../a.dat", nullptr},
        {"dot", "./../a.dat", nullptr},
        {"symlink", "../link.dat", nullptr},
        {"dotdot", dir + "sub/../a.dat", nullptr},
        {"defaultfile", "a.dat", dir.c_str()},
        {"backslash", "..\\a.dat", nullptr},
        {"other file", "../b.dat", nullptr},
        {"other case", "../A.DAT", nullptr},
    };
    for (const auto& c : cases)
      std::printf("%s=%s\n", c.label, opened_by(c.name.c_str(), c.df).c_str());
    // EXIST alone goes by the name: a unit whose file is gone is found only
    // when more is asked.
    std::remove(f.c_str());
    // Removing the name does not close the unit, so the inquiry by the old name still leads to
    // unit 10.
    std::printf("gone=%s\n", opened_by(f.c_str()).c_str());
    std::int32_t exist = 7;
    zt::Items it;
    it.chars(f.data(), static_cast<std::uint32_t>(f.size())).keyword(FOR_IQ_FILE);
    // EXIST is the only result asked for. It is expected to be 0, although the question above
    // still found the connected unit under the same name.
    it.ref(FOR_TYPE_LOGICAL4, &exist).keyword(FOR_IQ_EXIST).end();
    for_stmt_block blk{};
    const std::int32_t st = for_inquire(&blk, -1, kIostat, it.desc(), it.args());
    std::printf("exist-only=%d,%d\n", st, exist);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  auto m = zt::parse_answer_lines(r.out);
  EXPECT_EQ(m["open"], "0");
  const std::string found = "-1,10," + f;
  for (const char* label : {"absolute", "relative", "dot", "symlink", "dotdot", "defaultfile",
                            "backslash"})
    EXPECT_EQ(m[label], found) << label << "\n" << r.out;
  EXPECT_EQ(m["other file"], "0,0," + d.file("b.dat"));
  // Only the first four characters are compared, which leaves open how NAME spells this file.
  EXPECT_EQ(m["other case"].substr(0, 4), "0,0,");
  EXPECT_EQ(m["gone"], found);
  EXPECT_EQ(m["exist-only"], "0,0");
}

// ---------------------------------------------------------------------------
// Results of every width, and the keyword list errors.

TEST(Inquire, ResultsTakeTheWidthOfTheirTypeAndNothingMore) {
  auto r = child([&] {
    // Byte arrays only, so there is no padding between them. v is as wide as the widest result,
    // and the four bytes on each side catch a store that starts too early or runs too far.
    struct Guarded {
      std::uint8_t before[4];
      std::uint8_t v[8];
      std::uint8_t after[4];
    };
    const std::uint8_t types[] = {FOR_TYPE_INT1,     FOR_TYPE_LOGICAL1, FOR_TYPE_INT2,
                                  FOR_TYPE_LOGICAL2, FOR_TYPE_INT4,     FOR_TYPE_LOGICAL,
                                  FOR_TYPE_INT8,     FOR_TYPE_LOGICAL8};
    for (std::uint8_t t : types) {
      Guarded g;
      std::memset(&g, 0x5A, sizeof g);
      zt::Items it;
      // The expected number -1 has all bits set, so written bytes print as ff and untouched ones
      // as 5a, whatever the byte order.
      it.ref(t, g.v).keyword(FOR_IQ_NUMBER).end();
      for_stmt_block blk{};
      // NUMBER of an unconnected unit with bit 18: -1.
      const std::int32_t st = for_inquire(&blk, 50, kIostat | kBit18, it.desc(), it.args());
      std::printf("%d:", st);
      for (std::uint8_t b : g.before) std::printf("%02x", b);
      std::printf(" ");
      for (std::uint8_t b : g.v) std::printf("%02x", b);
      std::printf(" ");
      for (std::uint8_t b : g.after) std::printf("%02x", b);
      std::printf("\n");
    }
    // A text is cut to its variable, or padded with blanks.
    char text[8];
    std::memset(text, '#', sizeof text);
    zt::Items it;
    // UNKNOWN cut to three characters at offset 2 leaves UNK there, with the marks on both sides
    // kept.
    it.chars(text + 2, 3).keyword(FOR_IQ_ACCESS).end();
    for_stmt_block blk{};
    std::int32_t st = for_inquire(&blk, 50, kIostat, it.desc(), it.args());
    std::printf("%d:%.8s\n", st, text);
    std::memset(text, '#', sizeof text);
    zt::Items it2;
    // YES is padded to five characters with two blanks. NAME then goes to a variable of length 0,
    // which must leave position 6 alone. The print is bounded to 8 characters because text has no
    // terminating zero.
    it2.chars(text, 5).keyword(FOR_IQ_PAD).chars(text + 6, 0).keyword(FOR_IQ_NAME).end();
    st = for_inquire(&blk, 50, kIostat, it2.desc(), it2.args());
    std::printf("%d:%.8s\n", st, text);
  });
  EXPECT_EQ(r.out,
            "0:5a5a5a5a ff5a5a5a5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ff5a5a5a5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ffff5a5a5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ffff5a5a5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ffffffff5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ffffffff5a5a5a5a 5a5a5a5a\n"
            "0:5a5a5a5a ffffffffffffffff 5a5a5a5a\n"
            "0:5a5a5a5a ffffffffffffffff 5a5a5a5a\n"
            "0:##UNK###\n"
            "0:YES  ###\n")
      << r.err;
}

// A bad keyword list is refused before any variable is written: OPENED
// comes first in every list and must keep its 7.
struct BadList {
  const char* label;
  // Appends the faulty item. The pointers lead to a number and an 8-byte text the item may name as
  // its target; the test checks that both come back unchanged.
  std::function<void(zt::Items&, std::int32_t*, char*)> add;
  // In these cases 8 is for a number asked into a text or a real variable, and 48 for the other
  // refusals.
  std::int32_t error;
};

TEST(Inquire, BadKeywordListsAreRefusedBeforeAnythingIsStored) {
  const BadList cases[] = {
      {"unknown code 3", [](zt::Items& it, std::int32_t* n, char*) { it.ref(9, n).keyword(3); }, 48},
      {"unknown code 72", [](zt::Items& it, std::int32_t* n, char*) { it.ref(9, n).keyword(72); }, 48},
      {"OPEN-only code STATUS", [](zt::Items& it, std::int32_t*, char* t) { it.chars(t, 4).keyword(26); }, 48},
      {"result by value",
       [](zt::Items& it, std::int32_t*, char*) { it.value(9, {0}).keyword(FOR_IQ_NUMBER); }, 48},
      {"FILE by value",
       [](zt::Items& it, std::int32_t*, char*) { it.value(9, {0}).keyword(FOR_IQ_FILE); }, 48},
      {"FILE at a null address",
       [](zt::Items& it, std::int32_t*, char*) { it.chars(nullptr, 40).keyword(FOR_IQ_FILE); }, 48},
      {"DEFAULTFILE at a null address",
       [](zt::Items& it, std::int32_t*, char*) {
         it.chars(nullptr, 40).keyword(FOR_IQ_DEFAULTFILE);
       }, 48},
      {"null result address",
       [](zt::Items& it, std::int32_t*, char*) { it.ref(9, nullptr).keyword(FOR_IQ_RECL); }, 48},
      {"null text address",
       [](zt::Items& it, std::int32_t*, char*) { it.chars(nullptr, 4).keyword(FOR_IQ_FORM); }, 48},
      {"text into an integer",
       [](zt::Items& it, std::int32_t* n, char*) { it.ref(9, n).keyword(FOR_IQ_ACCESS); }, 48},
      {"text as an array",
       [](zt::Items& it, std::int32_t*, char* t) {
         it.block_len(56, t, 8, 4).keyword(FOR_IQ_ACCESS);
       }, 48},
      {"number into a text",
       [](zt::Items& it, std::int32_t*, char* t) { it.chars(t, 4).keyword(FOR_IQ_NUMBER); }, 8},
      {"number into a real",
       [](zt::Items& it, std::int32_t* n, char*) { it.ref(26, n).keyword(FOR_IQ_RECL); }, 8},
      {"bad type code", [](zt::Items& it, std::int32_t*, char*) { it.raw(70, 3, {0}).keyword(33); }, 48},
  };
  auto r = child([&] {
    for (const BadList& c : cases) {
      for (std::int32_t unit : {10, -1}) {
        std::int32_t opened = 7, n = 7;
        char t[8];
        std::memset(t, '#', sizeof t);
        zt::Items it;
        static const char kName[] = "some.dat";
        // The length 8 leaves out the terminating zero. When asking by file this item stands
        // before OPENED, but it is an input and stores nothing.
        if (unit == -1) it.chars(kName, 8).keyword(FOR_IQ_FILE);
        // This well-formed item precedes the faulty one. If results were stored while the list was
        // still being checked, opened would lose its 7.
        it.ref(FOR_TYPE_LOGICAL4, &opened).keyword(FOR_IQ_OPENED);
        c.add(it, &n, t);
        it.end();
        for_stmt_block blk{};
        const std::int32_t st = for_inquire(&blk, unit, kIostat, it.desc(), it.args());
        // The last field is 1 when the statement block no longer refers to a LUB, which must hold
        // after a refusal by unit and by file alike.
        std::printf("%s/%d=%d,%d,%d,%.8s,%d\n", c.label, unit, st, opened, n, t,
                    blk.lub == nullptr);
      }
    }
  });
  ASSERT_EQ(r.status, 0) << r.err;
  auto m = zt::parse_answer_lines(r.out);
  for (const BadList& c : cases)
    for (int unit : {10, -1})
      EXPECT_EQ(m[std::string(c.label) + "/" + std::to_string(unit)],
                std::to_string(c.error) + ",7,7,########,1")
          << c.label << " unit " << unit;
}

TEST(Inquire, IofocusOfAConnectedUnitIsAnErrorAndTheUnitIsFreeAfterIt) {
  zt::TempDir d;
  auto r = child([&] {
    Keys k;
    k.text(13, d.file("f.dat"));
    std::printf("%d;", open_unit_stmt(10, k));
    // Unit 10 is connected and unit 11 is not. The first gives error 562 and leaves focus at 7;
    // the second stores 0 and succeeds.
    for (std::int32_t unit : {10, 11}) {
      std::int32_t focus = 7;
      zt::Items it;
      it.ref(FOR_TYPE_LOGICAL4, &focus).keyword(FOR_IQ_IOFOCUS).end();
      for_stmt_block blk{};
      const std::int32_t st = for_inquire(&blk, unit, kIostat, it.desc(), it.args());
      std::printf("%d,%d;", st, focus);
    }
    // If the failed INQUIRE still held unit 10, this WRITE would find it busy, so its status 0
    // shows that the unit was released.
    std::printf("%d;", zt::write_line(10, "still usable"));
  });
  EXPECT_EQ(r.out, "0;562,7;0,0;0;") << r.err;
}

// An unknown keyword, and a number asked into a REAL variable, which the
// report names as the internal failure it is, with the module that found it.
TEST(Inquire, ErrorsWithoutIostatAreReported) {
  struct Case {
    std::uint8_t type, keyword;
    const char* report;
  } cases[] = {
      {FOR_TYPE_INT4, 99, "(48): invalid argument to FORTRAN Run-Time Library"},
      {FOR_TYPE_REAL4, FOR_IQ_RECL,
       "(8): internal consistency check failure, file for_inquire, line "},
  };
  for (const Case& c : cases) {
    auto r = child([&] {
      std::int32_t n = 0;
      zt::Items it;
      it.ref(c.type, &n).keyword(c.keyword).end();
      for_stmt_block blk{};
      // The control word is 0, so the error cannot be returned as a status. The process has to end
      // inside this call, which the empty output and the non-zero exit status confirm.
      for_inquire(&blk, 10, 0, it.desc(), it.args());
      std::printf("not reached");
    });
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
  }
}

TEST(Inquire, AUnitInAStatementIsBusy) {
  auto r = child([&] {
    LUB* u = nullptr;
    // Takes the unit as a READ would and keeps it, so the INQUIRE below meets it in the middle of
    // another statement.
    lub_get(10, &u, nullptr, FOR_STMT_READ);
    std::int32_t opened = 7;
    zt::Items it;
    it.ref(FOR_TYPE_LOGICAL4, &opened).keyword(FOR_IQ_OPENED).end();
    for_stmt_block blk{};
    std::int32_t st = for_inquire(&blk, 10, kIostat, it.desc(), it.args());
    std::printf("%d,%d;", st, opened);
    lub_release(10, 0);
    // The same list and block are used again after the release, so only the state of the unit
    // differs. First comes 40 with opened still 7, then 0 with opened set to 0, because the unit
    // is free but was never connected.
    st = for_inquire(&blk, 10, kIostat, it.desc(), it.args());
    std::printf("%d,%d;", st, opened);
  });
  EXPECT_EQ(r.out, "40,7;0,0;") << r.err;
}

}  // namespace
