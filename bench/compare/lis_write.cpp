//       PROGRAM LISW
//       REAL(8) X8
//       REAL(4) X4
//       INTEGER K
//       (the scratch directory and N from the command line; units 10, 11
//       and 12 on files in it)
//       DO I = 1, N
//         X8 = I * 1.1D0
//         WRITE (10, *) X8
//       END DO
//       DO I = 1, N
//         X4 = I * 1.1
//         WRITE (11, *) X4
//       END DO
//       DO I = 1, N
//         K = I * 7
//         WRITE (12, *) K
//       END DO
//       END
// Each unit is connected implicitly to the file its FORTnn variable names
// (as "FORT10=file prog" would), with the compile-time option of buffered
// output (extra option byte bit 1). Prints "CASE SECONDS" per loop.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "for_entries.h"

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// WRITE (unit, *) V, count times, V = next(i); returns the seconds taken.
template <typename T, typename F>
double write_loop(std::int32_t unit, std::uint8_t type, long count, F next) {
  const std::uint8_t desc[] = {type, 3, 1, 0};
  T v{};
  const std::uint32_t args[] = {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&v))};
  for_stmt_block block{};
  const std::uint32_t cw = 1u << 31;  // the extra option byte follows
  const double t0 = now();
  for (long i = 1; i <= count; ++i) {
    v = next(i);
    if (for_write_seq_lis(&block, unit, cw, desc, args, 2u) != 0) std::exit(1);
  }
  return now() - t0;
}

// ZZ_BENCH_ONLY=CASE runs that case alone, for profiling.
bool wanted(const char* name) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");
  return only == nullptr || std::string(only) == name;
}

void name_file(const char* dir, std::int32_t unit, const char* leaf) {
  const std::string var = "FORT" + std::to_string(unit);
  const std::string file = std::string(dir) + "/" + leaf;
  setenv(var.c_str(), file.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  const long count = std::atol(argv[2]);
  name_file(argv[1], 10, "lis_real8.txt");
  name_file(argv[1], 11, "lis_real4.txt");
  name_file(argv[1], 12, "lis_int4.txt");
  if (wanted("lis_real8"))
    std::printf("lis_real8 %.4f\n", write_loop<double>(10, 48, count, [](long i) { return i * 1.1; }));
  if (wanted("lis_real4"))
    std::printf("lis_real4 %.4f\n", write_loop<float>(11, 26, count, [](long i) {
                  return static_cast<float>(i) * 1.1f;
                }));
  if (wanted("lis_int4"))
    std::printf("lis_int4 %.4f\n", write_loop<std::int32_t>(12, 9, count, [](long i) {
                  return static_cast<std::int32_t>(i * 7);
                }));
  for_rtl_finish_();
  return 0;
}
