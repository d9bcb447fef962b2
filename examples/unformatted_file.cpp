//       PROGRAM UNFIO
//       INTEGER I, N
//       REAL*8 X(4)
//       DO I = 1, 4
//          X(I) = I * 0.5D0
//       END DO
//       WRITE (20) 4, X
//       WRITE (20) 7
//       BACKSPACE 20
//       WRITE (20) 9
//       REWIND 20
//       READ (20) N, X
//       PRINT *, N, X(4)
//       READ (20) N
//       PRINT *, N
//       READ (20, END=99) N
//       PRINT *, 'not at the end'
//       STOP
//    99 PRINT *, 'end of file'
//       END
//
// Unit 20 is connected by default to the file fort.20 in the current
// directory: two VARIABLE records, each between its two length words.
#include "fortran_calls.h"

namespace {

constexpr std::uint32_t kEndLabel = 1u << 1;  // the statement has END=

void print_line(ItemList& items) {
  StatementBlock blk;
  for_write_seq_lis(&blk, -1, 0, items.end().desc(), items.args());
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  double x[4];
  for (int i = 1; i <= 4; ++i) x[i - 1] = i * 0.5;
  std::int32_t four = 4, seven = 7, nine = 9;
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &four).array(T_REAL8, x, sizeof x).end();
    for_write_seq(&blk, 20, 0, items.desc(), items.args());
  }
  for (std::int32_t* v : {&seven}) {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, v).end();
    for_write_seq(&blk, 20, 0, items.desc(), items.args());
  }
  StatementBlock pos;
  for_backspace(&pos, 20, 0);
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &nine).end();
    for_write_seq(&blk, 20, 0, items.desc(), items.args());
  }
  for_rewind(&pos, 20, 0);
  std::int32_t count = 0;
  for (double& v : x) v = 0;
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &count).array(T_REAL8, x, sizeof x).end();
    for_read_seq(&blk, 20, 0, items.desc(), items.args());
    ItemList shown;
    print_line(shown.by_ref(T_INT4, &count).by_ref(T_REAL8, &x[3]));
  }
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &count).end();
    for_read_seq(&blk, 20, 0, items.desc(), items.args());
    ItemList shown;
    print_line(shown.by_ref(T_INT4, &count));
  }
  StatementBlock blk;
  ItemList items;
  items.by_ref(T_INT4, &count).end();
  if (for_read_seq(&blk, 20, kEndLabel, items.desc(), items.args()) == -1) {
    ItemList shown;
    print_line(shown.chars("end of file", 11));
  } else {
    ItemList shown;
    print_line(shown.chars("not at the end", 14));
  }
  for_rtl_finish_();
  return 0;
}
