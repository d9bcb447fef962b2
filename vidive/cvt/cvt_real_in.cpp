// Text to IEEE real conversion (cvt_text_to_ieee_s, cvt_text_to_ieee_t):
// scans the field, works out the decimal exponent from the exponent, the
// decimal point or the implied places d and the scale factor k, and rounds
// the kept digits into the format.
#include <cstring>
#include <type_traits>

#include "cvt/real_parse.h"
#include "cvt/real_parse_plain.h"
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
  static bits_t convert(std::uint64_t d, int count, int x, bool truncate) {
    return short_to_single(d, count, x, truncate);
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
  static bits_t convert(std::uint64_t d, int count, int x, bool truncate) {
    return short_to_double(d, count, x, truncate);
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
// CVT_RIN_SCALE_WITH_EXP) or -k, less the decimal places (those read after a
// point, else d), plus the digits dropped after the 27th. 64-bit: counts come
// from fields of any length.
struct exponent_parts {
  bool has_exponent;
  std::int32_t exponent;  // with its sign
  bool point;
  std::int64_t places;
  std::int64_t dropped;
};

std::int64_t digit_exponent(const exponent_parts& e, std::int32_t k, std::int32_t d,
                            std::uint32_t opt) {
  std::int64_t exp = -static_cast<std::int64_t>(k);
  if (e.has_exponent) {
    exp = e.exponent;
    if (opt & CVT_RIN_SCALE_WITH_EXP) exp -= k;
  }
  return exp - (e.point ? e.places : d) + e.dropped;
}

// The statuses of a rounded magnitude, and the flush of subnormals.
template <class R>
outcome<R> rounded_result(typename R::bits_t mag, bool negative, std::uint32_t opt) {
  std::int32_t status = CVT_RIN_NORMAL;
  if (mag == R::kInf) {
    if (opt & CVT_RIN_OVERFLOW_ERROR) status = CVT_RIN_OVERFLOW;
  } else if (mag < R::kMinNormal) {
    if (opt & CVT_RIN_FLUSH_SUBNORMAL) mag = 0;
    if (opt & CVT_RIN_UNDERFLOW_ERROR) status = CVT_RIN_UNDERFLOW;
  }
  return {mag | (negative ? R::kSign : 0), status};
}

// D * 10^x for D of kept digits (given as groups or as a 64-bit integer).
template <class R, class Digits>
outcome<R> value_of(const Digits& digits, int kept, std::int64_t x, bool negative, std::uint32_t opt) {
  std::int64_t m = kept + x;
  if (m >= R::kMaxM || m <= R::kMinM) return out_of_range<R>(negative, m >= R::kMaxM, opt);
  bool truncate = (opt & CVT_RIN_TRUNCATE) != 0;
  typename R::bits_t mag;
  if constexpr (std::is_same_v<Digits, std::uint64_t>) {
    mag = R::convert(digits, kept, static_cast<int>(x), truncate);
  } else {
    mag = R::convert(digits, static_cast<int>(x), truncate);
  }
  return rounded_result<R>(mag, negative, opt);
}

template <class R>
outcome<R> numeric_result(const decimal_scan& s, std::int32_t k, std::int32_t d,
                          std::uint32_t opt) {
  if (s.digits.kept == 0) return {0, CVT_RIN_NORMAL};
  if (s.exp_huge) return out_of_range<R>(s.negative, !s.exp_negative, opt);
  exponent_parts e{s.has_exponent, s.exp_negative ? -s.exp_value : s.exp_value, s.point, s.places,
                   s.significant - s.digits.kept};
  return value_of<R>(s.digits, s.digits.kept, digit_exponent(e, k, d, opt), s.negative, opt);
}

template <class R>
outcome<R> plain_result(const plain_field& f, std::int32_t k, std::int32_t d, std::uint32_t opt) {
  exponent_parts e{f.has_exponent, f.exponent, f.point, f.places, 0};
  return value_of<R>(f.digits, f.count, digit_exponent(e, k, d, opt), f.negative, opt);
}

template <class R>
std::int32_t text_to_real(const char* text, std::int32_t length, std::int32_t k, std::int32_t d,
                          std::uint32_t options, typename R::bits_t* bits) {
  *bits = 0;
  if (length < 0) return CVT_RIN_NEG_LENGTH;
  if (length == 0) return CVT_RIN_NORMAL;
  std::uint32_t opt = options | CVT_RIN_ALWAYS;
  plain_field f;
  if (scan_plain(text, text + length, opt, &f)) {
    outcome<R> r = plain_result<R>(f, k, d, opt);
    *bits = r.bits;
    return r.status;
  }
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

namespace cvt_rin {

std::int32_t plain_to_real4(const plain_field& f, std::int32_t d, std::uint32_t* bits) {
  outcome<real4> r = plain_result<real4>(f, 0, d, CVT_RIN_ALWAYS);
  *bits = r.bits;
  return r.status;
}

std::int32_t plain_to_real8(const plain_field& f, std::int32_t d, std::uint64_t* bits) {
  outcome<real8> r = plain_result<real8>(f, 0, d, CVT_RIN_ALWAYS);
  *bits = r.bits;
  return r.status;
}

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

CVT_ALIAS(cvt__text_to_ieee_s, cvt_text_to_ieee_s);
CVT_ALIAS(cvt__text_to_ieee_t, cvt_text_to_ieee_t);
