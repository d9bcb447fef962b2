// What the bridge uses of libzozidor.so: its exported entry points (the
// statement protocol, OPEN and CLOSE, STOP and PAUSE, diagnostics and
// intrinsics), declared by the library's for_entries.h, and the words and
// codes compiled code passes them.
#pragma once

#include <cstdint>

#include "for_entries.h"  // the entries, with their real types

// The statement block compiled code hands to every call of a statement.
using zz_stmt_block = for_stmt_block;

// Format text for a formatted statement whose control word has bit 3.
struct zz_fmt_text {
  std::int32_t length;
  const char* text;
};
static_assert(sizeof(zz_fmt_text) == 8);

using zz_u8 = std::uint8_t;
using zz_u32 = std::uint32_t;
using zz_i32 = std::int32_t;

// Control-word bits the bridge sets.
namespace zz_cw {
constexpr zz_u32 ERR_OR_IOSTAT = 1u << 0;
constexpr zz_u32 END = 1u << 1;
constexpr zz_u32 FORMAT_TEXT = 1u << 3;
// The standard's rules where the library offers a choice: undelimited
// strings in list-directed input, PAD='YES' by default, a blank before a
// character item that starts a list-directed record, and the like.
constexpr zz_u32 STANDARD_LAYOUT = 1u << 18;
constexpr zz_u32 ADVANCE = 1u << 19;
constexpr zz_u32 SIZE = 1u << 20;
constexpr zz_u32 EOR = 1u << 21;
constexpr zz_u32 EXTRA_BYTE = 1u << 31;
}  // namespace zz_cw

// The extra option byte of every statement the bridge starts: files
// connected by its programs are buffered by default.
constexpr zz_u32 ZZ_EXTRA_BUFFERED_DEFAULT = 2u;

// Data-type codes of the item descriptors.
enum : zz_u8 {
  ZZ_T_END = 1,
  ZZ_T_MORE = 2,
  ZZ_T_INT1 = 5,
  ZZ_T_INT2 = 7,
  ZZ_T_INT4 = 9,
  ZZ_T_INT8 = 11,
  ZZ_T_LOG1 = 14,
  ZZ_T_LOG2 = 15,
  ZZ_T_LOG4 = 16,
  ZZ_T_LOG8 = 17,
  ZZ_T_REAL4 = 26,
  ZZ_T_CPLX4 = 28,
  ZZ_T_CPLX8 = 40,
  ZZ_T_REAL8 = 48,
  ZZ_T_CHAR = 56,
  ZZ_T_INVALID = 64,   // answered with "invalid argument" by the library
};

// Argument forms.
enum : zz_u8 {
  ZZ_F_VALUE = 1,
  ZZ_F_REF = 3,
  ZZ_F_CHAR = 4,
  ZZ_F_BLOCK_LEN = 6,
  ZZ_F_SECTION = 7,
  ZZ_F_SECTION_LEN = 8,
};
