//       PROGRAM NMLRUN
//       INTEGER STEPS, FLAGS(4)
//       REAL DT
//       CHARACTER*12 TITLE
//       NAMELIST /RUN/ STEPS, DT, TITLE, FLAGS
//       STEPS = 10
//       DT = 0.5
//       TITLE = 'default'
//       FLAGS = 0
// C     fort.12: free text, another group, then RUN with a comment, a
// C     subscript, a repeat count and a doubled apostrophe
//       READ (12, NML=RUN)
//       WRITE (*, NML=RUN)
//       END
//
// Unit 12 is connected by default to the file fort.12 in the current
// directory.
#include "for_entries.h"
#include "fortran_calls.h"

namespace {

// The group as compiled code lays it out: the group name, then each
// variable's name and the variable (FLAGS as a whole array of 16 bytes).
struct RunGroup {
  std::uint8_t desc[22] = {56, 4, 56, 4, 9, 3, 56, 4, 26, 3, 56, 4, 56, 4, 56, 4, 9, 5, 1, 0};
  std::uint32_t args[17];
};

}  // namespace

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  std::int32_t steps = 10, flags[4] = {0, 0, 0, 0};
  float dt = 0.5f;
  char title[12];
  std::memcpy(title, "default     ", 12);
  RunGroup g;
  const std::uint32_t words[17] = {3, address_word("RUN"),
                                   5, address_word("STEPS"), address_word(&steps),
                                   2, address_word("DT"), address_word(&dt),
                                   5, address_word("TITLE"), 12, address_word(title),
                                   5, address_word("FLAGS"), 16, address_word(flags), 0};
  std::memcpy(g.args, words, sizeof words);
  {
    StatementBlock blk;
    for_read_seq_nml(&blk, 12, 0, g.desc, g.args);
  }
  {
    StatementBlock blk;
    for_write_seq_nml(&blk, -1, 0, g.desc, g.args);
  }
  for_rtl_finish_();
  return 0;
}
