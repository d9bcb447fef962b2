// Text to IEEE real conversion (cvt_text_to_ieee_s, cvt_text_to_ieee_t):
// scans the field, works out the decimal exponent from the exponent, the
// decimal point or the implied places d and the scale factor k, and rounds
// the kept digits into the format.
#include <cstring>

#include "cvt/real_parse.h"
#include "for_cvt_real_in.h"

namespace cvt_rin {
namespace {

// What one format needs beyond the decimal-to-binary step: its bit layout
// and the magnitudes m (value in [10^(m-1), 10^m)) that can give a finite,
// nonzero result.
struct real4 {
  using bits_t = std::uint32_t;
  static constexpr bits_t kSign = 0x80000000u;
  static constexpr bits_t kInf = 0x7F800000u;
  static constexpr bits_t kMinNormal = 0x00800000u;
  static constexpr bits_t kNaN = CVT_RIN_NAN_S;
  static constexpr int kMinM = -46, kMaxM = 40;  // exclusive
  static bits_t convert(const decimal_digits& dd, int x, bool truncate) {
    return decimal_to_single(dd, x, truncate);
  }
};

struct real8 {
  using bits_t = std::uint64_t;
  static constexpr bits_t kSign = 0x8000000000000000ull;
  static constexpr bits_t kInf = 0x7FF0000000000000ull;
  static constexpr bits_t kMinNormal = 0x0010000000000000ull;
  static constexpr bits_t kNaN = CVT_RIN_NAN_T;
  static constexpr int kMinM = -324, kMaxM = 310;  // exclusive
  static bits_t convert(const decimal_digits& dd, int x, bool truncate) {
    return decimal_to_double(dd, x, truncate);
  }
};

static_assert(real4::kMinM - kMaxKept + 1 >= kSingleMinX && real4::kMaxM - 2 <= kSingleMaxX);
static_assert(real8::kMinM - kMaxKept + 1 >= kDoubleMinX && real8::kMaxM - 2 <= kDoubleMaxX);

template <class R>
struct outcome {
  typename R::bits_t bits;
  std::int32_t status;
};

// The special words: the value, and status 3 when something follows them.
template <class R>
outcome<R> special_result(const decimal_scan& s, std::uint32_t opt) {
  bool inf = s.special == special_word::infinity;
  typename R::bits_t bits = inf ? (R::kInf | (s.negative ? R::kSign : 0)) : R::kNaN;
  std::int32_t status = CVT_RIN_NORMAL;
  if (s.trailing) {
    status = CVT_RIN_INVALID_CHAR;
  } else if (opt & CVT_RIN_SPECIAL_STATUS) {
    status = inf ? CVT_RIN_INFINITY : CVT_RIN_NAN;
  }
  return {bits, status};
}

template <class R>
outcome<R> out_of_range(bool negative, bool too_large, std::uint32_t opt) {
  typename R::bits_t sign = negative ? R::kSign : 0;
  if (too_large) {
    return {sign | R::kInf, (opt & CVT_RIN_OVERFLOW_ERROR) ? CVT_RIN_OVERFLOW : CVT_RIN_NORMAL};
  }
  return {sign, (opt & CVT_RIN_UNDERFLOW_ERROR) ? CVT_RIN_UNDERFLOW : CVT_RIN_NORMAL};
}

// The decimal exponent of the kept digits: the exponent read (less k with
// CVT_RIN_SCALE_WITH_EXP) or -k, less the decimal places, plus the digits
// dropped after the 27th. 64-bit: counts come from fields of any length.
std::int64_t digit_exponent(const decimal_scan& s, std::int32_t k, std::int32_t d,
                            std::uint32_t opt) {
  std::int64_t e = -static_cast<std::int64_t>(k);
  if (s.has_exponent) {
    e = s.exp_negative ? -s.exp_value : s.exp_value;
    if (opt & CVT_RIN_SCALE_WITH_EXP) e -= k;
  }
  std::int64_t places = s.point ? s.places : d;
  return e - places + (s.significant - s.digits.kept);
}

template <class R>
outcome<R> numeric_result(const decimal_scan& s, std::int32_t k, std::int32_t d,
                          std::uint32_t opt) {
  if (s.digits.kept == 0) return {0, CVT_RIN_NORMAL};
  if (s.exp_huge) return out_of_range<R>(s.negative, !s.exp_negative, opt);
  std::int64_t x = digit_exponent(s, k, d, opt);
  std::int64_t m = s.digits.kept + x;
  if (m >= R::kMaxM || m <= R::kMinM) return out_of_range<R>(s.negative, m >= R::kMaxM, opt);

  typename R::bits_t mag = R::convert(s.digits, static_cast<int>(x), (opt & CVT_RIN_TRUNCATE) != 0);
  std::int32_t status = CVT_RIN_NORMAL;
  if (mag == R::kInf) {
    if (opt & CVT_RIN_OVERFLOW_ERROR) status = CVT_RIN_OVERFLOW;
  } else if (mag < R::kMinNormal) {
    if (opt & CVT_RIN_FLUSH_SUBNORMAL) mag = 0;
    if (opt & CVT_RIN_UNDERFLOW_ERROR) status = CVT_RIN_UNDERFLOW;
  }
  return {mag | (s.negative ? R::kSign : 0), status};
}

template <class R>
std::int32_t text_to_real(const char* text, std::int32_t length, std::int32_t k, std::int32_t d,
                          std::uint32_t options, typename R::bits_t* bits) {
  *bits = 0;
  if (length < 0) return CVT_RIN_NEG_LENGTH;
  if (length == 0) return CVT_RIN_NORMAL;
  std::uint32_t opt = options | CVT_RIN_ALWAYS;
  decimal_scan s;
  scan_field(text, length, opt, &s);
  s.trailing = s.trailing && (opt & CVT_RIN_TRAILING_ERROR) != 0;
  outcome<R> r;
  if (s.special != special_word::none) {
    r = special_result<R>(s, opt);
  } else if (s.trailing) {
    r = {0, CVT_RIN_INVALID_CHAR};
  } else {
    r = numeric_result<R>(s, k, d, opt);
  }
  *bits = r.bits;
  return r.status;
}

}  // namespace
}  // namespace cvt_rin

std::int32_t cvt__text_to_real4(const char* text, std::int32_t length, std::int32_t k,
                                std::int32_t d, std::uint32_t options, std::uint32_t* bits) {
  return cvt_rin::text_to_real<cvt_rin::real4>(text, length, k, d, options, bits);
}

std::int32_t cvt__text_to_real8(const char* text, std::int32_t length, std::int32_t k,
                                std::int32_t d, std::uint32_t options, std::uint64_t* bits) {
  return cvt_rin::text_to_real<cvt_rin::real8>(text, length, k, d, options, bits);
}

FOR_EXPORT std::int32_t cvt_text_to_ieee_s(const char* text, std::int32_t length, std::int32_t k,
                                           std::int32_t d, std::uint32_t options, float* result) {
  std::uint32_t bits;
  std::int32_t status = cvt__text_to_real4(text, length, k, d, options, &bits);
  std::memcpy(result, &bits, sizeof bits);
  return status == CVT_RIN_NORMAL ? 0 : 1;
}

FOR_EXPORT std::int32_t cvt_text_to_ieee_t(const char* text, std::int32_t length, std::int32_t k,
                                           std::int32_t d, std::uint32_t options, double* result) {
  std::uint64_t bits;
  std::int32_t status = cvt__text_to_real8(text, length, k, d, options, &bits);
  std::memcpy(result, &bits, sizeof bits);
  return status == CVT_RIN_NORMAL ? 0 : 1;
}
