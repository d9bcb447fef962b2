// Namelist groups: _gfortran_st_set_nml_var and _gfortran_st_set_nml_var_dim
// describe each variable; the statement call then passes the group to the
// library as its descriptor stream (group name, then each variable's name
// and item).
//
// The variables are named before st_read / st_write, while the private
// area of the parameter block is not yet the bridge's, so they are kept in
// one pending list tagged with the block's address. No user code runs
// between those calls and the statement call, which takes the list over;
// a list left by a statement that never started is dropped by the next.
#include "gf_namelist.h"

#include <cstdlib>
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

struct nml_var {
  void* addr;
  const char* name;
  std::uint32_t name_len;
  std::int32_t kind;
  std::uint32_t elem_len;   // bytes of one element (the length of a string)
  std::int8_t type;
  std::int8_t rank;
  gf_dim dim[7];            // stride in elements, lower and upper bound
};

struct nml_list {
  const gf_dt* dt;
  nml_var* vars;
  std::uint32_t count, capacity;
};

nml_list g_pending = {nullptr, nullptr, 0, 0};

void drop(nml_list* l) {
  std::free(l->vars);
  *l = {nullptr, nullptr, 0, 0};
}

nml_var* add_var(const gf_dt* dt) {
  if (g_pending.dt != dt) drop(&g_pending);
  g_pending.dt = dt;
  if (g_pending.count == g_pending.capacity) {
    const std::uint32_t cap = g_pending.capacity ? 2 * g_pending.capacity : 8;
    void* p = std::realloc(g_pending.vars, cap * sizeof(nml_var));
    if (p == nullptr) return nullptr;
    g_pending.vars = static_cast<nml_var*>(p);
    g_pending.capacity = cap;
  }
  return &g_pending.vars[g_pending.count++];
}

// The descriptor stream of the group: a character item for every name,
// then the variable as a scalar or section item.
struct nml_stream {
  zz_u8* desc;
  zz_u32* args;
  std::uint32_t nd, na;
};

void put(nml_stream* s, zz_u8 type, zz_u8 form) {
  s->desc[s->nd++] = type;
  s->desc[s->nd++] = form;
}
void word(nml_stream* s, std::uintptr_t w) { s->args[s->na++] = static_cast<zz_u32>(w); }

void put_name(nml_stream* s, const char* name, std::uint32_t len) {
  put(s, ZZ_T_CHAR, ZZ_F_CHAR);
  word(s, len);
  word(s, reinterpret_cast<std::uintptr_t>(name));
}

void put_var(nml_stream* s, const nml_var& v) {
  put_name(s, v.name, v.name_len);
  const zz_u8 type = gf_type_code(v.type, v.kind);
  const std::uintptr_t addr = reinterpret_cast<std::uintptr_t>(v.addr);
  if (v.rank == 0) {
    if (type == ZZ_T_CHAR) {
      put(s, ZZ_T_CHAR, ZZ_F_CHAR);
      word(s, v.elem_len);
    } else {
      put(s, type, ZZ_F_REF);
    }
    word(s, addr);
    return;
  }
  put(s, type, type == ZZ_T_CHAR ? ZZ_F_SECTION_LEN : ZZ_F_SECTION);
  word(s, static_cast<std::uint32_t>(v.rank));
  word(s, addr);
  if (type == ZZ_T_CHAR) word(s, v.elem_len);
  for (int d = 0; d < v.rank; ++d) {
    word(s, static_cast<std::uint32_t>(v.dim[d].lbound));
    word(s, static_cast<std::uint32_t>(v.dim[d].ubound));
    word(s, static_cast<std::uint32_t>(v.dim[d].stride * static_cast<std::int32_t>(v.elem_len)));
  }
}

// Logical variables read by the library hold its true (-1); gfortran's
// code expects 1.
void normalize_logicals(const nml_list& l) {
  for (std::uint32_t i = 0; i < l.count; ++i) {
    const nml_var& v = l.vars[i];
    if (v.type != GF_BT_LOGICAL || v.elem_len == 0 || v.elem_len > 8) continue;
    std::uint64_t n = 1;
    for (int d = 0; d < v.rank; ++d)
      n *= v.dim[d].ubound >= v.dim[d].lbound ? v.dim[d].ubound - v.dim[d].lbound + 1 : 0;
    // Namelist variables are whole, contiguous variables.
    char* p = static_cast<char*>(v.addr);
    for (std::uint64_t k = 0; k < n; ++k, p += v.elem_len) {
      bool any = false;
      for (std::uint32_t b = 0; b < v.elem_len; ++b) any = any || p[b] != 0;
      std::memset(p, 0, v.elem_len);
      if (any) p[0] = 1;
    }
  }
}

}  // namespace

GF_EXPORT void _gfortran_st_set_nml_var(gf_dt* dt, void* addr, const char* name, int kind,
                                        std::size_t string_length, std::uint32_t elem_len,
                                        std::int32_t version, std::uint32_t rank_type_attr) {
  (void)version;
  nml_var* v = add_var(dt);
  if (v == nullptr) return;
  v->addr = addr;
  v->name = name;
  v->name_len = static_cast<std::uint32_t>(std::strlen(name));
  v->kind = kind;
  v->elem_len = string_length ? static_cast<std::uint32_t>(string_length) : elem_len;
  v->rank = static_cast<std::int8_t>(rank_type_attr & 0xFF);
  v->type = static_cast<std::int8_t>((rank_type_attr >> 8) & 0xFF);
  if (v->rank < 0 || v->rank > 7) v->rank = 0;
  std::memset(v->dim, 0, sizeof v->dim);
}

GF_EXPORT void _gfortran_st_set_nml_var_dim(gf_dt* dt, int n_dim, std::int32_t stride,
                                            std::int32_t lbound, std::int32_t ubound) {
  if (g_pending.dt != dt || g_pending.count == 0 || n_dim < 0 || n_dim > 6) return;
  g_pending.vars[g_pending.count - 1].dim[n_dim] = {stride, lbound, ubound};
}

zz_i32 gf_namelist_statement(gf_dt* dt, zz_stmt_block* blk, zz_u32 cw, bool reading) {
  nml_list list = g_pending.dt == dt ? g_pending : nml_list{nullptr, nullptr, 0, 0};
  if (g_pending.dt == dt) g_pending = {nullptr, nullptr, 0, 0};
  // Per variable: two 2-byte descriptors; at most 2 + 3 + 3 * 7 words.
  const std::uint32_t n = list.count + 1;
  nml_stream s{static_cast<zz_u8*>(std::malloc(4 * n + 2)),
               static_cast<zz_u32*>(std::malloc(sizeof(zz_u32) * 26 * n)), 0, 0};
  zz_i32 r;
  if (s.desc == nullptr || s.args == nullptr) {
    r = 41;   // insufficient virtual memory
    if (!(cw & zz_cw::ERR_OR_IOSTAT)) __FF_puterr(r, "insufficient virtual memory\r\n", 0);
  } else {
    put_name(&s, dt->namelist_name, static_cast<std::uint32_t>(dt->namelist_name_len));
    for (std::uint32_t i = 0; i < list.count; ++i) put_var(&s, list.vars[i]);
    put(&s, ZZ_T_END, 0);
    const zz_i32 unit = dt->common.unit;
    r = reading ? for_read_seq_nml(blk, unit, cw, s.desc, s.args, ZZ_EXTRA_BUFFERED_DEFAULT)
                : for_write_seq_nml(blk, unit, cw, s.desc, s.args, ZZ_EXTRA_BUFFERED_DEFAULT);
    if (reading) normalize_logicals(list);
  }
  std::free(s.desc);
  std::free(s.args);
  drop(&list);
  return r;
}
