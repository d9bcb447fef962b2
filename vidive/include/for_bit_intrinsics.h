// Bit intrinsics: BTEST, IAND, IOR, IEOR, NOT, IBSET, IBCLR, IBCHNG, IBITS,
// ISHFT, ISHL, ISHA, ISHC, ISHFTC, MVBITS and ZEXT, through four sets of
// entry points that differ in what they make of arguments outside the
// domain Fortran defines:
//   - the address interface _FX<NAME><kind> and its identical twin
//     _FXI<NAME><kind> (every argument by address, of the kind 2 or 4 in
//     the name; the result of that kind);
//   - the for_ entries named after the specific names (i: INTEGER(2),
//     j: INTEGER(4), i1: INTEGER(1)), every argument by address and read
//     and written at any byte address;
//   - the checked ishftc, which reports its out-of-range arguments;
//   - the by-value helpers _FIibits1/2/4, _FIizext and _FIjzext.
// Bit 0 is the least significant. LOGICAL results are -1 and 0, those of
// the _msf entries 1 and 0.
//
// Positions and lengths that no set defines (negative ones for the _FX
// entries and the helpers) read the bits outside the word as zeros below
// bit 0 and, for the helpers' arithmetic shift, as copies of the sign above
// the top bit; a bit to set, clear or change outside the word changes
// nothing, a bit to test there is clear, and a length below 1 selects no
// bits.
#pragma once

#include <cstdint>

#include "for_types.h"

// The masks 2**n - 1 for n = 0 to 32, shared by the for_ entries.
extern const std::uint32_t for__bit_masks[33];

// The circular shift of the for_ entries: the low SIZE bits of I rotated
// left (SHIFT > 0) or right by |SHIFT| mod SIZE, the bits above SIZE kept;
// I itself when SHIFT is 0 or SIZE, or SIZE is not in 1 to `width`.
std::uint32_t for__circular_shift(std::uint32_t i, std::int32_t shift, std::int32_t size,
                                  std::int32_t width);

#define FOR_BIT_FX_PAIR(ret, name, ...)  \
  FOR_EXPORT ret _FX##name(__VA_ARGS__); \
  FOR_EXPORT ret _FXI##name(__VA_ARGS__);

FOR_BIT_FX_PAIR(std::int16_t, BTEST2, const std::int16_t* i, const std::int16_t* pos)
FOR_BIT_FX_PAIR(std::int32_t, BTEST4, const std::int32_t* i, const std::int32_t* pos)
FOR_BIT_FX_PAIR(std::int16_t, IAND2, const std::int16_t* i, const std::int16_t* j)
FOR_BIT_FX_PAIR(std::int32_t, IAND4, const std::int32_t* i, const std::int32_t* j)
FOR_BIT_FX_PAIR(std::int16_t, IOR2, const std::int16_t* i, const std::int16_t* j)
FOR_BIT_FX_PAIR(std::int32_t, IOR4, const std::int32_t* i, const std::int32_t* j)
FOR_BIT_FX_PAIR(std::int16_t, IEOR2, const std::int16_t* i, const std::int16_t* j)
FOR_BIT_FX_PAIR(std::int32_t, IEOR4, const std::int32_t* i, const std::int32_t* j)
FOR_BIT_FX_PAIR(std::int16_t, NOT2, const std::int16_t* i)
FOR_BIT_FX_PAIR(std::int32_t, NOT4, const std::int32_t* i)
FOR_BIT_FX_PAIR(std::int16_t, IBSET2, const std::int16_t* i, const std::int16_t* pos)
FOR_BIT_FX_PAIR(std::int32_t, IBSET4, const std::int32_t* i, const std::int32_t* pos)
FOR_BIT_FX_PAIR(std::int16_t, IBCLR2, const std::int16_t* i, const std::int16_t* pos)
FOR_BIT_FX_PAIR(std::int32_t, IBCLR4, const std::int32_t* i, const std::int32_t* pos)
FOR_BIT_FX_PAIR(std::int16_t, IBCHNG2, const std::int16_t* i, const std::int16_t* pos)
FOR_BIT_FX_PAIR(std::int32_t, IBCHNG4, const std::int32_t* i, const std::int32_t* pos)
// (I shifted right logically by POS) and (2**LEN - 1); the kind-2 entry
// works on I sign-extended to 32 bits.
FOR_BIT_FX_PAIR(std::int16_t, IBITS2, const std::int16_t* i, const std::int16_t* pos,
                const std::int16_t* len)
FOR_BIT_FX_PAIR(std::int32_t, IBITS4, const std::int32_t* i, const std::int32_t* pos,
                const std::int32_t* len)
// Logical shifts (ISHFT and ISHL), arithmetic shifts (ISHA) and rotations
// of the whole word (ISHC): left for SHIFT > 0, right for SHIFT < 0.
FOR_BIT_FX_PAIR(std::int16_t, ISHFT2, const std::int16_t* i, const std::int16_t* shift)
FOR_BIT_FX_PAIR(std::int32_t, ISHFT4, const std::int32_t* i, const std::int32_t* shift)
FOR_BIT_FX_PAIR(std::int16_t, ISHL2, const std::int16_t* i, const std::int16_t* shift)
FOR_BIT_FX_PAIR(std::int32_t, ISHL4, const std::int32_t* i, const std::int32_t* shift)
FOR_BIT_FX_PAIR(std::int16_t, ISHA2, const std::int16_t* i, const std::int16_t* shift)
FOR_BIT_FX_PAIR(std::int32_t, ISHA4, const std::int32_t* i, const std::int32_t* shift)
FOR_BIT_FX_PAIR(std::int16_t, ISHC2, const std::int16_t* i, const std::int16_t* shift)
FOR_BIT_FX_PAIR(std::int32_t, ISHC4, const std::int32_t* i, const std::int32_t* shift)

#undef FOR_BIT_FX_PAIR

// IBITS: bits POS to POS + LEN - 1, right-justified, when the field lies in
// the word; otherwise I unchanged.
FOR_EXPORT std::int16_t for_iibits(const std::int16_t* i, const std::int16_t* pos,
                                   const std::int16_t* len);
FOR_EXPORT std::int32_t for_jibits(const std::int32_t* i, const std::int32_t* pos,
                                   const std::int32_t* len);
// IBSET, IBCLR and BTEST with 0 <= POS < width; any other POS gives 0.
FOR_EXPORT std::int16_t for_iibset(const std::int16_t* i, const std::int16_t* pos);
FOR_EXPORT std::int32_t for_jibset(const std::int32_t* i, const std::int32_t* pos);
FOR_EXPORT std::int16_t for_iibclr(const std::int16_t* i, const std::int16_t* pos);
FOR_EXPORT std::int32_t for_jibclr(const std::int32_t* i, const std::int32_t* pos);
FOR_EXPORT std::int16_t for_bitest(const std::int16_t* i, const std::int16_t* pos);
FOR_EXPORT std::int32_t for_bjtest(const std::int32_t* i, const std::int32_t* pos);
FOR_EXPORT std::int16_t for_bitest_msf(const std::int16_t* i, const std::int16_t* pos);
FOR_EXPORT std::int32_t for_bjtest_msf(const std::int32_t* i, const std::int32_t* pos);
// ISHFTC: the low SIZE bits of I rotated by SHIFT (reduced modulo SIZE), the
// bits above unchanged; I itself when SIZE is not in 1 to the width.
FOR_EXPORT std::int8_t for_i1shftc(const std::int8_t* i, const std::int8_t* shift,
                                   const std::int8_t* size);
FOR_EXPORT std::int16_t for_iishftc(const std::int16_t* i, const std::int16_t* shift,
                                    const std::int16_t* size);
FOR_EXPORT std::int32_t for_jishftc(const std::int32_t* i, const std::int32_t* shift,
                                    const std::int32_t* size);
// ISHFT: logical shift; |SHIFT| of the width or more gives 0.
FOR_EXPORT std::int16_t for_iishft(const std::int16_t* i, const std::int16_t* shift);
FOR_EXPORT std::int32_t for_jishft(const std::int32_t* i, const std::int32_t* shift);
// MVBITS: copies LEN bits of the bit string that starts at FROM to the one
// that starts at TO. The positions may be any integers: each names a unit
// (16 or 32 bits) relative to its address and a bit in that unit, so the
// strings may run across arrays. Only the bytes that hold destination bits
// are written.
FOR_EXPORT void for_imvbits(const std::int16_t* from, const std::int16_t* frompos,
                            const std::int16_t* len, std::int16_t* to, const std::int16_t* topos);
FOR_EXPORT void for_jmvbits(const std::int32_t* from, const std::int32_t* frompos,
                            const std::int32_t* len, std::int32_t* to, const std::int32_t* topos);

// The checked ISHFTC, all by value: width 8, 16 or 32 is the kind of the
// value. SIZE outside 1 to width and |SHIFT| above SIZE are reported
// (errors 712 and 713). The result is sign-extended from bit width - 1.
FOR_EXPORT std::int32_t ishftc(std::int32_t value, std::int32_t shift, std::int32_t size,
                               std::int32_t width);

// By value: (I shifted right arithmetically by POS) and (2**LEN - 1); the
// caller keeps the bits of its kind.
FOR_EXPORT std::int32_t _FIibits1(std::int32_t i, std::int32_t pos, std::int32_t len);
FOR_EXPORT std::int32_t _FIibits2(std::int32_t i, std::int32_t pos, std::int32_t len);
FOR_EXPORT std::int32_t _FIibits4(std::int32_t i, std::int32_t pos, std::int32_t len);
// ZEXT to INTEGER(2) and INTEGER(4) of a value of kind K.
FOR_EXPORT std::int32_t _FIizext(std::int32_t v, std::int32_t k);
FOR_EXPORT std::int32_t _FIjzext(std::int32_t v, std::int32_t k);
