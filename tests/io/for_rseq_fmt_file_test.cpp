// Formatted READ from files: unit 20 connected by default (through FORT20)
// in a child process, records ending in CR LF, the end of the file and of
// the record through IOSTAT=, END= and EOR=, non-advancing input with
// SIZE=, pad mode, direct access, and files written by formatted WRITE read
// back to the same bits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_lub.h"
#include "for_nml.h"
#include "for_rseq_lis.h"
#include "for_stmt.h"
#include "io/nml_group.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t TEXT = for_cw::FORMAT_TEXT;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;
constexpr std::uint32_t END = for_cw::END;
constexpr std::uint32_t EOR = for_cw::EOR;
constexpr std::uint32_t ADV = for_cw::ADVANCE;
constexpr std::uint32_t SIZE = for_cw::SIZE;
constexpr std::uint32_t BIT18 = 1u << 18;

struct Format {
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

// A temporary file that goes away with the test.
struct TempFile {
  TempFile() {
    char dir[] = "/tmp/zz_rfmt_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    this->dir = dir;
    path = this->dir + "/data.txt";
  }
  ~TempFile() {
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
  void put(const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string get() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir, path;
};

// Runs body in a child whose unit 20 is the file; returns what it printed.
zt::ChildResult on_unit20(const TempFile& f, const std::function<void()>& body) {
  return zt::run_child([&] {
    body();
    for_rtl_finish_();
  }, "", {"FORT20=" + f.path});
}

// READ (20, fmt, ...) items; prints the result followed by ";".
std::int32_t read20(const char* fmt, const Items& items, std::uint32_t cw) {
  Format f(fmt);
  for_stmt_block blk{};
  const std::int32_t r = for_read_seq_fmt(&blk, 20, cw | TEXT, items.desc(), items.args(), &f.desc);
  std::printf("%d;", r);
  std::fflush(stdout);
  return r;
}

LUB* unit20() { return for__lub_table[lub_slot_of(20)].lub; }

// READ (20, '(I5)') n, repeated, printing each value.
TEST(FormattedReadFile, RecordsAndTheEndOfTheFile) {
  TempFile f;
  f.put("   12\r\n  -34\r\n");
  struct {
    std::uint32_t cw;
    const char* out;
  } cases[] = {
      {IOSTAT, "0;12 0;-34 -1;"},
      {END, "0;12 0;-34 -1;"},
  };
  for (const auto& c : cases) {
    auto r = on_unit20(f, [&] {
      for (int i = 0; i < 3; ++i) {
        std::int32_t n = 0;
        Items it;
        it.ref(FOR_TYPE_INT4, &n).end();
        if (read20("(I5)", it, c.cw) == 0) std::printf("%d ", n);
      }
    });
    EXPECT_EQ(r.out, c.out);
  }
  auto fatal = on_unit20(f, [] {
    for (int i = 0; i < 3; ++i) {
      Items it;
      it.end();
      read20("(I5)", it, 0);
    }
  });
  EXPECT_EQ(fatal.out, "0;0;");
  EXPECT_NE(fatal.err.find("vidive: severe (24): end-of-file during read, unit 20, file "),
            std::string::npos) << fatal.err;
  EXPECT_EQ(fatal.status, 24);
}

// A READ with no items passes over one record; '(/)' over two.
TEST(FormattedReadFile, ReadWithoutItemsSkipsRecords) {
  TempFile f;
  f.put("a\r\nb\r\nc\r\nd\r\n");
  auto r = on_unit20(f, [] {
    Items none;
    none.end();
    read20("(A)", none, IOSTAT);
    read20("(/)", none, IOSTAT);
    char s[1];
    Items one;
    one.chars(s, 1).end();
    if (read20("(A)", one, IOSTAT) == 0) std::printf("%c", s[0]);
  });
  EXPECT_EQ(r.out, "0;0;0;d");
}

// READ (20, '(A5)', ADVANCE='NO', SIZE=n, EOR=9) s
TEST(FormattedReadFile, NonAdvancingReadWithSizeAndEor) {
  TempFile f;
  f.put("AB\r\nCDEFG\r\n");
  struct {
    const char* what;
    std::uint32_t cw;
    const char* out;
  } cases[] = {
      {"EOR= takes the end of the record", BIT18 | EOR, "-2;[AB   ] 2|0;[CDEFG]"},
      {"IOSTAT= takes it too", BIT18 | IOSTAT, "-2;[AB   ] 2|0;[CDEFG]"},
      {"without pad the field is short and still the end of the record", EOR,
       "-2;[AB   ] 2|0;[CDEFG]"},
  };
  for (const auto& c : cases) {
    auto r = on_unit20(f, [&] {
      char s[5];
      std::int32_t n = -1;
      Items it;
      it.chars("NO", 2).ref(FOR_TYPE_INT4, &n).chars(s, 5).end();
      read20("(A5)", it, c.cw | ADV | SIZE);
      std::printf("[%.5s] %d|", s, n);
      Items next;
      next.chars(s, 5).end();
      read20("(A5)", next, IOSTAT);
      std::printf("[%.5s]", s);
    });
    EXPECT_EQ(r.out, c.out) << c.what << r.err;
  }
  auto fatal = on_unit20(f, [] {
    char s[5];
    Items it;
    it.chars("NO", 2).chars(s, 5).end();
    read20("(A5)", it, ADV);
  });
  EXPECT_NE(fatal.err.find("vidive: severe (268): end of record during read, unit 20"),
            std::string::npos) << fatal.err;
}

// Non-advancing READs continue the record; the next advancing READ ends it.
TEST(FormattedReadFile, NonAdvancingReadsShareTheRecord) {
  TempFile f;
  f.put("1234567\r\n89\r\n");
  auto r = on_unit20(f, [] {
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    std::int16_t size = -1;
    Items first;
    first.chars("no", 2).ref(FOR_TYPE_INT2, &size).ref(FOR_TYPE_INT4, &a).end();
    read20("(I2)", first, IOSTAT | ADV | SIZE);
    Items second;
    second.chars("NO", 2).ref(FOR_TYPE_INT4, &b).end();
    read20("(1X,I2)", second, IOSTAT | ADV);
    Items third;
    third.ref(FOR_TYPE_INT4, &c).end();
    read20("(I1)", third, IOSTAT);
    Items fourth;
    fourth.ref(FOR_TYPE_INT4, &d).end();
    read20("(I2)", fourth, IOSTAT);
    std::printf("%d %d %d %d %d", size, a, b, c, d);
  });
  EXPECT_EQ(r.out, "0;0;0;0;2 12 45 6 89");
}

struct PadCase {
  const char* what;
  bool pad_yes;
  std::uint32_t cw;      // of the connecting statement
  std::int32_t result;
  std::int32_t value;
};

// READ (20, '(T10,I2)') n on the record "12345". The first READ connects
// the unit (its control word decides bit 18); PAD= is then set on the unit.
TEST(FormattedReadFile, PadModeAndShortRecords) {
  TempFile f;
  f.put("12345\r\n12345\r\n");
  const PadCase cases[] = {
      {"PAD='YES' reads blanks", true, BIT18, 0, 0},
      {"PAD='NO' with bit 18 is error 67", false, BIT18, 67, -1},
      {"PAD='NO' without bit 18 reads an empty field", false, 0, 0, 0},
  };
  for (const PadCase& c : cases) {
    auto r = on_unit20(f, [&] {
      Items none;
      none.end();
      read20("(A)", none, c.cw | IOSTAT);
      if (c.pad_yes) unit20()->mode_flags |= lub_mode::PAD_YES;
      else unit20()->mode_flags &= ~lub_mode::PAD_YES;
      std::int32_t n = -1;
      Items it;
      it.ref(FOR_TYPE_INT4, &n).end();
      read20("(T10,I2)", it, IOSTAT);
      std::printf("%d", n);
    });
    EXPECT_EQ(r.out, "0;" + std::to_string(c.result) + ";" + std::to_string(c.value)) << c.what << r.err;
  }
}

// The unit's BLANK= mode: BN by default, BZ when BLANK_NULL is clear.
TEST(FormattedReadFile, BlankModeOfTheUnit) {
  TempFile f;
  f.put("1 2  \r\n1 2  \r\n");
  auto r = on_unit20(f, [] {
    std::int32_t a = 0, b = 0;
    Items first;
    first.ref(FOR_TYPE_INT4, &a).end();
    read20("(I5)", first, IOSTAT);
    unit20()->status_flags &= ~lub_status::BLANK_NULL;
    Items second;
    second.ref(FOR_TYPE_INT4, &b).end();
    read20("(I5)", second, IOSTAT);
    std::printf("%d %d", a, b);
  });
  EXPECT_EQ(r.out, "0;0;12 10200");
}

// Direct access: WRITE (20, '(I4)', REC=r) then READ (20, '(I4)', REC=r).
TEST(FormattedReadFile, DirectAccessRecords) {
  TempFile f;
  auto r = on_unit20(f, [] {
    // DEFINE FILE 20 (0, 4, E, IV): records of four characters.
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(20, &lub, nullptr, FOR_STMT_DEFINE_FILE), 0u);
    static std::int16_t next_rec = 0;   // the ASSOCIATEVARIABLE, INTEGER(2)
    lub->status_flags |= lub_status::DEFINED;
    lub->recl = 4;
    lub->assoc_var = &next_rec;
    lub->assoc_type = FOR_TYPE_INT2;
    lub_release(20, 0);
    Format fmt("(I4)");
    for (std::int32_t rec = 1; rec <= 3; ++rec) {
      Items it;
      it.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(rec * 11)}).end();
      for_stmt_block blk{};
      std::printf("%d;", for_write_dir_fmt(&blk, 20, TEXT | IOSTAT, it.desc(), it.args(), rec, &fmt.desc));
    }
    for (std::int32_t rec : {3, 1, 2, 0, 9}) {
      std::int32_t n = -1;
      Items it;
      it.ref(FOR_TYPE_INT4, &n).end();
      for_stmt_block blk{};
      const std::int32_t st = for_read_dir_fmt(&blk, 20, TEXT | IOSTAT, it.desc(), it.args(), rec, &fmt.desc);
      std::printf("%d:%d;", st, n);
    }
    // '(I4/I4)' reads record 2 and then record 3.
    std::int32_t v[2] = {};
    Items two;
    two.block(FOR_TYPE_INT4, v, 8).end();
    Format slash("(I4/I4)");
    for_stmt_block blk{};
    const std::int32_t st = for_read_dir_fmt(&blk, 20, TEXT | IOSTAT, two.desc(), two.args(), 2, &slash.desc);
    std::printf("%d:%d,%d;%d", st, v[0], v[1], next_rec);
  });
  EXPECT_EQ(f.get(), "  11  22  33");
  EXPECT_EQ(r.out, "0;0;0;0:33;0:11;0:22;25:-1;36:-1;0:22,33;4") << r.err;
}

// READ (5, '(I3,A4)') n, s from standard input, line by line.
TEST(FormattedReadFile, StandardInput) {
  auto r = zt::run_child([] {
    for (int i = 0; i < 3; ++i) {
      std::int32_t n = -1;
      char s[4] = {'.', '.', '.', '.'};
      Items it;
      it.ref(FOR_TYPE_INT4, &n).chars(s, 4).end();
      Format f("(I3,A4)");
      for_stmt_block blk{};
      const std::int32_t st = for_read_seq_fmt(&blk, 5, TEXT | IOSTAT, it.desc(), it.args(), &f.desc);
      std::printf("%d:%d:%.4s;", st, n, s);
    }
  }, " 42abcd\n  7x\n");
  EXPECT_EQ(r.out, "0:42:abcd;0:7:x   ;-1:-1:....;") << r.err;
}

// READ (8, *, IOSTAT=ios) n, READ (8, '(I3)', IOSTAT=ios) n and the other
// forms of READ on a unit that is not open, in an empty directory: the
// implicit connection of a READ wants an existing file, so the answer is
// error 29 and no file is made, whether the name is fort.8 or comes from
// FORT8.
TEST(FormattedReadFile, ImplicitConnectionOfAReadNeedsTheFile) {
  struct Case {
    const char* what;
    std::function<std::int32_t(std::int32_t*)> read;
    const char* fort8;
  };
  // DEFINE FILE (8, ..., 4, ...): a direct READ needs its record length.
  auto define8 = [] {
    LUB* lub = nullptr;
    if (lub_get(8, &lub, nullptr, FOR_STMT_DEFINE_FILE) != 0) std::_Exit(3);
    lub->status_flags |= lub_status::DEFINED;
    lub->recl = 4;
    lub_release(8, 0);
  };
  const Case cases[] = {
      {"unformatted, fort.8", [](std::int32_t* n) {
         Items it;
         it.ref(FOR_TYPE_INT4, n).end();
         for_stmt_block blk{};
         return for_read_seq(&blk, 8, IOSTAT, it.desc(), it.args());
       }, nullptr},
      {"direct unformatted, DEFINE FILE", [&](std::int32_t* n) {
         define8();
         Items it;
         it.ref(FOR_TYPE_INT4, n).end();
         for_stmt_block blk{};
         return for_read_dir(&blk, 8, IOSTAT, it.desc(), it.args(), 1);
       }, nullptr},
      {"namelist, FORT8", [](std::int32_t* n) {
         zt::Group g("G");
         g.ref("N", FOR_TYPE_INT4, n).end();
         for_stmt_block blk{};
         return for_read_seq_nml(&blk, 8, IOSTAT, g.items.desc(), g.items.args());
       }, "input.dat"},
      {"list-directed, fort.8", [](std::int32_t* n) {
         Items it;
         it.ref(FOR_TYPE_INT4, n).end();
         for_stmt_block blk{};
         return for_read_seq_lis(&blk, 8, IOSTAT, it.desc(), it.args());
       }, nullptr},
      {"formatted, FORT8", [](std::int32_t* n) {
         Items it;
         it.ref(FOR_TYPE_INT4, n).end();
         Format f("(I3)");
         for_stmt_block blk{};
         return for_read_seq_fmt(&blk, 8, IOSTAT | TEXT, it.desc(), it.args(), &f.desc);
       }, "input.dat"},
      {"direct formatted, DEFINE FILE", [](std::int32_t* n) {
         LUB* lub = nullptr;
         if (lub_get(8, &lub, nullptr, FOR_STMT_DEFINE_FILE) != 0) std::_Exit(3);
         lub->status_flags |= lub_status::DEFINED;
         lub->recl = 4;
         lub_release(8, 0);
         Items it;
         it.ref(FOR_TYPE_INT4, n).end();
         Format f("(I3)");
         for_stmt_block blk{};
         return for_read_dir_fmt(&blk, 8, IOSTAT | TEXT, it.desc(), it.args(), 1, &f.desc);
       }, nullptr},
  };
  for (const Case& c : cases) {
    TempFile dir;
    std::vector<std::string> env = {c.fort8 ? std::string("FORT8=") + c.fort8 : "FORT8"};
    auto r = zt::run_child([&] {
      if (::chdir(dir.dir.c_str()) != 0) std::_Exit(2);
      std::int32_t n = -1;
      std::printf("%d %d", c.read(&n), n);
    }, "", env);
    EXPECT_EQ(r.out, "29 -1") << c.what << " " << r.err;
    EXPECT_EQ(::rmdir(dir.dir.c_str()), 0) << c.what << ": the directory is still empty";
  }
}

// A formatted READ on a unit connected for unformatted transfers.
TEST(FormattedReadFile, ConnectionMismatch) {
  TempFile f;
  f.put("1\r\n");
  auto r = on_unit20(f, [] {
    Items it;
    it.end();
    read20("(A)", it, IOSTAT);
    unit20()->status_flags &= ~lub_status::FORMATTED;
    read20("(A)", it, IOSTAT);
    unit20()->status_flags |= lub_status::FORMATTED | lub_status::DIRECT;
    read20("(A)", it, IOSTAT);
    unit20()->status_flags &= ~lub_status::DIRECT;
    Items adv;
    adv.chars("MAYBE", 5).end();
    read20("(A)", adv, IOSTAT | ADV);
  });
  EXPECT_EQ(r.out, "0;31;31;48;");
}

}  // namespace
