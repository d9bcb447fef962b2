// Console events reaching a program in the middle of its output: the
// report, every record already written found whole in its file (also on a
// BUFFERED unit), and the process ended by the event's own signal. A
// program with its own handler for the signal keeps it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"

namespace {

constexpr int kRecordsBeforeSignal = 3000;
constexpr std::size_t kRecordSize = 11;   // "rec" + 6 digits + CR LF

// WRITE (20, '(A)') 'recNNNNNN' for ever, on a BUFFERED unit; tells the
// parent through `ready` once kRecordsBeforeSignal records are written.
[[noreturn]] void write_records(int ready) {
  const for_fmt_text f = {3, "(A)"};
  for (int i = 0;; ++i) {
    char rec[16];
    std::snprintf(rec, sizeof rec, "rec%06d", i % 1000000);
    for_stmt_block blk{};
    zt::Items it;
    it.chars(rec, 9).end();
    for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                      &f, 2u);
    if (i == kRecordsBeforeSignal) (void)!::write(ready, "r", 1);
  }
}

struct Ended {
  int status;         // wait status
  std::string err;    // what the child wrote on standard error
  std::string file;   // the unit's file
};

// Runs write_records in a child and sends it signo once it is under way.
Ended interrupt_writer(int signo) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt"), err = dir.file("err.txt");
  int ready[2];
  if (::pipe(ready) != 0) std::abort();
  zt::ChildGroup group;
  const pid_t pid = group.fork();
  if (pid == 0) {
    ::close(ready[0]);
    // SIGQUIT's default action dumps core: not from a test.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::setenv("FORT20", path.c_str(), 1);
    write_records(ready[1]);
  }
  ::close(ready[1]);
  char c;
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::kill(pid, signo);
  Ended e;
  e.status = group.wait(pid);
  e.err = zt::slurp(err);
  e.file = zt::slurp(path);
  return e;
}

TEST(ConsoleEvents, RecordsWrittenBeforeTheEventAreInTheFileWhole) {
  struct Case {
    int signo;
    const char* name;
  };
  const Case cases[] = {{SIGINT, "control-C"},
                        {SIGQUIT, "control-BREAK"},
                        {SIGHUP, "window-CLOSE"},
                        {SIGTERM, "window-CLOSE"}};
  for (const Case& c : cases) {
    const Ended e = interrupt_writer(c.signo);
    ASSERT_TRUE(WIFSIGNALED(e.status)) << c.name << " status " << e.status;
    EXPECT_EQ(WTERMSIG(e.status), c.signo) << c.name;
    const std::string report =
        std::string("vidive: error (200): program aborting due to ") + c.name + " event\r\n";
    EXPECT_EQ(e.err.substr(0, report.size()), report) << c.name;
    // Every record from the first on, none cut short.
    ASSERT_EQ(e.file.size() % kRecordSize, 0u) << c.name;
    const std::size_t count = e.file.size() / kRecordSize;
    EXPECT_GT(count, static_cast<std::size_t>(kRecordsBeforeSignal)) << c.name;
    for (std::size_t i = 0; i < count; ++i) {
      char rec[16];
      std::snprintf(rec, sizeof rec, "rec%06zu\r\n", i);
      ASSERT_EQ(e.file.compare(i * kRecordSize, kRecordSize, rec), 0) << c.name << " record " << i;
    }
    // Interrupted inside a WRITE, the unit is still held by it: the report
    // says so after its records are written.
    const std::string held = "vidive: error (40): recursive I/O operation, unit 20, file ";
    if (e.err.size() > report.size())
      EXPECT_EQ(e.err.substr(report.size(), held.size()), held) << c.name;
  }
}

volatile sig_atomic_t g_caught = 0;
void own_handler(int) { g_caught = 1; }

TEST(ConsoleEvents, ProgramWithItsOwnHandlerKeepsIt) {
  auto r = zt::run_child([] {
    struct sigaction sa {};
    sa.sa_handler = own_handler;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::raise(SIGINT);
    for (int i = 0; i < 200 && !g_caught; ++i) ::usleep(10000);
    std::printf(g_caught ? "caught, still running\n" : "not caught\n");
  });
  EXPECT_TRUE(r.exited());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "caught, still running\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
