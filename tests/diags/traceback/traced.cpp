// Routines of a test module without DWARF tables, to which the build adds
// a `.trace` section describing them (see trace_gen.cpp).
extern "C" {

volatile int tr_sink = 0;

__attribute__((visibility("default"), noinline)) void tr_inner(void (*fail)()) {
  fail();
  tr_sink = tr_sink + 1;
}

__attribute__((visibility("default"), noinline)) void tr_outer(void (*fail)()) {
  tr_inner(fail);
  tr_sink = tr_sink + 1;
}

}
