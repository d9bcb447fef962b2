// The parameter blocks gfortran 12 -m32 builds for its I/O statements and
// the array descriptor it passes for whole arrays and sections. The layouts
// were measured from the compiler's own output (gfortran -m32 -S); the
// bridge reads only the fields whose presence bit is set.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4, "the bridge is built for i386");

// The 28 bytes every statement block begins with.
struct gf_common {
  std::uint32_t flags;      // bits 0-1: the result the compiled code branches on
  std::int32_t unit;
  const char* filename;     // source file of the statement
  std::int32_t line;
  std::int32_t iomsg_len;
  char* iomsg;
  std::int32_t* iostat;
};
static_assert(sizeof(gf_common) == 28 && offsetof(gf_common, iostat) == 24);

// Bits of gf_common::flags shared by every statement.
namespace gf_flag {
constexpr std::uint32_t RESULT_MASK = 3u;   // 0 ok, 1 ERR=, 2 END=, 3 EOR=
constexpr std::uint32_t RESULT_ERR = 1u, RESULT_END = 2u, RESULT_EOR = 3u;
constexpr std::uint32_t ERR = 1u << 2;
constexpr std::uint32_t END = 1u << 3;
constexpr std::uint32_t EOR = 1u << 4;
constexpr std::uint32_t IOSTAT = 1u << 5;
constexpr std::uint32_t IOMSG = 1u << 6;
}  // namespace gf_flag

// READ, WRITE and PRINT. The compiler never touches the bytes after the
// public fields; the bridge keeps its per-statement state there.
struct gf_dt {
  gf_common common;                 // 0
  std::int64_t rec;                 // 28  REC=
  std::int64_t* size;               // 36  SIZE=
  std::int64_t* iolength;           // 40
  const void* internal_unit_desc;   // 44  array descriptor of an array internal file, or null
  const char* format;               // 48
  std::int32_t format_len;          // 52
  std::int32_t advance_len;         // 56
  const char* advance;              // 60
  char* internal_unit;              // 64
  std::int32_t internal_unit_len;   // 68
  std::int32_t namelist_name_len;   // 72
  const char* namelist_name;        // 76
  std::int32_t* id;                 // 80
  std::int64_t pos;                 // 84
  std::uint8_t public_rest[148 - 92];   // ASYNCHRONOUS= to SIGN=
  std::uint8_t private_area[340 - 148];
};
static_assert(sizeof(gf_dt) == 340, "the compiler reserves 340 bytes");
static_assert(offsetof(gf_dt, rec) == 28 && offsetof(gf_dt, format) == 48 &&
              offsetof(gf_dt, advance) == 60 && offsetof(gf_dt, internal_unit) == 64 &&
              offsetof(gf_dt, namelist_name) == 76 && offsetof(gf_dt, private_area) == 148);

namespace gf_dt_flag {
constexpr std::uint32_t LIST = 1u << 7;
constexpr std::uint32_t REC = 1u << 9;
constexpr std::uint32_t SIZE = 1u << 10;
constexpr std::uint32_t IOLENGTH = 1u << 11;
constexpr std::uint32_t FORMAT = 1u << 12;
constexpr std::uint32_t ADVANCE = 1u << 13;
constexpr std::uint32_t INTERNAL = 1u << 14;
constexpr std::uint32_t NAMELIST = 1u << 15;
// ID=, POS=, ASYNCHRONOUS=, BLANK=, DECIMAL=, DELIM=, PAD=, ROUND=, SIGN=.
constexpr std::uint32_t CHANGEABLE_MODES = 0x1FFu << 16;
}  // namespace gf_dt_flag

// OPEN. The character specifiers are (address, length) pairs; the order of
// address and length differs from field to field.
struct gf_open {
  gf_common common;                 // 0
  std::int64_t recl_in;             // 28
  std::int32_t file_len;            // 36
  const char* file;                 // 40
  const char* status;               // 44
  std::int32_t status_len;          // 48
  std::int32_t access_len;          // 52
  const char* access;               // 56
  const char* form;                 // 60
  std::int32_t form_len;            // 64
  std::int32_t blank_len;           // 68
  const char* blank;                // 72
  const char* position;             // 76
  std::int32_t position_len;        // 80
  std::int32_t action_len;          // 84
  const char* action;               // 88
  const char* delim;                // 92
  std::int32_t delim_len;           // 96
  std::int32_t pad_len;             // 100
  const char* pad;                  // 104
  const char* convert;              // 108
  std::int32_t convert_len;         // 112
  std::int32_t decimal_len;         // 116
  const char* decimal;              // 120
  const char* encoding;             // 124
  std::int32_t encoding_len;        // 128
  std::int32_t round_len;           // 132
  const char* round;                // 136
  const char* sign;                 // 140
  std::int32_t sign_len;            // 144
  std::int32_t asynchronous_len;    // 148
  const char* asynchronous;         // 152
  std::int32_t* newunit;            // 156
  std::int32_t readonly;            // 160
};
static_assert(offsetof(gf_open, file) == 40 && offsetof(gf_open, access) == 56 &&
              offsetof(gf_open, pad) == 104 && offsetof(gf_open, convert) == 108 &&
              offsetof(gf_open, newunit) == 156 && offsetof(gf_open, readonly) == 160);

namespace gf_open_flag {
constexpr std::uint32_t RECL = 1u << 7;
constexpr std::uint32_t FILE = 1u << 8;
constexpr std::uint32_t STATUS = 1u << 9;
constexpr std::uint32_t ACCESS = 1u << 10;
constexpr std::uint32_t FORM = 1u << 11;
constexpr std::uint32_t BLANK = 1u << 12;
constexpr std::uint32_t POSITION = 1u << 13;
constexpr std::uint32_t ACTION = 1u << 14;
constexpr std::uint32_t DELIM = 1u << 15;
constexpr std::uint32_t PAD = 1u << 16;
constexpr std::uint32_t CONVERT = 1u << 17;
constexpr std::uint32_t DECIMAL = 1u << 18;
constexpr std::uint32_t ENCODING = 1u << 19;
constexpr std::uint32_t ROUND = 1u << 20;
constexpr std::uint32_t SIGN = 1u << 21;
constexpr std::uint32_t ASYNCHRONOUS = 1u << 22;
constexpr std::uint32_t NEWUNIT = 1u << 23;
}  // namespace gf_open_flag

// CLOSE.
struct gf_close {
  gf_common common;
  const char* status;               // 28
  std::int32_t status_len;          // 32
};
static_assert(offsetof(gf_close, status) == 28 && offsetof(gf_close, status_len) == 32);
namespace gf_close_flag {
constexpr std::uint32_t STATUS = 1u << 7;
}

// REWIND, BACKSPACE, ENDFILE and FLUSH carry only the common part.
struct gf_filepos {
  gf_common common;
};

// The array descriptor: base address, offset, the element type record,
// span, then stride (in elements), lower and upper bound per dimension.
struct gf_dim {
  std::int32_t stride;
  std::int32_t lbound;
  std::int32_t ubound;
};
struct gf_array {
  char* base;
  std::int32_t offset;
  std::uint32_t elem_len;
  std::int32_t version;
  std::int8_t rank;
  std::int8_t type;
  std::int16_t attribute;
  std::int32_t span;                // bytes between elements of stride 1
  gf_dim dim[7];
};
static_assert(offsetof(gf_array, elem_len) == 8 && offsetof(gf_array, rank) == 16 &&
              offsetof(gf_array, type) == 17 && offsetof(gf_array, span) == 20 &&
              offsetof(gf_array, dim) == 24 && sizeof(gf_dim) == 12);

// Element types of gf_array::type.
enum gf_type : std::int8_t {
  GF_BT_INTEGER = 1,
  GF_BT_LOGICAL = 2,
  GF_BT_REAL = 3,
  GF_BT_COMPLEX = 4,
  GF_BT_CHARACTER = 6,
};
