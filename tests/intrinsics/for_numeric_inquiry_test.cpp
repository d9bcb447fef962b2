// The model-number intrinsics and the IEEE classification. Edge cases are
// tables of bit patterns; every manipulation function is also checked
// against a model that decodes the argument's bit pattern itself (sign,
// exponent field, significand) and builds the result from it, over random
// patterns of every class and a fixed set of boundary patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "for_numeric.h"

namespace {

// B must be at least as wide as T, since sizeof(T) bytes are read from b. Float callers pass a
// uint32_t.
template <class T, class B>
T from_bits(B b) {
  T x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// B must be no wider than T here, because sizeof(B) bytes are read from x.
template <class B, class T>
B to_bits(T x) {
  B b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The parameter is long double, so a result is narrowed to its own kind just once. Converting a
// NaN keeps its sign and leading payload but sets the quiet bit, which expect_same allows for.
std::uint32_t fbits(long double r) { return to_bits<std::uint32_t>(static_cast<float>(r)); }
std::uint64_t dbits(long double r) { return to_bits<std::uint64_t>(static_cast<double>(r)); }

// ---- Edge cases ----------------------------------------------------------

struct EdgeCase {
  const char* routine;
  int kind;
  std::uint64_t x;    // bit pattern of the argument
  // The row's routine decides which of the two readings applies, and the other routines ignore the
  // field.
  std::uint64_t arg;  // I for scale/setexp, the bits of the double S for nearest
  std::uint64_t expected;
};

// The routine of a row applied to its argument, as the bits of the result.
std::uint64_t apply(const EdgeCase& c) {
  std::string r = c.routine;
  // Both readings of arg are made up front, and the unused one is never passed on. The integer is
  // the low 32 bits, so 0xFFFFFF6C is -148.
  auto i = static_cast<std::int32_t>(c.arg);
  double s = from_bits<double>(c.arg);
  if (c.kind == 4) {
    float x = from_bits<float>(static_cast<std::uint32_t>(c.x));
    // The exponent goes through uint32_t so that a negative one is zero-extended, as the table
    // writes it: -148 is 0xFFFFFF6C.
    if (r == "exponent") return static_cast<std::uint32_t>(exponent_r(&x));
    if (r == "fraction") return fbits(fraction_r(&x));
    if (r == "rrspacing") return fbits(rrspacing_r(&x));
    if (r == "spacing") return fbits(spacing_r(&x));
    // SCALE, SETEXP and NEAREST take x by value, unlike the pointer forms above.
    if (r == "scale") return fbits(scale_r(x, i));
    if (r == "setexp") return fbits(setexp_r(x, i));
    if (r == "nearest") return fbits(nearest_r(x, s));
  } else {
    double x = from_bits<double>(c.x);
    if (r == "exponent") return static_cast<std::uint32_t>(exponent_d(&x));
    if (r == "fraction") return dbits(fraction_d(&x));
    if (r == "rrspacing") return dbits(rrspacing_d(&x));
    if (r == "spacing") return dbits(spacing_d(&x));
    if (r == "scale") return dbits(scale_d(x, i));
    if (r == "setexp") return dbits(setexp_d(x, i));
    if (r == "nearest") return dbits(nearest_d(x, s));
  }
  // The failure is recorded even where the row expects 0, so an unknown name cannot pass by its
  // return value.
  ADD_FAILURE() << "no routine " << r;
  return 0;
}

constexpr std::uint64_t kOne = 0x3FF0000000000000;    // 1.0 as a double (an S)
constexpr std::uint64_t kMinus = 0xBFF0000000000000;  // -1.0 as a double

TEST(NumericInquiry, EdgeCasesGiveTheirBits) {
  // Exponents follow x = f * 2**e with f in [0.5, 1), so 8.0 is 0.5 * 2**4 and has exponent 4. The
  // spacing of HUGE is 2**(128 - 24) = 2**104. The NEAREST rows pin down a difference between the
  // kinds: TINY steps down to a denormal in REAL(4) but to +0.0 in REAL(8), while -TINY steps up
  // to a denormal in both.
  const EdgeCase cases[] = {
      {"exponent", 4, 0x41000000, 0, 4},  // 8.0
      {"exponent", 4, 0x00000000, 0, 0},
      {"exponent", 4, 0x00000001, 0, 0xFFFFFF6C},          // 2**-149: -148
      {"exponent", 4, 0x7F800000, 0, 0x7FFFFFFF},          // infinity: HUGE(0)
      {"exponent", 8, 0x0000000000000001, 0, 0xFFFFFBCF},  // 2**-1074: -1073
      {"fraction", 4, 0x41000000, 0, 0x3F000000},          // 8.0 -> 0.5
      {"fraction", 4, 0x80000000, 0, 0x80000000},          // -0.0 stays
      {"fraction", 4, 0x80000003, 0, 0xBF400000},          // -3 * 2**-149 -> -0.75
      {"fraction", 4, 0x7F800000, 0, 0x7FC00000},          // infinity -> NaN
      {"setexp", 4, 0x41000000, 1, 0x3F800000},            // (8.0, 1) -> 1.0
      {"setexp", 4, 0x00000000, 5, 0x00000000},
      {"setexp", 4, 0x3F800000, 0xFFFFFF6C, 0x00000001},  // (1.0, -148) -> 2**-149
      {"scale", 4, 0x40400000, 2, 0x41400000},            // (3.0, 2) -> 12.0
      {"scale", 4, 0x3F800000, 128, 0x7F800000},          // overflow to infinity
      {"scale", 4, 0x3FC00000, 0xFFFFFF6A, 0x00000001},   // 1.5 * 2**-150 rounds to 2**-149
      {"scale", 8, 0x3FF0000000000000, 0x80000000, 0},    // I = -2**31
      {"rrspacing", 4, 0x3F800000, 0, 0x4B000000},        // 1.0 -> 2**23
      {"rrspacing", 4, 0x00000001, 0, 0x4B000000},        // 2**-149 -> 2**23
      {"rrspacing", 4, 0x00000000, 0, 0x00000000},
      {"rrspacing", 4, 0xFF7FFFFF, 0, 0x4B7FFFFF},                // -HUGE -> 2**24 - 1
      {"spacing", 4, 0x3F800000, 0, 0x34000000},                  // 1.0 -> 2**-23
      {"spacing", 4, 0x00000000, 0, 0x00800000},                  // 0 -> TINY
      {"spacing", 4, 0x000116C2, 0, 0x00800000},                  // 1.0e-40 -> TINY
      {"spacing", 4, 0x7F7FFFFF, 0, 0x73800000},                  // HUGE -> 2**104
      {"spacing", 4, 0xFF800000, 0, 0x7FC00000},                  // -infinity -> NaN
      {"spacing", 8, 0x3FF0000000000000, 0, 0x3CB0000000000000},  // 2**-52
      {"spacing", 8, 0x0000000000000000, 0, 0x0010000000000000},  // TINY
      {"nearest", 4, 0x3F800000, kOne, 0x3F800001},               // 1.0 + 2**-23
      {"nearest", 4, 0xBF800000, kOne, 0xBF7FFFFF},               // -1.0 + 2**-24
      {"nearest", 4, 0x00000000, kMinus, 0x80800000},             // -TINY
      {"nearest", 4, 0x80000000, kOne, 0x00800000},               // -0.0 up: +TINY
      {"nearest", 4, 0x7F7FFFFF, kOne, 0x7F800000},               // HUGE -> infinity
      {"nearest", 4, 0xFF7FFFFF, kMinus, 0xFF800000},             // -HUGE -> -infinity
      {"nearest", 4, 0x7F800000, kMinus, 0x7F7FFFFF},             // infinity down: HUGE
      {"nearest", 4, 0x7F800000, kOne, 0x7F800000},               // infinity up stays
      {"nearest", 4, 0x00800000, kMinus, 0x007FFFFF},             // TINY down: into the denormals
      {"nearest", 4, 0x80000001, kOne, 0x80000000},               // -2**-149 up: -0.0
      {"nearest", 4, 0x7FC00001, kOne, 0x7FC00001},               // a NaN stays
      {"nearest", 8, 0x0000000000000000, kOne, 0x0010000000000000},    // TINY
      {"nearest", 8, 0x0010000000000000, kMinus, 0x0000000000000000},  // TINY down: +0.0
      {"nearest", 8, 0x8010000000000000, kOne, 0x800FFFFFFFFFFFFF},    // -TINY up: denormal
      {"nearest", 8, 0x00000000FFFFFFFF, kOne, 0x0000000100000000},    // carry into the high half
      {"nearest", 8, 0x0000000100000000, kMinus, 0x00000000FFFFFFFF},  // borrow from it
      {"nearest", 8, 0x7FEFFFFFFFFFFFFF, kOne, 0x7FF0000000000000},
      {"nearest", 8, 0xBFF0000000000000, kMinus, 0xBFF0000000000001},
  };
  for (const EdgeCase& c : cases)
    EXPECT_EQ(apply(c), c.expected)
        << c.routine << c.kind << " of 0x" << std::hex << c.x << ", 0x" << c.arg;
}

// ---- Models from the bit pattern -------------------------------------------

// A value decoded from its bits: (-1)**neg * m * 2**(q), with m the integer
// significand normalised so that its top bit is bit p - 1, and e = q + p
// the exponent of x = f * 2**e.
struct Decoded {
  // Filled in for every class, including zeros, infinities and NaNs.
  bool neg;
  // At most one of these is set. When one is, m and e stay 0 and carry no meaning.
  bool zero, inf, nan;
  std::uint64_t m;
  // 1.0 in single precision has m = 2**23 and q = -23, so e = 1.
  int e;
};

// P counts the implicit leading bit, so the stored fraction has P - 1 bits. P = 24 and EBITS = 8
// give 23 fraction bits and a bias of 127.
template <int P, int EBITS, class B>
Decoded decode(B bits) {
  constexpr int kFracBits = P - 1;
  constexpr int kBias = (1 << (EBITS - 1)) - 1;
  constexpr std::uint64_t kFracMask = (std::uint64_t{1} << kFracBits) - 1;
  Decoded d{};
  d.neg = (bits >> (kFracBits + EBITS)) & 1;
  int field = static_cast<int>((bits >> kFracBits) & ((1u << EBITS) - 1));
  std::uint64_t frac = bits & kFracMask;
  // An exponent field of all ones holds no number: a zero fraction means infinity, any other a
  // NaN.
  if (field == (1 << EBITS) - 1) {
    d.inf = frac == 0;
    d.nan = frac != 0;
    return d;
  }
  if (field == 0 && frac == 0) {
    d.zero = true;
    return d;
  }
  // Denormals share the scale of field 1 and do not use 0 - kBias. In single precision their unit
  // is 2**(1 - 127 - 23) = 2**-149.
  int q = field == 0 ? 1 - kBias - kFracBits : field - kBias - kFracBits;
  // Only normal numbers have the implicit leading bit.
  std::uint64_t m = field == 0 ? frac : frac | (std::uint64_t{1} << kFracBits);
  // The loop ends because a zero fraction with a zero field has already returned. For 3 * 2**-149
  // it shifts 22 times, leaving q = -171 and e = -171 + 24 = -147, which agrees with 0.75 *
  // 2**-147.
  while (!(m >> kFracBits)) {  // normalise a denormal
    m <<= 1;
    --q;
  }
  d.m = m;
  d.e = q + P;
  return d;
}

// (-1)**neg * m * 2**k rounded once to T (the product is exact in long
// double for every k these models make).
template <class T>
T make(bool neg, std::uint64_t m, long long k) {
  // Callers keep k within about 20000 of zero, so the cast to int loses nothing. A k past the
  // range of long double still ends as the infinity or zero that T would give.
  long double v = std::ldexp(static_cast<long double>(m), static_cast<int>(k));
  // Rounding once matters for denormal results: 1.5 * 2**-150 is 0.75 units of 2**-149 and rounds
  // to one unit. The sign is applied to the finished value, so an underflow keeps it as -0.0.
  return static_cast<T>(neg ? -v : v);
}

// The expected results for one kind, each computed from the argument's bits and not by calling the
// routines under test. P, EBITS and B must describe the format of T, since decode relies on them.
// NaNs come back with their own bits, while an infinity becomes a fresh quiet NaN wherever the
// function has no value for it.
template <class T, int P, int EBITS, class B>
struct Models {
  // The exponent of TINY in the f * 2**e form: 2**-126 is 0.5 * 2**-125.
  static constexpr int kMinExp = EBITS == 8 ? -125 : -1021;
  static T nan() { return std::numeric_limits<T>::quiet_NaN(); }

  static std::int32_t exponent(B b) {
    Decoded d = decode<P, EBITS>(b);
    // Infinities and NaNs both give HUGE(0).
    if (d.inf || d.nan) return 2147483647;
    return d.zero ? 0 : d.e;
  }
  static T fraction(B b) {
    Decoded d = decode<P, EBITS>(b);
    if (d.inf) return nan();
    // Returning the original bits keeps the sign of a zero and the payload of a NaN.
    if (d.nan || d.zero) return from_bits<T>(b);
    // m has P bits with the top one set, so m * 2**-P lies in [0.5, 1).
    return make<T>(d.neg, d.m, -P);
  }
  static T rrspacing(B b) {
    Decoded d = decode<P, EBITS>(b);
    if (d.inf) return nan();
    if (d.nan) return from_bits<T>(b);
    // |x| divided by its own spacing is the significand m itself, so 1.0 gives 2**23 in single
    // precision. Either zero gives +0.
    return d.zero ? 0 : make<T>(false, d.m, 0);
  }
  static T spacing(B b) {
    Decoded d = decode<P, EBITS>(b);
    if (d.inf) return nan();
    if (d.nan) return from_bits<T>(b);
    // The spacing is the value of the last significand bit, 2**(e - P), and a zero counts as
    // having the spacing TINY.
    long long k = d.zero ? kMinExp - 1 : d.e - P;
    // The result never drops below TINY = 2**(kMinExp - 1). The argument 1.0e-40 would give a
    // smaller power and is raised to 2**-126.
    if (k < kMinExp - 1) k = kMinExp - 1;
    return make<T>(false, 1, k);
  }
  static T setexp(B b, std::int32_t i) {
    Decoded d = decode<P, EBITS>(b);
    if (d.inf) return nan();
    if (d.nan || d.zero) return from_bits<T>(b);
    // The subtraction is done in 64 bits, because i = -2**31 minus P would overflow an int.
    long long k = static_cast<long long>(i) - P;
    // Powers this far out overflow or underflow in either kind whatever m is, so they are settled
    // before make narrows k to int.
    if (k > 20000) return d.neg ? -INFINITY : INFINITY;
    if (k < -20000) return d.neg ? -0.0 : 0.0;
    return make<T>(d.neg, d.m, k);
  }
  static T scale(B b, std::int32_t i) {
    Decoded d = decode<P, EBITS>(b);
    // Unlike in SETEXP, an infinity is returned as it is.
    if (d.inf || d.nan || d.zero) return from_bits<T>(b);
    // Only the exponent moves. For (3.0, 2), e is 2 and m is 3 * 2**22, so k = 2 - 24 + 2 = -20
    // and the result is 12. The cast comes first so that the sum cannot overflow with i near the
    // ends of its range.
    long long k = static_cast<long long>(d.e) - P + i;
    if (k > 20000) return d.neg ? -INFINITY : INFINITY;
    if (k < -20000) return d.neg ? -0.0 : 0.0;
    return make<T>(d.neg, d.m, k);
  }
  // The IEEE neighbour, except that zero steps to TINY (not to the least
  // denormal) and, for REAL(8), TINY steps down to zero.
  static T nearest(B b, double s) {
    T x = from_bits<T>(b);
    // A NaN x is tested before s, so its own bits are returned even if s is a NaN as well.
    if (std::isnan(x)) return x;
    if (std::isnan(s)) return nan();
    T tiny = std::numeric_limits<T>::min();
    // This must come before nextafter, which would step a zero to the least denormal. Both zeros
    // behave alike, and the sign of the result follows s.
    if (x == 0) return s > 0 ? tiny : -tiny;
    // Only +TINY going down is special. -TINY going up is left to nextafter and gives a denormal.
    if (EBITS == 11 && x == tiny && s < 0) return 0;
    // The infinities are cast to T to select the overload for T. With a float x and a double
    // target, nextafter would work in double and take a far smaller step.
    return std::nextafter(x, s > 0 ? static_cast<T>(INFINITY) : static_cast<T>(-INFINITY));
  }
};

using FloatModels = Models<float, 24, 8, std::uint32_t>;
using DoubleModels = Models<double, 53, 11, std::uint64_t>;

// Random patterns: a third anything, a third denormal or tiny normal, a
// third near the top of the range, and the fixed boundary patterns.
template <class B, int EBITS>
std::vector<B> patterns(std::size_t n) {
  constexpr int kFracBits = sizeof(B) * 8 - 1 - EBITS;
  const B sign = B{1} << (sizeof(B) * 8 - 1);
  const B frac = (B{1} << kFracBits) - 1;
  // An exponent field of all ones with an empty fraction. Subtracting 1 from it gives HUGE, and
  // adding 1 gives a signalling NaN.
  const B inf = static_cast<B>(((B{1} << EBITS) - 1) << kFracBits);
  const B one_exp = B{1} << kFracBits;
  // The addition in inf | (frac >> 1) + 1 binds tighter than the or, so it sets just the top
  // fraction bit, the quiet bit. For single precision that is 0x3FFFFF + 1 = 0x400000.
  std::vector<B> v = {0,
                      sign,
                      1,
                      frac,
                      one_exp,
                      one_exp | frac,
                      inf - 1,
                      inf,
                      inf + 1,
                      inf | (frac >> 1) + 1,
                      inf | frac,
                      sign | 1,
                      sign | frac,
                      sign | inf,
                      sign | (inf - 1),
                      sign | inf | 1};
  std::mt19937_64 rng(20261224);
  for (std::size_t k = 0; k < n; ++k) {
    // For the 32-bit type the cast keeps the low half of the draw.
    B r = static_cast<B>(rng());
    switch (k % 3) {
      case 0:
        break;
      case 1:
        // Of the exponent field only the lowest bit survives, so the field is 0 or 1: a denormal,
        // a zero or a number just above TINY, of either sign.
        r &= sign | frac | one_exp;
        break;
      default:
        // Every exponent bit except the second lowest is forced on. In single precision the field
        // becomes 253 or 255, so the pattern is either a huge number or an infinity or NaN.
        r |= inf - (one_exp << 1);
        break;
    }
    v.push_back(r);
  }
  return v;
}

// Equal bits, or two NaNs of the same payload and sign once both are quiet:
// loading a signalling NaN onto the x87 stack quiets it.
template <class B>
void expect_same(B got, B want, B quiet, const char* what, B x, std::int64_t arg) {
  bool ok = got == want;
  // Reached only when the bits differ. Equality with the quiet bit forced on means that bit is the
  // sole difference, and got must be the side that has it. So 0x7FC00001 is accepted for
  // 0x7F800001, but not the other way round.
  if (!ok) ok = (got | quiet) == (want | quiet) && (got & quiet);
  EXPECT_TRUE(ok) << what << " of 0x" << std::hex << x << " (" << std::dec << arg << "): got 0x"
                  << std::hex << got << ", want 0x" << want;
}

TEST(NumericInquiry, RealFourFollowsTheModelOfItsBitPattern) {
  using M = FloatModels;
  // The quiet bit of a single NaN, the top bit of its fraction.
  const std::uint32_t q = 0x00400000;
  const std::int32_t powers[] = {0,   1,   -1,  24,   -126,       -149,           -150,
                                 127, 128, 300, -300, 2147483647, -2147483647 - 1};
  std::mt19937 rng(7);
  for (std::uint32_t b : patterns<std::uint32_t, 8>(200000)) {
    float x = from_bits<float>(b);
    std::uint32_t e = static_cast<std::uint32_t>(exponent_r(&x));
    EXPECT_EQ(e, static_cast<std::uint32_t>(M::exponent(b))) << std::hex << b;
    expect_same(fbits(fraction_r(&x)), to_bits<std::uint32_t>(M::fraction(b)), q, "fraction", b, 0);
    expect_same(fbits(rrspacing_r(&x)), to_bits<std::uint32_t>(M::rrspacing(b)), q, "rrspacing", b,
                0);
    expect_same(fbits(spacing_r(&x)), to_bits<std::uint32_t>(M::spacing(b)), q, "spacing", b, 0);
    std::int32_t i = powers[rng() % std::size(powers)];
    // Half of the powers are replaced by a value in [-200, 199], so that many results fall close
    // to overflow or underflow.
    if (rng() % 2) i = static_cast<std::int32_t>(rng() % 400) - 200;
    expect_same(fbits(setexp_r(x, i)), to_bits<std::uint32_t>(M::setexp(b, i)), q, "setexp", b, i);
    expect_same(fbits(scale_r(x, i)), to_bits<std::uint32_t>(M::scale(b, i)), q, "scale", b, i);
    // Only the sign of S should matter. 1e-300 would become zero if it were narrowed to single, so
    // it shows that S is examined as a double.
    for (double s : {1.0, -1.0, 1e-300, -HUGE_VAL}) {
      // The last argument only labels the direction in the failure message.
      expect_same(fbits(nearest_r(x, s)), to_bits<std::uint32_t>(M::nearest(b, s)), q, "nearest", b,
                  s > 0 ? 1 : -1);
    }
  }
}

TEST(NumericInquiry, RealEightFollowsTheModelOfItsBitPattern) {
  using M = DoubleModels;
  // The quiet bit of a double NaN.
  const std::uint64_t q = 0x0008000000000000;
  // The boundary powers for double precision: 53 significant bits, least normal exponent -1022 and
  // least denormal 2**-1074.
  const std::int32_t powers[] = {0,    1,    -1,   53,    -1022,      -1074,          -1075,
                                 1023, 1024, 3000, -3000, 2147483647, -2147483647 - 1};
  std::mt19937 rng(8);
  for (std::uint64_t b : patterns<std::uint64_t, 11>(200000)) {
    double x = from_bits<double>(b);
    std::uint32_t e = static_cast<std::uint32_t>(exponent_d(&x));
    EXPECT_EQ(e, static_cast<std::uint32_t>(M::exponent(b))) << std::hex << b;
    expect_same(dbits(fraction_d(&x)), to_bits<std::uint64_t>(M::fraction(b)), q, "fraction", b, 0);
    expect_same(dbits(rrspacing_d(&x)), to_bits<std::uint64_t>(M::rrspacing(b)), q, "rrspacing", b,
                0);
    expect_same(dbits(spacing_d(&x)), to_bits<std::uint64_t>(M::spacing(b)), q, "spacing", b, 0);
    std::int32_t i = powers[rng() % std::size(powers)];
    // Values in [-1500, 1499] reach beyond both ends of the double exponent range.
    if (rng() % 2) i = static_cast<std::int32_t>(rng() % 3000) - 1500;
    expect_same(dbits(setexp_d(x, i)), to_bits<std::uint64_t>(M::setexp(b, i)), q, "setexp", b, i);
    expect_same(dbits(scale_d(x, i)), to_bits<std::uint64_t>(M::scale(b, i)), q, "scale", b, i);
    // The directions are those of the single test, though here 1e-300 is an ordinary value of the
    // argument's own kind.
    for (double s : {1.0, -1.0, 1e-300, -HUGE_VAL}) {
      expect_same(dbits(nearest_d(x, s)), to_bits<std::uint64_t>(M::nearest(b, s)), q, "nearest", b,
                  s > 0 ? 1 : -1);
    }
  }
}

TEST(NumericInquiry, NearestWithANaNDirectionGivesANaN) {
  float x = 1.0f;
  // A NaN fails both s > 0 and s < 0, so code that only tests the sign would take it for a step
  // down. The zero argument below covers the path that otherwise returns plus or minus TINY.
  double s = std::nan("");
  EXPECT_TRUE(std::isnan(nearest_r(x, s)));
  EXPECT_TRUE(std::isnan(nearest_d(0.0, s)));
}

// ---- Classification ---------------------------------------------------------

struct ClassCase {
  int kind;            // 4 single, 8 double, 16 quad
  // The sign and exponent are in w[0] for a single, w[1] for a double and w[3] for a quad. Words
  // beyond the value's size are zero.
  std::uint32_t w[4];  // little-endian words of the value
  // The table pairs 0 with a signalling and 1 with a quiet NaN. After that come infinities at 2
  // and 3, normals at 4 and 5, denormals at 6 and 7 and zeros at 8 and 9, with the even number of
  // each pair for the positive sign.
  std::int32_t cls;
};

TEST(NumericInquiry, ClassificationOfEveryClassAndKind) {
  // Several multi-word rows set a single bit away from the top word, such as the quad NaN with
  // only its lowest word nonzero. A classifier that looked at the top word alone would call that
  // an infinity.
  const ClassCase cases[] = {
      {4, {0x7FC00000}, 1},
      {4, {0x7F800001}, 0},
      {4, {0x7F800000}, 2},
      {4, {0xFF800000}, 3},
      {4, {0x3F800000}, 4},
      {4, {0x80800000}, 5},
      {4, {0x007FFFFF}, 6},
      {4, {0x80000001}, 7},
      {4, {0x00000000}, 8},
      {4, {0x80000000}, 9},
      {4, {0xFFFFFFFF}, 1},
      {4, {0x7FBFFFFF}, 0},
      {8, {0x00000000, 0x7FF80000}, 1},
      {8, {0x00000001, 0x7FF00000}, 0},
      {8, {0x00000000, 0x7FF00000}, 2},
      {8, {0x00000000, 0xFFF00000}, 3},
      {8, {0x00000000, 0x00100000}, 4},
      {8, {0xFFFFFFFF, 0xFFEFFFFF}, 5},
      {8, {0x00000001, 0x00000000}, 6},
      {8, {0x00000000, 0x800FFFFF}, 7},
      {8, {0x00000000, 0x00000000}, 8},
      {8, {0x00000000, 0x80000000}, 9},
      {16, {0, 0, 0, 0x7FFF8000}, 1},
      {16, {1, 0, 0, 0x7FFF0000}, 0},
      {16, {0, 0, 1, 0x7FFF0000}, 0},
      {16, {0, 0, 0, 0x7FFF0000}, 2},
      {16, {0, 0, 0, 0xFFFF0000}, 3},
      {16, {0, 0, 0, 0x3FFF0000}, 4},
      {16, {0, 0, 0, 0xC0000000}, 5},
      {16, {0, 0x10, 0, 0x00000000}, 6},
      {16, {0, 0, 0, 0x8000FFFF}, 7},
      {16, {0, 0, 0, 0x00000000}, 8},
      {16, {0, 0, 0, 0x80000000}, 9},
      {16, {0, 0, 0, 0x7FFFFFFF}, 1},
  };
  for (const ClassCase& c : cases) {
    // The quad lies at an odd address, as an unaligned argument may.
    unsigned char buf[20] = {};
    std::memcpy(buf + 1, c.w, sizeof c.w);
    // The starting values are ones that no row expects, so they cannot be mistaken for an answer.
    std::int32_t cls = -1, nan = 1;
    if (c.kind == 4) {
      float x = from_bits<float>(c.w[0]);
      cls = for_fp_class_s_(&x);
      nan = for_is_nan_s_(&x);
    } else if (c.kind == 8) {
      // The shift binds tighter than the or, so w[1] becomes the high half and w[0] the low half.
      double x = from_bits<double>(std::uint64_t{c.w[1]} << 32 | c.w[0]);
      cls = for_fp_class_t_(&x);
      nan = for_is_nan_t_(&x);
    } else {
      cls = for_fp_class_x_(buf + 1);
      nan = for_is_nan_x_(buf + 1);
    }
    EXPECT_EQ(cls, c.cls) << c.kind << " 0x" << std::hex << c.w[3] << c.w[1] << c.w[0];
    // Truth is expected as -1 and not 1, for the two NaN classes 0 and 1. Each other class must
    // give exactly 0.
    EXPECT_EQ(nan, c.cls <= 1 ? -1 : 0) << c.kind << " 0x" << std::hex << c.w[3] << c.w[1];
  }
}

}  // namespace
