// The helpers gfortran's code calls to pass a section that is not
// contiguous to a procedure that needs contiguous storage: internal_pack
// makes a contiguous copy (or hands back the array itself when it is
// contiguous already), internal_unpack copies the elements back. The
// compiled code frees the copy.
#include <cstdlib>
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

bool is_contiguous(const gf_array* a, std::uint32_t* count) {
  std::int32_t expect = 1;
  bool contiguous = a->span == static_cast<std::int32_t>(a->elem_len);
  *count = 1;
  for (int d = 0; d < a->rank && d < 7; ++d) {
    const gf_dim& g = a->dim[d];
    const std::int32_t extent = g.ubound >= g.lbound ? g.ubound - g.lbound + 1 : 0;
    if (extent == 0) {
      *count = 0;
      return true;
    }
    if (extent > 1 && g.stride != expect) contiguous = false;
    expect *= extent;
    *count *= static_cast<std::uint32_t>(extent);
  }
  return contiguous;
}

char* first_element(const gf_array* a) {
  std::int32_t off = a->offset;
  for (int d = 0; d < a->rank && d < 7; ++d) off += a->dim[d].lbound * a->dim[d].stride;
  return a->base + static_cast<std::ptrdiff_t>(off) * a->span;
}

}  // namespace

GF_EXPORT void* _gfortran_internal_pack(const gf_array* a) {
  std::uint32_t count = 0;
  if (is_contiguous(a, &count)) return count ? first_element(a) : a->base;
  const std::size_t size = a->elem_len;
  char* copy = static_cast<char*>(std::malloc(count * size));
  if (copy == nullptr) {
    __FF_puterr(41, "insufficient virtual memory\r\n", 0);
    return a->base;
  }
  char* to = copy;
  gf_each_element(a, [&](char* p) {
    std::memcpy(to, p, size);
    to += size;
  });
  return copy;
}

GF_EXPORT void _gfortran_internal_unpack(const gf_array* a, const void* data) {
  std::uint32_t count = 0;
  if (is_contiguous(a, &count)) return;   // the procedure worked on the array itself
  const std::size_t size = a->elem_len;
  const char* from = static_cast<const char*>(data);
  gf_each_element(a, [&](char* p) {
    std::memcpy(p, from, size);
    from += size;
  });
}
