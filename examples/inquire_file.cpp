//       PROGRAM ASKING
//       LOGICAL ISOPEN, THERE
//       INTEGER N, LENGTH
//       CHARACTER*12 HOW, FORM
//       OPEN (20, FILE='results.dat', FORM='UNFORMATTED')
// C     The same file under another spelling of its name
//       INQUIRE (FILE='./results.dat', OPENED=ISOPEN, NUMBER=N,
//      1         ACCESS=HOW, FORM=FORM, RECL=LENGTH)
//       PRINT *, ISOPEN, N, HOW, FORM, LENGTH
//       INQUIRE (FILE='absent.dat', EXIST=THERE)
//       PRINT *, THERE
//       INQUIRE (UNIT=21, OPENED=ISOPEN, NUMBER=N)
//       PRINT *, ISOPEN, N
//       CLOSE (20, STATUS='DELETE')
//       END
#include "for_entries.h"
#include "fortran_calls.h"

namespace {

// Keyword codes of OPEN, CLOSE and INQUIRE (the STATUS of CLOSE is the DISPOSE code).
enum : std::uint8_t {
  K_ACCESS = 2, K_DISPOSE = 12, K_FILE = 13, K_FORM = 15, K_RECL = 21, K_EXIST = 27,
  K_NUMBER = 33, K_OPENED = 35,
};
enum : std::uint8_t { T_LOGICAL4 = 16 };

void print(ItemList& items) {
  StatementBlock blk;
  for_write_seq_lis(&blk, -1, 0, items.end().desc(), items.args());
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  {
    StatementBlock blk;
    ItemList keys;
    keys.chars("results.dat", 11).keyword(K_FILE).chars("UNFORMATTED", 11).keyword(K_FORM).end();
    for_open(&blk, 20, 0, keys.desc(), keys.args());
  }
  std::int32_t isopen = 0, there = 0, number = 0, length = 0;
  char how[12], form[12];
  {
    StatementBlock blk;
    ItemList keys;
    keys.chars("./results.dat", 13).keyword(K_FILE).by_ref(T_LOGICAL4, &isopen).keyword(K_OPENED);
    keys.by_ref(T_INT4, &number).keyword(K_NUMBER).chars(how, 12).keyword(K_ACCESS);
    keys.chars(form, 12).keyword(K_FORM).by_ref(T_INT4, &length).keyword(K_RECL).end();
    for_inquire(&blk, -1, 0, keys.desc(), keys.args());
    ItemList shown;
    shown.by_ref(T_LOGICAL4, &isopen).by_ref(T_INT4, &number).chars(how, 12).chars(form, 12);
    print(shown.by_ref(T_INT4, &length));
  }
  {
    StatementBlock blk;
    ItemList keys;
    keys.chars("absent.dat", 10).keyword(K_FILE).by_ref(T_LOGICAL4, &there).keyword(K_EXIST).end();
    for_inquire(&blk, -1, 0, keys.desc(), keys.args());
    ItemList shown;
    print(shown.by_ref(T_LOGICAL4, &there));
  }
  {
    StatementBlock blk;
    ItemList keys;
    keys.by_ref(T_LOGICAL4, &isopen).keyword(K_OPENED).by_ref(T_INT4, &number).keyword(K_NUMBER);
    for_inquire(&blk, 21, 0, keys.end().desc(), keys.args());
    ItemList shown;
    print(shown.by_ref(T_LOGICAL4, &isopen).by_ref(T_INT4, &number));
  }
  {
    StatementBlock blk;
    ItemList keys;
    keys.chars("DELETE", 6).keyword(K_DISPOSE).end();
    for_close(&blk, 20, 0, keys.desc(), keys.args());
  }
  for_rtl_finish_();
  return 0;
}
