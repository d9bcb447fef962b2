// The floating-point unit: the x87 control and status words, the SSE
// MXCSR, and the run-time's abstract control word that drives both.
#include "platform/platform.h"

namespace plat {

namespace {

// One exception: its bit in the abstract word and in the x87 control word.
// The MXCSR mask bit is the x87 bit shifted left by 7, its flag bit is the
// x87 bit itself.
struct ExceptionBit {
  std::uint32_t abstract;
  std::uint16_t x87;
};

constexpr ExceptionBit kExceptionBits[] = {
    {kEmInvalid, 0x01},   {kEmDenormal, 0x02}, {kEmZeroDivide, 0x04},
    {kEmOverflow, 0x08},  {kEmUnderflow, 0x10}, {kEmInexact, 0x20},
};

constexpr std::uint16_t kX87MaskBits = 0x003F;
constexpr std::uint16_t kX87PcBits = 0x0300;
constexpr std::uint16_t kX87RcBits = 0x0C00;
constexpr std::uint32_t kMxcsrFlagBits = 0x003F;
constexpr std::uint32_t kMxcsrMaskBits = 0x1F80;
constexpr std::uint32_t kMxcsrRcBits = 0x6000;
constexpr std::uint32_t kMxcsrDaz = 0x0040;
constexpr std::uint32_t kMxcsrFz = 0x8000;

// Abstract precision values, indexed by the x87 precision field.
constexpr std::uint32_t kPcFromX87[4] = {0x20000, 0x20000, 0x10000, 0x00000};

std::uint32_t abstract_from_hw(std::uint16_t cw, std::uint32_t csr) {
  std::uint32_t word = 0;
  for (const ExceptionBit& e : kExceptionBits)
    if (cw & e.x87) word |= e.abstract;
  word |= static_cast<std::uint32_t>((cw & kX87RcBits) >> 10) << 8;
  word |= kPcFromX87[(cw & kX87PcBits) >> 8];
  if (csr & kMxcsrFz) word |= kDnFlush;
  return word;
}

std::uint16_t x87_from_abstract(std::uint32_t word, std::uint16_t cw) {
  cw &= static_cast<std::uint16_t>(~(kX87MaskBits | kX87PcBits | kX87RcBits));
  for (const ExceptionBit& e : kExceptionBits)
    if (word & e.abstract) cw |= e.x87;
  cw |= static_cast<std::uint16_t>(((word & kMcwRc) >> 8) << 10);
  switch (word & kMcwPc) {
    case 0x20000: break;                 // 24 bits: field 00
    case 0x10000: cw |= 0x0200; break;   // 53 bits
    default: cw |= 0x0300; break;        // 64 bits
  }
  return cw;
}

std::uint32_t mxcsr_from_abstract(std::uint32_t word, std::uint32_t csr) {
  csr &= ~(kMxcsrMaskBits | kMxcsrRcBits | kMxcsrDaz | kMxcsrFz);
  for (const ExceptionBit& e : kExceptionBits)
    if (word & e.abstract) csr |= static_cast<std::uint32_t>(e.x87) << 7;
  csr |= ((word & kMcwRc) >> 8) << 13;
  if ((word & kMcwDn) == kDnFlush) csr |= kMxcsrFz | kMxcsrDaz;
  return csr;
}

}  // namespace

std::uint16_t x87_control_word() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void set_x87_control_word(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

std::uint16_t x87_status_word() {
  std::uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

std::uint32_t mxcsr() {
  std::uint32_t csr;
  asm volatile("stmxcsr %0" : "=m"(csr));
  return csr;
}

void set_mxcsr(std::uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

void load_x87_control_word_both(std::uint16_t cw) {
  set_x87_control_word(cw);
  std::uint32_t csr = mxcsr() & ~(kMxcsrMaskBits | kMxcsrRcBits);
  csr |= static_cast<std::uint32_t>(cw & kX87MaskBits) << 7;
  csr |= static_cast<std::uint32_t>((cw & kX87RcBits) >> 10) << 13;
  set_mxcsr(csr);
}

void clear_fp_status() {
  asm volatile("fnclex");
  set_mxcsr(mxcsr() & ~kMxcsrFlagBits);
}

std::uint32_t control_fp(std::uint32_t value, std::uint32_t mask) {
  std::uint16_t cw = x87_control_word();
  std::uint32_t csr = mxcsr();
  std::uint32_t word = abstract_from_hw(cw, csr);
  if (mask == 0) return word;
  word = (word & ~mask) | (value & mask);
  set_x87_control_word(x87_from_abstract(word, cw));
  set_mxcsr(mxcsr_from_abstract(word, csr));
  return abstract_from_hw(x87_control_word(), mxcsr());
}

}  // namespace plat
