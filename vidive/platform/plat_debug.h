// What the report path needs from the system besides writing: the loaded
// object that holds an address, reading memory that may not be mapped,
// whether a debugger is attached, the debugger trap, abort, appending a text
// to a file, moving the standard-error stream, mapping a file to read it,
// and a guard that turns a fault of the code it runs into a return.
//
// Nothing here takes the heap or a lock of the C library's streams, so the
// calls are usable while the heap is broken or from a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// A loaded object (the executable or a shared object).
struct ModuleInfo {
  std::uintptr_t bias;   // run-time address minus the address the object was linked at
  std::uintptr_t base;   // lowest run-time address of its segments
  char path[1024];       // its file; for the executable, the file the process runs
};

// The loaded object whose segments contain pc; false when none does.
bool find_module(std::uintptr_t pc, ModuleInfo* out);

// Copies n bytes at addr; false (and nothing faults) when any of them is not
// readable.
bool read_memory(std::uintptr_t addr, void* buf, std::uint32_t n);

// True when a tracer (a debugger) is attached to the process.
bool debugger_present();
// Stops in the debugger: raises SIGTRAP.
void raise_debug_trap();
// Ends the process abnormally, with a core dump where the system makes one.
[[noreturn]] void abort_process();

// Appends len bytes to the named file, creating it; false on any failure.
bool append_to_file(const char* path, const char* text, std::uint32_t len);
// Makes the standard-error stream write to the named file, appending
// (created when missing); false, and the stream unchanged, on failure.
bool reopen_stderr_append(const char* path);

// A whole file mapped read-only.
struct MappedFile {
  const std::uint8_t* data;
  std::size_t size;
};
bool map_file(const char* path, MappedFile* out);
void unmap_file(MappedFile* file);

// Runs fn(arg). A fault of this thread while it runs (bad memory access,
// bus error, illegal instruction, arithmetic trap or abort) ends fn at once
// and makes the call return false; the signal dispositions are as before
// afterwards. A fault of another thread meanwhile keeps its own disposition.
// Guards do not nest: inside a guard, fn simply runs.
bool run_guarded(void (*fn)(void*), void* arg);

}  // namespace plat
