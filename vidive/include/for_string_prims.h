// String primitives (module for_string_prims): the move, fill, compare,
// index, search, verify, translate and bit-field routines that compiled
// code calls for character assignments, comparisons and substring work.
//
// A string is an address and a length; a negative length is an empty
// string. Positions are 0-based, -1 for "not found"; comparisons answer 1
// or 0 and order bytes as unsigned values.
//
// The move, fill and translate routines hand back two 32-bit words in
// EDX:EAX: the routine's result in the low word and the advanced
// destination address in the high word, so that the next operation of an
// assignment can start there. `_OtsMoveMinimum` puts the number of
// destination bytes left over in the low word.
#pragma once

#include <cstdint>

#include "for_types.h"

using ots_pair_t = std::uint64_t;

constexpr std::int32_t ots_pair_result(ots_pair_t p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p));
}
inline char* ots_pair_address(ots_pair_t p) {
  return reinterpret_cast<char*>(static_cast<std::uintptr_t>(p >> 32));
}

FOR_EXPORT ots_pair_t _OtsMove(void* dst, const void* src, std::int32_t count);
FOR_EXPORT ots_pair_t _OtsMoveMinimum(void* dst, std::int32_t dst_len, const void* src,
                                      std::int32_t src_len);
FOR_EXPORT ots_pair_t _OtsFill(void* dst, std::int32_t count, std::int32_t byte);
FOR_EXPORT std::int32_t _OtsZero(void* dst, std::int32_t count);

FOR_EXPORT std::int32_t _OtsStringCompareEql(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb);
FOR_EXPORT std::int32_t _OtsStringCompareEqlSameLen(const char* a, const char* b,
                                                    std::int32_t len);
FOR_EXPORT std::int32_t _OtsStringCompareEqlPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad);
FOR_EXPORT std::int32_t _OtsStringCompareLeq(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb);
FOR_EXPORT std::int32_t _OtsStringCompareLss(const char* a, std::int32_t la, const char* b,
                                             std::int32_t lb);
FOR_EXPORT std::int32_t _OtsStringCompareLeqSameLen(const char* a, const char* b,
                                                    std::int32_t len);
FOR_EXPORT std::int32_t _OtsStringCompareLssSameLen(const char* a, const char* b,
                                                    std::int32_t len);
FOR_EXPORT std::int32_t _OtsStringCompareLeqPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad);
FOR_EXPORT std::int32_t _OtsStringCompareLssPadded(const char* a, std::int32_t la,
                                                   const char* b, std::int32_t lb,
                                                   std::int32_t pad);

FOR_EXPORT std::int32_t _OtsStringIndex(const char* s, std::int32_t ls, const char* t,
                                        std::int32_t lt);
FOR_EXPORT std::int32_t _OtsStringIndexChar(const char* s, std::int32_t ls, std::int32_t ch);
FOR_EXPORT std::int32_t _OtsStringSearchChar(const char* s, std::int32_t ls, std::int32_t ch);
FOR_EXPORT std::int32_t _OtsStringSearch(const char* s, std::int32_t ls, const char* set,
                                         std::int32_t lset);
FOR_EXPORT std::int32_t _OtsStringSearchMask(const char* s, std::int32_t ls,
                                             const std::uint8_t* table, std::int32_t mask);
FOR_EXPORT std::int32_t _OtsStringVerify(const char* s, std::int32_t ls, const char* set,
                                         std::int32_t lset);
FOR_EXPORT std::int32_t _OtsStringVerifyChar(const char* s, std::int32_t ls, std::int32_t ch);
FOR_EXPORT std::int32_t _OtsStringVerifyMask(const char* s, std::int32_t ls,
                                             const std::uint8_t* table, std::int32_t mask);
FOR_EXPORT ots_pair_t _OtsStringTranslate(void* dst, std::int32_t count, const void* src,
                                          const std::uint8_t* table);

FOR_EXPORT std::int32_t _OtsFieldExtractSigned(const void* base, std::int32_t bit_offset,
                                               std::int32_t size);
FOR_EXPORT std::uint32_t _OtsFieldExtractUnsigned(const void* base, std::int32_t bit_offset,
                                                  std::int32_t size);
FOR_EXPORT void _OtsFieldInsert(void* base, std::int32_t bit_offset, std::int32_t size,
                                std::uint32_t value);

// The same primitives with their operands in the fixed order of the
// second entries.
FOR_EXPORT ots_pair_t _Ots_Move(void* dst, std::int32_t count, const void* src);
FOR_EXPORT ots_pair_t _Ots_Move_Minimum(void* dst, std::int32_t dst_len, const void* src,
                                        std::int32_t src_len);
FOR_EXPORT ots_pair_t _Ots_Fill(void* dst, std::int32_t count, std::int32_t byte);
FOR_EXPORT std::int32_t _Ots_Zero(void* dst, std::int32_t count);
FOR_EXPORT std::int32_t _Ots_String_Index(const char* s, std::int32_t ls, const char* t,
                                          std::int32_t lt);
FOR_EXPORT std::int32_t _Ots_String_Index_Char(const char* s, std::int32_t ls,
                                               std::int32_t ch);
FOR_EXPORT std::int32_t _Ots_String_Search(const char* s, std::int32_t ls, const char* set,
                                           std::int32_t lset);
FOR_EXPORT std::int32_t _Ots_String_Search_Char(const char* s, std::int32_t ls,
                                                std::int32_t ch);
FOR_EXPORT std::int32_t _Ots_String_Verify(const char* s, std::int32_t ls, const char* set,
                                           std::int32_t lset);
FOR_EXPORT ots_pair_t _Ots_String_Translate(void* dst, std::int32_t count, const void* src,
                                            const std::uint8_t* table);

// Helpers shared with the character intrinsics.
namespace ots {

// A 256-bit set of byte values.
struct byte_set {
  std::uint32_t bits[8];
};
void set_build(byte_set* set, const char* bytes, std::int32_t len);
inline bool set_has(const byte_set& set, unsigned char b) {
  return (set.bits[b >> 5] >> (b & 31)) & 1u;
}

// Index of the first byte of p[0..n) that differs from b[0..n), or n.
std::int32_t first_difference(const char* a, const char* b, std::int32_t n);
// Index of the first byte of p[0..n) other than c, or n.
std::int32_t first_other(const char* p, std::int32_t n, unsigned char c);
// Length of p[0..n) without its trailing bytes c.
std::int32_t trim_length(const char* p, std::int32_t n, unsigned char c);

}  // namespace ots
