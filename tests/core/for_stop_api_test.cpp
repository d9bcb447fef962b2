// STOP, EXIT and PAUSE as a compiled program calls them: what they write,
// where, and the exit status; records written before reach their files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "io/io_files.h"
#include "support/child.h"
#include "support/items.h"
#include "units/open_stmt_calls.h"

namespace {

constexpr std::uint32_t kCompat = 1u << 27;

TEST(Stop, MessagesUnitsAndStatuses) {
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* out;
    const char* err;
    int status;
  };
  const Case cases[] = {
      {"STOP", [] { for_stop("", 0); }, "", "", 0},
      {"STOP 'done'", [] { for_stop("done", 4); }, "done\r\n", "", 0},
      {"STOP 3", [] { for_stop_core("3", 1, 0, 3, 1, 0); }, "3\r\n", "", 3},
      {"STOP in compatibility mode", [] { for_stop_core("", 0, kCompat, 0, 0, 0); },
       "Stop - Program terminated.\r\n", "", 0},
      {"STOP 3 in compatibility mode", [] { for_stop_core("3", 1, kCompat, 3, 1, 0); },
       "Return code 3\r\n", "", 3},
      {"EXIT without status", [] { for_exit(nullptr); }, "", "", 0},
      {"CALL EXIT(5)", [] { const std::int32_t s = 5; for_exit(&s); }, "", "", 5},
  };
  for (const Case& c : cases) {
    auto r = zt::run_child(c.body);
    // Unit 0 and unit 6 are both the console's output.
    EXPECT_EQ(r.out + r.err, std::string(c.out) + c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

// WRITE (20, '(A)') to a buffered unit, then STOP: the records are in the file.
TEST(Stop, BufferedRecordsReachTheFile) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([] {
    const for_fmt_text f = {3, "(A)"};
    for (const char* s : {"one", "two"}) {
      for_stmt_block blk{};
      zt::Items it;
      it.chars(s, 3).end();
      // Control-word bit 31: the extra option byte asks for buffered output.
      for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                        &f, 2u);
    }
    for_stop("", 0);
  }, "", {"FORT20=" + path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zt::slurp(path), "one\r\ntwo\r\n");
}

// WRITE (20, '(A)') F(X), where F ends the program while the WRITE holds
// unit 20: the records written before, still in the unit's buffer, reach
// the file whichever way the program ends.
TEST(Stop, BufferedRecordsOfAUnitInAStatementReachTheFile) {
  struct Case {
    const char* what;
    void (*end)();
  };
  const Case cases[] = {
      {"STOP", [] { for_stop("", 0); }},
      {"EXIT", [] { for_exit(nullptr); }},
      {"end of the main program", [] { for_rtl_finish_(); }},
  };
  for (const Case& c : cases) {
    zt::TempDir dir;
    const std::string path = dir.file("out.txt");
    auto r = zt::run_child([&] {
      const for_fmt_text f = {3, "(A)"};
      for (const char* s : {"one", "two"}) {
        for_stmt_block blk{};
        zt::Items it;
        it.chars(s, 3).end();
        for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(),
                          it.args(), &f, 2u);
      }
      for_stmt_block blk{};
      zt::Items it;
      it.chars("par", 3).end_call();   // the statement waits for its next items
      for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT, it.desc(), it.args(), &f);
      c.end();
    }, "", {"FORT20=" + path});
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(zt::slurp(path), "one\r\ntwo\r\n") << c.what;
  }
}

// The same WRITE on another thread, which goes on after the main program
// has ended: its record follows the others, and the next end closes the
// unit it skipped.
TEST(Stop, StatementThatOutlivesTheEndOfTheMainProgramKeepsItsRecord) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([&] {
    const for_fmt_text f = {3, "(A)"};
    for (const char* s : {"one", "two"}) {
      for_stmt_block blk{};
      zt::Items it;
      it.chars(s, 3).end();
      for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                        &f, 2u);
    }
    for_stmt_block blk{};
    zt::Items it;
    it.chars("par", 3).end_call();
    for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT, it.desc(), it.args(), &f);
    for_rtl_finish_();
    zt::Items rest;
    rest.chars("t", 1).end();
    for_write_seq_fmt_xmit(&blk, rest.desc(), rest.args());
    for_rtl_finish_();
  }, "", {"FORT20=" + path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zt::slurp(path), "one\r\ntwo\r\npar\r\nt\r\n");
}

// A severe error ends the program only after its units are closed.
TEST(Stop, SevereReportClosesUnitsFirst) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([] {
    const for_fmt_text f = {3, "(A)"};
    for_stmt_block blk{};
    zt::Items it;
    it.chars("kept", 4).end();
    for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(), &f,
                      2u);
    const for_fmt_text bad = {6, "(F8.3)"};
    std::int32_t i = 1;
    zt::Items it2;
    it2.ref(FOR_TYPE_INT4, &i).end();
    for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT, it2.desc(), it2.args(), &bad);
  }, "", {"FORT20=" + path});
  EXPECT_EQ(r.status, 61);
  EXPECT_EQ(zt::slurp(path), "kept\r\n");
}

// OPEN (0, FILE=path, FORM='UNFORMATTED', RECORDTYPE='SEGMENTED'), then
// STOP 'done': the inconsistent record type is a FORMATTED unit's error
// only; the message goes into the file as an unformatted record.
TEST(Stop, UnformattedSegmentedUnitTakesTheMessage) {
  zt::TempDir dir;
  const std::string path = dir.file("seg.dat");
  auto r = zt::run_child([&] {
    zt::Keys k;
    k.text(FOR_KW_FILE, path).text(FOR_KW_FORM, "UNFORMATTED").text(FOR_KW_RECORDTYPE, "SEGMENTED");
    if (zt::open_unit_stmt(0, k) != 0) _exit(90);
    for_stop("done", 4);
  });
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(zt::slurp(path).find("done"), std::string::npos);
}

// OPEN (0, FILE=path, ACTION='READ'), then STOP 'done' whose message
// cannot be written: with control-word bit 0 the error comes back to the
// caller, without it the error is reported.
TEST(Stop, FailedMessageWriteOnAConnectedUnitIsReturnedUnderBitZero) {
  zt::TempDir dir;
  const std::string path = dir.file("in.dat");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  auto open_read_only = [&] {
    zt::Keys k;
    k.text(FOR_KW_FILE, path).text(FOR_KW_ACTION, "READ");
    if (zt::open_unit_stmt(0, k) != 0) _exit(90);
  };
  auto returned = zt::run_child([&] {
    open_read_only();
    std::printf("returned %d", for_stop_core("done", 4, 1, 0, 0, 0));
  });
  EXPECT_EQ(returned.out, "returned 38");
  EXPECT_EQ(returned.status, 0);
  auto reported = zt::run_child([&] {
    open_read_only();
    for_stop_core("done", 4, 0, 0, 0, 0);
  });
  EXPECT_NE(reported.err.find("vidive: severe (38): error during write, unit 0, file "),
            std::string::npos)
      << reported.err;
  EXPECT_EQ(reported.status, 38);
}

TEST(Pause, PromptCommandAndEmptyLine) {
  auto r = zt::run_child([] {
    for_pause("7", 1);
    std::printf("after");
  }, "echo ran\n\n");
  EXPECT_EQ(r.out, "Fortran Pause - 7\nran\nFortran Pause - 7\nafter");
  auto plain = zt::run_child([] { for_pause("", 0); }, "\n");
  EXPECT_EQ(plain.out, "Fortran Pause - Enter command<CR> or <CR> to continue.\n");
  auto text = zt::run_child([] { for_pause("WAIT", 4); }, "");
  EXPECT_EQ(text.out, "WAIT\n");
}

// STOP 3 stalls writing its message on a full pipe; a STOP from a signal
// handler meanwhile ends the process at once with status 0, neither
// waiting for the first STOP nor writing anything.
TEST(Stop, SecondStopWhileOneIsInProgressEndsWithStatusZero) {
  auto r = zt::run_child([] {
    int p[2];
    if (pipe(p) != 0) _exit(90);
    // Unit 0 writes on standard error: a pipe whose reader never reads.
    dup2(p[1], 2);
    fcntl(2, F_SETFL, O_NONBLOCK);
    static char fill[4096];
    while (write(2, fill, sizeof fill) > 0) {}
    fcntl(2, F_SETFL, 0);
    signal(SIGALRM, [](int) { for_stop("again", 5); });
    alarm(1);
    for_stop_core("3", 1, 0, 3, 1, 0);
    _exit(91);
  });
  EXPECT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// Reads the terminal's side until `want` has arrived or ten seconds passed
// with nothing new (the command run in between may be slow to start on a
// loaded machine).
bool read_until(int fd, std::string* got, const std::string& want) {
  char buf[512];
  while (got->find(want) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got->append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// PAUSE 7 on a terminal: the prompt, a command run by the command processor,
// the prompt again, and an empty line to continue.
TEST(Pause, OnATerminalRunsACommandAndContinuesOnAnEmptyLine) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for_pause("7", 1);
    std::printf("after\n");
    std::fflush(stdout);
    _exit(0);
  }
  std::string seen;
  EXPECT_TRUE(read_until(master, &seen, "Fortran Pause - 7")) << seen;
  EXPECT_EQ(write(master, "echo ran\n", 9), 9);
  EXPECT_TRUE(read_until(master, &seen, "ran\r\nFortran Pause - 7")) << seen;
  EXPECT_EQ(write(master, "\n", 1), 1);
  EXPECT_TRUE(read_until(master, &seen, "after")) << seen;
  int st = 0;
  if (!WIFEXITED(st)) kill(pid, SIGKILL);
  waitpid(pid, &st, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(st));
  // The terminal echoes what was typed; the program's own output is the
  // prompt twice, the command's line and the text after PAUSE.
  EXPECT_EQ(seen, "Fortran Pause - 7\r\necho ran\r\nran\r\nFortran Pause - 7\r\n\r\nafter\r\n");
}



// A STOP on a second thread while the first thread's STOP is still writing
// its message waits for it: the first one closes the units and ends the
// process with its own code. The first STOP is held inside its message
// write by a full pipe on the console's output that a third thread drains later.
TEST(Stop, StopOfAnotherThreadWaitsForTheOneInProgress) {
  zt::TempDir dir;
  const std::string path = dir.file("out.txt");
  auto r = zt::run_child([&] {
    const for_fmt_text f = {3, "(A)"};
    for_stmt_block blk{};
    zt::Items it;
    it.chars("kept", 4).end();
    for_write_seq_fmt(&blk, 20, for_cw::FORMAT_TEXT | for_cw::EXTRA_BYTE, it.desc(), it.args(),
                      &f, 2u);
    int p[2];
    if (pipe(p) != 0 || dup2(p[1], 1) < 0 || dup2(p[1], 2) < 0) _exit(90);
    fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
    char fill[4096];
    std::memset(fill, 'x', sizeof fill);
    while (write(1, fill, sizeof fill) > 0) {
    }
    fcntl(1, F_SETFL, fcntl(1, F_GETFL) & ~O_NONBLOCK);
    std::thread second([] {
      usleep(200 * 1000);
      for_stop_core("7", 1, 0, 7, 1, 0);
    });
    std::thread drain([fd = p[0]] {
      usleep(500 * 1000);
      char buf[4096];
      for (;;) (void)!read(fd, buf, sizeof buf);
    });
    second.detach();
    drain.detach();
    for_stop_core("3", 1, 0, 3, 1, 0);
    _exit(91);
  }, "", {"FORT20=" + path});
  EXPECT_TRUE(r.exited());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(zt::slurp(path), "kept\r\n");
}

}  // namespace
