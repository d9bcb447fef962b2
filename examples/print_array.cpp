//       PROGRAM ARR
//       INTEGER A(10), I
//       DO I = 1, 10
//         A(I) = I * I
//       END DO
//       PRINT *, 'SQUARES', (A(I), I = 1, 10)
//       END
#include "fortran_calls.h"

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  std::int32_t a[10];
  for (int i = 1; i <= 10; ++i) a[i - 1] = i * i;
  static const char text[] = "SQUARES";
  StatementBlock block;
  // The statement call carries the text and ends its batch (type 2); the
  // implied-DO sends each element in an item call; the last call ends the
  // statement (type 1).
  {
    const std::uint8_t desc[] = {56, 4, 2, 0};
    const std::uint32_t args[] = {7, address_word(text)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  for (int i = 1; i <= 10; ++i) {
    const std::uint8_t desc[] = {9, 3, 2, 0};
    const std::uint32_t args[] = {address_word(&a[i - 1])};
    for_write_seq_lis_xmit(&block, desc, args);
  }
  {
    const std::uint8_t desc[] = {1, 0};
    const std::uint32_t args[] = {0};
    for_write_seq_lis_xmit(&block, desc, args);
  }
  for_rtl_finish_();
  return 0;
}
