// Namelist WRITE and READ on random groups: integer arrays with random runs
// of equal elements and strings of random characters (delimiters, "!",
// "$", "&" and "/" among them) written on records of random lengths and read
// back give the same values, and writing those gives the same text again.
// The variables live in heap blocks of exactly their size.
#include <gtest/gtest.h>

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

constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kF90 = 1u << 18;

struct Var {
  std::string name;
  bool chars;
  std::uint32_t elem, count;   // element bytes and count (count 0: a scalar)
};

// Each block has exactly the bytes its variable needs and starts zeroed, so a read target holds no
// values of its own. A string length of 0 gives an empty block.
struct Storage {
  std::vector<std::vector<char>> blocks;
  explicit Storage(const std::vector<Var>& vars) {
    for (const Var& v : vars) blocks.emplace_back(v.elem * (v.count ? v.count : 1));
  }
  // The group points into blocks by index, so it needs the same list the constructor got, and the
  // storage must outlive it. Character arrays pass the total bytes and the element length: 3
  // strings of 20 go in as 60 and 20.
  Group group(const std::vector<Var>& vars) {
    Group g("RND");
    for (size_t k = 0; k < vars.size(); ++k) {
      const Var& v = vars[k];
      char* p = blocks[k].data();
      if (v.chars && v.count == 0) g.chars(v.name.c_str(), p, v.elem);
      else if (v.chars) g.block_len(v.name.c_str(), FOR_TYPE_CHARACTER, p, v.elem * v.count, v.elem);
      else if (v.count == 0) g.ref(v.name.c_str(), FOR_TYPE_INT4, p);
      else g.block(v.name.c_str(), FOR_TYPE_INT4, p, 4 * v.count);
    }
    return g.end();
  }
};

std::vector<Var> random_vars(std::mt19937& rng) {
  std::vector<Var> vars;
  const int n = 1 + static_cast<int>(rng() % 6);
  for (int k = 0; k < n; ++k) {
    Var v;
    // The leading letter differs for each index, A to F at most, so names stay distinct even when
    // the random numbers repeat.
    v.name = std::string(1, static_cast<char>('A' + k)) + std::to_string(rng() % 1000);
    v.chars = rng() % 2;
    v.elem = v.chars ? static_cast<std::uint32_t>(rng() % 90) : 4;
    // Two draws in three pick 0 to 11 elements. A 0 from either branch makes a scalar, so no empty
    // arrays arise, while a count of 1 is still described as an array.
    v.count = rng() % 3 ? static_cast<std::uint32_t>(rng() % 12) : 0;
    vars.push_back(v);
  }
  return vars;
}

void fill(Storage& s, const std::vector<Var>& vars, std::mt19937& rng) {
  static const char kChars[] = "ab '\"!$&/=,*()%? xyz";
  for (size_t k = 0; k < vars.size(); ++k) {
    std::vector<char>& b = s.blocks[k];
    if (vars[k].chars) {
      // The size less one keeps the literal's terminating NUL out of the strings.
      for (char& ch : b) ch = kChars[rng() % (sizeof kChars - 1)];
    } else {
      for (size_t at = 0; at + 4 <= b.size(); at += 4) {
        // The condition groups as (draw is 0 and not the first element). Otherwise the value is -2
        // to 2; the cast comes before the subtraction because unsigned arithmetic would wrap below
        // zero.
        std::int32_t v = rng() % 3 == 0 && at ? 0 : static_cast<std::int32_t>(rng() % 5) - 2;
        if (rng() % 7 == 0) v = static_cast<std::int32_t>(rng());
        // This comes last so that it overrides both earlier choices. The element before is already
        // stored, so repeated copies build runs.
        if (at && rng() % 2) std::memcpy(&v, &b[at - 4], 4);   // runs of equal elements
        std::memcpy(&b[at], &v, 4);
      }
    }
  }
}

class NmlRoundTripFuzz : public zt_units::UnitFiles {
 protected:
  std::string write(Storage& s, const std::vector<Var>& vars, std::uint32_t cw, std::int32_t recl,
                    std::int32_t delim) {
    const std::string name = path("rt.txt");
    // Removing the file first keeps records of an earlier run out of the text that is compared.
    std::remove(name.c_str());
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    b.recl = recl;
    b.delim = delim;
    EXPECT_EQ(open(10, b), 0u);
    Group g = s.group(vars);
    for_stmt_block blk{};
    EXPECT_EQ(for_write_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args()), 0);
    // The unit is closed before the file is slurped, so that the text is complete and unit 10 is
    // free for the next open.
    close(10);
    return zt_units::slurp(name);
  }
  // Neither RECL nor DELIM is set here, unlike in write. The status is returned rather than
  // checked, so that the caller can show the text that failed.
  std::int32_t read(Storage& s, const std::vector<Var>& vars, std::uint32_t cw) {
    for_open_block b = file_block(path("rt.txt"));
    b.form = FOR_OPEN_FORMATTED;
    EXPECT_EQ(open(10, b), 0u);
    Group g = s.group(vars);
    for_stmt_block blk{};
    std::int32_t r = for_read_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args());
    close(10);
    return r;
  }
};

TEST_F(NmlRoundTripFuzz, RandomGroupsComeBack) {
  // The fixed seed makes a failing run repeatable; adding or reordering draws changes all the
  // groups after it.
  std::mt19937 rng(77);
  for (int run = 0; run < 3000; ++run) {
    const std::vector<Var> vars = random_vars(rng);
    const std::uint32_t cw = kIostat | (rng() % 2 ? kF90 : 0);
    const std::int32_t delim = rng() % 2 ? FOR_OPEN_DELIM_APOSTROPHE : FOR_OPEN_DELIM_QUOTE;
    // Records are 30 to 149 long while a string can have 89 characters, so some values cannot fit
    // on one record.
    const std::int32_t recl = 30 + static_cast<std::int32_t>(rng() % 120);
    Storage in(vars), out(vars);
    fill(in, vars, rng);
    const std::string text = write(in, vars, cw, recl, delim);
    ASSERT_EQ(read(out, vars, cw), 0) << text;
    for (size_t k = 0; k < vars.size(); ++k)
      ASSERT_EQ(out.blocks[k], in.blocks[k]) << vars[k].name << " in " << text;
    // Text is compared only under the same control word, record length and delimiter, since these
    // shape it.
    ASSERT_EQ(write(out, vars, cw, recl, delim), text);
  }
}

}  // namespace
