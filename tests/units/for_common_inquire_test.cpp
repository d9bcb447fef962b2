// The answers of INQUIRE from unit blocks set up field by field: the
// states that OPEN alone does not reach (keyed and defined units, the
// compatibility modes, every conversion kind, positions, negative units)
// and the fields outside their tables, which are errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_inquire.h"
#include "for_lub.h"
#include "for_stmt.h"
#include "support/child.h"
#include "support/items.h"

namespace {

// The default status of a case, so a row that leaves out `.status` describes a connected unit, and
// rows that set it write `C |` to keep the connection.
constexpr std::uint32_t C = lub_status::CONNECTED;

// The defaults make a connected unit 10 with no access, form or name, and a row of the table names
// only what differs. Designated initializers must follow the order of declaration, so moving a
// field here breaks rows such as `{.status = 0, .cc = FOR_CC_NONE}`.
struct Fields {
  std::uint32_t status = C;
  std::uint32_t mode = 0;
  std::uint32_t option = 0;
  std::uint8_t cc = 0, org = 0, rectype = 0, convert = 0, delim = 0;
  std::int32_t recno = 0;
  std::int32_t unit = 10;
  const char* name = nullptr;
};

struct Case {
  const char* label;
  Fields f;
  std::uint8_t kw;
  const char* expected;  // text answer, value in decimal, or "error N"
  // Last and defaulted, because only the two NUMBER rows with bit 18 need a control word of their
  // own.
  std::uint32_t cw = 0;
};

// Copies the fields into a zeroed LUB and brings text, numbers and errors into one string form, so
// that a single table can hold answers of every kind.
std::string answer(const Case& c) {
  LUB u{};
  u.status_flags = c.f.status;
  u.mode_flags = c.f.mode;
  u.option_flags = c.f.option;
  u.cc = c.f.cc;
  u.org = c.f.org;
  u.rectype = c.f.rectype;
  u.convert = c.f.convert;
  u.delim = c.f.delim;
  u.recno = c.f.recno;
  u.unit = c.f.unit;
  // The copy lives in this frame together with `u`, so the pointer stored in `u.name` is good for
  // the whole query. Without a name the pointer stays null.
  char name[64] = {};
  if (c.f.name) {
    std::snprintf(name, sizeof name, "%s", c.f.name);
    u.name = name;
  }
  const for_inquire_subject s{&u, c.cw, false, "", -1};
  for_cond_t r;
  std::string out;
  // The keyword decides which query applies. A text answer comes back as pointer and length, so it
  // is copied by its length and not up to a terminator.
  if (for__inquire_kind(c.kw) == for_iq_kind::kText) {
    const char* t = nullptr;
    std::uint32_t n = 0;
    r = for__inquire_text(s, c.kw, &t, &n);
    if (r == 0) out.assign(t, n);
  } else {
    std::int64_t v = 0;
    r = for__inquire_number(s, c.kw, &v);
    if (r == 0) out = std::to_string(v);
  }
  // Only the low 16 bits of the condition are shown, so the table can say "error 48" without the
  // bits above them.
  return r == 0 ? out : "error " + std::to_string(r & 0xFFFF);
}

using namespace lub_status;
using namespace lub_mode;
namespace opt = lub_option;

// Neighbouring rows often differ in one field to show what decides the answer. For KEYED, a
// connected keyed unit says YES, a unit that is only DEFINED says NO, and a status of 0 says
// UNKNOWN. For NEXTREC, the same `recno` of 7 is given back as 7 on a direct unit and as 0 on a
// sequential one.
const Case kCases[] = {
    {"keyed", {.status = C | KEYED}, FOR_IQ_ACCESS, "KEYED"},
    {"keyed", {.status = C | KEYED}, FOR_IQ_KEYED, "YES"},
    {"keyed", {.status = C | KEYED}, FOR_IQ_DIRECT, "NO"},
    {"keyed", {.status = C | KEYED}, FOR_IQ_SEQUENTIAL, "NO"},
    {"defined, not connected", {.status = DEFINED}, FOR_IQ_KEYED, "NO"},
    {"not connected", {.status = 0}, FOR_IQ_KEYED, "UNKNOWN"},
    {"direct, not connected", {.status = DIRECT}, FOR_IQ_DIRECT, "YES"},
    {"defined", {.status = C | DIRECT | DEFINED, .name = "/x/y"}, FOR_IQ_NAME, ""},
    {"negative unit", {.status = C | SEQUENTIAL, .unit = -1, .name = "CONOUT$"}, FOR_IQ_NAME, ""},
    {"negative unit", {.status = C | SEQUENTIAL, .unit = -1, .name = "CONOUT$"}, FOR_IQ_NAMED, "0"},
    {"no access, bit 18", {.mode = STANDARD_LAYOUT}, FOR_IQ_ACCESS, "UNDEFINED"},
    {"no access", {}, FOR_IQ_ACCESS, "UNKNOWN"},
    {"no form, bit 18", {.mode = STANDARD_LAYOUT}, FOR_IQ_FORM, "UNDEFINED"},
    {"no form", {}, FOR_IQ_FORM, "UNKNOWN"},
    {"no form", {}, FOR_IQ_FORMATTED, "UNKNOWN"},
    {"no form", {}, FOR_IQ_UNFORMATTED, "UNKNOWN"},
    {"no form, COMPAT", {.mode = COMPAT}, FOR_IQ_UNFORMATTED, "NO"},
    {"compatible unformatted", {.mode = COMPAT_UNFORMATTED}, FOR_IQ_FORM, "UNFORMATTED"},
    {"compatible unformatted", {.mode = COMPAT_UNFORMATTED}, FOR_IQ_UNFORMATTED, "YES"},
    {"compatible unformatted", {.mode = COMPAT_UNFORMATTED}, FOR_IQ_FORMATTED, "NO"},
    {"COMPAT formatted direct", {.status = C | FORMATTED | DIRECT, .mode = COMPAT},
     FOR_IQ_SEQUENTIAL, "YES"},
    {"formatted direct", {.status = C | FORMATTED | DIRECT}, FOR_IQ_SEQUENTIAL, "NO"},
    {"cc unset, COMPAT", {.mode = COMPAT}, FOR_IQ_CARRIAGECONTROL, "UNDEFINED"},
    {"cc unset", {}, FOR_IQ_CARRIAGECONTROL, "UNKNOWN"},
    {"cc NONE, not connected", {.status = 0, .cc = FOR_CC_NONE}, FOR_IQ_CARRIAGECONTROL, "NONE"},
    {"cc 4", {.cc = 4}, FOR_IQ_CARRIAGECONTROL, "error 48"},
    {"org 3", {.org = FOR_ORG_INDEXED}, FOR_IQ_ORGANIZATION, "INDEXED"},
    {"org 4", {.org = 4}, FOR_IQ_ORGANIZATION, "error 48"},
    {"rectype 0", {}, FOR_IQ_RECORDTYPE, "UNKNOWN"},
    {"rectype 2", {.rectype = 2}, FOR_IQ_RECORDTYPE, "VARIABLE"},
    {"rectype 8", {.rectype = 8}, FOR_IQ_RECORDTYPE, "error 48"},
    {"little endian", {.mode = CONVERT_ACTIVE}, FOR_IQ_CONVERT, "LITTLE_ENDIAN"},
    {"VAXG", {.mode = CONVERT_ACTIVE, .convert = FOR_CONV_VAXG}, FOR_IQ_CONVERT, "VAXG"},
    {"IBM", {.mode = CONVERT_ACTIVE, .convert = FOR_CONV_IBM}, FOR_IQ_CONVERT, "IBM"},
    {"CRAY", {.mode = CONVERT_ACTIVE, .convert = FOR_CONV_CRAY}, FOR_IQ_CONVERT, "CRAY"},
    {"FDX", {.mode = CONVERT_ACTIVE, .convert = FOR_CONV_FDX}, FOR_IQ_CONVERT, "FDX"},
    {"FGX", {.mode = CONVERT_ACTIVE, .convert = FOR_CONV_FGX}, FOR_IQ_CONVERT, "FGX"},
    {"kind 9", {.mode = CONVERT_ACTIVE, .convert = 9}, FOR_IQ_CONVERT, "UNKNOWN"},
    {"at end", {.status = C | SEQUENTIAL, .recno = INT32_MIN}, FOR_IQ_POSITION, "APPEND"},
    {"at start", {.status = C | SEQUENTIAL, .recno = 0}, FOR_IQ_POSITION, "REWIND"},
    {"record 5", {.status = C | SEQUENTIAL, .recno = 5}, FOR_IQ_POSITION, "UNDEFINED"},
    {"DENYRD", {.option = opt::SHARE_DENYRD}, FOR_IQ_SHARE, "DENYRD"},
    {"DENYWR", {.option = opt::SHARE_DENYWR}, FOR_IQ_SHARE, "DENYWR"},
    {"NEXTREC, not direct", {.status = C | SEQUENTIAL, .recno = 7}, FOR_IQ_NEXTREC, "0"},
    {"NEXTREC, direct", {.status = C | DIRECT, .recno = 7}, FOR_IQ_NEXTREC, "7"},
    {"connected, bit 18", {}, FOR_IQ_NUMBER, "10", 1u << 18},
    {"not connected, bit 18", {.status = 0}, FOR_IQ_NUMBER, "-1", 1u << 18},
    {"IOFOCUS", {}, FOR_IQ_IOFOCUS, "error 562"},
    {"IOFOCUS, not connected", {.status = 0}, FOR_IQ_IOFOCUS, "0"},
};

TEST(InquireAnswers, UnitStatesFieldByField) {
  // Several rows share a label, so the message adds the keyword, as an int because a `uint8_t`
  // would print as a character. EXPECT lets the remaining rows run after a mismatch.
  for (const Case& c : kCases)
    EXPECT_EQ(answer(c), c.expected) << c.label << " keyword " << int(c.kw);
}

// A field outside its table ends the statement through the error
// dispatcher: the unit is released and the next statement finds it free.
TEST(InquireAnswers, AnAnswerErrorReleasesTheUnit) {
  auto r = zt::run_child([] {
    LUB* u = nullptr;
    // `u` stays in use after `lub_release`: the steps below change the same block between the
    // statements, so the test relies on the block of unit 10 staying where it is.
    lub_get(10, &u, nullptr, FOR_STMT_OPEN);
    u->status_flags |= lub_status::CONNECTED;
    // 9 lies outside the carriage control table, as 4 does in the "cc 4" row, so the query has to
    // end in error 48.
    u->cc = 9;
    lub_release(10, 0);
    char text[8];
    std::int32_t number = 0;
    zt::Items it;
    // NUMBER stands before the failing keyword, and the expected 10 shows that answers given
    // before the error are still stored.
    it.ref(FOR_TYPE_INT4, &number).keyword(FOR_IQ_NUMBER);
    it.chars(text, sizeof text).keyword(FOR_IQ_CARRIAGECONTROL).end();
    for_stmt_block blk{};
    std::int32_t st = for_inquire(&blk, 10, for_cw::ERR_OR_IOSTAT, it.desc(), it.args());
    // The last value prints 1 when the statement block no longer holds a unit after the error.
    std::printf("%d,%d,%d;", st, number, blk.lub == nullptr);
    // With a valid value the same statement on the same block must now succeed. The text is
    // printed with `%.4s` because nothing here ends the 8-byte variable with a null, and LIST has
    // four letters.
    u->cc = FOR_CC_LIST;
    st = for_inquire(&blk, 10, for_cw::ERR_OR_IOSTAT, it.desc(), it.args());
    std::printf("%d,%.4s;", st, text);
    // The connection was set by hand with no OPEN behind it, so the bit is cleared before the
    // runtime finishes.
    u->status_flags &= ~lub_status::CONNECTED;
    for_rtl_finish_();
  });
  EXPECT_EQ(r.out, "48,10,1;0,LIST;") << r.err;
}

}  // namespace
