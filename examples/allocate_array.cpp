//       PROGRAM ALLOC
//       REAL, ALLOCATABLE :: A(:)
//       INTEGER IS
//       ALLOCATE (A(1000), STAT=IS)
//       DEALLOCATE (A)
//       END
#include <cstdint>

extern "C" {
std::int32_t for_alloc_allocatable(std::uint32_t size, void** addr, std::int32_t flags);
std::int32_t for_dealloc_allocatable(void* addr, std::int32_t flags);
}

int main() {
  void* a = nullptr;
  std::int32_t is = for_alloc_allocatable(1000 * 4, &a, 0x1);
  for_dealloc_allocatable(a, 0);
  return is;
}
