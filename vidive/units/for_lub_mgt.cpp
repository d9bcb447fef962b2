// The unit table: finding, creating, marking busy, releasing, freeing and
// walking the logical unit blocks, the internal-file stack, the shared-file
// table, and the one-time initialisation of the table locks. The locking
// protocol is described at the top of for_lub.h.
#include "for_lub.h"
#include "for_lub_internal.h"

#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_entries.h"
#include "platform/plat_exceptions.h"
#include "platform/plat_thread.h"

namespace {

constexpr const char* kModule = "for_lub_mgt";

// ---- Busy words ------------------------------------------------------------
// Set with an atomic exchange so that two threads cannot both win a unit;
// a set word is never waited for.

bool try_mark_busy(std::int32_t* word) {
  return __atomic_exchange_n(word, 1, __ATOMIC_ACQUIRE) == 0;
}

void clear_busy(std::int32_t* word) { __atomic_store_n(word, 0, __ATOMIC_RELEASE); }

// ---- The table's own state -------------------------------------------------

// Guards the once-only clearing of the busy words at the first lookup.
for_once_block table_once = {0, 0};

// Set once this thread's first lookup has given it its alternate stack:
// later lookups skip that step.
__attribute__((tls_model("initial-exec"))) thread_local bool t_stack_given = false;

// The hashed unit this thread looked up last, so that a loop over one unit
// finds it without walking its chain. The LUB may have been freed since:
// it is used only under its bucket's chain lock and only while the count
// of LUBs unlinked from any chain is still the one seen when it was
// remembered (an unlinking counts under the lock of the chain it changes).
struct last_hashed {
  std::int32_t unit;
  LUB* lub;
  std::uint32_t unlinked;
};
__attribute__((tls_model("initial-exec"))) thread_local last_hashed t_last = {0, nullptr, 0};
std::uint32_t g_unlinked = 0;

void clear_busy_words() {
  for (lub_table_slot& s : for__lub_table) clear_busy(&s.busy);
}

// Runs the one-time initialisation of the table locks when nobody has yet,
// then the table's own once-only clearing of its busy words. After start-up
// one load answers: table_once is done only after both steps.
void ensure_initialised() {
  if (__atomic_load_n(&table_once.done, __ATOMIC_ACQUIRE) != 0) [[likely]]
    return;
  if (__atomic_load_n(&for__resource_init_count, __ATOMIC_ACQUIRE) == 0)
    for__run_once(&for__resource_once, for__init_resource_locks);
  for__run_once(&table_once, clear_busy_words);
}

bool valid_unit(std::int32_t unit) { return unit >= FOR_UNIT_INTERNAL && unit <= FOR_UNIT_MAX; }

// The hash bucket slot of a unit of 100 and up; its busy word is the
// chain lock.
lub_table_slot& bucket_slot(std::int32_t unit) { return for__lub_table[lub_slot_of(unit)]; }

// ---- Binding a LUB to its statement block -----------------------------------
// Word 1 of the statement block holds the LUB; `stmt_block` points back.

void bind(LUB* lub, void* stmt_block) {
  lub->stmt_block = stmt_block;
  if (stmt_block) static_cast<LUB**>(stmt_block)[1] = lub;
}

void unbind(LUB* lub) {
  if (lub->stmt_block) static_cast<LUB**>(lub->stmt_block)[1] = nullptr;
  lub->stmt_block = nullptr;
}

// ---- Freeing -----------------------------------------------------------------

// ---- Internal-file units ----------------------------------------------------
// The levels a thread keeps are described in for_lub_internal.h. Scratch
// copies larger than kKeptScratchMax are allocated for the statement alone.
constexpr std::uint32_t kKeptScratchMax = 64 * 1024;

plat::thread_exit_slot g_levels_slot = {};

// When a thread ends: frees what it kept. No statement of the thread is in
// progress any more.
void free_kept_levels(void* p) {
  auto* levels = static_cast<lub_internal_units*>(p);
  for (int i = 0; i < FOR_LUB_KEPT_LEVELS; ++i) {
    if (LUB* lub = levels->lub[i]) {
      for__free_vm(lub->formatted_block);
      for__free_vm(lub);
      levels->lub[i] = nullptr;
    }
    for__free_vm(levels->scratch[i]);
    levels->scratch[i] = nullptr;
    levels->scratch_size[i] = 0;
  }
}

// The first block a thread keeps registers the clean-up at its end.
__attribute__((tls_model("initial-exec"))) thread_local bool t_exit_registered = false;

void note_kept() {
  if (!t_exit_registered)
    t_exit_registered =
        plat::set_thread_exit_value(&g_levels_slot, free_kept_levels, &for__internal_units);
}

// The unit table's two words at the end of an internal-file block: the
// statement's own scratch copy of its file, and bit 25 of the last word,
// set while that copy is to be freed with the statement.
struct internal_words {
  void* buf;
  std::uint32_t flags;
};
static_assert(FOR_FMT_BLOCK_LAST_OFFSET == FOR_FMT_BLOCK_IBUF_OFFSET + sizeof(void*));

internal_words* internal_words_of(void* block) {
  return reinterpret_cast<internal_words*>(static_cast<char*>(block) + FOR_FMT_BLOCK_IBUF_OFFSET);
}

// The kept LUB of the next level, reset, or null.
LUB* reuse_internal() {
  lub_internal_units& u = for__internal_units;
  if (u.depth >= FOR_LUB_KEPT_LEVELS || u.lub[u.depth] == nullptr) return nullptr;
  LUB* lub = u.lub[u.depth];
  lub_reset_internal(lub);
  return lub;
}

// Frees the buffer the statement allocated when the block says so, then
// keeps the LUB and its block for the level or frees them.
void free_internal(LUB* lub, std::int32_t level) {
  lub_internal_units& u = for__internal_units;
  void* block = lub->formatted_block;
  if (block == nullptr) {
    for__free_vm(lub);
    return;
  }
  internal_words* words = internal_words_of(block);
  if (words->flags & FOR_FMT_BLOCK_FREE_IBUF) {
    for__free_vm(words->buf);
    words->buf = nullptr;
    words->flags &= ~FOR_FMT_BLOCK_FREE_IBUF;
  }
  if (level < FOR_LUB_KEPT_LEVELS && (u.lub[level] == nullptr || u.lub[level] == lub)) {
    if (u.lub[level] == nullptr) {
      u.lub[level] = lub;
      note_kept();
    }
    return;
  }
  for__free_vm(block);
  for__free_vm(lub);
}

// ---- lub_get steps -----------------------------------------------------------

// Every statement passes here: a thread's first one gives it the stack on
// which its faults are reported, the process's first one sets up the table.
[[gnu::always_inline]] inline void first_lookup_steps() {
  if (!t_stack_given) [[unlikely]] {
    t_stack_given = for__heap_forbidden == 0;
    plat::give_thread_alternate_stack(t_stack_given);
  }
  ensure_initialised();
}

[[gnu::always_inline]] inline for_cond_t get_internal(LUB** result, void* stmt_block,
                                                      std::int32_t stmt_type) {
  LUB* lub = reuse_internal();
  if (lub == nullptr) {
    for_cond_t code = lub_create(FOR_UNIT_INTERNAL, &lub);
    if (code != 0) {
      *result = nullptr;
      return code;
    }
  }
  lub_internal_units& u = for__internal_units;
  ++u.depth;
  lub->next = u.top;
  u.top = lub;
  lub->stmt_type = static_cast<std::uint8_t>(stmt_type);
  bind(lub, stmt_block);
  *result = lub;
  return 0;
}

// Units -4 to 99. A busy unit leaves *result as it was.
for_cond_t get_direct(std::int32_t unit, LUB** result, bool* created) {
  lub_table_slot& slot = for__lub_table[unit + 5];
  if (!try_mark_busy(&slot.busy)) return FOR_S_RECIOOPE;
  if (slot.lub == nullptr) {
    LUB* lub;
    for_cond_t code = lub_create(unit, &lub);
    if (code != 0) {
      clear_busy(&slot.busy);
      *result = nullptr;
      return code;
    }
    __atomic_store_n(&slot.lub, lub, __ATOMIC_RELEASE);
    *created = true;
  }
  *result = slot.lub;
  return 0;
}

// Units 100 to 2147483642: walk the sorted chain, insert a new LUB where the
// unit belongs, then mark it busy, all under the bucket's chain lock.
for_cond_t get_hashed(std::int32_t unit, LUB** result, bool* created) {
  lub_table_slot& slot = bucket_slot(unit);
  for__lock_word(&slot.busy);
  const std::uint32_t unlinked = __atomic_load_n(&g_unlinked, __ATOMIC_RELAXED);
  LUB* before = nullptr;
  LUB* lub = slot.lub;
  if (t_last.unit == unit && t_last.unlinked == unlinked && t_last.lub != nullptr) {
    lub = t_last.lub;   // still in this chain: nothing was unlinked since
  } else {
    while (lub != nullptr && lub->unit < unit) {
      before = lub;
      lub = lub->next;
    }
  }
  if (lub == nullptr || lub->unit != unit) {
    LUB* fresh;
    for_cond_t code = lub_create(unit, &fresh);
    if (code != 0) {
      for__unlock_word(&slot.busy);
      *result = nullptr;
      return code;
    }
    // Linked with a release store once complete: the exit path of a signal
    // handler may read a chain whose lock the interrupted thread holds.
    fresh->next = lub;
    __atomic_store_n(before ? &before->next : &slot.lub, fresh, __ATOMIC_RELEASE);
    lub = fresh;
    *created = true;
  }
  t_last = {unit, lub, unlinked};
  bool won = try_mark_busy(&lub->busy);
  for__unlock_word(&slot.busy);
  if (!won) {
    *result = nullptr;
    return FOR_S_RECIOOPE;
  }
  *result = lub;
  return 0;
}

// A record of the unit's file waits to be written: the one case in which
// lub_flush_shared has work to do.
bool shared_output_pending(const LUB* lub) {
  const for_shared_file* share = lub->share;
  return (lub->status_flags & lub_status::FORMATTED) && share != nullptr && share->out_pending;
}

// The last steps of lub_get and lub_next on a LUB that is now busy: write
// out another unit's pending record unless the LUB is new.
for_cond_t finish_acquire(LUB* lub, LUB** result, std::int32_t stmt_type, bool created) {
  lub->stmt_type = static_cast<std::uint8_t>(stmt_type);
  if (!created && shared_output_pending(lub)) {
    for_cond_t code = lub_flush_shared(lub, stmt_type);
    if (code != 0) {
      lub_release(lub->unit, 0);
      *result = nullptr;
      return code;
    }
  }
  *result = lub;
  return 0;
}

// ---- lub_release steps ---------------------------------------------------------

for_cond_t release_internal() {
  lub_internal_units& u = for__internal_units;
  LUB* lub = u.top;
  if (lub == nullptr) return 0;
  u.top = lub->next;
  unbind(lub);
  free_internal(lub, --u.depth);
  return 0;
}

for_cond_t release_hashed(std::int32_t unit, bool free_it) {
  lub_table_slot& slot = bucket_slot(unit);
  for__lock_word(&slot.busy);
  LUB* before = nullptr;
  LUB* lub = slot.lub;
  while (lub != nullptr && lub->unit < unit) {
    before = lub;
    lub = lub->next;
  }
  if (lub == nullptr || lub->unit != unit) {
    for__unlock_word(&slot.busy);
    return 0;
  }
  if (free_it) {
    if (before)
      before->next = lub->next;
    else
      slot.lub = lub->next;
    __atomic_add_fetch(&g_unlinked, 1u, __ATOMIC_RELAXED);
  }
  unbind(lub);
  clear_busy(&lub->busy);
  for__unlock_word(&slot.busy);
  if (free_it) for__free_vm(lub);
  return 0;
}

for_cond_t release_direct(std::int32_t unit, bool free_it) {
  lub_table_slot& slot = for__lub_table[unit + 5];
  LUB* lub = slot.lub;
  if (lub == nullptr) return 0;
  if (free_it) __atomic_store_n(&slot.lub, nullptr, __ATOMIC_RELEASE);
  unbind(lub);
  clear_busy(&slot.busy);
  if (free_it) for__free_vm(lub);
  return 0;
}

// ---- lub_next steps ------------------------------------------------------------

constexpr std::int32_t kWalkDone = -1;

// Direct slots from `first` to 104. Returns true when it stopped at a unit
// (result or busy error in *code), false when the slots are exhausted.
bool walk_direct(int first, LUB** result, std::int32_t* position, std::int32_t stmt_type,
                 for_cond_t* code) {
  for (int s = first; s < FOR_LUB_DIRECT_SLOTS; ++s) {
    lub_table_slot& slot = for__lub_table[s];
    if (!try_mark_busy(&slot.busy)) {
      // A busy slot still without a LUB is being filled by another thread:
      // there is no unit there yet.
      if (__atomic_load_n(&slot.lub, __ATOMIC_ACQUIRE) == nullptr) continue;
      *position = s;
      *code = FOR_S_RECIOOPE;
      return true;
    }
    if (slot.lub == nullptr) {
      clear_busy(&slot.busy);
      continue;
    }
    *position = s;
    *code = finish_acquire(slot.lub, result, stmt_type, false);
    return true;
  }
  return false;
}

// The first unit above `after` in a chain whose lock another thread holds,
// read without it: a walk that may not wait reports it as busy.
bool held_chain_unit(const lub_table_slot& slot, std::int32_t after, std::int32_t* position,
                     for_cond_t* code) {
  const LUB* lub = __atomic_load_n(&slot.lub, __ATOMIC_ACQUIRE);
  while (lub != nullptr && lub->unit <= after) lub = __atomic_load_n(&lub->next, __ATOMIC_ACQUIRE);
  if (lub == nullptr) return false;
  *position = lub->unit + 5;
  *code = FOR_S_RECIOOPE;
  return true;
}

// Buckets from `bucket` on; in the first one only units above `after`.
// With no_wait a chain whose lock cannot be taken has all its units busy.
bool walk_hashed(int bucket, std::int32_t after, LUB** result, std::int32_t* position,
                 std::int32_t stmt_type, bool no_wait, for_cond_t* code) {
  for (int b = bucket; b < FOR_LUB_BUCKETS; ++b, after = FOR_UNIT_MAX_DIRECT) {
    lub_table_slot& slot = for__lub_table[FOR_LUB_DIRECT_SLOTS + b];
    if (!no_wait) {
      for__lock_word(&slot.busy);
    } else if (!for__try_lock_word(&slot.busy)) {
      if (held_chain_unit(slot, after, position, code)) return true;
      continue;
    }
    LUB* lub = slot.lub;
    while (lub != nullptr && lub->unit <= after) lub = lub->next;
    if (lub == nullptr) {
      for__unlock_word(&slot.busy);
      continue;
    }
    bool won = try_mark_busy(&lub->busy);
    for__unlock_word(&slot.busy);
    *position = lub->unit + 5;
    *code = won ? finish_acquire(lub, result, stmt_type, false) : FOR_S_RECIOOPE;
    return true;
  }
  return false;
}

}  // namespace

// ---- Global resource ----------------------------------------------------------

lub_table_slot for__lub_table[FOR_LUB_SLOTS];
for_shared_file_bucket for__shared_file_table[FOR_SHARED_FILE_BUCKETS];
for_once_block for__resource_once = {0, 0};
std::int32_t for__resource_init_count = 0;

void for__lock_word(std::int32_t* word) {
  while (__atomic_exchange_n(word, 1, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(word, __ATOMIC_RELAXED) != 0) __builtin_ia32_pause();
  }
}

void for__unlock_word(std::int32_t* word) { __atomic_store_n(word, 0, __ATOMIC_RELEASE); }

bool for__try_lock_word(std::int32_t* word) {
  // Long enough for another thread to end its walk of a chain even when it
  // was preempted in it, short enough not to stall an exit noticeably.
  constexpr std::uint32_t kSpins = 1u << 20;
  for (std::uint32_t i = 0; i < kSpins; ++i) {
    if (__atomic_load_n(word, __ATOMIC_RELAXED) == 0 &&
        __atomic_exchange_n(word, 1, __ATOMIC_ACQUIRE) == 0)
      return true;
    __builtin_ia32_pause();
  }
  return false;
}

void for__lock_shared_file_bucket(int bucket) { for__lock_word(&for__shared_file_table[bucket].lock); }

void for__unlock_shared_file_bucket(int bucket) {
  for__unlock_word(&for__shared_file_table[bucket].lock);
}

void for__run_once(for_once_block* block, void (*fn)()) {
  for__lock_word(&block->lock);
  if (block->done == 0) {
    fn();
    __atomic_store_n(&block->done, 1, __ATOMIC_RELEASE);
  }
  for__unlock_word(&block->lock);
}

void for__init_resource_locks() {
  for (lub_table_slot& s : for__lub_table) __atomic_store_n(&s.busy, 0, __ATOMIC_RELAXED);
  for (for_shared_file_bucket& b : for__shared_file_table) __atomic_store_n(&b.lock, 0, __ATOMIC_RELAXED);
  // Counted after the words are clear, so that a lookup that sees the count
  // also sees the cleared words.
  __atomic_add_fetch(&for__resource_init_count, 1, __ATOMIC_RELEASE);
}

// ---- Unit table ---------------------------------------------------------------

__attribute__((tls_model("initial-exec"))) thread_local lub_internal_units for__internal_units = {};

LUB* lub_internal_stack_top() { return for__internal_units.top; }

for_cond_t lub_internal_scratch(std::uint32_t bytes, void** result) {
  lub_internal_units& u = for__internal_units;
  LUB* lub = u.top;
  if (lub == nullptr || lub->formatted_block == nullptr) return FOR_BUG_CHECK_CODE(kModule);
  const std::int32_t level = u.depth - 1;
  if (level >= FOR_LUB_KEPT_LEVELS || bytes > kKeptScratchMax) {
    // For this statement alone: freed when its LUB is released.
    for_cond_t code = for__get_vm(bytes, 0, result);
    if (code != 0) return code;
    internal_words* words = internal_words_of(lub->formatted_block);
    words->buf = *result;
    words->flags |= FOR_FMT_BLOCK_FREE_IBUF;
    return 0;
  }
  if (u.scratch[level] == nullptr || u.scratch_size[level] < bytes) {
    const std::uint32_t size = bytes < 256 ? 256 : bytes;
    void* p = nullptr;
    for_cond_t code = for__get_vm(size, 0, &p);
    if (code != 0) return code;
    for__free_vm(u.scratch[level]);
    u.scratch[level] = p;
    u.scratch_size[level] = size;
    note_kept();
  }
  *result = u.scratch[level];
  return 0;
}

for_cond_t lub_new_formatted_block(LUB* lub) {
  void* block = nullptr;
  for_cond_t code = for__get_vm(FOR_FMT_BLOCK_SIZE, 0, &block);
  if (code != 0) return code;
  std::memset(block, 0, FOR_FMT_BLOCK_SIZE);
  *static_cast<LUB**>(block) = lub;
  lub->formatted_block = block;
  lub->stmt_state = block;
  return 0;
}

for_cond_t lub_create(std::int32_t unit, LUB** result) {
  *result = nullptr;
  void* mem;
  for_cond_t code = for__get_vm(sizeof(LUB), 0, &mem);
  if (code != 0) return code;
  std::memset(mem, 0, sizeof(LUB));
  LUB* lub = static_cast<LUB*>(mem);
  lub->unit = unit;
  if (unit == FOR_UNIT_INTERNAL) {
    code = lub_new_formatted_block(lub);
    if (code != 0) {
      for__free_vm(lub);
      return code;
    }
  }
  *result = lub;
  return 0;
}

for_cond_t lub_get(std::int32_t unit, LUB** result, void* stmt_block, std::int32_t stmt_type) {
  first_lookup_steps();
  // Units -4 to 99 that exist: the slot is the unit's, its busy word the
  // one exchange a statement makes.
  // (The difference is taken unsigned: a unit near 2**31 must not overflow.)
  if (static_cast<std::uint32_t>(unit) - static_cast<std::uint32_t>(FOR_UNIT_READ) <=
      static_cast<std::uint32_t>(FOR_UNIT_MAX_DIRECT - FOR_UNIT_READ)) [[likely]] {
    lub_table_slot& slot = for__lub_table[unit + 5];
    if (!try_mark_busy(&slot.busy)) return FOR_S_RECIOOPE;  // *result unchanged
    if (LUB* lub = slot.lub) [[likely]] {
      bind(lub, stmt_block);
      return finish_acquire(lub, result, stmt_type, false);
    }
    clear_busy(&slot.busy);   // no LUB yet: created below
  }
  if (!valid_unit(unit)) {
    *result = nullptr;
    return FOR_S_INVLOGUNI;
  }
  if (unit == FOR_UNIT_INTERNAL) return get_internal(result, stmt_block, stmt_type);

  bool created = false;
  LUB* lub = nullptr;
  for_cond_t code = unit <= FOR_UNIT_MAX_DIRECT ? get_direct(unit, &lub, &created)
                                                : get_hashed(unit, &lub, &created);
  if (code == FOR_S_RECIOOPE && unit <= FOR_UNIT_MAX_DIRECT) return code;  // *result unchanged
  if (code != 0) {
    *result = nullptr;
    return code;
  }
  bind(lub, stmt_block);
  return finish_acquire(lub, result, stmt_type, created);
}

for_cond_t lub_get_internal_new(LUB** result, void* stmt_block, std::int32_t stmt_type) {
  first_lookup_steps();
  for__internal_units.ready = t_stack_given;
  return get_internal(result, stmt_block, stmt_type);
}

for_cond_t lub_release_internal_other() { return release_internal(); }

for_cond_t lub_release(std::int32_t unit, std::int32_t free_option) {
  if (unit < FOR_UNIT_INTERNAL) {
    FOR_BUG_CHECK(kModule);
    return FOR_S_BUG_CHECK;
  }
  if (unit > FOR_UNIT_MAX) return 0;  // no such unit can exist
  if (unit == FOR_UNIT_INTERNAL) return release_internal();
  if (unit <= FOR_UNIT_MAX_DIRECT) return release_direct(unit, free_option != 0);
  return release_hashed(unit, free_option != 0);
}

for_cond_t lub_release_held(LUB* lub) {
  const std::int32_t unit = lub->unit;
  if (static_cast<std::uint32_t>(unit) - static_cast<std::uint32_t>(FOR_UNIT_READ) >
      static_cast<std::uint32_t>(FOR_UNIT_MAX_DIRECT - FOR_UNIT_READ))
    return lub_release(unit, 0);
  unbind(lub);
  clear_busy(&for__lub_table[unit + 5].busy);
  return 0;
}

for_cond_t lub_delete(std::int32_t unit) {
  LUB* lub = nullptr;
  for_cond_t code = lub_get(unit, &lub, nullptr, FOR_STMT_RELEASE);
  if (code != 0 && code != FOR_S_RECIOOPE) return code;
  return lub_release(unit, 1);
}

for_cond_t lub_next(LUB** result, std::int32_t* position, std::int32_t stmt_type, bool no_wait) {
  ensure_initialised();
  *result = nullptr;
  std::int32_t pos = *position;
  for_cond_t code = 0;
  // Direct slots 1 to 104 come first; a position there resumes after it.
  if (pos < FOR_LUB_DIRECT_SLOTS - 1) {
    int first = pos < 1 ? 1 : pos + 1;
    if (walk_direct(first, result, position, stmt_type, &code)) return code;
    pos = FOR_LUB_DIRECT_SLOTS - 1;
  }
  // Then the buckets; a hashed position resumes in its bucket after its unit.
  int bucket = 0;
  std::int32_t after = FOR_UNIT_MAX_DIRECT;
  if (pos >= FOR_LUB_DIRECT_SLOTS) {
    bucket = pos % FOR_LUB_BUCKETS;
    after = pos - 5;
  }
  if (walk_hashed(bucket, after, result, position, stmt_type, no_wait, &code)) return code;
  *position = kWalkDone;
  return 0;
}

for_cond_t lub_flush_shared(LUB* lub, std::int32_t stmt_type) {
  for_shared_file* share = lub->share;
  if (!shared_output_pending(lub)) return 0;
  switch (stmt_type) {
    case FOR_STMT_INQUIRE:
    case FOR_STMT_RELEASE:
    case FOR_STMT_GERROR:
    case FOR_STMT_RESERVED_26:
    case FOR_STMT_RESERVED_27:
    case FOR_STMT_RESERVED_29:
    case FOR_STMT_RESERVED_36:
      return 0;
    case FOR_STMT_WRITE_SEQ_FMT:
      if (share->pending_lub == lub) return 0;
      break;
    default:
      if (stmt_type < 1 || stmt_type > 38 || stmt_type == 5 || (stmt_type >= 11 && stmt_type <= 18))
        return FOR_BUG_CHECK_CODE(kModule);
  }
  LUB* pending = share->pending_lub;
  if (pending == nullptr) {
    share->out_pending = 0;
    return 0;
  }
  // A prompt under FORTRAN carriage control is written without a line end:
  // its control character (record start + 5) becomes "$", or NUL for "+".
  if ((pending->mode_flags & lub_mode::PROMPT_PENDING) && pending->cc == FOR_CC_FORTRAN) {
    std::uint8_t* start = pending->pend_end ? pending->pend_end : pending->buf;
    if (start) {
      if (start[5] == ' ')
        start[5] = '$';
      else if (start[5] == '+')
        start[5] = 0;
    }
    pending->mode_flags &= ~lub_mode::PROMPT_PENDING;
  }
  for_cond_t code = lub_write_pending_record(pending);
  share->out_pending = 0;
  if (code != 0) return lub_pending_write_failed(pending, code);
  pending->recno += 1;
  pending->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return 0;
}

// OPEN (NEWUNIT=): a unit number no unit uses. The unit table holds no
// negative numbers of the program's own, so the numbers come from the top
// of the hashed range down: the highest unit that is neither connected,
// nor defined by DEFINE FILE, nor in a statement. Each unit passed over is
// connected or busy, so the walk ends after as many steps as there are
// such units. Returns -6, an invalid unit number on which the OPEN fails
// with error 32, when the table cannot take another unit (memory is short).
FOR_EXPORT std::int32_t for_newunit() {
  for (std::int32_t unit = FOR_UNIT_MAX; unit > FOR_UNIT_MAX_DIRECT; --unit) {
    LUB* lub = nullptr;
    const for_cond_t code = lub_get(unit, &lub, nullptr, FOR_STMT_INQUIRE);
    if (code == FOR_S_RECIOOPE) continue;
    if (code != 0) break;
    const bool used = (lub->status_flags & (lub_status::CONNECTED | lub_status::DEFINED)) != 0;
    lub_release(unit, 0);
    if (!used) return unit;
  }
  return FOR_UNIT_INTERNAL - 1;
}
