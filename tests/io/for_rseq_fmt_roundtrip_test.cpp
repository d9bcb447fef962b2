// Files written by formatted WRITE read back by formatted READ with the
// matching descriptor give the same bits: every data type, both sizes of
// real, zero, subnormals, the extremes, negative values, infinities and NaN.
// One child writes the file and exits (closing it); another reads it back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

// One row is one WRITE and later one READ with the same format. The rows form a single sequence:
// both passes walk the table in order, so each READ meets the record that its own row wrote.
struct Value {
  const char* format;
  std::uint8_t type;
  // Bits above the type's own size must be zero, because the reading pass compares all 64 bits. A
  // one-byte -2 is given as 0xFE, and -7 as INTEGER(4) goes through a 32-bit cast to give
  // 0xFFFFFFF9 without sign extension.
  std::uint64_t lo;   // the value's bytes, little-endian
  std::uint64_t hi;   // complex: the imaginary part
};

// A format here has to keep enough of the value to restore it exactly. Nine significant digits
// identify any REAL(4) and seventeen any REAL(8), so ES16.8 gives 1 + 8 digits and ES24.16 gives 1
// + 16. O11 covers 33 bits, enough for a 32-bit item. I5.3 writes -7 as " -007", which still reads
// as -7.
const Value kValues[] = {
    // REAL(4): ES with nine significant digits.
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x00000000, 0},
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x3F800000, 0},
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0xBFC00000, 0},
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x3DCCCCCD, 0},       // 0.1
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0xC0490FDB, 0},       // -pi
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x00000001, 0},       // smallest subnormal
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x807FFFFF, 0},       // largest subnormal, negative
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x00800000, 0},       // smallest normal
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x7F7FFFFF, 0},       // largest
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x7F800000, 0},
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0xFF800000, 0},
    {"(ES16.8E2)", FOR_TYPE_REAL4, 0x7FBFFFFF, 0},       // the NaN input gives
    {"(E16.9E2)", FOR_TYPE_REAL4, 0x4B3C614E, 0},
    {"(F20.10)", FOR_TYPE_REAL4, 0x3A83126F, 0},         // 0.001
    {"(G16.9)", FOR_TYPE_REAL4, 0x47C35000, 0},          // 100000.0
    {"(EN18.8E2)", FOR_TYPE_REAL4, 0x3089705F, 0},
    {"(Z8)", FOR_TYPE_REAL4, 0xFFC00001, 0},             // any NaN by its bits
    // REAL(8): ES with seventeen significant digits.
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x0000000000000000ull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x3FF0000000000000ull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0xBFB999999999999Aull, 0},   // -0.1
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x0000000000000001ull, 0},   // smallest subnormal
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x000FFFFFFFFFFFFFull, 0},   // largest subnormal
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x0010000000000000ull, 0},   // smallest normal
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x7FEFFFFFFFFFFFFFull, 0},   // largest
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0xFFEFFFFFFFFFFFFFull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x7FF0000000000000ull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0xFFF0000000000000ull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x7FF7FFFFFFFFFFFFull, 0},
    {"(ES24.16E3)", FOR_TYPE_REAL8, 0x4415AF1D78B58C40ull, 0},   // 1e20
    {"(D25.17)", FOR_TYPE_REAL8, 0x7FEFFFFFFFFFFFFFull, 0},      // exponent without its letter
    {"(E25.17E3)", FOR_TYPE_REAL8, 0x3E7AD7F29ABCAF48ull, 0},
    {"(F30.17)", FOR_TYPE_REAL8, 0x400921FB54442D18ull, 0},       // pi
    {"(G26.17E3)", FOR_TYPE_REAL8, 0xC0C81CD6E631F8A1ull, 0},
    {"(EN26.16E3)", FOR_TYPE_REAL8, 0x01A56E1FC2F8F359ull, 0},
    {"(Z16)", FOR_TYPE_REAL8, 0x7FF8000000000001ull, 0},
    {"(B64)", FOR_TYPE_REAL8, 0x8000000000000001ull, 0},
    // Complex.
    {"(2ES16.8E2)", FOR_TYPE_COMPLEX4, 0x3F800000, 0xBF000000},
    {"(2ES24.16E3)", FOR_TYPE_COMPLEX8, 0x3FF0000000000001ull, 0x8000000000000001ull},
    // Integers of every size, both ends of each range.
    {"(I4)", FOR_TYPE_INT1, 0x80, 0},
    {"(I4)", FOR_TYPE_INT1, 0x7F, 0},
    {"(I3)", FOR_TYPE_UINT1, 0xFF, 0},
    {"(I6)", FOR_TYPE_INT2, 0x8000, 0},
    {"(I5)", FOR_TYPE_UINT2, 0xFFFF, 0},
    {"(I11)", FOR_TYPE_INT4, 0x80000000u, 0},
    {"(I11)", FOR_TYPE_INT4, 0x7FFFFFFFu, 0},
    {"(I)", FOR_TYPE_UINT4, 0xFFFFFFFFu, 0},
    {"(I20)", FOR_TYPE_INT8, 0x8000000000000000ull, 0},
    {"(I)", FOR_TYPE_INT8, 0x7FFFFFFFFFFFFFFFull, 0},
    {"(I20)", FOR_TYPE_UINT8, 0xFFFFFFFFFFFFFFFFull, 0},
    {"(I5.3)", FOR_TYPE_INT4, static_cast<std::uint32_t>(-7), 0},
    {"(O11)", FOR_TYPE_INT4, 0xDEADBEEFu, 0},
    {"(B16)", FOR_TYPE_INT2, 0xA5C3, 0},
    {"(Z2)", FOR_TYPE_INT1, 0xFE, 0},
    // Logicals.
    {"(L3)", FOR_TYPE_LOGICAL4, 0xFFFFFFFFu, 0},
    {"(L)", FOR_TYPE_LOGICAL4, 0, 0},
    {"(L1)", FOR_TYPE_LOGICAL1, 0xFF, 0},
    {"(L2)", FOR_TYPE_LOGICAL2, 0, 0},
    {"(L2)", FOR_TYPE_LOGICAL8, 0xFFFFFFFFFFFFFFFFull, 0},
};

// For a complex type this is the size of both parts together; callers halve it.
std::uint32_t size_of(const Value& v) { return for_type(v.type).size; }

struct Format {
  // The length leaves out the terminating NUL: "(I4)" has length 4.
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

struct Path {
  Path() {
    // mkdtemp replaces the X's in place, so the template must be a writable array. The local name
    // hides the member, hence this->dir below.
    char dir[] = "/tmp/zz_rtrip_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    this->dir = dir;
    file = this->dir + "/values.txt";
  }
  // The file has to go first, since rmdir removes only an empty directory.
  ~Path() {
    std::remove(file.c_str());
    rmdir(dir.c_str());
  }
  std::string dir, file;
};

// Runs in the child; the statuses it prints are compared by the parent.
void write_all() {
  for (const Value& v : kValues) {
    unsigned char bytes[16] = {};
    // COMPLEX8 takes 8 bytes, half of its 16. COMPLEX4 is 8 bytes in all, so all of lo is copied,
    // and its zero upper half is then overwritten by hi at offset 4.
    const std::uint32_t half = size_of(v) > 8 ? size_of(v) / 2 : size_of(v);
    std::memcpy(bytes, &v.lo, half < 8 ? half : 8);
    if (for_type(v.type).cls == FOR_CLASS_COMPLEX) std::memcpy(bytes + size_of(v) / 2, &v.hi, size_of(v) / 2);
    Items it;
    it.ref(v.type, bytes).end();
    Format f(v.format);
    for_stmt_block blk{};
    std::printf("%d;", for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT,
                                         it.desc(), it.args(), &f.desc));
  }
}

// Prints one line per value whose bits did not come back.
void read_all() {
  for (const Value& v : kValues) {
    unsigned char bytes[16];
    // The fill keeps a READ that stores nothing from passing as a correct zero, which a cleared
    // buffer would allow.
    std::memset(bytes, 0xA5, sizeof bytes);
    Items it;
    it.ref(v.type, bytes).end();
    Format f(v.format);
    for_stmt_block blk{};
    const std::int32_t r = for_read_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT,
                                            it.desc(), it.args(), &f.desc);
    // Both start at zero so that a part shorter than 8 bytes leaves the upper bits clear, as in
    // the table. A part must not exceed 8 bytes.
    std::uint64_t lo = 0, hi = 0;
    const bool complex = for_type(v.type).cls == FOR_CLASS_COMPLEX;
    const std::uint32_t part = complex ? size_of(v) / 2 : size_of(v);
    std::memcpy(&lo, bytes, part);
    if (complex) std::memcpy(&hi, bytes + part, part);
    // Comparing bits instead of numbers lets NaN match itself and tells -0.0 from +0.0.
    if (r != 0 || lo != v.lo || hi != v.hi)
      std::printf("%s type %d: status %d, %016llx %016llx\n", v.format, v.type, r,
                  static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi));
  }
}

TEST(FormattedRoundTrip, EveryTypeComesBackToTheSameBits) {
  // Lives in the parent and outlasts both children, so the file is still there for the second
  // child and for the failure message.
  Path p;
  const std::vector<std::string> env = {"FORT20=" + p.file};
  auto w = zt::run_child([] {
    write_all();
    for_rtl_finish_();
  }, "", env);
  std::string ok;
  for (std::size_t i = 0; i < sizeof kValues / sizeof kValues[0]; ++i) ok += "0;";
  // Stops here if a WRITE failed, because a lost record would shift the later ones and make the
  // reading pass report misleading mismatches.
  ASSERT_EQ(w.out, ok) << w.err;
  auto r = zt::run_child([] {
    read_all();
    for_rtl_finish_();
  }, "", env);
  // The text is loaded so that a failure can show what was written beside what came back.
  std::ifstream in(p.file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(r.out, "") << r.err << "\nfile:\n" << text.str();
}

}  // namespace
