// The unformatted READ and WRITE statements and the positioning statements
// as compiled code calls them, with IOSTAT= unless a test says otherwise,
// and a fixture that opens unformatted units with an open block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_stmt.h"
#include "support/items.h"
#include "units/open_fixture.h"

namespace zt {

constexpr std::uint32_t kIos = for_cw::ERR_OR_IOSTAT;

// WRITE (unit, IOSTAT=...) items
inline std::int32_t wseq(std::int32_t unit, Items it, std::uint32_t cw = kIos) {
  it.end();
  for_stmt_block blk{};
  return for_write_seq(&blk, unit, cw, it.desc(), it.args());
}
// READ (unit, IOSTAT=...) items
inline std::int32_t rseq(std::int32_t unit, Items it, std::uint32_t cw = kIos) {
  it.end();
  for_stmt_block blk{};
  return for_read_seq(&blk, unit, cw, it.desc(), it.args());
}
inline std::int32_t wdir(std::int32_t unit, std::int32_t rec, Items it, std::uint32_t cw = kIos) {
  it.end();
  for_stmt_block blk{};
  return for_write_dir(&blk, unit, cw, it.desc(), it.args(), rec);
}
inline std::int32_t rdir(std::int32_t unit, std::int32_t rec, Items it, std::uint32_t cw = kIos) {
  it.end();
  for_stmt_block blk{};
  return for_read_dir(&blk, unit, cw, it.desc(), it.args(), rec);
}
inline std::int32_t rewind(std::int32_t unit) {
  for_stmt_block blk{};
  return for_rewind(&blk, unit, kIos);
}
inline std::int32_t backspace(std::int32_t unit) {
  for_stmt_block blk{};
  return for_backspace(&blk, unit, kIos);
}
inline std::int32_t endfile(std::int32_t unit) {
  for_stmt_block blk{};
  return for_endfile(&blk, unit, kIos);
}
inline std::int32_t eof(std::int32_t unit) {
  for_stmt_block blk{};
  return for_eof(&blk, unit, kIos);
}

// WRITE (unit) n / READ (unit) n with one INTEGER(4).
inline std::int32_t write_int(std::int32_t unit, std::int32_t v) {
  Items it;
  it.ref(FOR_TYPE_INT4, &v);
  return wseq(unit, it);
}
inline std::int32_t read_int(std::int32_t unit, std::int32_t* v) {
  Items it;
  it.ref(FOR_TYPE_INT4, v);
  return rseq(unit, it);
}

// Fixture: a temporary directory and units opened UNFORMATTED with a
// record type, RECL and CONVERT.
class UnfFiles : public zt_units::UnitFiles {
 protected:
  for_open_block unf(const char* leaf, std::int32_t rectype = 0, std::int32_t recl = 0,
                     std::int32_t convert = 0) {
    for_open_block b = file_block(path(leaf));
    b.form = FOR_OPEN_UNFORMATTED;
    b.recordtype = rectype;
    b.recl = recl;
    b.convert = convert;
    return b;
  }
  std::string bytes(const char* leaf) { return zt_units::slurp(path(leaf)); }
};

inline std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
inline std::string be32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
  return s;
}
template <class T>
std::string raw(const T* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n * sizeof(T));
}

}  // namespace zt
