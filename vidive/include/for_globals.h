// Process-wide state of the run-time library, set up at library start-up and
// read by STOP, the exception filter, the report writer and the portability
// routines. Everything here is zero when the library is loaded.
#pragma once

#include <cstdint>

#include "for_types.h"

// Sizes of the saved copies of an exception: the 80-byte exception record and
// the 204-byte i386 processor context without extended registers.
constexpr std::uint32_t FOR_EXC_RECORD_SIZE = 80;
constexpr std::uint32_t FOR_EXC_CONTEXT_SIZE = 204;

// The pointer pair of the exception-context record.
struct for_exc_pointers {
  void* exception_record;  // FOR_EXC_RECORD_SIZE bytes
  void* context_record;    // FOR_EXC_CONTEXT_SIZE bytes
};
static_assert(sizeof(for_exc_pointers) == 8);

// Where program exceptions are kept for reports. Both copies are zero except
// between the saving of an exception and the end of its handling.
struct for_exc_context {
  for_exc_pointers* pointers;
  std::uint32_t report_returns;  // nonzero: reports return to their caller
  std::uint32_t passed_on;       // set once an exception was left to a debugger
};
static_assert(sizeof(for_exc_context) == 12);

// FPE settings word bits.
constexpr std::uint32_t FOR_FPE_TRAP_UNDERFLOW = 0x00000001;
constexpr std::uint32_t FOR_FPE_TRAP_OVERFLOW = 0x00000002;
constexpr std::uint32_t FOR_FPE_TRAP_DIVZERO = 0x00000004;
constexpr std::uint32_t FOR_FPE_TRAP_INVALID = 0x00000008;
constexpr std::uint32_t FOR_FPE_TRAP_MASK = 0x0000000F;
constexpr std::uint32_t FOR_FPE_MSG_OVERFLOW = 0x00000100;
constexpr std::uint32_t FOR_FPE_MSG_UNDERFLOW = 0x00000200;
constexpr std::uint32_t FOR_FPE_MSG_DIVZERO = 0x00000400;
constexpr std::uint32_t FOR_FPE_MSG_INVALID = 0x00000800;
constexpr std::uint32_t FOR_FPE_REPAIR_UNDERFLOW = 0x00010000;

// Order of the FPE trap counters.
enum for_fpe_counter : int {
  FOR_FPE_COUNT_UNDERFLOW = 0,
  FOR_FPE_COUNT_OVERFLOW = 1,
  FOR_FPE_COUNT_DIVZERO = 2,
  FOR_FPE_COUNT_INVALID = 3,
};

struct for_rtl_state {
  std::intptr_t module_handle;        // the library's own module, recorded at attach
  std::uint32_t init_lock;            // lock word serialising for_rtl_init_
  std::uint32_t initialized;          // 1 once the first for_rtl_init_ has finished
  std::int32_t argc;                  // arguments of the program, its name included
  char** argv;                        // argc NUL-terminated texts
  std::uint32_t fpe_settings;         // the program's floating-point exception settings
  std::uint32_t fpe_counts[4];        // traps counted, in for_fpe_counter order
  for_exc_context* exc_context;       // may be null: no program-exception traceback
  std::uint32_t reentrancy_mode;      // always 0
};

extern for_rtl_state for__rtl;

// The abstract floating-point control word for an FPE settings word, and the
// bits of that word it sets; shared by start-up and for_set_fpe_.
std::uint32_t for__fpe_control_value(std::uint32_t settings);
constexpr std::uint32_t FOR_FPE_CONTROL_MASK = 0x0108001F;
// Loads the processor's floating-point control word from a settings word.
void for__load_fpe_control_word(std::uint32_t settings);

// Builds the exception-context record (all of its four blocks or none) and
// stores its address, or null when a block could not be obtained.
void for__create_exc_context();
// Frees the exception-context record, if any, and clears the pointer.
void for__free_exc_context();

// An environment switch: on when the variable is set and its value begins
// with T or Y in either case, or consists of decimal digits only and is not
// zero.
bool for_check_env_name(const char* name);
// The same rule applied to a value (null: not set).
bool for__env_value_is_on(const char* value);
