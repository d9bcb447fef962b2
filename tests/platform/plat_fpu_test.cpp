// The floating-point unit: the abstract control word read from and written
// to the x87 control word and the MXCSR, and the clearing of the status.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

// Puts the x87 control word and the MXCSR back after each test.
class Fpu : public ::testing::Test {
 protected:
  void SetUp() override {
    cw_ = plat::x87_control_word();
    csr_ = plat::mxcsr();
  }
  void TearDown() override {
    plat::set_x87_control_word(cw_);
    plat::set_mxcsr(csr_);
  }
  std::uint16_t cw_ = 0;
  std::uint32_t csr_ = 0;
};

TEST_F(Fpu, AbstractWordFromHardwareWords) {
  struct Case {
    std::uint16_t cw;
    std::uint32_t csr;
    std::uint32_t word;
  };
  const Case cases[] = {
      {0x037F, 0x1F80, 0x0008001F},  // all masked, nearest, 64 bits
      {0x027F, 0x1F80, 0x0009001F},  // 53 bits
      {0x007F, 0x1F80, 0x0002001F | 0x00080000},  // 24 bits
      {0x0F7F, 0x1F80, 0x0008031F},  // chop
      {0x077F, 0x1F80, 0x0008011F},  // down
      {0x0B7F, 0x1F80, 0x0008021F},  // up
      {0x0372, 0x1F80, 0x00080003},  // invalid, divide by zero and overflow unmasked
      {0x0360, 0x9FC0, 0x01000001},  // only inexact masked; flush
  };
  for (const Case& c : cases) {
    plat::set_x87_control_word(c.cw);
    plat::set_mxcsr(c.csr);
    EXPECT_EQ(plat::control_fp(0, 0), c.word) << std::hex << c.cw;
  }
}

TEST_F(Fpu, SettingWritesBothUnits) {
  plat::set_x87_control_word(0x037F);
  plat::set_mxcsr(0x1F80);
  std::uint32_t word = plat::control_fp(0x300 | 0x20000 | 0x0008000B | plat::kDnFlush,
                                        plat::kMcwRc | plat::kMcwPc | plat::kMcwEm | plat::kMcwDn);
  EXPECT_EQ(word, 0x010A030Bu);
  // Chop, 24 bits; invalid and overflow unmasked.
  EXPECT_EQ(plat::x87_control_word(), 0x0C76u);
  // Chop, flush to zero and denormals are zero, the same masks.
  EXPECT_EQ(plat::mxcsr() & 0xFFC0, 0x6000u | 0x8040u | 0x1B00u);
}

TEST_F(Fpu, ClearingTheStatusClearsBothUnitsFlags) {
  volatile double one = 1.0, zero = 0.0, sink;
  sink = one / zero;  // SSE divide-by-zero flag
  (void)sink;
  double x87_zero = 0.0;
  asm volatile("fld1\n\tfdivl %0\n\tfstp %%st(0)" : : "m"(x87_zero));  // x87 divide by zero
  EXPECT_NE(plat::x87_status_word() & 0x04, 0);
  EXPECT_NE(plat::mxcsr() & 0x04, 0u);
  plat::clear_fp_status();
  EXPECT_EQ(plat::x87_status_word() & 0x3F, 0);
  EXPECT_EQ(plat::mxcsr() & 0x3F, 0u);
}

}  // namespace
