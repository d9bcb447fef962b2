// Output fields with guard bytes for the text conversion tests: a routine
// must write inside its field only, and nothing at all on an argument error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zt_cvt {

// Marks a position no routine has written: conversions write blanks,
// asterisks, digits, letters and signs, never '#'.
constexpr char kUntouched = '#';
constexpr int kGuard = 16;

class Field {
 public:
  explicit Field(std::int32_t width)
      : width_(std::max(width, 0)), buf_(static_cast<std::size_t>(width_) + 2 * kGuard, kUntouched) {}
  char* out() { return buf_.data() + kGuard; }
  std::string text() const { return std::string(buf_.data() + kGuard, static_cast<std::size_t>(width_)); }
  bool guards_intact() const {
    auto ok = [](char c) { return c == kUntouched; };
    return std::all_of(buf_.begin(), buf_.begin() + kGuard, ok) &&
           std::all_of(buf_.end() - kGuard, buf_.end(), ok);
  }

 private:
  std::int32_t width_;
  std::vector<char> buf_;
};

// The text of a field no routine has written.
inline std::string untouched(std::int32_t width) {
  return std::string(static_cast<std::size_t>(std::max(width, 0)), kUntouched);
}

inline std::string stars(std::int32_t width) { return std::string(static_cast<std::size_t>(width), '*'); }

// An input text in a heap block of exactly its length, never NUL-terminated,
// so that a read past its end shows under AddressSanitizer.
class Text {
 public:
  explicit Text(const std::string& s)
      : len_(static_cast<std::int32_t>(s.size())), buf_(new char[s.empty() ? 1 : s.size()]) {
    std::copy(s.begin(), s.end(), buf_.get());
  }
  const char* data() const { return buf_.get(); }
  std::int32_t size() const { return len_; }

 private:
  std::int32_t len_;
  std::unique_ptr<char[]> buf_;
};

}  // namespace zt_cvt
