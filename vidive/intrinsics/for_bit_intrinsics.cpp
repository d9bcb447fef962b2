// Bit intrinsics of the specific names (module for_bit_intrinsics): the
// for_ entries, the checked ISHFTC and the by-value helpers. The for_
// entries read and write their INTEGER arguments at any byte address, so
// every access goes through memcpy.
#include "for_bit_intrinsics.h"

#include <cstring>

#include "for_catalog.h"
#include "for_diags.h"

namespace {

constexpr std::int32_t kContext = 16;
// "SIZE argument (%d) to ISHFTC intrinsic out of range" and "SHIFT
// argument (%d) to ISHFTC intrinsic out of range".
constexpr for_cond_t kIshftcSize = 0xC00002C8;
constexpr for_cond_t kIshftcShift = 0xC00002C9;

constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// Copying into a local lets the argument sit at an odd address, where a plain dereference would
// need T's alignment.
template <class T>
T load(const T* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The value of an INTEGER argument of any kind as 32 bits, sign-extended.
template <class T>
std::uint32_t word(const T* p) {
  // The step through int32_t makes the widening signed, so a 16-bit -1 becomes 0xFFFFFFFF. The
  // upper bits of a narrow argument are therefore sign copies, which a right shift must mask off
  // first.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(load(p)));
}

// n indexes the table unchecked, so callers must have brought it into 0 to 32.
std::uint32_t mask(std::int32_t n) { return for__bit_masks[n]; }

// IBITS of the for_ entries: the field must lie inside the width.
std::uint32_t field_or_unchanged(std::uint32_t i, std::int32_t pos, std::int32_t len,
                                 std::int32_t width) {
  // pos and len are bounded one by one before they are added, so the sum cannot overflow. A pos
  // equal to width is refused even when len is 0.
  if (pos < 0 || pos >= width || len < 0 || len > width || pos + len > width) return i;
  // With i = 0xB4, pos = 2 and len = 3 this gives 0x2D & 7 = 5. Since pos + len stays within
  // width, no sign copy from above a 16-bit value reaches the field.
  return (i >> pos) & mask(len);
}

bool bit_in_word(std::int32_t pos, std::int32_t width) { return pos >= 0 && pos < width; }

std::uint32_t logical_shift(std::uint32_t i, std::int32_t shift, std::int32_t width) {
  // Sign copies above the width are cleared first; otherwise a right shift would bring them down
  // into the result.
  std::uint32_t value = i & mask(width);
  // This also keeps the shift counts below 32, beyond which the C++ shift is undefined.
  if (shift >= width || shift <= -width) return 0;
  if (shift >= 0) return (value << shift) & mask(width);
  return value >> -shift;
}

// Rotation of the low `size` bits one position at a time, as the checked
// ISHFTC defines it; |shift| <= size <= 32.
std::uint32_t rotate_low_bits(std::uint32_t v, std::int32_t shift, std::int32_t size) {
  // size must be at least 1 here, or the shift that forms top would have a negative count. With v
  // = 0x19, size = 4 and shift = 1, low is 9, the rotation turns it into 3, and the untouched bit
  // 4 makes the result 0x13.
  std::uint32_t low = v & mask(size);
  std::uint32_t top = 1u << (size - 1);
  // The sign of shift selects which of the two loops runs; a shift of 0 runs neither.
  for (std::int32_t n = shift; n > 0; --n)
    low = ((low << 1) & mask(size)) | ((low & top) ? 1u : 0u);
  for (std::int32_t n = shift; n < 0; ++n) low = (low >> 1) | ((low & 1u) ? top : 0u);
  return (v & ~mask(size)) | low;
}

std::uint32_t sign_extend(std::uint32_t v, std::int32_t width) {
  if (width == 8) return static_cast<std::uint32_t>(static_cast<std::int8_t>(v));
  if (width == 16) return static_cast<std::uint32_t>(static_cast<std::int16_t>(v));
  return v;
}

// 2**len - 1 as the helpers form it: no bits for a length below 1, all 32
// from 32 on.
std::uint32_t helper_mask(std::int32_t len) {
  if (len <= 0) return 0;
  return len >= 32 ? kAllBits : mask(len);
}

// I shifted right arithmetically by POS: the sign fills from above, zeros
// enter from below bit 0 for a negative POS.
std::uint32_t arithmetic_field(std::int32_t i, std::int32_t pos) {
  if (pos >= 32) return i < 0 ? kAllBits : 0;
  if (pos >= 0) return static_cast<std::uint32_t>(i >> pos);
  if (pos <= -32) return 0;
  return static_cast<std::uint32_t>(i) << -pos;
}

}  // namespace

// Entry n has the low n bits set. The 33rd entry gives a full word its mask without a shift by 32,
// which would be undefined.
const std::uint32_t for__bit_masks[33] = {
    0x00000000, 0x00000001, 0x00000003, 0x00000007, 0x0000000F, 0x0000001F, 0x0000003F,
    0x0000007F, 0x000000FF, 0x000001FF, 0x000003FF, 0x000007FF, 0x00000FFF, 0x00001FFF,
    0x00003FFF, 0x00007FFF, 0x0000FFFF, 0x0001FFFF, 0x0003FFFF, 0x0007FFFF, 0x000FFFFF,
    0x001FFFFF, 0x003FFFFF, 0x007FFFFF, 0x00FFFFFF, 0x01FFFFFF, 0x03FFFFFF, 0x07FFFFFF,
    0x0FFFFFFF, 0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF,
};

std::uint32_t for__circular_shift(std::uint32_t i, std::int32_t shift, std::int32_t size,
                                  std::int32_t width) {
  // A size outside 1 to width returns the value unchanged and reports nothing, unlike ishftc.
  // Checking it here also protects the remainder and the table lookups below.
  if (shift == 0 || shift == size || size <= 0 || size > width) return i;
  // Negating in 64 bits keeps the most negative shift representable.
  std::int64_t magnitude = shift < 0 ? -static_cast<std::int64_t>(shift) : shift;
  auto k = static_cast<std::int32_t>(magnitude % size);
  // A multiple of size must leave here, because with size 32 the shift by size - k below would be
  // by 32.
  if (k == 0) return i;
  std::uint32_t kept = i & ~mask(size);
  // With i = 0xA5, size = 8 and shift = 3, the low five bits move up to 0x28, the top three come
  // down as 5, and the result is 0x2D. A shift of -3 takes the other line and gives 0xA0 | 0x14 =
  // 0xB4.
  if (shift > 0) return ((i & mask(size - k)) << k) | ((i & mask(size)) >> (size - k)) | kept;
  return ((i & mask(k)) << (size - k)) | ((i & mask(size)) >> k) | kept;
}

FOR_EXPORT std::int16_t for_iibits(const std::int16_t* i, const std::int16_t* pos,
                                   const std::int16_t* len) {
  return static_cast<std::int16_t>(field_or_unchanged(word(i), load(pos), load(len), 16));
}
FOR_EXPORT std::int32_t for_jibits(const std::int32_t* i, const std::int32_t* pos,
                                   const std::int32_t* len) {
  return static_cast<std::int32_t>(field_or_unchanged(word(i), load(pos), load(len), 32));
}

FOR_EXPORT std::int16_t for_iibset(const std::int16_t* i, const std::int16_t* pos) {
  std::int32_t p = load(pos);
  // A position outside the word gives 0, not the unchanged argument that the IBITS entries return.
  return bit_in_word(p, 16) ? static_cast<std::int16_t>(word(i) | (1u << p)) : 0;
}
FOR_EXPORT std::int32_t for_jibset(const std::int32_t* i, const std::int32_t* pos) {
  std::int32_t p = load(pos);
  return bit_in_word(p, 32) ? static_cast<std::int32_t>(word(i) | (1u << p)) : 0;
}
FOR_EXPORT std::int16_t for_iibclr(const std::int16_t* i, const std::int16_t* pos) {
  std::int32_t p = load(pos);
  return bit_in_word(p, 16) ? static_cast<std::int16_t>(word(i) & ~(1u << p)) : 0;
}
FOR_EXPORT std::int32_t for_jibclr(const std::int32_t* i, const std::int32_t* pos) {
  std::int32_t p = load(pos);
  return bit_in_word(p, 32) ? static_cast<std::int32_t>(word(i) & ~(1u << p)) : 0;
}

FOR_EXPORT std::int16_t for_bitest_msf(const std::int16_t* i, const std::int16_t* pos) {
  std::int32_t p = load(pos);
  return bit_in_word(p, 16) ? static_cast<std::int16_t>((word(i) >> p) & 1u) : 0;
}
FOR_EXPORT std::int32_t for_bjtest_msf(const std::int32_t* i, const std::int32_t* pos) {
  std::int32_t p = load(pos);
  return bit_in_word(p, 32) ? static_cast<std::int32_t>((word(i) >> p) & 1u) : 0;
}
FOR_EXPORT std::int16_t for_bitest(const std::int16_t* i, const std::int16_t* pos) {
  // Negation turns the 0 or 1 of the _msf entry into 0 or -1, so a set bit yields a word of all
  // ones.
  return static_cast<std::int16_t>(-for_bitest_msf(i, pos));
}
FOR_EXPORT std::int32_t for_bjtest(const std::int32_t* i, const std::int32_t* pos) {
  return -for_bjtest_msf(i, pos);
}

FOR_EXPORT std::int8_t for_i1shftc(const std::int8_t* i, const std::int8_t* shift,
                                   const std::int8_t* size) {
  return static_cast<std::int8_t>(for__circular_shift(word(i), load(shift), load(size), 8));
}
FOR_EXPORT std::int16_t for_iishftc(const std::int16_t* i, const std::int16_t* shift,
                                    const std::int16_t* size) {
  return static_cast<std::int16_t>(for__circular_shift(word(i), load(shift), load(size), 16));
}
FOR_EXPORT std::int32_t for_jishftc(const std::int32_t* i, const std::int32_t* shift,
                                    const std::int32_t* size) {
  return static_cast<std::int32_t>(for__circular_shift(word(i), load(shift), load(size), 32));
}

FOR_EXPORT std::int16_t for_iishft(const std::int16_t* i, const std::int16_t* shift) {
  return static_cast<std::int16_t>(logical_shift(word(i), load(shift), 16));
}
FOR_EXPORT std::int32_t for_jishft(const std::int32_t* i, const std::int32_t* shift) {
  return static_cast<std::int32_t>(logical_shift(word(i), load(shift), 32));
}

FOR_EXPORT std::int32_t ishftc(std::int32_t value, std::int32_t shift, std::int32_t size,
                               std::int32_t width) {
  std::int32_t limit = width > 32 ? 32 : width;
  // Size is checked before shift because the shift's range depends on it. Either failure is
  // reported and the value handed back unchanged.
  if (size < 1 || size > limit) {
    // The report takes an index counted from the first code of its message group, not the
    // condition code itself.
    __FF_error(static_cast<std::int32_t>(kIshftcSize - FOR_MSG_FF_FIRST_CODE), kContext, size);
    return value;
  }
  if (shift > size || shift < -size) {
    __FF_error(static_cast<std::int32_t>(kIshftcShift - FOR_MSG_FF_FIRST_CODE), kContext, shift);
    return value;
  }
  auto v = static_cast<std::uint32_t>(value);
  // Bits above a narrow width are cleared before rotating, and the sign is rebuilt afterwards: 64
  // rotated by 1 with size and width 8 becomes 0x80, returned as -128.
  if (width == 8 || width == 16) v &= mask(width);
  return static_cast<std::int32_t>(sign_extend(rotate_low_bits(v, shift, size), width));
}

FOR_EXPORT std::int32_t _FIibits1(std::int32_t i, std::int32_t pos, std::int32_t len) {
  // The field may run past bit 31, where it picks up sign bits: i = -1, pos = 28, len = 8 gives
  // 0xFF.
  return static_cast<std::int32_t>(arithmetic_field(i, pos) & helper_mask(len));
}
FOR_EXPORT std::int32_t _FIibits2(std::int32_t i, std::int32_t pos, std::int32_t len) {
  return _FIibits1(i, pos, len);
}
FOR_EXPORT std::int32_t _FIibits4(std::int32_t i, std::int32_t pos, std::int32_t len) {
  return _FIibits1(i, pos, len);
}

// Only k = 1 clears upper bits here, turning -1 into 255; the variant below also handles k = 2,
// giving 65535.
FOR_EXPORT std::int32_t _FIizext(std::int32_t v, std::int32_t k) { return k == 1 ? v & 0xFF : v; }
FOR_EXPORT std::int32_t _FIjzext(std::int32_t v, std::int32_t k) {
  if (k == 1) return v & 0xFF;
  if (k == 2) return v & 0xFFFF;
  return v;
}
