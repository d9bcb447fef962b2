// The math entry families: DOMAIN reports byte for byte with the process
// ending, the unchecked twins carrying on, the nesting rule of the
// math-call marker, the complex value-interface results on the x87 stack,
// and the edge cases of the checked routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_math.h"
#include "intrinsics/for_math_degree_table.h"
#include "support/child.h"

using ld = long double;

extern "C" {
// Calls a value-interface routine with four extended arguments (those it
// does not use are ignored) and stores the two values it leaves on the x87
// stack, st(0) first; returns its eax.
std::int32_t zt_fi_call2(void (*fn)(), const ld* args, ld* out);
// The same for a routine that leaves one value.
std::int32_t zt_fi_call1(void (*fn)(), const ld* args, ld* out);
}

// Entry: 4 = return address; after the three pushes and 48 bytes for the
// arguments the call is 16-byte aligned.
#define ZT_FI_CALLER(name, stores)        \
  asm(".text\n"                           \
      ".globl " #name "\n"                \
      ".type " #name ",@function\n" #name \
      ":\n"                               \
      "  pushl %ebp\n"                    \
      "  movl %esp, %ebp\n"               \
      "  pushl %esi\n"                    \
      "  pushl %edi\n"                    \
      "  subl $48, %esp\n"                \
      "  movl 12(%ebp), %esi\n"           \
      "  movl %esp, %edi\n"               \
      "  movl $12, %ecx\n"                \
      "  rep movsl\n"                     \
      "  call *8(%ebp)\n"                 \
      "  movl 16(%ebp), %ecx\n" stores    \
      "  addl $48, %esp\n"                \
      "  popl %edi\n"                     \
      "  popl %esi\n"                     \
      "  popl %ebp\n"                     \
      "  ret\n"                           \
      ".size " #name ", .-" #name "\n");

// Two values are left on the stack, so two pops are needed: st(0) goes to out[0], and the value
// that moves up goes to out[1], 12 bytes on, the size of a long double. Storing without popping
// would leave x87 registers occupied for the next call. The callee's eax is not touched afterwards
// and becomes the return value.
ZT_FI_CALLER(zt_fi_call2, "  fstpt (%ecx)\n  fstpt 12(%ecx)\n")
ZT_FI_CALLER(zt_fi_call1, "  fstpt (%ecx)\n")

namespace {

// At namespace scope so that the captureless lambdas in the case table can use it.
const ld kNaN = NAN;

// One shape for both callers. The tests read eax only after a modulus call, where 1 stands for
// success and 0 for a failure handed back.
struct cx_result {
  ld re, im;
  std::int32_t eax;
};

// For routines that leave two values. One-operand routines ignore c and d, while for cdiv and cpow
// they hold the divisor or the exponent. A routine that leaves one value must go through call_abs,
// since the second pop would read an empty register.
cx_result call_cx(void (*fn)(), ld a, ld b, ld c = 0, ld d = 0) {
  const ld args[4] = {a, b, c, d};
  ld out[2];
  cx_result r;
  r.eax = zt_fi_call2(fn, args, out);
  r.re = out[0];
  r.im = out[1];
  return r;
}

// The modulus leaves a single real, so only one value is popped, and im is filled with 0 to keep
// the struct fully set.
cx_result call_abs(void (*fn)(), ld a, ld b) {
  const ld args[4] = {a, b, 0, 0};
  ld out[1];
  cx_result r;
  r.eax = zt_fi_call1(fn, args, out);
  r.re = out[0];
  r.im = 0;
  return r;
}

// Builds the whole expected stderr text, so any extra output fails the comparison. The name must
// match in case too: "COTAN" is printed in capitals, "nint" in small letters.
std::string domain_report(const char* name) {
  return std::string("\r\nrun-time error M6201: MATH\r\n- ") + name + ": DOMAIN error\r\n";
}

// The field what only labels a failing case; name is the spelling expected in the report, which
// can differ from the routine called, as with _FIanint reporting "nint".
struct DomainCase {
  const char* what;
  std::function<void()> call;
  const char* name;
};

// Each call ends its process, so each runs in a child whose stderr and exit status are compared.
// The value and address forms of one function must report the same name.
TEST(MathDomain, ChecksReportAndEndTheProcess) {
  const float zero4 = 0.0f, nan4 = NAN;
  const DomainCase cases[] = {
      {"cotan +0", [] { _FIcotan(0.0L); }, "COTAN"},
      {"cotan -0", [] { _FIcotan(-0.0L); }, "COTAN"},
      {"cotan NaN", [] { _FIcotan(kNaN); }, "COTAN"},
      {"COTAN by address", [&] { _FXCOTAN(&zero4); }, "COTAN"},
      {"sign NaN B", [] { _FIsign(1.0L, kNaN); }, "sign"},
      {"dim NaN A", [] { _FIdim(kNaN, 1.0L); }, "dim"},
      {"dim NaN B", [] { _FIdim(1.0L, kNaN); }, "dim"},
      {"anint NaN", [] { _FIanint(kNaN); }, "nint"},
      {"NINT by address", [&] { _FXNINT4(&nan4); }, "nint"},
      {"power negative base", [] { _FIfexp_(-8.0L, 1.0L / 3); }, "**"},
      {"power 0**0", [] { _FIfexp_(0.0L, 0.0L); }, "**"},
      {"power 0**-1", [] { _FIfexp_(-0.0L, -1.0L); }, "**"},
      {"cabs NaN", [] { call_abs(_FIcabs, kNaN, 0.0L); }, "cabs"},
      {"cdiv NaN divisor", [] { call_cx(_FIcdiv, 1, 0, kNaN, 0); }, "cdiv"},
      {"clog NaN (failure inside cabs)", [] { call_cx(_FIclog, 0, kNaN); }, "clog"},
      {"csqrt NaN", [] { call_cx(_FIcsqrt, kNaN, 1); }, "csqrt"},
      {"csqrt NaN y", [] { call_cx(_FIcsqrt, -1, kNaN); }, "csqrt"},
      {"cpow NaN base", [] { call_cx(_FIcpow, kNaN, 0, 1, 0); }, "cpow"},
      // A checked routine inside another one reports under the outer name.
      {"clog inside cpow", [] {
         // Setting the marker by hand stands for being inside cpow, so the failing clog must be
         // reported as "cpow".
         for__math_marker = FOR_MATH_CPOW;
         call_cx(_FIclog, kNaN, 0);
       }, "cpow"},
  };
  for (const DomainCase& c : cases) {
    // A status of 99 means the call came back instead of ending with 3. Using _exit skips exit
    // handlers and stdio flushing in the child.
    auto r = zt::run_child([&] {
      c.call();
      _exit(99);  // a DOMAIN error never returns
    });
    EXPECT_TRUE(r.exited()) << c.what;
    EXPECT_EQ(r.err, domain_report(c.name)) << c.what;
    EXPECT_EQ(r.status, 3) << c.what;
  }
}

// The same kinds of input that end the process in the checked forms must give a value here, and
// the marker must still be 0 at the end.
TEST(MathDomain, UncheckedTwinsCarryOn) {
  EXPECT_EQ(_FIIcotan(0.0L), 0.0L);
  // Zero compares equal to minus zero, so the kept sign has to be tested separately.
  EXPECT_TRUE(std::signbit(_FIIcotan(-0.0L)));
  const float zero4 = 0.0f;
  EXPECT_EQ(_FXICOTAN(&zero4), 0.0L);
  // A NaN as B counts as negative here: 2 becomes -2. The checked _FIsign reports a DOMAIN error
  // for the same B.
  EXPECT_EQ(_FIIsign(2.0L, kNaN), -2.0L);
  EXPECT_TRUE(std::isnan(_FIIdim(kNaN, 1.0L)));
  cx_result m = call_abs(_FIIcabs, kNaN, 1);
  EXPECT_TRUE(std::isnan(m.re));
  // The unchecked modulus returns 1 in eax even for a NaN, unlike the nested checked one, which
  // returns 0.
  EXPECT_EQ(m.eax, 1);
  cx_result z = call_cx(_FIIclog, kNaN, 0);
  EXPECT_TRUE(std::isnan(z.re));
  z = call_cx(_FIIcpow, kNaN, 0, 1, 0);
  EXPECT_TRUE(std::isnan(z.re));
  // _FIfexp gives NaN for a negative base with a fractional exponent, where _FIfexp_ reports. The
  // next two lines show what _FIfexp_ lets through: zero to a positive power, and a NaN base.
  EXPECT_TRUE(std::isnan(_FIfexp(-8.0L, 1.0L / 3)));
  EXPECT_EQ(_FIfexp_(0.0L, 2.0L), 0.0L);
  EXPECT_TRUE(std::isnan(_FIfexp_(kNaN, 2.0L)));
  EXPECT_EQ(for__math_marker, 0);
}

// Inside another checked routine the modulus hands its failure back.
TEST(MathMarker, NestedModulusReturnsItsFailure) {
  // The marker plays an outer clog. The inner modulus must then neither report nor clear it,
  // because it belongs to the outer routine.
  for__math_marker = FOR_MATH_CLOG;
  cx_result m = call_abs(_FIcabs, kNaN, 0);
  EXPECT_EQ(m.eax, 0);
  EXPECT_EQ(for__math_marker, FOR_MATH_CLOG);
  m = call_abs(_FIcabs, 3, 4);
  EXPECT_EQ(m.eax, 1);
  EXPECT_EQ(m.re, 5.0L);
  // The marker is global, so it has to be cleared by hand; otherwise a later failing call in this
  // process would be treated as nested.
  for__math_marker = 0;
}

TEST(MathMarker, BackToZeroAfterEveryCall) {
  _FIsin(1.0L);
  EXPECT_EQ(for__math_marker, 0);
  _FIsign(1.0L, 2.0L);
  call_cx(_FIcpow, 1, 1, 2, 0);
  call_cx(_FIcsqrt, 3, 4);
  call_cx(_FIclog, 3, 4);
  _FIdsind(90.0);
  EXPECT_EQ(for__math_marker, 0);
  for_c4 r, z = {-4.0f, 0.0f};
  _FXCSQRT(&r, &z);
  EXPECT_EQ(for__math_marker, 0);
}

// Multiples of 90 degrees are compared exactly. Converted to radians they would miss the zeros,
// since multiples of pi have no exact binary form.
TEST(MathEntries, DegreeTrigonometry) {
  const float f90 = 90.0f, f450 = 450.0f, fm90 = -90.0f, f270 = 270.0f;
  EXPECT_EQ(_FXSIND4(&f90), 1.0L);
  EXPECT_EQ(_FXSIND4(&f450), 1.0L);
  // -90 degrees is not special-cased: the sine of -pi/2 as computed.
  EXPECT_EQ(_FXSIND4(&fm90), std::sin(-90.0L * 3.14159265358979323846264338327950288L / 180.0L));
  EXPECT_EQ(_FXCOSD4(&f270), 0.0L);
  EXPECT_EQ(_FIdcosd(180.0), -1.0L);
  const double d30 = 30.0;
  // Narrowed first, because only the double has to be exactly 0.5; the extended result may differ
  // in its lowest bits.
  EXPECT_EQ(static_cast<double>(_FXDSIND4(&d30)), 0.5);
  EXPECT_NEAR(static_cast<double>(_FIdatan2d(1.0, 1.0)), 45.0, 1e-14);
  EXPECT_EQ(_FIsind(180.0f), 0.0L);
}

// Against correctly rounded values, near the zeros of each function and for
// large arguments.
TEST(MathEntries, DegreeTrigonometryWithinOneUlp) {
  // The result is narrowed to double before measuring, and the unit is the gap above |want|. For
  // want = 0 that gap is the smallest subnormal, so in practice only an exact zero passes. The
  // expected value must be finite, or the gap is not a number.
  auto ulps = [](ld got, double want) {
    const double g = static_cast<double>(got);
    const double u = std::nextafter(std::fabs(want), INFINITY) - std::fabs(want);
    return std::fabs(g - want) / u;
  };
  double worst[3] = {0, 0, 0};
  for (const DegreeRow& row : kDegreeRows) {
    const double e[3] = {ulps(_FIdsind(row.x), row.sin), ulps(_FIdcosd(row.x), row.cos),
                         ulps(_FIdtand(row.x), row.tan)};
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(e[k], 1.0) << "function " << k << " at " << row.x;
      // A NaN error already fails the check above, but std::max keeps the old worst value, so the
      // printed summary does not show it.
      worst[k] = std::max(worst[k], e[k]);
    }
  }
  std::printf("sind %.3f ulp, cosd %.3f ulp, tand %.3f ulp\n", worst[0], worst[1], worst[2]);
  EXPECT_EQ(_FIdtand(180.0), 0.0L);
  EXPECT_EQ(_FIdtand(45.0), 1.0L);
}

// The rounding cases go half away from zero: 2.5 to 3 and -2.5 to -3. Minus zero as B counts as
// positive in sign, and dim must return plus zero.
TEST(MathEntries, SignDimAndRounding) {
  EXPECT_EQ(_FIsign(3.0L, -0.0L), 3.0L);
  EXPECT_EQ(_FIsign(3.0L, -1.0L), -3.0L);
  const ld d = _FIdim(1.0L, 3.0L);
  EXPECT_EQ(d, 0.0L);
  EXPECT_FALSE(std::signbit(d));
  EXPECT_EQ(_FIanint(2.5L), 3.0L);
  EXPECT_EQ(_FIanint(-2.5L), -3.0L);
  // A negative value that rounds to zero keeps its sign, yet an argument of minus zero comes back
  // as plus zero.
  EXPECT_TRUE(std::signbit(_FIanint(-0.4L)));
  EXPECT_FALSE(std::signbit(_FIanint(-0.0L)));
  EXPECT_EQ(_FIanint(0.49999999999999994L), 0.0L);
  EXPECT_TRUE(std::signbit(_FIaint(-0.5L)));
  // exp(20000) overflows even extended precision, so a quotient of exponentials would be infinity
  // over infinity. The expected result is 1, and for a NaN as well.
  EXPECT_EQ(_FItanh(20000.0L), 1.0L);
  EXPECT_EQ(_FItanh(kNaN), 1.0L);
  const float a = 2.0f, nb = NAN;
  EXPECT_EQ(_FXSIGN(&a, &nb), -2.0L);
  const double x = 1.0, y = NAN;
  EXPECT_EQ(_FXDDIM(&x, &y), 0.0L);
}

TEST(MathEntries, IntegerFunctions) {
  struct Case {
    std::int32_t (*fn)(const std::int32_t*, const std::int32_t*);
    std::int32_t a, b, want;
  };
  const std::int32_t kMin = -2147483647 - 1;
  // The remainder takes the sign of the first operand: -7 mod 2 is -1, 7 mod -2 is 1. The pairs
  // (kMin, -1) and (5, 0) must give 0, although the processor's divide instruction faults on both.
  // The magnitude of kMin has no positive counterpart, so sign transfer leaves it as it is.
  const Case cases[] = {
      {_FXIDIM4, 1, 3, 0},      {_FXIDIM4, 3, 1, 2},   {_FXISIGN4, -5, 0, 5},
      {_FXISIGN4, 5, -1, -5},   {_FXISIGN4, kMin, 1, kMin}, {_FXMOD4, -7, 2, -1},
      {_FXMOD4, 7, -2, 1},      {_FXMOD4, kMin, -1, 0},     {_FXMOD4, 5, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(&c.a, &c.b), c.want) << c.a << ", " << c.b;
  const std::int16_t a2 = -7, p2 = 3;
  EXPECT_EQ(_FXIMOD2(&a2, &p2), -1);
  EXPECT_EQ(_FXIABS4(&kMin), kMin);
  const float big = 1e10f, neg = -2.7f;
  // Out-of-range and NaN conversions give the smallest integer of the target size, -32768 for 16
  // bits and kMin for 32 bits, which is what x86 stores for an invalid conversion.
  EXPECT_EQ(_FXIIFIX2(&big), -32768);
  EXPECT_EQ(_FXIIFIX2(&neg), -2);
  const double dn = NAN;
  EXPECT_EQ(_FXIDFIX4(&dn), kMin);
  const float n25 = -2.5f;
  EXPECT_EQ(_FXNINT4(&n25), -3);
  const double third = 1.0 / 3;
  EXPECT_EQ(_FXSNGL(&third), static_cast<ld>(static_cast<float>(third)));
}

// The address interface of the real functions: results of the C library's
// double functions, infinities where the split exponential would give NaN.
TEST(MathEntries, RealAddressInterface) {
  // At 710 the exponential exceeds the double range, which ends near 709.78, but cosh is about
  // half of it and still fits. 1e22 lies beyond 2**63, where the x87 sine instruction no longer
  // reduces its argument.
  const double big = 1e22, pinf = INFINITY, ninf = -INFINITY, near_overflow = 710.0;
  EXPECT_EQ(static_cast<double>(_FXDSIN(&big)), -0x1.b453ab76bf397p-1);
  EXPECT_EQ(static_cast<double>(_FXIDSIN(&big)), -0x1.b453ab76bf397p-1);
  EXPECT_EQ(_FXDEXP(&pinf), static_cast<ld>(INFINITY));
  EXPECT_EQ(_FXDEXP(&ninf), 0.0L);
  EXPECT_TRUE(std::isfinite(static_cast<double>(_FXDCOSH(&near_overflow))));
  const float nan4 = NAN, big4 = 20000.0f;
  EXPECT_EQ(_FXTANH(&nan4), 1.0L);
  EXPECT_EQ(_FXTANH(&big4), 1.0L);
  const double two = 2.0, a = -7.5, p = 2.0;
  EXPECT_EQ(static_cast<double>(_FXIDSQRT(&two)), M_SQRT2);
  // The quotient -3.75 is truncated to -3, so the remainder is -7.5 + 6 = -1.5.
  EXPECT_EQ(_FXIDMOD(&a, &p), -1.5L);
  const float y = 1.0f, x = -1.0f;
  EXPECT_EQ(static_cast<float>(_FXATAN2(&y, &x)), static_cast<float>(3 * M_PI / 4));
  EXPECT_EQ(for__math_marker, 0);
}

// Complex powers of zero return values where the real _FIfexp_ reports: 0**0 gives 1 and 0**-1
// gives 0.
TEST(MathEntries, ComplexValueInterface) {
  cx_result r = call_cx(_FIcpow, 0, 0, 0, 0);
  EXPECT_EQ(r.re, 1.0L);
  EXPECT_EQ(r.im, 0.0L);
  r = call_cx(_FIcpow, 5, 7, kNaN, 0);  // no part unequal to zero
  EXPECT_EQ(r.re, 1.0L);
  r = call_cx(_FIcpow, 0, 0, -1, 0);
  EXPECT_EQ(r.re, 0.0L);
  EXPECT_EQ(r.im, 0.0L);
  r = call_cx(_FIcsqrt, -4, 0);
  EXPECT_EQ(r.re, 0.0L);
  EXPECT_EQ(r.im, 2.0L);
  // With a negative zero imaginary part the minus sign lands on the zero real part and the
  // imaginary part stays +2, whereas C's csqrt would give -2i.
  r = call_cx(_FIcsqrt, -4, -0.0L);
  EXPECT_EQ(r.re, 0.0L);
  EXPECT_TRUE(std::signbit(r.re));
  EXPECT_EQ(r.im, 2.0L);
  r = call_cx(_FIcdiv, 1, 1, 1, 1);
  EXPECT_EQ(r.re, 1.0L);
  EXPECT_EQ(r.im, 0.0L);
  r = call_cx(_FIcdiv, 1, 0, 0, 0);  // zero divisor: NaNs, no report
  EXPECT_TRUE(std::isnan(r.re));
  r = call_cx(_FIclog, -1, 0);
  EXPECT_EQ(r.re, 0.0L);
  // Neighbouring doubles near pi are about 4e-16 apart, so this tolerance asks for M_PI itself.
  EXPECT_NEAR(static_cast<double>(r.im), M_PI, 1e-18);
  const for_c4 z = {3.0f, 4.0f};
  EXPECT_EQ(_FXCABS(&z), 5.0L);
  for_c4 s;
  EXPECT_EQ(_FXCSQRT(&s, &z), &s);
  EXPECT_EQ(s.re, 2.0f);
  EXPECT_EQ(s.im, 1.0f);
  const for_c8 e = {-1.0, 0.0};
  for_c8 l;
  _FXICDLOG(&l, &e);
  EXPECT_EQ(l.re, 0.0);
  EXPECT_EQ(l.im, M_PI);
}

}  // namespace
