// Input editing of one field under one data edit descriptor: the field's
// characters are converted by the cvt_ routines into one value of the I/O
// list.
#pragma once

#include "for_fmt_block.h"
#include "for_fmt_edit.h"

// Flags of the block that only the list-directed and namelist readers set;
// they select parsing options of the real conversion.
namespace fmt_in_flag {
constexpr std::uint32_t E_ONLY = 1u << 14;           // only E starts an exponent
constexpr std::uint32_t SIGN_ENDS = 1u << 15;        // a sign after the mantissa ends the number
constexpr std::uint32_t OVERFLOW_ERROR = 1u << 16;   // too large a value is an error
constexpr std::uint32_t SCALE_WITH_EXP = 1u << 18;   // kP applies with an exponent too
constexpr std::uint32_t UNDERFLOW_ERROR = 1u << 19;  // an underflow is an error
constexpr std::uint32_t LOGICAL_FOR_REAL = 1u << 26; // the field is a logical constant for a real item
}  // namespace fmt_in_flag

// True for the descriptors whose field a comma does not end (A and Aw).
inline bool for__fmt_comma_ends_field(std::uint8_t op) { return op != FOR_FMT_A && op != FOR_FMT_AW; }

// The common integer field: blanks, an optional sign and up to ten digits
// that run to the field's end (so no blank inside and no comma), in range. Such a
// field means the same under BN and BZ; its value goes to *value. False
// for every other field.
bool for__plain_decimal(const char* text, std::int32_t len, std::int32_t* value);

// Converts the `len` characters at `field` into the value v under the
// descriptor in blk (op, d, k, the blank mode) and stores it at v.addr.
// Returns 0, or: 61 for a type the descriptor does not take, 48 for a
// descriptor that converts no value, 64 for a field the conversion rejects
// (the value stored is then the conversion's: 0 for integers).
for_cond_t for__edit_in(const LUB* lub, const for_fmt_block* blk, const for_value& v,
                        const char* field, std::int32_t len);
