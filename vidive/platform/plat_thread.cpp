/*
 * Creates a thread-specific key once per slot, then stores the calling thread's value under it.
 * The slot's state word picks the one thread that makes the key, while others arriving meanwhile
 * yield until it leaves state 1. Only the creating call's fn is used.
 */
#include "plat_thread.h"

#include <pthread.h>
#include <sched.h>

namespace plat {

bool set_thread_exit_value(thread_exit_slot* slot, void (*fn)(void*), void* value) {
  unsigned state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE);
  if (state != 2) {
    unsigned expected = 0;
    if (__atomic_compare_exchange_n(&slot->state, &expected, 1u, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE)) {
      pthread_key_t key;
      const bool made = pthread_key_create(&key, fn) == 0;
      slot->key = made ? static_cast<unsigned>(key) : 0;
      // The key is written before this release store, so a thread that reads state 2 also sees the
      // key. State 3 is final: later calls return false without retrying.
      __atomic_store_n(&slot->state, made ? 2u : 3u, __ATOMIC_RELEASE);
    }
    while ((state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE)) == 1) sched_yield();
    if (state != 2) return false;
  }
  return pthread_setspecific(static_cast<pthread_key_t>(slot->key), value) == 0;
}

}  // namespace plat
