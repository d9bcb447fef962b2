//       PROGRAM TABLE
//       INTEGER I
//       REAL X
//       WRITE (6, 100)
//       WRITE (10, 100)
//       DO I = 1, 5
//          X = SQRT(REAL(I))
//          WRITE (6, 110) I, X, X*X
//          WRITE (10, 110) I, X, X*X
//       END DO
//   100 FORMAT (' I', 6X, 'SQRT', 6X, 'SQUARE')
//   110 FORMAT (I2, 2F10.4)
//       END
//
// Unit 10 is connected by default to the file fort.10 (or the file named by
// the environment variable FORT10); unit 6 is the console.
#include <cmath>

#include "fortran_calls.h"

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  CompiledFormat f100, f110;
  f100.item(F_OPEN).text(" I").item(F_X, 6).text("SQRT").item(F_X, 6).text("SQUARE").item(F_CLOSE);
  f110.item(F_OPEN).item(F_IWM, 1, 2, 1).item(F_FWD, 2, 10, 4).item(F_CLOSE);

  for (std::int32_t unit : {6, 10}) {
    StatementBlock blk;
    ItemList none;
    none.end();
    for_write_seq_fmt(&blk, unit, 0, none.desc(), none.args(), f100.data());
  }
  for (std::int32_t i = 1; i <= 5; ++i) {
    float x = std::sqrt(static_cast<float>(i));
    float x2 = x * x;
    for (std::int32_t unit : {6, 10}) {
      StatementBlock blk;
      ItemList items;
      items.by_ref(T_INT4, &i).by_ref(T_REAL4, &x).by_ref(T_REAL4, &x2).end();
      for_write_seq_fmt(&blk, unit, 0, items.desc(), items.args(), f110.data());
    }
  }
  for_rtl_finish_();
  return 0;
}
