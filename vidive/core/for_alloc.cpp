// ALLOCATE and DEALLOCATE, and the library's own block allocation. Every
// block comes from the C heap; there are no pools or headers of our own, so
// a block from any of these calls can be freed by any of them.
#include "for_alloc.h"
#include "for_entries.h"

#include <cstdlib>

#include "for_diags.h"

int for__vm_fail_after = -1;
volatile std::int32_t for__heap_forbidden = 0;

namespace {

constexpr std::int32_t kStatPresent = 0x1;       // STAT= given: return, don't report
constexpr std::int32_t kAlreadyOrNullOk = 0x2;   // see the two allocatable entries

constexpr for_cond_t kAlreadyAllocated = 0xC0000097;
constexpr for_cond_t kNotAllocated = 0xC0000099;

bool injected_failure() {
  if (for__heap_forbidden) return true;
  if (for__vm_fail_after < 0) return false;
  if (for__vm_fail_after == 0) return true;
  --for__vm_fail_after;
  return false;
}

void* heap_get(std::uint32_t size) {
  if (injected_failure()) return nullptr;
  return std::malloc(size);
}

// Failure of an exported entry: a number with STAT=, otherwise a severe
// report that ends the process.
std::int32_t fail(for_cond_t code, std::int32_t flags) {
  if (flags & kStatPresent) return for_cond_number(code);
  for__report_error(code, 0);
  return for_cond_number(code);
}

}  // namespace

for_cond_t for__get_vm(std::uint32_t size, std::uint32_t, void** result) {
  *result = heap_get(size ? size : 1);
  return *result ? FOR_S_SUCCESS : FOR_S_INSVIRMEM;
}

for_cond_t for__realloc_vm(std::uint32_t new_size, void** addr) {
  if (injected_failure()) return FOR_S_INSVIRMEM;
  void* moved = std::realloc(*addr, new_size ? new_size : 1);
  if (!moved) return FOR_S_INSVIRMEM;
  *addr = moved;
  return FOR_S_SUCCESS;
}

// While the heap is forbidden the block is kept: the process is about to
// end, and the heap's lock may be held by the code a signal interrupted.
void for__free_vm(void* block) {
  if (!for__heap_forbidden) std::free(block);
}

FOR_EXPORT std::int32_t for_allocate(std::uint32_t size, void** addr, std::int32_t flags) {
  if (size == 0) {
    *addr = nullptr;
    return 0;
  }
  *addr = heap_get(size);
  return *addr ? 0 : fail(FOR_S_INSVIRMEM, flags);
}

FOR_EXPORT std::int32_t for_alloc_allocatable(std::uint32_t size, void** addr, std::int32_t flags) {
  if (*addr != nullptr || (flags & kAlreadyOrNullOk)) return fail(kAlreadyAllocated, flags);
  return for_allocate(size, addr, flags);
}

FOR_EXPORT std::int32_t for_deallocate(void* addr) {
  std::free(addr);
  return 0;
}

FOR_EXPORT std::int32_t for_dealloc_allocatable(void* addr, std::int32_t flags) {
  if (addr == nullptr) {
    if (flags & kAlreadyOrNullOk) return 0;
    return fail(kNotAllocated, flags);
  }
  std::free(addr);
  return 0;
}
