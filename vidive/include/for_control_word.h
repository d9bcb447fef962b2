// The control word and extra option byte every statement call passes: the
// bits the statements themselves read, the codes of the implicit
// connection a statement asks for, and the copy of the compile-time option
// bits into a unit that is about to be connected.
#pragma once

#include <cstdarg>

#include "for_types.h"

struct LUB;

// Control-word bits the statements read.
namespace for_cw {
constexpr std::uint32_t ERR_OR_IOSTAT = 1u << 0;
constexpr std::uint32_t END = 1u << 1;
constexpr std::uint32_t FORMAT_TEXT = 1u << 3;
constexpr std::uint32_t ADVANCE = 1u << 19;
constexpr std::uint32_t SIZE = 1u << 20;
constexpr std::uint32_t EOR = 1u << 21;
constexpr std::uint32_t QUIET_CONVERSION = 1u << 25;
constexpr std::uint32_t EXTRA_BYTE = 1u << 31;
// The compile-time option bits for__copy_option_bits reads: 7 to 16, 18,
// 22 to 24 and 26 to 29.
constexpr std::uint32_t OPTION_BITS = 0x3FFu << 7 | 1u << 18 | 7u << 22 | 0xFu << 26;
}  // namespace for_cw

// Codes of the open block for the implicit connection.
enum for_implicit_access : std::int32_t { FOR_ACC_SEQUENTIAL = 1, FOR_ACC_DIRECT = 2 };
enum for_implicit_status : std::int32_t { FOR_STAT_OLD = 1, FOR_STAT_UNKNOWN = 4 };
enum for_implicit_form : std::int32_t { FOR_FORM_FORMATTED = 1, FOR_FORM_UNFORMATTED = 2 };

// The extra option byte of a statement call: the low byte of the argument
// after the named ones when control-word bit 31 says it is there, else 0.
// `ap` has been started on the last named argument.
inline std::uint32_t for__extra_option(std::uint32_t control_word, va_list ap) {
  return (control_word & for_cw::EXTRA_BYTE) ? (va_arg(ap, std::uint32_t) & 0xFFu) : 0u;
}

// Copies the compile-time option bits of a control word and the extra
// option byte into a unit that is about to be connected.
void for__copy_option_bits(LUB* lub, std::uint32_t control_word, std::uint32_t extra);
