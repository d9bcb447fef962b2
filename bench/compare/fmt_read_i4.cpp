// Formatted READ of INTEGER(4) values with (I12), as compiled code makes
// it: the file is written first through unit 20 (untimed), then read back
// through unit 21 on the same file, after unit 20 is closed, in one READ
// statement, which is timed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/items.h"

static double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  if (only && std::strcmp(only, "read_i12") != 0) return 0;
  const int n = std::atoi(argv[2]);
  const std::string file = std::string(argv[1]) + "/read_i12.txt";
  setenv("FORT20", file.c_str(), 1);
  setenv("FORT21", file.c_str(), 1);
  std::remove(file.c_str());
  std::vector<std::int32_t> a(n), b(n);
  for (int i = 1; i <= n; ++i) a[i - 1] = (i - n / 2) * 2039;
  const char* text = "(I12)";
  for_fmt_text fmt{static_cast<std::int32_t>(std::strlen(text)), text};
  const std::uint32_t cw = for_cw::FORMAT_TEXT;
  zt::Items out;
  out.block(FOR_TYPE_INT4, a.data(), 4u * n).end();
  for_stmt_block wb{};
  if (for_write_seq_fmt(&wb, 20, cw, out.desc(), out.args(), &fmt) != 0) return 1;
  for_rtl_finish_();   // closes unit 20, as CLOSE would
  zt::Items in;
  in.block(FOR_TYPE_INT4, b.data(), 4u * n).end();
  for_stmt_block rb{};
  const double t0 = now();
  const std::int32_t r = for_read_seq_fmt(&rb, 21, cw, in.desc(), in.args(), &fmt);
  const double t1 = now();
  if (r != 0 || std::memcmp(a.data(), b.data(), 4u * n) != 0) std::printf("mismatch\n");
  std::printf("read_i12 %.6f\n", t1 - t0);
  for_rtl_finish_();
  return 0;
}
