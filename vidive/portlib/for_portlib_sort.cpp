// SORTQQ and BSEARCHQQ: in-place sorting and binary search of arrays of
// reals, integers and CHARACTER elements. Every comparison takes what it
// needs (the element length) from its own call, so sorts in several threads
// at once do not disturb each other.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "for_alloc.h"
#include "for_portlib.h"

namespace {

// Reals by numeric value (-0 equals +0); a NaN equals every other NaN and is
// above every number, so that the order stays a strict weak ordering and
// NaNs gather at the end.
template <typename T>
bool real_less(T a, T b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

template <typename T>
bool int_less(T a, T b) {
  return a < b;
}

template <typename T, bool (*Less)(T, T)>
void sort_typed(void* base, std::int32_t n) {
  T* first = static_cast<T*>(base);
  std::sort(first, first + n, [](T a, T b) { return Less(a, b); });
}

template <typename T, bool (*Less)(T, T)>
std::int32_t search_typed(const void* key, const void* base, std::int32_t n) {
  T k;
  std::memcpy(&k, key, sizeof k);
  const T* first = static_cast<const T*>(base);
  const T* at = std::lower_bound(first, first + n, k, [](T a, T b) { return Less(a, b); });
  if (at == first + n || Less(k, *at)) return 0;
  return static_cast<std::int32_t>(at - first) + 1;
}

// ---- CHARACTER elements ---------------------------------------------------------

// Sorts by a vector of element addresses, then moves each element once into
// place along the cycles of the permutation, through one element of scratch.
bool sort_chars_indirect(unsigned char* base, std::int32_t n, std::int32_t len) {
  void* vec = nullptr;
  void* tmp = nullptr;
  const std::uint64_t bytes = static_cast<std::uint64_t>(n) * sizeof(unsigned char*);
  if (bytes > 0xFFFFFFFFu || for__get_vm(static_cast<std::uint32_t>(bytes), 0, &vec) ||
      for__get_vm(static_cast<std::uint32_t>(len), 0, &tmp)) {
    for__free_vm(vec);
    return false;
  }
  unsigned char** order = static_cast<unsigned char**>(vec);
  for (std::int32_t i = 0; i < n; ++i) order[i] = base + static_cast<std::size_t>(i) * len;
  std::sort(order, order + n, [len](const unsigned char* a, const unsigned char* b) {
    return std::memcmp(a, b, static_cast<std::size_t>(len)) < 0;
  });
  unsigned char* scratch = static_cast<unsigned char*>(tmp);
  for (std::int32_t i = 0; i < n; ++i) {
    unsigned char* slot = base + static_cast<std::size_t>(i) * len;
    if (order[i] == slot) continue;
    // Walk the cycle that starts at slot i: slot j receives order[j].
    std::memcpy(scratch, slot, static_cast<std::size_t>(len));
    std::int32_t j = i;
    for (;;) {
      unsigned char* from = order[j];
      order[j] = base + static_cast<std::size_t>(j) * len;
      if (from == slot) {
        std::memcpy(order[j], scratch, static_cast<std::size_t>(len));
        break;
      }
      std::memcpy(order[j], from, static_cast<std::size_t>(len));
      j = static_cast<std::int32_t>((from - base) / len);
    }
  }
  for__free_vm(tmp);
  for__free_vm(vec);
  return true;
}

void swap_bytes(unsigned char* a, unsigned char* b, std::int32_t len) {
  for (std::int32_t i = 0; i < len; ++i) std::swap(a[i], b[i]);
}

// Heap sort in place: the way when no memory is left for the address vector.
void sort_chars_in_place(unsigned char* base, std::int32_t n, std::int32_t len) {
  auto at = [&](std::int32_t i) { return base + static_cast<std::size_t>(i) * len; };
  auto sift = [&](std::int32_t root, std::int32_t end) {
    for (std::int32_t child; (child = 2 * root + 1) < end; root = child) {
      if (child + 1 < end && std::memcmp(at(child), at(child + 1), len) < 0) ++child;
      if (std::memcmp(at(root), at(child), len) >= 0) return;
      swap_bytes(at(root), at(child), len);
    }
  };
  for (std::int32_t i = n / 2; i-- > 0;) sift(i, n);
  for (std::int32_t end = n - 1; end > 0; --end) {
    swap_bytes(base, at(end), len);
    sift(0, end);
  }
}

std::int32_t search_chars(const unsigned char* key, const unsigned char* base, std::int32_t n,
                          std::int32_t len) {
  std::int32_t lo = 0, hi = n;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(base + static_cast<std::size_t>(mid) * len, key, len) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo == n || std::memcmp(base + static_cast<std::size_t>(lo) * len, key, len) != 0) return 0;
  return lo + 1;
}

bool valid_size(std::int32_t size) {
  return (size >= 1 && size <= 0xFFFF) || size == FOR_SORT_REAL4 || size == FOR_SORT_REAL8 ||
         size == FOR_SORT_INT1 || size == FOR_SORT_INT2 || size == FOR_SORT_INT4;
}

void* address(std::int32_t adr) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(adr)));
}

}  // namespace

int for__port_compare_chars(const unsigned char* a, std::int32_t alen, const unsigned char* b,
                            std::int32_t blen) {
  if (alen < 0) alen = 0;
  if (blen < 0) blen = 0;
  const std::int32_t common = alen < blen ? alen : blen;
  const int c = std::memcmp(a, b, static_cast<std::size_t>(common));
  if (c != 0) return c > 0 ? 1 : -1;
  // The longer string's tail against blanks: the first byte that is not a
  // blank decides, compared as a signed byte.
  const unsigned char* tail = alen > blen ? a : b;
  const int sign = alen > blen ? 1 : -1;
  for (std::int32_t i = common; i < (alen > blen ? alen : blen); ++i) {
    const signed char ch = static_cast<signed char>(tail[i]);
    if (ch > ' ') return sign;
    if (ch < ' ') return -sign;
  }
  return 0;
}

FOR_EXPORT void SORTQQ(const std::int32_t* adrarray, std::int32_t* count,
                       const std::int32_t* size) {
  const std::int32_t n = *count;
  const std::int32_t code = *size;
  if (*adrarray == 0 || n <= 0 || !valid_size(code)) {
    errno = EINVAL;
    *count = 0;
    return;
  }
  void* base = address(*adrarray);
  switch (code) {
    case FOR_SORT_REAL4: sort_typed<float, real_less<float>>(base, n); return;
    case FOR_SORT_REAL8: sort_typed<double, real_less<double>>(base, n); return;
    case FOR_SORT_INT1: sort_typed<std::int8_t, int_less<std::int8_t>>(base, n); return;
    case FOR_SORT_INT2: sort_typed<std::int16_t, int_less<std::int16_t>>(base, n); return;
    case FOR_SORT_INT4: sort_typed<std::int32_t, int_less<std::int32_t>>(base, n); return;
    default: break;
  }
  unsigned char* bytes = static_cast<unsigned char*>(base);
  if (!sort_chars_indirect(bytes, n, code)) sort_chars_in_place(bytes, n, code);
}

FOR_EXPORT std::int32_t BSEARCHQQ(const std::int32_t* adrkey, const std::int32_t* adrarray,
                                  const std::int32_t* length, const std::int32_t* size) {
  const std::int32_t code = *size;
  if (!valid_size(code)) {
    errno = EINVAL;
    return 0;
  }
  const std::int32_t n = *length;
  if (*adrkey == 0 || *adrarray == 0 || n <= 0) return 0;
  const void* key = address(*adrkey);
  const void* base = address(*adrarray);
  switch (code) {
    case FOR_SORT_REAL4: return search_typed<float, real_less<float>>(key, base, n);
    case FOR_SORT_REAL8: return search_typed<double, real_less<double>>(key, base, n);
    case FOR_SORT_INT1: return search_typed<std::int8_t, int_less<std::int8_t>>(key, base, n);
    case FOR_SORT_INT2: return search_typed<std::int16_t, int_less<std::int16_t>>(key, base, n);
    case FOR_SORT_INT4: return search_typed<std::int32_t, int_less<std::int32_t>>(key, base, n);
    default:
      return search_chars(static_cast<const unsigned char*>(key),
                          static_cast<const unsigned char*>(base), n, code);
  }
}
