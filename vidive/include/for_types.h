// Basic types shared by every module of the run-time library: condition
// codes, the export marker and the 32-bit layout checks.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks an entry point that compiled code or user code calls by name. All
// other symbols of the library stay hidden.
#define FOR_EXPORT extern "C" __attribute__((visibility("default")))

static_assert(sizeof(void*) == 4, "the run-time library is built for i386");

// A condition code: bits 31-30 the severity, bits 15-0 the error number.
using for_cond_t = std::uint32_t;

enum for_severity : std::uint32_t {
  FOR_SEV_SUCCESS = 0,
  FOR_SEV_INFO = 1,
  FOR_SEV_ERROR = 2,
  FOR_SEV_SEVERE = 3,
};

constexpr std::uint32_t for_cond_severity(for_cond_t code) { return code >> 30; }
constexpr std::int16_t for_cond_number(for_cond_t code) {
  return static_cast<std::int16_t>(code & 0xFFFFu);
}
constexpr for_cond_t for_cond_make(std::uint32_t severity, std::uint32_t number) {
  return (severity << 30) | (number & 0xFFFFu);
}

// Condition codes named by more than one module.
constexpr for_cond_t FOR_S_SUCCESS = 0x00000000;
constexpr for_cond_t FOR_S_BUG_CHECK = 0xC0000008;   // internal consistency check failure
constexpr for_cond_t FOR_S_INSVIRMEM = 0xC0000029;   // insufficient virtual memory
