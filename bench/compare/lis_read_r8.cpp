// READ (u, *) X(I): one REAL(8) per record, COUNT records, from a file that
// list-directed WRITE wrote beforehand (in a child process, untimed, so
// that the file is complete and closed before it is read). Prints
// "CASE SECONDS".
//
//       DO I = 1, N
//          READ (11, *) Y(I)
//       END DO
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "for_entries.h"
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

// WRITE (10, *) X(I) for every value, in a child that ends the program so
// that its exit handler closes the file.
void write_file(int n) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (int i = 0; i < n; ++i) {
      const double x = value(i + 1);
      StatementBlock blk;
      std::uint8_t desc[4] = {T_REAL8, 3, 1, 0};
      std::uint32_t args[1] = {address_word(&x)};
      // The extra option byte asks for buffered output, as gfortran buffers.
      for_write_seq_lis(&blk, 10, 1u << 31, desc, args, 2u);
    }
    for_rtl_finish_();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  if (only && std::string(only) != "read_r8") return 0;
  const std::string file = std::string(argv[1]) + "/read_r8.txt";
  const int n = std::atoi(argv[2]);
  setenv("FORT10", file.c_str(), 1);
  setenv("FORT11", file.c_str(), 1);
  std::int32_t ac = 1;
  for_rtl_init_(&ac, argv);
  write_file(n);
  std::vector<double> y(n);
  const double t0 = now();
  for (int i = 0; i < n; ++i) {
    StatementBlock blk;
    std::uint8_t desc[4] = {T_REAL8, 3, 1, 0};
    std::uint32_t args[1] = {address_word(&y[i])};
    for_read_seq_lis(&blk, 11, 0, desc, args);
  }
  const double t1 = now();
  for (int i = 0; i < n; ++i)
    if (std::fabs(y[i] - value(i + 1)) > 1e-13 * std::fabs(value(i + 1))) {
      std::fprintf(stderr, "value %d read as %.17g\n", i + 1, y[i]);
      return 1;
    }
  std::printf("read_r8 %.6f\n", t1 - t0);
  for_rtl_finish_();
  return 0;
}
