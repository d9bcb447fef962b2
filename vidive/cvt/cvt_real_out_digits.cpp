// Digit generators of the real output conversion.
//
// The fast path scales the value by a 128-bit power of ten with one 64x128
// multiply: z = x * 10^(K-N) lands in [10^(K-1), 10^K) as a 64.64 fixed
// point number whose error is below 2^-62 and always downwards (the table
// and the product are truncated). The rounding decision floor(z + 1/2) can
// only be wrong when the fraction lies in [1/2 - 2^-62, 1/2); such values,
// and every request for more than 19 digits, go to the exact big-integer
// generator, which works on the exact binary value with fixed-size arrays
// on the stack.
#include "cvt/real_digits.h"

#include <cstring>

#include "cvt/cvt_digits.h"
#include "cvt/pow10_table.h"

namespace cvt_ro {
namespace {

constexpr std::uint64_t P10[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

constexpr int FAST_MAX_DIGITS = 19;
constexpr std::uint32_t BILLION = 1000000000u;
constexpr std::uint64_t HALF = 1ull << 63;
constexpr std::uint64_t ERR = 4;  // the error bound 2^-62 in units of 2^-64

// (hi:lo) / d for hi < d: one divl on i386.
inline std::uint32_t div_step(std::uint32_t hi, std::uint32_t lo, std::uint32_t d, std::uint32_t* rem) {
#if defined(__i386__)
  std::uint32_t q, r;
  __asm__("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
  *rem = r;
  return q;
#else
  std::uint64_t n = (std::uint64_t(hi) << 32) | lo;
  *rem = std::uint32_t(n % d);
  return std::uint32_t(n / d);
#endif
}

// a * b in full: one mull on i386 (the compilers otherwise multiply the
// zero upper words too).
inline std::uint64_t mul32(std::uint32_t a, std::uint32_t b) {
#if defined(__i386__)
  std::uint32_t lo, hi;
  __asm__("mull %3" : "=a"(lo), "=d"(hi) : "a"(a), "rm"(b) : "cc");
  return (std::uint64_t(hi) << 32) | lo;
#else
  return std::uint64_t(a) * b;
#endif
}

// n / d and n % d for a 32-bit divisor, without a library call: one divl
// when the upper word is below d, two otherwise.
inline std::uint64_t divmod32(std::uint64_t n, std::uint32_t d, std::uint32_t* rem) {
  std::uint32_t hi = std::uint32_t(n >> 32), qh = 0;
  if (hi >= d) qh = div_step(0, hi, d, &hi);
  std::uint32_t ql = div_step(hi, std::uint32_t(n), d, rem);
  return (std::uint64_t(qh) << 32) | ql;
}

inline int ctz64(std::uint64_t x) {
  std::uint32_t lo = std::uint32_t(x);
  return lo ? __builtin_ctz(lo) : 32 + __builtin_ctz(std::uint32_t(x >> 32));
}

// Decimal digits of a 32-bit number (1 for 0).
inline int digits32(std::uint32_t x) {
  int n = 1;
  while (n < 10 && x >= std::uint32_t(P10[n])) ++n;
  return n;
}

// Writes exactly 8 digits of x < 10^8.
inline void put8(char* p, std::uint32_t x) {
  std::uint32_t hi = x / 10000, lo = x % 10000;
  std::memcpy(p, &cvt::kDigitPairs.text[2 * (hi / 100)], 2);
  std::memcpy(p + 2, &cvt::kDigitPairs.text[2 * (hi % 100)], 2);
  std::memcpy(p + 4, &cvt::kDigitPairs.text[2 * (lo / 100)], 2);
  std::memcpy(p + 6, &cvt::kDigitPairs.text[2 * (lo % 100)], 2);
}

// Writes exactly n digits (n <= 8) of x < 10^n.
inline void put_small(char* p, std::uint32_t x, int n) {
  if (n == 8) {
    put8(p, x);
    return;
  }
  while (n >= 2) {
    n -= 2;
    std::memcpy(p + n, &cvt::kDigitPairs.text[2 * (x % 100)], 2);
    x /= 100;
  }
  if (n) p[0] = char('0' + x);
}

// Writes exactly k digits of x < 10^k, k <= 20 (x <= 10^19): eight-digit
// groups split off by division, each written by digit pairs. Up to 17
// digits (a double's precision) take one division and no loop.
void put_u64(char* p, std::uint64_t x, int k) {
  if (k <= 8) {
    put_small(p, std::uint32_t(x), k);
    return;
  }
  if (k > 17) {
    std::uint32_t group;
    x = divmod32(x, 100000000u, &group);
    k -= 8;
    put8(p + k, group);
  }
  // x < 10^17 < 2^32 * 10^8: the quotient fits 32 bits
  std::uint32_t low;
  std::uint32_t high = div_step(std::uint32_t(x >> 32), std::uint32_t(x), 100000000u, &low);
  k -= 8;
  put8(p + k, low);
  if (k == 9) {
    std::uint32_t first = high / 100000000u;
    p[0] = char('0' + first);
    put8(p + 1, high - first * 100000000u);
  } else {
    put_small(p, high, k);
  }
}

// The digit count a request asks for once N is known.
inline int target_count(rd_mode mode, int n, int cap, int N) {
  if (mode == RD_SIGNIFICANT) return n;
  if (n > -(1 << 24) && n < (1 << 24) && N > -(1 << 24) && N < (1 << 24)) {  // no overflow in int
    int t = n + N;
    t = t > cap ? cap : t;
    return t < -1 ? -1 : t;
  }
  long long t = (long long)n + N;
  if (t > cap) t = cap;
  if (t < -1) t = -1;
  return int(t);
}

inline void no_digits(rd_result* r, int status) {
  r->status = status;
  r->count = 0;
  r->exp10 = 0;
  r->exact = false;
}

// ---- fast path -------------------------------------------------------------

// Bits b .. b+31 of the pair (hi:lo), 0 <= b < 32, without a branch on b.
inline std::uint32_t funnel(std::uint32_t hi, std::uint32_t lo, int b) {
  return (lo >> b) | ((hi << 1) << (31 - b));
}

// Bits pos .. pos+63 of the product words r (zero-padded above word 5).
inline std::uint64_t bits64(const std::uint32_t* r, int pos) {
  int wi = pos >> 5, bi = pos & 31;
  std::uint32_t lo = funnel(r[wi + 1], r[wi], bi), hi = funnel(r[wi + 2], r[wi + 1], bi);
  return (std::uint64_t(hi) << 32) | lo;
}

// z = x * 10^q as integer part and 64-bit fraction. Returns false when the
// integer part needs more than 64 bits; q must be inside the table.
inline bool scaled(const rd_normalised& x, int q, std::uint64_t* zi, std::uint64_t* zf) {
  const pow10_entry& p = pow10(q);
  std::uint32_t a0 = std::uint32_t(x.m64), a1 = std::uint32_t(x.m64 >> 32);
  std::uint32_t r[11];
  std::uint64_t t = 0;
  if (a0 == 0) {  // a REAL(4) mantissa, or a short one
    r[0] = r[1] = r[2] = r[3] = r[4] = 0;
  } else {
    for (int j = 0; j < 4; ++j) {
      t = mul32(a0, p.m[j]) + (t >> 32);
      r[j] = std::uint32_t(t);
    }
    r[4] = std::uint32_t(t >> 32);
  }
  t = 0;
  for (int j = 0; j < 4; ++j) {
    t = mul32(a1, p.m[j]) + r[j + 1] + (t >> 32);
    r[j + 1] = std::uint32_t(t);
  }
  r[5] = std::uint32_t(t >> 32);
  // z = product * 2^(E - 63 + b): its integer part starts at bit ip. Up to
  // 19 digits it lies in the top word pair (ip from 128 to 191), which
  // needs no test for bits above 64 nor zero words above the product.
  int ip = 63 - x.E - p.b;
  if (ip >= 128 && ip < 192) {
    int sh = ip - 128;
    std::uint64_t p2 = (std::uint64_t(r[5]) << 32) | r[4], p1 = (std::uint64_t(r[3]) << 32) | r[2];
    *zi = p2 >> sh;
    *zf = sh ? (p1 >> sh) | (p2 << (64 - sh)) : p1;
    return true;
  }
  r[6] = r[7] = r[8] = r[9] = r[10] = 0;
  // A guess of N one too high leaves z below 1 (ip above 191, zi zero).
  if (ip < 64 || ip > 255) return false;
  int wi = ip >> 5, bi = ip & 31;
  if (((r[wi + 2] >> bi) | r[wi + 3]) != 0) return false;  // bits 192 and up are zero
  *zi = bits64(r, ip);
  *zf = bits64(r, ip - 64);
  return true;
}

// Whether m * 2^e * 10^q is an integer.
bool is_integer_scaled(const rd_binary& v, int q) {
  int twos = ctz64(v.m) + v.e + q;
  if (twos < 0) return false;
  if (q >= 0) return true;
  if (-q > 27) return false;  // 5^28 > 2^64 > m
  std::uint64_t five = 1;
  for (int i = 0; i < -q; ++i) five *= 5;
  return v.m % five == 0;
}

inline bool in_table(int q) { return q >= POW10_MIN && q <= POW10_MAX; }

// The value scaled to Kc digits (1 <= Kc <= 19) with N found exactly.
// *N comes in as a guess. Returns false when the fast path cannot tell.
template <class Count>
bool fast_scale(const rd_normalised& x, int* N, Count count, int* Kc_out, std::uint64_t* zi, std::uint64_t* zf) {
  for (int iter = 0; iter < 4; ++iter) {
    int Kc = count(*N);
    if (Kc < 1) Kc = 1;
    if (Kc > FAST_MAX_DIGITS || !in_table(Kc - *N)) return false;
    if (!scaled(x, Kc - *N, zi, zf) || *zi >= P10[Kc]) {
      ++*N;
      continue;
    }
    if (*zi == P10[Kc] - 1 && *zf >= 0 - ERR) return false;  // z may be 10^Kc itself
    if (*zi < P10[Kc - 1]) {
      if (*zi == P10[Kc - 1] - 1 && *zf >= 0 - ERR) return false;
      --*N;
      continue;
    }
    *Kc_out = Kc;
    return true;
  }
  return false;
}

bool fast_digits(const rd_binary& v, const rd_normalised& x, int N, rd_mode mode, int n, int cap, char* buf,
                 rd_result* r) {
  int Kc;
  std::uint64_t zi, zf;
  auto count = [&](int N) { return target_count(mode, n, cap, N); };
  if (!fast_scale(x, &N, count, &Kc, &zi, &zf)) return false;
  int K = count(N);
  r->exact = false;
  r->count = 0;
  if (K < 0) {
    r->status = RD_ZERO;
    r->exp10 = 0;
    return true;
  }
  if (K == 0) {  // F mode, no digit: the value rounds to 0 or to 10^N
    if (zi == 4 && zf >= 0 - ERR) return false;
    if (zi < 5) {
      r->status = RD_ZERO;
      r->exp10 = 0;
      return true;
    }
    buf[0] = '1';
    r->count = 1;
    r->exp10 = N + 1;
    r->status = RD_DONE;
    return true;
  }
  if (zf < HALF && zf >= HALF - ERR) return false;
  int q = Kc - N;
  bool up = zf >= HALF;
  std::uint64_t D = zi + up;
  if (D == P10[K]) {  // carry out of the first digit
    ++N;
    if (mode == RD_SIGNIFICANT) D = P10[K - 1];
    else ++K;
  }
  put_u64(buf, D, K);
  r->count = K;
  r->exp10 = N;
  r->status = RD_DONE;
  r->exact = is_integer_scaled(v, q);  // rounding an integer changes nothing
  return true;
}

// ---- exact big-integer generator --------------------------------------------

constexpr int INT_WORDS = 34;   // 2^1024 and a spare word
constexpr int FRAC_WORDS = 36;  // 1074 + 31 bits of fraction
constexpr int CHUNKS = 36;      // 9-digit chunks of a 309-digit integer

// The exact value split at the binary point.
struct exact_value {
  std::uint32_t iw[INT_WORDS];
  int in;  // used integer words
  std::uint32_t fw[FRAC_WORDS];
  int fn;  // fraction words: the fraction is fw / 2^(32 fn)
  int flo;  // fw[0 .. flo) are zero
};

void put_bits(std::uint32_t* w, int nwords, std::uint64_t bits, int shift) {
  std::memset(w, 0, sizeof(std::uint32_t) * nwords);
  for (int i = 0; i < 64; ++i)
    if ((bits >> i) & 1) w[(shift + i) >> 5] |= 1u << ((shift + i) & 31);
}

void split(const rd_binary& v, exact_value* x) {
  x->in = 0;
  x->fn = 0;
  x->flo = 0;
  std::uint64_t ipart = 0, fpart = 0;
  if (v.e >= 0) {
    int nw = (64 + v.e) / 32 + 1;
    put_bits(x->iw, nw, v.m, v.e);
    x->in = nw;
  } else {
    int L = -v.e;
    ipart = L >= 64 ? 0 : v.m >> L;
    fpart = L >= 64 ? v.m : v.m & ((1ull << L) - 1);
    x->iw[0] = std::uint32_t(ipart);
    x->iw[1] = std::uint32_t(ipart >> 32);
    x->in = 2;
    x->fn = (L + 31) / 32;
    int shift = 32 * x->fn - L;
    put_bits(x->fw, x->fn + 1, fpart, shift);
    x->flo = shift / 32;
    if (fpart == 0) x->flo = x->fn;
  }
  while (x->in > 0 && x->iw[x->in - 1] == 0) --x->in;
}

// Divides the integer part by 10^9 and returns the remainder.
std::uint32_t int_chunk(exact_value* x) {
  std::uint32_t rem = 0;
  for (int i = x->in - 1; i >= 0; --i) x->iw[i] = div_step(rem, x->iw[i], BILLION, &rem);
  while (x->in > 0 && x->iw[x->in - 1] == 0) --x->in;
  return rem;
}

// Multiplies the fraction by 10^9 and returns the integer part produced.
std::uint32_t frac_chunk(exact_value* x) {
  std::uint64_t t = 0;
  for (int i = x->flo; i < x->fn; ++i) {
    t = std::uint64_t(x->fw[i]) * BILLION + (t >> 32);
    x->fw[i] = std::uint32_t(t);
  }
  while (x->flo < x->fn && x->fw[x->flo] == 0) ++x->flo;
  return std::uint32_t(t >> 32);
}

inline bool frac_zero(const exact_value* x) { return x->flo >= x->fn; }

// Collects digits into the buffer up to a wanted count; digits after that
// only mark the remainder as nonzero.
struct emitter {
  char* buf;
  int pos;
  int want;
  bool sticky;

  bool full() const { return pos >= want; }
  void put(std::uint32_t chunk, int ndig) {
    char tmp[9];
    for (int i = ndig - 1; i >= 0; --i) {
      tmp[i] = char('0' + chunk % 10);
      chunk /= 10;
    }
    for (int i = 0; i < ndig; ++i) {
      if (pos < want) buf[pos++] = tmp[i];
      else if (tmp[i] != '0') sticky = true;
    }
  }
};

// Rounds the want = K+1 digits in buf at K; fills in the result.
void round_exact(rd_mode mode, int K, int N, bool sticky, char* buf, rd_result* r) {
  r->exact = false;
  r->count = 0;
  r->exp10 = 0;
  if (K == 0) {
    if (buf[0] < '5') {
      r->status = RD_ZERO;
      return;
    }
    buf[0] = '1';
    r->count = 1;
    r->exp10 = N + 1;
    r->status = RD_DONE;
    return;
  }
  r->status = RD_DONE;
  r->exact = buf[K] == '0' && !sticky;
  if (buf[K] >= '5') {
    int i = K - 1;
    while (i >= 0 && buf[i] == '9') buf[i--] = '0';
    if (i >= 0) {
      ++buf[i];
    } else {
      buf[0] = '1';
      ++N;
      if (mode == RD_FIXED) buf[K++] = '0';
    }
  }
  r->count = K;
  r->exp10 = N;
}

}  // namespace

void rd_digits_exact(const rd_binary& v, rd_mode mode, int n, int cap, char* buf, rd_result* r) {
  if (v.m == 0) {  // not a decoded value; zero rather than a search for a first digit
    r->count = 0;
    r->exp10 = 0;
    r->status = RD_ZERO;
    r->exact = true;
    return;
  }
  exact_value x;
  split(v, &x);
  std::uint32_t chunks[CHUNKS];
  int nch = 0;
  while (x.in > 0) chunks[nch++] = int_chunk(&x);
  int N, first_digits;
  std::uint32_t first;
  if (nch > 0) {
    first = chunks[--nch];
    first_digits = digits32(first);
    N = 9 * nch + first_digits;
  } else {
    int zeros = 0;
    while ((first = frac_chunk(&x)) == 0) zeros += 9;
    first_digits = digits32(first);
    N = -(zeros + 9 - first_digits);
  }
  int K = target_count(mode, n, cap, N);
  if (K < 0) {
    r->status = RD_ZERO;
    r->count = 0;
    r->exp10 = 0;
    r->exact = false;
    return;
  }
  emitter em{buf, 0, K + 1, false};
  em.put(first, first_digits);
  while (nch > 0) em.put(chunks[--nch], 9);
  while (!frac_zero(&x)) {
    if (em.full()) {
      em.sticky = true;
      break;
    }
    em.put(frac_chunk(&x), 9);
  }
  if (em.pos < em.want) {
    std::memset(buf + em.pos, '0', em.want - em.pos);
    em.pos = em.want;
  }
  round_exact(mode, K, N, em.sticky, buf, r);
}

void rd_digits(const rd_binary& v, rd_mode mode, int n, int cap, char* buf, rd_result* r) {
  if (mode == RD_SIGNIFICANT && n < 1) {
    no_digits(r, RD_NO_DIGITS);
    return;
  }
  if (v.m == 0) {  // not a decoded value
    rd_digits_exact(v, mode, n, cap, buf, r);
    return;
  }
  rd_normalised x = rd_normalise(v);
  int est = rd_estimate_exp10(x);
  // F mode below half a unit of the last place: N is at most the estimate
  // plus 1, so n + N < 0 leaves not even a digit to round.
  if (mode == RD_FIXED && (long long)n + est + 1 < 0) {
    no_digits(r, RD_ZERO);
    return;
  }
  if (!fast_digits(v, x, est, mode, n, cap, buf, r)) rd_digits_exact(v, mode, n, cap, buf, r);
}

namespace {

void digits_of_class(int cls, const rd_binary& v, rd_mode mode, int n, int cap, char* buf, rd_result* r) {
  r->sign_class = cls;
  r->count = 0;
  r->exp10 = 0;
  r->exact = true;
  int c = cls < 0 ? -cls : cls;
  if (c == RD_CLASS_NAN) r->status = RD_NAN;
  else if (c == RD_CLASS_INFINITY) r->status = RD_INFINITY;
  else if (c == RD_CLASS_ZERO) r->status = RD_ZERO;
  else {
    rd_digits(v, mode, n, cap, buf, r);
    r->sign_class = cls;
  }
}

}  // namespace

void rd_digits_s(std::uint32_t bits, rd_mode mode, int n, int cap, char* buf, rd_result* r) {
  rd_binary v{};
  digits_of_class(rd_decode_s(bits, &v), v, mode, n, cap, buf, r);
}

void rd_digits_t(std::uint64_t bits, rd_mode mode, int n, int cap, char* buf, rd_result* r) {
  rd_binary v{};
  digits_of_class(rd_decode_t(bits, &v), v, mode, n, cap, buf, r);
}

// ---- G editing's exponent -----------------------------------------------------

namespace {

// The G decision from the generated string itself (the exact path).
int g_exponent_exact(const rd_binary& v, int p, int d, int cap, char* scratch, int* nprime) {
  rd_result r;
  rd_digits_exact(v, RD_FIXED, p, cap, scratch, &r);
  if (r.status == RD_ZERO) return RD_ZERO;
  auto digit = [&](int i) { return i < r.count ? scratch[i] : '0'; };
  bool carry = digit(d) >= '5';
  for (int i = 0; i < d && carry; ++i) carry = digit(i) == '9';
  *nprime = r.exp10 + carry;
  return RD_DONE;
}

// The smallest floor(s * 10^(c+1)) for which the F-form string of c digits
// carries at d digits is T = 10^(c+1) - 5*10^(c-d) - 5 when c >= d+1, else
// 10^(c+1) - 5. For c+1 > 19 this gives its first 19 digits: 9s, a 4 at
// digit d+1 when d <= 18, then 9s.
std::uint64_t threshold(int d) {
  if (d <= 18) return P10[19] - 5 * P10[18 - d] - 1;
  return P10[19] - 1;
}

// T * 10^(18 - c) for 1 <= c <= 18, the same threshold against the 19
// digits of zi, without a multiply by a variable power:
// 10^19 - 5*10^(18-c), less 5*10^(18-d) when c >= d+1.
std::uint64_t scaled_threshold(int c, int d) {
  std::uint64_t t = P10[FAST_MAX_DIGITS] - 5 * P10[18 - c];
  if (c >= d + 1) t -= 5 * P10[18 - d];
  return t;
}

}  // namespace

int rd_g_exponent(const rd_binary& v, int p, int d, int cap, char* scratch, int* nprime, rd_scaled* keep) {
  if (keep) keep->valid = false;
  if (d < 0) d = 0;
  rd_normalised x = rd_normalise(v);
  int N = rd_estimate_exp10(x);
  int Kc;
  std::uint64_t zi, zf;
  auto count = [](int) { return FAST_MAX_DIGITS; };
  if (!fast_scale(x, &N, count, &Kc, &zi, &zf) || zf >= 0 - ERR) return g_exponent_exact(v, p, d, cap, scratch, nprime);
  // zi is floor(s * 10^19) for the value's s = x / 10^N in [0.1, 1).
  if (keep) *keep = {true, N, zi, zf};
  long long c = (long long)p + N;
  if (c > cap) c = cap;
  if (c < 0) return RD_ZERO;
  if (c == 0) {
    if (zi < 5 * P10[18]) return RD_ZERO;
    *nprime = N + 1;
    return RD_DONE;
  }
  bool carry;
  if (c + 1 <= FAST_MAX_DIGITS) {
    carry = zi >= scaled_threshold(int(c), d);
  } else {
    std::uint64_t T = threshold(d);
    if (zi == T) return g_exponent_exact(v, p, d, cap, scratch, nprime);
    carry = zi > T;
  }
  *nprime = N + carry;
  return RD_DONE;
}

void rd_digits_scaled(const rd_binary& v, const rd_scaled& s, rd_mode mode, int n, int cap, char* buf,
                      rd_result* r) {
  int K = target_count(mode, n, cap, s.exp10);
  if (!s.valid || K < 1 || K > FAST_MAX_DIGITS - 1) {
    rd_digits(v, mode, n, cap, buf, r);
    return;
  }
  // z / 10^a rounded: the remainder against half of 10^a decides, and as
  // the floor zi is sure, the fraction below it cannot reach the next unit.
  int a = FAST_MAX_DIGITS - K;
  std::uint64_t D;
  std::uint32_t rem;
  if (a <= 9) {
    std::uint32_t div = std::uint32_t(P10[a]);
    D = divmod32(s.zi, div, &rem) + (rem >= div / 2);
  } else {  // by 10^9, then by 10^(a-9): the upper remainder alone decides
    std::uint32_t low;
    std::uint64_t q = divmod32(s.zi, BILLION, &low);
    D = divmod32(q, std::uint32_t(P10[a - 9]), &rem) + (rem >= 5 * std::uint32_t(P10[a - 10]));
  }
  int N = s.exp10;
  if (D == P10[K]) {
    ++N;
    if (mode == RD_SIGNIFICANT) D = P10[K - 1];
    else ++K;
  }
  put_u64(buf, D, K);
  r->count = K;
  r->exp10 = N;
  r->status = RD_DONE;
  r->exact = is_integer_scaled(v, target_count(mode, n, cap, s.exp10) - s.exp10);
}

}  // namespace cvt_ro
