// The shared-file records of formatted units: one per file or device name,
// filed in 521 hash buckets whose chains are sorted by name.
#include <cstdlib>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_put.h"
#include "platform/plat_file.h"

namespace {

// Four bytes of s from i as a little-endian word; bytes past the text read
// as its NUL and zeros.
std::uint32_t word_at(const char* s, std::uint32_t n, std::uint32_t i) {
  std::uint32_t x = 0;
  for (std::uint32_t k = 0; k < 4; ++k) {
    // Byte k lands in bits 8k to 8k+7, so "ab" with n = 2 and i = 0 gives 0x6261.
    std::uint8_t b = i + k < n ? static_cast<std::uint8_t>(s[i + k]) : 0;
    x |= static_cast<std::uint32_t>(b) << (8 * k);
  }
  return x;
}

// The name a unit is filed under: console input and output share one record.
const char* shared_key(const LUB* lub) {
  // A null name becomes an empty string, so the comparisons here and the caller's strlen get a
  // valid pointer.
  const char* name = lub->name ? lub->name : "";
  const bool terminal = lub->io_kind == FOR_IO_FMT_SEQ_CONSOLE;
  if (terminal && std::strcmp(name, "CON") == 0) return "CONOUT$";
  // CONIN$ joins the output record only while its handle is a character device; otherwise it stays
  // under its own name.
  if (std::strcmp(name, "CONIN$") == 0 && plat::file_type(lub->handle) == plat::kFileTypeChar)
    return "CONOUT$";
  return name;
}

// Returns an unlinked, zeroed record that owns a copy of key, or nullptr with nothing left
// allocated. The caller links it and counts the first reference.
for_shared_file* new_record(const char* key, std::int32_t bucket) {
  void* mem;
  if (for__get_vm(sizeof(for_shared_file), 0, &mem) != FOR_S_SUCCESS) return nullptr;
  std::memset(mem, 0, sizeof(for_shared_file));
  for_shared_file* sf = static_cast<for_shared_file*>(mem);
  const std::size_t n = std::strlen(key);
  void* name;
  if (for__get_vm(static_cast<std::uint32_t>(n) + 1, 0, &name) != FOR_S_SUCCESS) {
    for__free_vm(sf);
    return nullptr;
  }
  std::memcpy(name, key, n + 1);
  sf->name = static_cast<char*>(name);
  sf->bucket = bucket;
  return sf;
}

}  // namespace

std::int32_t shared_file_bucket(const char* s, std::uint32_t n) {
  std::uint32_t skip = 0;
  // Long names skip up to 8 leading bytes: n = 20 skips 4, and n = 24 or more skips 8.
  if (n >= 17) skip = n - 16 < 8 ? n - 16 : 8;
  std::uint32_t x = word_at(s, n, skip);
  // At n = 4 the first and last words coincide and the XOR would cancel to 0, so short names use
  // one word.
  if (n < 5) {
    if (n < 4) x &= (1u << (8 * n)) - 1u;
  } else {
    x ^= word_at(s, n, n - 4);
  }
  // The remainder comes before abs: it lies within -520 to 520, while abs of the most negative
  // word would overflow.
  return std::abs(static_cast<std::int32_t>(x) % FOR_SHARED_FILE_BUCKETS);
}

for_cond_t attach_shared_file(LUB* lub) {
  const char* key = shared_key(lub);
  const std::int32_t bucket = shared_file_bucket(key, static_cast<std::uint32_t>(std::strlen(key)));
  for__lock_shared_file_bucket(bucket);
  for_shared_file_bucket& b = for__shared_file_table[bucket];
  for_shared_file* prev = nullptr;
  for_shared_file* sf = b.head;
  int cmp = 1;
  // Stops at a match or at the insertion point: with A and C filed, key B leaves prev at A and sf
  // at C.
  while (sf != nullptr && (cmp = std::strcmp(sf->name, key)) < 0) {
    prev = sf;
    sf = sf->next;
  }
  if (sf == nullptr || cmp != 0) {
    for_shared_file* fresh = new_record(key, bucket);
    if (fresh == nullptr) {
      for__unlock_shared_file_bucket(bucket);
      return FOR_S_INSVIRMEM;
    }
    fresh->next = sf;
    fresh->prev = prev;
    if (sf) sf->prev = fresh;
    if (prev) prev->next = fresh; else b.head = fresh;
    sf = fresh;
  }
  // Counted under the bucket lock, so a concurrent detach cannot free the record between the
  // search and this reference.
  sf->refcount += 1;
  lub->share = sf;
  for__unlock_shared_file_bucket(bucket);
  return FOR_S_SUCCESS;
}

void detach_shared_file(LUB* lub) {
  for_shared_file* sf = lub->share;
  if (sf == nullptr) return;
  // Copied out because sf may be freed before the unlock needs it.
  const std::int32_t bucket = sf->bucket;
  for__lock_shared_file_bucket(bucket);
  // Other units may keep the record alive, so its pointers to this unit are cleared first.
  if (sf->pending_lub == lub) {
    sf->pending_lub = nullptr;
    sf->out_pending = 0;
  }
  if (sf->last_writer == lub) sf->last_writer = nullptr;
  // The test sees the count before the decrement: 1 means this was the last reference.
  if (sf->refcount-- <= 1) {
    if (sf->prev) sf->prev->next = sf->next;
    else for__shared_file_table[bucket].head = sf->next;
    if (sf->next) sf->next->prev = sf->prev;
    for__free_vm(sf->name);
    for__free_vm(sf);
  }
  lub->share = nullptr;
  for__unlock_shared_file_bucket(bucket);
}
