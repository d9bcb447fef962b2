//       DO I = 1, N
//         K = I * 7
//         WRITE (10, *) K          (K an INTEGER(4); as lis_write_int4.f90)
//       END DO
#include "lis_common.h"

int main(int argc, char** argv) {
  return lis_write_loop<std::int32_t>(argc, argv, 9,
                                      [](long i) { return static_cast<std::int32_t>(i * 7); });
}
