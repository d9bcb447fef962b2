//       PROGRAM INTW
//       CHARACTER*20 S
//       CHARACTER*12 T(2)
//       INTEGER IOS
//       WRITE (S, *) 123
//       PRINT *, '[', S, ']'
//       WRITE (T, *) 1, 2
//       PRINT *, T
//       WRITE (S(1:10), *, IOSTAT=IOS) 123
//       PRINT *, 'IOSTAT =', IOS
//       END
#include "fortran_calls.h"

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  char s[20], t[2][12];
  StatementBlock block;
  std::int32_t k123 = 123, k1 = 1, k2 = 2, ios = 0;
  {  // WRITE (S, *) 123: the internal file is the first item
    const std::uint8_t desc[] = {56, 4, 9, 3, 1, 0};
    const std::uint32_t args[] = {20, address_word(s), address_word(&k123)};
    for_write_int_lis(&block, 0, desc, args);
  }
  {  // PRINT *, '[', S, ']'
    const std::uint8_t desc[] = {56, 4, 56, 4, 56, 4, 1, 0};
    const std::uint32_t args[] = {1, address_word("["), 20, address_word(s), 1, address_word("]")};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  {  // WRITE (T, *) 1, 2: a CHARACTER*12 array of two records (form 6)
    const std::uint8_t desc[] = {56, 6, 9, 3, 9, 3, 1, 0};
    const std::uint32_t args[] = {24, address_word(t), 12, address_word(&k1), address_word(&k2)};
    for_write_int_lis(&block, 0, desc, args);
  }
  {  // PRINT *, T
    const std::uint8_t desc[] = {56, 6, 1, 0};
    const std::uint32_t args[] = {24, address_word(t), 12};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  {  // WRITE (S(1:10), *, IOSTAT=IOS) 123: the field of 12 does not fit
    const std::uint8_t desc[] = {56, 4, 9, 3, 1, 0};
    const std::uint32_t args[] = {10, address_word(s), address_word(&k123)};
    ios = for_write_int_lis(&block, 1, desc, args);
  }
  {  // PRINT *, 'IOSTAT =', IOS
    static const char text[] = "IOSTAT =";
    const std::uint8_t desc[] = {56, 4, 9, 3, 1, 0};
    const std::uint32_t args[] = {8, address_word(text), address_word(&ios)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  for_rtl_finish_();
  return 0;
}
