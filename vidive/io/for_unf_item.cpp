// Elements, CONVERT conversion and straight writes of the unformatted
// statements.
#include "for_unf_item.h"

#include "for_catalog.h"
#include "for_diags.h"
#include "for_put.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

// The foreign-format kinds FDX and FGX keep REAL(4) in VAX F and REAL(8) in
// VAX D or VAX G, as VAXD and VAXG do.
std::uint32_t table_kind(std::uint8_t convert) {
  switch (convert) {
    case FOR_CONV_FDX: return FOR_CONV_VAXD;
    case FOR_CONV_FGX: return FOR_CONV_VAXG;
    default: return convert;
  }
}

void choose_conversion(const LUB* lub, std::uint8_t type, for_type_class cls, bool writing,
                       for_unf_plan* plan) {
  const bool big = (lub->mode_flags & lub_mode::BIG_ENDIAN_DATA) != 0;
  switch (cls) {
    case FOR_CLASS_INTEGER:
    case FOR_CLASS_UNSIGNED:
    case FOR_CLASS_LOGICAL: plan->reverse = big; return;
    case FOR_CLASS_REAL:
    case FOR_CLASS_COMPLEX: {
      const std::uint32_t kind = table_kind(lub->convert);
      const std::int32_t col = cvt_foreign_column_of(type);
      if (kind < static_cast<std::uint32_t>(CVT_FOREIGN_KIND_COUNT) && col != CVT_COL_NONE)
        plan->routine = writing ? cvt_foreign_write_table[col][kind] : cvt_foreign_read_table[col][kind];
      plan->reverse = kind == FOR_CONV_BYTE_ORDER && big;
      return;
    }
    default: return;  // CHARACTER is never converted
  }
}

// Whether the elements of a section follow each other without gaps: each
// dimension's stride is the size of everything the dimensions below it span.
bool section_contiguous(const for_item& item) {
  std::int64_t span = item.elem_len;
  for (int d = 0; d < item.rank; ++d) {
    const std::int32_t* dim = item.dims + 3 * d;
    const std::int64_t extent = std::int64_t{dim[1]} - dim[0] + 1;
    if (extent <= 0) return true;  // no elements at all
    if (extent > 1 && dim[2] != span) return false;
    span *= extent;
  }
  return true;
}

void reverse_bytes(std::uint8_t* p, std::uint32_t n) {
  for (std::uint32_t i = 0, j = n - 1; i < j; ++i, --j) {
    const std::uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

void conversion_failed() { for__report_error(FOR_S_FLOCONFAI, 0); }

}  // namespace

for_cond_t for__unf_plan_slow(const LUB* lub, const for_item& item, bool writing,
                              for_unf_plan* plan) {
  const for_type_info& t = for_type(item.type);
  const bool complex = t.cls == FOR_CLASS_COMPLEX;
  *plan = {complex ? item.elem_len / 2 : item.elem_len, false, complex, false, nullptr};
  if (lub->mode_flags & lub_mode::CONVERT_ACTIVE)
    choose_conversion(lub, item.type, t.cls, writing, plan);
  if (for__unf_converts(*plan) || !(item.rank == 0 || section_contiguous(item))) {
    // Converted elements are at most 16 bytes: a larger one is not a value
    // of a convertible type.
    if (for__unf_converts(*plan) && plan->elem > 16) return FOR_S_INVARGFOR;
    return FOR_S_SUCCESS;
  }
  const std::uint64_t total = item.count * item.elem_len;
  if (total > 0xFFFFFFFFu) return FOR_S_INVARGFOR;
  *plan = {static_cast<std::uint32_t>(total), true, false, false, nullptr};
  return FOR_S_SUCCESS;
}

void for__unf_convert_out(const for_unf_plan& plan, const void* in, void* out) {
  std::uint8_t* o = static_cast<std::uint8_t*>(out);
  if (plan.routine) {
    if (plan.routine(in, 0, out) != CVT_FOREIGN_NORMAL) conversion_failed();
  } else {
    std::memcpy(o, in, plan.elem);
  }
  if (plan.reverse) reverse_bytes(o, plan.elem);
}

void for__unf_convert_in(const for_unf_plan& plan, void* p) {
  std::uint8_t* v = static_cast<std::uint8_t*>(p);
  if (plan.reverse) reverse_bytes(v, plan.elem);
  if (plan.routine) {
    std::uint8_t tmp[16];
    std::memcpy(tmp, v, plan.elem);
    if (plan.routine(tmp, 0, v) != CVT_FOREIGN_NORMAL) conversion_failed();
  }
}

for_cond_t for__unf_write(LUB* lub, const void* p, std::uint32_t n) {
  if (n == 0) return FOR_S_SUCCESS;
  if (raw_write(lub, p, n) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  lub->status_flags &= ~lub_status::AFTER_ENDFILE;
  return FOR_S_SUCCESS;
}

for_cond_t for__unf_flush(LUB* lub) {
  if (raw_write(lub, nullptr, 0) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}

for_cond_t for__unf_truncate(LUB* lub) {
  if (!(lub->status_flags & lub_status::TRUNCATE)) return FOR_S_SUCCESS;
  lub->status_flags &= ~lub_status::TRUNCATE;
  if (!plat::set_end_of_file(lub->handle)) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}
