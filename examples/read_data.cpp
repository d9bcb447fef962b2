//       PROGRAM READIN
//       INTEGER N, I, ID
//       REAL T, P
//       CHARACTER*8 NAME
// C     fort.10: a count, then one station a line in fixed columns
//       READ (10, '(I3)') N
//       DO I = 1, N
//          READ (10, '(I3,1X,A8,F6.1,F8.2)') ID, NAME, T, P
//          PRINT *, ID, NAME, T, P
//       END DO
// C     fort.11: a count, then free-form lines: ID, T and P with commas,
// C     blanks, a repeat count, null values and a slash
//       READ (11, *) N
//       DO I = 1, N
//          ID = 0
//          T = -1.0
//          P = -1.0
//          READ (11, *) ID, T, P
//          PRINT *, ID, T, P
//       END DO
//       END
//
// Units 10 and 11 are connected by default to the files fort.10 and
// fort.11 in the current directory.
#include "fortran_calls.h"

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  CompiledFormat fcount, fline;
  fcount.item(F_OPEN).item(F_IWM, 1, 3, 1).item(F_CLOSE);
  fline.item(F_OPEN).item(F_IWM, 1, 3, 1).item(F_X, 1).item(29 /* Aw */, 1, 8)
      .item(F_FWD, 1, 6, 1).item(F_FWD, 1, 8, 2).item(F_CLOSE);

  std::int32_t count = 0, id = 0;
  float t = 0, p = 0;
  char name[8];
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &count).end();
    for_read_seq_fmt(&blk, 10, 0, items.desc(), items.args(), fcount.data());
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    StatementBlock blk;
    ItemList in;
    in.by_ref(T_INT4, &id).chars(name, 8).by_ref(T_REAL4, &t).by_ref(T_REAL4, &p).end();
    for_read_seq_fmt(&blk, 10, 0, in.desc(), in.args(), fline.data());
    StatementBlock out;
    ItemList shown;
    shown.by_ref(T_INT4, &id).chars(name, 8).by_ref(T_REAL4, &t).by_ref(T_REAL4, &p).end();
    for_write_seq_lis(&out, -1, 0, shown.desc(), shown.args());
  }
  {
    StatementBlock blk;
    ItemList items;
    items.by_ref(T_INT4, &count).end();
    for_read_seq_lis(&blk, 11, 0, items.desc(), items.args());
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    id = 0;
    t = -1.0f;
    p = -1.0f;
    StatementBlock blk;
    ItemList in;
    in.by_ref(T_INT4, &id).by_ref(T_REAL4, &t).by_ref(T_REAL4, &p).end();
    for_read_seq_lis(&blk, 11, 0, in.desc(), in.args());
    StatementBlock out;
    ItemList shown;
    shown.by_ref(T_INT4, &id).by_ref(T_REAL4, &t).by_ref(T_REAL4, &p).end();
    for_write_seq_lis(&out, -1, 0, shown.desc(), shown.args());
  }
  for_rtl_finish_();
  return 0;
}
