// String primitives (module for_string_prims). Every routine works on
// whole runs of bytes: copies, fills and comparisons go through the C
// library's block routines, and the scans that have no block routine read
// four bytes at a time. No routine takes heap memory, and none reads or
// writes a byte outside the operands it is given.
#include "for_string_prims.h"

#include <cstring>

namespace {

// A negative length counts as empty. The clamp has to come before a length is cast to size_t,
// where -1 would turn into a huge byte count.
std::int32_t clamp(std::int32_t len) { return len < 0 ? 0 : len; }

// Packs two 32-bit values into one return value: the address in the high half, the result in the
// low half. A result of 3 with address 0x1000 gives 0x0000100000000003.
ots_pair_t pair(std::int32_t result, const void* address) {
  auto addr = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
  // The result goes through uint32_t first; widened directly, a negative value would sign-extend
  // and overwrite the address half.
  return (static_cast<ots_pair_t>(addr) << 32) | static_cast<std::uint32_t>(result);
}

std::uint32_t load4(const char* p) {
  std::uint32_t w;
  // The copy makes the load valid at any alignment, so the scans can start at whatever byte a
  // string begins on.
  std::memcpy(&w, p, 4);
  return w;
}

// The lowest set byte of a nonzero word, as a byte index (little endian).
std::int32_t low_byte(std::uint32_t x) { return __builtin_ctz(x) >> 3; }

// Sign of the comparison of a[0..la) and b[0..lb) after the shorter one is
// extended with the pad byte; bytes are unsigned.
int compare_padded(const char* a, std::int32_t la, const char* b, std::int32_t lb,
                   unsigned char pad) {
  la = clamp(la);
  lb = clamp(lb);
  std::int32_t common = la < lb ? la : lb;
  // With an empty operand memcmp is skipped, so its pointer is not used.
  if (common > 0) {
    int c = std::memcmp(a, b, static_cast<std::size_t>(common));
    if (c != 0) return c;
  }
  // What is left of the longer operand is compared with the pad byte alone. With equal lengths n
  // is 0, first_other returns 0, and the operands compare equal.
  const char* tail = la > lb ? a + common : b + common;
  std::int32_t n = (la > lb ? la : lb) - common;
  std::int32_t j = ots::first_other(tail, n, pad);
  if (j == n) return 0;
  // The difference is taken as tail minus pad, so its sign is turned round when the tail belongs
  // to b. "AB" against "AB!" with a blank pad gives d = 33 - 32 = 1 and returns -1: a orders
  // first.
  int d = static_cast<unsigned char>(tail[j]) - pad;
  return la > lb ? d : -d;
}

// Sign of the comparison of a and b without padding: a shorter string that
// is a prefix of the longer one orders first.
int compare_plain(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  la = clamp(la);
  lb = clamp(lb);
  std::int32_t common = la < lb ? la : lb;
  if (common > 0) {
    int c = std::memcmp(a, b, static_cast<std::size_t>(common));
    if (c != 0) return c;
  }
  // The common part is equal here, so length decides: "AB" against "ABC" gives -1, and two empty
  // strings give 0.
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

std::int32_t same_len_compare(const char* a, const char* b, std::int32_t len) {
  len = clamp(len);
  // Zero and negative lengths compare equal without touching either operand.
  return len == 0 ? 0 : std::memcmp(a, b, static_cast<std::size_t>(len));
}

// First position whose byte is (in_set) or is not (!in_set) in the set.
std::int32_t scan_set(const char* s, std::int32_t ls, const ots::byte_set& set, bool in_set) {
  for (std::int32_t i = 0; i < ls; ++i) {
    // The cast keeps bytes from 0x80 up in the range 128 to 255; a signed char would give a
    // negative value instead. The returned position counts from 0.
    if (ots::set_has(set, static_cast<unsigned char>(s[i])) == in_set) return i;
  }
  return -1;
}

// Looks each byte up in a table indexed by its unsigned value and tests the entry against the
// mask. A byte is a hit when it shares at least one bit with the mask; `hit` selects whether the
// first hit or the first miss is wanted, and -1 means there is none.
std::int32_t scan_mask(const char* s, std::int32_t ls, const std::uint8_t* table,
                       std::int32_t mask, bool hit) {
  ls = clamp(ls);
  // Table entries are 8 bits wide, so just the low 8 bits of the mask take part. If those are zero
  // no byte hits: a search gives -1, and a verify of a nonempty string gives 0.
  auto m = static_cast<std::uint8_t>(mask);
  for (std::int32_t i = 0; i < ls; ++i) {
    if (((table[static_cast<unsigned char>(s[i])] & m) != 0) == hit) return i;
  }
  return -1;
}

// The bytes that hold bits [bit_offset, bit_offset + size) of base, read
// as one little-endian value; *shift receives the field's position in it.
// The bit numbering is that of the 32-bit words that hold the field.
bool field_span(std::int32_t bit_offset, std::int32_t size, std::int32_t* first,
                std::int32_t* count, std::int32_t* shift) {
  // A rejected field leaves the three outputs unset, so callers must test the result before using
  // them. Offset 13 with size 10 gives first 1, shift 5 and count (5 + 10 + 7) >> 3 = 2. The
  // largest count is 5, for 32 bits at shift 7, which is why callers hold the bytes in a 64-bit
  // word.
  if (bit_offset < 0 || size <= 0 || size > 32) return false;
  *first = bit_offset >> 3;
  *shift = bit_offset & 7;
  *count = (*shift + size + 7) >> 3;
  return true;
}

// Returns the field in the low bits, but bits of the following field may still sit above it; the
// extract routines mask them off. An invalid field reads as 0.
std::uint32_t field_read(const void* base, std::int32_t bit_offset, std::int32_t size) {
  std::int32_t first, count, shift;
  if (!field_span(bit_offset, size, &first, &count, &shift)) return 0;
  // Fewer than 8 bytes are copied in, so the rest of the word must start as zero.
  std::uint64_t v = 0;
  std::memcpy(&v, static_cast<const char*>(base) + first, static_cast<std::size_t>(count));
  return static_cast<std::uint32_t>(v >> shift);
}

}  // namespace

namespace ots {

void set_build(byte_set* set, const char* bytes, std::int32_t len) {
  // Callers pass an uninitialized set, so it has to be cleared before bits are added.
  std::memset(set->bits, 0, sizeof set->bits);
  for (std::int32_t i = 0; i < len; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // One bit per byte value: the high three bits pick the word, the low five the bit. 'A' (65) is
    // bit 1 of word 2. A repeated byte just sets its bit again.
    set->bits[b >> 5] |= 1u << (b & 31);
  }
}

// Returns the index of the first differing byte, or n when the two runs are equal, so callers
// compare the result with n.
std::int32_t first_difference(const char* a, const char* b, std::int32_t n) {
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // The exclusive or leaves nonzero bytes exactly where the operands differ, and on a
    // little-endian machine the lowest of them is the earliest in memory.
    std::uint32_t x = load4(a + i) ^ load4(b + i);
    if (x != 0) return i + low_byte(x);
  }
  // At most three bytes remain; reading another whole word here would run past the operands.
  for (; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return n;
}

// Index of the first byte that is not c, or n if there is none. Both the padded comparison and the
// single-character verify rest on this convention.
std::int32_t first_other(const char* p, std::int32_t n, unsigned char c) {
  // Multiplying by 0x01010101 repeats the byte four times: 0x20 becomes 0x20202020.
  const std::uint32_t pattern = 0x01010101u * c;
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint32_t x = load4(p + i) ^ pattern;
    if (x != 0) return i + low_byte(x);
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) != c) return i;
  }
  return n;
}

// Length left after trailing c bytes are dropped; 0 when the run is empty or holds nothing else.
// The scan runs from the end, so its cost depends on the padding and not on the whole length.
std::int32_t trim_length(const char* p, std::int32_t n, unsigned char c) {
  const std::uint32_t pattern = 0x01010101u * c;
  std::int32_t i = n;
  for (; i >= 4; i -= 4) {
    std::uint32_t x = load4(p + i - 4) ^ pattern;
    // The last byte that differs is the highest nonzero one, hence the leading zero count. For
    // "ABC " with c blank, the top set bit is 22, 22 >> 3 is byte 2, and 4 - 4 + 2 + 1 gives
    // length 3.
    if (x != 0) return i - 4 + ((31 - __builtin_clz(x)) >> 3) + 1;
  }
  for (; i > 0; --i) {
    if (static_cast<unsigned char>(p[i - 1]) != c) return i;
  }
  return 0;
}

}  // namespace ots

// Returns 0 paired with the address just past the last byte stored, so that a following store can
// continue there. A count of zero or less returns dst itself.
FOR_EXPORT ots_pair_t _OtsMove(void* dst, const void* src, std::int32_t count) {
  if (count <= 0) return pair(0, dst);
  // memmove rather than memcpy, because source and destination may overlap.
  std::memmove(dst, src, static_cast<std::size_t>(count));
  return pair(0, static_cast<char*>(dst) + count);
}

// Moves as many bytes as both lengths allow, then returns the number of destination bytes still
// unfilled and the address of the first. With dst_len 10 and src_len 4 it moves 4 and returns 6
// with dst + 4, which is what a pad fill needs next.
FOR_EXPORT ots_pair_t _OtsMoveMinimum(void* dst, std::int32_t dst_len, const void* src,
                                      std::int32_t src_len) {
  if (dst_len <= 0) return pair(0, dst);
  // An empty source leaves the whole destination to be filled.
  if (src_len <= 0) return pair(dst_len, dst);
  std::int32_t n = dst_len < src_len ? dst_len : src_len;
  std::memmove(dst, src, static_cast<std::size_t>(n));
  return pair(dst_len - n, static_cast<char*>(dst) + n);
}

FOR_EXPORT ots_pair_t _OtsFill(void* dst, std::int32_t count, std::int32_t byte) {
  if (count <= 0) return pair(0, dst);
  // The low 8 bits of `byte` are stored: 0x120 fills with 0x20.
  std::memset(dst, static_cast<unsigned char>(byte), static_cast<std::size_t>(count));
  return pair(0, static_cast<char*>(dst) + count);
}

FOR_EXPORT std::int32_t _OtsZero(void* dst, std::int32_t count) {
  if (count > 0) std::memset(dst, 0, static_cast<std::size_t>(count));
  return 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareEql(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb) {
  // No padding here: "A" and "A " are unequal. Both lengths are clamped first, so -1 and 0 both
  // mean empty and match.
  if (clamp(la) != clamp(lb)) return 0;
  return same_len_compare(a, b, la) == 0 ? 1 : 0;
}

// The caller vouches that both operands have len bytes; no length is compared.
FOR_EXPORT std::int32_t _OtsStringCompareEqlSameLen(const char* a, const char* b,
                                                    std::int32_t len) {
  return same_len_compare(a, b, len) == 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareEqlPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad) {
  // With a blank pad "AB" equals "AB  ", unlike in the unpadded form.
  return compare_padded(a, la, b, lb, static_cast<unsigned char>(pad)) == 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLeq(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb) {
  return compare_plain(a, la, b, lb) <= 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLss(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb) {
  // Equal strings give 0 here and 1 in the Leq form; a proper prefix gives 1 in both.
  return compare_plain(a, la, b, lb) < 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLeqSameLen(const char* a, const char* b,
                                                    std::int32_t len) {
  return same_len_compare(a, b, len) <= 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLssSameLen(const char* a, const char* b,
                                                    std::int32_t len) {
  return same_len_compare(a, b, len) < 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLeqPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad) {
  // A longer string can order first when its tail lies below the pad. With a blank pad "A" plus a
  // tab is below "A", since 9 - 32 is negative; the unpadded form orders them the other way.
  return compare_padded(a, la, b, lb, static_cast<unsigned char>(pad)) <= 0 ? 1 : 0;
}

FOR_EXPORT std::int32_t _OtsStringCompareLssPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad) {
  return compare_padded(a, la, b, lb, static_cast<unsigned char>(pad)) < 0 ? 1 : 0;
}

// The leftmost occurrence of T in S; memmem finds it in linear time.
FOR_EXPORT std::int32_t _OtsStringIndex(const char* s, std::int32_t ls, const char* t,
                                        std::int32_t lt) {
  // An empty T is found at position 0, even in an empty S, so this test must come before the
  // length test.
  if (lt <= 0) return 0;
  // Since lt is at least 1 here, this also rejects an empty or negative ls before the casts to
  // size_t.
  if (ls < lt) return -1;
  const void* hit = memmem(s, static_cast<std::size_t>(ls), t, static_cast<std::size_t>(lt));
  return hit == nullptr ? -1 : static_cast<std::int32_t>(static_cast<const char*>(hit) - s);
}

FOR_EXPORT std::int32_t _OtsStringIndexChar(const char* s, std::int32_t ls, std::int32_t ch) {
  if (ls <= 0) return -1;
  const void* hit = std::memchr(s, static_cast<unsigned char>(ch), static_cast<std::size_t>(ls));
  return hit == nullptr ? -1 : static_cast<std::int32_t>(static_cast<const char*>(hit) - s);
}

// A set of one character makes a search the same as an index.
FOR_EXPORT std::int32_t _OtsStringSearchChar(const char* s, std::int32_t ls, std::int32_t ch) {
  return _OtsStringIndexChar(s, ls, ch);
}

FOR_EXPORT std::int32_t _OtsStringSearch(const char* s, std::int32_t ls, const char* set,
                                         std::int32_t lset) {
  if (ls <= 0 || lset <= 0) return -1;
  // For a single character memchr does the work and no set is built.
  if (lset == 1) return _OtsStringIndexChar(s, ls, static_cast<unsigned char>(set[0]));
  ots::byte_set bits;
  // The set is built once, so the cost is ls plus lset steps rather than their product.
  ots::set_build(&bits, set, lset);
  return scan_set(s, ls, bits, true);
}

FOR_EXPORT std::int32_t _OtsStringSearchMask(const char* s, std::int32_t ls,
                                             const std::uint8_t* table, std::int32_t mask) {
  return scan_mask(s, ls, table, mask, true);
}

// An empty S has no position to answer, so it gives -1 even when SET is
// empty too; any other S against an empty SET fails at its first byte.
FOR_EXPORT std::int32_t _OtsStringVerify(const char* s, std::int32_t ls, const char* set,
                                         std::int32_t lset) {
  if (ls <= 0) return -1;
  if (lset <= 0) return 0;
  // A single character goes to the scan that reads four bytes at a time.
  if (lset == 1) return _OtsStringVerifyChar(s, ls, static_cast<unsigned char>(set[0]));
  ots::byte_set bits;
  ots::set_build(&bits, set, lset);
  return scan_set(s, ls, bits, false);
}

FOR_EXPORT std::int32_t _OtsStringVerifyChar(const char* s, std::int32_t ls, std::int32_t ch) {
  if (ls <= 0) return -1;
  std::int32_t i = ots::first_other(s, ls, static_cast<unsigned char>(ch));
  // first_other answers ls when every byte matches, which becomes -1 here.
  return i == ls ? -1 : i;
}

FOR_EXPORT std::int32_t _OtsStringVerifyMask(const char* s, std::int32_t ls,
                                             const std::uint8_t* table, std::int32_t mask) {
  return scan_mask(s, ls, table, mask, false);
}

// Forward when the source lies above the destination, backward otherwise,
// so that each source byte is read before an overlapping store reaches it.
FOR_EXPORT ots_pair_t _OtsStringTranslate(void* dst, std::int32_t count, const void* src,
                                          const std::uint8_t* table) {
  if (count <= 0) return pair(0, dst);
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  // The addresses are compared as integers because ordering pointers into different objects is
  // unspecified. Equal addresses take the backward loop, which is right for translation in place:
  // each byte is read before it is replaced.
  if (reinterpret_cast<std::uintptr_t>(s) > reinterpret_cast<std::uintptr_t>(d)) {
    for (std::int32_t i = 0; i < count; ++i) d[i] = table[s[i]];
  } else {
    for (std::int32_t i = count; i > 0; --i) d[i - 1] = table[s[i - 1]];
  }
  return pair(0, d + count);
}

FOR_EXPORT std::uint32_t _OtsFieldExtractUnsigned(const void* base, std::int32_t bit_offset,
                                                  std::int32_t size) {
  std::uint32_t v = field_read(base, bit_offset, size);
  // Shifting 1u by 32 is undefined, so a full-width field skips the mask; it needs none, as
  // field_read has already cut the value to 32 bits. For a size of zero or less v is already 0.
  return size >= 32 || size <= 0 ? v : v & ((1u << size) - 1u);
}

FOR_EXPORT std::int32_t _OtsFieldExtractSigned(const void* base, std::int32_t bit_offset,
                                               std::int32_t size) {
  std::uint32_t v = field_read(base, bit_offset, size);
  if (size <= 0 || size >= 32) return static_cast<std::int32_t>(v);
  std::uint32_t sign = 1u << (size - 1);
  // Bits of the next field must go before the sign step, or they would stay in the result.
  v &= (1u << size) - 1u;
  // Sign extension without a branch. With size 4, 0xE gives (14 ^ 8) - 8 = -2, while 5 gives 13 -
  // 8 = 5.
  return static_cast<std::int32_t>((v ^ sign) - sign);
}

FOR_EXPORT void _OtsFieldInsert(void* base, std::int32_t bit_offset, std::int32_t size,
                                std::uint32_t value) {
  std::int32_t first, count, shift;
  // An invalid field stores nothing and reports nothing.
  if (!field_span(bit_offset, size, &first, &count, &shift)) return;
  char* p = static_cast<char*>(base) + first;
  std::uint64_t word = 0;
  std::memcpy(&word, p, static_cast<std::size_t>(count));
  // Built in 64 bits so that a size of 32, or a field crossing a word boundary, does not overflow
  // the shift. Shift 5 with size 10 gives 0x7FE0.
  std::uint64_t mask = ((std::uint64_t{1} << size) - 1u) << shift;
  // Bits of value above the field's size are dropped, and the neighbouring bits in the same bytes
  // go back as they were read.
  word = (word & ~mask) | ((static_cast<std::uint64_t>(value) << shift) & mask);
  std::memcpy(p, &word, static_cast<std::size_t>(count));
}

FOR_EXPORT ots_pair_t _Ots_Move(void* dst, std::int32_t count, const void* src) {
  // This entry takes the count before the source, so the last two arguments change places.
  return _OtsMove(dst, src, count);
}

FOR_EXPORT ots_pair_t _Ots_Move_Minimum(void* dst, std::int32_t dst_len, const void* src,
                                        std::int32_t src_len) {
  return _OtsMoveMinimum(dst, dst_len, src, src_len);
}

FOR_EXPORT ots_pair_t _Ots_Fill(void* dst, std::int32_t count, std::int32_t byte) {
  return _OtsFill(dst, count, byte);
}

FOR_EXPORT std::int32_t _Ots_Zero(void* dst, std::int32_t count) { return _OtsZero(dst, count); }

FOR_EXPORT std::int32_t _Ots_String_Index(const char* s, std::int32_t ls, const char* t,
                                          std::int32_t lt) {
  return _OtsStringIndex(s, ls, t, lt);
}

FOR_EXPORT std::int32_t _Ots_String_Index_Char(const char* s, std::int32_t ls,
                                               std::int32_t ch) {
  return _OtsStringIndexChar(s, ls, ch);
}

FOR_EXPORT std::int32_t _Ots_String_Search(const char* s, std::int32_t ls, const char* set,
                                           std::int32_t lset) {
  return _OtsStringSearch(s, ls, set, lset);
}

FOR_EXPORT std::int32_t _Ots_String_Search_Char(const char* s, std::int32_t ls,
                                                std::int32_t ch) {
  return _OtsStringSearchChar(s, ls, ch);
}

FOR_EXPORT std::int32_t _Ots_String_Verify(const char* s, std::int32_t ls, const char* set,
                                           std::int32_t lset) {
  // The rules for an empty S and an empty SET are those of _OtsStringVerify.
  return _OtsStringVerify(s, ls, set, lset);
}

FOR_EXPORT ots_pair_t _Ots_String_Translate(void* dst, std::int32_t count, const void* src,
                                            const std::uint8_t* table) {
  return _OtsStringTranslate(dst, count, src, table);
}
