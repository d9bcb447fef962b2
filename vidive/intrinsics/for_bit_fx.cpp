// Address-interface bit intrinsics (module for_bit_fx): _FX<NAME>2 and
// _FX<NAME>4 with their _FXI twins, which compute the same. Every kind is
// computed on 32 bits: kind-2 arguments arrive sign-extended and the result
// keeps the low 16 bits.
#include "for_bit_intrinsics.h"

namespace {

constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

std::uint32_t width_mask(std::int32_t width) { return for__bit_masks[width]; }

bool in_word(std::int32_t pos, std::int32_t width) { return pos >= 0 && pos < width; }

std::uint32_t btest(std::uint32_t i, std::int32_t pos, std::int32_t width) {
  return in_word(pos, width) && ((i >> pos) & 1u) ? kAllBits : 0;
}

std::uint32_t ibset(std::uint32_t i, std::int32_t pos, std::int32_t width) {
  return in_word(pos, width) ? i | (1u << pos) : i;
}

std::uint32_t ibclr(std::uint32_t i, std::int32_t pos, std::int32_t width) {
  return in_word(pos, width) ? i & ~(1u << pos) : i;
}

std::uint32_t ibchng(std::uint32_t i, std::int32_t pos, std::int32_t width) {
  return in_word(pos, width) ? i ^ (1u << pos) : i;
}

// (I shifted right logically by POS) and (2**LEN - 1) on 32 bits; a
// negative POS brings zeros in below bit 0.
std::uint32_t ibits(std::uint32_t i, std::int32_t pos, std::int32_t len) {
  if (len <= 0 || pos >= 32 || pos <= -32) return 0;
  std::uint32_t field = pos >= 0 ? i >> pos : i << -pos;
  return len >= 32 ? field : field & for__bit_masks[len];
}

std::uint32_t ishft(std::uint32_t i, std::int32_t shift, std::int32_t width) {
  std::uint32_t value = i & width_mask(width);
  if (shift >= width || shift <= -width) return 0;
  return shift >= 0 ? value << shift : value >> -shift;
}

// Arithmetic shift of the word sign-extended from bit width - 1.
std::uint32_t isha(std::uint32_t i, std::int32_t shift, std::int32_t width) {
  std::int32_t value = width == 16 ? static_cast<std::int16_t>(i) : static_cast<std::int32_t>(i);
  if (shift >= width) return 0;
  if (shift >= 0) return static_cast<std::uint32_t>(value) << shift;
  if (shift <= -width) return value < 0 ? kAllBits : 0;
  return static_cast<std::uint32_t>(value >> -shift);
}

std::uint32_t ishc(std::uint32_t i, std::int32_t shift, std::int32_t width) {
  return for__circular_shift(i, shift, width, width);
}

template <class T>
std::uint32_t w(const T* p) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(*p));
}

}  // namespace

// One pair of entries with the same body: K is the kind's C type, BODY the
// result on 32 bits, cut to the kind.
#define FOR_FX_PAIR(name, K, params, BODY)                       \
  FOR_EXPORT K _FX##name params { return static_cast<K>(BODY); } \
  FOR_EXPORT K _FXI##name params { return static_cast<K>(BODY); }

using i2 = std::int16_t;
using i4 = std::int32_t;

FOR_FX_PAIR(BTEST2, i2, (const i2* i, const i2* pos), btest(w(i), *pos, 16))
FOR_FX_PAIR(BTEST4, i4, (const i4* i, const i4* pos), btest(w(i), *pos, 32))
FOR_FX_PAIR(IAND2, i2, (const i2* i, const i2* j), w(i) & w(j))
FOR_FX_PAIR(IAND4, i4, (const i4* i, const i4* j), w(i) & w(j))
FOR_FX_PAIR(IOR2, i2, (const i2* i, const i2* j), w(i) | w(j))
FOR_FX_PAIR(IOR4, i4, (const i4* i, const i4* j), w(i) | w(j))
FOR_FX_PAIR(IEOR2, i2, (const i2* i, const i2* j), w(i) ^ w(j))
FOR_FX_PAIR(IEOR4, i4, (const i4* i, const i4* j), w(i) ^ w(j))
FOR_FX_PAIR(NOT2, i2, (const i2* i), ~w(i))
FOR_FX_PAIR(NOT4, i4, (const i4* i), ~w(i))
FOR_FX_PAIR(IBSET2, i2, (const i2* i, const i2* pos), ibset(w(i), *pos, 16))
FOR_FX_PAIR(IBSET4, i4, (const i4* i, const i4* pos), ibset(w(i), *pos, 32))
FOR_FX_PAIR(IBCLR2, i2, (const i2* i, const i2* pos), ibclr(w(i), *pos, 16))
FOR_FX_PAIR(IBCLR4, i4, (const i4* i, const i4* pos), ibclr(w(i), *pos, 32))
FOR_FX_PAIR(IBCHNG2, i2, (const i2* i, const i2* pos), ibchng(w(i), *pos, 16))
FOR_FX_PAIR(IBCHNG4, i4, (const i4* i, const i4* pos), ibchng(w(i), *pos, 32))
FOR_FX_PAIR(IBITS2, i2, (const i2* i, const i2* pos, const i2* len), ibits(w(i), *pos, *len))
FOR_FX_PAIR(IBITS4, i4, (const i4* i, const i4* pos, const i4* len), ibits(w(i), *pos, *len))
FOR_FX_PAIR(ISHFT2, i2, (const i2* i, const i2* shift), ishft(w(i), *shift, 16))
FOR_FX_PAIR(ISHFT4, i4, (const i4* i, const i4* shift), ishft(w(i), *shift, 32))
FOR_FX_PAIR(ISHL2, i2, (const i2* i, const i2* shift), ishft(w(i), *shift, 16))
FOR_FX_PAIR(ISHL4, i4, (const i4* i, const i4* shift), ishft(w(i), *shift, 32))
FOR_FX_PAIR(ISHA2, i2, (const i2* i, const i2* shift), isha(w(i), *shift, 16))
FOR_FX_PAIR(ISHA4, i4, (const i4* i, const i4* shift), isha(w(i), *shift, 32))
FOR_FX_PAIR(ISHC2, i2, (const i2* i, const i2* shift), ishc(w(i), *shift, 16))
FOR_FX_PAIR(ISHC4, i4, (const i4* i, const i4* shift), ishc(w(i), *shift, 32))
