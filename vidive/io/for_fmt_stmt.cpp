// Statement pieces shared by formatted READ and WRITE.
#include "for_fmt_stmt.h"

#include <cstddef>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_desc_item.h"
#include "for_lub.h"
#include "platform/plat_thread.h"

namespace {

// Formats given as text, compiled once per thread and kept while the text
// stays the same: a loop over one statement compiles its format once. An
// entry is found by the text's address and length and then compared byte
// for byte, so a CHARACTER variable that now holds another format is
// compiled again. An entry in use by a statement in progress (one that
// called a function doing I/O of its own, say) is never replaced; when all
// are in use, or the text is long, the format is compiled for the
// statement alone.
constexpr int kCachedFormats = 8;
constexpr std::uint32_t kCachedTextMax = 256;

struct cached_format {
  const char* addr;          // the text's address when it was compiled
  std::int32_t length;
  std::uint32_t in_use;      // statements in progress on this format
  std::uint32_t last_used;   // stamp for choosing the entry to replace
  std::uint8_t* compiled;
  char text[kCachedTextMax];
};

struct format_cache {
  cached_format entry[kCachedFormats];
  std::uint32_t clock;
};

__attribute__((tls_model("initial-exec"))) thread_local format_cache* t_formats = nullptr;
plat::thread_exit_slot g_formats_slot = {};

// When a thread ends: frees its cache. No statement of the thread is in
// progress any more.
void free_cache(void* p) {
  auto* fc = static_cast<format_cache*>(p);
  for (cached_format& e : fc->entry) for__free_vm(e.compiled);
  for__free_vm(fc);
}

cached_format* find_cached(format_cache* fc, const for_fmt_text* t) {
  for (cached_format& e : fc->entry) {
    if (e.compiled && e.addr == t->text && e.length == t->length &&
        (t->length == 0 || std::memcmp(e.text, t->text, static_cast<std::size_t>(t->length)) == 0))
      return &e;
  }
  return nullptr;
}

// The least recently used entry no statement is using, or null.
cached_format* free_entry(format_cache* fc) {
  cached_format* best = nullptr;
  for (cached_format& e : fc->entry) {
    if (e.in_use) continue;
    if (!e.compiled) return &e;
    if (!best || e.last_used < best->last_used) best = &e;
  }
  return best;
}

format_cache* cache_of_thread() {
  if (t_formats == nullptr) {
    void* p = nullptr;
    if (for__get_vm(sizeof(format_cache), 0, &p) != FOR_S_SUCCESS) return nullptr;
    std::memset(p, 0, sizeof(format_cache));
    t_formats = static_cast<format_cache*>(p);
    plat::set_thread_exit_value(&g_formats_slot, free_cache, p);
  }
  return t_formats;
}

// Keeps a format just compiled in entry e.
void keep(format_cache* fc, cached_format* e, const for_fmt_text* t, std::uint8_t* made) {
  if (e->compiled) for__free_vm(e->compiled);
  e->addr = t->text;
  e->length = t->length;
  if (t->length > 0) std::memcpy(e->text, t->text, static_cast<std::size_t>(t->length));
  e->compiled = made;
  e->in_use = 1;
  e->last_used = ++fc->clock;
}

// The compiled form of format text: from the cache (*owned null), or
// compiled for this statement alone (*owned the format to free).
for_cond_t compile_text(const for_fmt_text* t, const std::uint8_t** fmt, std::uint8_t** owned) {
  *owned = nullptr;
  const bool cacheable = t->length >= 0 && static_cast<std::uint32_t>(t->length) <= kCachedTextMax;
  format_cache* fc = cacheable ? cache_of_thread() : nullptr;
  if (fc) {
    if (cached_format* e = find_cached(fc, t)) {
      ++e->in_use;
      e->last_used = ++fc->clock;
      *fmt = e->compiled;
      return FOR_S_SUCCESS;
    }
  }
  std::uint8_t* made = nullptr;
  for_cond_t c = for_fmt_comp(t, &made);
  if (c != FOR_S_SUCCESS) return c;
  *fmt = made;
  cached_format* e = fc ? free_entry(fc) : nullptr;
  if (e) keep(fc, e, t, made);
  else *owned = made;
  return FOR_S_SUCCESS;
}

}  // namespace

for_io_fail for__fmt_take_format(LUB* lub, for_fmt_block* blk, const void* format,
                                 std::uint32_t cw, void* const* expr_slot,
                                 std::uint8_t** compiled) {
  const std::uint8_t* fmt = static_cast<const std::uint8_t*>(format);
  *compiled = nullptr;
  if (cw & for_cw::FORMAT_TEXT) {
    std::uint8_t* owned = nullptr;
    for_cond_t c = compile_text(static_cast<const for_fmt_text*>(format), &fmt, &owned);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    // The statement hands back what it took: its own copy, or its use of
    // the cached one.
    *compiled = owned ? owned : const_cast<std::uint8_t*>(fmt);
    blk->flags |= fmt_flag::FREE_FORMAT;
  }
  for__fmt_begin(blk, lub, fmt, expr_slot);
  return FOR_IO_OK;
}

void for__fmt_release_format(std::uint8_t* compiled) {
  if (compiled == nullptr) return;
  if (format_cache* fc = t_formats) {
    for (cached_format& e : fc->entry) {
      if (e.compiled == compiled && e.in_use) {
        --e.in_use;
        return;
      }
    }
  }
  for__free_vm(compiled);
}

for_io_fail for__fmt_advance_text(const char* value, std::uint32_t len, bool* nonadvancing) {
  std::uint32_t n = len;
  while (n > 0 && value[n - 1] == ' ') --n;
  char v[3] = {};
  if (n > 3) return for_io_failure(FOR_S_INVARGFOR);
  for (std::uint32_t i = 0; i < n; ++i) {
    char ch = value[i];
    v[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
  }
  if (n == 2 && v[0] == 'N' && v[1] == 'O') *nonadvancing = true;
  else if (!(n == 3 && std::memcmp(v, "YES", 3) == 0)) return for_io_failure(FOR_S_INVARGFOR);
  return FOR_IO_OK;
}

void for__fmt_take_char_value(const std::uint8_t** desc, const std::uint32_t** args,
                              const char** value, std::uint32_t* len) {
  for_item_reader rd(*desc, *args);
  for_item it;
  if (rd.next(&it) != FOR_S_SUCCESS || it.type != FOR_TYPE_CHARACTER) return;
  *value = it.addr;
  *len = it.elem_len;
  *desc = rd.desc();
  *args = rd.args();
}

bool for__fmt_take_item(const std::uint8_t** desc, const std::uint32_t** args, for_item* item) {
  for_item_reader rd(*desc, *args);
  if (rd.next(item) != FOR_S_SUCCESS || item->is_end()) return false;
  *desc = rd.desc();
  *args = rd.args();
  return true;
}

void for__fmt_store_count(void* var, std::uint8_t type, std::int32_t value) {
  const std::uint32_t size = for_type(type).size;
  if (size == 1) {
    const std::int8_t v = static_cast<std::int8_t>(value);
    std::memcpy(var, &v, 1);
  } else if (size == 2) {
    const std::int16_t v = static_cast<std::int16_t>(value);
    std::memcpy(var, &v, 2);
  } else if (size == 8) {
    const std::int64_t v = value;
    std::memcpy(var, &v, 8);
  } else {
    std::memcpy(var, &value, 4);
  }
}

for_io_fail for__fmt_store_assoc(LUB* lub) {
  if (lub->assoc_var == nullptr) return FOR_IO_OK;
  switch (lub->assoc_type) {
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 13: case 14: case 15: case 16: case 17:
      for__fmt_store_count(lub->assoc_var, lub->assoc_type, lub->recno);
      return FOR_IO_OK;
    default: return for_io_failure(FOR_S_INVARGFOR);
  }
}
