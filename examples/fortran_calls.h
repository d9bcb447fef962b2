// The library entry points and descriptor codes the example programs call,
// declared as a compiled Fortran program sees them.
#pragma once

#include <cstdint>

extern "C" {
std::int32_t for_rtl_init_(std::int32_t* argc, char** argv);
std::int32_t for_rtl_finish_();
std::int32_t for_write_seq_lis(void* block, std::int32_t unit, std::uint32_t control_word,
                               const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_write_seq_lis_xmit(void* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);
std::int32_t for_write_int_lis(void* block, std::uint32_t control_word, const std::uint8_t* desc,
                               const std::uint32_t* args, ...);
}

// The address of a variable as one argument word (the library is 32-bit).
inline std::uint32_t addr(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}
