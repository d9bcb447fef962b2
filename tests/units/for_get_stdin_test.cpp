// Reading standard input and pipes: never more than one record is taken from
// standard input, so that later readers of the same input get the rest; a
// line that arrives in pieces is still one line; and the line feed that
// FORTRAN carriage control owes to the console is written before the read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_put.h"
#include "platform/plat_file.h"
#include "platform/platform.h"
#include "support/child.h"

namespace {

using namespace std::string_literals;

// A formatted or unformatted unit on a standard handle, set up as OPEN of
// the console would leave it.
struct ConsoleUnit {
  ConsoleUnit(plat::StdHandle which, std::uint8_t rectype, std::uint32_t rec_bytes,
              std::uint32_t status, std::uint8_t cc = FOR_CC_LIST) {
    void* mem = nullptr;
    if (for__get_vm(256 + FOR_BUF_SLACK, 0, &mem) != 0) std::abort();
    lub.buf = static_cast<std::uint8_t*>(mem);
    lub.cur = lub.rec_end = lub.buf;
    lub.buf_size = 256;
    lub.rec_bytes = rec_bytes;
    lub.rectype = rectype;
    lub.cc = cc;
    lub.handle = plat::std_handle(which);
    lub.device = which == plat::kStdInput ? FOR_DEV_CONIN : FOR_DEV_CONOUT;
    lub.status_flags = lub_status::CONNECTED | lub_status::SEQUENTIAL | status;
    lub.recno = 1;
  }
  ~ConsoleUnit() { for__free_vm(lub.buf); }
  std::string record() const {
    return std::string(reinterpret_cast<const char*>(lub.cur), static_cast<size_t>(lub.rec_end - lub.cur));
  }
  LUB lub{};
};

void say(const std::string& s) {
  std::uint32_t done = 0;
  plat::write_file(plat::std_handle(plat::kStdOutput), s.data(), static_cast<std::uint32_t>(s.size()), &done);
}

// What is left on standard input after the reads.
std::string rest_of_stdin() {
  std::string out;
  char b[256];
  std::uint32_t got = 0;
  while (plat::read_file(plat::std_handle(plat::kStdInput), b, sizeof b, &got) && got > 0) out.append(b, got);
  return out;
}

struct StdinCase {
  const char* what;
  std::uint8_t rectype;
  std::uint32_t rec_bytes, status;
  std::string input;
  int records;          // records read
  std::string expected; // each record followed by "|", then the unread rest after "#"
};

TEST(StandardInput, OnlyTheRecordsReadAreTaken) {
  const StdinCase cases[] = {
      {"one line", FOR_RT_STREAM_LF, 133, lub_status::FORMATTED, "first\nsecond\nthird", 1,
       "first|#second\nthird"},
      {"CR LF line", FOR_RT_STREAM_LF, 133, lub_status::FORMATTED, "a\r\nb\r\n", 1, "a|#b\r\n"},
      {"last line without a line end", FOR_RT_STREAM_LF, 133, lub_status::FORMATTED, "a\nb", 2,
       "a|b|#"},
      {"FIXED record", FOR_RT_FIXED, 3, lub_status::UNFORMATTED, "abcdefg", 2, "abc|def|#g"},
      {"VARIABLE record", FOR_RT_VARIABLE, 16, lub_status::UNFORMATTED, "\2\0\0\0ab\2\0\0\0rest"s, 1,
       "ab|#rest"},
  };
  for (const StdinCase& c : cases) {
    SCOPED_TRACE(c.what);
    zt::ChildResult r = zt::run_child(
        [&] {
          ConsoleUnit in(plat::kStdInput, c.rectype, c.rec_bytes, c.status);
          for (int i = 0; i < c.records; ++i) {
            if (get_record(&in.lub) != 0) say("<error>");
            say(in.record() + "|");
          }
          say("#" + rest_of_stdin());
        },
        c.input);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.status, 0);
  }
}

TEST(StandardInput, EndOfInput) {
  zt::ChildResult r = zt::run_child(
      [] {
        ConsoleUnit in(plat::kStdInput, FOR_RT_STREAM_LF, 133, lub_status::FORMATTED);
        say(get_record(&in.lub) == 0 ? in.record() : "<error>");
        say(get_record(&in.lub) == FOR_S_ENDDURREA ? "|24" : "|other");
      },
      "only\n");
  EXPECT_EQ(r.out, "only|24");
}

TEST(PipeInput, LineArrivingInPiecesIsOneRecord) {
  // A pipe hands over what has been written so far: a read that returns
  // part of a line does not end the line, only the end of the data does.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    ssize_t r = ::write(fds[1], "hel", 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    r += ::write(fds[1], "lo\nla", 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    r += ::write(fds[1], "st", 2);
    ::close(fds[1]);
    EXPECT_EQ(r, 10);
  });
  ConsoleUnit in(plat::kStdInput, FOR_RT_STREAM_LF, 133, lub_status::FORMATTED);
  in.lub.handle = fds[0];
  in.lub.device = FOR_DEV_FILE;
  ASSERT_EQ(get_record(&in.lub), 0u);
  EXPECT_EQ(in.record(), "hello");
  ASSERT_EQ(get_record(&in.lub), 0u);
  EXPECT_EQ(in.record(), "last") << "the end of the data ends the last line";
  EXPECT_EQ(get_record(&in.lub), FOR_S_ENDDURREA);
  writer.join();
  ::close(fds[0]);
}

// WRITE (6, '(A)') with FORTRAN carriage control from a unit on the
// console; the control character is the first byte of text.
void write_fortran(LUB* out, const std::string& text) {
  begin_output_record(out);
  std::memset(out->cur, ' ', static_cast<size_t>(out->rec_end - out->cur));
  std::memcpy(out->cur, text.data(), text.size());
  out->cur += text.size();
  if (put_formatted_record(out) != 0) say("<write error>");
}

TEST(StandardInput, OwedLineFeedBeforeAConsoleRead) {
  // WRITE (6,'(A)') ' HELLO'; READ (5,'(A)') LINE; WRITE (6,'(A)') ' X'
  // WRITE (6,'(A)') '$NAME?'; READ (5,'(A)') LINE
  zt::ChildResult r = zt::run_child(
      [] {
        for_shared_file console{};
        ConsoleUnit out(plat::kStdOutput, FOR_RT_STREAM_LF, 140, lub_status::FORMATTED, FOR_CC_FORTRAN);
        ConsoleUnit in(plat::kStdInput, FOR_RT_STREAM_LF, 133, lub_status::FORMATTED);
        out.lub.share = &console;
        in.lub.share = &console;
        write_fortran(&out.lub, " HELLO");
        if (get_record(&in.lub) != 0 || in.record() != "one") say("<read error>");
        write_fortran(&out.lub, " X");
        write_fortran(&out.lub, "$NAME?");
        if (get_record(&in.lub) != 0 || in.record() != "two") say("<read error>");
        say("|");
      },
      "one\ntwo\n");
  EXPECT_EQ(r.out, "HELLO\r\nX\r\nNAME?|");
}

}  // namespace
