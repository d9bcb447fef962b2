// The lock words of the library's shared tables: 0 free, 1 held, taken by an
// atomic test-and-set in a loop and released by storing 0. A held lock is
// waited for, never reported.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline void for__take_lock(std::uint32_t* word) {
  while (__atomic_exchange_n(word, 1u, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(word, __ATOMIC_RELAXED) != 0) plat::yield_thread();
  }
}

inline void for__release_lock(std::uint32_t* word) { __atomic_store_n(word, 0u, __ATOMIC_RELEASE); }
