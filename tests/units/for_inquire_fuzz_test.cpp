// Random INQUIRE keyword lists (codes, types, forms, lengths, null
// addresses, values where variables belong) on connected, unconnected and
// invalid units and on file names: every statement returns 0 or an error
// number, writes nothing outside its result variables, and leaves the unit
// free for the next statement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "for_inquire.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "units/open_stmt_calls.h"

namespace {

constexpr int kSlots = 12;
constexpr int kSlotBytes = 320;
constexpr int kMargin = 8;  // guard bytes before each variable
constexpr std::uint8_t kGuard = 0xA5;

// Each item's variable lives inside its own slot; the rest of the slot
// must keep the guard bytes.
struct Arena {
  std::uint8_t bytes[kSlots][kSlotBytes];
  std::uint32_t len[kSlots];  // bytes the item may write
};

const std::uint8_t kTypes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 9, 16, 56, 56, 56,
                               56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 26};
const char* const kNames[] = {"a.dat", "./a.dat", "missing.dat", "", " ", "NUL", "con", "sub/../a.dat",
                              "a.dat   ", "A.DAT"};

std::uint8_t random_code(std::mt19937& rng) {
  static const std::uint8_t kCodes[] = {2,  6,  8,  10, 13, 15, 18, 21, 23, 27, 29, 31, 33,
                                        35, 37, 39, 41, 43, 45, 47, 50, 52, 58, 59, 60, 61,
                                        62, 63, 64, 66, 67, 68, 70, 71, 3,  72};
  return rng() % 200 == 0 ? static_cast<std::uint8_t>(rng() % 256) : kCodes[rng() % sizeof kCodes];
}

// Adds one random item for slot i and records how many bytes it may write.
void add_item(std::mt19937& rng, zt::Items& it, Arena& a, int i) {
  const std::uint8_t code = random_code(rng);
  std::uint8_t* var = a.bytes[i] + kMargin;
  a.len[i] = 0;
  if (code == FOR_IQ_FILE || code == FOR_IQ_DEFAULTFILE) {
    const char* n = kNames[rng() % (sizeof kNames / sizeof kNames[0])];
    std::memcpy(var, n, std::strlen(n));
    a.len[i] = static_cast<std::uint32_t>(std::strlen(n));  // the name is not a guard
    if (rng() % 8 == 0) it.value(9, {0}).keyword(code);
    else if (rng() % 8 == 0) it.chars(nullptr, rng() % 300).keyword(code);
    else it.chars(var, static_cast<std::uint32_t>(std::strlen(n))).keyword(code);
    return;
  }
  const std::uint8_t type = kTypes[rng() % sizeof kTypes];
  const std::uint8_t scalar = type == 56 ? 9 : type;
  static const std::uint8_t kBadForms[] = {0, 2, 9, 11, 4, 5, 6};
  switch (rng() % 40) {
    case 0:  // by value: exactly the type's words
      if (for_type(scalar).words == 2) it.value(scalar, {0, 0}).keyword(code);
      else it.value(scalar, {0}).keyword(code);
      return;
    case 1: it.ref(scalar, nullptr).keyword(code); return;
    case 2: {  // forms that are refused, or carry a null address with their own words
      const std::uint8_t form = kBadForms[rng() % sizeof kBadForms];
      if (form == 6) it.raw(type, form, {300, 0, 4}).keyword(code);
      else if (form == 4 || form == 5) it.raw(type, form, {300, 0}).keyword(code);
      else it.raw(type, form).keyword(code);
      return;
    }
    default: break;
  }
  if (type == 56) {
    const std::uint32_t n = rng() % 4 == 0 ? rng() % 4 : rng() % (kSlotBytes - 2 * kMargin);
    it.chars(var, n).keyword(code);
    a.len[i] = n;
  } else {
    it.ref(type, var).keyword(code);
    a.len[i] = 8;  // the widest result
  }
}

bool guards_intact(const Arena& a, int n) {
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < kSlotBytes; ++b) {
      const bool inside = b >= kMargin && b < kMargin + static_cast<int>(a.len[i]);
      if (!inside && a.bytes[i][b] != kGuard) return false;
    }
  return true;
}

TEST(InquireFuzz, RandomListsNeverWriteOutsideTheirVariables) {
  zt::TempDir d;
  const std::string dir = d.file("");
  auto r = zt::run_child([&] {
    if (::chdir(dir.c_str()) != 0) std::abort();
    std::fclose(std::fopen("a.dat", "wb"));
    zt::Keys k1, k2, k3;
    k1.text(13, "a.dat");
    k2.text(13, "b.dat").text(15, "unformatted");
    k3.text(13, "NUL");
    if (zt::open_unit_stmt(10, k1) || zt::open_unit_stmt(11, k2) || zt::open_unit_stmt(12, k3)) {
      std::printf("open failed\n");
      std::fflush(stdout);
      std::abort();
    }
    std::mt19937 rng(20261224);
    static Arena a;
    int answered = 0, refused = 0;
    for (int round = 0; round < 5000; ++round) {
      static constexpr std::int32_t kUnits[] = {-1, -1, -1, 10, 11, 12, 13, 6, -7, -5, 150, 2147483643};
      const std::int32_t unit = kUnits[rng() % (sizeof kUnits / sizeof kUnits[0])];
      std::memset(&a, kGuard, sizeof a.bytes);
      zt::Items it;
      const int n = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? kSlots : 3));
      for (int i = 0; i < n; ++i) add_item(rng, it, a, i);
      it.end();
      for_stmt_block blk{};
      const std::uint32_t cw = zt::kIostat | (rng() % 4 == 0 ? (1u << 18) | (1u << 27) : 0);
      const std::int32_t st = for_inquire(&blk, unit, cw, it.desc(), it.args());
      if (st < 0 || blk.lub != nullptr || !guards_intact(a, n)) {
        std::printf("round %d unit %d status %d lub %p guards %d\n", round, unit, st, (void*)blk.lub, guards_intact(a, n));
        std::fflush(stdout);
        std::abort();
      }
      if (unit >= 0 && unit <= 99) {
        LUB* u = nullptr;
        if (lub_get(unit, &u, nullptr, FOR_STMT_INQUIRE) != 0) std::abort();
        lub_release(unit, 0);
      }
      ++(st == 0 ? answered : refused);
    }
    std::printf("|%d %d|", answered > 200, refused > 200);
    std::fflush(stdout);
    for_rtl_finish_();
  });
  EXPECT_TRUE(r.exited()) << "signal " << r.signal << "\n" << r.err;
  EXPECT_EQ(r.status, 0) << "[" << r.out << "]" << r.err.substr(0, 2000);
  EXPECT_NE(r.out.find("|1 1|"), std::string::npos) << r.out;
}

}  // namespace
