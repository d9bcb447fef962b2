// Every entry point of the library, with its real types: what compiled code
// calls for start-up and shut-down, memory, STOP and PAUSE, diagnostics,
// every I/O statement, the date and time, and through the module headers
// included here the conversions, the intrinsics and the portability
// library. Each entry is declared once, here or in one of those headers.
// The sources that define the entries see their declarations, so a
// definition that drifts from its declaration does not compile; tests,
// examples, benchmarks and the bridge include this header instead of
// declaring entries themselves, and a generated test program takes the
// address of every name of exports.txt through this header alone.
#pragma once

#include <cstdint>

#include "for_array_reduce.h"     // SUM, PRODUCT, MAXVAL and MINVAL with DIM
#include "for_bit_intrinsics.h"   // bit intrinsics, the _FX bit entries
#include "for_char_intrinsics.h"  // character intrinsics
#include "for_cvt.h"              // cvt_ integer, logical and data conversions
#include "for_cvt_foreign.h"      // VAX, IBM and Cray floating point
#include "for_cvt_real_in.h"      // cvt_text_to_ieee_s and _t
#include "for_cvt_real_out.h"     // cvt_ieee_s_to_text and the like
#include "for_desc_item.h"        // for_stmt_block
#include "for_diags.h"            // __FF_error, __FF_puterr
#include "for_fpe.h"              // floating-point settings, the exception filter
#include "for_math.h"             // elemental, complex and power routines, _FI, _FX
#include "for_numeric.h"          // numeric inquiry and MOD, SIGN, MAX, MIN, ...
#include "for_portlib.h"          // the portability library
#include "for_random.h"           // random numbers
#include "for_string_prims.h"     // the _Ots string primitives

extern "C" {

// for_alloc
std::int32_t for_alloc_allocatable(std::uint32_t size, void** addr, std::int32_t flags);
std::int32_t for_allocate(std::uint32_t size, void** addr, std::int32_t flags);
std::int32_t for_dealloc_allocatable(void* addr, std::int32_t flags);
std::int32_t for_deallocate(void* addr);

// for_io_error
void for_errsns(std::int32_t* number, std::int32_t* os_error, std::int32_t* zero1,
                std::int32_t* unit, std::int32_t* zero2);
void for_errsns_w(std::int16_t* number, std::int16_t* os_error, std::int16_t* zero1,
                  std::int16_t* unit, std::int16_t* zero2);
void for__gerror(char* buf, std::int32_t len);

// for_reentrancy
std::int32_t for_active_processes();
std::int32_t for_rtl_finish_();
std::int32_t for_rtl_init_(std::int32_t* argc, char** argv);
std::int32_t for_set_reentrancy(std::int32_t* mode);

// for_wseq_fmt
std::int32_t for_write_seq_fmt(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                               const std::uint8_t* desc, const std::uint32_t* args,
                               const void* format, ...);
std::int32_t for_write_seq_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);
std::int32_t for_write_dir_fmt(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                               const std::uint8_t* desc, const std::uint32_t* args,
                               std::int32_t recno, const void* format, ...);
std::int32_t for_write_dir_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);
std::int32_t for_write_int_fmt(for_stmt_block* block, std::uint32_t cw, const std::uint8_t* desc,
                               const std::uint32_t* args, const void* format, ...);
std::int32_t for_write_int_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);

// for_rseq_fmt
std::int32_t for_read_seq_fmt(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                              const std::uint8_t* desc, const std::uint32_t* args,
                              const void* format, ...);
std::int32_t for_read_seq_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                   const std::uint32_t* args);
std::int32_t for_read_dir_fmt(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                              const std::uint8_t* desc, const std::uint32_t* args,
                              std::int32_t recno, const void* format, ...);
std::int32_t for_read_dir_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                   const std::uint32_t* args);
std::int32_t for_read_int_fmt(for_stmt_block* block, std::uint32_t cw, const std::uint8_t* desc,
                              const std::uint32_t* args, const void* format, ...);
std::int32_t for_read_int_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                   const std::uint32_t* args);

// for_wseq_lis. The extra option word of for_write_seq_lis and
// for_write_int_lis (and of the namelist and list-directed READ entries
// below) follows the items only when bit 31 of the control word is set; it
// is read only then.
std::int32_t for_write_seq_lis(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                               const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_write_seq_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);
std::int32_t for_write_int_lis(for_stmt_block* block, std::uint32_t control_word,
                               const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_write_int_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                    const std::uint32_t* args);

// for_rseq_lis
std::int32_t for_read_seq_lis(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                              const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_read_seq_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                   const std::uint32_t* args);
std::int32_t for_read_int_lis(for_stmt_block* block, std::uint32_t control_word,
                              const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_read_int_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                   const std::uint32_t* args);

// for_wseq
std::int32_t for_write_seq(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                           const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_write_seq_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                const std::uint32_t* args);

// for_rseq
std::int32_t for_read_seq(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                          const std::uint8_t* desc, const std::uint32_t* args, ...);
std::int32_t for_read_seq_xmit(for_stmt_block* block, const std::uint8_t* desc,
                               const std::uint32_t* args);

// for_wdir
std::int32_t for_write_dir(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                           const std::uint8_t* desc, const std::uint32_t* args, std::int32_t recno,
                           ...);
std::int32_t for_write_dir_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                const std::uint32_t* args);

// for_rdir
std::int32_t for_read_dir(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                          const std::uint8_t* desc, const std::uint32_t* args, std::int32_t recno,
                          ...);
std::int32_t for_read_dir_xmit(for_stmt_block* block, const std::uint8_t* desc,
                               const std::uint32_t* args);

// for_rewind
std::int32_t for_rewind(for_stmt_block* block, std::int32_t unit, std::uint32_t cw);

// for_backspace
std::int32_t for_backspace(for_stmt_block* block, std::int32_t unit, std::uint32_t cw);

// for_endfile
std::int32_t for_endfile(for_stmt_block* block, std::int32_t unit, std::uint32_t cw, ...);
std::int32_t for_eof(for_stmt_block* block, std::int32_t unit, std::uint32_t cw);

// for_flush
std::int32_t for_flush(for_stmt_block* block, std::int32_t unit, std::uint32_t cw);

// for_wseq_nml
std::int32_t for_write_seq_nml(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                               const std::uint8_t* desc, const std::uint32_t* args, ...);

// for_rseq_nml
std::int32_t for_read_seq_nml(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                              const std::uint8_t* desc, const std::uint32_t* args, ...);

// for_stop
std::int32_t for_stop(const char* code, std::int32_t len);
std::int32_t for_stop_core(const char* code, std::int32_t len, std::uint32_t cw,
                           std::int32_t int_code, std::int32_t is_integer, std::uint32_t extra);
void for_exit(const std::int32_t* status);
std::int32_t for_pause(const char* code, std::int32_t len);

// for_open
std::int32_t for_open(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                      const std::uint8_t* desc, const std::uint32_t* args, ...);
// A unit number for OPEN (NEWUNIT=): the highest unit of the hashed range
// that no unit uses, or -6 (invalid) when the table can take no more.
std::int32_t for_newunit();

// for_close
std::int32_t for_close(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                       const std::uint8_t* desc, const std::uint32_t* args);

// for_inquire
std::int32_t for_inquire(for_stmt_block* block, std::int32_t unit, std::uint32_t control_word,
                         const std::uint8_t* desc, const std::uint32_t* args);

// for_define_file
std::int32_t for_define_file(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                             std::int32_t records, std::int32_t recl_words, void* assoc_var,
                             std::int32_t assoc_type);

// for_find
std::int32_t for_find(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                      std::int32_t recno, ...);

// for_delete
std::int32_t for_delete(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                        std::int32_t recno);

// for_rewrite
std::int32_t for_rewrite(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                         const std::uint8_t* desc, const std::uint32_t* args);
std::int32_t for_rewrite_xmit(for_stmt_block* block, const std::uint8_t* desc,
                              const std::uint32_t* args);
std::int32_t for_rewrite_fmt(for_stmt_block* block, std::int32_t unit, std::uint32_t cw,
                             const std::uint8_t* desc, const std::uint32_t* args,
                             const void* format, ...);
std::int32_t for_rewrite_fmt_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                  const std::uint32_t* args);

// for_unlock
std::int32_t for_unlock(for_stmt_block* block, std::int32_t unit, std::uint32_t cw);

// for_put: the line end of formatted STREAM_LF records, CR LF by default,
// LF alone after a call with a nonzero argument.
void for_set_line_end(std::int32_t lf_only);

// for_date_time
void for_date(char* buf, std::int32_t len);
void for_date_numeric(void* buf, std::int32_t len);
void for_time(char* buf, std::int32_t len);
void for_time_numeric(void* buf, std::int32_t len);
void for_idate(std::int16_t* m, std::int16_t* d, std::int16_t* y);
void for_jdate(std::int32_t* m, std::int32_t* d, std::int32_t* y);
void for_kdate(std::int64_t* m, std::int64_t* d, std::int64_t* y);
void for_date_and_time(char* date, std::int32_t date_len, char* time, std::int32_t time_len,
                       char* zone, std::int32_t zone_len, void* values, std::int32_t kind);

// for_system_clock
float for_secnds(const float* x);
double for_secnds_t(const double* x);
void for_cpusec(float* result);
void for_cpusec_t(double* result);
std::int64_t for_system_clock_count(std::int32_t kind);
std::int64_t for_system_clock_rate(std::int32_t kind);
std::int64_t for_system_clock_max(std::int32_t kind);

}  // extern "C"
