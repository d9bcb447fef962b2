// READ, WRITE and PRINT: gfortran's st_read / st_write, one transfer call
// per item and st_read_done / st_write_done become the library's
// statement call, one item call per item and an item call that carries
// only the end-of-statement marker.
//
// Everything the statement needs between calls lives in the parameter
// block's private area, never in globals: a function called from the I/O
// list may run a whole statement of its own in between.
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"
#include "gf_namelist.h"

namespace {

using xmit_fn = zz_i32 (*)(zz_stmt_block*, const zz_u8*, const zz_u32*);

struct gf_state {
  zz_stmt_block blk;   // the library's statement block
  xmit_fn xmit;        // the item call of the statement's family
  std::uint32_t ended; // the statement has ended: later calls do nothing
  std::uint32_t counting;  // INQUIRE (IOLENGTH=): items are counted, not sent
  std::int64_t length;     // the bytes counted so far
};
constexpr std::size_t kStateAt = (sizeof(gf_dt::private_area) - sizeof(gf_state)) & ~std::size_t{3};
static_assert(sizeof(gf_state) <= sizeof(gf_dt::private_area));

gf_state* state_of(gf_dt* dt) { return reinterpret_cast<gf_state*>(dt->private_area + kStateAt); }

// The internal file as the first item: a scalar, or the array the block's
// descriptor describes (one record per element).
void add_internal_file(gf_batch* b, const gf_dt* dt) {
  const std::uint32_t len = static_cast<std::uint32_t>(dt->internal_unit_len);
  const gf_array* a = static_cast<const gf_array*>(dt->internal_unit_desc);
  if (a == nullptr) {
    b->chars(dt->internal_unit, len);
    return;
  }
  // Contiguous in storage order: one block of records.
  std::uint32_t count = 1;
  bool contiguous = true;
  for (int d = 0; d < a->rank && d < 7; ++d) {
    const gf_dim& g = a->dim[d];
    const std::int32_t extent = g.ubound >= g.lbound ? g.ubound - g.lbound + 1 : 0;
    if (g.stride * a->span != static_cast<std::int32_t>(count * len)) contiguous = false;
    count *= static_cast<std::uint32_t>(extent);
  }
  if (contiguous) b->block(dt->internal_unit, count, len);
  else b->section(ZZ_T_CHAR, a, len);   // the library answers that it takes no sections
}

// REC= for the library's 32-bit record number. A number beyond its range
// becomes 0, which the library refuses as it refuses any record number
// below 1, instead of being cut to another record's number.
zz_i32 rec32(const gf_dt* dt) {
  return dt->rec >= 1 && dt->rec <= 0x7FFFFFFF ? static_cast<zz_i32>(dt->rec) : 0;
}

zz_i32 start_write(gf_dt* dt, gf_state* st, zz_u32 cw, const gf_batch& b, const zz_fmt_text* fmt) {
  const std::uint32_t f = dt->common.flags;
  const zz_i32 unit = dt->common.unit;
  const zz_u32 x = ZZ_EXTRA_BUFFERED_DEFAULT;
  if (f & gf_dt_flag::INTERNAL) {
    if (f & gf_dt_flag::FORMAT) {
      st->xmit = for_write_int_fmt_xmit;
      return for_write_int_fmt(&st->blk, cw, b.desc(), b.args(), fmt, x);
    }
    st->xmit = for_write_int_lis_xmit;
    return for_write_int_lis(&st->blk, cw, b.desc(), b.args(), x);
  }
  if ((f & gf_dt_flag::FORMAT) && (f & gf_dt_flag::REC)) {
    st->xmit = for_write_dir_fmt_xmit;
    return for_write_dir_fmt(&st->blk, unit, cw, b.desc(), b.args(), rec32(dt), fmt, x);
  }
  if (f & gf_dt_flag::FORMAT) {
    st->xmit = for_write_seq_fmt_xmit;
    return for_write_seq_fmt(&st->blk, unit, cw, b.desc(), b.args(), fmt, x);
  }
  if (f & gf_dt_flag::LIST) {
    st->xmit = for_write_seq_lis_xmit;
    return for_write_seq_lis(&st->blk, unit, cw, b.desc(), b.args(), x);
  }
  if (f & gf_dt_flag::REC) {
    st->xmit = for_write_dir_xmit;
    return for_write_dir(&st->blk, unit, cw, b.desc(), b.args(), rec32(dt), x);
  }
  st->xmit = for_write_seq_xmit;
  return for_write_seq(&st->blk, unit, cw, b.desc(), b.args(), x);
}

zz_i32 start_read(gf_dt* dt, gf_state* st, zz_u32 cw, const gf_batch& b, const zz_fmt_text* fmt) {
  const std::uint32_t f = dt->common.flags;
  const zz_i32 unit = dt->common.unit;
  const zz_u32 x = ZZ_EXTRA_BUFFERED_DEFAULT;
  if (f & gf_dt_flag::INTERNAL) {
    if (f & gf_dt_flag::FORMAT) {
      st->xmit = for_read_int_fmt_xmit;
      return for_read_int_fmt(&st->blk, cw, b.desc(), b.args(), fmt, x);
    }
    st->xmit = for_read_int_lis_xmit;
    return for_read_int_lis(&st->blk, cw, b.desc(), b.args(), x);
  }
  if ((f & gf_dt_flag::FORMAT) && (f & gf_dt_flag::REC)) {
    st->xmit = for_read_dir_fmt_xmit;
    return for_read_dir_fmt(&st->blk, unit, cw, b.desc(), b.args(), rec32(dt), fmt, x);
  }
  if (f & gf_dt_flag::FORMAT) {
    st->xmit = for_read_seq_fmt_xmit;
    return for_read_seq_fmt(&st->blk, unit, cw, b.desc(), b.args(), fmt, x);
  }
  if (f & gf_dt_flag::LIST) {
    st->xmit = for_read_seq_lis_xmit;
    return for_read_seq_lis(&st->blk, unit, cw, b.desc(), b.args(), x);
  }
  if (f & gf_dt_flag::REC) {
    st->xmit = for_read_dir_xmit;
    return for_read_dir(&st->blk, unit, cw, b.desc(), b.args(), rec32(dt), x);
  }
  st->xmit = for_read_seq_xmit;
  return for_read_seq(&st->blk, unit, cw, b.desc(), b.args(), x);
}

// A nonzero result ends the statement: the compiled code sees it in the
// flags, IOSTAT= and IOMSG=.
void take_result(gf_dt* dt, gf_state* st, zz_i32 r) {
  if (r == 0) return;
  st->ended = 1;
  gf_set_result(&dt->common, r);
}

void start(gf_dt* dt, bool reading) {
  gf_state* st = state_of(dt);
  std::memset(st, 0, sizeof *st);
  const std::uint32_t f = dt->common.flags;
  dt->common.flags &= ~gf_flag::RESULT_MASK;
  zz_u32 cw = gf_error_bits(f);
  gf_batch b;
  if (f & gf_dt_flag::INTERNAL) add_internal_file(&b, dt);
  if (f & gf_dt_flag::ADVANCE) {
    cw |= zz_cw::ADVANCE;
    b.chars(dt->advance, static_cast<std::uint32_t>(dt->advance_len));
  }
  if (reading && (f & gf_dt_flag::SIZE)) {
    cw |= zz_cw::SIZE;
    b.ref(ZZ_T_INT8, dt->size);
  }
  b.end(ZZ_T_MORE);
  zz_fmt_text fmt{0, nullptr};
  if (f & gf_dt_flag::FORMAT) {
    cw |= zz_cw::FORMAT_TEXT;
    fmt = {dt->format_len, dt->format};
  }
  if (f & gf_dt_flag::NAMELIST) {
    // One library call carries the whole namelist statement.
    take_result(dt, st, gf_namelist_statement(dt, &st->blk, cw, reading));
    st->ended = 1;
    return;
  }
  const zz_i32 r = reading ? start_read(dt, st, cw, b, &fmt) : start_write(dt, st, cw, b, &fmt);
  take_result(dt, st, r);
}

// One batch of items on an open statement.
void send(gf_dt* dt, const gf_batch& b) {
  gf_state* st = state_of(dt);
  if (st->ended || st->xmit == nullptr) return;
  take_result(dt, st, st->xmit(&st->blk, b.desc(), b.args()));
}

void send_item(gf_dt* dt, zz_u8 type, const void* p) {
  gf_batch b;
  b.ref(type, p);
  b.end(ZZ_T_MORE);
  send(dt, b);
}

// The library stores true as -1; gfortran's code expects 1.
void normalize_logical(void* p, std::uint32_t size) {
  std::uint8_t bytes[8] = {};
  std::memcpy(bytes, p, size);
  bool any = false;
  for (std::uint32_t i = 0; i < size; ++i) any = any || bytes[i] != 0;
  std::memset(p, 0, size);
  if (any) *static_cast<std::uint8_t*>(p) = 1;
}

void normalize_logical_array(const gf_array* a, std::uint32_t size) {
  gf_each_element(a, [size](char* p) { normalize_logical(p, size); });
}

// Under INQUIRE (IOLENGTH=) an item adds its bytes, as an unformatted
// record holds them (the bridge's RECL= counts bytes), and goes nowhere.
bool counted(gf_dt* dt, std::int64_t bytes) {
  gf_state* st = state_of(dt);
  if (!st->counting) return false;
  st->length += bytes;
  return true;
}

std::int64_t element_count(const gf_array* a) {
  std::int64_t n = 1;
  const int rank = a->rank < 0 ? 0 : (a->rank > 7 ? 7 : a->rank);
  for (int d = 0; d < rank; ++d) {
    const gf_dim& g = a->dim[d];
    n *= g.ubound >= g.lbound ? std::int64_t{g.ubound} - g.lbound + 1 : 0;
  }
  return n;
}

void transfer_array(gf_dt* dt, const gf_array* a, int kind, std::uint32_t charlen, bool reading) {
  if (counted(dt, element_count(a) * (a->type == GF_BT_CHARACTER ? charlen : a->elem_len))) return;
  const zz_u8 type = gf_type_code(a->type, kind);
  gf_batch b;
  b.section(type, a, a->type == GF_BT_CHARACTER ? charlen : a->elem_len);
  b.end(ZZ_T_MORE);
  send(dt, b);
  // Also after an error: the elements read before it hold the library's true.
  if (reading && a->type == GF_BT_LOGICAL && kind >= 1 && kind <= 8)
    normalize_logical_array(a, static_cast<std::uint32_t>(kind));
}

void done(gf_dt* dt) {
  gf_state* st = state_of(dt);
  if (st->ended || st->xmit == nullptr) return;
  gf_batch b;
  b.end(ZZ_T_END);
  const zz_i32 r = st->xmit(&st->blk, b.desc(), b.args());
  st->ended = 1;
  gf_set_result(&dt->common, r);
}

}  // namespace

GF_EXPORT void _gfortran_st_write(gf_dt* dt) { start(dt, false); }

GF_EXPORT void _gfortran_st_iolength(gf_dt* dt) {
  gf_state* st = state_of(dt);
  std::memset(st, 0, sizeof *st);
  dt->common.flags &= ~gf_flag::RESULT_MASK;
  st->counting = 1;
}
GF_EXPORT void _gfortran_st_iolength_done(gf_dt* dt) {
  gf_state* st = state_of(dt);
  if ((dt->common.flags & gf_dt_flag::IOLENGTH) && dt->iolength) *dt->iolength = st->length;
  st->counting = 0;
}
GF_EXPORT void _gfortran_st_read(gf_dt* dt) { start(dt, true); }
GF_EXPORT void _gfortran_st_write_done(gf_dt* dt) { done(dt); }
GF_EXPORT void _gfortran_st_read_done(gf_dt* dt) { done(dt); }

GF_EXPORT void _gfortran_transfer_integer_write(gf_dt* dt, const void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_INTEGER, kind), p);
}
GF_EXPORT void _gfortran_transfer_integer(gf_dt* dt, void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_INTEGER, kind), p);
}
GF_EXPORT void _gfortran_transfer_real_write(gf_dt* dt, const void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_REAL, kind), p);
}
GF_EXPORT void _gfortran_transfer_real(gf_dt* dt, void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_REAL, kind), p);
}
GF_EXPORT void _gfortran_transfer_complex_write(gf_dt* dt, const void* p, int kind) {
  if (counted(dt, 2 * kind)) return;
  send_item(dt, gf_type_code(GF_BT_COMPLEX, kind), p);
}
GF_EXPORT void _gfortran_transfer_complex(gf_dt* dt, void* p, int kind) {
  if (counted(dt, 2 * kind)) return;
  send_item(dt, gf_type_code(GF_BT_COMPLEX, kind), p);
}
GF_EXPORT void _gfortran_transfer_logical_write(gf_dt* dt, const void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_LOGICAL, kind), p);
}
GF_EXPORT void _gfortran_transfer_logical(gf_dt* dt, void* p, int kind) {
  if (counted(dt, kind)) return;
  send_item(dt, gf_type_code(GF_BT_LOGICAL, kind), p);
  if (kind >= 1 && kind <= 8) normalize_logical(p, static_cast<std::uint32_t>(kind));
}
GF_EXPORT void _gfortran_transfer_character_write(gf_dt* dt, const char* p, std::size_t len) {
  if (counted(dt, static_cast<std::int64_t>(len))) return;
  gf_batch b;
  b.chars(p, static_cast<std::uint32_t>(len));
  b.end(ZZ_T_MORE);
  send(dt, b);
}
GF_EXPORT void _gfortran_transfer_character(gf_dt* dt, char* p, std::size_t len) {
  _gfortran_transfer_character_write(dt, p, len);
}
GF_EXPORT void _gfortran_transfer_array_write(gf_dt* dt, const gf_array* a, int kind,
                                              std::size_t charlen) {
  transfer_array(dt, a, kind, static_cast<std::uint32_t>(charlen), false);
}
GF_EXPORT void _gfortran_transfer_array(gf_dt* dt, const gf_array* a, int kind,
                                        std::size_t charlen) {
  transfer_array(dt, a, kind, static_cast<std::uint32_t>(charlen), true);
}
