// MVBITS (module for_bit_mvbits). A bit position names a unit of the
// integer kind (floor(pos / w) units from the argument's address, so it may
// lie before it) and a bit in that unit. The move goes in pieces that each
// stay inside one source and one destination unit, lowest bits first, and
// reads and writes only the bytes that hold the bits of the piece, so that
// neighbouring bytes, and units at any byte address, stay untouched.
#include <cstring>

#include "for_bit_intrinsics.h"

namespace {

// A bit inside a bit string: the address of its unit and its bit there.
struct bit_place {
  std::uintptr_t unit;
  std::int32_t bit;
};

bit_place place(std::uintptr_t base, std::int64_t pos, std::int32_t width) {
  std::int64_t unit = pos / width;
  if (pos % width < 0) --unit;
  auto bytes = static_cast<std::uintptr_t>(unit * (width / 8));
  return {base + bytes, static_cast<std::int32_t>(pos - unit * width)};
}

// The bytes of the unit at `unit` that `bits` covers, the others zero.
std::uint32_t load_bytes(std::uintptr_t unit, std::uint32_t bits) {
  std::uint32_t v = 0;
  for (std::int32_t b = 0; b < 4; ++b) {
    if (((bits >> (8 * b)) & 0xFFu) == 0) continue;
    unsigned char c;
    std::memcpy(&c, reinterpret_cast<const void*>(unit + static_cast<std::uintptr_t>(b)), 1);
    v |= static_cast<std::uint32_t>(c) << (8 * b);
  }
  return v;
}

void store_bytes(std::uintptr_t unit, std::uint32_t bits, std::uint32_t v) {
  for (std::int32_t b = 0; b < 4; ++b) {
    if (((bits >> (8 * b)) & 0xFFu) == 0) continue;
    auto c = static_cast<unsigned char>(v >> (8 * b));
    std::memcpy(reinterpret_cast<void*>(unit + static_cast<std::uintptr_t>(b)), &c, 1);
  }
}

// One piece of n bits (1 to 32) inside one source and one destination unit.
void move_piece(bit_place from, bit_place to, std::int32_t n) {
  std::uint32_t m = for__bit_masks[n];
  std::uint32_t source_bits = m << from.bit;
  std::uint32_t dest_bits = m << to.bit;
  std::uint32_t bits = (load_bytes(from.unit, source_bits) >> from.bit) & m;
  std::uint32_t old = load_bytes(to.unit, dest_bits);
  store_bytes(to.unit, dest_bits, (old & ~dest_bits) | (bits << to.bit));
}

void move_bits(std::uintptr_t from, std::int64_t frompos, std::int64_t len, std::uintptr_t to,
               std::int64_t topos, std::int32_t width) {
  while (len > 0) {
    bit_place f = place(from, frompos, width);
    bit_place t = place(to, topos, width);
    std::int64_t n = len;
    if (n > width - f.bit) n = width - f.bit;
    if (n > width - t.bit) n = width - t.bit;
    move_piece(f, t, static_cast<std::int32_t>(n));
    frompos += n;
    topos += n;
    len -= n;
  }
}

template <class T>
std::int64_t arg(const T* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

FOR_EXPORT void for_imvbits(const std::int16_t* from, const std::int16_t* frompos,
                            const std::int16_t* len, std::int16_t* to, const std::int16_t* topos) {
  move_bits(reinterpret_cast<std::uintptr_t>(from), arg(frompos), arg(len),
            reinterpret_cast<std::uintptr_t>(to), arg(topos), 16);
}

FOR_EXPORT void for_jmvbits(const std::int32_t* from, const std::int32_t* frompos,
                            const std::int32_t* len, std::int32_t* to, const std::int32_t* topos) {
  move_bits(reinterpret_cast<std::uintptr_t>(from), arg(frompos), arg(len),
            reinterpret_cast<std::uintptr_t>(to), arg(topos), 32);
}
