// REWIND, BACKSPACE, ENDFILE and FLUSH on the library's positioning statements.
#include "gf_export.h"
#include "gf_items.h"

// Carries out file positioning statements by handing the unit to the matching library routine.
// Each entry first clears the result bits the compiled code will branch on, then builds the
// control word from the remaining flags, and finally passes the return code to gf_set_result. The
// calls that have no extra option argument mask EXTRA_BYTE out of the control word; for_endfile
// supplies that argument and keeps the word whole.
GF_EXPORT void _gfortran_st_rewind(gf_filepos* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  zz_stmt_block blk{};
  const zz_u32 cw = gf_error_bits(p->common.flags) & ~zz_cw::EXTRA_BYTE;
  gf_set_result(&p->common, for_rewind(&blk, p->common.unit, cw));
}

GF_EXPORT void _gfortran_st_backspace(gf_filepos* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  zz_stmt_block blk{};
  const zz_u32 cw = gf_error_bits(p->common.flags) & ~zz_cw::EXTRA_BYTE;
  gf_set_result(&p->common, for_backspace(&blk, p->common.unit, cw));
}

// ENDFILE may connect the unit, so it takes the extra option byte.
GF_EXPORT void _gfortran_st_endfile(gf_filepos* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  zz_stmt_block blk{};
  const zz_i32 r = for_endfile(&blk, p->common.unit, gf_error_bits(p->common.flags),
                               ZZ_EXTRA_BUFFERED_DEFAULT);
  gf_set_result(&p->common, r);
}

GF_EXPORT void _gfortran_st_flush(gf_filepos* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  zz_stmt_block blk{};
  const zz_u32 cw = gf_error_bits(p->common.flags) & ~zz_cw::EXTRA_BYTE;
  gf_set_result(&p->common, for_flush(&blk, p->common.unit, cw));
}
