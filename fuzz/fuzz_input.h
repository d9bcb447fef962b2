// Shared by the fuzz targets: a cursor that splits one fuzz input into the
// choices and texts a target needs, and the item lists that compiled code
// passes to the statement entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_desc_item.h"

namespace zf {

// Takes bytes from the front of the input; past its end every byte is 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return v;
  }
  // The bytes up to the next `sep` (which is dropped), or the rest.
  std::string until(char sep) {
    const std::uint8_t* at = p_;
    while (p_ < end_ && *p_ != static_cast<std::uint8_t>(sep)) ++p_;
    std::string s(reinterpret_cast<const char*>(at), static_cast<std::size_t>(p_ - at));
    if (p_ < end_) ++p_;
    return s;
  }
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(p_), left());
    p_ = end_;
    return s;
  }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// A heap copy of exactly the bytes of s (no terminator), so that
// AddressSanitizer catches a read one byte past them.
struct Exact {
  explicit Exact(const std::string& s) : size(s.size()) {
    data = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(data, s.data(), size);
  }
  ~Exact() { std::free(data); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  char* data;
  std::size_t size;
};

inline std::uint32_t word(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The descriptor bytes and argument words of one statement's items.
struct Items {
  std::vector<std::uint8_t> desc;
  std::vector<std::uint32_t> args{0};
  void put(std::uint8_t type, std::uint8_t form) {
    desc.push_back(type);
    desc.push_back(form);
  }
  void ref(std::uint8_t type, const void* p) {
    put(type, 3);
    args.push_back(word(p));
  }
  void chars(const void* p, std::uint32_t len) {
    put(FOR_TYPE_CHARACTER, 4);
    args.push_back(len);
    args.push_back(word(p));
  }
  void block_len(std::uint8_t type, const void* p, std::uint32_t bytes, std::uint32_t elem) {
    put(type, 6);
    args.push_back(bytes);
    args.push_back(word(p));
    args.push_back(elem);
  }
  void value(std::uint8_t type, std::uint32_t v) {
    put(type, 1);
    args.push_back(v);
  }
  void keyword(std::uint8_t code) { put(code, 0); }
  void end() { put(FOR_TYPE_END_STMT, 0); }
  const std::uint32_t* argv() const { return args.data() + 1; }
};

// Item types the data-transfer targets choose from.
constexpr std::uint8_t kItemTypes[] = {
    FOR_TYPE_INT4,     FOR_TYPE_UINT1,     FOR_TYPE_INT2,    FOR_TYPE_UINT2,    FOR_TYPE_INT1,
    FOR_TYPE_UINT4,    FOR_TYPE_INT8,      FOR_TYPE_UINT8,   FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL2,
    FOR_TYPE_LOGICAL4, FOR_TYPE_LOGICAL8,  FOR_TYPE_REAL4,   FOR_TYPE_REAL8,    FOR_TYPE_COMPLEX4,
    FOR_TYPE_COMPLEX8, FOR_TYPE_REAL16,    FOR_TYPE_CHARACTER, FOR_TYPE_CHARACTER, FOR_TYPE_VAXD,
};

// The items of one statement, each in its own heap block so that AddressSanitizer
// sees any access outside it. Values come from the input.
class Variables {
 public:
  ~Variables() {
    for (void* p : blocks_) std::free(p);
  }
  // Adds 1 to `max` items chosen by the input (one INTEGER(4) when it has
  // run out).
  void add_from(Input& in, Items& items, int max) {
    const int n = 1 + in.byte() % max;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t pick = in.byte();
      const std::uint8_t type = kItemTypes[pick % sizeof kItemTypes];
      std::uint32_t size = type == FOR_TYPE_CHARACTER ? (pick >> 5) * 3u : for_type(type).size;
      void* p = std::malloc(size ? size : 1);
      for (std::uint32_t k = 0; k < size; ++k) static_cast<std::uint8_t*>(p)[k] = in.byte();
      blocks_.push_back(p);
      if (type == FOR_TYPE_CHARACTER) items.chars(p, size);
      else items.ref(type, p);
    }
  }

 private:
  std::vector<void*> blocks_;
};

}  // namespace zf

#include <unistd.h>

#include "for_open_stmt.h"
#include "for_stmt.h"

namespace zf {

// Where the targets keep their scratch files: $ZZ_FUZZ_TMP, else /tmp.
inline std::string scratch_dir() {
  const char* d = std::getenv("ZZ_FUZZ_TMP");
  return d && *d ? d : "/tmp";
}

// A scratch file of this process holding `bytes`.
inline const char* spill(const std::uint8_t* bytes, std::size_t n) {
  static char path[512] = "";
  if (!path[0]) {
    std::snprintf(path, sizeof path, "%s/zz_fuzz_file_%d", scratch_dir().c_str(), static_cast<int>(::getpid()));
    std::atexit([] { std::remove(path); });
  }
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  if (n) std::fwrite(bytes, 1, n, f);
  std::fclose(f);
  return path;
}

// OPEN (unit, FILE=path, STATUS='OLD', IOSTAT=) with the given words for
// the character specifiers (null: not given) and RECL (0: not given).
struct OpenWords {
  const char* form = nullptr;
  const char* access = nullptr;
  const char* recordtype = nullptr;
  const char* convert = nullptr;
  std::int32_t recl = 0;
};

inline std::int32_t open_old(std::int32_t unit, const char* path, const OpenWords& w) {
  Items it;
  const auto text = [&](const char* s, std::uint8_t code) {
    if (s == nullptr) return;
    it.chars(s, static_cast<std::uint32_t>(std::strlen(s)));
    it.keyword(code);
  };
  text(path, 13);
  text("OLD", 26);
  text(w.form, 15);
  text(w.access, 2);
  text(w.recordtype, 23);
  text(w.convert, 52);
  if (w.recl) {
    it.value(FOR_TYPE_INT4, static_cast<std::uint32_t>(w.recl));
    it.keyword(21);
  }
  it.end();
  for_stmt_block blk{};
  return for_open(&blk, unit, for_cw::ERR_OR_IOSTAT, it.desc.data(), it.argv());
}

inline void close_unit(std::int32_t unit) {
  Items it;
  it.end();
  for_stmt_block blk{};
  for_close(&blk, unit, for_cw::ERR_OR_IOSTAT, it.desc.data(), it.argv());
}

}  // namespace zf
