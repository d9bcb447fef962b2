// The list-directed WRITE loop of the compare programs: one value per
// record to unit 10, connected implicitly to the file named by the first
// argument (through FORT10, as "FORT10=file prog" would), with the
// compile-time option of buffered output (extra option byte bit 1).
#pragma once

#include <cstdint>
#include <cstdlib>

extern "C" {
std::int32_t for_rtl_init_(std::int32_t* argc, char** argv);
std::int32_t for_rtl_finish_();
std::int32_t for_write_seq_lis(void* block, std::int32_t unit, std::uint32_t control_word,
                               const std::uint8_t* desc, const std::uint32_t* args, ...);
}

// WRITE (10, *) V for N values of the type code, made by next(i).
template <typename T, typename F>
int lis_write_loop(int argc, char** argv, std::uint8_t type, F next) {
  if (argc < 3) return 2;
  setenv("FORT10", argv[1], 1);
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  const long count = std::atol(argv[2]);
  const std::uint8_t desc[] = {type, 3, 1, 0};
  T v;
  const std::uint32_t args[] = {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&v))};
  std::uint32_t block[2] = {0, 0};
  const std::uint32_t cw = 1u << 31;  // the extra option byte follows
  for (long i = 1; i <= count; ++i) {
    v = next(i);
    if (for_write_seq_lis(block, 10, cw, desc, args, 2u) != 0) return 1;
  }
  for_rtl_finish_();
  return 0;
}
