// Small array descriptors for the reduction tests: an argument built over a
// test's own buffer, and the values of a result read back in column-major
// order.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "for_alloc.h"
#include "for_array_desc.h"

namespace zt {

struct dim_spec {
  std::int32_t extent;
  std::int32_t stride;  // bytes
};

// A descriptor over `base` with the given dimensions; the words the
// library must leave alone hold a marker.
inline for_array_desc make_desc(const void* base, std::initializer_list<dim_spec> dims) {
  for_array_desc d;
  std::memset(&d, 0xA5, sizeof d);
  d.base = const_cast<void*>(base);
  d.rank = static_cast<std::int32_t>(dims.size());
  std::int32_t k = 0;
  for (const dim_spec& s : dims) {
    d.dim[k].extent = s.extent;
    d.dim[k].stride = s.stride;
    ++k;
  }
  return d;
}

// A result descriptor as compiled code passes it: nothing filled in.
inline for_array_desc empty_result() {
  for_array_desc d;
  std::memset(&d, 0x5A, sizeof d);
  return d;
}

inline std::uint32_t element_count(const for_array_desc& d) {
  std::uint32_t n = 1;
  for (std::int32_t k = 0; k < d.rank; ++k) n *= static_cast<std::uint32_t>(d.dim[k].extent);
  return n;
}

// The result's elements in order, and its temporary freed.
template <class T>
std::vector<T> take_values(for_array_desc& d) {
  std::vector<T> v(element_count(d));
  if (!v.empty()) std::memcpy(v.data(), d.base, v.size() * sizeof(T));
  for__free_vm(d.base);
  d.base = nullptr;
  return v;
}

}  // namespace zt
