// Namelist READ: the conversion of one value token into the type of its
// target, made once per value and then copied into every element the value
// is assigned to.
#include <cmath>
#include <cstring>

#include "for_catalog.h"
#include "for_cvt.h"
#include "for_cvt_real_in.h"
#include "io/for_rseq_nml_scan.h"

namespace {

constexpr for_io_fail conversion_error() { return for_io_failure(FOR_S_INPCONERR); }

// Keeps the low-order `size` bytes of v, which relies on little-endian byte order; `size` must not
// exceed 8. The memcpy lets p have any alignment.
void store_bits(char* p, std::uint32_t size, std::uint64_t v) { std::memcpy(p, &v, size); }

// For size 1 the limit is 128, so -128 to 127 pass. Eight bytes return early because they hold any
// int64 and the shift below would overflow.
bool signed_fits(std::int64_t v, std::uint32_t size) {
  if (size >= 8) return true;
  const std::int64_t lim = std::int64_t{1} << (size * 8 - 1);
  return v >= -lim && v < lim;
}

// The size test comes first so that the shift stays below 64 bits. For size 2, 65535 passes and
// 65536 does not.
bool unsigned_fits(std::uint64_t v, std::uint32_t size) {
  return size >= 8 || v < (std::uint64_t{1} << (size * 8));
}

std::int32_t length(std::uint32_t n) { return static_cast<std::int32_t>(n); }

// A logical word: true is -1, false 0.
std::int64_t logical_value(const nml_scan* s) {
  std::int32_t v = 0;
  cvt_text_to_boolean(s->text, length(s->len), 0x4000000, &v);
  return v;
}

// An integer constant into an integer or logical element.
for_io_fail store_integer(const nml_scan* s, char* p, std::uint32_t size, bool is_unsigned) {
  std::uint64_t bits = 0;
  bool ok;
  if (is_unsigned) {
    ok = cvt_text_to_unsigned64(s->text, length(s->len), 10, 0, &bits) == 0 && unsigned_fits(bits, size);
  } else {
    std::int64_t v = 0;
    ok = cvt_text_to_integer64(s->text, length(s->len), 0, &v) == 0 && signed_fits(v, size);
    // Negative values keep their two's complement form, so the low bytes that are stored are right
    // for each width.
    bits = static_cast<std::uint64_t>(v);
  }
  if (!ok) return conversion_error();
  store_bits(p, size, bits);
  return FOR_IO_OK;
}

// A real constant truncated toward zero into an integer or logical element.
for_io_fail store_truncated(const nml_scan* s, char* p, std::uint32_t size, bool is_unsigned) {
  double x = 0;
  if (cvt_text_to_ieee_t(s->text, length(s->len), 0, 0, 0, &x) != 0) return conversion_error();
  const double t = std::trunc(x);
  // The limits are powers of two and so exact in a double, even for 8 bytes: a signed 2-byte
  // target gives 32768, an unsigned one 65536.
  const double span = std::ldexp(1.0, static_cast<int>(size * 8) - (is_unsigned ? 0 : 1));
  // Testing the truncated value lets 32767.9 into a signed 2-byte target and turns -0.5 into an
  // unsigned 0. NaN and infinities fail the comparisons. This must come before the casts below,
  // which are undefined for a double out of range.
  const bool fits = is_unsigned ? (t >= 0 && t < span) : (t >= -span && t < span);
  if (!fits) return conversion_error();
  store_bits(p, size, is_unsigned ? static_cast<std::uint64_t>(t)
                                  : static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
  return FOR_IO_OK;
}

for_io_fail to_integer(const nml_scan* s, char* p, std::uint32_t size, bool is_unsigned) {
  switch (s->tok) {
    case NML_T_INT: return store_integer(s, p, size, is_unsigned);
    case NML_T_REAL: return store_truncated(s, p, size, is_unsigned);
    // No range check is needed: -1 sets all bits at every width, for unsigned targets too.
    case NML_T_LOGICAL: store_bits(p, size, static_cast<std::uint64_t>(logical_value(s))); return FOR_IO_OK;
    // Complex and string tokens end here; an integer target does not take the real part of a
    // complex constant.
    default: return conversion_error();
  }
}

// One real of 4 or 8 bytes from a numeric text.
for_io_fail real_from_text(const char* text, std::uint32_t len, char* p, std::uint32_t size) {
  // Sizes other than 4 are written as 8 bytes, so callers must pass only 4 or 8.
  std::int32_t st;
  if (size == 4) {
    std::uint32_t bits = 0;
    st = cvt__text_to_real4(text, length(len), 0, 0, 0, &bits);
    std::memcpy(p, &bits, 4);
  } else {
    std::uint64_t bits = 0;
    st = cvt__text_to_real8(text, length(len), 0, 0, 0, &bits);
    std::memcpy(p, &bits, 8);
  }
  // NaN and infinity count as successes. The bytes are stored before this test, so a failure still
  // changes the target.
  return (st == CVT_RIN_NORMAL || st == CVT_RIN_NAN || st == CVT_RIN_INFINITY) ? FOR_IO_OK
                                                                               : conversion_error();
}

for_io_fail to_real(const nml_scan* s, char* p, std::uint32_t size) {
  switch (s->tok) {
    case NML_T_INT: case NML_T_REAL: case NML_T_COMPLEX:   // a complex constant: its real part
      return real_from_text(s->text, s->len, p, size);
    case NML_T_LOGICAL: {
      const double v = logical_value(s) ? -1.0 : 0.0;
      if (size == 4) {
        const float v4 = static_cast<float>(v);
        std::memcpy(p, &v4, 4);
      } else {
        std::memcpy(p, &v, 8);
      }
      return FOR_IO_OK;
    }
    default: return conversion_error();
  }
}

// `part` is the size of one half: the real part goes to p, the imaginary part right after it.
// Logical tokens are refused here, although to_real takes them.
for_io_fail to_complex(const nml_scan* s, char* p, std::uint32_t part) {
  if (s->tok == NML_T_COMPLEX) {
    for_io_fail f = real_from_text(s->text, s->len, p, part);
    return f.failed() ? f : real_from_text(s->im, s->im_len, p + part, part);
  }
  if (s->tok != NML_T_INT && s->tok != NML_T_REAL) return conversion_error();
  // All-zero bytes are +0.0 in IEEE format.
  std::memset(p + part, 0, part);
  return real_from_text(s->text, s->len, p, part);
}

// Lets through only the types whose parts real_from_text can write; other real and complex types
// become conversion errors.
bool ieee(std::uint8_t type) {
  switch (type) {
    case FOR_TYPE_REAL4: case FOR_TYPE_REAL8: case FOR_TYPE_COMPLEX4: case FOR_TYPE_COMPLEX4_ALT:
    case FOR_TYPE_COMPLEX8: case FOR_TYPE_COMPLEX8_ALT: return true;
    default: return false;
  }
}

}  // namespace

// The target's class picks the converter, which then decides by token kind. The caller must handle
// null_value first: "3*," arrives as NML_T_COMPLEX with text still "3". The repeat count is not
// applied here.
for_io_fail nml_convert_value(const nml_scan* s, std::uint8_t type, std::uint32_t size, char* out) {
  const for_type_info& t = for_type(type);
  switch (t.cls) {
    case FOR_CLASS_INTEGER: case FOR_CLASS_LOGICAL: return to_integer(s, out, t.size, false);
    case FOR_CLASS_UNSIGNED: return to_integer(s, out, t.size, true);
    case FOR_CLASS_REAL: return ieee(type) ? to_real(s, out, t.size) : conversion_error();
    case FOR_CLASS_COMPLEX: return ieee(type) ? to_complex(s, out, size / 2) : conversion_error();
    default: return conversion_error();
  }
}
