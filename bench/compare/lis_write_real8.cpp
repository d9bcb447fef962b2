//       PROGRAM W8
//       REAL(8) X
//       INTEGER N, I
//       (N and the file name from the command line; unit 10 on that file)
//       DO I = 1, N
//         X = I * 1.1D0
//         WRITE (10, *) X
//       END DO
//       END
#include "lis_common.h"

int main(int argc, char** argv) {
  return lis_write_loop<double>(argc, argv, 48, [](long i) { return i * 1.1; });
}
