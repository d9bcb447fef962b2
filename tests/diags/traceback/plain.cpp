// A routine of a test module with neither `.trace` records nor DWARF
// tables.
extern "C" {

volatile int plain_sink = 0;

__attribute__((visibility("default"), noinline)) void plain_call(void (*fail)()) {
  fail();
  plain_sink = plain_sink + 1;
}

}
