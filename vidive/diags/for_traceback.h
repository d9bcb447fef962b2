// The traceback of a report: the call stack appended to the report text, as
// a terse table of at most 20 frames or, under
// FOR_ENABLE_VERBOSE_STACK_TRACE, as one block per frame with the register
// dump of a held exception first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_globals.h"

// The report text being built: buf holds size bytes, len of them used and
// a terminator behind them. Appending never goes past the buffer.
struct for_report_text {
  char* buf;
  std::uint32_t size;
  std::uint32_t len;
};

// Appends as much of s as fits.
void for__report_append(for_report_text* t, const char* s);
// Appends s; when it does not fit it is written over the end of the text,
// so that the buffer always ends with it.
void for__report_append_closing(for_report_text* t, const char* s);

// The saved i386 processor context of an exception (FOR_EXC_CONTEXT_SIZE
// bytes): which parts are present, then the registers.
struct for_cpu_context {
  std::uint32_t context_flags;
  std::uint32_t dr[6];
  std::uint32_t control_word, status_word, tag_word, error_offset, error_selector, data_offset,
      data_selector;
  std::uint8_t register_area[80];
  std::uint32_t cr0_npx_state;
  std::uint32_t seg_gs, seg_fs, seg_es, seg_ds;
  std::uint32_t edi, esi, ebx, edx, ecx, eax;
  std::uint32_t ebp, eip, seg_cs, eflags, esp, seg_ss;
};
static_assert(sizeof(for_cpu_context) == FOR_EXC_CONTEXT_SIZE);
static_assert(offsetof(for_cpu_context, register_area) == 56);
static_assert(offsetof(for_cpu_context, seg_gs) == 140);
static_assert(offsetof(for_cpu_context, eip) == 184);
static_assert(offsetof(for_cpu_context, seg_ss) == 200);

// Parts of the saved context named by context_flags.
constexpr std::uint32_t FOR_CONTEXT_CONTROL = 0x1;
constexpr std::uint32_t FOR_CONTEXT_INTEGER = 0x2;
constexpr std::uint32_t FOR_CONTEXT_SEGMENTS = 0x4;
constexpr std::uint32_t FOR_CONTEXT_FLOATING_POINT = 0x8;

// True while the exception copy of the record holds an exception (its code,
// the record's first word, is not 0).
bool for__exception_held(const for_exc_context* ctx);

// Loads what a traceback needs while the heap can be used, so that a later
// traceback made without the heap (from a signal handler) can walk the
// stack. Handlers of program exceptions call it when they are installed.
void for__traceback_prepare();

// Appends the traceback of the current thread to t: from the saved context
// when an exception is held, otherwise from here. heap_ok says whether the
// heap may be used (loading the walker, reading DWARF tables); without it
// only what needs no heap is done. Appends nothing when the stack cannot be
// walked.
void for__traceback(const for_exc_context* ctx, for_report_text* t, bool heap_ok);
