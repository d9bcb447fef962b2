// SUM, PRODUCT, MAXVAL and MINVAL with a DIM argument. Each entry takes the
// result descriptor, the rank of ARRAY, the ARRAY descriptor and DIM (by
// value); the masked MAXVAL and MINVAL entries take one ignored word and the
// MASK descriptor (null for no mask) after them. The result is a new
// contiguous array temporary from the library's allocator, never freed by
// the library; bad DIM, a MASK of another shape and a failed allocation are
// severe reports that end the process.
#pragma once

#include <cstdint>

#include "for_array_desc.h"
#include "for_types.h"

#define FOR_REDUCE_ENTRY(name) \
  FOR_EXPORT void name(for_array_desc* result, std::int32_t rank, const for_array_desc* array, \
                       std::int32_t dim)
#define FOR_REDUCE_MASKED_ENTRY(name)                                                          \
  FOR_EXPORT void name(for_array_desc* result, std::int32_t rank, const for_array_desc* array, \
                       std::int32_t dim, std::int32_t unused, const for_array_desc* mask)

FOR_REDUCE_ENTRY(dimsum_r);
FOR_REDUCE_ENTRY(dimsum_d);
FOR_REDUCE_ENTRY(dimsum_c);
FOR_REDUCE_ENTRY(dimsum_dc);
FOR_REDUCE_ENTRY(dimprod_r);
FOR_REDUCE_ENTRY(dimprod_d);
FOR_REDUCE_ENTRY(dimprod_c);
FOR_REDUCE_ENTRY(dimprod_dc);
FOR_REDUCE_ENTRY(maxv_dim_r);
FOR_REDUCE_ENTRY(maxv_dim_d);
FOR_REDUCE_ENTRY(minv_dim_r);
FOR_REDUCE_ENTRY(minv_dim_d);

FOR_REDUCE_MASKED_ENTRY(m_l1_maxvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l2_maxvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l_maxvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l1_maxvd_d);
FOR_REDUCE_MASKED_ENTRY(m_l2_maxvd_d);
FOR_REDUCE_MASKED_ENTRY(m_l_maxvd_d);
FOR_REDUCE_MASKED_ENTRY(m_l1_minvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l2_minvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l_minvd_r);
FOR_REDUCE_MASKED_ENTRY(m_l1_minvd_d);
FOR_REDUCE_MASKED_ENTRY(m_l2_minvd_d);
FOR_REDUCE_MASKED_ENTRY(m_l_minvd_d);

#undef FOR_REDUCE_ENTRY
#undef FOR_REDUCE_MASKED_ENTRY
