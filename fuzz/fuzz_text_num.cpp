// The text-to-integer and text-to-real routines on arbitrary fields and
// options. Input: a selector byte, the option word, k and d, then the field.
//
// Reals: a field that the one-pass scanner takes (the fast path) is read
// again by the full scanner and rounded by the general decimal-to-binary
// step (the exact path); both must give the same bits. Every finite nonzero
// result is then checked against the exact value of the field: it is the
// correctly rounded (or truncated) neighbour.
// Integers: the 32-bit and 64-bit routines agree wherever a value fits both.
#include <cstdlib>
#include <cstring>

#include "cvt/real_parse.h"
#include "cvt/real_parse_plain.h"
#include "for_cvt.h"
#include "for_cvt_real_in.h"
#include "fuzz_input.h"

namespace {

using namespace cvt_rin;

struct Format {
  const binary_format& f;
  int min_x, max_x;
  int min_m, max_m;  // exclusive magnitudes that give a finite nonzero result
};
const Format kReal4{kSingle, kSingleMinX, kSingleMaxX, -46, 40};
const Format kReal8{kDouble, kDoubleMinX, kDoubleMaxX, -324, 310};

// The full scanner's reading of a numeric field as digits and exponent;
// false when it gives no finite nonzero value to round.
bool exact_reading(const char* text, std::int32_t length, std::int32_t k, std::int32_t d,
                   std::uint32_t opt, const Format& fm, decimal_digits* dd, int* x) {
  decimal_scan s;
  scan_field(text, length, opt, &s);
  if (s.special != special_word::none || (s.trailing && (opt & CVT_RIN_TRAILING_ERROR))) return false;
  if (s.digits.kept == 0 || s.exp_huge) return false;
  std::int64_t exp = -static_cast<std::int64_t>(k);
  if (s.has_exponent) {
    exp = s.exp_negative ? -s.exp_value : s.exp_value;
    if (opt & CVT_RIN_SCALE_WITH_EXP) exp -= k;
  }
  exp = exp - (s.point ? s.places : d) + (s.significant - s.digits.kept);
  const std::int64_t m = s.digits.kept + exp;
  if (m >= fm.max_m || m <= fm.min_m) return false;
  *dd = s.digits;
  *x = static_cast<int>(exp);
  return true;
}

std::uint64_t round_exact(const decimal_digits& dd, int x, const Format& fm, bool truncate) {
  return fm.f.precision == 24 ? decimal_to_single(dd, x, truncate) : decimal_to_double(dd, x, truncate);
}

// The magnitude bits mag (not infinity, nonzero or zero) are the rounded
// value of D * 10^x: checked with exact comparisons against the neighbours.
void check_rounding(const decimal_digits& dd, int x, const Format& fm, bool truncate,
                    std::uint64_t mag) {
  const int p = fm.f.precision;
  const std::uint64_t hidden = std::uint64_t{1} << (p - 1);
  const std::uint64_t inf = ((std::uint64_t{1} << fm.f.exp_bits) - 1) << (p - 1);
  if (mag > inf) std::abort();
  if (mag == inf) mag = inf;  // checked as the value past the largest
  const std::uint64_t biased = mag >> (p - 1);
  std::uint64_t mant = biased ? (mag & (hidden - 1)) | hidden : mag;
  const int e = fm.f.emin_ulp + (biased ? static_cast<int>(biased) - 1 : 0);
  // Upper threshold: the next value (truncating) or the halfway point.
  if (mag != inf) {
    const int up = truncate ? compare_exact(dd, x, mant + 1, e) : compare_exact(dd, x, 2 * mant + 1, e - 1);
    if (up >= 0) std::abort();
  }
  if (mag == 0) return;
  // Lower threshold: the value itself (truncating) or the halfway point to
  // the value below, whose spacing halves at a power of two.
  if (truncate) {
    if (mag != inf && compare_exact(dd, x, mant, e) < 0) std::abort();
    return;
  }
  const bool binade_low = mant == hidden && biased > 1;
  const int low = binade_low ? compare_exact(dd, x, 4 * mant - 1, e - 2)
                             : compare_exact(dd, x, 2 * mant - 1, e - 1);
  if (low < 0) std::abort();
}

template <class Bits>
void real_field(const char* text, std::int32_t length, std::int32_t k, std::int32_t d,
                std::uint32_t options, const Format& fm) {
  Bits bits;
  std::int32_t st;
  if constexpr (sizeof(Bits) == 4) st = cvt__text_to_real4(text, length, k, d, options, &bits);
  else st = cvt__text_to_real8(text, length, k, d, options, &bits);
  if (length <= 0) return;
  const std::uint32_t opt = options | CVT_RIN_ALWAYS;
  decimal_digits dd;
  int x;
  if (!exact_reading(text, length, k, d, opt, fm, &dd, &x)) return;
  const bool truncate = (opt & CVT_RIN_TRUNCATE) != 0;
  const Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
  std::uint64_t mag = bits & ~sign;
  plain_field pf;
  const bool plain = scan_plain(text, text + length, opt, &pf);
  const std::uint64_t exact = round_exact(dd, x, fm, truncate);
  // The statuses change the stored bits only by flushing subnormals.
  const std::uint64_t hidden = std::uint64_t{1} << (fm.f.precision - 1);
  std::uint64_t expect = exact;
  if ((opt & CVT_RIN_FLUSH_SUBNORMAL) && exact < hidden) expect = 0;
  if (plain && mag != expect) std::abort();  // fast path against exact path
  if (st == CVT_RIN_INVALID_CHAR) return;
  if (mag != expect) std::abort();
  check_rounding(dd, x, fm, truncate, exact);
}

void integer_field(const char* text, std::int32_t length, std::int32_t options, std::uint32_t radix) {
  std::int32_t v32;
  std::int64_t v64;
  const std::int32_t s32 = cvt_text_to_integer(text, length, options, &v32);
  const std::int32_t s64 = cvt_text_to_integer64(text, length, options, &v64);
  if (s64 == CVT_NORMAL && v64 >= INT32_MIN && v64 <= INT32_MAX && (s32 != CVT_NORMAL || v32 != v64))
    std::abort();
  if (s32 == CVT_NORMAL && (s64 != CVT_NORMAL || v64 != v32)) std::abort();
  std::uint32_t u32;
  std::uint64_t u64;
  const std::int32_t t32 = cvt_text_to_unsigned(text, length, static_cast<std::int32_t>(radix), options, &u32);
  const std::int32_t t64 = cvt_text_to_unsigned64(text, length, static_cast<std::int32_t>(radix), options, &u64);
  if (t64 == CVT_NORMAL && u64 <= UINT32_MAX && (t32 != CVT_NORMAL || u32 != u64)) std::abort();
  if (t32 == CVT_NORMAL && (t64 != CVT_NORMAL || u64 != u32)) std::abort();
  std::int32_t b32;
  std::int64_t b64;
  cvt_text_to_boolean(text, length, options, &b32);
  cvt_text_to_boolean64(text, length, options, &b64);
  unsigned char bytes[40];
  const std::int32_t count = 1 + static_cast<std::int32_t>(radix % 16);
  cvt_text_to_data(text, length, count, static_cast<std::int32_t>(radix), options & 0x53, bytes);
  cvt_text_to_data64(text, length, count, static_cast<std::int32_t>(radix), options & 0x53, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zf::Input in(data, size);
  const std::uint8_t pick = in.byte();
  const std::uint32_t options = in.u32();
  const auto k = static_cast<std::int32_t>(static_cast<std::int8_t>(in.byte()));
  const auto d = static_cast<std::int32_t>(in.byte() % 40);
  zf::Exact field(in.rest());
  const char* text = field.data;
  const auto length = static_cast<std::int32_t>(field.size);
  switch (pick % 3) {
    case 0: real_field<std::uint64_t>(text, length, k, d, options, kReal8); break;
    case 1: real_field<std::uint32_t>(text, length, k, d, options, kReal4); break;
    default: {
      static const std::uint32_t kRadix[] = {10, 2, 8, 16, 3, 0, 17};
      integer_field(text, length, static_cast<std::int32_t>(options & 0x2073),
                    kRadix[(pick / 3) % 7]);
    }
  }
  return 0;
}
