// MOD, MODULO, SIGN, DIM, NINT, FLOOR and the MAX/MIN families. Edge cases
// are tables of bit patterns and values; the remainders are also checked
// against the exact C remainder over random operands whose quotient the
// extended-precision algorithm holds exactly, the integer forms against
// 64-bit arithmetic, the extrema against the first largest (smallest)
// element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "for_numeric.h"

namespace {

// The copy is sizeof(T) bytes long, so B must be at least as wide as T. The float callers cast
// their 64-bit field to uint32_t first, which makes the two sizes equal. memcpy keeps the pattern
// exactly, where a value conversion would change it.
template <class T, class B>
T from_bits(B b) {
  T x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The reverse copy is sizeof(B) bytes long, so B must not be wider than T or the read would run
// past x.
template <class B, class T>
B to_bits(T x) {
  B b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Taking a long double lets a float, double or extended result arrive without losing bits. The
// narrowing to the result's own kind then happens here, once, before the bits are compared.
std::uint32_t fbits(long double r) { return to_bits<std::uint32_t>(static_cast<float>(r)); }
std::uint64_t dbits(long double r) { return to_bits<std::uint64_t>(static_cast<double>(r)); }

// This is the pattern 0x80000000 that x86 conversions to a 32-bit integer give for a NaN or an
// out-of-range value. It is written as a difference because 2147483648 does not fit in an int, so
// its negation would have a wider type.
constexpr std::int32_t kIndefinite = -2147483647 - 1;

// ---- Real edge cases ---------------------------------------------------------

struct RealCase {
  const char* routine;
  // Kind 4 selects the single-precision routines, and any other value takes the double branch.
  int kind;
  std::uint64_t a, b;      // bit patterns (b unused by the one-argument routines)
  // An INTEGER(4) result sits zero-extended in the low 32 bits, so -3 is written 0xFFFFFFFD, not
  // with the upper half set.
  std::uint64_t expected;  // bits of the result, or the INTEGER(4) result
};

// Runs the routine a row names and returns its result in the form that expected uses.
std::uint64_t apply(const RealCase& c) {
  std::string r = c.routine;
  if (c.kind == 4) {
    float a = from_bits<float>(static_cast<std::uint32_t>(c.a));
    float b = from_bits<float>(static_cast<std::uint32_t>(c.b));
    if (r == "mod") return fbits(mod_r(&a, &b));
    if (r == "modulo") return fbits(modulo_r(&a, &b));
    if (r == "sign") return fbits(sign_r(&a, &b));
    if (r == "dim") return fbits(dim_r(&a, &b));
    // The cast to uint32_t comes before the widening to 64 bits. Without it a negative result
    // would be sign-extended and could not match the table.
    if (r == "nint") return static_cast<std::uint32_t>(nint_r_i(&a));
    if (r == "floor") return static_cast<std::uint32_t>(floor_r(&a));
  } else {
    double a = from_bits<double>(c.a);
    double b = from_bits<double>(c.b);
    if (r == "mod") return dbits(mod_d(&a, &b));
    if (r == "modulo") return dbits(modulo_d(&a, &b));
    if (r == "sign") return dbits(sign_d(&a, &b));
    if (r == "dim") return dbits(dim_d(&a, &b));
    if (r == "nint") return static_cast<std::uint32_t>(nint_d_i(&a));
    if (r == "floor") return static_cast<std::uint32_t>(floor_d(&a));
  }
  // ADD_FAILURE does not stop the test, but it does mark it failed, so a misspelled name is
  // reported even in a row that expects 0.
  ADD_FAILURE() << "no routine " << r;
  return 0;
}

TEST(NumericFuncs, RealEdgeCasesGiveTheirBits) {
  // The rows compare bits because == would take -0.0 for +0.0 and would reject a NaN equal to
  // itself. The nint rows just below one half catch an implementation that adds 0.5 and truncates:
  // 0.5 - 2**-25 plus 0.5 is a tie in single precision and rounds up to 1.0, giving 1 in place of
  // 0.
  const RealCase cases[] = {
      {"mod", 4, 0x40E00000, 0x40400000, 0x3F800000},                          // (7, 3) -> 1
      {"mod", 4, 0xC0E00000, 0x40400000, 0xBF800000},                          // (-7, 3) -> -1
      {"mod", 4, 0xC0C00000, 0x40400000, 0x00000000},                          // (-6, 3) -> +0
      {"mod", 4, 0x40E00000, 0x7FC00000, 0x7FC00000},                          // NaN P: no report
      {"mod", 8, 0x401C000000000000, 0xC008000000000000, 0x3FF0000000000000},  // (7, -3) -> 1
      {"modulo", 4, 0x40E00000, 0xC0400000, 0xC0000000},                       // (7, -3) -> -2
      {"modulo", 4, 0xC0E00000, 0x40400000, 0x40000000},                       // (-7, 3) -> 2
      {"modulo", 8, 0xC01C000000000000, 0xC008000000000000, 0xBFF0000000000000},  // -1
      {"sign", 4, 0x40400000, 0x80000000, 0x40400000},                            // (3, -0.0) -> 3
      {"sign", 4, 0xC0400000, 0x3F800000, 0x40400000},                            // (-3, 1) -> 3
      {"sign", 4, 0x40400000, 0xBF800000, 0xC0400000},                            // (3, -1) -> -3
      {"sign", 4, 0x40400000, 0xFFC00000, 0x40400000},  // a NaN B is not negative
      {"sign", 8, 0x8000000000000000, 0x3FF0000000000000, 0x0000000000000000},
      {"dim", 4, 0x40400000, 0x40A00000, 0x00000000},         // (3, 5) -> 0
      {"dim", 4, 0x40A00000, 0x40400000, 0x40000000},         // (5, 3) -> 2
      {"dim", 4, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000},         // HUGE - -HUGE overflows
      {"dim", 8, 0x3FF0000000000000, 0x4008000000000000, 0},  // (1, 3) -> +0
      {"nint", 4, 0x40200000, 0, 3},                          // 2.5 -> 3
      {"nint", 4, 0xC0200000, 0, 0xFFFFFFFD},                 // -2.5 -> -3
      {"nint", 4, 0x3EFFFFFF, 0, 0},                          // 0.49999997 -> 0
      {"nint", 4, 0x4F000000, 0, 0x80000000},                 // 2**31: indefinite
      {"nint", 4, 0x7FC00000, 0, 0x80000000},                 // NaN: indefinite
      {"nint", 8, 0x3FDFFFFFFFFFFFFF, 0, 0},                  // 0.49999999999999994 -> 0
      {"nint", 8, 0xC1E0000000000000, 0, 0x80000000},         // -2**31 -> itself
      {"nint", 8, 0xC1E0000000100000, 0, 0x80000000},         // -2**31 - 0.5: indefinite
      {"nint", 8, 0x41DFFFFFFFC00000, 0, 0x7FFFFFFF},         // 2**31 - 1
      {"floor", 4, 0xBF000000, 0, 0xFFFFFFFF},                // -0.5 -> -1
      {"floor", 4, 0x3F7FFFFF, 0, 0},
      {"floor", 8, 0xC1E0000000000000, 0, 0x80000000},
      {"floor", 8, 0x41E0000000000000, 0, 0x80000000},  // 2**31: indefinite
      {"floor", 8, 0xFFF0000000000000, 0, 0x80000000},  // -infinity: indefinite
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(apply(c), c.expected)
        << c.routine << c.kind << " of 0x" << std::hex << c.a << ", 0x" << c.b;
}

// ---- Integer edge cases --------------------------------------------------------

struct IntCase {
  const char* routine;
  int kind;
  // Operands are stored at full width for every kind, and apply narrows them to the kind of the
  // row.
  std::int32_t a, b;
  std::int32_t expected;
};

// MOD and DIM are dispatched for kind 4 only, so another kind with those names ends in the failure
// at the bottom. MODULO and SIGN treat any kind other than 1 and 2 as 4.
std::int32_t apply(const IntCase& c) {
  std::string r = c.routine;
  // The narrow copies are made whatever the kind is. That does no harm, since just the branch of
  // the matching kind reads them.
  std::int8_t a1 = static_cast<std::int8_t>(c.a), b1 = static_cast<std::int8_t>(c.b);
  std::int16_t a2 = static_cast<std::int16_t>(c.a), b2 = static_cast<std::int16_t>(c.b);
  if (r == "mod" && c.kind == 4) return mod_i(&c.a, &c.b);
  if (r == "modulo") {
    if (c.kind == 1) return modulo_i1(&a1, &b1);
    if (c.kind == 2) return modulo_i2(&a2, &b2);
    return modulo_i(&c.a, &c.b);
  }
  if (r == "sign") {
    if (c.kind == 1) return sign_i1(&a1, &b1);
    if (c.kind == 2) return sign_i2(&a2, &b2);
    return sign_i(&c.a, &c.b);
  }
  if (r == "dim" && c.kind == 4) return dim_i(&c.a, &c.b);
  ADD_FAILURE() << "no routine " << r << c.kind;
  return 0;
}

TEST(NumericFuncs, IntegerEdgeCasesGiveTheirValues) {
  const std::int32_t kMin = -2147483647 - 1;
  // Many rows sit where plain C arithmetic leaves the type. The minimum % -1 overflows in C and
  // traps in the x86 divide, yet 0 is expected. The magnitude of kMin does not fit, so SIGN(kMin,
  // 1) wraps back to kMin. MODULO(-128, 127) has remainder -1, and adding P gives 126.
  const IntCase cases[] = {
      {"mod", 4, -7, 3, -1},
      {"mod", 4, 7, -3, 1},
      {"mod", 4, kMin, -1, 0},
      {"mod", 4, kMin, 3, -2},
      {"modulo", 4, -7, 3, 2},
      {"modulo", 4, 7, -3, -2},
      {"modulo", 4, -6, 3, 0},
      {"modulo", 4, kMin, -1, 0},
      {"modulo", 4, kMin, 2147483647, 2147483646},
      {"modulo", 1, -128, -1, 0},
      {"modulo", 1, -128, 127, 126},
      {"modulo", 1, 5, -3, -1},
      {"modulo", 2, -32768, 32767, 32766},
      {"modulo", 2, -1, 32767, 32766},
      {"sign", 4, -3, 0, 3},
      {"sign", 4, 3, -1, -3},
      {"sign", 4, kMin, 1, kMin},
      {"sign", 1, -128, 0, -128},
      {"sign", 1, 5, -128, -5},
      {"sign", 2, -32768, 5, -32768},
      {"sign", 2, 7, -2, -7},
      {"dim", 4, 3, 5, 0},
      {"dim", 4, 5, 3, 2},
      {"dim", 4, 2147483647, -1, kMin},  // the difference wraps
  };
  for (const IntCase& c : cases)
    EXPECT_EQ(apply(c), c.expected) << c.routine << c.kind << "(" << c.a << ", " << c.b << ")";
}

// ---- Remainders against the exact C remainder ------------------------------------

// A random value of `bits` significant bits with a binary exponent in
// [lo, hi], of either sign.
template <class T>
T random_real(std::mt19937_64& rng, int bits, int lo, int hi) {
  // The shift keeps the top `bits` random bits, and the forced leading bit makes the significand
  // exactly that long. `bits` must lie in 1 to 64 for both shifts to be defined.
  std::uint64_t m = (rng() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
  // The + 1 makes hi reachable.
  int e = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
  // m lies in [2**(bits-1), 2**bits), so the magnitude lies in [2**(e-1), 2**e). With 24 bits and
  // e = 1 that is [1, 2). As long as `bits` does not exceed the precision of T, the cast does not
  // round inside its normal range.
  T v = static_cast<T>(std::ldexp(static_cast<long double>(m), e - bits));
  return rng() % 2 ? -v : v;
}

// The exact remainder (sign of A), or of P for MODULO; a zero result is +0.
template <class T>
T exact_mod(T a, T p, bool modulo) {
  // fmod is exact and takes the sign of a.
  T r = std::fmod(a, p);
  // One addition of P moves the remainder to the sign of P: for (-7, 3) fmod gives -1, the signs
  // differ, and -1 + 3 = 2. A zero must be left out, or (-6, 3) would come out as 3.
  if (modulo && r != 0 && std::signbit(r) != std::signbit(p)) r = r + p;
  // fmod(-6, 3) is -0.0, whose bits differ from the +0 the routines are expected to return, so the
  // zero is replaced.
  return r == 0 ? 0 : r;
}

TEST(NumericFuncs, RealRemaindersMatchTheExactRemainder) {
  // The fixed seed makes every run draw the same operands, so a failure can be reproduced.
  std::mt19937_64 rng(31);
  for (int k = 0; k < 100000; ++k) {
    // Both operands take their exponents from one base in [-100, 99], which bounds the quotient
    // while the magnitudes still vary widely. Here |a| < 2**(base+20) and |p| >= 2**(base-1), so
    // the quotient stays below 2**21, and its product with a 24-bit p needs at most 45 bits.
    int base = static_cast<int>(rng() % 200) - 100;
    float a = random_real<float>(rng, 24, base, base + 20);
    float p = random_real<float>(rng, 24, base, base + 2);
    EXPECT_EQ(fbits(mod_r(&a, &p)), to_bits<std::uint32_t>(exact_mod(a, p, false)))
        << a << " " << p;
    EXPECT_EQ(fbits(modulo_r(&a, &p)), to_bits<std::uint32_t>(exact_mod(a, p, true)))
        << a << " " << p;
    // Multiplying base by 9 spreads the double exponents over roughly -900 to 900. With 40-bit
    // operands and a quotient below 2**11 the product needs at most 51 bits, and the sum r + p in
    // exact_mod fits a double without rounding.
    double da = random_real<double>(rng, 40, base * 9, base * 9 + 10);
    double dp = random_real<double>(rng, 40, base * 9, base * 9 + 1);
    EXPECT_EQ(dbits(mod_d(&da, &dp)), to_bits<std::uint64_t>(exact_mod(da, dp, false)))
        << da << " " << dp;
    EXPECT_EQ(dbits(modulo_d(&da, &dp)), to_bits<std::uint64_t>(exact_mod(da, dp, true)))
        << da << " " << dp;
  }
}

TEST(NumericFuncs, IntegerFormsMatchWideArithmetic) {
  std::mt19937 rng(32);
  // Draws an operand of the given width, held in 32 bits.
  auto pick = [&](int bits) {
    std::int64_t v = static_cast<std::int32_t>(rng());
    // About a quarter of the draws fall in -3 to 3, so that zeros, units and small divisors occur
    // often. The cast to int32_t comes before the subtraction, which would otherwise wrap in
    // unsigned arithmetic.
    if (rng() % 4 == 0) v = static_cast<std::int32_t>(rng() % 7) - 3;
    // For 8 bits the value 0x1FF keeps its low byte 0xFF and becomes -1.
    return static_cast<std::int32_t>(v << (64 - bits) >> (64 - bits));  // sign-extended
  };
  for (int k = 0; k < 200000; ++k) {
    for (int kind : {1, 2, 4}) {
      std::int64_t a = pick(kind * 8), b = pick(kind * 8);
      std::int64_t lo = -(std::int64_t{1} << (kind * 8 - 1)), span = std::int64_t{1} << (kind * 8);
      // Reduces a 64-bit value into the range of the kind, as two's-complement wrapping does. For
      // kind 1, lo is -128 and span 256, so 128 becomes -128. The second + span is needed because
      // % is negative when v lies below lo.
      auto wrap = [&](std::int64_t v) { return ((v - lo) % span + span) % span + lo; };
      IntCase c{"sign", kind, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), 0};
      // The magnitude is taken in 64 bits, where that of the most negative operand still fits.
      std::int64_t mag = a < 0 ? -a : a;
      EXPECT_EQ(apply(c), wrap(b < 0 ? -mag : mag)) << "sign" << kind << " " << a << " " << b;
      // SIGN accepts a zero B, but the remainders do not. Leaving the iteration here means DIM is
      // compared for nonzero b only.
      if (b == 0) continue;
      c.routine = "modulo";
      // C's % follows the sign of a, and adding b and reducing again moves the result to the sign
      // of b: (7, -3) gives 1, then -2, then -2. An exact multiple goes from 0 to b and back to 0.
      EXPECT_EQ(apply(c), ((a % b) + b) % b) << "modulo" << kind << " " << a << " " << b;
      // apply knows MOD and DIM for kind 4 only, so the narrower kinds must stop here.
      if (kind != 4) continue;
      c.routine = "mod";
      EXPECT_EQ(apply(c), a % b) << "mod " << a << " " << b;
      c.routine = "dim";
      EXPECT_EQ(apply(c), a > b ? wrap(a - b) : 0) << "dim " << a << " " << b;
    }
  }
}

TEST(NumericFuncs, RoundingMatchesTheCLibrary) {
  std::mt19937_64 rng(33);
  // Takes a value that is already integral. The negated range test also catches a NaN, for which
  // both comparisons are false, and it must precede the cast, which is undefined outside the
  // range.
  auto expect_int = [](long double v) -> std::int32_t {
    if (!(v >= -2147483648.0L && v <= 2147483647.0L)) return kIndefinite;
    return static_cast<std::int32_t>(v);
  };
  for (int k = 0; k < 200000; ++k) {
    // Exponents up to 33 give magnitudes up to 2**33, so some samples lie beyond the INTEGER(4)
    // range on either side.
    float x = random_real<float>(rng, 24, -3, 33);
    // Every fifth sample is a multiple of one half in [-1000, 1000]. Random significands would
    // seldom land on an exact tie, which is where NINT must go away from zero as std::round does.
    if (k % 5 == 0) x = std::ldexp(static_cast<float>(static_cast<int>(rng() % 4001) - 2000), -1);
    double d = random_real<double>(rng, 53, -3, 33);
    if (k % 5 == 0) d = std::ldexp(static_cast<double>(static_cast<int>(rng() % 4001) - 2000), -1);
    EXPECT_EQ(nint_r_i(&x), expect_int(std::round(static_cast<long double>(x)))) << x;
    EXPECT_EQ(nint_d_i(&d), expect_int(std::round(static_cast<long double>(d)))) << d;
    EXPECT_EQ(floor_r(&x), expect_int(std::floor(x))) << x;
    EXPECT_EQ(floor_d(&d), expect_int(std::floor(d))) << d;
  }
}

// ---- Extrema -----------------------------------------------------------------

TEST(NumericFuncs, ExtremaKeepTheFirstOfEqualValuesAndNeverTakeANaN) {
  const double nan = std::nan("");
  // Bits of the REAL(4) and REAL(8) results; NaN payloads make the order
  // of equal and unordered values visible.
  const double nan_a = from_bits<double>(std::uint64_t{0x7FF8000000000001});
  // The first argument is the count of values that follow. A NaN compares false with everything,
  // so a later one never replaces the value held.
  EXPECT_EQ(fbits(max_r(3, 1.0, nan, 2.0)), 0x40000000u);
  EXPECT_EQ(fbits(min_r(3, 1.0, nan, 0.5)), 0x3F000000u);
  EXPECT_TRUE(std::isnan(max_r(2, nan, 5.0)));  // a NaN in first place stays
  EXPECT_EQ(dbits(max_d(2, nan_a, 5.0)), 0x7FF8000000000001u);
  // The two zeros compare equal, so the sign bit shows which argument was kept.
  EXPECT_EQ(fbits(max_r(2, 0.0, -0.0)), 0x00000000u);
  EXPECT_EQ(fbits(max_r(2, -0.0, 0.0)), 0x80000000u);
  EXPECT_EQ(dbits(min_d(3, 0.0, -0.0, -0.0)), 0u);
  EXPECT_EQ(dbits(max_d(3, 1.0, 3.0, 2.0)), 0x4008000000000000u);
  EXPECT_EQ(fbits(max_r(1, 1e300)), 0x7F800000u);  // widened values are held as singles
  EXPECT_EQ(fbits(max_r(2, 1e300, 1e301)), 0x7F800000u);
  EXPECT_EQ(max_i(4, 3, 1, 7, 7), 7);
  EXPECT_EQ(min_i(3, -1, -2147483647 - 1, 5), -2147483647 - 1);
  EXPECT_EQ(max_i1(2, 0xFF, 0x01), 1);      // 0xFF is -1
  EXPECT_EQ(min_i1(2, 0x17F, 0x80), -128);  // only the low byte counts
  EXPECT_EQ(max_i2(2, 0xFFFF, 0x7FFF), 32767);
  EXPECT_EQ(min_i2(2, 0x18000, 5), -32768);
  // amax0 and amin0 take integers and give a real: 4 comes back as 4.0.
  EXPECT_EQ(fbits(amax0(3, 2, 4, -1)), 0x40800000u);
  EXPECT_EQ(fbits(amin0(2, 16777217, 16777219)), 0x4B800000u);  // 2**24 + 1 rounds to 2**24
  // max1 and min1 take reals and give an integer truncated toward zero, so 2.9 becomes 2 and -2.9
  // becomes -2.
  EXPECT_EQ(max1(3, 2.0, 1.5, 2.9), 2);
  EXPECT_EQ(min1(2, -2.9, 1.0), -2);
  EXPECT_EQ(max1(2, 3e9, 1.0), kIndefinite);
  EXPECT_EQ(min1(1, nan), kIndefinite);
  // With no values to look at, a count of zero or less is expected to give zero.
  EXPECT_EQ(max_i(0), 0);
  EXPECT_EQ(fbits(min_r(-1)), 0u);
}

// The extremum of up to six values through the variadic entry.
template <class R, class V>
R call(R (*fn)(std::int32_t, ...), const std::vector<V>& v) {
  // The number of arguments in a variadic call is fixed at compile time, so each length needs its
  // own call. The default case reads v[5], so v must hold one to six elements. V must be a type
  // that passes through the ellipsis unchanged, which is why single values travel as double.
  switch (v.size()) {
    case 1:
      return fn(1, v[0]);
    case 2:
      return fn(2, v[0], v[1]);
    case 3:
      return fn(3, v[0], v[1], v[2]);
    case 4:
      return fn(4, v[0], v[1], v[2], v[3]);
    case 5:
      return fn(5, v[0], v[1], v[2], v[3], v[4]);
    default:
      return fn(6, v[0], v[1], v[2], v[3], v[4], v[5]);
  }
}

TEST(NumericFuncs, ExtremaMatchTheFirstLargestAndSmallestElement) {
  std::mt19937_64 rng(34);
  for (int k = 0; k < 20000; ++k) {
    std::size_t n = 1 + rng() % 6;
    std::vector<double> d(n), f(n);
    std::vector<std::int32_t> i(n);
    for (std::size_t j = 0; j < n; ++j) {
      d[j] = random_real<double>(rng, 53, -2, 2);
      f[j] = random_real<float>(rng, 24, -2, 2);
      // About a third of the positions get 0, 1 or 2, which makes repeated values common within a
      // short list.
      if (rng() % 3 == 0) d[j] = f[j] = static_cast<double>(rng() % 3);
      i[j] = static_cast<std::int32_t>(rng() >> (rng() % 33));
    }
    // max_element and min_element both return the first of equal elements, which is the rule
    // expected of the routines.
    EXPECT_EQ(dbits(call(max_d, d)), to_bits<std::uint64_t>(*std::max_element(d.begin(), d.end())));
    EXPECT_EQ(dbits(call(min_d, d)), to_bits<std::uint64_t>(*std::min_element(d.begin(), d.end())));
    EXPECT_EQ(fbits(call(max_r, f)),
              to_bits<std::uint32_t>(static_cast<float>(*std::max_element(f.begin(), f.end()))));
    EXPECT_EQ(fbits(call(min_r, f)),
              to_bits<std::uint32_t>(static_cast<float>(*std::min_element(f.begin(), f.end()))));
    EXPECT_EQ(call(max_i, i), *std::max_element(i.begin(), i.end()));
    EXPECT_EQ(call(min_i, i), *std::min_element(i.begin(), i.end()));
    // Copying into the narrow vectors keeps the low 8 or 16 bits of each element. The routines get
    // the full 32-bit values, so they match only if they ignore the upper bits.
    std::vector<std::int8_t> i1(i.begin(), i.end());
    std::vector<std::int16_t> i2(i.begin(), i.end());
    EXPECT_EQ(call(max_i1, i), *std::max_element(i1.begin(), i1.end()));
    EXPECT_EQ(call(min_i1, i), *std::min_element(i1.begin(), i1.end()));
    EXPECT_EQ(call(max_i2, i), *std::max_element(i2.begin(), i2.end()));
    EXPECT_EQ(call(min_i2, i), *std::min_element(i2.begin(), i2.end()));
  }
}

}  // namespace
