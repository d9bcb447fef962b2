// Internal files, one value per statement, as compiled code makes them:
//
//       DO I = 1, N
//          WRITE (S, '(ES24.16E3)') X(I)      ! CHARACTER(40) :: S
//          READ (S, '(ES24.16E3)') Y(I)
//       END DO
//
// timed as two loops (the WRITE loop keeps every record in an array, which
// the READ loop then reads), once with the format compiled and once with it
// given as text in a CHARACTER variable (compiled by the library at run
// time). Also formatted WRITE to a buffered external file with the format
// as text. Prints "CASE SECONDS".
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fortran_calls.h"
#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/items.h"

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double value(int i) {
  return std::sin(static_cast<double>(i)) * __builtin_powi(10.0, i % 21 - 10);
}

bool wanted(const char* name) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  return !only || std::string(only) == name;
}

// The two loops over n values with one format (compiled, or text with
// control-word bit 3).
void run_pair(const char* wname, const char* rname, const void* fmt, std::uint32_t cw,
              const std::vector<double>& x, int n) {
  std::vector<char> s(40u * n, ' ');
  std::vector<double> y(n);
  if (wanted(wname) || wanted(rname)) {   // the READ loop reads what this writes
    const double t0 = now();
    for (int i = 0; i < n; ++i) {
      std::uint8_t desc[6] = {FOR_TYPE_CHARACTER, 4, FOR_TYPE_REAL8, 3, 1, 0};
      std::uint32_t args[3] = {40, address_word(&s[40u * i]), address_word(&x[i])};
      for_stmt_block blk{};
      for_write_int_fmt(&blk, cw, desc, args, fmt);
    }
    if (wanted(wname)) std::printf("%s %.6f\n", wname, now() - t0);
  }
  if (wanted(rname)) {
    const double t0 = now();
    for (int i = 0; i < n; ++i) {
      std::uint8_t desc[6] = {FOR_TYPE_CHARACTER, 4, FOR_TYPE_REAL8, 3, 1, 0};
      std::uint32_t args[3] = {40, address_word(&s[40u * i]), address_word(&y[i])};
      for_stmt_block blk{};
      for_read_int_fmt(&blk, cw, desc, args, fmt);
    }
    std::printf("%s %.6f\n", rname, now() - t0);
    if (std::memcmp(x.data(), y.data(), 8u * n) != 0) std::printf("mismatch\n");
  }
}

void run_text_write(const std::string& dir, const std::vector<double>& x, int n) {
  if (!wanted("ext_text_es")) return;
  setenv("FORT14", (dir + "/ext_text_es.txt").c_str(), 1);
  char text[40] = "(ES24.16E3)";
  for_fmt_text fmt{static_cast<std::int32_t>(std::strlen(text)), text};
  const double t0 = now();
  for (int i = 0; i < n; ++i) {
    std::uint8_t desc[4] = {FOR_TYPE_REAL8, 3, 1, 0};
    std::uint32_t args[1] = {address_word(&x[i])};
    StatementBlock blk;
    for_write_seq_fmt(&blk, 14, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, desc, args, &fmt, 2u);
  }
  std::printf("ext_text_es %.6f\n", now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int n = std::atoi(argv[2]);
  std::int32_t ac = 1;
  for_rtl_init_(&ac, argv);
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = value(i + 1);
  CompiledFormat compiled;
  compiled.item(F_OPEN).item(51, 1, 24, 16, 3).item(F_CLOSE);
  run_pair("int_write_es", "int_read_es", compiled.data(), 0, x, n);
  char text[40] = "(ES24.16E3)";   // a CHARACTER variable holding the format
  for_fmt_text fmt{static_cast<std::int32_t>(std::strlen(text)), text};
  run_pair("int_write_text", "int_read_text", &fmt, for_cw::FORMAT_TEXT, x, n);
  run_text_write(dir, x, n);
  for_rtl_finish_();
  return 0;
}
