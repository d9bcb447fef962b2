// The library's own allocation: every block of the library comes from the C
// heap through these two calls, which return a condition code rather than
// failing silently.
#pragma once

#include "for_types.h"

// Obtains size bytes into *result. Returns 0, or FOR_S_INSVIRMEM with a null
// *result. The middle word is unused and kept for the calling convention.
for_cond_t for__get_vm(std::uint32_t size, std::uint32_t unused, void** result);

// Resizes the block *addr to new_size bytes, in place or moved. On failure
// returns FOR_S_INSVIRMEM and leaves the block and *addr unchanged.
for_cond_t for__realloc_vm(std::uint32_t new_size, void** addr);

// Frees a block obtained from for__get_vm or for__realloc_vm; null is allowed.
void for__free_vm(void* block);

// Test hook: -1 (the default) lets every request through; n >= 0 lets n
// more requests succeed and fails every one after them. Tests use it to
// reach the out-of-memory paths without exhausting the heap.
extern int for__vm_fail_after;
// Nonzero while the library runs in a signal handler (a console event, a
// program exception): the code the signal interrupted may hold the heap's
// lock, so requests fail with FOR_S_INSVIRMEM and freed blocks are kept.
extern volatile std::int32_t for__heap_forbidden;
