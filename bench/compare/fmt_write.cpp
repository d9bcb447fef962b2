// WRITE (u, '(ES24.16E3)') X(I), and the same with '(F20.6)', '(G24.16)'
// and, for INTEGER(4), '(I12)': one value per record, COUNT records per
// case, each case to a file of its own in DIR. Prints "CASE SECONDS".
//
//       DO I = 1, N
//          WRITE (10, '(ES24.16E3)') X(I)
//       END DO
//
// The format is compiled, as compiled code would have it; the units are
// buffered (the compile-time option passed in the extra option byte).
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fortran_calls.h"


namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The same values as the Fortran program: sin(i) scaled by 10**(mod(i,21)-10),
// the power by repeated multiplication as gfortran computes X**N.
double value(int i) {
  return std::sin(static_cast<double>(i)) * __builtin_powi(10.0, i % 21 - 10);
}

// A compiled format for one data descriptor (op, w, d, e).
CompiledFormat one_item_format(std::uint8_t op, std::int32_t w, std::uint8_t d, std::uint8_t e) {
  CompiledFormat f;
  f.item(F_OPEN).item(op, 1, w, d, e).item(F_CLOSE);
  return f;
}

void run_case(const char* name, std::int32_t unit, const CompiledFormat& fmt,
              std::uint8_t type, const std::string& dir, int n) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  if (only && std::string(only) != name) return;
  setenv(("FORT" + std::to_string(unit)).c_str(), (dir + "/" + name + ".txt").c_str(), 1);
  std::vector<double> x(n);
  std::vector<std::int32_t> k(n);
  for (int i = 0; i < n; ++i) {
    x[i] = value(i + 1);
    k[i] = static_cast<std::int32_t>(x[i] * 1000.0);
  }
  const double t0 = now();
  for (int i = 0; i < n; ++i) {
    StatementBlock blk;
    std::uint8_t desc[4] = {type, 3, 1, 0};
    std::uint32_t args[1] = {address_word(type == 9 ? static_cast<const void*>(&k[i]) : &x[i])};
    // Control-word bit 31: the extra option byte follows; its bit 1 asks for
    // buffered output by default, as gfortran buffers its files.
    for_write_seq_fmt(&blk, unit, 1u << 31, desc, args, fmt.data(), 2u);
  }
  const double t1 = now();
  std::printf("%s %.6f\n", name, t1 - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int n = std::atoi(argv[2]);
  std::int32_t ac = 1;
  for_rtl_init_(&ac, argv);
  run_case("es24.16e3", 10, one_item_format(51, 24, 16, 3), 48, dir, n);
  run_case("f20.6", 11, one_item_format(F_FWD, 20, 6, 0), 48, dir, n);
  run_case("g24.16", 12, one_item_format(34, 24, 16, 0), 48, dir, n);
  run_case("i12", 13, one_item_format(36, 12, 0, 0), 9, dir, n);
  for_rtl_finish_();
  return 0;
}
