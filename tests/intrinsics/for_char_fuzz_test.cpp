// Random strings of random lengths, each in a heap block of exactly its
// size, through the character intrinsics and the string primitives, checked
// against byte-at-a-time models. Under AddressSanitizer any read or write
// past an operand is caught.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "for_char_intrinsics.h"
#include "for_string_prims.h"

namespace {

// A small xorshift generator drives random strings through the library, and slow models that look
// at one position at a time supply the expected answers. Each test seeds its own generator with a
// constant, so a failing round comes back on the next run; adding or removing a draw shifts all
// the later cases of that test. The seed must not be zero, because shifts and exclusive-ors keep a
// zero state at zero. Strings travel as blocks with no spare byte and no terminator, so lengths
// are passed along with the pointers.
struct Rng {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Yields 0 to n - 1. n must be above zero, since it is the divisor; callers that want the upper
  // bound included pass it plus 1.
  std::int32_t below(std::int32_t n) { return static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(n)); }
};

// A few byte values, so that matches, blanks and bytes above 127 are common.
constexpr char kAlphabet[] = {' ', ' ', 'A', 'B', '\xE9', '\x80', '\0', '!'};

// Owns the bytes and carries their count, because nothing in the data marks the end. A length of 0
// still has a non-null pointer, but no byte behind it may be touched.
struct Block {
  std::unique_ptr<char[]> data;
  std::int32_t len;
  char* p() const { return data.get(); }
};

Block random_block(Rng& rng, std::int32_t max_len) {
  std::int32_t n = rng.below(max_len + 1);
  Block b{std::make_unique<char[]>(static_cast<std::size_t>(n)), n};
  // Only the first kinds entries of the alphabet are drawn from. With 1 or 2 the string is all
  // blanks, with 3 it mixes blanks and 'A', and only 8 brings in the whole alphabet.
  std::int32_t kinds = 1 + rng.below(static_cast<std::int32_t>(sizeof kAlphabet));
  for (std::int32_t i = 0; i < n; ++i) b.data[i] = kAlphabet[rng.below(kinds)];
  return b;
}

// Gives a 1-based position, or 0 for no match. Going backward it does not stop at a hit but lets
// later ones overwrite it, so "AAAA" with "AA" ends at 3, where the forward search returns 1.
std::int32_t model_index(const char* s, std::int32_t ls, const char* t, std::int32_t lt, bool back) {
  std::int32_t found = 0;
  // A pattern longer than the string fails this test at once, which leaves found at 0.
  for (std::int32_t i = 0; i + lt <= ls; ++i) {
    if (lt == 0 || std::memcmp(s + i, t, static_cast<std::size_t>(lt)) == 0) {
      found = i + 1;
      if (!back) return found;
    }
  }
  return lt == 0 && back ? ls + 1 : found;
}

// One loop models both SCAN (in_set true) and VERIFY (in_set false). "FORTRAN" with "RN" gives 3
// forward and 7 backward for SCAN. An empty set contains no byte, so SCAN finds nothing and VERIFY
// accepts the first or last byte.
std::int32_t model_scan(const char* s, std::int32_t ls, const char* set, std::int32_t lset,
                        bool back, bool in_set) {
  std::int32_t found = 0;
  for (std::int32_t i = 0; i < ls; ++i) {
    bool has = lset > 0 && std::memchr(set, s[i], static_cast<std::size_t>(lset)) != nullptr;
    if (has == in_set) {
      found = i + 1;
      if (!back) return found;
    }
  }
  return found;
}

// Sign of a padded comparison with bytes signed or unsigned.
int model_compare(const char* a, std::int32_t la, const char* b, std::int32_t lb, int pad, bool is_signed) {
  // Running to the longer length makes the shorter string read as pad past its end.
  std::int32_t n = la > lb ? la : lb;
  for (std::int32_t i = 0; i < n; ++i) {
    // pad stays an int and is not narrowed to a byte, so a caller can pass a value that no byte
    // has.
    int x = i < la ? (is_signed ? static_cast<signed char>(a[i]) : static_cast<unsigned char>(a[i])) : pad;
    int y = i < lb ? (is_signed ? static_cast<signed char>(b[i]) : static_cast<unsigned char>(b[i])) : pad;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::int32_t model_trim(const char* s, std::int32_t ls) {
  while (ls > 0 && s[ls - 1] == ' ') --ls;
  return ls;
}

TEST(CharFuzz, SearchesAgreeWithTheModel) {
  Rng rng{0x2468ACE1u};
  for (int round = 0; round < 20000; ++round) {
    Block s = random_block(rng, 40);
    // Every 50th round allows up to 300 bytes, far more than s can hold, which gives SCAN and
    // VERIFY long sets and INDEX patterns that cannot fit.
    Block t = random_block(rng, round % 50 == 0 ? 300 : 5);
    // The start is drawn so that the copy ends inside s: with lengths 10 and 3 it is 0 to 7, and 7
    // + 3 is 10.
    if (round % 7 == 0 && s.len >= t.len && t.len > 0) {  // plant an occurrence
      std::memcpy(s.p() + rng.below(s.len - t.len + 1), t.p(), static_cast<std::size_t>(t.len));
    }
    EXPECT_EQ(for_index(s.p(), s.len, t.p(), t.len), model_index(s.p(), s.len, t.p(), t.len, false));
    EXPECT_EQ(for_index_back(s.p(), s.len, t.p(), t.len), model_index(s.p(), s.len, t.p(), t.len, true));
    for (int back = 0; back < 2; ++back) {
      EXPECT_EQ(for_f90_scan(s.p(), s.len, t.p(), t.len, back),
                model_scan(s.p(), s.len, t.p(), t.len, back, true));
      EXPECT_EQ(for_f90_verify(s.p(), s.len, t.p(), t.len, back),
                model_scan(s.p(), s.len, t.p(), t.len, back, false));
    }
    int ch = static_cast<unsigned char>(kAlphabet[rng.below(8)]);
    const void* hit = s.len > 0 ? std::memchr(s.p(), ch, static_cast<std::size_t>(s.len)) : nullptr;
    // This primitive counts from 0 and answers -1 for no hit, unlike the intrinsics above.
    EXPECT_EQ(_OtsStringIndexChar(s.p(), s.len, ch), hit ? static_cast<const char*>(hit) - s.p() : -1);
  }
}

TEST(CharFuzz, ComparisonsAgreeWithTheModel) {
  Rng rng{0x13579BDFu};
  for (int round = 0; round < 20000; ++round) {
    Block a = random_block(rng, 20);
    Block b = random_block(rng, 20);
    // Independent strings tend to differ early; a common prefix moves the first difference further
    // in or leaves just the tails to decide.
    if (round % 3 == 0 && a.len > 0 && b.len > 0) {  // share a prefix
      std::int32_t n = rng.below((a.len < b.len ? a.len : b.len) + 1);
      std::memcpy(b.p(), a.p(), static_cast<std::size_t>(n));
    }
    // The same pair is judged three ways: signed bytes with blank padding here, then unsigned with
    // blanks, then unsigned without padding.
    int lex = model_compare(a.p(), a.len, b.p(), b.len, ' ', true);
    EXPECT_EQ(for_llt(a.p(), a.len, b.p(), b.len), lex < 0 ? -1 : 0);
    EXPECT_EQ(for_lge_msf_slsl(a.p(), a.len, b.p(), b.len), lex >= 0 ? 1 : 0);
    int padded = model_compare(a.p(), a.len, b.p(), b.len, ' ', false);
    EXPECT_EQ(_OtsStringCompareLssPadded(a.p(), a.len, b.p(), b.len, ' '), padded < 0 ? 1 : 0);
    EXPECT_EQ(_OtsStringCompareEqlPadded(a.p(), a.len, b.p(), b.len, ' '), padded == 0 ? 1 : 0);
    // A pad of -1 is below every unsigned byte, so a string that is a proper prefix of the other
    // sorts first and is never equal to it.
    int plain = model_compare(a.p(), a.len, b.p(), b.len, -1, false);
    EXPECT_EQ(_OtsStringCompareLeq(a.p(), a.len, b.p(), b.len), plain <= 0 ? 1 : 0);
    EXPECT_EQ(_OtsStringCompareEql(a.p(), a.len, b.p(), b.len), plain == 0 ? 1 : 0);
  }
}

TEST(CharFuzz, AdjustAndTrimStayInsideTheirBuffers) {
  Rng rng{0xC0FFEE11u};
  for (int round = 0; round < 20000; ++round) {
    Block s = random_block(rng, 30);
    std::int32_t trimmed = model_trim(s.p(), s.len);
    EXPECT_EQ(for_len_trim(s.p(), s.len), trimmed);
    std::int32_t lead = 0;
    while (lead < s.len && s.p()[lead] == ' ') ++lead;
    auto out = std::make_unique<char[]>(static_cast<std::size_t>(s.len));
    for_adjustl(out.get(), s.len, s.p(), s.len);
    for (std::int32_t i = 0; i < s.len; ++i) {
      // For "  AB" lead is 2: out[0] and out[1] come from s[2] and s[3], and the last two are
      // blanks.
      ASSERT_EQ(out[i], i < s.len - lead ? s.p()[lead + i] : ' ');
    }
    for_adjustr(out.get(), s.len, s.p(), s.len);
    // k is the number of trailing blanks, which move to the front. For an all-blank string k
    // equals the length, so s is never indexed.
    std::int32_t k = s.len - trimmed;
    for (std::int32_t i = 0; i < s.len; ++i) ASSERT_EQ(out[i], i < k ? ' ' : s.p()[i - k]);
    std::int32_t lr = rng.below(s.len + 1);
    auto small = std::make_unique<char[]>(static_cast<std::size_t>(lr));
    // The return value is the number of bytes stored, hence the smaller of the trimmed length and
    // the room.
    EXPECT_EQ(for_trim(small.get(), lr, s.p(), s.len), trimmed < lr ? trimmed : lr);
    // These two calls have no expected value here; the exact-size result block is what exposes a
    // write past lr.
    for_adjustl(small.get(), lr, s.p(), s.len);
    for_adjustr(small.get(), lr, s.p(), s.len);
  }
}

TEST(CharFuzz, MovesFillsAndTranslationsStayInsideTheirBuffers) {
  Rng rng{0x5EED5EEDu};
  std::uint8_t table[256];
  // b maps to 255 - b, which never equals b, so a byte left untranslated shows up.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  for (int round = 0; round < 20000; ++round) {
    Block src = random_block(rng, 40);
    Block dst = random_block(rng, 40);
    ots_pair_t p = _OtsMoveMinimum(dst.p(), dst.len, src.p(), src.len);
    std::int32_t n = dst.len < src.len ? dst.len : src.len;
    EXPECT_EQ(ots_pair_address(p), dst.p() + n);
    EXPECT_EQ(ots_pair_result(p), dst.len - n);
    // The fill starts where the move stopped, so together they must cover dst exactly once.
    _OtsFill(ots_pair_address(p), ots_pair_result(p), ' ');
    for (std::int32_t i = 0; i < dst.len; ++i) ASSERT_EQ(dst.p()[i], i < n ? src.p()[i] : ' ');
    // The count is n, not src.len, because dst may be the shorter block.
    _OtsStringTranslate(dst.p(), n, src.p(), table);
    for (std::int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(static_cast<unsigned char>(dst.p()[i]), 255 - static_cast<unsigned char>(src.p()[i]));
    }
    if (src.len > 1) {  // overlapping move inside one block
      // count stays below src.len, so from and to each have at least two possible values and the
      // ranges can shift either way.
      std::int32_t count = rng.below(src.len);
      std::int32_t from = rng.below(src.len - count + 1), to = rng.below(src.len - count + 1);
      std::unique_ptr<char[]> want = std::make_unique<char[]>(static_cast<std::size_t>(src.len));
      std::memcpy(want.get(), src.p(), static_cast<std::size_t>(src.len));
      std::memmove(want.get() + to, want.get() + from, static_cast<std::size_t>(count));
      _OtsMove(src.p() + to, src.p() + from, count);
      ASSERT_EQ(std::memcmp(src.p(), want.get(), static_cast<std::size_t>(src.len)), 0);
    }
  }
}

TEST(CharFuzz, BitFieldsAgreeWithTheModelAndTouchOnlyTheirBytes) {
  Rng rng{0xB17F1E1Du};
  for (int round = 0; round < 20000; ++round) {
    std::int32_t offset = rng.below(64), size = rng.below(33);
    // Rounds up to the last byte the field reaches: offset 5 and size 6 end at bit 11, which takes
    // 2 bytes. A field that spills over a word boundary therefore has no slack behind it.
    std::int32_t bytes = (offset + size + 7) / 8;
    if (bytes == 0) bytes = 1;
    auto mem = std::make_unique<unsigned char[]>(static_cast<std::size_t>(bytes));
    for (std::int32_t i = 0; i < bytes; ++i) mem[i] = static_cast<unsigned char>(rng.next());
    // Bit i is bit i % 8 of byte i / 8, lowest first. mem is captured by reference, so the same
    // lambda reads the new contents after the insert.
    auto bit = [&](std::int32_t i) { return (mem[i >> 3] >> (i & 7)) & 1u; };
    std::uint32_t want = 0;
    for (std::int32_t i = 0; i < size; ++i) want |= bit(offset + i) << i;
    ASSERT_EQ(_OtsFieldExtractUnsigned(mem.get(), offset, size), want) << offset << "," << size;
    // Sizes 0 and 32 are kept out because the shifts would be by -1 and by 32, both undefined.
    // With size 4 and want 0xC the result is 0xFFFFFFFC, which is -4.
    std::int32_t want_signed = size > 0 && size < 32 && (want >> (size - 1)) != 0
                                   ? static_cast<std::int32_t>(want | ~((1u << size) - 1u))
                                   : static_cast<std::int32_t>(want);
    ASSERT_EQ(_OtsFieldExtractSigned(mem.get(), offset, size), want_signed);
    std::uint32_t value = rng.next();
    auto before = std::make_unique<unsigned char[]>(static_cast<std::size_t>(bytes));
    std::memcpy(before.get(), mem.get(), static_cast<std::size_t>(bytes));
    _OtsFieldInsert(mem.get(), offset, size, value);
    // Every bit of the block is checked: inside the field it comes from the low bits of value,
    // outside it must match the snapshot.
    for (std::int32_t i = 0; i < bytes * 8; ++i) {
      bool inside = i >= offset && i < offset + size;
      std::uint32_t expect = inside ? (value >> (i - offset)) & 1u : (before[i >> 3] >> (i & 7)) & 1u;
      ASSERT_EQ(bit(i), expect) << offset << "," << size << " bit " << i;
    }
  }
}

}  // namespace
