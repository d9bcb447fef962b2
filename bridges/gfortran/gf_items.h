// Building one call's item descriptors, and carrying a statement's result
// back into the compiler's parameter block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gf_blocks.h"
#include "gf_lib.h"

// The descriptors and argument words of one library call: at most a few
// items (internal file, ADVANCE= value, SIZE= variable, or one data item)
// and the marker that ends the call.
class gf_batch {
 public:
  void ref(zz_u8 type, const void* p) {
    put(type, ZZ_F_REF);
    word(addr(p));
  }
  void chars(const char* p, std::uint32_t len) {
    put(ZZ_T_CHAR, ZZ_F_CHAR);
    word(len);
    word(addr(p));
  }
  void value(zz_u8 type, std::uint32_t v) {
    put(type, ZZ_F_VALUE);
    word(v);
  }
  // A whole array or section: form 7, or form 8 for characters.
  void section(zz_u8 type, const gf_array* a, std::uint32_t elem_len);
  // A contiguous block of `count` elements of `elem_len` bytes.
  void block(const void* p, std::uint32_t count, std::uint32_t elem_len) {
    put(ZZ_T_CHAR, ZZ_F_BLOCK_LEN);
    word(count * elem_len);
    word(addr(p));
    word(elem_len);
  }
  // A keyword code after a specifier of OPEN or CLOSE.
  void keyword(zz_u8 code) {
    desc_[nd_++] = code;
    desc_[nd_++] = 0;
  }
  void end(zz_u8 marker) { put(marker, 0); }
  const zz_u8* desc() const { return desc_; }
  const zz_u32* args() const { return args_; }

 private:
  static std::uint32_t addr(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
  }
  void put(zz_u8 type, zz_u8 form) {
    desc_[nd_++] = type;
    desc_[nd_++] = form;
  }
  void word(std::uint32_t w) { args_[na_++] = w; }

  // INQUIRE has the longest lists: two dozen specifiers of up to two words
  // and a keyword code each. Only the part before the end marker is read,
  // so the arrays are left uninitialised (one batch is built per item).
  zz_u8 desc_[128];
  zz_u32 args_[64];
  std::uint32_t nd_ = 0, na_ = 0;
};

// Calls fn for the address of every element of the array, first
// subscript fastest.
template <typename Fn>
void gf_each_element(const gf_array* a, Fn fn) {
  const int rank = a->rank < 0 ? 0 : (a->rank > 7 ? 7 : a->rank);
  std::int32_t idx[7];
  for (int d = 0; d < rank; ++d) {
    if (a->dim[d].ubound < a->dim[d].lbound) return;
    idx[d] = a->dim[d].lbound;
  }
  for (;;) {
    std::int32_t off = a->offset;
    for (int d = 0; d < rank; ++d) off += idx[d] * a->dim[d].stride;
    fn(a->base + static_cast<std::ptrdiff_t>(off) * a->span);
    int d = 0;
    while (d < rank && ++idx[d] > a->dim[d].ubound) {
      idx[d] = a->dim[d].lbound;
      ++d;
    }
    if (d == rank) return;
  }
}

// The library's type code for a gfortran element type and kind; codes the
// library has no type for become ZZ_T_INVALID, which the library answers
// with "invalid argument".
zz_u8 gf_type_code(int bt, int kind);

// The control word of a statement: the error specifiers in the block's
// flags, the standard layout option, and the extra option byte announced.
zz_u32 gf_error_bits(std::uint32_t flags);

// Hands the result of a library call to the compiled code: the flags it
// branches on, the IOSTAT= variable and the IOMSG= text. 0 leaves the
// block as it is.
void gf_set_result(gf_common* c, zz_i32 r);
