// Real output conversion: the field layout of F, E, D, EN, ES and G editing
// over the digit generators of real_digits.h. One algorithm serves both
// formats; a format supplies its decoder, its G precision and its own
// scale-factor arithmetic.
#include "for_cvt_real_out.h"

#include <cstring>

#include "cvt/cvt_digits.h"
#include "cvt/real_digits.h"
#include "for_alloc.h"

namespace cvt_ro {
namespace {

struct format_s {
  using value_type = float;
  using bits_type = std::uint32_t;
  static constexpr int G_DIGITS = 9;
  static int decode(bits_type b, rd_binary* v) { return rd_decode_s(b, v); }
  static constexpr float TEN = 10.0f;
  static constexpr float TENTH = 0.1f;  // 0x3DCCCCCD
  static constexpr float G_LIMIT = 10000000.0f;
};

struct format_t {
  using value_type = double;
  using bits_type = std::uint64_t;
  static constexpr int G_DIGITS = 17;
  static int decode(bits_type b, rd_binary* v) { return rd_decode_t(b, v); }
  static constexpr double TEN = 10.0;
  static constexpr double TENTH = 0.1;
  static constexpr double G_LIMIT = 10000000.0;
};

constexpr int STACK_SCRATCH = 192;  // holds d + 2 digits for d up to 64, w + 2 for w up to 61

enum form_kind { FORM_G, FORM_E, FORM_F, FORM_NONE };

// One conversion: the caller's arguments as the preparation leaves them.
struct field_job {
  char* out;  // the caller's field
  int w;      // its width
  int k, d, fmax, e;
  std::uint32_t opts, opts2;
  bool en;      // EN form: k follows the exponent
  char* buf;    // digit scratch
  rd_scaled scaled;  // the value as G editing's decision scaled it
};

// Runs of a field's characters. Most are shorter than 33: those take at
// most four overlapping stores of one fixed size rather than a library
// call; longer ones take the library routine.
inline void fill_run(char* p, char c, int n) {
  if (n <= 0) return;
  if (n > 32) {
    std::memset(p, c, static_cast<std::size_t>(n));
    return;
  }
  std::uint64_t v8 = 0x0101010101010101ull * static_cast<unsigned char>(c);
  std::uint32_t v4 = static_cast<std::uint32_t>(v8);
  if (n >= 16) {
    std::memcpy(p, &v8, 8);
    std::memcpy(p + 8, &v8, 8);
    std::memcpy(p + n - 16, &v8, 8);
    std::memcpy(p + n - 8, &v8, 8);
  } else if (n >= 8) {
    std::memcpy(p, &v8, 8);
    std::memcpy(p + n - 8, &v8, 8);
  } else if (n >= 4) {
    std::memcpy(p, &v4, 4);
    std::memcpy(p + n - 4, &v4, 4);
  } else {
    p[0] = c;
    p[n / 2] = c;
    p[n - 1] = c;
  }
}

inline void copy_run(char* to, const char* from, int n) {
  if (n <= 0) return;
  if (n > 32) {
    std::memcpy(to, from, static_cast<std::size_t>(n));
    return;
  }
  struct block16 {
    char c[16];
  };
  if (n >= 16) {
    block16 a, b;
    std::memcpy(&a, from, 16);
    std::memcpy(&b, from + n - 16, 16);
    std::memcpy(to, &a, 16);
    std::memcpy(to + n - 16, &b, 16);
  } else if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else {
    char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}

inline int abs_class(int cls) { return cls < 0 ? -cls : cls; }

int asterisks(const field_job& j, int status) {
  fill_run(j.out, '*', j.w);
  return status;
}

// "NaN" or "Infinity" with its sign, after one blank unless minimal width.
int special_text(const field_job& j, int cls) {
  bool nan = abs_class(cls) == RD_CLASS_NAN;
  const char* text = nan ? "NaN" : "Infinity";
  int len = nan ? 3 : 8;
  bool minus = !nan && cls < 0;
  int at = (j.opts & CVT_RO_MINIMAL) ? 0 : 1;
  int status = nan ? CVT_RO_NAN : CVT_RO_INFINITY;
  if (at + minus + len > j.w) return asterisks(j, status);
  if (minus) j.out[at++] = '-';
  copy_run(j.out + at, text, len);
  return status;
}

// Writes the optional leading zero and the sign in front of position p.
void put_lead(char* out, int p, bool zero_allowed, bool sign, bool minus) {
  if (zero_allowed && p > 0 && !(p == 1 && sign)) out[--p] = '0';
  if (sign) out[--p] = minus ? '-' : '+';
}

// Whether an F field overflows whatever its digits: rounding never lowers
// N, and N is at least its estimate, so a lower bound of the integer digits
// that does not fit means asterisks. A huge value thus costs no digits.
bool f_overflows(const field_job& j, int cls, const rd_binary& v, int fw) {
  if (abs_class(cls) != RD_CLASS_NORMAL) return false;
  long long n_low = rd_exp10_estimate(v);
  if (n_low < 1) return false;
  bool sign = cls < 0 || (j.opts & CVT_RO_PLUS);
  return (long long)j.d + 1 + sign + n_low > fw || (j.fmax != 0 && n_low > j.fmax);
}

// F form in the first fw positions of the field.
int f_form(field_job& j, int cls, const rd_binary& v, int fw) {
  if (j.d < 0 || (long long)j.d + 1 > fw) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  bool minus = cls < 0;
  // With the scaling G editing kept, the digits cost little and the check
  // after them decides alone.
  if (!j.scaled.valid && f_overflows(j, cls, v, fw)) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  rd_result r{};
  if (abs_class(cls) == RD_CLASS_ZERO) r.status = RD_ZERO;
  else if (j.scaled.valid) rd_digits_scaled(v, j.scaled, RD_FIXED, j.d, fw, j.buf, &r);
  else rd_digits(v, RD_FIXED, j.d, fw, j.buf, &r);
  if (r.status == RD_ZERO) {
    r.exp10 = 0;
    r.count = 0;
    fill_run(j.buf, '0', j.d);
    minus = minus && (j.opts2 & CVT_RO2_MINUS_ZERO);
  } else if (r.status != RD_DONE) {
    return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  }
  int N = r.exp10;
  bool sign = minus || (j.opts & CVT_RO_PLUS);
  long long req = (long long)j.d + 1 + sign + (N > 0 ? N : 0);
  if (N == 0 && req < fw) ++req;
  if (req > fw || (j.fmax != 0 && N > j.fmax)) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  int p = (j.opts & CVT_RO_MINIMAL) ? int(req) : fw;
  // The generator wrote exactly d + N digits: N before the point, or -N
  // zeros after it first.
  if (N > 0) {
    p -= j.d;
    copy_run(j.out + p, j.buf + N, j.d);
    j.out[--p] = '.';
    p -= N;
    copy_run(j.out + p, j.buf, N);
  } else {
    int lead = -N < j.d ? -N : j.d;
    p -= j.d;
    fill_run(j.out + p, '0', lead);
    copy_run(j.out + p + lead, j.buf, j.d - lead);
    j.out[--p] = '.';
  }
  put_lead(j.out, p, N <= 0, sign, minus);
  return CVT_RO_NORMAL;
}

inline int decimal_digits(int x) {
  if (x < 10) return 1;
  if (x < 100) return 2;
  if (x < 1000) return 3;
  int n = 4;
  for (x /= 10000; x > 0; x /= 10) ++n;
  return n;
}

// Writes the e digits of the exponent's magnitude ax leftwards from p,
// zeros in front; returns the new position.
inline int put_exponent(char* out, int p, int ax, int e) {
  std::uint32_t u = static_cast<std::uint32_t>(ax);
  if (e == 3 && u < 1000) {  // the common widths take no loop
    std::uint32_t h = u / 100;
    std::memcpy(out + p - 2, &cvt::kDigitPairs.text[2 * (u - 100 * h)], 2);
    out[p - 3] = char('0' + h);
    return p - 3;
  }
  if (e == 2 && u < 100) {
    std::memcpy(out + p - 2, &cvt::kDigitPairs.text[2 * u], 2);
    return p - 2;
  }
  for (; e >= 2; e -= 2, u /= 100) {
    p -= 2;
    std::memcpy(out + p, &cvt::kDigitPairs.text[2 * (u % 100)], 2);
  }
  if (e) out[--p] = char('0' + u % 10);
  return p;
}

// EN: the scale factor follows the exponent; the digits shortened by 3 - k
// are rounded again on their decimal digits.
void en_adjust(field_job& j, bool zero, int* N, long long* K, bool* carry) {
  if (zero) {
    j.k = 1;
    *N = 1;
  } else {
    j.k = ((*N % 3) + 3) % 3;
    if (j.k == 0) j.k = 3;
  }
  if (j.k == 3) return;
  int drop = 3 - j.k;
  *K -= drop;
  j.d -= drop;
  if (zero || j.buf[*K] < '5') return;
  long long i = *K - 1;
  while (i >= 0 && j.buf[i] == '9') j.buf[i--] = '0';
  if (i >= 0) ++j.buf[i];
  else *carry = true;
}

// E form (D, EN, ES) over the whole field.
int e_form(field_job& j, int cls, const rd_binary& v) {
  int fw = j.w;
  if (j.d < 1 && j.k < 1) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  long long K = j.k <= 0 ? (long long)j.d + j.k : (long long)j.d + 1;
  if (K < 1 || (long long)j.d + 1 > fw) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  bool minus = cls < 0;
  bool zero = abs_class(cls) == RD_CLASS_ZERO;
  rd_result r{};
  if (!zero) {
    if (j.scaled.valid) rd_digits_scaled(v, j.scaled, RD_SIGNIFICANT, int(K), 0, j.buf, &r);
    else rd_digits(v, RD_SIGNIFICANT, int(K), 0, j.buf, &r);
    if (r.status != RD_DONE) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  }
  int N = r.exp10;
  if (zero) {
    j.k = 0;
    N = 0;
    minus = minus && (j.opts2 & CVT_RO2_MINUS_ZERO);
  }
  bool carry = false;
  if (j.en) en_adjust(j, zero, &N, &K, &carry);
  int x = N - j.k;
  int c = decimal_digits(x < 0 ? -x : x);
  bool letter = true;
  int e = j.e;
  if (!(j.opts & CVT_RO_FIXED_EXP)) {
    if (e == 0 && c > 2) letter = false;
    if (e < c) e = c > 2 ? c : 2;
  } else if (e < c) {
    return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  }
  if (j.k > 0 && j.d - j.k + 1 < 0) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  bool sign = minus || (j.opts & CVT_RO_PLUS);
  int small = 2 + (j.k > 0) + letter + sign + carry;
  long long req = (long long)e + j.d + small;
  if (req > fw) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  int p = fw;
  if (j.opts & CVT_RO_MINIMAL) p = int(req) + (zero && j.k <= 0 && req < fw);
  int ax = x < 0 ? -x : x;
  p = put_exponent(j.out, p, ax, e);
  j.out[--p] = x >= 0 ? '+' : '-';
  if (letter) j.out[--p] = (j.opts & CVT_RO_D_LETTER) ? 'D' : 'E';
  if (zero) fill_run(j.buf, '0', j.d + 1);  // k is now 0 (or 1 for EN)
  if (j.k > 0) {  // K = d + 1 digits: k before the point
    p -= j.d - j.k + 1;
    copy_run(j.out + p, j.buf + j.k, j.d - j.k + 1);
    j.out[--p] = '.';
    p -= j.k;
    copy_run(j.out + p, j.buf, j.k);
  } else {  // K = d + k digits after -k zeros
    p -= j.d;
    fill_run(j.out + p, '0', -j.k);
    copy_run(j.out + p - j.k, j.buf, j.d + j.k);
    j.out[--p] = '.';
  }
  if (carry) j.out[--p] = '1';
  put_lead(j.out, p, j.k <= 0 && !carry, sign, minus);
  return CVT_RO_NORMAL;
}

// The number of blanks that follow a G value written in F form.
inline int g_blanks(const field_job& j) { return j.e > 0 ? j.e + 2 : 4; }

// G editing: F or E. Returns the form; for F also the narrowed width.
template <class Fmt>
form_kind g_decide(field_job& j, int cls, const rd_binary& v, typename Fmt::value_type x, int* fw,
                   int* status) {
  *status = CVT_RO_NORMAL;
  if (abs_class(cls) == RD_CLASS_ZERO) {
    if (!(j.opts & CVT_RO_G_F90_ZERO)) return FORM_E;
    j.k = 0;
    if (j.opts2 & CVT_RO2_SIMPLE_G) return FORM_F;
    if (--j.d < 0) {
      *status = CVT_RO_OUTPUT_OVERFLOW;
      return FORM_NONE;
    }
    *fw = j.w - g_blanks(j);
    return FORM_F;
  }
  if ((j.opts2 & CVT_RO2_SIMPLE_G) && !(j.opts & CVT_RO_G_F90_ZERO)) {
    typename Fmt::value_type a = x < 0 ? -x : x;
    if (a >= 1 && a < Fmt::G_LIMIT) {
      j.k = 0;
      return FORM_F;
    }
    return FORM_E;
  }
  if (j.d < 0) return FORM_E;
  int p = j.d + 2 > Fmt::G_DIGITS ? j.d + 2 : Fmt::G_DIGITS;
  int np;
  if (rd_g_exponent(v, p, j.d, j.w, j.buf, &np, &j.scaled) != RD_DONE || np < 0 || np > j.d) return FORM_E;
  j.d -= np;
  j.k = 0;
  *fw = j.w - g_blanks(j);
  return FORM_F;
}

// F form's scale factor: the value times 10 (or 0.1) k times, each product
// rounded to the value's own format.
template <class Fmt>
typename Fmt::value_type apply_scale(typename Fmt::value_type x, int k) {
  using T = typename Fmt::value_type;
  for (; k > 0; --k) {
    x = T(x * Fmt::TEN);
    if (x - x != 0) break;  // infinity: further products change nothing
  }
  for (; k < 0; ++k) {
    x = T(x * Fmt::TENTH);
    if (x == 0) break;
  }
  return x;
}

template <class Fmt>
int layout(field_job& j, typename Fmt::bits_type bits) {
  using T = typename Fmt::value_type;
  form_kind form;
  if (j.opts & CVT_RO_ES_FORM) {
    form = FORM_E;
    j.k = 1;
  } else if (j.opts & CVT_RO_EN_FORM) {
    form = FORM_E;
    j.en = true;
    j.k = 3;
    j.d += 2;
  } else {
    static constexpr form_kind by_bits[4] = {FORM_G, FORM_E, FORM_F, FORM_NONE};
    form = by_bits[j.opts & 3];
  }
  rd_binary v{};
  int cls = Fmt::decode(bits, &v);
  fill_run(j.out, ' ', j.w);
  int acls = abs_class(cls);
  if (acls == RD_CLASS_NAN || acls == RD_CLASS_INFINITY) return special_text(j, cls);
  if (acls == RD_CLASS_SUBNORMAL) form = FORM_E;
  if (form == FORM_NONE) return asterisks(j, CVT_RO_NO_FORM);
  T x;
  std::memcpy(&x, &bits, sizeof x);
  int fw = j.w;
  if (form == FORM_G) {
    int status;
    form = g_decide<Fmt>(j, cls, v, x, &fw, &status);
    if (form == FORM_NONE) return asterisks(j, status);
  }
  if (form == FORM_E) return e_form(j, cls, v);
  if (j.k != 0) {
    x = apply_scale<Fmt>(x, j.k);
    std::memcpy(&bits, &x, sizeof x);
    cls = Fmt::decode(bits, &v);
    if (abs_class(cls) == RD_CLASS_INFINITY) return asterisks(j, CVT_RO_OUTPUT_OVERFLOW);
  }
  return f_form(j, cls, v, fw);
}

// The scratch buffer: on the stack unless d or w is large, as the
// conversion's interface promises; a failed heap request leaves the field
// untouched.
template <class Fmt>
[[gnu::always_inline]] inline int convert(const void* value, int w, int k, int d, int fmax, int e, std::uint32_t opts, char* out,
            std::uint32_t opts2) {
  if (w < 0) return CVT_RO_OUTPUT_OVERFLOW;
  typename Fmt::bits_type bits;
  std::memcpy(&bits, value, sizeof bits);
  char stack_buf[STACK_SCRATCH];
  void* heap = nullptr;
  field_job j{out, w, k, d, fmax, e, opts, opts2, false, stack_buf, {false, 0, 0, 0}};
  static_assert(Fmt::G_DIGITS <= 64);
  if (d > 62 || w > 61) {  // more than 64 digits (d + 2) or 63 (w + 2)
    long long digits = (long long)d + 2 > Fmt::G_DIGITS ? (long long)d + 2 : Fmt::G_DIGITS;
    long long width = (long long)w + 2;
    long long size = 2 * (digits > width ? digits : width) + 4;
    if (size > 0x7FFFFFFF || for__get_vm(std::uint32_t(size), 0, &heap) != FOR_S_SUCCESS)
      return CVT_RO_OUTPUT_OVERFLOW;
    j.buf = static_cast<char*>(heap);
  }
  int status = layout<Fmt>(j, bits);
  if (heap) for__free_vm(heap);
  return status;
}

}  // namespace
}  // namespace cvt_ro

FOR_EXPORT int cvt_ieee_s_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out, int, std::uint32_t opts2) {
  return cvt_ro::convert<cvt_ro::format_s>(value, w, k, d, fmax, e, opts, out, opts2);
}

FOR_EXPORT int cvt_ieee_t_to_text_ex(const void* value, int w, int k, int d, int fmax, int e,
                                     std::uint32_t opts, char* out, int, std::uint32_t opts2) {
  return cvt_ro::convert<cvt_ro::format_t>(value, w, k, d, fmax, e, opts, out, opts2);
}

FOR_EXPORT int cvt_ieee_s_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                  std::uint32_t opts, char* out) {
  return cvt_ro::convert<cvt_ro::format_s>(value, w, k, d, fmax, e, opts, out, 0);
}

FOR_EXPORT int cvt_ieee_t_to_text(const void* value, int w, int k, int d, int fmax, int e,
                                  std::uint32_t opts, char* out) {
  return cvt_ro::convert<cvt_ro::format_t>(value, w, k, d, fmax, e, opts, out, 0);
}

CVT_ALIAS(cvt__ieee_s_to_text_ex, cvt_ieee_s_to_text_ex);
CVT_ALIAS(cvt__ieee_t_to_text_ex, cvt_ieee_t_to_text_ex);
CVT_ALIAS(cvt__ieee_s_to_text, cvt_ieee_s_to_text);
CVT_ALIAS(cvt__ieee_t_to_text, cvt_ieee_t_to_text);
