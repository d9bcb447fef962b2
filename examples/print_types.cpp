//       PROGRAM TYPES
//       INTEGER(1) I1
//       INTEGER(2) I2
//       INTEGER(4) I4
//       INTEGER(8) I8
//       LOGICAL(1) L1
//       LOGICAL(2) L2
//       LOGICAL(4) L4
//       LOGICAL(8) L8
//       REAL(4) R4
//       REAL(8) R8
//       REAL(16) R16
//       COMPLEX(4) C4
//       COMPLEX(8) C8
//       CHARACTER*5 CH
//       INTEGER IOS
//       I1 = -12
//       I2 = 1234
//       I4 = -123456789
//       I8 = 1234567890123_8
//       L1 = .TRUE.
//       L2 = .FALSE.
//       L4 = .TRUE.
//       L8 = .FALSE.
//       R4 = 3.14159
//       R8 = 2.718281828459045D0
//       R16 = 1
//       C4 = (1.0, -2.5)
//       C8 = (0.5D0, 1.0D10)
//       CH = 'Hello'
//       PRINT *, I1, I2, I4
//       PRINT *, I8
//       PRINT *, L1, L2, L4, L8
//       PRINT *, R4
//       PRINT *, R8
//       PRINT *, C4
//       PRINT *, C8
//       PRINT *, CH
//       WRITE (*, *, IOSTAT=IOS) R16
//       PRINT *, 'REAL(16):', IOS
//       END
#include <cstring>

#include "fortran_calls.h"

namespace {

StatementBlock block;

// PRINT *, with one item by reference of the given type code.
void print_one(std::uint8_t type, const void* p) {
  const std::uint8_t desc[] = {type, 3, 1, 0};
  const std::uint32_t args[] = {address_word(p)};
  for_write_seq_lis(&block, -1, 0, desc, args);
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  std::int8_t i1 = -12;
  std::int16_t i2 = 1234;
  std::int32_t i4 = -123456789;
  std::int64_t i8 = 1234567890123LL;
  std::int8_t l1 = -1;
  std::int16_t l2 = 0;
  std::int32_t l4 = -1;
  std::int64_t l8 = 0;
  float r4 = 3.14159f;
  double r8 = 2.718281828459045;
  std::uint32_t r16[4] = {0, 0, 0, 0x3FFF0000};  // 1.0 in the 16-byte format
  float c4[2] = {1.0f, -2.5f};
  double c8[2] = {0.5, 1.0e10};
  static const char ch[5] = {'H', 'e', 'l', 'l', 'o'};

  {  // PRINT *, I1, I2, I4: INTEGER(1), (2), (4) by reference
    const std::uint8_t desc[] = {5, 3, 7, 3, 9, 3, 1, 0};
    const std::uint32_t args[] = {address_word(&i1), address_word(&i2), address_word(&i4)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  print_one(11, &i8);
  {  // PRINT *, L1, L2, L4, L8: LOGICAL(1), (2), (4), (8)
    const std::uint8_t desc[] = {14, 3, 15, 3, 16, 3, 17, 3, 1, 0};
    const std::uint32_t args[] = {address_word(&l1), address_word(&l2), address_word(&l4), address_word(&l8)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  print_one(26, &r4);
  print_one(48, &r8);
  print_one(28, c4);
  print_one(40, c8);
  {  // PRINT *, CH
    const std::uint8_t desc[] = {56, 4, 1, 0};
    const std::uint32_t args[] = {5, address_word(ch)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  std::int32_t ios;
  {  // WRITE (*, *, IOSTAT=IOS) R16: control-word bit 0 for IOSTAT=
    const std::uint8_t desc[] = {50, 3, 1, 0};
    const std::uint32_t args[] = {address_word(r16)};
    ios = for_write_seq_lis(&block, -1, 1, desc, args);
  }
  {  // PRINT *, 'REAL(16):', IOS
    static const char text[] = "REAL(16):";
    const std::uint8_t desc[] = {56, 4, 9, 3, 1, 0};
    const std::uint32_t args[] = {9, address_word(text), address_word(&ios)};
    for_write_seq_lis(&block, -1, 0, desc, args);
  }
  for_rtl_finish_();
  return 0;
}
