// Builds what compiled code passes for a statement's items: the descriptor
// string and the argument words, so that a test reads like the Fortran item
// list it stands for.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zt {

inline std::uint32_t word(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

struct Dim {
  std::int32_t lower, upper, stride;  // stride in bytes
};

class Items {
 public:
  // A scalar by value: the value's words follow.
  Items& value(std::uint8_t type, std::initializer_list<std::uint32_t> words) {
    put(type, 1);
    for (auto w : words) args_.push_back(w);
    return *this;
  }
  // A scalar by reference.
  Items& ref(std::uint8_t type, const void* p) { put(type, 3); args_.push_back(word(p)); return *this; }
  // A CHARACTER scalar.
  Items& chars(const void* p, std::uint32_t len) {
    put(56, 4);
    args_.push_back(len);
    args_.push_back(word(p));
    return *this;
  }
  // A whole array of the type's element size.
  Items& block(std::uint8_t type, const void* p, std::uint32_t bytes) {
    put(type, 5);
    args_.push_back(bytes);
    args_.push_back(word(p));
    return *this;
  }
  // A whole array with an explicit element length (CHARACTER arrays).
  Items& block_len(std::uint8_t type, const void* p, std::uint32_t bytes, std::uint32_t elem) {
    put(type, 6);
    args_.push_back(bytes);
    args_.push_back(word(p));
    args_.push_back(elem);
    return *this;
  }
  // An array section; elem 0 takes the element size from the type.
  Items& section(std::uint8_t type, const void* base, std::initializer_list<Dim> dims,
                 std::uint32_t elem = 0) {
    put(type, elem ? 8 : 7);
    args_.push_back(static_cast<std::uint32_t>(dims.size()));
    args_.push_back(word(base));
    if (elem) args_.push_back(elem);
    for (const Dim& d : dims) {
      args_.push_back(static_cast<std::uint32_t>(d.lower));
      args_.push_back(static_cast<std::uint32_t>(d.upper));
      args_.push_back(static_cast<std::uint32_t>(d.stride));
    }
    return *this;
  }
  // A raw descriptor, for bad input.
  Items& raw(std::uint8_t type, std::uint8_t form, std::initializer_list<std::uint32_t> words = {}) {
    put(type, form);
    for (auto w : words) args_.push_back(w);
    return *this;
  }
  // The keyword code that follows a specifier in OPEN, CLOSE and INQUIRE.
  Items& keyword(std::uint8_t number) { desc_.push_back(number); desc_.push_back(0); return *this; }
  Items& end() { put(1, 0); return *this; }        // end of statement
  Items& end_call() { put(2, 0); return *this; }   // more items follow in an item call

  const std::uint8_t* desc() const { return desc_.data(); }
  const std::uint32_t* args() const { return args_.empty() ? &dummy_ : args_.data(); }

 private:
  void put(std::uint8_t type, std::uint8_t form) { desc_.push_back(type); desc_.push_back(form); }
  std::vector<std::uint8_t> desc_;
  std::vector<std::uint32_t> args_;
  std::uint32_t dummy_ = 0;
};

}  // namespace zt
