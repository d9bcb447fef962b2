// Per-thread clean-up: a routine run when a thread ends, for what the
// library keeps per thread (cached formats, internal-file unit blocks).
#pragma once

namespace plat {

// A slot whose routine runs with the thread's value when a thread that set
// a non-null value ends. Slots are made once, at first use.
struct thread_exit_slot {
  unsigned key;
  unsigned state;  // 0 not made, 1 being made, 2 made, 3 failed
};

// Sets this thread's value of the slot, making the slot on first use with
// routine fn. Returns false when the system has no slot left: the value is
// then not freed at thread end.
bool set_thread_exit_value(thread_exit_slot* slot, void (*fn)(void*), void* value);

}  // namespace plat
