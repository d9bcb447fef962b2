// OPEN, CLOSE, WRITE and READ as compiled code calls them, for the tests of
// the OPEN and CLOSE statements: keyword lists built with zt::Items, and a
// formatted record written or read through the statement entry points.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_open_stmt.h"
#include "for_stmt.h"
#include "support/items.h"

namespace zt {

constexpr std::uint32_t kIostat = for_cw::ERR_OR_IOSTAT;

// A keyword list whose texts live as long as the list.
class Keys {
 public:
  Keys() = default;
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;
  Keys& text(std::uint8_t kw, const std::string& s) {
    store_[n_] = s;
    items_.chars(store_[n_].data(), static_cast<std::uint32_t>(store_[n_].size())).keyword(kw);
    ++n_;
    return *this;
  }
  Keys& number(std::uint8_t kw, std::int32_t v) {
    items_.value(9, {static_cast<std::uint32_t>(v)}).keyword(kw);
    return *this;
  }
  Items& items() { return items_; }
  const std::uint8_t* desc() { return done().desc(); }
  const std::uint32_t* args() { return done().args(); }

 private:
  Items& done() {
    if (!ended_) items_.end();
    ended_ = true;
    return items_;
  }
  Items items_;
  std::string store_[24];
  int n_ = 0;
  bool ended_ = false;
};

inline std::int32_t open_unit_stmt(std::int32_t unit, Keys& k, std::uint32_t cw = kIostat) {
  for_stmt_block blk{};
  return for_open(&blk, unit, cw, k.desc(), k.args());
}

inline std::int32_t close_unit_stmt(std::int32_t unit, Keys& k, std::uint32_t cw = kIostat) {
  for_stmt_block blk{};
  return for_close(&blk, unit, cw, k.desc(), k.args());
}

inline std::int32_t close_plain(std::int32_t unit, std::uint32_t cw = kIostat) {
  Keys k;
  return close_unit_stmt(unit, k, cw);
}

// WRITE (unit, '(A)', IOSTAT=...) text
inline std::int32_t write_line(std::int32_t unit, const std::string& text) {
  const char* fmt = "(A)";
  for_fmt_text f{3, fmt};
  Items it;
  it.chars(text.data(), static_cast<std::uint32_t>(text.size())).end();
  for_stmt_block blk{};
  return for_write_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIostat, it.desc(), it.args(), &f);
}

// READ (unit, fmt, IOSTAT=...) one INTEGER(4)
inline std::int32_t read_int(std::int32_t unit, const char* fmt, std::int32_t* v) {
  for_fmt_text f{static_cast<std::int32_t>(std::strlen(fmt)), fmt};
  Items it;
  it.ref(9, v).end();
  for_stmt_block blk{};
  return for_read_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIostat, it.desc(), it.args(), &f);
}

// READ (unit, '(A)', IOSTAT=...) into a CHARACTER*n buffer
inline std::int32_t read_line(std::int32_t unit, std::string* out, std::uint32_t n = 40) {
  const char* fmt = "(A)";
  for_fmt_text f{3, fmt};
  std::string buf(n, '#');
  Items it;
  it.chars(buf.data(), n).end();
  for_stmt_block blk{};
  const std::int32_t r =
      for_read_seq_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIostat, it.desc(), it.args(), &f);
  while (!buf.empty() && buf.back() == ' ') buf.pop_back();
  *out = buf;
  return r;
}

}  // namespace zt
