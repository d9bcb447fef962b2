// A namelist group as compiled code passes it: the group name, each
// variable's name and item, structures between the entries of type codes 60
// and 61, and the end-of-list entry.
#pragma once

#include <cstring>
#include <initializer_list>

#include "support/items.h"

namespace zt {

struct Group {
  explicit Group(const char* name) { items.chars(name, len(name)); }
  Group& var(const char* name) {
    items.chars(name, len(name));
    return *this;
  }
  Group& ref(const char* name, std::uint8_t type, const void* p) { var(name).items.ref(type, p); return *this; }
  Group& chars(const char* name, const void* p, std::uint32_t n) { var(name).items.chars(p, n); return *this; }
  Group& block(const char* name, std::uint8_t type, const void* p, std::uint32_t bytes) {
    var(name).items.block(type, p, bytes);
    return *this;
  }
  Group& block_len(const char* name, std::uint8_t type, const void* p, std::uint32_t bytes,
                   std::uint32_t elem) {
    var(name).items.block_len(type, p, bytes, elem);
    return *this;
  }
  Group& section(const char* name, std::uint8_t type, const void* base, std::initializer_list<Dim> dims,
                 std::uint32_t elem = 0) {
    var(name).items.section(type, base, dims, elem);
    return *this;
  }
  // TYPE(T) :: name, or an array of them by its section.
  Group& open_struct(const char* name, const void* p) { var(name).items.raw(60, 3, {word(p)}); return *this; }
  Group& open_struct_array(const char* name, const void* base, std::uint32_t elem, Dim d) {
    var(name).items.raw(60, 8, {1, word(base), elem, static_cast<std::uint32_t>(d.lower),
                                static_cast<std::uint32_t>(d.upper), static_cast<std::uint32_t>(d.stride)});
    return *this;
  }
  Group& close_struct() { items.raw(61, 0); return *this; }
  Group& end() { items.end(); return *this; }

  static std::uint32_t len(const char* s) { return static_cast<std::uint32_t>(std::strlen(s)); }
  Items items;
};

}  // namespace zt
