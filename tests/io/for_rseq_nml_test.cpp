// Namelist READ: the search for the group, assignments to variables,
// elements, substrings and components, repeat counts and null values, the
// "$" and "&" forms, and every error of the input, each of which ends the
// statement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "for_catalog.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_nml.h"
#include "io/nml_group.h"
#include "support/child.h"
#include "units/open_fixture.h"

namespace {

using zt::Dim;
using zt::Group;

// These are bits of the control word. With kIostat an error comes back as the result instead of
// ending the process, and kEnd alone does the same for end of file.
constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kEnd = 1u << 1;
// Group and variable names are then compared as written, so "a=1" finds no A and gives 19.
constexpr std::uint32_t kExact = 1u << 5;
// Needed for component references: "T%I=1" without this bit is a syntax error, 17.
constexpr std::uint32_t kF90 = 1u << 18;

// The variables of the group NML and a text that shows them all.
struct Vars {
  // None of these members is reached by name in the library. The group holds their addresses, so a
  // Vars must outlive each group made from it.
  std::int32_t a[5];
  float b;
  char s[6];
  char c[2][4];
  float z[2];
  std::int32_t l;
  struct {
    std::int32_t i;
    double r;
  } t;
  std::int32_t m[2][3];   // M(3,2) by its section, first subscript fastest

  Vars() { reset(); }
  // Puts a known filler in every variable, so that a skipped, null or wrongly placed value shows
  // up in the dump. It writes in place, which keeps the addresses in an existing group good.
  void reset() {
    for (int k = 0; k < 5; ++k) a[k] = 7;
    b = 7;
    std::memcpy(s, "ssssss", 6);
    std::memcpy(c, "cccccccc", 8);
    z[0] = z[1] = 7;
    l = 7;
    t.i = 7;
    t.r = 7;
    for (auto& row : m)
      for (auto& v : row) v = 7;
  }
  // Describes the members in declaration order. The bounds of M carry byte strides: 4 for the
  // first subscript and 12 for the second, so M(2,2) lies 4 + 12 = 16 bytes in, which is m[1][1].
  // C is 8 bytes in elements of 4.
  Group group() {
    Group g("NML");
    g.block("A", FOR_TYPE_INT4, a, sizeof a)
        .ref("B", FOR_TYPE_REAL4, &b)
        .chars("S", s, 6)
        .block_len("C", FOR_TYPE_CHARACTER, c, 8, 4)
        .ref("Z", FOR_TYPE_COMPLEX4, z)
        .ref("L", FOR_TYPE_LOGICAL4, &l)
        .open_struct("T", &t)
        .ref("I", FOR_TYPE_INT4, &t.i)
        .ref("R", FOR_TYPE_REAL8, &t.r)
        .close_struct()
        .section("M", FOR_TYPE_INT4, m, {{1, 3, 4}, {1, 2, 12}});
    return g.end();
  }
  // The layout "KEY=value" joined by ";" is what with() edits, so a new variable needs a field
  // here in the same form.
  std::string dump() const {
    char text[400];
    // The character variables have no terminating null, hence the precisions %.6s and %.4s. L is
    // printed as an integer, so a true value reads -1.
    std::snprintf(text, sizeof text, "A=%d,%d,%d,%d,%d;B=%g;S=%.6s;C=%.4s,%.4s;Z=(%g,%g);L=%d;T=%d,%g;M=%d,%d,%d,%d,%d,%d",
                  a[0], a[1], a[2], a[3], a[4], b, s, c[0], c[1], z[0], z[1], l, t.i, t.r,
                  m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2]);
    return text;
  }
};

const std::string kUntouched = Vars().dump();

class NmlRead : public zt_units::UnitFiles {
 protected:
  // READ (10, NML=NML) from a file holding `text`.
  std::int32_t read(const std::string& text, std::uint32_t cw = kIostat, bool keep_open = false) {
    const std::string name = path("in.txt");
    zt_units::spill(name, text);
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    // EXPECT is used because ASSERT returns without a value and can't stand in a function that
    // returns one.
    EXPECT_EQ(open(10, b), 0u);
    // The group points into the fixture's own variables, so a test sees the outcome of the READ in
    // `vars`.
    Group g = vars.group();
    for_stmt_block blk{};
    std::int32_t r = for_read_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args());
    EXPECT_EQ(blk.lub, nullptr) << "the statement is over";
    // A caller that wants to look into the unit after the statement keeps it open, and must then
    // close unit 10 itself before the next read.
    if (!keep_open) close(10);
    return r;
  }
  Vars vars;
};

// The untouched variables with the changes of a case: fields "KEY=value"
// separated by ";".
std::string with(const std::string& changed) {
  // An empty `changed` skips the loop and gives the baseline, which is how a case says that
  // nothing was assigned.
  std::string out = kUntouched;
  size_t from = 0;
  while (from < changed.size()) {
    size_t semi = changed.find(';', from);
    if (semi == std::string::npos) semi = changed.size();
    const std::string part = changed.substr(from, semi - from);
    // The key keeps its "=", and the search for it accepts a match only at the start of the text
    // or just after a ";".
    const std::string key = part.substr(0, part.find('=') + 1);
    size_t at = out.find(key);
    while (at != 0 && at != std::string::npos && out[at - 1] != ';') at = out.find(key, at + 1);
    size_t stop = out.find(';', at);
    if (stop == std::string::npos) stop = out.size();
    // The whole field is replaced: "B=2.5" turns ";B=7;" into ";B=2.5;". A key that the dump lacks
    // leaves `at` at npos, and replace then throws, so cases may name only existing fields.
    out.replace(at, stop - at, part);
    from = semi + 1;
  }
  return out;
}

// `result` is the value the READ returns, and `changed` lists whole fields as dumped, with
// character values padded to full length.
struct Case {
  const char* input;
  std::uint32_t cw;
  std::int32_t result;
  const char* changed;
};

TEST_F(NmlRead, Assignments) {
  // A null value leaves its element alone but uses up its place: "A=2*,9" skips A(1) and A(2) and
  // stores 9 in A(3). One pair of parentheses with a colon on the array C is a substring of its
  // first element, so C(1:2)='uv' gives "uvcc", while C(2)(2:3) picks the element first. Reals
  // going into integers are cut toward zero, -2.7 to -2.
  const Case cases[] = {
      {" $NML A=1, B=2.5 $END\n", kIostat, 0, "A=1,7,7,7,7;B=2.5"},
      {" &NML A=1, B=2.5 /\n", kIostat | kF90, 0, "A=1,7,7,7,7;B=2.5"},
      {"&NML A=1 /\n", kIostat | kF90, 0, "A=1,7,7,7,7"},
      {" $OTHER A=1 $END\n $NML A=3 $END\n", kIostat, 0, "A=3,7,7,7,7"},
      {" &OTHER A=1 / &NML A=4 /\n", kIostat | kF90, 0, "A=4,7,7,7,7"},
      {"junk\n ! text\n $NML\n A(2)=5\n $END\n", kIostat, 0, "A=7,5,7,7,7"},
      {" $NML A(4)=5,6 $END", kIostat, 0, "A=7,7,7,5,6"},
      {" $NML A=3*7,1 $END", kIostat, 0, "A=7,7,7,1,7"},
      {" $NML A=3*9 $END", kIostat, 0, "A=9,9,9,7,7"},
      {" $NML A=2*,9 $END", kIostat, 0, "A=7,7,9,7,7"},
      {" $NML A=1,,3 $END", kIostat, 0, "A=1,7,3,7,7"},
      {" $NML A=,2 $END", kIostat, 0, "A=7,2,7,7,7"},
      {" $NML A=1\n,2 $END", kIostat, 0, "A=1,2,7,7,7"},
      {" $NML A = 1 ! comment\n B = 3 $END", kIostat, 0, "A=1,7,7,7,7;B=3"},
      {" $NML a=1 b=2 $end", kIostat, 0, "A=1,7,7,7,7;B=2"},
      {" $NML a=1 $END", kIostat | kExact, 19, ""},
      {" $NML S='it''s' $END", kIostat, 0, "S=it's  "},
      {" $NML S(2:3)='xy' $END", kIostat, 0, "S=sxysss"},
      {" $NML S(5:)='xyz' $END", kIostat, 0, "S=ssssxy"},
      {" $NML S(:2)='x' $END", kIostat, 0, "S=x ssss"},
      {" $NML S='a\nb' $END", kIostat, 0, "S=ab    "},
      {" $NML C='p','q' $END", kIostat, 0, "C=p   ,q   "},
      {" $NML C(2)(2:3)='uv' $END", kIostat, 0, "C=cccc,cuvc"},
      {" $NML C(1:2)='uv' $END", kIostat, 0, "C=uvcc,cccc"},
      {" $NML Z=(1.5,-2) $END", kIostat, 0, "Z=(1.5,-2)"},
      {" $NML Z=( 1.5 ,\n -2 ) $END", kIostat, 0, "Z=(1.5,-2)"},
      {" $NML Z=3 $END", kIostat, 0, "Z=(3,0)"},
      {" $NML B=(4,5) $END", kIostat, 0, "B=4"},
      {" $NML L=T A=.false.,.TRUE. $END", kIostat, 0, "A=0,-1,7,7,7;L=-1"},
      {" $NML L=F $END", kIostat, 0, "L=0"},
      {" $NML A=2.7,-2.7 $END", kIostat, 0, "A=2,-2,7,7,7"},
      {" $NML M(2,2)=1,2 $END", kIostat, 0, "M=7,7,7,7,1,2"},
      {" $NML M=6*0 $END", kIostat, 0, "M=0,0,0,0,0,0"},
      {" &NML T%I=3, T%R=1.5 /", kIostat | kF90, 0, "T=3,1.5"},
      {" &NML t % i = 4 /", kIostat | kF90, 0, "T=4,7"},
      {" $NML ? A=1 $END", kIostat, 0, "A=1,7,7,7,7"},
      {" $NML A=1", kIostat, 0, "A=1,7,7,7,7"},  // the end of the file ends the group
  };
  for (const Case& c : cases) {
    // The cases share one set of variables, so each must start from the filler.
    vars.reset();
    EXPECT_EQ(read(c.input, c.cw), c.result) << c.input;
    // The whole dump is compared, which also catches a store into a neighbouring variable.
    EXPECT_EQ(vars.dump(), with(c.changed)) << c.input;
  }
}

// Bad input ends the statement with the error of its kind; values assigned
// before it stay.
TEST_F(NmlRead, Errors) {
  // The results sort the errors: 17 for syntax, 18 for too many values, 19 for a bad reference, 64
  // for a value that doesn't convert, -1 for end of file. Single values are stored as they come,
  // so "A=1,2,3,4,5,6" fills A before 18, but "A=6*1" stores nothing. The count 4294967297 is
  // 2**32 + 1, which would pass as 1 if it were cut to 32 bits.
  const Case cases[] = {
      {" $NML A(9)=5 $END", kIostat, 19, ""},
      {" $NML A(0)=5 $END", kIostat, 19, ""},
      {" $NML A(1,1)=5 $END", kIostat, 19, ""},
      {" $NML A(99999999999999999999)=5 $END", kIostat, 19, ""},
      {" $NML B(1)=5 $END", kIostat, 19, ""},
      {" $NML A(1:2)=5 $END", kIostat, 19, ""},
      {" $NML S(3:2)='x' $END", kIostat, 19, ""},
      {" $NML S(1:7)='x' $END", kIostat, 19, ""},
      {" $NML Q=9 $END", kIostat, 19, ""},
      {" &NML T%Q=1 /", kIostat | kF90, 19, ""},
      {" &NML B%I=1 /", kIostat | kF90, 19, ""},
      {" &NML T=1 /", kIostat | kF90, 19, ""},
      {" $NML T%I=1 $END", kIostat, 17, ""},
      {" $NML A=1,2,3,4,5,6 $END", kIostat, 18, "A=1,2,3,4,5"},
      {" $NML A(5)=1,2 $END", kIostat, 18, "A=7,7,7,7,1"},
      {" $NML A=6*1 $END", kIostat, 18, ""},
      {" $NML A=99999999999*1 $END", kIostat, 18, ""},
      {" $NML A=4294967297*1 $END", kIostat, 18, ""},
      {" $NML A=99999999999* $END", kIostat, 18, ""},
      {" $NML B=1,2 $END", kIostat, 18, "B=1"},
      {" $NML S=1 $END", kIostat, 64, ""},
      {" $NML A='1' $END", kIostat, 64, ""},
      {" $NML A=1e10 $END", kIostat, 64, ""},
      {" $NML A=3000000000 $END", kIostat, 64, ""},
      {" $NML A=(1,2) $END", kIostat, 64, ""},
      {" $NML A=0*1 $END", kIostat, 17, ""},
      {" $NML A=2*3*4 $END", kIostat, 17, ""},
      {" $NML A=1x $END", kIostat, 17, ""},
      {" $NML A 5 $END", kIostat, 17, ""},
      {" $NML A $END", kIostat, 17, ""},
      {" $NML = 5 $END", kIostat, 17, ""},
      {" $NML A((1))=1 $END", kIostat, 17, ""},
      {" $NML A(=1 $END", kIostat, 17, ""},
      {" $NML A(1=1 $END", kIostat, 17, ""},
      {" $NML A(1,\n)=1 $END", kIostat, 17, ""},
      {" $NML A(1:)=1 $END", kIostat, 19, ""},
      {" $NML A()=1 $END", kIostat, 17, ""},
      {" $NML A(1:2:3)=1 $END", kIostat, 17, ""},
      {" $NML A=1 / ", kIostat, 17, "A=1,7,7,7,7"},
      {" $NML A=\x01\xff $END", kIostat, 17, ""},
      {" $NML \x80 $END", kIostat, 17, ""},
      {" $NML S='never closed\n more\n", kIostat, -1, ""},
      {" $NML S='never closed", kIostat | kEnd, -1, ""},
      {" $NML Z=(1,\n", kIostat, -1, ""},
      {" $NML Z=(1;2) $END", kIostat, 17, ""},
      {"", kIostat, -1, ""},
      {" $OTHER A=1 $END\n", kIostat, -1, ""},
      {"$NML A=1 $END\n", kIostat, -1, ""},   // column 1 is the carriage-control column
      {" $NML A=1 $END\n", kEnd, 0, "A=1,7,7,7,7"},
      {" $NML B=2 $END\n", kEnd | kIostat, 0, "B=2"},
      {" $OTHER A=1 $END\n", kEnd, -1, ""},
  };
  for (const Case& c : cases) {
    vars.reset();
    EXPECT_EQ(read(c.input, c.cw), c.result) << c.input;
    // Compared after failures too, since values stored before the error must remain and the
    // failing one must leave no trace.
    EXPECT_EQ(vars.dump(), with(c.changed)) << c.input;
  }
}

TEST_F(NmlRead, DirectAndUnformattedUnitsAreMixedAccess) {
  Group g = vars.group();
  // The first pass fails for its form alone; the second is formatted, so only its direct access
  // can be the cause.
  for (std::int32_t form : {FOR_OPEN_UNFORMATTED, FOR_OPEN_FORMATTED}) {
    const std::string name = path("other.txt");
    zt_units::spill(name, " $NML A=1 $END\n");
    for_open_block b = file_block(name);
    b.form = form;
    if (form == FOR_OPEN_FORMATTED) {
      b.access = FOR_OPEN_DIRECT;
      b.recl = 20;
    }
    ASSERT_EQ(open(10, b), 0u);
    for_stmt_block blk{};
    EXPECT_EQ(for_read_seq_nml(&blk, 10, kIostat, g.items.desc(), g.items.args()), 31);
    // The statement returns the number 31, while the saved error keeps the catalog code.
    EXPECT_EQ(for__last_error.code, FOR_S_MIXFILACC);
    close(10);
  }
  EXPECT_EQ(vars.dump(), kUntouched);
}

// TYPE T; INTEGER I; REAL R(2); END TYPE; TYPE(T) :: Y(2)
TEST_F(NmlRead, ComponentsOfAnArrayOfStructures) {
  struct T {
    std::int32_t i;
    float r[2];
  } y[2];
  // Leaving out the subscript of Y runs through the structures: Y%R(2) = 3, 4 stores at bytes 8
  // and 20, the second element of R in each. With Y(1) fixed only one place is left, so 3 is
  // stored and 4 gives 18. Y%R leaves both levels as arrays and is refused with 19.
  const struct {
    const char* input;
    std::int32_t result;
    std::int32_t i1, i2;
    float r11, r12, r21, r22;
  } cases[] = {
      {" &G Y%I = 4, 5 /", 0, 4, 5, 0, 0, 0, 0},
      {" &G Y(2)%I=9 Y(1)%R=2*1.5 /", 0, 0, 9, 1.5f, 1.5f, 0, 0},
      {" &G Y%R(2) = 3, 4 /", 0, 0, 0, 0, 3, 0, 4},
      {" &G Y(1)%R(2) = 3, 4 /", 18, 0, 0, 0, 3, 0, 0},
      {" &G Y%I = 1,2,3 /", 18, 1, 2, 0, 0, 0, 0},
      {" &G Y%R = 1 /", 19, 0, 0, 0, 0, 0, 0},
      {" &G Y(3)%I = 1 /", 19, 0, 0, 0, 0, 0, 0},
      {" &G Y(1)%I(1) = 1 /", 19, 0, 0, 0, 0, 0, 0},
      {" &G Y%Q = 1 /", 19, 0, 0, 0, 0, 0, 0},
      {" &G Y% = 1 /", 17, 0, 0, 0, 0, 0, 0},
      {" &G Y%%I = 1 /", 17, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Zero marks a place not stored to; no case assigns a zero.
    std::memset(y, 0, sizeof y);
    Group g("G");
    // The components are given by their addresses in y[0] only; those in y[1] are found through
    // the stride sizeof(T).
    g.open_struct_array("Y", y, sizeof(T), {1, 2, sizeof(T)})
        .ref("I", FOR_TYPE_INT4, &y[0].i)
        .block("R", FOR_TYPE_REAL4, y[0].r, 8)
        .close_struct()
        .end();
    const std::string name = path("y.txt");
    zt_units::spill(name, c.input);
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    ASSERT_EQ(open(10, b), 0u);
    for_stmt_block blk{};
    EXPECT_EQ(for_read_seq_nml(&blk, 10, kIostat | kF90, g.items.desc(), g.items.args()), c.result)
        << c.input;
    close(10);
    EXPECT_EQ(y[0].i, c.i1) << c.input;
    EXPECT_EQ(y[1].i, c.i2) << c.input;
    EXPECT_EQ(y[0].r[0], c.r11) << c.input;
    EXPECT_EQ(y[0].r[1], c.r12) << c.input;
    EXPECT_EQ(y[1].r[0], c.r21) << c.input;
    EXPECT_EQ(y[1].r[1], c.r22) << c.input;
  }
}

TEST_F(NmlRead, NameLongerThanTheTokenBuffer) {
  // An overlong token is a syntax error whether it is a plain name, a component name or a
  // character constant. The constant isn't cut to the length of S first, unlike a short one such
  // as 'xyz' in S(5:).
  EXPECT_EQ(read(" $NML " + std::string(5000, 'A') + "=1 $END"), 17);
  EXPECT_EQ(read(" &NML T%" + std::string(2001, 'I') + "=1 /", kIostat | kF90), 17);
  EXPECT_EQ(read(" $NML S='" + std::string(3000, 'x') + "' $END"), 17);
  EXPECT_EQ(vars.dump(), kUntouched);
}

TEST_F(NmlRead, OffendingTextIsKeptForTheReport) {
  // The kept text starts at the offending name, value or character and runs on along the line for
  // at most 20 characters, which is why the second case stops after "13 " and loses "$END".
  const struct {
    const char* input;
    std::int32_t result;
    const char* text;
  } cases[] = {
      {" $NML A=1 ZZZ=1 $END", 19, "ZZZ=1 $END"},
      {" $NML A=1,2,3,4,5,6,7,8,9,10,11,12,13 $END", 18, "6,7,8,9,10,11,12,13 "},
      {" $NML A=1 # $END", 17, "# $END"},
  };
  for (const auto& c : cases) {
    // The text is kept in the unit, so the unit has to stay open until it has been compared.
    EXPECT_EQ(read(c.input, kIostat, true), c.result);
    LUB* u = nullptr;
    ASSERT_EQ(lub_get(10, &u, nullptr, FOR_STMT_INQUIRE), 0u);
    // The lookup must be paired with a release. The pointer is still used afterwards, which holds
    // as long as the unit is connected.
    lub_release(10, 0);
    EXPECT_EQ(std::string(u->nml_bad_text, u->nml_bad_len), c.text) << c.input;
    close(10);
  }
}

// Under the F90 form the reference being read is kept in the name buffer,
// which grows past its first 5000 characters up to its limit of 20000.
TEST_F(NmlRead, NameBufferGrowsUpToItsLimit) {
  std::int32_t deep = 0;
  std::vector<std::string> names;
  // Each name stays short enough for a single token, since 2001 characters are refused, so only
  // the joined reference can reach the limit.
  for (int k = 0; k < 12; ++k) names.push_back(std::string(1998, static_cast<char>('A' + k)));
  auto read_deep = [&](int levels) {
    Group g("G");
    // All levels and X share the address of `deep`, because only the names matter here. The group
    // is given pointers into `names`, which must not change while it is in use.
    for (int k = 0; k < levels; ++k) g.open_struct(names[k].c_str(), &deep);
    g.ref("X", FOR_TYPE_INT4, &deep);
    for (int k = 0; k < levels; ++k) g.close_struct();
    g.end();
    std::string ref;
    // Each level adds 1999 characters and X one more: 4 levels make 7997, 10 make 19991 and 11
    // make 21990.
    for (int k = 0; k < levels; ++k) ref += names[k] + "%";
    const std::string name = path("deep.txt");
    zt_units::spill(name, " &G " + ref + "X=5 /");
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    EXPECT_EQ(open(10, b), 0u);
    for_stmt_block blk{};
    std::int32_t r = for_read_seq_nml(&blk, 10, kIostat | kF90, g.items.desc(), g.items.args());
    close(10);
    return r;
  };
  EXPECT_EQ(read_deep(4), 0) << "about 8000 characters";
  EXPECT_EQ(deep, 5);
  EXPECT_EQ(read_deep(10), 0) << "just under 20000 characters";
  // Past the limit the reference is refused as an invalid one, 19, and not as a syntax error like
  // an overlong token.
  EXPECT_EQ(read_deep(11), 19) << "past the limit";
}

TEST_F(NmlRead, WithoutIostatTheErrorIsReported) {
  // Without IOSTAT= the error ends the process, so the READ runs in a child.
  zt::ChildResult r = zt::run_child([this] { read(" $NML Q=1 $END", 0); });
  // A process status keeps only the low 8 bits of the code.
  EXPECT_EQ(r.status, static_cast<int>(FOR_S_INVREFVAR & 0xFF));
  EXPECT_NE(r.err.find("invalid reference to variable in NAMELIST input, unit 10"), std::string::npos) << r.err;
}

TEST_F(NmlRead, QuestionMarkListsTheNamesOnTheTypeUnit) {
  zt::ChildResult r = zt::run_child([this] {
    // "?" before the group lists the names and "=?" inside it lists the values. Neither disturbs
    // the READ, which still returns 0. The child is there to catch the output.
    EXPECT_EQ(read(" ?\n $NML A=1 =? $END"), 0);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" $NML\r\n A\r\n B\r\n S\r\n"), std::string::npos) << r.out;
  // Components are listed under their full names.
  EXPECT_NE(r.out.find(" T%I\r\n T%R\r\n M\r\n $END\r\n"), std::string::npos) << r.out;
  // The values are those at the moment "=?" is met: A(1) is already 1, and the four equal elements
  // after it are written with a repeat count.
  EXPECT_NE(r.out.find(" A       =           1, 4*7,\r\n"), std::string::npos) << r.out;
}

}  // namespace
