// Character intrinsics (module for_char_intrinsics). The forward searches
// are the string primitives' 0-based answers plus one; the backward ones
// scan from the last byte. The backward INDEX keeps the failure table of
// its pattern on the stack for short patterns and takes it from the heap
// only for long ones.
#include "for_char_intrinsics.h"

#include <cstring>

#include "for_alloc.h"
#include "for_string_prims.h"

namespace {

constexpr char kBlank = ' ';
constexpr std::int32_t kStackTable = 256;

std::int32_t clamp(std::int32_t len) { return len < 0 ? 0 : len; }

// Failure table of T read backward: fail[q] is the length of the longest
// proper border of the last q + 1 bytes of T.
void build_back_failure(const char* t, std::int32_t lt, std::int32_t* fail) {
  fail[0] = 0;
  std::int32_t k = 0;
  for (std::int32_t q = 1; q < lt; ++q) {
    while (k > 0 && t[lt - 1 - q] != t[lt - 1 - k]) k = fail[k - 1];
    if (t[lt - 1 - q] == t[lt - 1 - k]) ++k;
    fail[q] = k;
  }
}

// Scans S from its last byte toward its first, matching T from its last
// byte; answers the 1-based start of the rightmost occurrence or 0.
std::int32_t back_search(const char* s, std::int32_t ls, const char* t, std::int32_t lt,
                         const std::int32_t* fail) {
  std::int32_t k = 0;
  for (std::int32_t scanned = 1; scanned <= ls; ++scanned) {
    char c = s[ls - scanned];
    while (k > 0 && c != t[lt - 1 - k]) k = fail[k - 1];
    if (c == t[lt - 1 - k]) ++k;
    if (k == lt) return ls - scanned + 1;
  }
  return 0;
}

// Without a table: every start from the right, compared whole.
std::int32_t back_search_direct(const char* s, std::int32_t ls, const char* t,
                                std::int32_t lt) {
  for (std::int32_t start = ls - lt; start >= 0; --start) {
    if (s[start] == t[0] && std::memcmp(s + start, t, static_cast<std::size_t>(lt)) == 0) {
      return start + 1;
    }
  }
  return 0;
}

std::int32_t back_set_scan(const char* s, std::int32_t ls, const char* set, std::int32_t lset,
                           bool in_set) {
  ots::byte_set bits;
  ots::set_build(&bits, set, clamp(lset));
  for (std::int32_t i = clamp(ls); i > 0; --i) {
    if (ots::set_has(bits, static_cast<unsigned char>(s[i - 1])) == in_set) return i;
  }
  return 0;
}

// Signed difference of the first byte of p[0..n) that is not a blank, or 0.
std::int32_t tail_against_blanks(const char* p, std::int32_t n) {
  std::int32_t j = ots::first_other(p, n, kBlank);
  return j == n ? 0 : static_cast<signed char>(p[j]) - kBlank;
}

}  // namespace

std::int32_t for__lex_compare(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  la = clamp(la);
  lb = clamp(lb);
  std::int32_t common = la < lb ? la : lb;
  std::int32_t i = ots::first_difference(a, b, common);
  if (i < common) return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
  if (la > lb) return tail_against_blanks(a + common, la - common);
  return -tail_against_blanks(b + common, lb - common);
}

FOR_EXPORT std::int32_t for_index(const char* s, std::int32_t ls, const char* t,
                                  std::int32_t lt) {
  return _OtsStringIndex(s, ls, t, lt) + 1;
}

FOR_EXPORT std::int32_t for_index_ssll(const char* s, const char* t, std::int32_t ls,
                                       std::int32_t lt) {
  return for_index(s, ls, t, lt);
}

FOR_EXPORT std::int32_t for_index_back(const char* s, std::int32_t ls, const char* t,
                                       std::int32_t lt) {
  ls = clamp(ls);
  if (lt <= 0) return ls + 1;
  if (lt > ls) return 0;
  std::int32_t local[kStackTable];
  if (lt <= kStackTable) {
    build_back_failure(t, lt, local);
    return back_search(s, ls, t, lt, local);
  }
  void* block = nullptr;
  auto bytes = static_cast<std::uint32_t>(lt) * sizeof(std::int32_t);
  if (for__get_vm(bytes, 0, &block) != FOR_S_SUCCESS || block == nullptr) {
    return back_search_direct(s, ls, t, lt);
  }
  auto* fail = static_cast<std::int32_t*>(block);
  build_back_failure(t, lt, fail);
  std::int32_t r = back_search(s, ls, t, lt, fail);
  for__free_vm(block);
  return r;
}

FOR_EXPORT std::int32_t for_f90_index(const char* s, std::int32_t ls, const char* t,
                                      std::int32_t lt, std::int32_t back) {
  return back != 0 ? for_index_back(s, ls, t, lt) : for_index(s, ls, t, lt);
}

FOR_EXPORT std::int32_t for_scan_back(const char* s, std::int32_t ls, const char* set,
                                      std::int32_t lset) {
  return back_set_scan(s, ls, set, lset, true);
}

FOR_EXPORT std::int32_t for_f90_scan(const char* s, std::int32_t ls, const char* set,
                                     std::int32_t lset, std::int32_t back) {
  if (back != 0) return for_scan_back(s, ls, set, lset);
  return _OtsStringSearch(s, ls, set, lset) + 1;
}

FOR_EXPORT std::int32_t for_verify_back(const char* s, std::int32_t ls, const char* set,
                                        std::int32_t lset) {
  return back_set_scan(s, ls, set, lset, false);
}

FOR_EXPORT std::int32_t for_f90_verify(const char* s, std::int32_t ls, const char* set,
                                       std::int32_t lset, std::int32_t back) {
  if (ls <= 0) return 0;
  if (back != 0) return for_verify_back(s, ls, set, lset);
  return _OtsStringVerify(s, ls, set, lset) + 1;
}

// The adjusted value has the length of S; a RESULT of another length takes
// as much of it as fits and blanks the rest, as an assignment would.
// RESULT may be S itself.
FOR_EXPORT void for_adjustl(char* result, std::int32_t lr, const char* s, std::int32_t ls) {
  lr = clamp(lr);
  ls = clamp(ls);
  std::int32_t k = ots::first_other(s, ls, kBlank);
  std::int32_t n = ls - k < lr ? ls - k : lr;
  if (n > 0) std::memmove(result, s + k, static_cast<std::size_t>(n));
  if (lr > n) std::memset(result + n, kBlank, static_cast<std::size_t>(lr - n));
}

FOR_EXPORT void for_adjustr(char* result, std::int32_t lr, const char* s, std::int32_t ls) {
  lr = clamp(lr);
  ls = clamp(ls);
  std::int32_t keep = ots::trim_length(s, ls, kBlank);
  std::int32_t k = ls - keep;  // leading blanks of the value
  std::int32_t lead = k < lr ? k : lr;
  std::int32_t n = keep < lr - lead ? keep : lr - lead;
  if (n > 0) std::memmove(result + lead, s, static_cast<std::size_t>(n));
  if (lead > 0) std::memset(result, kBlank, static_cast<std::size_t>(lead));
  std::int32_t filled = lead + n;
  if (lr > filled) std::memset(result + filled, kBlank, static_cast<std::size_t>(lr - filled));
}

FOR_EXPORT std::int32_t for_len_trim(const char* s, std::int32_t ls) {
  return ots::trim_length(s, clamp(ls), kBlank);
}

// Answers the number of bytes stored, which is never more than RESULT holds.
FOR_EXPORT std::int32_t for_trim(char* result, std::int32_t lr, const char* s, std::int32_t ls) {
  std::int32_t n = for_len_trim(s, ls);
  if (n > clamp(lr)) n = clamp(lr);
  if (n > 0) std::memmove(result, s, static_cast<std::size_t>(n));
  return n;
}

FOR_EXPORT std::int32_t for_length(const char*, std::int32_t ls) { return clamp(ls); }

FOR_EXPORT std::int32_t for_llt(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  return for__lex_compare(a, la, b, lb) < 0 ? -1 : 0;
}
FOR_EXPORT std::int32_t for_lle(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  return for__lex_compare(a, la, b, lb) <= 0 ? -1 : 0;
}
FOR_EXPORT std::int32_t for_lgt(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  return for__lex_compare(a, la, b, lb) > 0 ? -1 : 0;
}
FOR_EXPORT std::int32_t for_lge(const char* a, std::int32_t la, const char* b, std::int32_t lb) {
  return for__lex_compare(a, la, b, lb) >= 0 ? -1 : 0;
}

FOR_EXPORT std::int32_t for_llt_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb) {
  return for_llt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lle_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb) {
  return for_lle(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lgt_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb) {
  return for_lgt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lge_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb) {
  return for_lge(a, la, b, lb);
}

FOR_EXPORT std::int32_t for_llt_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb) {
  return -for_llt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lle_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb) {
  return -for_lle(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lgt_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb) {
  return -for_lgt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lge_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb) {
  return -for_lge(a, la, b, lb);
}

FOR_EXPORT std::int32_t for_llt_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb) {
  return -for_llt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lle_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb) {
  return -for_lle(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lgt_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb) {
  return -for_lgt(a, la, b, lb);
}
FOR_EXPORT std::int32_t for_lge_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb) {
  return -for_lge(a, la, b, lb);
}

// A RESULT of length 0 or less has no byte to receive the character.
FOR_EXPORT void for_char(char* result, std::int32_t lr, const std::int32_t* i) {
  if (lr > 0 && i != nullptr) result[0] = static_cast<char>(*i & 0xFF);
}

FOR_EXPORT std::int32_t for_ichar(const char* c, std::int32_t lc) {
  return lc > 0 ? static_cast<signed char>(c[0]) : 0;
}
