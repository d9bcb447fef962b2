// Random OPEN keyword lists and values, then a record and a CLOSE with a
// random STATUS: every statement ends with an error number or a working
// connection, never a crash. USEROPEN and the address form of
// ASSOCIATEVARIABLE take code addresses and are left out; SUBMIT would run
// the files as commands and is left out too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "for_lub.h"
#include "io/io_files.h"
#include "support/child.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::Keys;

// Runs 4000 rounds in a child process: a round picks a unit, builds up to six random specifiers
// from the tables below, executes OPEN, and on success confirms the connection and may write a
// record. About one round in three also executes CLOSE, so many units stay connected and later
// OPENs meet them in that state. The fixed seed makes a failing run repeatable. A crash or a
// broken rule ends the child by a signal, which the parent tells apart from a normal exit.
const char* const kWords[] = {
    "SEQUENTIAL", "direct", "APPEND", "keyed", "zero", "NULL", "fortran", "list", "none",
    "SAVE", "keep", "DELETE", "print", "print/delete", "FORMATTED", "unformatted", "binary",
    "relative", "INDEXED", "fixed", "variable", "segmented", "stream", "STREAM_LF", "stream_cr",
    "OLD", "new", "scratch", "unknown", "replace", "big_endian", "little_endian", "VAXD", "vaxg",
    "IBM", "cray", "fdx", "FGX", "native", "READ", "readwrite", "write", "apostrophe", "quote",
    "no", "yes", "asis", "rewind", "compat", "denynone", "denyrd", "denyrw", "denywr", "",
    " ", "  formatted", "junk", "SUBMIT-not", "x.dat", "a.dat", "CON", "NUL", "sub/none.dat",
    "b.dat   ", "USER", "CONOUT$", "fort.12",
};

// The last row adds numbers outside the usual keywords, among them 0, 1, 3, 72 and 255, which the
// keyword tests expect to be refused. Elements are one byte, so sizeof is also their count.
const std::uint8_t kCodes[] = {2,  5,  6,  8,  10, 12, 13, 15, 18, 20, 21, 23, 25, 26, 43, 49,
                               50, 51, 52, 54, 55, 56, 58, 59, 60, 61, 65, 66, 67, 68, 69, 71,
                               0,  1,  3,  7,  72, 99, 255};

std::int32_t pick_number(std::mt19937& rng) {
  // The small numbers fall in the range of the specifier codes, while the largest and smallest
  // 32-bit integers test size calculations for overflow.
  static constexpr std::int32_t kValues[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 80, 512, 4096,
                                             0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)};
  return kValues[rng() % (sizeof kValues / sizeof kValues[0])];
}

bool submits(std::uint8_t code, const std::string& w, std::int32_t v) {
  // Code 12 is DISPOSE in OPEN and STATUS in CLOSE. The action can come as a word or as its
  // number, and 6 is SUBMIT/DELETE. Only the start of the word is compared, so "SUBMIT-not" is
  // held back as well.
  return code == 12 && (w.find("SUBMIT") == 0 || w.find("submit") == 0 || v == 4 || v == 6);
}

void add_random_specifier(std::mt19937& rng, Keys& k, std::int32_t* assoc) {
  // One time in twenty the code is any byte value, so numbers missing from kCodes occur too.
  const std::uint8_t code = rng() % 20 == 0 ? static_cast<std::uint8_t>(rng() % 256)
                                            : kCodes[rng() % sizeof kCodes];
  // Codes 57 and 4 are not in kCodes but can come from the random byte. Nothing is added then, so
  // a list may be shorter than planned.
  if (code == 57 || code == 4) return;
  if (rng() % 2) {
    const std::string w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    k.text(code, w);
  } else {
    const std::int32_t v = pick_number(rng);
    if (submits(code, "", v)) return;
    // ASSOCIATEVARIABLE gets the address of a real variable. It must live as long as the
    // connections, which is why the caller declares it outside its loop.
    if (code == 5)
      k.items().ref(9, assoc).keyword(5);
    else
      k.number(code, v);
  }
}

TEST(OpenStatementFuzz, RandomListsGiveAnErrorOrAConnection) {
  zt::TempDir d;
  const std::string dir = d.file("");
  auto r = zt::run_child([&] {
    // abort raises a signal, so a broken rule in the child shows up as a failed r.exited() in the
    // parent.
    if (::chdir(dir.c_str()) != 0) std::abort();
    std::mt19937 rng(20261223);
    std::int32_t assoc = 0;
    // The parent looks for "|1 1|", so both counts must pass 100. This guards against a run in
    // which nearly everything is refused or accepted.
    int connected = 0, failed = 0;
    for (int round = 0; round < 4000; ++round) {
      // Units 10, 11 and 12 are listed twice and get 6 draws in 16, so they are often reopened
      // while still connected.
      static constexpr std::int32_t kUnits[] = {10, 11, 12, 10, 11, 12, -5, -4, -1, 0, 5, 6,
                                                 150, 671, -6, 2147483643};
      const std::int32_t unit = kUnits[rng() % (sizeof kUnits / sizeof kUnits[0])];
      Keys k;
      const int n = static_cast<int>(rng() % 7);
      for (int i = 0; i < n; ++i) add_random_specifier(rng, k, &assoc);
      // With kIostat a refused OPEN hands its error number back, as IOSTAT= does in Fortran, and
      // the loop can go on.
      std::uint32_t cw = zt::kIostat;
      if (rng() % 6 == 0) cw |= 1u << 27;
      if (rng() % 6 == 0) cw |= 1u << 29;
      if (rng() % 6 == 0) cw |= 1u << 18;
      const std::int32_t st = zt::open_unit_stmt(unit, k, cw);
      // Zero is success and a positive number an error, so a negative status breaks the contract.
      if (st < 0) std::abort();
      if (st == 0) {
        LUB* u = nullptr;
        // Success is not taken on trust: the unit must exist and carry the CONNECTED flag.
        if (lub_get(unit, &u, nullptr, FOR_STMT_INQUIRE) != 0 || u == nullptr ||
            !(u->status_flags & lub_status::CONNECTED))
          std::abort();
        // The unit taken by lub_get is given back before write_line uses the same number.
        lub_release(unit, 0);
        ++connected;
        // The result is ignored, because a read-only or direct connection may rightly refuse this
        // record.
        if (rng() % 2) zt::write_line(unit, "record");
      } else {
        ++failed;
      }
      if (rng() % 3 == 0) {
        Keys c;
        const std::string w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        // The word becomes the STATUS of the CLOSE. The 0 stands for no number, so the word alone
        // decides whether it is left out.
        if (rng() % 2 && !submits(12, w, 0)) c.text(12, w);
        if (zt::close_unit_stmt(unit, c) < 0) std::abort();
      }
    }
    // Standard output still works: no OPEN closed it.
    std::printf("|%d %d|", connected > 100, failed > 100);
    // The counts are flushed first, so they do not depend on what the shutdown call does with
    // standard output.
    std::fflush(stdout);
    for_rtl_finish_();
  }, "", {"FOR_DEFAULT_PRINT_DEVICE=" + d.file("printer")});
  EXPECT_TRUE(r.exited()) << "signal " << r.signal << "\n" << r.err;
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  // Records may go to the console too, around the counts.
  EXPECT_NE(r.out.find("|1 1|"), std::string::npos) << r.err.substr(0, 2000);
}

}  // namespace
