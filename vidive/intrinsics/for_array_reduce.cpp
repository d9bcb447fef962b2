// SUM, PRODUCT, MAXVAL and MINVAL along one dimension of an array of rank 1
// to 7. Each entry checks MASK's shape and DIM, builds a contiguous result
// temporary of rank one less, sets every result element to the identity of
// the reduction and then walks ARRAY once in column-major order, folding
// each element into the result element its indices (without DIM) address.
#include "for_array_reduce.h"

#include <cstring>
#include <limits>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"

namespace {

// Every report of this module is raised with the intrinsics' context.
constexpr std::int32_t kContext = 16;

// The DIM errors of each reduction: DIM below 1, DIM above the rank.
struct dim_errors {
  for_cond_t low;
  for_cond_t high;
};
constexpr dim_errors kSumErrors = {0xC00002B9, FOR_S_SUMDIMRNK};
constexpr dim_errors kProdErrors = {0xC00002B4, 0xC00002B5};
constexpr dim_errors kMaxErrors = {0xC00002CC, 0xC00002CD};
constexpr dim_errors kMinErrors = {0xC00002DA, 0xC00002DB};

constexpr std::int32_t ff_index(for_cond_t code) {
  return static_cast<std::int32_t>(code - FOR_MSG_FF_FIRST_CODE);
}
static_assert(ff_index(kMinErrors.high) < static_cast<std::int32_t>(FOR_MSG_FF_COUNT));
static_assert(ff_index(FOR_S_SHAMISDIM) < static_cast<std::int32_t>(FOR_MSG_FF_COUNT));

// An extent below zero describes an empty dimension.
std::int32_t elements_along(std::int32_t extent) { return extent < 0 ? 0 : extent; }

// Everything the walk needs, with every missing dimension of extent 1 and
// stride 0. Addresses are kept as integers so that a negative stride may
// step before an element without leaving defined arithmetic.
struct walk_plan {
  std::int32_t extent[FOR_ARRAY_MAX_RANK];
  std::uint32_t array_stride[FOR_ARRAY_MAX_RANK];
  std::uint32_t mask_stride[FOR_ARRAY_MAX_RANK];
  std::uint32_t result_stride[FOR_ARRAY_MAX_RANK];
  std::uintptr_t array;
  std::uintptr_t mask;
  std::uintptr_t result;
  std::int32_t mask_width;  // 0 for no mask, else 1, 2 or 4 bytes
};

// Compares ARRAY's extents with MASK's along every dimension of ARRAY.
bool shapes_agree(std::int32_t rank, const for_array_desc* array, const for_array_desc* mask) {
  for (std::int32_t k = 0; k < rank; ++k) {
    if (array->dim[k].extent != mask->dim[k].extent) {
      __FF_error(ff_index(FOR_S_SHAMISDIM), kContext, k + 1, array->dim[k].extent,
                 mask->dim[k].extent);
      return false;
    }
  }
  return true;
}

bool dim_in_range(const dim_errors& errors, std::int32_t rank, std::int32_t dim) {
  if (dim < 1) {
    __FF_error(ff_index(errors.low), kContext, dim);
    return false;
  }
  if (dim > rank) {
    __FF_error(ff_index(errors.high), kContext, dim, rank);
    return false;
  }
  return true;
}

// Fills in the result descriptor (the extents of ARRAY other than DIM,
// contiguous strides) and obtains its storage. The byte count is checked
// against the 32-bit range; a count the allocator cannot give is reported
// as out of memory.
bool build_result(for_array_desc* result, std::int32_t rank, const for_array_desc* array,
                  std::int32_t dim, std::uint32_t elem_size) {
  std::uint64_t bytes = elem_size;
  std::int32_t out = 0;
  for (std::int32_t k = 0; k < rank; ++k) {
    if (k == dim - 1) continue;
    std::int32_t n = elements_along(array->dim[k].extent);
    result->dim[out].extent = n;
    result->dim[out].stride = static_cast<std::int32_t>(bytes);
    bytes = n == 0 || bytes == 0 ? 0 : bytes * static_cast<std::uint64_t>(n);
    if (bytes > std::numeric_limits<std::int32_t>::max()) bytes = UINT64_MAX;
    ++out;
  }
  void* block = nullptr;
  if (bytes > std::numeric_limits<std::uint32_t>::max() ||
      for__get_vm(static_cast<std::uint32_t>(bytes), 0, &block) != FOR_S_SUCCESS) {
    __FF_error(ff_index(FOR_S_ARRTMPMEM), kContext);
    return false;
  }
  result->base = block;
  result->reserved4 = 0;
  result->reserved12 = 0;
  result->flags = FOR_ARRAY_RESULT_FLAGS;
  result->reserved14 = 0;
  result->rank = rank - 1;
  return true;
}

walk_plan plan_walk(const for_array_desc* result, std::int32_t rank, const for_array_desc* array,
                    std::int32_t dim, const for_array_desc* mask, std::int32_t mask_width) {
  walk_plan p{};
  p.array = reinterpret_cast<std::uintptr_t>(array->base);
  p.result = reinterpret_cast<std::uintptr_t>(result->base);
  p.mask = mask ? reinterpret_cast<std::uintptr_t>(mask->base) : 0;
  p.mask_width = mask ? mask_width : 0;
  std::int32_t out = 0;
  for (std::int32_t k = 0; k < FOR_ARRAY_MAX_RANK; ++k) {
    p.extent[k] = k < rank ? elements_along(array->dim[k].extent) : 1;
    if (k >= rank) continue;
    p.array_stride[k] = static_cast<std::uint32_t>(array->dim[k].stride);
    if (mask) p.mask_stride[k] = static_cast<std::uint32_t>(mask->dim[k].stride);
    if (k != dim - 1) p.result_stride[k] = static_cast<std::uint32_t>(result->dim[out++].stride);
  }
  return p;
}

bool mask_set(std::uintptr_t at, std::int32_t width) {
  const void* src = reinterpret_cast<const void*>(at);
  if (width == 1) return *static_cast<const std::uint8_t*>(src) != 0;
  if (width == 2) {
    std::uint16_t v;
    std::memcpy(&v, src, sizeof v);
    return v != 0;
  }
  std::uint32_t v;
  std::memcpy(&v, src, sizeof v);
  return v != 0;
}

// Visits every element of ARRAY, first index fastest, and folds each one
// whose MASK element is set into its result element.
template <class Op>
void walk(const walk_plan& p) {
  for (std::int32_t n : p.extent)
    if (n == 0) return;
  std::int32_t index[FOR_ARRAY_MAX_RANK] = {};
  std::uintptr_t a = p.array, m = p.mask, r = p.result;
  for (;;) {
    if (p.mask_width == 0 || mask_set(m, p.mask_width)) Op::fold(r, a);
    std::int32_t k = 0;
    for (; k < FOR_ARRAY_MAX_RANK; ++k) {
      a += p.array_stride[k];
      m += p.mask_stride[k];
      r += p.result_stride[k];
      if (++index[k] < p.extent[k]) break;
      std::uint32_t n = static_cast<std::uint32_t>(p.extent[k]);
      a -= p.array_stride[k] * n;
      m -= p.mask_stride[k] * n;
      r -= p.result_stride[k] * n;
      index[k] = 0;
    }
    if (k == FOR_ARRAY_MAX_RANK) return;
  }
}

// The element of a kind: one real part, or the real and imaginary parts.
template <class Real, int Parts>
struct element {
  Real part[Parts];
  static element load(std::uintptr_t at) {
    element e;
    std::memcpy(&e, reinterpret_cast<const void*>(at), sizeof e);
    return e;
  }
  void store(std::uintptr_t at) const { std::memcpy(reinterpret_cast<void*>(at), this, sizeof *this); }
};

template <class Real, int Parts>
struct sum_op {
  using elem = element<Real, Parts>;
  static elem identity() { return elem{}; }
  static void fold(std::uintptr_t r, std::uintptr_t a) {
    elem acc = elem::load(r), e = elem::load(a);
    for (int i = 0; i < Parts; ++i) acc.part[i] = acc.part[i] + e.part[i];
    acc.store(r);
  }
};

template <class Real, int Parts>
struct prod_op {
  using elem = element<Real, Parts>;
  static elem identity() {
    elem one{};
    one.part[0] = 1;
    return one;
  }
  static void fold(std::uintptr_t r, std::uintptr_t a) {
    elem acc = elem::load(r), e = elem::load(a);
    if constexpr (Parts == 1) {
      acc.part[0] = acc.part[0] * e.part[0];
    } else {
      Real re = acc.part[0] * e.part[0] - acc.part[1] * e.part[1];
      Real im = acc.part[0] * e.part[1] + acc.part[1] * e.part[0];
      acc.part[0] = re;
      acc.part[1] = im;
    }
    acc.store(r);
  }
};

// MAXVAL and MINVAL: an element replaces the result only when it compares
// strictly greater (smaller), so a NaN never replaces.
template <class Real, bool Max>
struct extreme_op {
  using elem = element<Real, 1>;
  static elem identity() {
    Real huge = std::numeric_limits<Real>::max();
    return elem{{Max ? -huge : huge}};
  }
  static void fold(std::uintptr_t r, std::uintptr_t a) {
    elem acc = elem::load(r), e = elem::load(a);
    if (Max ? e.part[0] > acc.part[0] : e.part[0] < acc.part[0]) e.store(r);
  }
};

template <class Op>
void fill_identity(const for_array_desc* result) {
  std::uint32_t count = 1;
  for (std::int32_t k = 0; k < result->rank; ++k)
    count *= static_cast<std::uint32_t>(result->dim[k].extent);
  auto at = reinterpret_cast<std::uintptr_t>(result->base);
  const auto one = Op::identity();
  for (std::uint32_t i = 0; i < count; ++i) one.store(at + i * sizeof one);
}

// The whole reduction. A rank beyond the descriptor's seven dimensions is
// not something compiled code passes; it is reported as a consistency
// failure before any dimension is read.
template <class Op>
void reduce(const dim_errors& errors, for_array_desc* result, std::int32_t rank,
            const for_array_desc* array, std::int32_t dim, const for_array_desc* mask,
            std::int32_t mask_width) {
  if (rank > FOR_ARRAY_MAX_RANK) {
    FOR_BUG_CHECK("for_array_reduce");
    return;
  }
  if (mask && !shapes_agree(rank, array, mask)) return;
  if (!dim_in_range(errors, rank, dim)) return;
  using elem = decltype(Op::identity());
  if (!build_result(result, rank, array, dim, sizeof(elem))) return;
  fill_identity<Op>(result);
  walk<Op>(plan_walk(result, rank, array, dim, mask, mask_width));
}

using sum_r = sum_op<float, 1>;
using sum_d = sum_op<double, 1>;
using sum_c = sum_op<float, 2>;
using sum_dc = sum_op<double, 2>;
using prod_r = prod_op<float, 1>;
using prod_d = prod_op<double, 1>;
using prod_c = prod_op<float, 2>;
using prod_dc = prod_op<double, 2>;
using max_r = extreme_op<float, true>;
using max_d = extreme_op<double, true>;
using min_r = extreme_op<float, false>;
using min_d = extreme_op<double, false>;

}  // namespace

#define FOR_REDUCE_DEFINE(name, op, errors)                                                  \
  FOR_EXPORT void name(for_array_desc* result, std::int32_t rank, const for_array_desc* array, \
                       std::int32_t dim) {                                                     \
    reduce<op>(errors, result, rank, array, dim, nullptr, 0);                                  \
  }
#define FOR_REDUCE_DEFINE_MASKED(name, op, errors, width)                                    \
  FOR_EXPORT void name(for_array_desc* result, std::int32_t rank, const for_array_desc* array, \
                       std::int32_t dim, std::int32_t, const for_array_desc* mask) {           \
    reduce<op>(errors, result, rank, array, dim, mask, width);                                 \
  }

FOR_REDUCE_DEFINE(dimsum_r, sum_r, kSumErrors)
FOR_REDUCE_DEFINE(dimsum_d, sum_d, kSumErrors)
FOR_REDUCE_DEFINE(dimsum_c, sum_c, kSumErrors)
FOR_REDUCE_DEFINE(dimsum_dc, sum_dc, kSumErrors)
FOR_REDUCE_DEFINE(dimprod_r, prod_r, kProdErrors)
FOR_REDUCE_DEFINE(dimprod_d, prod_d, kProdErrors)
FOR_REDUCE_DEFINE(dimprod_c, prod_c, kProdErrors)
FOR_REDUCE_DEFINE(dimprod_dc, prod_dc, kProdErrors)
FOR_REDUCE_DEFINE(maxv_dim_r, max_r, kMaxErrors)
FOR_REDUCE_DEFINE(maxv_dim_d, max_d, kMaxErrors)
FOR_REDUCE_DEFINE(minv_dim_r, min_r, kMinErrors)
FOR_REDUCE_DEFINE(minv_dim_d, min_d, kMinErrors)

FOR_REDUCE_DEFINE_MASKED(m_l1_maxvd_r, max_r, kMaxErrors, 1)
FOR_REDUCE_DEFINE_MASKED(m_l2_maxvd_r, max_r, kMaxErrors, 2)
FOR_REDUCE_DEFINE_MASKED(m_l_maxvd_r, max_r, kMaxErrors, 4)
FOR_REDUCE_DEFINE_MASKED(m_l1_maxvd_d, max_d, kMaxErrors, 1)
FOR_REDUCE_DEFINE_MASKED(m_l2_maxvd_d, max_d, kMaxErrors, 2)
FOR_REDUCE_DEFINE_MASKED(m_l_maxvd_d, max_d, kMaxErrors, 4)
FOR_REDUCE_DEFINE_MASKED(m_l1_minvd_r, min_r, kMinErrors, 1)
FOR_REDUCE_DEFINE_MASKED(m_l2_minvd_r, min_r, kMinErrors, 2)
FOR_REDUCE_DEFINE_MASKED(m_l_minvd_r, min_r, kMinErrors, 4)
FOR_REDUCE_DEFINE_MASKED(m_l1_minvd_d, min_d, kMinErrors, 1)
FOR_REDUCE_DEFINE_MASKED(m_l2_minvd_d, min_d, kMinErrors, 2)
FOR_REDUCE_DEFINE_MASKED(m_l_minvd_d, min_d, kMinErrors, 4)
