// Wildcard searches of a directory: GETFILEINFOQQ hands out one file of the
// search per call through a handle, DELFILESQQ deletes the files of one.
// The names are matched by the library itself (for__port_wild_match); no
// command processor ever sees a pattern.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "for_alloc.h"
#include "for_portlib.h"
#include "platform/plat_dir.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kPathMax = plat::kMaxPath;

// The names of a directory that match a pattern, taken at the start of the
// search and sorted, so that a search sees a stable list while files come
// and go: one heap block of NUL-terminated names and one of their offsets.
struct Matches {
  char dir[kPathMax];  // the directory part of the pattern, kept for every name
  std::size_t dir_len;
  char* names;
  std::uint32_t* offsets;
  std::uint32_t count;
  std::uint32_t next;
  std::uint32_t text_used, text_cap, offsets_cap;
  const char* pattern;
  bool out_of_memory;
};

bool grow(void** block, std::uint32_t* cap, std::uint32_t need, std::uint32_t unit) {
  if (need <= *cap) return true;
  std::uint32_t grown = *cap ? *cap : 64;
  while (grown < need) grown *= 2;
  if (grown > 0x0FFFFFFFu) return false;
  void* p = *block;
  if (p ? for__realloc_vm(grown * unit, &p) : for__get_vm(grown * unit, 0, &p)) return false;
  *block = p;
  *cap = grown;
  return true;
}

bool collect(const char* name, void* context) {
  Matches* m = static_cast<Matches*>(context);
  if (!for__port_wild_match(m->pattern, name)) return true;
  const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(name)) + 1;
  void* text = m->names;
  void* offs = m->offsets;
  if (!grow(&text, &m->text_cap, m->text_used + len, 1) ||
      !grow(&offs, &m->offsets_cap, m->count + 1, sizeof(std::uint32_t))) {
    m->names = static_cast<char*>(text);
    m->offsets = static_cast<std::uint32_t*>(offs);
    m->out_of_memory = true;
    return false;
  }
  m->names = static_cast<char*>(text);
  m->offsets = static_cast<std::uint32_t*>(offs);
  std::memcpy(m->names + m->text_used, name, len);
  m->offsets[m->count++] = m->text_used;
  m->text_used += len;
  return true;
}

void release(Matches* m) {
  for__free_vm(m->names);
  for__free_vm(m->offsets);
  m->names = nullptr;
  m->offsets = nullptr;
  m->count = m->next = m->text_used = m->text_cap = m->offsets_cap = 0;
}

// Splits the pattern at its last separator and lists the directory. The
// result: 0 found (maybe nothing), 1 the directory does not exist, 2 any
// other failure (the last error says which, errno ENOMEM for memory).
int start_search(const char* files, Matches* m) {
  std::memset(m, 0, sizeof *m);
  const char* host = for__port_host_name(files);
  if (!host) return 1;
  const char* slash = nullptr;
  for (const char* p = host; *p; ++p)
    if (*p == '/' || *p == '\\') slash = p;
  m->dir_len = slash ? static_cast<std::size_t>(slash - host) + 1 : 0;
  if (m->dir_len >= kPathMax) return 1;
  std::memcpy(m->dir, host, m->dir_len);
  m->dir[m->dir_len] = '\0';
  m->pattern = host + m->dir_len;
  if (*m->pattern == '\0') return 0;
  if (!plat::list_directory(m->dir_len ? m->dir : ".", collect, m)) {
    const std::uint32_t err = plat::last_error();
    release(m);
    return (err == plat::kErrorFileNotFound || err == plat::kErrorPathNotFound) ? 1 : 2;
  }
  if (m->out_of_memory) {
    release(m);
    errno = ENOMEM;
    return 2;
  }
  const char* names = m->names;
  std::sort(m->offsets, m->offsets + m->count, [names](std::uint32_t a, std::uint32_t b) {
    return std::strcmp(names + a, names + b) < 0;
  });
  return 0;
}

// The directory part and the name of the next match into path; false at the
// end of the list.
bool next_path(Matches* m, char* path, const char** name) {
  while (m->next < m->count) {
    const char* n = m->names + m->offsets[m->next++];
    const std::size_t len = std::strlen(n);
    if (m->dir_len + len + 1 > kPathMax) continue;
    std::memcpy(path, m->dir, m->dir_len);
    std::memcpy(path + m->dir_len, n, len + 1);
    *name = n;
    return true;
  }
  return false;
}

// ---- Search handles -------------------------------------------------------------

constexpr std::int32_t kSearchSlots = 64;

struct SearchSlot {
  std::atomic<bool> busy;
  Matches matches;
};
SearchSlot g_searches[kSearchSlots];

std::int32_t claim_slot() {
  for (std::int32_t i = 0; i < kSearchSlots; ++i) {
    bool expected = false;
    if (g_searches[i].busy.compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}

void free_slot(std::int32_t i) {
  release(&g_searches[i].matches);
  g_searches[i].busy.store(false);
}

std::int32_t clamp32(std::int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

void empty_record(for_file_info* info) {
  info->creation = info->lastwrite = info->lastaccess = info->length = -1;
  info->permit = -1;
  std::memset(info->name, ' ', sizeof info->name);
}

// Fills the record for the next match that still exists; its name's length,
// or -1 at the end of the list.
std::int32_t fill_next(Matches* m, for_file_info* info) {
  char path[kPathMax];
  const char* name = nullptr;
  while (next_path(m, path, &name)) {
    plat::FileStatus st;
    if (!plat::file_status(path, &st)) continue;
    info->creation = clamp32(st.change_time);
    info->lastwrite = clamp32(st.write_time);
    info->lastaccess = clamp32(st.access_time);
    info->length = clamp32(st.size);
    info->permit = static_cast<std::int16_t>(st.attributes & 0xFFFFu);
    const std::int32_t len = static_cast<std::int32_t>(std::strlen(name));
    for__port_pad_copy(info->name, sizeof info->name, name, len);
    return len;
  }
  return -1;
}

std::int32_t finish(for_file_info* info, std::int32_t* handle, std::int32_t value) {
  empty_record(info);
  *handle = value;
  return 0;
}

// The next file of a running search; at the end the search is closed.
std::int32_t continue_search(std::int32_t slot, for_file_info* info, std::int32_t* handle) {
  const std::int32_t len = fill_next(&g_searches[slot].matches, info);
  if (len >= 0) return len;
  free_slot(slot);
  errno = ENOENT;
  return finish(info, handle, FOR_FILE_LAST);
}

// The first call of a search: the list is made (a failure other than a
// missing directory is tried once more) and the handle is the slot number
// plus one.
std::int32_t first_file(const char* files, for_file_info* info, std::int32_t* handle) {
  const std::int32_t slot = claim_slot();
  if (slot < 0) {
    errno = EMFILE;
    return finish(info, handle, FOR_FILE_ERROR);
  }
  Matches* m = &g_searches[slot].matches;
  int r = start_search(files, m);
  if (r == 2) r = start_search(files, m);
  if (r != 0) {
    free_slot(slot);
    if (r == 1) errno = ENOENT;
    else if (errno != ENOMEM) for__port_fail_system();
    return finish(info, handle, r == 1 ? FOR_FILE_LAST : FOR_FILE_ERROR);
  }
  *handle = slot + 1;
  return continue_search(slot, info, handle);
}

}  // namespace

FOR_EXPORT std::int32_t GETFILEINFOQQ(const char* files, std::int32_t files_len,
                                      for_file_info* buffer, std::int32_t* handle) {
  const std::int32_t h = *handle;
  if (h == FOR_FILE_LAST || h == FOR_FILE_ERROR) return finish(buffer, handle, FOR_FILE_LAST);
  if (h == FOR_FILE_FIRST) {
    for_port_cstr pattern(files, files_len);
    if (!pattern.ok()) return finish(buffer, handle, FOR_FILE_ERROR);
    return first_file(pattern.text(), buffer, handle);
  }
  if (h < 1 || h > kSearchSlots || !g_searches[h - 1].busy.load()) {
    errno = EINVAL;
    return finish(buffer, handle, FOR_FILE_ERROR);
  }
  return continue_search(h - 1, buffer, handle);
}

// Files with any of the attributes read-only, hidden, system or directory
// are left alone.
FOR_EXPORT std::int32_t DELFILESQQ(const char* files, std::int32_t len) {
  constexpr std::uint32_t kKept = plat::kAttrReadonly | plat::kAttrHidden | plat::kAttrSystem |
                                  plat::kAttrDirectory;
  for_port_cstr pattern(files, len);
  if (!pattern.ok()) return 0;
  Matches m;
  const int r = start_search(pattern.text(), &m);
  if (r != 0) {
    if (r == 1) errno = ENOENT;
    else if (errno != ENOMEM) for__port_fail_system();
    return 0;
  }
  std::int32_t deleted = 0;
  char path[kPathMax];
  const char* name = nullptr;
  while (next_path(&m, path, &name)) {
    const std::uint32_t attrs = plat::file_attributes(path);
    if (attrs == plat::kInvalidFileAttributes || (attrs & kKept)) continue;
    if (plat::delete_file(path)) ++deleted;
  }
  release(&m);
  return deleted;
}
