// What the example programs need of the compiler's side of the interface:
// the entry points they call (for_entries.h), the statement block, and builders for the
// descriptor strings and compiled formats that compiled code passes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "for_entries.h"

// The statement block compiled code keeps in its frame, all zero.
struct StatementBlock : for_stmt_block {
  StatementBlock() : for_stmt_block{} {}
};

inline std::uint32_t address_word(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// An item list: the descriptor string and its argument words.
class ItemList {
 public:
  ItemList& by_ref(std::uint8_t type, const void* p) { put(type, 3, {address_word(p)}); return *this; }
  ItemList& chars(const char* p, std::uint32_t len) { put(56, 4, {len, address_word(p)}); return *this; }
  // A whole array of `bytes` bytes.
  ItemList& array(std::uint8_t type, const void* p, std::uint32_t bytes) {
    put(type, 5, {bytes, address_word(p)});
    return *this;
  }
  // The keyword code that follows a specifier of OPEN, CLOSE and INQUIRE.
  ItemList& keyword(std::uint8_t code) { desc_.push_back(code); desc_.push_back(0); return *this; }
  ItemList& end() { desc_.push_back(1); desc_.push_back(0); return *this; }
  const std::uint8_t* desc() const { return desc_.data(); }
  const std::uint32_t* args() const { return args_.empty() ? &none_ : args_.data(); }

 private:
  void put(std::uint8_t type, std::uint8_t form, std::initializer_list<std::uint32_t> words) {
    desc_.push_back(type);
    desc_.push_back(form);
    args_.insert(args_.end(), words);
  }
  std::vector<std::uint8_t> desc_;
  std::vector<std::uint32_t> args_;
  std::uint32_t none_ = 0;
};

// A compiled format as the compiler lays it out: 12-byte items (op, 0, e,
// d, r, w) and string items (op 28, 0, length, the characters padded to 4).
class CompiledFormat {
 public:
  CompiledFormat& item(std::uint8_t op, std::int32_t r = 0, std::int32_t w = 0, std::uint8_t d = 0,
                       std::uint8_t e = 0) {
    std::uint8_t b[12] = {op, 0, e, d};
    std::memcpy(b + 4, &r, 4);
    std::memcpy(b + 8, &w, 4);
    bytes_.insert(bytes_.end(), b, b + 12);
    return *this;
  }
  CompiledFormat& text(const char* s) {
    const std::uint16_t n = static_cast<std::uint16_t>(std::strlen(s));
    bytes_.push_back(28);
    bytes_.push_back(0);
    bytes_.push_back(static_cast<std::uint8_t>(n & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(n >> 8));
    bytes_.insert(bytes_.end(), s, s + n);
    while (bytes_.size() % 4) bytes_.push_back(0);
    return *this;
  }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Data-type codes and canonical format ops the examples use.
enum : std::uint8_t { T_INT4 = 9, T_REAL4 = 26, T_REAL8 = 48, T_CHAR = 56 };
enum : std::uint8_t { F_OPEN = 1, F_CLOSE = 2, F_X = 11, F_IWM = 37, F_FWD = 33, F_A = 19 };

