// The VAX F, D, G and H formats: 16-bit little-endian words, the
// high-order word first, a hidden leading bit and no infinities.
#include "cvt/cvt_foreign_form.h"
#include "for_cvt_foreign.h"

using namespace cvt_foreign;

CVT_FOREIGN_DEFINE(cvt_vax_f_to_ieee_single, kSideVaxF, kSideS)
CVT_FOREIGN_DEFINE(cvt_vax_d_to_ieee_double, kSideVaxD, kSideT)
CVT_FOREIGN_DEFINE(cvt_vax_g_to_ieee_double, kSideVaxG, kSideT)
CVT_FOREIGN_DEFINE(cvt_vax_h_to_ieee_double, kSideVaxH, kSideT)
CVT_FOREIGN_DEFINE(cvt_ieee_single_to_vax_f, kSideS, kSideVaxF)
CVT_FOREIGN_DEFINE(cvt_ieee_double_to_vax_d, kSideT, kSideVaxD)
CVT_FOREIGN_DEFINE(cvt_ieee_double_to_vax_g, kSideT, kSideVaxG)
CVT_FOREIGN_DEFINE(cvt_ieee_double_to_vax_h, kSideT, kSideVaxH)
