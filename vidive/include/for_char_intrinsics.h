// Character intrinsics (module for_char_intrinsics): INDEX, SCAN, VERIFY,
// ADJUSTL, ADJUSTR, TRIM, LEN_TRIM, LEN, the lexical comparisons, CHAR and
// ICHAR. A string argument is its address, with its length as a separate
// value argument; BACK arrives as a value, nonzero for .TRUE. Positions are
// 1-based with 0 for "not found"; a negative length is an empty string.
// The lexical comparisons and ICHAR treat bytes as signed values.
#pragma once

#include <cstdint>

#include "for_types.h"

FOR_EXPORT std::int32_t for_index(const char* s, std::int32_t ls, const char* t,
                                  std::int32_t lt);
FOR_EXPORT std::int32_t for_index_ssll(const char* s, const char* t, std::int32_t ls,
                                       std::int32_t lt);
FOR_EXPORT std::int32_t for_index_back(const char* s, std::int32_t ls, const char* t,
                                       std::int32_t lt);
FOR_EXPORT std::int32_t for_f90_index(const char* s, std::int32_t ls, const char* t,
                                      std::int32_t lt, std::int32_t back);
FOR_EXPORT std::int32_t for_f90_scan(const char* s, std::int32_t ls, const char* set,
                                     std::int32_t lset, std::int32_t back);
FOR_EXPORT std::int32_t for_scan_back(const char* s, std::int32_t ls, const char* set,
                                      std::int32_t lset);
FOR_EXPORT std::int32_t for_f90_verify(const char* s, std::int32_t ls, const char* set,
                                       std::int32_t lset, std::int32_t back);
FOR_EXPORT std::int32_t for_verify_back(const char* s, std::int32_t ls, const char* set,
                                        std::int32_t lset);

FOR_EXPORT void for_adjustl(char* result, std::int32_t lr, const char* s, std::int32_t ls);
FOR_EXPORT void for_adjustr(char* result, std::int32_t lr, const char* s, std::int32_t ls);
FOR_EXPORT std::int32_t for_len_trim(const char* s, std::int32_t ls);
FOR_EXPORT std::int32_t for_trim(char* result, std::int32_t lr, const char* s, std::int32_t ls);
FOR_EXPORT std::int32_t for_length(const char* s, std::int32_t ls);

FOR_EXPORT std::int32_t for_llt(const char* a, std::int32_t la, const char* b, std::int32_t lb);
FOR_EXPORT std::int32_t for_lle(const char* a, std::int32_t la, const char* b, std::int32_t lb);
FOR_EXPORT std::int32_t for_lgt(const char* a, std::int32_t la, const char* b, std::int32_t lb);
FOR_EXPORT std::int32_t for_lge(const char* a, std::int32_t la, const char* b, std::int32_t lb);
FOR_EXPORT std::int32_t for_llt_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb);
FOR_EXPORT std::int32_t for_lle_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb);
FOR_EXPORT std::int32_t for_lgt_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb);
FOR_EXPORT std::int32_t for_lge_ssll(const char* a, const char* b, std::int32_t la,
                                     std::int32_t lb);
FOR_EXPORT std::int32_t for_llt_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lle_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lgt_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lge_msf_slsl(const char* a, std::int32_t la, const char* b,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_llt_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lle_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lgt_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb);
FOR_EXPORT std::int32_t for_lge_msf_ssll(const char* a, const char* b, std::int32_t la,
                                         std::int32_t lb);

FOR_EXPORT void for_char(char* result, std::int32_t lr, const std::int32_t* i);
FOR_EXPORT std::int32_t for_ichar(const char* c, std::int32_t lc);

// The sign of the lexical comparison of A and B (blank padding, signed
// bytes): negative, zero or positive.
std::int32_t for__lex_compare(const char* a, std::int32_t la, const char* b, std::int32_t lb);
