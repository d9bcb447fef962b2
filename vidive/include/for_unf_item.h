// Pieces that the unformatted READ and WRITE statements share (modules
// for_wseq, for_rseq, for_wdir, for_rdir): how the elements of an item are
// moved, the CONVERT conversion of one element, and writes that go straight
// to the file.
//
// An item is moved as a sequence of elements. A contiguous item (a scalar,
// a whole array, a section whose elements chain without gaps) that needs no
// conversion is one element of its whole size; otherwise each array element
// is one element, and a complex element is two, real part first.
//
// Per-statement state in the LUB (mode_flags): FIRST_ITEM - no element moved
// yet (for input: the record has not been read); DIRECT_WRITE_ITEM - the
// statement's only element goes straight from the variable to the file;
// DIRECT_READ_ITEM - the first element of a FIXED record goes straight from
// the file into the variable (item_addr, item_len); SPILLED and
// HEADER_FINAL - output: a sequential record that outgrew memory is being
// written straight to the file (spill_start, spill_len); SPILLED - input: a
// VARIABLE record longer than the buffer, spill_len of its data bytes and
// its trailing length word still in the file.
#pragma once

#include <cstdint>
#include <cstring>

#include "for_cvt_foreign.h"
#include "for_desc_item.h"
#include "for_lub.h"
#include "for_stmt.h"

// How the elements of one item are moved.
struct for_unf_plan {
  std::uint32_t elem;            // bytes of one element
  bool whole;                    // the item is one contiguous element of `elem` bytes
  bool parts;                    // complex: each array element is two elements of `elem` bytes
  bool reverse;                  // each element is byte-reversed
  cvt_foreign_routine routine;   // foreign-format conversion of each element, or null
};

// The plan for an item on the unit: writing selects the routines from
// variable to file, reading those from file to variable. Error 48 when a
// contiguous item is larger than a 32-bit count.
for_cond_t for__unf_plan_slow(const LUB* lub, const for_item& item, bool writing,
                              for_unf_plan* plan);
inline for_cond_t for__unf_plan(const LUB* lub, const for_item& item, bool writing,
                                for_unf_plan* plan) {
  if (!(lub->mode_flags & lub_mode::CONVERT_ACTIVE) && item.rank == 0 &&
      item.count * item.elem_len <= 0xFFFFFFFFu) {
    *plan = {static_cast<std::uint32_t>(item.count * item.elem_len), true, false, false, nullptr};
    return FOR_S_SUCCESS;
  }
  return for__unf_plan_slow(lub, item, writing, plan);
}

inline bool for__unf_converts(const for_unf_plan& plan) { return plan.reverse || plan.routine; }

// Output: the element at `in` converted into `out` (at most 16 bytes).
// Input: the element at `p` converted in place. A value the foreign format
// cannot take gives the information message 95 and the transfer goes on.
void for__unf_convert_out(const for_unf_plan& plan, const void* in, void* out);
void for__unf_convert_in(const for_unf_plan& plan, void* p);

// Calls fn(address, bytes, last) for each element of the item, `last`
// being true for its final element; stops at the first failure.
template <class Fn>
for_io_fail for__unf_each(const for_item& item, const for_unf_plan& plan, Fn&& fn) {
  if (plan.whole) return item.count == 0 ? FOR_IO_OK : fn(item.addr, plan.elem, true);
  for_item_elements elems(item);
  std::uint64_t left = item.count;
  while (char* p = elems.next()) {
    --left;
    if (plan.parts) {
      for_io_fail f = fn(p, plan.elem, false);
      if (f.failed()) return f;
      f = fn(p + plan.elem, plan.elem, left == 0);
      if (f.failed()) return f;
    } else {
      for_io_fail f = fn(p, plan.elem, left == 0);
      if (f.failed()) return f;
    }
  }
  return FOR_IO_OK;
}

// Copies n bytes; the 4- and 8-byte elements of numeric items as single moves.
inline void for__unf_copy(void* to, const void* from, std::uint32_t n) {
  if (n == 8) std::memcpy(to, from, 8);
  else if (n == 4) std::memcpy(to, from, 4);
  else std::memcpy(to, from, n);
}

// A 4-byte record length in the unit's byte order.
inline void for__unf_store_length(const LUB* lub, std::uint8_t* p, std::uint32_t v) {
  if (lub->mode_flags & lub_mode::BIG_ENDIAN_DATA) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
inline std::uint32_t for__unf_load_length(const LUB* lub, const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (lub->mode_flags & lub_mode::BIG_ENDIAN_DATA) ? __builtin_bswap32(v) : v;
}

// Writes n bytes straight to the file through the record layer's writer
// (records waiting in a BUFFERED unit's buffer go first). Error 38.
for_cond_t for__unf_write(LUB* lub, const void* p, std::uint32_t n);
// Writes out what a BUFFERED unit collected. Error 38.
for_cond_t for__unf_flush(LUB* lub);
// The first write of a sequential file cuts off what followed. Error 38.
for_cond_t for__unf_truncate(LUB* lub);

// Whether the first element of a FIXED record is read straight into the
// variable (the rest of the record going into the buffer): when it is the
// whole record, or large enough that the copy through the buffer would cost
// more than the second system read.
inline bool for__unf_fixed_straight(const LUB* lub, std::uint32_t n) {
  constexpr std::uint32_t kLarge = 1u << 16;
  return lub->rectype == FOR_RT_FIXED && (n == lub->rec_bytes || (n >= kLarge && n < lub->rec_bytes));
}

// Clears the per-statement bits of the unformatted statements.
inline void for__unf_clear_stmt_bits(LUB* lub) {
  lub->mode_flags &= ~(lub_mode::SPILLED | lub_mode::HEADER_FINAL | lub_mode::FIRST_ITEM |
                       lub_mode::DIRECT_READ_ITEM | lub_mode::DIRECT_WRITE_ITEM);
  lub->item_addr = nullptr;
  lub->item_len = 0;
  lub->spill_start = 0;
  lub->spill_len = 0;
}

// Output of one item: put(lub, bytes, n, only, last) for each element,
// converted into a scratch copy first when it needs conversion. `only` is
// true for the statement's only element when it may be written straight
// from the variable (it is neither a scratch copy nor a value passed by
// value); `last` for the last element of the batch when the statement ends
// with it.
template <class Put>
for_io_fail for__unf_put_item(LUB* lub, const for_item& item, Put&& put) {
  for_unf_plan plan;
  const for_cond_t c = for__unf_plan(lub, item, true, &plan);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  const bool converts = for__unf_converts(plan);
  const bool in_place = !converts && item.form != FOR_FORM_VALUE;
  return for__unf_each(item, plan, [&](char* p, std::uint32_t n, bool last) {
    const bool first = (lub->mode_flags & lub_mode::FIRST_ITEM) != 0;
    lub->mode_flags &= ~lub_mode::FIRST_ITEM;
    const bool ends = last && item.ends_stmt;
    if (!converts)
      return put(lub, reinterpret_cast<const std::uint8_t*>(p), n, first && ends && in_place, ends);
    std::uint8_t scratch[16];
    for__unf_convert_out(plan, p, scratch);
    return put(lub, scratch, n, false, ends);
  });
}

// Input of one item: get(lub, bytes, n, only) for each element, then the
// conversion in place. `only` is true for the statement's only element.
template <class Get>
for_io_fail for__unf_get_item(LUB* lub, const for_item& item, Get&& get) {
  for_unf_plan plan;
  const for_cond_t c = for__unf_plan(lub, item, false, &plan);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  const bool converts = for__unf_converts(plan);
  return for__unf_each(item, plan, [&](char* p, std::uint32_t n, bool last) {
    const bool first = (lub->mode_flags & lub_mode::FIRST_ITEM) != 0;
    const bool only = first && last && item.ends_stmt && item.form != FOR_FORM_VALUE;
    for_io_fail f = get(lub, reinterpret_cast<std::uint8_t*>(p), n, only);
    if (!f.failed() && converts) for__unf_convert_in(plan, p);
    return f;
  });
}

// A scalar whose only conversion is the byte order (an integer, logical or
// real of 2, 4 or 8 bytes on a big-endian unit without a foreign format):
// its size, or 0 for any other item. Such items take the short path of
// the statements, a single byte swap.
inline std::uint32_t for__unf_swapped_scalar(const LUB* lub, const for_item& item) {
  constexpr std::uint32_t kBits = lub_mode::CONVERT_ACTIVE | lub_mode::BIG_ENDIAN_DATA;
  if ((lub->mode_flags & kBits) != kBits || lub->convert != FOR_CONV_BYTE_ORDER ||
      item.rank != 0 || item.count != 1)
    return 0;
  const for_type_class cls = for_type(item.type).cls;
  if (cls != FOR_CLASS_INTEGER && cls != FOR_CLASS_UNSIGNED && cls != FOR_CLASS_LOGICAL &&
      !(cls == FOR_CLASS_REAL && (item.type == FOR_TYPE_REAL4 || item.type == FOR_TYPE_REAL8)))
    return 0;
  const std::uint32_t n = item.elem_len;
  return (n == 2 || n == 4 || n == 8) ? n : 0;
}

// Copies an element of 2, 4 or 8 bytes with its bytes reversed.
inline void for__unf_copy_swapped(void* to, const void* from, std::uint32_t n) {
  if (n == 8) {
    std::uint64_t v;
    std::memcpy(&v, from, 8);
    v = __builtin_bswap64(v);
    std::memcpy(to, &v, 8);
  } else if (n == 4) {
    std::uint32_t v;
    std::memcpy(&v, from, 4);
    v = __builtin_bswap32(v);
    std::memcpy(to, &v, 4);
  } else {
    std::uint16_t v;
    std::memcpy(&v, from, 2);
    v = __builtin_bswap16(v);
    std::memcpy(to, &v, 2);
  }
}
