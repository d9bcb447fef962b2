// Routines of a test module built with DWARF line tables: a recursion of
// the requested depth that ends in the caller's failing statement. Each
// routine records the line of its call, so that the test knows which lines
// the traceback must show.
extern "C" {

int tb_recurse_line = 0;
int tb_fail_line = 0;
volatile int tb_sink = 0;

__attribute__((visibility("default"), noinline)) void tb_recurse(int depth, void (*fail)()) {
  if (depth <= 0) {
    tb_fail_line = __LINE__; fail();
  } else {
    tb_recurse_line = __LINE__; tb_recurse(depth - 1, fail);
  }
  tb_sink = tb_sink + 1;   // no tail call: every level keeps its frame
}

// A store through a null pointer, for the report of an access violation.
int* volatile tb_nowhere = nullptr;
__attribute__((visibility("default"), noinline)) void tb_fault() {
  *tb_nowhere = 1;   // tb_fault: the faulting store
  tb_sink = tb_sink + 1;
}

}
