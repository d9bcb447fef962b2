// The character-level unit routines and the console line routine through
// the shared library, in child processes whose standard input or unit 5 is
// a known text: line ends, the end of the input, seeking and positions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "for_entries.h"
#include "support/child.h"

namespace {

// The routines take the unit number by address, so it has to be an object and not a literal.
const std::int32_t kUnit5 = 5;

// Every value readchar gives on unit 5 until the end, as text.
std::string read_all_of_unit5() {
  std::string out;
  // The negative value that ends the loop is added to the text first, so a test can tell the end
  // of the input (-2) from an error (-1). The bound stops a reader that never reports either.
  for (int guard = 0; guard < 100; ++guard) {
    const std::int32_t c = __msportlib_d_readchar(&kUnit5);
    out += std::to_string(c) + " ";
    if (c < 0) break;
  }
  return out;
}

TEST(Readchar, ConsoleFoldsCrLfAndKeepsALoneCr) {
  auto r = zt::run_child([] { std::printf("%s\n", read_all_of_unit5().c_str()); },
                         "ab\r\nc\rx\n\r");
  // a b LF c CR x LF CR, then the end of the input.
  EXPECT_EQ(r.out, "97 98 10 99 13 120 10 13 -2 \n");
}

TEST(Readchar, DiskFileOfUnit5SeeksAndTellsItsPosition) {
  char path[] = "/tmp/zz_port_unit_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  // The offsets used below are a, b, c at 0 to 2, CR at 3, LF at 4 and d, e, f at 5 to 7.
  const std::string text = "abc\r\ndef";
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  // FORT5 names the file that unit 5 reads in the child.
  auto r = zt::run_child(
      [] {
        const std::int32_t zero = 0, one = 1, two = 2, three = 3, back = -1, bad = 7;
        std::printf("%d ", __msportlib_d_readchar(&kUnit5));
        std::printf("%d ", __msportlib_d_readchar(&kUnit5));
        std::printf("pos %d ", __msportlib_d_curpos(&kUnit5));
        // The offset comes first, then the origin: 0 for the start, 1 for the current position, 2
        // for the end. Offset 3 is the CR, so the next read gives 10 and takes two bytes, leaving
        // position 5.
        std::printf("seek %d ", __msportlib_d_fseek(&kUnit5, &three, &zero));
        std::printf("%d ", __msportlib_d_readchar(&kUnit5));  // CR LF read as LF
        std::printf("pos %d ", __msportlib_d_curpos(&kUnit5));
        // One byte back from the end is offset 7, the 'f' (102). The read after it reports the end
        // with -2.
        std::printf("seek %d ", __msportlib_d_fseek(&kUnit5, &back, &two));
        std::printf("%d ", __msportlib_d_readchar(&kUnit5));
        std::printf("%d ", __msportlib_d_readchar(&kUnit5));
        std::printf("seek %d ", __msportlib_d_fseek(&kUnit5, &zero, &one));
        // An origin of 7 is none of the three and gives -1.
        std::printf("%d ", __msportlib_d_fseek(&kUnit5, &zero, &bad));
        char name[300];
        std::int32_t namelen = 300;
        const std::int32_t h = __msportlib_d_gethandle(&kUnit5, name, &namelen);
        // The handle's number can differ between runs, so just whether it is valid gets printed.
        std::printf("handle %d name %s/%d ", h >= 0, name, namelen);
        std::printf("commit %d\n", COMMITQQ(&kUnit5));
      },
      "", {std::string("FORT5=") + path});
  ::unlink(path);
  const std::string want = std::string("97 98 pos 2 seek 0 10 pos 5 seek 0 102 -2 seek 0 -1 handle 1 name ") +
                           path + "/" + std::to_string(sizeof path - 1) + " commit -1\n";
  EXPECT_EQ(r.out, want);
}

TEST(Readchar, UnconnectedUnitsOtherThanTheConsoleOnesFail) {
  auto r = zt::run_child([] {
    const std::int32_t seven = 7, zero = 0;
    std::printf("%d ", __msportlib_d_readchar(&seven));
    std::printf("%d ", __msportlib_d_fseek(&seven, &zero, &zero));
    std::printf("%d ", __msportlib_d_curpos(&seven));
    std::printf("%d ", __msportlib_d_gethandle(&seven, nullptr, nullptr));
    // COMMITQQ returns a logical, so its failure is 0 where the other routines give -1. In the
    // test above its -1 means success.
    std::printf("%d\n", COMMITQQ(&seven));
  });
  EXPECT_EQ(r.out, "-1 -1 -1 -1 0\n");
}

TEST(Writechar, BytesReachTheConsoleInOrder) {
  auto r = zt::run_child([] {
    const std::int32_t six = 6;
    for (char c : std::string("hi\nthere")) __msportlib_d_writechar(&six, &c, 1);
    std::fflush(stdout);
  });
  EXPECT_EQ(r.out, "hi\nthere");
}

TEST(Getstrqq, ReadsALineUpToTheLimitAndDropsTheCharacterAtTheLimit) {
  auto r = zt::run_child(
      [] {
        char buf[20];
        const std::int32_t n = GETSTRQQ(buf, 20);
        // The precision limits the output to the buffer, which is padded with blanks and not
        // relied on to end in a null.
        std::printf("[%.20s] %d\n", buf, n);
        char small[5];
        const std::int32_t m = GETSTRQQ(small, 5);  // limit 3: "abc", 'd' dropped
        std::printf("[%.5s] %d\n", small, m);
        // The rest of the line was left in the input. With "abc" stored and 'd' dropped, this call
        // gets "efg", and the CR LF ends it without being stored.
        const std::int32_t k = GETSTRQQ(buf, 20);
        std::printf("[%.20s] %d\n", buf, k);
        // At the end of the input the result is 0 and the buffer is all blanks, so nothing of
        // "efg" remains.
        const std::int32_t e = GETSTRQQ(buf, 20);
        std::printf("[%.20s] %d\n", buf, e);
      },
      "hello world\nabcdefg\r\n");
  EXPECT_EQ(r.out,
            "[hello world         ] 11\n"
            "[abc  ] 3\n"
            "[efg                 ] 3\n"
            "[                    ] 0\n");
}

TEST(Getcharqq, ReadsKeysFromInputThatIsNotATerminal) {
  auto r = zt::run_child(
      [] {
        // The -1 is logical true: a key is waiting. Peeking does not take it, as the first
        // GETCHARQQ still gets 'x'.
        std::printf("%d ", PEEKCHARQQ());
        char c[2] = {'#', '#'};
        GETCHARQQ(c, 1);
        std::printf("%c", c[0]);
        GETCHARQQ(c, 1);
        std::printf("%c\n", c[0]);
        // One millisecond keeps both calls short; the test asks no more of them than that they
        // return.
        const std::int32_t ms = 1, freq = 0;
        SLEEPQQ(&ms);
        BEEPQQ(&freq, &ms);
      },
      "xy");
  EXPECT_EQ(r.out, "-1 xy\n");
}

}  // namespace
