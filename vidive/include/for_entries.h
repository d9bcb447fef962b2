// The entry points compiled code calls for start-up and shut-down, memory,
// STOP and PAUSE, diagnostics and every I/O statement, with their real
// types. The library's sources that define them include this header, so a
// definition that drifts from its declaration does not compile; tests,
// examples and benchmarks include it instead of declaring entries
// themselves.
#pragma once

#include <cstdint>

#include "for_desc_item.h"   // for_stmt_block

extern "C" {

// for_alloc
std::int32_t for_alloc_allocatable(std::uint32_t size, void** addr, std::int32_t flags);
std::int32_t for_allocate(std::uint32_t size, void** addr, std::int32_t flags);
std::int32_t for_dealloc_allocatable(void* addr, std::int32_t flags);
std::int32_t for_deallocate(void* addr);

// for_diags
std::int32_t __FF_error(std::int32_t index, std::int32_t context, ...);
std::int32_t __FF_puterr(std::int32_t number, const char* text, std::int32_t context, ...);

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

// for_wseq_lis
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

// for_put
void for_set_line_end(std::int32_t lf_only);

}  // extern "C"
