// Program start: gfortran's main calls _gfortran_set_args and
// _gfortran_set_options before the main program. The library starts here,
// text records end in a line feed alone as on this platform, and the end
// of main (a return without STOP) closes every unit through the library.
#include <cstdlib>

#include "gf_export.h"
#include "gf_lib.h"

namespace {

void finish_at_exit() { for_rtl_finish_(); }

}  // namespace

GF_EXPORT void _gfortran_set_args(int argc, char** argv) {
  zz_i32 n = argc;
  for_rtl_init_(&n, argv);
  for_set_line_end(1);
  std::atexit(finish_at_exit);
}

// The options word list (standard conformance warnings, backtrace, sign of
// zero, bounds checking, FPE summary) selects gfortran's own run-time
// behaviour; the library has its own settings and takes none of them.
GF_EXPORT void _gfortran_set_options(int, const int*) {}
