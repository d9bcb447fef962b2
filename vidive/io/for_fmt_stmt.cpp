// Statement pieces shared by formatted READ and WRITE.
#include "for_fmt_stmt.h"

#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_desc_item.h"
#include "for_lub.h"
#include "platform/plat_thread.h"

namespace {

// Formats decoded once per thread and kept for the statement sites that use
// them: a loop over one statement decodes its format once. A compiled
// format is found by its address and then compared byte for byte with the
// copy kept, so a format that changed at the same address is decoded
// again; format text is found by its address and length and compared with
// the text kept, and compiled again when it changed. An entry in use by a
// statement in progress (one that called a function doing I/O of its own,
// say) is never replaced; when all are in use, or the format is long, a
// compiled format is walked as it is and text is compiled for the
// statement alone.
constexpr int kCachedFormats = 8;
constexpr std::uint32_t kCachedTextMax = 256;
static_assert(kCachedTextMax >= FOR_FMT_SITE_BYTES);

struct cached_format {
  const void* addr;          // the format's (or the text's) address when it was kept
  std::int32_t length;       // bytes of the compiled format, or of the text
  std::uint32_t text;        // keyed by format text
  std::uint32_t in_use;      // statements in progress on this format
  std::uint32_t last_used;   // stamp for choosing the entry to replace
  std::uint32_t decoded;     // `site` holds the decoded format
  std::uint8_t* compiled;    // text: its compiled form, ours
  std::uint8_t key[kCachedTextMax];   // the text, or a copy of the compiled format
  for_fmt_site site;
};

struct format_cache {
  cached_format entry[kCachedFormats];
  std::uint32_t clock;
  cached_format* last;       // the entry found last (a loop over one statement finds it first)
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

// Compiled formats are whole items of four bytes: compared sixteen bytes at
// a time, the last sixteen overlapping the ones before (shorter than a
// library call for the few dozen bytes of a format).
bool same_words(const std::uint8_t* a, const std::uint8_t* b, std::int32_t n) {
  auto same16 = [&](std::int32_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
  };
  if (n < 16) {
    for (std::int32_t i = 0; i < n; i += 4) {
      std::uint32_t x, y;
      std::memcpy(&x, a + i, 4);
      std::memcpy(&y, b + i, 4);
      if (x != y) return false;
    }
    return true;
  }
  for (std::int32_t i = 0; i + 16 < n; i += 16)
    if (!same16(i)) return false;
  return same16(n - 16);
}

// An entry of a compiled format that does not decode keeps the bytes read
// before the item that stopped the decoding: the same bytes stop it again.
bool holds_compiled(const cached_format& e, const std::uint8_t* fmt) {
  return e.addr == fmt && !e.text && same_words(e.key, fmt, e.length);
}

bool holds_text(const cached_format& e, const for_fmt_text* t) {
  return e.compiled && e.text && e.addr == t->text && e.length == t->length &&
         (t->length == 0 || std::memcmp(e.key, t->text, static_cast<std::size_t>(t->length)) == 0);
}

// The least recently used entry no statement is using, or null.
cached_format* free_entry(format_cache* fc) {
  cached_format* best = nullptr;
  for (cached_format& e : fc->entry) {
    if (e.in_use) continue;
    if (!e.addr) return &e;
    if (!best || e.last_used < best->last_used) best = &e;
  }
  return best;
}

cached_format* use(format_cache* fc, cached_format* e) {
  ++e->in_use;
  e->last_used = ++fc->clock;
  fc->last = e;
  return e;
}

void clear_entry(cached_format* e) {
  for__free_vm(e->compiled);
  e->compiled = nullptr;
  e->addr = nullptr;
  e->decoded = 0;
}

// A compiled format: the entry holding it (decoded unless it is too long
// for a site), or null when every entry is in use.
cached_format* take_compiled(format_cache* fc, const std::uint8_t* fmt) {
  for (cached_format& e : fc->entry)
    if (holds_compiled(e, fmt)) return use(fc, &e);
  cached_format* e = free_entry(fc);
  if (e == nullptr) return nullptr;
  clear_entry(e);
  // Read once where it is for its length, then kept and decoded as a copy.
  const bool whole = for__fmt_decode_site(fmt, &e->site);
  const std::uint32_t length = e->site.length;
  std::memcpy(e->key, fmt, length);
  e->decoded = whole && for__fmt_decode_site(e->key, &e->site) ? 1 : 0;
  e->addr = fmt;
  e->length = static_cast<std::int32_t>(length);
  e->text = 0;
  return use(fc, e);
}

// Keeps a format just compiled from text in entry e.
void keep_text(format_cache* fc, cached_format* e, const for_fmt_text* t, std::uint8_t* made) {
  clear_entry(e);
  e->addr = t->text;
  e->length = t->length;
  e->text = 1;
  if (t->length > 0) std::memcpy(e->key, t->text, static_cast<std::size_t>(t->length));
  e->compiled = made;
  e->decoded = for__fmt_decode_site(made, &e->site) ? 1 : 0;
  use(fc, e);
}

// The compiled form of format text: from the cache (*entry), or compiled
// for this statement alone (*owned the format to free).
for_cond_t compile_text(format_cache* fc, const for_fmt_text* t, const std::uint8_t** fmt,
                        cached_format** entry, std::uint8_t** owned) {
  const bool cacheable = fc && t->length >= 0 &&
                         static_cast<std::uint32_t>(t->length) <= kCachedTextMax;
  if (cacheable) {
    for (cached_format& e : fc->entry) {
      if (!holds_text(e, t)) continue;
      *entry = use(fc, &e);
      *fmt = e.compiled;
      return FOR_S_SUCCESS;
    }
  }
  std::uint8_t* made = nullptr;
  for_cond_t c = for_fmt_comp(t, &made);
  if (c != FOR_S_SUCCESS) return c;
  *fmt = made;
  cached_format* e = cacheable ? free_entry(fc) : nullptr;
  if (e) {
    keep_text(fc, e, t, made);
    *entry = e;
  } else {
    *owned = made;
  }
  return FOR_S_SUCCESS;
}

}  // namespace

for_io_fail for__fmt_take_format(LUB* lub, for_fmt_block* blk, const void* format,
                                 std::uint32_t cw, void* const* expr_slot, for_fmt_hold* hold) {
  const std::uint8_t* fmt = static_cast<const std::uint8_t*>(format);
  hold->owned = nullptr;
  // The steady state of a loop over one statement with a compiled format:
  // the entry found last holds it.
  if (format_cache* fc = t_formats; fc && fc->last && !(cw & for_cw::FORMAT_TEXT)) {
    cached_format* e = fc->last;
    if (e->decoded && holds_compiled(*e, fmt)) {
      ++e->in_use;
      e->last_used = ++fc->clock;
      hold->in_use = &e->in_use;
      for__fmt_begin_site(blk, lub, &e->site, expr_slot);
      return FOR_IO_OK;
    }
  }
  cached_format* entry = nullptr;
  hold->in_use = nullptr;
  format_cache* fc = cache_of_thread();
  if (cw & for_cw::FORMAT_TEXT) {
    for_cond_t c = compile_text(fc, static_cast<const for_fmt_text*>(format), &fmt, &entry,
                                &hold->owned);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    blk->flags |= fmt_flag::FREE_FORMAT;
  } else if (fc) {
    entry = take_compiled(fc, fmt);
  }
  hold->in_use = entry ? &entry->in_use : nullptr;
  if (entry && entry->decoded) for__fmt_begin_site(blk, lub, &entry->site, expr_slot);
  else for__fmt_begin(blk, lub, fmt, expr_slot);
  return FOR_IO_OK;
}

const for_fmt_site* for__fmt_kept_site(const void* format) {
  format_cache* fc = t_formats;
  if (fc == nullptr || fc->last == nullptr) return nullptr;
  cached_format* e = fc->last;
  if (!e->decoded || !holds_compiled(*e, static_cast<const std::uint8_t*>(format))) return nullptr;
  e->last_used = ++fc->clock;
  return &e->site;
}

const for_fmt_site* for__fmt_kept_text_site(const for_fmt_text* text) {
  format_cache* fc = t_formats;
  if (fc == nullptr || fc->last == nullptr) return nullptr;
  cached_format* e = fc->last;
  if (!e->decoded || !holds_text(*e, text)) return nullptr;
  e->last_used = ++fc->clock;
  return &e->site;
}

void for__fmt_release_owned(for_fmt_hold* hold) {
  for__free_vm(hold->owned);
  hold->owned = nullptr;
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
