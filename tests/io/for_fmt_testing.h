// Helpers shared by the compiled-format tests: compile a text, and show a
// compiled format as one line of canonical descriptors so that cases read as
// {format text, expected items}.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_fmt.h"

namespace zt_fmt {

// "37 r1 w5 d1": the canonical op and its nonzero operands; string items
// show their text in quotes, expression flags as "x" and the flag bits.
inline std::string describe(const for_fmt_desc& d) {
  char buf[96];
  std::string s = std::to_string(d.op);
  if (d.op == FOR_FMT_STRING) return s + " '" + std::string(d.text, d.length) + "'";
  const std::int32_t v[5] = {d.r, d.w, d.d, d.e, d.k};
  const char* name[5] = {"r", "w", "d", "e", "k"};
  for (int i = 0; i < 5; ++i)
    if (v[i] != 0) {
      std::snprintf(buf, sizeof buf, " %s%d", name[i], static_cast<int>(v[i]));
      s += buf;
    }
  if (d.expr_flags) s += " x" + std::to_string(d.expr_flags);
  return s;
}

// Walks a compiled format from its first item to the outermost ')', joining
// the descriptors with "|". *bytes receives the length walked. A bad op or
// an unbalanced walk gives a text that no test expects.
inline std::string walk(const std::uint8_t* fmt, std::uint32_t* bytes = nullptr,
                        const std::uint32_t* expr_list = nullptr) {
  std::string out;
  std::uint32_t at = 0;
  int depth = 0;
  for (int n = 0; n < 1000000; ++n) {
    for_fmt_desc d;
    if (for_fmt_decode(fmt + at, expr_list, &d) != 0)
      return out + "<bad op " + std::to_string(fmt[at]) + " at " + std::to_string(at) + ">";
    out += (n ? "|" : "") + describe(d);
    at += d.size;
    if (n == 0 && d.op != FOR_FMT_OPEN) return out + "<no opening item>";
    if (d.op == FOR_FMT_GROUP_OPEN) ++depth;
    if (d.op == FOR_FMT_GROUP_CLOSE && --depth < 0) return out + "<unbalanced>";
    if (d.op == FOR_FMT_CLOSE) {
      if (bytes) *bytes = at;
      return depth == 0 ? out : out + "<unbalanced>";
    }
  }
  return out + "<no end>";
}

struct Note {
  for_cond_t code;
  std::string text;
  const char* at;
  int length;
};

// Collects the informational notes of the compiler while it lives.
struct NoteCatcher {
  static std::vector<Note>& notes() {
    static std::vector<Note> n;
    return n;
  }
  static void hook(for_cond_t code, int length, const char* text) {
    notes().push_back({code, std::string(text, static_cast<std::size_t>(length)), text, length});
  }
  NoteCatcher() {
    notes().clear();
    for_fmt_comp_note_hook = hook;
  }
  ~NoteCatcher() { for_fmt_comp_note_hook = nullptr; }
};

struct Compiled {
  for_cond_t status = 0;
  std::uint8_t* fmt = nullptr;
  std::string items;       // walk() of the result when it compiled
  std::uint32_t bytes = 0; // its length
};

inline Compiled compile(const std::string& text) {
  Compiled c;
  const for_fmt_text desc = {static_cast<std::int32_t>(text.size()), text.data()};
  c.status = for_fmt_comp(&desc, &c.fmt);
  if (c.status == 0) c.items = walk(c.fmt, &c.bytes);
  return c;
}

// A compiled format freed at the end of the scope.
struct Owned {
  Compiled c;
  explicit Owned(const std::string& text) : c(compile(text)) {}
  ~Owned() { for__free_vm(c.fmt); }
};

}  // namespace zt_fmt
