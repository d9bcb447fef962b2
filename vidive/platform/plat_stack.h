// Walking the call stack of the current thread, and finding the routine,
// source file and line of an address in a module's DWARF line tables.
//
// Both use libraries of the system that are loaded when first needed and
// only when the build found them: the unwinder (libunwind) and the DWARF
// reader (elfutils' libdw). Loading them takes the heap, so the report path
// asks for them only while the heap can be trusted; once loaded they stay.
#pragma once

#include <cstdint>

namespace plat {

// Processor registers a walk starts from (a saved exception context).
struct CpuRegs {
  std::uint32_t eip, esp, ebp, eax, ebx, ecx, edx, esi, edi, eflags;
};

// One frame of a walk, in flat addressing.
struct StackFrame {
  std::uint32_t pc;          // the frame's program counter
  std::uint32_t ret;         // its return address, 0 for the outermost frame
  std::uint32_t frame;       // its frame pointer
  std::uint32_t stack;       // its stack pointer
  std::uint32_t params[4];   // the four words above its return address (0 when unreadable)
  bool signal_frame;         // pc is where an exception stopped, not a return address
};

// How a walk ended.
enum class WalkEnd {
  kOutermost,   // the last frame has no return address
  kDeclined,    // the visitor asked to stop
  kFailed,      // the unwinder could not find the caller of a frame
};

// Loads the unwinder when the heap may be used (may_load) and it is not
// loaded yet; true when walks can be made.
bool stack_walk_ready(bool may_load);

// Calls visit(frame, arg) for each frame, innermost first, from the saved
// registers or, when from is null, from walk_stack itself. visit returns
// false to stop. with_return: each frame is visited once its return
// address is known; otherwise before, with ret 0, so that a frame is seen
// even when finding its caller faults. Requires stack_walk_ready().
using FrameVisitor = bool (*)(const StackFrame& frame, void* arg);
WalkEnd walk_stack(const CpuRegs* from, bool with_return, FrameVisitor visit, void* arg);

// What the DWARF tables say about an address; empty texts and line 0 where
// they say nothing.
struct DwarfLine {
  char routine[256];
  char file[1024];
  std::uint32_t line;
};

// Opens a lookup session on the loaded modules (the DWARF reader is loaded
// first when needed); false when there is no reader. A session allocates,
// so it is only opened while the heap can be trusted.
bool dwarf_session_begin();
void dwarf_session_end();
// Forgets the session without closing it, and opens none again: for when
// the reader faulted and its state cannot be trusted.
void dwarf_session_abandon();
// Looks pc up in the session; false when no table covers it.
bool dwarf_lookup(std::uintptr_t pc, DwarfLine* out);

// Looks the addresses up in a copy of this process made for the purpose,
// for when this process's heap cannot be trusted (a signal handler that
// may have interrupted the heap): the reader then allocates in the copy
// only. A copy that faults, hangs on a heap lock or takes longer than a few
// seconds costs only the names. Returns how many entries of out it filled,
// from the first; the others are left empty.
int dwarf_lookup_detached(const std::uintptr_t* pcs, int count, DwarfLine* out);

}  // namespace plat
