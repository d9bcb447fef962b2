// READ (u, '(I12)') K(I) and READ (u, '(ES24.16E3)') Y(I): one value per
// statement and record, COUNT records per case, from files that formatted
// WRITE wrote beforehand (in a child process, untimed, so that they are
// complete and closed before they are read). Prints "CASE SECONDS".
//
//       DO I = 1, N
//          READ (21, '(ES24.16E3)') Y(I)
//       END DO
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
std::int32_t integer_value(int i) { return static_cast<std::int32_t>(value(i) * 1000.0); }

CompiledFormat one_item_format(std::uint8_t op, std::int32_t w, std::uint8_t d, std::uint8_t e) {
  CompiledFormat f;
  f.item(F_OPEN).item(op, 1, w, d, e).item(F_CLOSE);
  return f;
}

// WRITE (unit, fmt) of every value, buffered, in a child that ends the
// program so that its exit handler closes the file.
void write_file(std::int32_t unit, const CompiledFormat& fmt, bool ints, int n) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (int i = 0; i < n; ++i) {
      const double x = value(i + 1);
      const std::int32_t k = integer_value(i + 1);
      StatementBlock blk;
      std::uint8_t desc[4] = {static_cast<std::uint8_t>(ints ? T_INT4 : T_REAL8), 3, 1, 0};
      std::uint32_t args[1] = {address_word(ints ? static_cast<const void*>(&k) : &x)};
      for_write_seq_fmt(&blk, unit, 1u << 31, desc, args, fmt.data(), 2u);
    }
    for_rtl_finish_();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

bool wanted(const char* name) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  return !only || std::string(only) == name;
}

// One case: the file written through unit `unit`, read back through
// unit + 1, one value per READ, and checked.
void run_case(const char* name, std::int32_t unit, const CompiledFormat& fmt, bool ints,
              const std::string& dir, int n) {
  if (!wanted(name)) return;
  const std::string file = dir + "/" + name + ".txt";
  setenv(("FORT" + std::to_string(unit)).c_str(), file.c_str(), 1);
  setenv(("FORT" + std::to_string(unit + 1)).c_str(), file.c_str(), 1);
  write_file(unit, fmt, ints, n);
  std::vector<double> y(n);
  std::vector<std::int32_t> k(n);
  const double t0 = now();
  for (int i = 0; i < n; ++i) {
    StatementBlock blk;
    std::uint8_t desc[4] = {static_cast<std::uint8_t>(ints ? T_INT4 : T_REAL8), 3, 1, 0};
    std::uint32_t args[1] = {address_word(ints ? static_cast<void*>(&k[i]) : &y[i])};
    for_read_seq_fmt(&blk, unit + 1, 0, desc, args, fmt.data());
  }
  const double t1 = now();
  for (int i = 0; i < n; ++i) {
    const bool same = ints ? k[i] == integer_value(i + 1) : y[i] == value(i + 1);
    if (!same) {
      std::fprintf(stderr, "%s: value %d read wrong\n", name, i + 1);
      std::exit(1);
    }
  }
  std::printf("%s %.6f\n", name, t1 - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int n = std::atoi(argv[2]);
  std::int32_t ac = 1;
  for_rtl_init_(&ac, argv);
  run_case("read_one_i12", 20, one_item_format(36, 12, 0, 0), true, dir, n);
  run_case("read_one_es", 22, one_item_format(51, 24, 16, 3), false, dir, n);
  for_rtl_finish_();
  return 0;
}
