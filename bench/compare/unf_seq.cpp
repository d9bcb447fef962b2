// Unformatted sequential WRITE and READ, as compiled code makes them:
//  - one REAL(8) array of 100 MiB written with one WRITE and read back with
//    one READ (unit 20), beside a plain write() and read() of the same
//    bytes, timed in the same run;
//  - 2 x count one-value REAL(8) records written and read back, on a unit
//    opened with BUFFERED='YES' and BLOCKSIZE=65536 (the GNU run-time
//    buffers its output by itself), and the same with CONVERT='BIG_ENDIAN'.
// Each case is timed alone; the files are written before they are read.
// ZZ_BENCH_ONLY=CASE runs one case (and the write its read needs); the
// files of the record cases are kept, named after their write case.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_entries.h"
#include "for_stmt.h"
#include "support/items.h"
#include "units/open_stmt_calls.h"

namespace {

bool wanted(const char* name) {
  const char* only = std::getenv("ZZ_BENCH_ONLY");
  return !only || std::string(only) == name;
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// OPEN (20, FILE=file, FORM='UNFORMATTED', STATUS='REPLACE' [, BUFFERED='YES']
//       [, CONVERT='BIG_ENDIAN'])
bool open20(const std::string& file, bool buffered, bool big) {
  zt::Keys k;
  k.text(13, file).text(15, "UNFORMATTED").text(26, "REPLACE");
  if (buffered) k.text(71, "YES").number(50, 65536);
  if (big) k.text(52, "BIG_ENDIAN");
  return zt::open_unit_stmt(20, k, 0) == 0;
}

void close20() { zt::close_plain(20, 0); }

void rewind20() {
  for_stmt_block b{};
  for_rewind(&b, 20, 0);
}

void array_cases(const std::string& dir) {
  if (!wanted("plain_unf_write_100MiB") && !wanted("plain_unf_read_100MiB") &&
      !wanted("unf_write_100MiB") && !wanted("unf_read_100MiB"))
    return;
  const std::size_t n = (100u << 20) / 8;
  std::vector<double> a(n), b(n), c(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<double>(i) * 0.25;
  std::memset(b.data(), 1, n * 8);
  std::memset(c.data(), 1, n * 8);
  const std::string plain = dir + "/plain.dat";
  // An untimed first write, so that neither timed write pays for the
  // system's first allocation of cache pages for 100 MiB.
  int fd = ::open(plain.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (::write(fd, a.data(), n * 8) < 0) std::printf("plain failed\n");
  ::close(fd);
  std::remove(plain.c_str());
  fd = ::open(plain.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  double t0 = now();
  const bool wrote = ::write(fd, a.data(), n * 8) == static_cast<ssize_t>(n * 8);
  double t1 = now();
  std::printf("plain_unf_write_100MiB %.6f\n", t1 - t0);
  ::lseek(fd, 0, SEEK_SET);
  t0 = now();
  const bool read_back = ::read(fd, c.data(), n * 8) == static_cast<ssize_t>(n * 8);
  t1 = now();
  std::printf("plain_unf_read_100MiB %.6f\n", t1 - t0);
  ::close(fd);
  std::remove(plain.c_str());
  if (!wrote || !read_back) std::printf("plain failed\n");

  if (!open20(dir + "/array.dat", false, false)) std::printf("open failed\n");
  zt::Items out;
  out.block(FOR_TYPE_REAL8, a.data(), static_cast<std::uint32_t>(n * 8)).end();
  for_stmt_block wb{};
  t0 = now();
  std::int32_t r = for_write_seq(&wb, 20, 0, out.desc(), out.args());
  t1 = now();
  std::printf("unf_write_100MiB %.6f\n", t1 - t0);
  rewind20();
  zt::Items in;
  in.block(FOR_TYPE_REAL8, b.data(), static_cast<std::uint32_t>(n * 8)).end();
  for_stmt_block rb{};
  t0 = now();
  r |= for_read_seq(&rb, 20, 0, in.desc(), in.args());
  t1 = now();
  std::printf("unf_read_100MiB %.6f\n", t1 - t0);
  close20();
  std::remove((dir + "/array.dat").c_str());
  if (r != 0 || std::memcmp(a.data(), b.data(), n * 8) != 0) std::printf("mismatch\n");
}

void record_cases(const std::string& dir, int count, bool big) {
  const std::string write_case = big ? "unf_records_write_be" : "unf_records_write";
  const std::string read_case = big ? "unf_records_read_be" : "unf_records_read";
  const bool timed_read = wanted(read_case.c_str());
  if (!wanted(write_case.c_str()) && !timed_read) return;
  if (!open20(dir + "/" + write_case + ".dat", true, big)) std::printf("open failed\n");
  double x = 0;
  zt::Items item;
  item.ref(FOR_TYPE_REAL8, &x).end();
  std::int32_t r = 0;
  double t0 = now();
  for (int i = 0; i < count; ++i) {
    x = i * 0.5;
    for_stmt_block b{};
    r |= for_write_seq(&b, 20, 0, item.desc(), item.args());
  }
  double t1 = now();
  if (wanted(write_case.c_str())) std::printf("%s %.6f\n", write_case.c_str(), t1 - t0);
  if (!timed_read) {
    close20();
    return;
  }
  rewind20();
  double sum = 0;
  t0 = now();
  for (int i = 0; i < count; ++i) {
    for_stmt_block b{};
    r |= for_read_seq(&b, 20, 0, item.desc(), item.args());
    sum += x;
  }
  t1 = now();
  std::printf("%s %.6f\n", read_case.c_str(), t1 - t0);
  close20();
  if (r != 0 || sum != 0.25 * count * (count - 1.0)) std::printf("mismatch\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1];
  const int count = 2 * std::atoi(argv[2]);
  array_cases(dir);
  record_cases(dir, count, false);
  record_cases(dir, count, true);
  for_rtl_finish_();
  return 0;
}
