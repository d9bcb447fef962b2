// The operating system's attach of the library to the process: the one
// constructor of the library. It sits in a file of its own, which nothing
// refers to, so that it is part of the shared library but is not pulled
// into a program linked with the static library for white-box tests.
#include "for_globals.h"
#include "for_reentrancy.h"
#include "platform/platform.h"

namespace {

__attribute__((constructor)) void library_attach() {
  for__rtl.module_handle = plat::this_module();
  for_rtl_init_(nullptr, nullptr);
}

}  // namespace

// Referring to this pulls the attach into a program linked with the static
// library (the start-up tests do).
extern const int for__attach_object = 1;
