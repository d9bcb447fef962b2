//       PROGRAM PRNT
//       REAL X
//       X = 2.5
//       PRINT *, 'X =', X
//       END
#include "fortran_calls.h"

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  float x = 2.5f;
  static const char text[] = "X =";
  // CHARACTER 'X =' (type 56, length and address), REAL(4) X by reference
  // (type 26, form 3), end of statement.
  const std::uint8_t desc[] = {56, 4, 26, 3, 1, 0};
  const std::uint32_t args[] = {3, address_word(text), address_word(&x)};
  StatementBlock block;
  for_write_seq_lis(&block, -1, 0, desc, args);
  for_rtl_finish_();
  return 0;
}
