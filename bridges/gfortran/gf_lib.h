// The entry points of libzozidor.so the bridge calls: the statement
// protocol, OPEN and CLOSE, STOP and PAUSE, diagnostics and intrinsics.
// Only the library's exported interface is used.
#pragma once

#include <cstdint>

// The statement block compiled code hands to every call of a statement.
struct zz_stmt_block {
  std::uint32_t word0;
  void* lub;
  void* expr_args;
};
static_assert(sizeof(zz_stmt_block) == 12);

// Format text for a formatted statement whose control word has bit 3.
struct zz_fmt_text {
  std::int32_t length;
  const char* text;
};
static_assert(sizeof(zz_fmt_text) == 8);

using zz_u8 = std::uint8_t;
using zz_u32 = std::uint32_t;
using zz_i32 = std::int32_t;

extern "C" {
zz_i32 for_rtl_init_(zz_i32* argc, char** argv);
zz_i32 for_rtl_finish_();
void for_set_line_end(zz_i32 lf_only);

zz_i32 for_write_seq_fmt(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                         const void* format, ...);
zz_i32 for_write_seq_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_write_dir_fmt(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                         zz_i32 rec, const void* format, ...);
zz_i32 for_write_dir_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_write_int_fmt(zz_stmt_block*, zz_u32 cw, const zz_u8*, const zz_u32*,
                         const void* format, ...);
zz_i32 for_write_int_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_seq_fmt(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                        const void* format, ...);
zz_i32 for_read_seq_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_dir_fmt(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                        zz_i32 rec, const void* format, ...);
zz_i32 for_read_dir_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_int_fmt(zz_stmt_block*, zz_u32 cw, const zz_u8*, const zz_u32*,
                        const void* format, ...);
zz_i32 for_read_int_fmt_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_write_seq_lis(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_write_seq_lis_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_write_int_lis(zz_stmt_block*, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_write_int_lis_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_seq_lis(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_read_seq_lis_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_int_lis(zz_stmt_block*, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_read_int_lis_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);

zz_i32 for_write_seq_nml(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_read_seq_nml(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);

zz_i32 for_open(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_newunit();
zz_i32 for_close(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*);
zz_i32 for_inquire(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*);

zz_i32 for_write_seq(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_write_seq_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_seq(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*, ...);
zz_i32 for_read_seq_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_write_dir(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                     zz_i32 rec, ...);
zz_i32 for_write_dir_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_read_dir(zz_stmt_block*, zz_i32 unit, zz_u32 cw, const zz_u8*, const zz_u32*,
                    zz_i32 rec, ...);
zz_i32 for_read_dir_xmit(zz_stmt_block*, const zz_u8*, const zz_u32*);
zz_i32 for_rewind(zz_stmt_block*, zz_i32 unit, zz_u32 cw);
zz_i32 for_backspace(zz_stmt_block*, zz_i32 unit, zz_u32 cw);
zz_i32 for_endfile(zz_stmt_block*, zz_i32 unit, zz_u32 cw, ...);
zz_i32 for_flush(zz_stmt_block*, zz_i32 unit, zz_u32 cw);

zz_i32 for_stop_core(const char* code, zz_i32 len, zz_u32 cw, zz_i32 int_code, zz_i32 is_integer,
                     zz_u32 extra);
void for_exit(const zz_i32* status);
zz_i32 for_pause(const char* code, zz_i32 len);

void for__gerror(char* buf, zz_i32 len);
zz_i32 __FF_error(zz_i32 index, zz_i32 context, ...);
zz_i32 __FF_puterr(zz_i32 number, const char* text, zz_i32 context, ...);

zz_i32 for_f90_index(const char* s, zz_i32 ls, const char* t, zz_i32 lt, zz_i32 back);
zz_i32 for_f90_scan(const char* s, zz_i32 ls, const char* set, zz_i32 lset, zz_i32 back);
zz_i32 for_f90_verify(const char* s, zz_i32 ls, const char* set, zz_i32 lset, zz_i32 back);
void for_adjustl(char* result, zz_i32 lr, const char* s, zz_i32 ls);
void for_adjustr(char* result, zz_i32 lr, const char* s, zz_i32 ls);
zz_i32 for_len_trim(const char* s, zz_i32 ls);
zz_i32 _OtsStringCompareEqlPadded(const char* a, zz_i32 la, const char* b, zz_i32 lb, zz_i32 pad);
zz_i32 _OtsStringCompareLssPadded(const char* a, zz_i32 la, const char* b, zz_i32 lb, zz_i32 pad);
zz_i32 for_ichar(const char* c, zz_i32 lc);

long double for_random_number();
zz_i32 for_random_seed_bit_size();
void for_random_seed_put(const zz_i32* put);
void for_random_seed_get(zz_i32* get);
void for_date_and_time(char* date, zz_i32 date_len, char* time, zz_i32 time_len, char* zone,
                       zz_i32 zone_len, void* values, zz_i32 kind);
void for_cpusec(float* result);
void for_cpusec_t(double* result);
std::int64_t for_system_clock_count(zz_i32 kind);
std::int64_t for_system_clock_rate(zz_i32 kind);
std::int64_t for_system_clock_max(zz_i32 kind);
}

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
