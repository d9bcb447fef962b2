// The array descriptor: the record the compiled code builds for an array
// argument, and that the array intrinsics fill in for the arrays they
// return. All fields are 32-bit except the three in the word at offset 12.
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_types.h"

// The most dimensions an array can have.
constexpr std::int32_t FOR_ARRAY_MAX_RANK = 7;

// The flags byte of every descriptor the library builds for a result.
constexpr std::uint8_t FOR_ARRAY_RESULT_FLAGS = 30;

// One dimension: the number of elements along it and the distance in bytes
// between neighbouring elements (negative or wider than an element for a
// section). The third word is left to the compiled code.
struct for_array_dim {
  std::int32_t extent;
  std::int32_t stride;
  std::int32_t reserved;
};

struct for_array_desc {
  void* base;                  // address of the first element
  std::uint32_t reserved4;     // 0 in result descriptors
  std::uint32_t reserved8;     // left as it is by the library
  std::uint8_t reserved12;     // 0 in result descriptors
  std::uint8_t flags;          // FOR_ARRAY_RESULT_FLAGS in result descriptors
  std::uint16_t reserved14;    // 0 in result descriptors
  std::int32_t rank;           // number of dimensions, 1 to 7
  for_array_dim dim[FOR_ARRAY_MAX_RANK];
};

static_assert(sizeof(for_array_dim) == 12);
static_assert(offsetof(for_array_dim, extent) == 0);
static_assert(offsetof(for_array_dim, stride) == 4);
static_assert(offsetof(for_array_dim, reserved) == 8);
static_assert(offsetof(for_array_desc, base) == 0);
static_assert(offsetof(for_array_desc, reserved4) == 4);
static_assert(offsetof(for_array_desc, reserved8) == 8);
static_assert(offsetof(for_array_desc, reserved12) == 12);
static_assert(offsetof(for_array_desc, flags) == 13);
static_assert(offsetof(for_array_desc, reserved14) == 14);
static_assert(offsetof(for_array_desc, rank) == 16);
static_assert(offsetof(for_array_desc, dim) == 20);
static_assert(offsetof(for_array_desc, dim[1]) == 32);
static_assert(sizeof(for_array_desc) == 20 + 12 * FOR_ARRAY_MAX_RANK);
