// The sanitizer settings of every test program of the sanitizer build
// (ZZ_ASAN=ON), read by the sanitizers' run-time at start-up; ASAN_OPTIONS
// and UBSAN_OPTIONS given at run time still override them.
//  - allocator_may_return_null: a request the heap cannot meet returns null,
//    as the C heap does, instead of ending the process; tests ask for huge
//    blocks on purpose to reach the library's paths for a refused block.
//  - handle_sigfpe=0: the tests of floating-point traps expect the process
//    to die of SIGFPE, which the sanitizer would report and turn into an
//    exit instead.
//  - handle_segv=0, handle_sigbus=0, handle_sigill=0: the library turns
//    these signals into its own reports, which the tests of program
//    exceptions check; the sanitizer would catch them first.
//  - use_sigaltstack=0: the sanitizer would give every thread a small
//    alternate signal stack of its own, which the library keeps as the
//    program's; its reports with a traceback outgrow it under the
//    sanitizer's instrumentation, and a fault of the walk then lands on the
//    frames still in use. The library's own stacks are sized for them.
//  - print_stacktrace: an undefined-behaviour report shows where it came from.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:handle_sigfpe=0:handle_segv=0:handle_sigbus=0:handle_sigill=0:"
         "use_sigaltstack=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
