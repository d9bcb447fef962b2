// Bad input for formatted WRITE: widths, tab positions and repeat counts
// near 2**31, groups nested with huge counts, internal files of negative
// length. Each statement must end with its result or error 66, never a
// crash, a write outside the record (the AddressSanitizer build checks
// that) or a run time that grows with the repeat counts.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_open_block.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t TEXT = for_cw::FORMAT_TEXT;
constexpr std::uint32_t IOSTAT = for_cw::ERR_OR_IOSTAT;

struct Format {
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

// WRITE (var, fmt, IOSTAT=) 7 into an internal file of `len` characters at var.
std::int32_t write_internal(char* var, std::uint32_t len, const char* fmt) {
  Format f(fmt);
  Items items;
  items.chars(var, len).value(FOR_TYPE_INT4, {7}).end();
  for_stmt_block blk{};
  const std::int32_t r = for_write_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f.desc);
  EXPECT_EQ(blk.lub, nullptr) << fmt;
  return r;
}

// Widths, tab positions and repeat counts near 2**31 on records of 200000
// characters: an internal CHARACTER*200000 variable and units opened with
// RECL=200000, whose buffers lie high in the address space. None fits the
// record: error 66, and the units go on working.
TEST(FormattedWriteFuzz, HugeWidthsAndTabsOverflowTheRecord) {
  const char* formats[] = {"(I1000000000)", "(T2147483647,I1)", "(A2147483647)",
                           "(2147483647X,I1)", "(TR2147483647,I1)", "(I1,T2147483647,TL5,I1)",
                           "(F2147483647.0)", "(2147483647(2147483647X),I1)"};
  constexpr std::uint32_t kLen = 200000;
  zt::TempDir dir;
  const std::string seq = dir.file("seq.txt"), direct = dir.file("direct.dat");
  auto r = zt::run_child([&] {
    std::printf("%d%d;", zt::open_formatted(22, seq, kLen, FOR_OPEN_SEQUENTIAL),
                zt::open_direct_formatted(23, direct, kLen));
    std::vector<char> var(kLen, '.');
    for (const char* text : formats) {
      Format f(text);
      Items items;
      items.value(FOR_TYPE_INT4, {7}).end();
      for_stmt_block b2{}, b3{};
      std::printf("%d,%d,%d;", write_internal(var.data(), kLen, text),
                  for_write_seq_fmt(&b2, 22, TEXT | IOSTAT, items.desc(), items.args(), &f.desc),
                  for_write_dir_fmt(&b3, 23, TEXT | IOSTAT, items.desc(), items.args(), 1, &f.desc));
    }
    Format f("(I1)");
    for_stmt_block blk{};
    Items five;
    five.value(FOR_TYPE_INT4, {5}).end();
    std::printf("%d;", for_write_seq_fmt(&blk, 22, TEXT | IOSTAT, five.desc(), five.args(), &f.desc));
    for_rtl_finish_();
  });
  ASSERT_TRUE(r.exited()) << "signal " << r.signal << " " << r.err;
  std::string expect = "00;";
  for (std::size_t i = 0; i < sizeof formats / sizeof formats[0]; ++i) expect += "66,66,66;";
  EXPECT_EQ(r.out, expect + "0;") << r.err;
  EXPECT_EQ(zt::slurp(seq), "5\r\n");
}

// Groups that only move the position, nested with huge repeat counts: the
// statement takes as long as its format is long, and the field lands where
// walking every pass would put it.
TEST(FormattedWriteFuzz, NestedGroupsOfMovesWithHugeCounts) {
  struct Case { const char* format; std::int32_t result; const char* text; };
  const Case cases[] = {
      {"(2147483647(2147483647(TL1)),I1)", 0, "7     "},
      {"(2147483647(2147483647(2147483647(TL1))),I1)", 0, "7     "},
      {"(1000(1000(1000(TL1))),I1)", 0, "7     "},
      {"(3X,2147483647(2147483647(TL1,X)),I1)", 0, "   7  "},
      {"(2147483647(2147483647(X)),I1)", 66, "      "},
      {"(1000(1000(1000(X))),I1)", 66, "      "},
      {"(2(2X),2147483647(2147483647(2147483647(T3))),I1)", 0, "  7   "},
      {"(2147483647(2147483647(2147483647(2147483647(2147483647(2147483647(2147483647(TL1))))))),"
       "I1)", 0, "7     "},
      // A colon with items left changes nothing, nor does a dollar marked
      // again, so they do not make a pass count.
      {"(2147483647($,2147483647($,TL1)),I1)", 0, "7     "},
      // An empty string writes nothing.
      {"(2147483647(0H 2147483647(0H TL1)),I1)", 0, "7     "},
      {"(2147483647(\\0H\\2147483647(\\0H\\TL1)),I1)", 0, "7     "},
      {"(2147483647(2147483647(:,TL1)),I1)", 0, "7     "},
      {"(1000(1000(1000(TL1,:))),I1)", 0, "7     "},
      {"(22(22()():)222(22(222(22()():)222(22()():)2()))2(),I1)", 0, "7     "},
      // A string writes where the position is and moves it: a pass of
      // strings and moves that starts where the one before started writes
      // the same bytes again, so it ends its group too.
      {"(2147483647(2147483647(T1,'ab')),I1)", 0, "ab7   "},
      {"(2147483647(T2,'xy',TL1,'z'),I1)", 0, " xz7  "},
      {"(62(130(T3,3H\\)\\),62(T1,'q')),I1)", 0, "q7\\)\\ "},
      {"(1000(1000(1000('a',TL1))),I1)", 0, "7     "},
      // Passes that move it are each walked, for the strings they write.
      {"(2('ab'),I1)", 0, "abab7 "},
      {"(3(2(TL1,'ab'),'c'),I1)", 66, "aabaab"},
      {"(2147483647(2147483647('a')),I1)", 66, "aaaaaa"},
  };
  for (const Case& c : cases) {
    char var[6];
    std::memset(var, '.', sizeof var);
    EXPECT_EQ(write_internal(var, sizeof var, c.format), c.result) << c.format;
    EXPECT_EQ(std::string(var, sizeof var), c.text) << c.format;
  }
}

// Default widths that grow with a character item's length: B of a
// CHARACTER*300000000 item is 2.4 billion characters wide, more than any
// record holds (and more than 32 bits count). The item is mapped, never
// written.
TEST(FormattedWriteFuzz, DefaultWidthsOfHugeCharacterItems) {
  constexpr std::uint32_t kHuge = 300000000;
  void* big = mmap(nullptr, kHuge, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(big, MAP_FAILED);
  for (const char* fmt : {"(B)", "(O)", "(Z)", "(A)", "(G)"}) {
    char var[20];
    std::memset(var, '.', sizeof var);
    Format f(fmt);
    Items items;
    items.chars(var, sizeof var).chars(big, kHuge).end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, items.desc(), items.args(), &f.desc), 66) << fmt;
    EXPECT_EQ(std::string(var, sizeof var), std::string(sizeof var, ' ')) << fmt;
  }
  munmap(big, kHuge);
}

// Compiled formats come from the caller: a negative width is an empty field.
TEST(FormattedWriteFuzz, NegativeWidthsInACompiledFormat) {
  struct Case { std::uint8_t op; std::int32_t result; };
  for (const Case& c : {Case{FOR_FMT_AW, 0}, Case{FOR_FMT_IW, 0}, Case{FOR_FMT_FWD, 63},
                        Case{FOR_FMT_ZW, 0}, Case{FOR_FMT_LW, 0}}) {
    std::uint8_t fmt[64];
    std::uint32_t at = 0;
    at += for_fmt_put_long(fmt + at, FOR_FMT_OPEN, 0, 0, 0, 0);
    at += for_fmt_put_long(fmt + at, FOR_FMT_X, 2, 0, 0, 0);
    at += for_fmt_put_long(fmt + at, c.op, 1, -5, 1, 0);
    at += for_fmt_put_long(fmt + at, FOR_FMT_CLOSE, 0, 0, 0, 0);
    char var[4];
    std::memset(var, '.', sizeof var);
    float x = 1.5f;
    Items items;
    items.chars(var, sizeof var);
    if (c.op == FOR_FMT_FWD) items.ref(FOR_TYPE_REAL4, &x);
    else items.value(FOR_TYPE_INT4, {7});
    items.end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, IOSTAT, items.desc(), items.args(), fmt), c.result) << int(c.op);
    EXPECT_EQ(std::string(var, sizeof var), "    ") << int(c.op);
  }
}

// An internal file given with a negative length is a file of length 0.
TEST(FormattedWriteFuzz, NegativeLengthsCountAsZero) {
  char var[4] = {'.', '.', '.', '.'};
  for (std::uint32_t len : {0xFFFFFFFFu, 0x80000000u}) {
    Format empty("()");
    Items none;
    none.chars(var, len).end();
    for_stmt_block blk{};
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, none.desc(), none.args(), &empty.desc), 0);
    EXPECT_EQ(write_internal(var, len, "(I1)"), 66);
    // An array of elements of negative length, or of negative total length:
    // no record to write.
    Items arrays;
    arrays.block_len(FOR_TYPE_CHARACTER, var, 4, len).end();
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, arrays.desc(), arrays.args(), &empty.desc), 27);
    Items total;
    total.block_len(FOR_TYPE_CHARACTER, var, len, 2).end();
    EXPECT_EQ(for_write_int_fmt(&blk, TEXT | IOSTAT, total.desc(), total.args(), &empty.desc), 27);
  }
  EXPECT_EQ(std::string(var, 4), "....");
}

}  // namespace
