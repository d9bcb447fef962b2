// Namelist READ on arbitrary input against one group: every statement ends
// with 0, the end of the file or one of the errors of namelist input, never
// with a crash, a hang, a read outside the record or a write outside a
// variable. The variables live in heap blocks of exactly their size, so
// that the AddressSanitizer build catches any access past them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "for_lub.h"
#include "for_nml.h"
#include "io/nml_group.h"
#include "units/open_fixture.h"

namespace {

using zt::Group;

// Text from three generators, and a list of overlong inputs, is written to a scratch file and read
// as a namelist through unit 10. The fixture's read() does one full round: it writes and opens the
// file, builds a fresh group of variables, runs the statement, closes the unit and returns the
// status. The tests look only at that status, never at the values stored.
constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kExact = 1u << 5;
constexpr std::uint32_t kF90 = 1u << 18;

bool allowed(std::int32_t r) {
  return r == 0 || r == -1 || r == 17 || r == 18 || r == 19 || r == 64;
}

// The group's variables, each in its own block.
struct Vars {
  std::vector<std::vector<char>> blocks;
  // Growing the outer vector moves the inner ones, but a moved vector keeps its heap buffer, so
  // pointers returned earlier stay valid. They last as long as the Vars object.
  char* take(size_t n) {
    blocks.emplace_back(n);
    return blocks.back().data();
  }
  Group group() {
    char* a = take(20);
    char* d = take(8);
    char* s = take(8);
    char* c = take(12);
    char* z = take(16);
    char* l = take(1);
    char* m = take(12);
    char* t = take(2 * 20);   // TYPE T: INTEGER I, CHARACTER*4 S, REAL A(3): 20 bytes
    Group g("NML");
    // The sizes and strides here must agree with the blocks above, or a stray access could stay
    // inside a block unseen. M has 3 by 2 elements of 2 bytes, which makes 12. The members of T
    // are described for its first element, at offsets 0, 4 and 8, and the stride of 20 leads to
    // the second.
    g.block("A", FOR_TYPE_INT4, a, 20)
        .ref("D", FOR_TYPE_REAL8, d)
        .chars("S", s, 8)
        .block_len("C", FOR_TYPE_CHARACTER, c, 12, 3)
        .block("Z", FOR_TYPE_COMPLEX4, z, 16)
        .ref("L", FOR_TYPE_LOGICAL1, l)
        .section("M", FOR_TYPE_INT2, m, {{1, 3, 2}, {0, 1, 6}})
        .open_struct_array("T", t, 20, {1, 2, 20})
        .ref("I", FOR_TYPE_INT4, t)
        .chars("S", t + 4, 4)
        .block("A", FOR_TYPE_REAL4, t + 8, 12)
        .close_struct();
    return g.end();
  }
};

const char* const kPieces[] = {
    " ", " ", "\n", "\r\n", "\t", "$", "&", "/", "!", "?", "=?", "=", ",", ",,", "%", "*", "(", ")",
    ":", "'", "\"", "''", "NML", "nml", "$NML", " $NML", "&NML", " &NML", "$END", "/", "A", "D",
    "S", "C", "Z", "L", "M", "T", "I", "T%I", "T(2)%S", "T%A(3)", "A(5)", "A(0)", "A(1,2)",
    "M(3,1)", "M(1,0)", "S(2:3)", "S(:)", "C(2)(1:2)", "u((1))", "u(=1", "u(1=1", "u(1,", "u(1:)",
    "1", "-2", "+3", "0", "2147483648", "99999999999", "4294967297*", "3*", "2*5", "1.5", "-1e3",
    "1d-2", ".5", "1.2.3", "1e", "T", "F", ".TRUE.", ".f", "'abc'", "'it''s'", "\"q\"", "(1,2)",
    "(1.5,", "-2)", "NaN", "-Infinity", "E5", "Q", "x", "_", "\x01", "\xff", "\x80", "\0",
};

// The text starts with a group header, so the pieces after it reach the parsing of names and
// values. About half of the texts have no closing mark added.
std::string token_soup(std::mt19937& rng) {
  std::string out = rng() % 2 ? " $NML " : " &NML ";
  const size_t n = rng() % 40;
  for (size_t k = 0; k < n; ++k) out += kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
  if (rng() % 2) out += rng() % 2 ? " $END" : " /";
  return out;
}

const char* const kValid[] = {
    " $NML A=1,2,3 D=2.5 S='abc' C='x','y' Z=(1,2),3 L=T M=6*0 $END\n",
    " &NML T(1)%I=3, T(2)%S='ab', T%A(2)=1.5 M(2,1)=4 S(2:3)='xy' /\n",
    " $OTHER A=9 $END\n $NML A=2*,5 C(2)(2:3)='uv' Z=(1.5,\n -2) $END\n",
};

// The start is a valid text, so one to four small edits leave much of it well formed, and errors
// turn up deep inside a statement.
std::string mutate(std::mt19937& rng) {
  std::string s = kValid[rng() % (sizeof kValid / sizeof *kValid)];
  const int edits = 1 + static_cast<int>(rng() % 4);
  // The loop stops once the text is empty, since the remainder by a size of zero below would be
  // undefined.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[at] = static_cast<char>(rng()); break;
      case 1: s.erase(at, 1 + rng() % 5); break;
      case 2: s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof *kPieces)]); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

std::string random_bytes(std::mt19937& rng) {
  std::string s(rng() % 300, '\0');
  for (char& ch : s) ch = static_cast<char>(rng());
  return s;
}

class NmlReadFuzz : public zt_units::UnitFiles {
 protected:
  // Every call reuses the same file name and unit 10, so the unit has to be closed before
  // returning. The group holds pointers into vars, which therefore has to outlive the statement.
  std::int32_t read(const std::string& text, std::uint32_t cw) {
    const std::string name = path("in.txt");
    zt_units::spill(name, text);
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    EXPECT_EQ(open(10, b), 0u);
    Vars vars;
    Group g = vars.group();
    for_stmt_block blk{};
    std::int32_t r = for_read_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args());
    EXPECT_EQ(blk.lub, nullptr);
    close(10);
    return r;
  }
};

TEST_F(NmlReadFuzz, RandomInputEndsWithAnErrorOfNamelistInput) {
  setenv("FOR_TYPE", "/dev/null", 1);   // "?" and "=?" list the group there
  std::mt19937 rng(20261224);
  // The deadline is looked at only between runs: it shortens the test on a slow build but can't
  // interrupt a statement that hangs. The check after the loop makes sure that more than 500
  // inputs were still tried.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int runs = 0;
  for (; runs < 6000 && std::chrono::steady_clock::now() < deadline; ++runs) {
    std::string text;
    switch (runs % 3) {
      case 0: text = token_soup(rng); break;
      case 1: text = mutate(rng); break;
      default: text = random_bytes(rng); break;
    }
    // kIostat is always set, so that errors are returned instead of ending the test process.
    const std::uint32_t cw = kIostat | (rng() % 2 ? kF90 : 0) | (rng() % 4 == 0 ? kExact : 0);
    const std::int32_t r = read(text, cw);
    ASSERT_TRUE(allowed(r)) << r << " for " << ::testing::PrintToString(text);
  }
  EXPECT_GT(runs, 500);
}

// Long inputs: names, strings and numbers longer than the token buffer, a
// long run of subscripts, a repeat count beyond 2^31.
TEST_F(NmlReadFuzz, LongTokensAreErrors) {
  // None of these inputs may succeed, so a long token cut to fit and then accepted would show up
  // as a status of 0. The lambda builds 101 subscripts for M, which has two dimensions.
  const std::string cases[] = {
      " $NML " + std::string(100000, 'A') + "=1 $END",
      " $NML S='" + std::string(100000, 'x'),
      " $NML A=" + std::string(5000, '1') + " $END",
      " $NML A(" + std::string(20000, '1') + ")=1 $END",
      " $NML M(" + [] { std::string s; for (int k = 0; k < 100; ++k) s += "1,"; return s + "1"; }() + ")=1 $END",
      " $NML A=" + std::string(3000, '9') + "*1 $END",
      " $NML A=" + std::string(30, '9') + "*1 $END",
      std::string(200000, '$'),
      std::string(200000, '\n'),
  };
  for (const std::string& text : cases) {
    for (std::uint32_t cw : {kIostat, kIostat | kF90}) {
      const std::int32_t r = read(text, cw);
      EXPECT_TRUE(allowed(r)) << r << " for " << text.substr(0, 40);
      EXPECT_NE(r, 0) << text.substr(0, 40);
    }
  }
}

}  // namespace
