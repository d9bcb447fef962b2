//       PROGRAM ALLOC
//       REAL, ALLOCATABLE :: A(:)
//       INTEGER IS
//       ALLOCATE (A(1000), STAT=IS)
//       DEALLOCATE (A)
//       END
#include <cstdint>

#include "for_entries.h"

int main() {
  void* a = nullptr;
  std::int32_t is = for_alloc_allocatable(1000 * 4, &a, 0x1);
  for_dealloc_allocatable(a, 0);
  return is;
}
