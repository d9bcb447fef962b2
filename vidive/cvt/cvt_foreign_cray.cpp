// The Cray 64-bit format, big-endian: sign, a 15-bit exponent biased by
// 0x4000 and a 48-bit fraction with an explicit leading bit.
#include "cvt/cvt_foreign_form.h"
#include "for_cvt_foreign.h"

using namespace cvt_foreign;

CVT_FOREIGN_DEFINE(cvt_cray_to_ieee_single, kSideCray, kSideS)
CVT_FOREIGN_DEFINE(cvt_cray_to_ieee_double, kSideCray, kSideT)
CVT_FOREIGN_DEFINE(cvt_ieee_single_to_cray, kSideS, kSideCray)
CVT_FOREIGN_DEFINE(cvt_ieee_double_to_cray, kSideT, kSideCray)
