// WRITE (20, '(I12)') K(I), one value per record, COUNT records, on a unit
// connected without the buffered option (the library's default: every
// record is one write() of its bytes), beside a plain loop of write()
// calls of the same bytes, one record per call, prepared beforehand:
//
//       DO I = 1, N
//          WRITE (20, '(I12)') K(I)
//       END DO
//
// Cases unbuf_i12 (file unbuf_i12.txt) and plain_unbuf_i12 (file
// plain_unbuf_i12.txt); when both run, the two files must hold the same
// bytes. Prints "CASE SECONDS".
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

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

// The same values as the Fortran program (and fmt_write).
std::int32_t value(int i) {
  const double x = std::sin(static_cast<double>(i)) * __builtin_powi(10.0, i % 21 - 10);
  return static_cast<std::int32_t>(x * 1000.0);
}

bool wanted(const char* name) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");   // run one case, for profiling
  return !only || std::string(only) == name;
}

// The bytes of one record as the library writes it: I12 and the line end
// of formatted sequential files (CR LF).
constexpr int kRecord = 14;

void unbuffered_case(const std::string& dir, const std::vector<std::int32_t>& k) {
  setenv("FORT20", (dir + "/unbuf_i12.txt").c_str(), 1);
  CompiledFormat fmt;
  fmt.item(F_OPEN).item(36, 1, 12, 0, 0).item(F_CLOSE);
  std::int32_t v = 0;
  const std::uint8_t desc[4] = {T_INT4, 3, 1, 0};
  const std::uint32_t args[1] = {address_word(&v)};
  const double t0 = now();
  for (std::int32_t x : k) {
    v = x;
    StatementBlock blk;
    for_write_seq_fmt(&blk, 20, 0, desc, args, fmt.data());
  }
  const double t1 = now();
  std::printf("unbuf_i12 %.6f\n", t1 - t0);
}

void plain_case(const std::string& dir, const std::vector<std::int32_t>& k) {
  std::vector<char> bytes(kRecord * k.size() + 1);
  for (std::size_t i = 0; i < k.size(); ++i)
    std::snprintf(&bytes[kRecord * i], kRecord + 1, "%12d\r\n", static_cast<int>(k[i]));
  const std::string file = dir + "/plain_unbuf_i12.txt";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = fd >= 0;
  const double t0 = now();
  for (std::size_t i = 0; ok && i < k.size(); ++i)
    ok = ::write(fd, &bytes[kRecord * i], kRecord) == kRecord;
  const double t1 = now();
  if (fd >= 0) ::close(fd);
  if (!ok) std::printf("plain write failed\n");
  std::printf("plain_unbuf_i12 %.6f\n", t1 - t0);
}

// The whole contents of a file ("" when it cannot be read).
std::string contents(const std::string& file) {
  std::string s;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int n = std::atoi(argv[2]);
  std::int32_t ac = 1;
  for_rtl_init_(&ac, argv);
  std::vector<std::int32_t> k(n);
  for (int i = 0; i < n; ++i) k[i] = value(i + 1);
  if (wanted("unbuf_i12")) unbuffered_case(dir, k);
  if (wanted("plain_unbuf_i12")) plain_case(dir, k);
  for_rtl_finish_();
  if (wanted("unbuf_i12") && wanted("plain_unbuf_i12") &&
      contents(dir + "/unbuf_i12.txt") != contents(dir + "/plain_unbuf_i12.txt"))
    std::printf("mismatch\n");
  return 0;
}
