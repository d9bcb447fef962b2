// The character helpers gfortran calls: comparison, INDEX, SCAN, VERIFY,
// LEN_TRIM, TRIM, ADJUSTL, ADJUSTR and concatenation, carried out by the
// library's character intrinsics and string primitives.
#include <cstdlib>
#include <cstring>

#include "gf_export.h"
#include "gf_lib.h"

namespace {

zz_i32 len32(std::size_t n) { return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<zz_i32>(n); }

}  // namespace

// <0, 0 or >0 as a is below, equal to or above b, the shorter one padded
// with blanks.
GF_EXPORT int _gfortran_compare_string(std::size_t la, const char* a, std::size_t lb,
                                       const char* b) {
  if (_OtsStringCompareEqlPadded(a, len32(la), b, len32(lb), ' ')) return 0;
  return _OtsStringCompareLssPadded(a, len32(la), b, len32(lb), ' ') ? -1 : 1;
}

GF_EXPORT std::size_t _gfortran_string_index(std::size_t ls, const char* s, std::size_t lt,
                                             const char* t, int back) {
  return static_cast<std::size_t>(for_f90_index(s, len32(ls), t, len32(lt), back ? 1 : 0));
}

GF_EXPORT std::size_t _gfortran_string_scan(std::size_t ls, const char* s, std::size_t lset,
                                            const char* set, int back) {
  return static_cast<std::size_t>(for_f90_scan(s, len32(ls), set, len32(lset), back ? 1 : 0));
}

GF_EXPORT std::size_t _gfortran_string_verify(std::size_t ls, const char* s, std::size_t lset,
                                              const char* set, int back) {
  return static_cast<std::size_t>(for_f90_verify(s, len32(ls), set, len32(lset), back ? 1 : 0));
}

GF_EXPORT std::size_t _gfortran_string_len_trim(std::size_t ls, const char* s) {
  return static_cast<std::size_t>(for_len_trim(s, len32(ls)));
}

// TRIM: the result is a heap block the compiled code frees.
GF_EXPORT void _gfortran_string_trim(std::size_t* len, char** out, std::size_t ls, const char* s) {
  const std::size_t n = static_cast<std::size_t>(for_len_trim(s, len32(ls)));
  *len = n;
  if (n == 0) {
    *out = nullptr;
    return;
  }
  *out = static_cast<char*>(std::malloc(n));
  if (*out == nullptr) {
    *len = 0;
    return;
  }
  std::memcpy(*out, s, n);
}

GF_EXPORT void _gfortran_adjustl(char* dest, std::size_t len, const char* src) {
  for_adjustl(dest, len32(len), src, len32(len));
}

GF_EXPORT void _gfortran_adjustr(char* dest, std::size_t len, const char* src) {
  for_adjustr(dest, len32(len), src, len32(len));
}

// dest = a // b, cut or blank padded to dest's length.
GF_EXPORT void _gfortran_concat_string(std::size_t ld, char* dest, std::size_t la, const char* a,
                                       std::size_t lb, const char* b) {
  const std::size_t na = la < ld ? la : ld;
  std::memmove(dest, a, na);
  const std::size_t nb = lb < ld - na ? lb : ld - na;
  std::memmove(dest + na, b, nb);
  if (na + nb < ld) std::memset(dest + na + nb, ' ', ld - na - nb);
}

namespace {

// One CASE of a SELECT CASE on a character selector: the range string1 to
// string2 (a missing bound is null), and the number the compiled code
// branches on.
struct gf_case {
  const char* low;
  std::size_t low_len;
  const char* high;
  std::size_t high_len;
  std::int32_t target;
};
static_assert(sizeof(gf_case) == 20);

}  // namespace

// The target of the CASE that holds the selector; the entry without
// bounds is CASE DEFAULT; -1 when nothing matches and there is no default.
GF_EXPORT int _gfortran_select_string(const gf_case* table, int n, const char* s,
                                      std::size_t len) {
  int fallback = -1;
  for (int i = 0; i < n; ++i) {
    const gf_case& c = table[i];
    if (c.low == nullptr && c.high == nullptr) {
      fallback = c.target;
      continue;
    }
    if (c.low && _gfortran_compare_string(len, s, c.low_len, c.low) < 0) continue;
    if (c.high && _gfortran_compare_string(len, s, c.high_len, c.high) > 0) continue;
    return c.target;
  }
  return fallback;
}
