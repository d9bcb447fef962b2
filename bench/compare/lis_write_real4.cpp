//       DO I = 1, N
//         X = I * 1.1
//         WRITE (10, *) X          (X a REAL(4); as lis_write_real4.f90)
//       END DO
#include "lis_common.h"

int main(int argc, char** argv) {
  return lis_write_loop<float>(argc, argv, 26, [](long i) { return static_cast<float>(i) * 1.1f; });
}
