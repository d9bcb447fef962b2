// The internal form shared by the foreign floating-point conversions: a
// sign, a class, a binary exponent x and a 128-bit mantissa left-justified
// with its leading 1 in the top bit, so a finite value is 0.1mmm... * 2^x.
#pragma once

#include <cstdint>

#include "for_types.h"

namespace cvt_foreign {

struct Bits128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

enum Class { kZero, kFinite, kInfinity, kInvalid };

struct Value {
  std::uint32_t sign;  // 0 or 1
  Class cls;
  std::int32_t x;
  Bits128 m;
};

enum Rounding { kNearest, kTruncate, kUp, kDown, kVax };

enum ByteOrder { kLittle, kBig, kVaxWords };

// A binary format: sign, exponent field and fraction field, with or without
// a hidden leading bit. x = exponent - xoff; normal exponents emin..emax.
struct BinFormat {
  std::uint8_t bytes;
  std::uint8_t ebits;
  std::uint8_t fbits;
  bool hidden;
  bool ieee;  // denormals, infinities and signed zeros
  std::int32_t xoff;
  std::int32_t emin;
  std::int32_t emax;
};

inline constexpr BinFormat kIeeeS{4, 8, 23, true, true, 126, 1, 254};
inline constexpr BinFormat kIeeeT{8, 11, 52, true, true, 1022, 1, 2046};
inline constexpr BinFormat kVaxF{4, 8, 23, true, false, 128, 1, 255};
inline constexpr BinFormat kVaxD{8, 8, 55, true, false, 128, 1, 255};
inline constexpr BinFormat kVaxG{8, 11, 52, true, false, 1024, 1, 2047};
inline constexpr BinFormat kVaxH{16, 15, 112, true, false, 16384, 1, 32767};
inline constexpr BinFormat kCray{8, 15, 48, false, false, 16384, 0x2000, 0x5FFF};

// Validates the option word; on success stores the rounding (or the
// default given) and returns true.
bool parse_options(std::uint32_t options, Rounding fallback, Rounding* mode);

Bits128 shl(Bits128 v, int n);
Bits128 shr(Bits128 v, int n);
int clz(Bits128 v);
inline bool is_zero(Bits128 v) { return (v.hi | v.lo) == 0; }

// Loads and stores a value of n bytes in the given order, left-justified
// in 128 bits (the first logical bit in bit 127).
Bits128 load(const void* in, int n, ByteOrder order);
void store(Bits128 v, int n, ByteOrder order, void* out);

// Keeps the top p bits of v.m (0 <= p <= 128), rounding by mode; a carry
// out of the top makes the mantissa 0.1000... and raises x.
void round_to(Value* v, int p, Rounding mode);

// True when a rounding mode chooses infinity rather than the largest
// finite value on overflow for a value of the given sign.
bool overflow_to_infinity(Rounding mode, std::uint32_t sign);

// Unpacks a binary-format value from its left-justified bits.
Value unpack_bin(Bits128 bits, const BinFormat& f);

// Rounds and packs a finite value into a binary format. Returns the status
// (1, 9 or the underflow status) and stores the bits.
std::int32_t pack_bin(Value v, const BinFormat& f, Rounding mode,
                      std::int32_t underflow_status, Bits128* out);

// Bits of the largest finite value of a sign, and of an IEEE infinity.
Bits128 largest_bin(const BinFormat& f, std::uint32_t sign);
Bits128 infinity_bin(const BinFormat& f, std::uint32_t sign);

// IBM base-16 formats of 4 or 8 bytes, from left-justified bits.
Value unpack_ibm(Bits128 bits, int bytes);
std::int32_t pack_ibm(Value v, int bytes, Rounding mode,
                      std::int32_t underflow_status, Bits128* out);
Bits128 largest_ibm(int bytes, std::uint32_t sign);

// One side of a conversion; the IEEE side honours the big-endian option.
struct Side {
  const BinFormat* bin;  // null for IBM
  std::int32_t ibm_bytes;
  bool ieee;
  bool ibm;
  bool vax;
};

std::int32_t convert(const void* in, std::uint32_t options, void* out,
                     const Side& from, const Side& to);

}  // namespace cvt_foreign

#define CVT_FOREIGN_DEFINE(name, from, to)                                  \
  FOR_EXPORT std::int32_t name(const void* input, std::uint32_t options,    \
                               void* output) {                              \
    return cvt_foreign::convert(input, options, output, from, to);          \
  }                                                                         \
  FOR_EXPORT std::int32_t name##_(const void* input,                        \
                                  const std::uint32_t* options,             \
                                  void* output) {                           \
    return name(input, options != nullptr ? *options : 0x100u, output);     \
  }

namespace cvt_foreign {
inline constexpr Side kSideS{&kIeeeS, 0, true, false, false};
inline constexpr Side kSideT{&kIeeeT, 0, true, false, false};
inline constexpr Side kSideVaxF{&kVaxF, 0, false, false, true};
inline constexpr Side kSideVaxD{&kVaxD, 0, false, false, true};
inline constexpr Side kSideVaxG{&kVaxG, 0, false, false, true};
inline constexpr Side kSideVaxH{&kVaxH, 0, false, false, true};
inline constexpr Side kSideIbmShort{nullptr, 4, false, true, false};
inline constexpr Side kSideIbmLong{nullptr, 8, false, true, false};
inline constexpr Side kSideCray{&kCray, 0, false, false, false};
}  // namespace cvt_foreign
