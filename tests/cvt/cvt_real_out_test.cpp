// The field layout of the real output conversion: a table of fields in every
// form (rounding ties and carries, scale factors, signs, exponent widths,
// fields too narrow, infinities and NaN) byte for byte, and random values in
// every form against a reference layout built from the exact decimal
// expansion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cvt_real_out_ref.h"
#include "for_alloc.h"
#include "for_cvt_real_out.h"

namespace {

// Checks the conversion's text and status in two ways: against fixed fields, and against a second
// layout engine fed by exact decimal expansions. conv_t and conv_s wrap the library calls and
// return a status with the field's bytes. On the reference side ref_value decodes and expands the
// number, then hands it to ref_f, ref_e or ref_g, which apply the width, sign and exponent rules
// independently of the library. The random tests draw a value and arguments, run both sides and
// compare the whole field, blanks included.
struct field {
  int status;
  std::string text;
};

// Returns exactly w bytes, so a position the call left alone shows up as '#'. Needs w from 0 to
// 512. A negative fmax stands for w, while 0 is passed on as it is.
field conv_t(double x, int w, int k, int d, int e, std::uint32_t opts, std::uint32_t opts2 = 0, int fmax = -1) {
  char buf[512];
  std::memset(buf, '#', sizeof buf);
  int st = cvt_ieee_t_to_text_ex(&x, w, k, d, fmax < 0 ? w : fmax, e, opts, buf, 4, opts2);
  return {st, std::string(buf, w)};
}

// Takes a float so that the single precision entry sees the value's own bits; passing through a
// double would exercise the other conversion.
field conv_s(float x, int w, int k, int d, int e, std::uint32_t opts, std::uint32_t opts2 = 0, int fmax = -1) {
  char buf[512];
  std::memset(buf, '#', sizeof buf);
  int st = cvt_ieee_s_to_text_ex(&x, w, k, d, fmax < 0 ? w : fmax, e, opts, buf, 4, opts2);
  return {st, std::string(buf, w)};
}

double from_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

// G has no form bit of its own: it is what remains when neither the E nor the F bit is set. D is
// the E form with another exponent letter.
constexpr std::uint32_t E = CVT_RO_E_FORM, F = CVT_RO_F_FORM, G = 0, D = CVT_RO_E_FORM | CVT_RO_D_LETTER;
constexpr std::uint32_t EN = CVT_RO_EN_FORM, ES = CVT_RO_ES_FORM;

// One row of the table: arguments in the order conv_t takes them, then the expected status and
// field. The text is compared in full, so it must be exactly w characters long, blanks included.
// There is no fmax here; conv_t then uses w.
struct edge {
  const char* fortran;  // the edit the case stands for
  double x;
  int w, k, d, e;
  std::uint32_t opts, opts2;
  int status;
  const char* text;
};

// Fields of the F, E, D, ES, EN and G forms (with the F90 and simplified G
// variants and minimal width): rounding ties and carries, scale factors,
// signs and minus zero, exponent widths, fields too narrow for the value,
// infinities and NaN, each with the edit it stands for.
const edge EDGES[] = {
    {"F8.3", 3.14159, 8, 0, 3, 0, F, 0, 0, "   3.142"},
    {"F6.2", -0.001, 6, 0, 2, 0, F, 0, 0, "  0.00"},
    {"F6.2 minus zero kept", -0.001, 6, 0, 2, 0, F, CVT_RO2_MINUS_ZERO, 0, " -0.00"},
    {"E10.3", 12345.6, 10, 0, 3, 0, E, 0, 0, " 0.123E+05"},
    {"D10.3", 12345.6, 10, 0, 3, 0, D, 0, 0, " 0.123D+05"},
    {"ES10.3", 12345.6, 10, 0, 3, 0, ES, 0, 0, " 1.235E+04"},
    {"EN12.3", 12345.6, 12, 0, 3, 0, EN, 0, 0, "  12.346E+03"},
    {"E10.3 of zero", 0.0, 10, 0, 3, 0, E, 0, 0, " 0.000E+00"},
    {"1PE10.3 of zero", 0.0, 10, 1, 3, 0, E, 0, 0, " 0.000E+00"},
    {"2PE10.3 of zero", 0.0, 10, 2, 3, 0, E, 0, 0, " 0.000E+00"},
    {"-2PE10.3 of zero", 0.0, 10, -2, 3, 0, E, 0, 0, " 0.000E+00"},
    {"E12.4 of 1E100", 1.0e100, 12, 0, 4, 0, E, 0, 0, "  0.1000+101"},
    {"E12.4E2 of 1E100", 1.0e100, 12, 0, 4, 2, E, 0, 0, " 0.1000E+101"},
    {"E12.4E2 fixed exponent", 1.0e100, 12, 0, 4, 2, E | CVT_RO_FIXED_EXP, 0, 2, "************"},
    {"G10.3 of 12.3456", 12.3456, 10, 0, 3, 0, G, 0, 0, "  12.3    "},
    {"G10.3 of 12345.6", 12345.6, 10, 0, 3, 0, G, 0, 0, " 0.123E+05"},
    {"G10.3 of 999.6", 999.6, 10, 0, 3, 0, G, 0, 0, " 0.100E+04"},
    {"G10.3 of 0.09996", 0.09996, 10, 0, 3, 0, G, 0, 0, " 0.100    "},
    {"G10.3 of 0.0999", 0.0999, 10, 0, 3, 0, G, 0, 0, " 0.999E-01"},
    {"G10.3 F90 zero", 0.0, 10, 0, 3, 0, G | CVT_RO_G_F90_ZERO, 0, 0, "  0.00    "},
    {"G10.3E3 F90 zero", 0.0, 10, 0, 3, 3, G | CVT_RO_G_F90_ZERO, 0, 0, " 0.00     "},
    {"G10.3 zero", 0.0, 10, 0, 3, 0, G, 0, 0, " 0.000E+00"},
    {"F10.3 of a subnormal", 4.9406564584124654e-324, 10, 0, 3, 0, F, 0, 0, " 0.494-323"},
    {"F10.3 of +Inf", HUGE_VAL, 10, 0, 3, 0, F, 0, 12, " Infinity "},
    {"F10.3 of -Inf", -HUGE_VAL, 10, 0, 3, 0, F, 0, 12, " -Infinity"},
    {"F9.3 of -Inf", -HUGE_VAL, 9, 0, 3, 0, F, 0, 12, "*********"},
    {"F3.0 of NaN", std::numeric_limits<double>::quiet_NaN(), 3, 0, 0, 0, F, 0, 10, "***"},
    {"F4.0 of NaN", std::numeric_limits<double>::quiet_NaN(), 4, 0, 0, 0, F, 0, 10, " NaN"},
    {"1PE10.3", 12345.6, 10, 1, 3, 0, E, 0, 0, " 1.235E+04"},
    {"2PE10.3", 12345.6, 10, 2, 3, 0, E, 0, 0, " 12.35E+03"},
    {"5PE10.3", 12345.6, 10, 5, 3, 0, E, 0, 2, "**********"},
    {"4PE10.3 (no digits after the point)", 12345.6, 10, 4, 3, 0, E, 0, 0, " 1235.E+01"},
    {"-1PE10.3", 12345.6, 10, -1, 3, 0, E, 0, 0, " 0.012E+06"},
    {"-3PE10.3", 12345.6, 10, -3, 3, 0, E, 0, 2, "**********"},
    {"E9.3 no room for the zero", -12345.6, 10, 0, 3, 0, E, 0, 0, "-0.123E+05"},
    {"E9.3 sign takes the last position", -12345.6, 9, 0, 3, 0, E, 0, 0, "-.123E+05"},
    {"SP E10.3", 12345.6, 10, 0, 3, 0, E | CVT_RO_PLUS, 0, 0, "+0.123E+05"},
    {"SP F6.2", 1.5, 6, 0, 2, 0, F | CVT_RO_PLUS, 0, 0, " +1.50"},
    {"F4.2 leading zero dropped", 0.5, 4, 0, 2, 0, F, 0, 0, "0.50"},
    {"F4.2 -0.5 no room", -0.5, 4, 0, 2, 0, F, 0, 0, "-.50"},
    {"F3.2 no room at all", 0.5, 3, 0, 2, 0, F, 0, 0, ".50"},
    {"F5.2 of 999.999", 999.999, 5, 0, 2, 0, F, 0, 2, "*****"},
    {"F6.2 of 999.999 rounds to 1000.00", 999.999, 7, 0, 2, 0, F, 0, 0, "1000.00"},
    {"F6.3 of 0.001", 0.001, 6, 0, 3, 0, F, 0, 0, " 0.001"},
    {"F6.3 of 0.0005 (a tie away from zero)", 0.0005, 6, 0, 3, 0, F, 0, 0, " 0.001"},
    {"F5.2 of 0.125 (an exact tie)", 0.125, 5, 0, 2, 0, F, 0, 0, " 0.13"},
    {"F5.1 of 0.25", 0.25, 5, 0, 1, 0, F, 0, 0, "  0.3"},
    {"F3.0 of 2.5", 2.5, 3, 0, 0, 0, F, 0, 0, " 3."},
    {"F3.0 of 0.4", 0.4, 3, 0, 0, 0, F, 0, 0, " 0."},
    {"F10.2 minimal", 3.14159, 10, 0, 2, 0, F | CVT_RO_MINIMAL, 0, 0, "3.14      "},
    {"F10.3 minimal of 0.001 (no leading zero counted)", 0.001, 10, 0, 3, 0, F | CVT_RO_MINIMAL, 0, 0, ".001      "},
    {"F10.3 minimal of 0.5", 0.5, 10, 0, 3, 0, F | CVT_RO_MINIMAL, 0, 0, "0.500     "},
    {"E12.3 minimal", 12345.6, 12, 0, 3, 0, E | CVT_RO_MINIMAL, 0, 0, ".123E+05    "},
    {"E12.3 minimal of zero", 0.0, 12, 0, 3, 0, E | CVT_RO_MINIMAL, 0, 0, "0.000E+00   "},
    {"F10.3 minimal of -Inf", -HUGE_VAL, 10, 0, 3, 0, F | CVT_RO_MINIMAL, 0, 12, "-Infinity "},
    {"F8.3 minimal of -Inf", -HUGE_VAL, 9, 0, 3, 0, F | CVT_RO_MINIMAL, 0, 12, "-Infinity"},
    {"E10.3E1", 12345.6, 10, 0, 3, 1, E, 0, 0, "  0.123E+5"},
    {"E12.3E4", 12345.6, 12, 0, 3, 4, E, 0, 0, " 0.123E+0005"},
    {"E10.3E1 fixed, exponent of two digits", 1.0e20, 10, 0, 3, 1, E | CVT_RO_FIXED_EXP, 0, 2, "**********"},
    {"E11.3 of 1E-100", 1.0e-100, 11, 0, 3, 0, E, 0, 0, "  0.100E-99"},
    {"E11.3 of 1E-101", 1.0e-101, 11, 0, 3, 0, E, 0, 0, "  0.100-100"},
    {"EN12.3 of 99.9996 (carry digit)", 99.9996, 12, 0, 3, 0, EN, 0, 0, " 100.000E+00"},
    {"EN12.3 of zero", 0.0, 12, 0, 3, 0, EN, 0, 0, "   0.000E+00"},
    {"EN12.3 of 1.5", 1.5, 12, 0, 3, 0, EN, 0, 0, "   1.500E+00"},
    {"EN12.3 of 123456", 123456.0, 12, 0, 3, 0, EN, 0, 0, " 123.456E+03"},
    {"EN12.3 of 0.001234", 0.001234, 12, 0, 3, 0, EN, 0, 0, "   1.234E-03"},
    {"ES and EN: ES wins", 12345.6, 10, 0, 3, 0, ES | EN, 0, 0, " 1.235E+04"},
    {"G with both F and E bits", 1.0, 10, 0, 3, 0, E | F, 0, 4, "**********"},
    {"simplified G of 1234.5", 1234.5, 12, 0, 3, 0, G, CVT_RO2_SIMPLE_G, 0, "    1234.500"},
    {"simplified G of 12345678", 12345678.0, 12, 0, 3, 0, G, CVT_RO2_SIMPLE_G, 0, "   0.123E+08"},
    {"simplified G of 0.5", 0.5, 12, 0, 3, 0, G, CVT_RO2_SIMPLE_G, 0, "   0.500E+00"},
    {"simplified G ignored under F90", 1234.5, 12, 0, 3, 0, G | CVT_RO_G_F90_ZERO, CVT_RO2_SIMPLE_G, 0, "   0.123E+04"},
    {"F90 G of zero with simplified G", 0.0, 10, 0, 3, 0, G | CVT_RO_G_F90_ZERO, CVT_RO2_SIMPLE_G, 0, "     0.000"},
    {"F90 G of zero, d = 0", 0.0, 10, 0, 0, 0, G | CVT_RO_G_F90_ZERO, 0, 2, "**********"},
    {"G24.16E2 list-directed 1/3", 1.0 / 3, 24, 0, 16, 2, G | CVT_RO_MINIMAL, 0, 0, "0.3333333333333333      "},
    {"G24.15E3 of 1E22", 1.0e22, 24, 0, 15, 3, G, 0, 0, "  0.100000000000000E+023"},
    {"G24.16E2 of 2/3 * 1E5", 2.0 / 3 * 1e5, 24, 0, 16, 2, G, 0, 0, "   66666.66666666666    "},
    {"F6.2 with 1P (value times 10)", 1.25, 6, 1, 2, 0, F, 0, 0, " 12.50"},
    {"F6.2 with -1P (value times 0.1)", 1.25, 6, -1, 2, 0, F, 0, 0, "  0.13"},
    {"F7.2 with argument 5 limit", 123.45, 7, 0, 2, 0, F, 0, 0, " 123.45"},
    {"F negative d", 1.0, 7, 0, -1, 0, F, 0, 2, "*******"},
    {"E d = 0 with k = 0", 1.0, 7, 0, 0, 0, E, 0, 2, "*******"},
    {"E0.0 with 1P", 1.0, 7, 1, 0, 0, E, 0, 0, " 1.E+00"},
    {"F0 width", 1.0, 0, 0, 2, 0, F, 0, 2, ""},
};

}  // namespace

TEST(RealOutEdgeCases, FieldsOfEveryFormByteForByte) {
  for (const edge& c : EDGES) {
    // Expectations do not stop the loop, so one run reports all rows that differ, each named by
    // its edit.
    field f = conv_t(c.x, c.w, c.k, c.d, c.e, c.opts, c.opts2);
    EXPECT_EQ(f.status, c.status) << c.fortran;
    EXPECT_EQ(f.text, c.text) << c.fortran;
  }
}

TEST(RealOutEdgeCases, ArgumentFiveLimitsTheIntegerDigits) {
  // F7.2 of 123.45 with at most 2 integer digits
  field f = conv_t(123.45, 7, 0, 2, 0, F, 0, 2);
  // The value has three digits before the point, so a limit of 2 refuses it although the seven
  // positions would hold it; a limit of 3 lets it through.
  EXPECT_EQ(f.status, CVT_RO_OUTPUT_OVERFLOW);
  EXPECT_EQ(f.text, "*******");
  f = conv_t(123.45, 7, 0, 2, 0, F, 0, 3);
  EXPECT_EQ(f.text, " 123.45");
}

TEST(RealOutEdgeCases, SinglePrecisionUsesItsOwnDigitsAndScaling) {
  // The float nearest 0.1 is 0.10000000149..., so the ninth digit is 1. The double nearest 0.1
  // would give 0.100000000 here.
  EXPECT_EQ(conv_s(0.1f, 15, 0, 9, 0, E).text, "0.100000001E+00");
  EXPECT_EQ(conv_s(3.14159f, 8, 0, 3, 0, F).text, "   3.142");
  EXPECT_EQ(conv_s(1.0e38f, 14, 0, 7, 2, G).text, " 0.1000000E+39");
  EXPECT_EQ(conv_s(1.4e-45f, 12, 0, 3, 0, F).text, "   0.140E-44");  // subnormal: E path
  // G15.7E2 list-directed
  EXPECT_EQ(conv_s(1.0f / 3, 15, 0, 7, 2, G | CVT_RO_MINIMAL).text, "0.3333333      ");
  // 1P F of 0.3: 0.3f * 10.0f rounded in single precision is 3.0 exactly
  EXPECT_EQ(conv_s(0.3f, 6, 1, 2, 0, F).text, "  3.00");
  EXPECT_EQ(conv_s(-HUGE_VALF, 10, 0, 3, 0, E).text, " -Infinity");
}

TEST(RealOutEdgeCases, ExportedShortFormsPassNoSecondOptions) {
  double x = -0.001;
  char buf[6];
  // The value rounds to zero, and its minus sign survives only under CVT_RO2_MINUS_ZERO. A field
  // without the sign therefore shows that the option was not set.
  EXPECT_EQ(cvt_ieee_t_to_text(&x, 6, 0, 2, 6, 0, F, buf), 0);
  EXPECT_EQ(std::string(buf, 6), "  0.00");
  float y = 2.5f;
  EXPECT_EQ(cvt_ieee_s_to_text(&y, 6, 0, 1, 6, 0, F, buf), 0);
  EXPECT_EQ(std::string(buf, 6), "   2.5");
}

// A wide field takes its scratch from the heap; when that fails the field
// is left as it was.
TEST(RealOutEdgeCases, FailedScratchRequestLeavesTheFieldUntouched) {
  char buf[100];
  std::memset(buf, '#', sizeof buf);
  double x = 1.5;
  // Zero makes the next scratch request fail and -1 turns the failure off again. The setting is
  // global, so it has to be reset before the test ends; an ASSERT placed in between could return
  // early and leave it set for later tests.
  for__vm_fail_after = 0;
  int st = cvt_ieee_t_to_text_ex(&x, 80, 0, 3, 80, 0, F, buf, 4, 0);
  for__vm_fail_after = -1;
  EXPECT_EQ(st, CVT_RO_OUTPUT_OVERFLOW);
  EXPECT_EQ(std::string(buf, 100), std::string(100, '#'));
  // The same call with requests allowed succeeds, which ties the earlier failure to the scratch
  // request and not to the arguments.
  st = cvt_ieee_t_to_text_ex(&x, 80, 0, 3, 80, 0, F, buf, 4, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(buf, 80), std::string(75, ' ') + "1.500");
  // up to 61 characters and 62 digits nothing is requested
  for__vm_fail_after = 0;
  st = cvt_ieee_t_to_text_ex(&x, 61, 0, 62, 61, 0, E, buf, 4, 0);
  EXPECT_EQ(st, CVT_RO_OUTPUT_OVERFLOW);  // too wide for the field, but done without the heap
  EXPECT_EQ(buf[0], '*');
  // Fills the field exactly: 1.5 needs one digit, the point, 55 decimals and the four characters
  // E+00, together 61.
  st = cvt_ieee_t_to_text_ex(&x, 61, 0, 55, 61, 0, EN, buf, 4, 0);
  EXPECT_EQ(st, 0);
  for__vm_fail_after = -1;
}

// Wide fields: the whole exact expansion of the largest double and of the
// smallest subnormal.
TEST(RealOutEdgeCases, WideFieldsCarryTheWholeExpansion) {
  double big = from_bits(0x7FEFFFFFFFFFFFFFull);
  // The largest double has 309 integer digits, so with the point and one decimal the body takes
  // 311 of the 320 positions.
  field f = conv_t(big, 320, 0, 1, 0, F);
  ro_ref::expansion x = ro_ref::expand(0x1FFFFFFFFFFFFFull, 971);
  EXPECT_EQ(f.text, std::string(320 - 311, ' ') + x.digits + std::string(309 - x.digits.size(), '0') + ".0");
  double tiny = from_bits(0x0010000000000000ull);  // 2^-1022: a subnormal would take the E path
  // conv_t holds at most 512 bytes, so this field needs its own buffer and a direct call.
  char buf[1200];
  int st = cvt_ieee_t_to_text_ex(&tiny, 1100, 0, 1080, 1100, 0, F, buf, 4, 0);
  EXPECT_EQ(st, 0);
  std::string s(buf, 1100);
  x = ro_ref::expand(1, -1022);
  // 2^-1022 is about 2.2E-308, hence 307 zeros before its first digit. Its expansion ends at
  // decimal 1022, so with d = 1080 nothing is rounded and the rest is filled with zeros, up to
  // 1082 characters with the leading "0.".
  std::string want = "0." + std::string(307, '0') + x.digits;
  want += std::string(1082 - want.size(), '0');
  EXPECT_EQ(s, std::string(1100 - want.size(), ' ') + want);
}

// ---- random values against a reference layout ---------------------------------

namespace {

// A zero or negative width gives an empty string, as no position exists to fill.
std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

// Places body right-aligned in the first tw positions of a w-wide field.
std::string place(const std::string& body, int tw, int w) {
  // Needs body.size() <= tw <= w, since a negative difference would wrap to a huge count. G passes
  // a tw smaller than w to keep blanks where an exponent would stand; minimal width passes the
  // body's own size, which puts it at the left edge.
  return std::string(tw - body.size(), ' ') + body + std::string(w - tw, ' ');
}

// The conversion's arguments under one name. The layout functions that adjust k or d take it by
// value, so the caller's copy still describes the original call when a mismatch is printed.
struct ref_args {
  int w, k, d, fmax, e;
  std::uint32_t opts, opts2;
};

// F form, by its rules, from the exact expansion.
std::string ref_f(const ro_ref::expansion& x, bool zero, bool neg, const ref_args& a, int fw) {
  // fw is the width the number may use and a.w the whole field. They differ when G reserves
  // trailing blanks, and asterisks then still cover all of a.w. fw may even be negative, in which
  // case the width test below fails.
  if (a.d < 0) return stars(a.w);
  ro_ref::rounded r;
  // A true zero and a value that rounds to zero share one path from here. The cap of fw digits
  // cannot alter a field that fits, because more digits than that already mean overflow.
  if (zero) r.status = 11;
  else r = ro_ref::fixed(x, a.d, fw);
  if (r.status == 11) {
    r.exp10 = 0;
    r.digits = "";
    // -0.001 in F6.2 becomes "  0.00", or " -0.00" when the option asks for the sign.
    neg = neg && (a.opts2 & CVT_RO2_MINUS_ZERO);
  }
  int N = r.exp10;
  bool sign = neg || (a.opts & CVT_RO_PLUS);
  int req = a.d + 1 + sign + (N > 0 ? N : 0);
  // Counts an optional leading zero only for N == 0 and only if there is room. This decides the
  // minimal width: 0.5 with d = 3 has N = 0 and prints 0.500, while 0.001 has N = -2 and prints
  // .001.
  if (N == 0 && req < fw) ++req;
  // N is taken after rounding, so a carry counts: 999.999 with d = 2 has N = 4, needs seven
  // positions and overflows F5.2. An fmax of 0 means no limit.
  if (req > fw || (a.fmax && N > a.fmax)) return stars(a.w);
  int tw = (a.opts & CVT_RO_MINIMAL) ? req : fw;
  std::string digits = r.digits + std::string(a.d + 2, '0');
  std::string ip = N > 0 ? digits.substr(0, N) : "";
  // For N <= 0 the decimals start with -N zeros: 0.001 with N = -2 and digit 1 gives 001.
  std::string frac = N > 0 ? digits.substr(N, a.d) : (std::string(-N, '0') + digits).substr(0, a.d);
  std::string body = ip + "." + frac;
  int free = tw - int(body.size());
  // The zero is given up when the last free position is needed for the sign: -0.5 in F4.2 prints
  // -.50, while 0.5 prints 0.50.
  if (N <= 0 && free > 0 && !(free == 1 && sign)) body = "0" + body;
  if (sign) body = (neg ? "-" : "+") + body;
  return place(body, tw, a.w);
}

// E form (with EN) by its rules.
std::string ref_e(const ro_ref::expansion& x, bool zero, bool neg, ref_args a, bool en) {
  if (a.d < 1 && a.k < 1) return stars(a.w);
  // With k <= 0 the leading zeros use up decimals, so fewer digits are left: 12345.6 under
  // -1PE10.3 rounds to the two digits 12 and prints 0.012E+06. With k = -3 none remain and the
  // field is filled with asterisks. With k > 0 there is one digit more than d.
  int K = a.k <= 0 ? a.d + a.k : a.d + 1;
  if (K < 1) return stars(a.w);
  std::string digits;
  int N = 0;
  if (zero) {
    // Dropping the scale factor makes zero print alike under each k: 0.000E+00 for 1P, 2P and -2P.
    a.k = 0;
    digits = std::string(a.d + 1, '0');
    neg = neg && (a.opts2 & CVT_RO2_MINUS_ZERO);
  } else {
    ro_ref::rounded r = ro_ref::significant(x, K);
    digits = r.digits;
    N = r.exp10;
  }
  bool carry = false;
  if (en) {
    if (zero) {
      // With k and N both 1 the exponent N - k comes out as 0 and one zero stands before the
      // point.
      a.k = 1;
      N = 1;
    } else {
      // Picks one to three digits before the point so that N - k is a multiple of 3. For 12345.6,
      // N = 5 gives k = 2 and exponent 3. The inner addition keeps the remainder nonnegative for
      // small values.
      a.k = ((N % 3) + 3) % 3;
      if (a.k == 0) a.k = 3;
    }
    if (a.k < 3) {
      int drop = 3 - a.k;
      // Second rounding, made on digits already rounded to K places. For 12345.6 in EN12.3 the six
      // digits 123456 lose one, the 6 rounds up, and 12346 prints as 12.346E+03.
      bool up = !zero && digits[K - drop] >= '5';
      digits.resize(K - drop);
      a.d -= drop;
      if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) ++digits[i];
        else carry = true;
      }
    }
  }
  // The value is 0.S * 10^N, so moving k digits in front of the point lowers the exponent by k.
  int X = N - a.k;
  std::string xs = std::to_string(X < 0 ? -X : X);
  int c = int(xs.size());
  bool letter = true;
  int e = a.e;
  // The exponent field grows when the size is not fixed. With no size given, three digits push out
  // the letter, as in 0.1000+101; with E2 given, the letter stays and the field widens to E+101.
  // Under the fixed option an exponent that is too long fails, and so does e = 0, as c is at least
  // 1.
  if (!(a.opts & CVT_RO_FIXED_EXP)) {
    if (e == 0 && c > 2) letter = false;
    if (e < c) e = std::max(c, 2);
  } else if (e < c) {
    return stars(a.w);
  }
  // d - k + 1 digits follow the point. With d = 3, k = 4 leaves none and prints 1235.E+01; k = 5
  // would leave -1 and fails.
  if (a.k > 0 && a.d - a.k + 1 < 0) return stars(a.w);
  bool sign = neg || (a.opts & CVT_RO_PLUS);
  // The 2 covers the point and the exponent's sign. For k > 0 the mantissa has d + 1 digits, hence
  // the extra one.
  int req = e + 2 + a.d + (a.k > 0) + letter + sign + carry;
  if (req > a.w) return stars(a.w);
  int tw = a.w;
  // Minimal width counts a leading zero for the value zero alone: 12345.6 gives .123E+05 but zero
  // gives 0.000E+00.
  if (a.opts & CVT_RO_MINIMAL) tw = std::min(req + (zero && a.k <= 0 ? 1 : 0), a.w);
  std::string expo = std::string(letter ? ((a.opts & CVT_RO_D_LETTER) ? "D" : "E") : "") + (X >= 0 ? "+" : "-") +
                     std::string(e - c, '0') + xs;
  std::string mant;
  if (a.k > 0) mant = digits.substr(0, a.k) + "." + digits.substr(a.k, a.d - a.k + 1);
  else mant = "." + (std::string(-a.k, '0') + digits).substr(0, a.d);
  std::string body = mant + expo;
  if (carry) body = "1" + body;
  int free = tw - int(body.size());
  if (a.k <= 0 && !carry && free > 0 && !(free == 1 && sign)) body = "0" + body;
  if (sign) body = (neg ? "-" : "+") + body;
  return place(body, tw, a.w);
}

// G decision and the form it picks, for a finite normal or zero double.
std::string ref_g(double v, const ro_ref::expansion& x, bool zero, bool neg, ref_args a, int gp) {
  // Number of blanks left at the right when G chooses the F layout, as many as the exponent would
  // take: four by default, otherwise e + 2.
  int n = a.e > 0 ? a.e + 2 : 4;
  if (zero) {
    if (!(a.opts & CVT_RO_G_F90_ZERO)) return ref_e(x, zero, neg, a, false);
    a.k = 0;
    if (a.opts2 & CVT_RO2_SIMPLE_G) return ref_f(x, zero, neg, a, a.w);
    // F90 zero has one decimal fewer: G10.3 prints "  0.00    ". With d = 0 nothing is left to
    // take away, so the field fails.
    if (--a.d < 0) return stars(a.w);
    std::string s = ref_f(x, zero, neg, a, a.w - n);
    return s[0] == '*' ? stars(a.w) : s;
  }
  if ((a.opts2 & CVT_RO2_SIMPLE_G) && !(a.opts & CVT_RO_G_F90_ZERO)) {
    // Within this range the simplified form uses the whole width and the full d, with no blanks at
    // the right: 1234.5 prints as 1234.500.
    if (std::fabs(v) >= 1 && std::fabs(v) < 1e7) {
      a.k = 0;
      return ref_f(x, zero, neg, a, a.w);
    }
    return ref_e(x, zero, neg, a, false);
  }
  if (a.d < 0) return ref_e(x, zero, neg, a, false);
  // The choice between F and E rests on the value after rounding to d digits, found here in two
  // steps: first to at least gp decimals, then by looking at whether digit d carries through d
  // nines.
  ro_ref::rounded f = ro_ref::fixed(x, std::max(gp, a.d + 2), a.w);
  if (f.status == 0) {
    auto dig = [&](int i) { return i < (int)f.digits.size() ? f.digits[i] : '0'; };
    bool carry = dig(a.d) >= '5';
    for (int i = 0; i < a.d && carry; ++i) carry = dig(i) == '9';
    // With d = 3, 999.6 carries from exponent 3 to 4, beyond d, and takes the E form as 0.100E+04.
    // 0.09996 carries from -1 to 0 and stays F as 0.100, while 0.0999 does not carry and becomes
    // 0.999E-01.
    int np = f.exp10 + carry;
    if (np >= 0 && np <= a.d) {
      // Digits before the point are taken from d, so d significant digits remain: 12.3456 with d =
      // 3 has np = 2 and prints 12.3.
      a.d -= np;
      a.k = 0;
      std::string s = ref_f(x, zero, neg, a, a.w - n);
      return s[0] == '*' ? stars(a.w) : s;
    }
  }
  return ref_e(x, zero, neg, a, false);
}

// The reference field for a double, or for a float (exactly a double; its
// G precision is 9).
std::string ref_value(double v, ref_args a, bool single) {
  // Sign and zero are read from the bits, because minus zero compares equal to zero and would lose
  // its sign. A zero is not expanded, and the layout functions are told of it by a flag.
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  bool neg = b >> 63;
  bool zero = (b << 1) == 0;
  ro_ref::expansion x;
  if (!zero) {
    std::uint64_t m;
    int e;
    ro_ref::decode64(b, &m, &e);
    x = ro_ref::expand(m, e);
  }
  int gp = single ? 9 : 17;
  // Tested before EN, so ES wins when both bits are set.
  if (a.opts & CVT_RO_ES_FORM) {
    a.k = 1;
    return ref_e(x, zero, neg, a, false);
  }
  if (a.opts & CVT_RO_EN_FORM) {
    // Asks for enough digits for three before the point, the most EN can need. ref_e cuts k and d
    // back once it knows the exponent.
    a.k = 3;
    a.d += 2;
    return ref_e(x, zero, neg, a, true);
  }
  switch (a.opts & 3) {
    case 1: return ref_e(x, zero, neg, a, false);
    case 2: return ref_f(x, zero, neg, a, a.w);
    default: return ref_g(v, x, zero, neg, a, gp);
  }
}

// i selects the kind of value in turn and rng the value itself. The results are finite and either
// normal or zero, with both signs; the sign bit is set last, so minus zero occurs as well.
double random_value(std::mt19937_64& rng, int i) {
  std::uint64_t b;
  switch (i % 4) {
    case 0:  // anywhere among the normal numbers
      // The sum runs from the smallest normal pattern to that of the largest finite double,
      // leaving out subnormals, infinities and NaN.
      b = rng() % 0x7FE0000000000000ull + 0x0010000000000000ull;
      break;
    case 1:  // near 1
      b = (rng() & 0x000FFFFFFFFFFFFFull) | (std::uint64_t(1023 + int(rng() % 100) - 50) << 52);
      break;
    case 2: {  // few digits: ties, nines
      static const double shapes[] = {0.5, 0.125, 9.5, 0.95, 99.5, 0.0625, 999.96, 1.0, 10.0, 0.1, 0.0};
      double x = shapes[rng() % 11] * std::pow(10.0, int(rng() % 14) - 7);
      std::memcpy(&b, &x, 8);
      break;
    }
    default: {  // short decimals
      double x = double(rng() % 100000) / std::pow(10.0, int(rng() % 10));
      std::memcpy(&b, &x, 8);
    }
  }
  if (rng() & 1) b |= 1ull << 63;
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

}  // namespace

TEST(RealOutReference, RandomValuesInEveryFormMatchTheReferenceLayout) {
  std::mt19937_64 rng(4242);
  static const std::uint32_t forms[] = {E, F, G, D, ES, EN, G | CVT_RO_G_F90_ZERO};
  for (int i = 0; i < 1500000; ++i) {
    double v = random_value(rng, i);
    bool single = i % 3 == 2;
    if (single) {
      float s = float(v);
      // Narrowing can overflow to infinity or land among the subnormals, which the conversion lays
      // out differently even in F form; the reference covers neither.
      if (std::isinf(s) || (s != 0 && std::fabs(s) < 1.1754944e-38f)) continue;
      // The reference must expand the rounded float, not the double it came from.
      v = s;
    }
    ref_args a;
    a.w = int(rng() % 40) + 1;
    a.d = int(rng() % 20);
    a.k = (i % 5 == 0) ? int(rng() % 7) - 3 : 0;
    a.e = (i % 3 == 0) ? int(rng() % 4) : 0;
    a.fmax = (i % 7 == 0) ? int(rng() % 5) : a.w;
    a.opts = forms[rng() % 7];
    if (rng() % 4 == 0) a.opts |= CVT_RO_PLUS;
    if (rng() % 4 == 0) a.opts |= CVT_RO_MINIMAL;
    if (rng() % 5 == 0) a.opts |= CVT_RO_FIXED_EXP;
    a.opts2 = std::uint32_t(rng() % 4);
    if ((a.opts & 3) == 2 && a.k != 0) a.k = 0;  // F-form scaling multiplies in binary: checked apart
    field f = single ? conv_s(float(v), a.w, a.k, a.d, a.e, a.opts, a.opts2, a.fmax)
                     : conv_t(v, a.w, a.k, a.d, a.e, a.opts, a.opts2, a.fmax);
    std::string want = ref_value(v, a, single);
    ASSERT_EQ(f.text, want) << (single ? "REAL(4) " : "REAL(8) ") << "value " << v << " (" << std::hexfloat << v << std::defaultfloat << ") w=" << a.w
                            << " d=" << a.d << " k=" << a.k << " e=" << a.e << " fmax=" << a.fmax << std::hex
                            << " opts=" << a.opts << " opts2=" << a.opts2;
    // A value never starts with an asterisk, so the first character tells failure from success.
    // The values are finite, so the NaN and infinity statuses cannot occur.
    int want_status = want[0] == '*' || want.empty() ? ((a.opts & 3) == 3 ? 4 : 2) : 0;
    ASSERT_EQ(f.status, want_status) << v;
  }
}

// List-directed shapes: G24.16E2, G24.15E3 for REAL(8), G15.7E2 for REAL(4).
TEST(RealOutReference, ListDirectedFieldsMatchTheReferenceLayout) {
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200000; ++i) {
    double v = random_value(rng, i);
    // Odd i uses d = 16 with a two-digit exponent, even i d = 15 with three; the second bit of i
    // switches minimal width.
    ref_args a{24, 0, (i & 1) ? 16 : 15, 24, (i & 1) ? 2 : 3, G | ((i & 2) ? CVT_RO_MINIMAL : 0u), 0};
    ASSERT_EQ(conv_t(v, a.w, a.k, a.d, a.e, a.opts).text, ref_value(v, a, false)) << std::hexfloat << v;
    float s = float(v);
    if (std::isinf(s) || (s != 0 && std::fabs(s) < 1.2e-38f)) continue;
    ref_args b{15, 0, 7, 15, 2, G, 0};
    // a float is exactly a double: only the G precision (9) differs
    std::uint64_t m;
    int e;
    std::uint32_t sb;
    std::memcpy(&sb, &s, 4);
    // Zero has no digits to expand, and the decision below works on digits.
    if ((sb << 1) == 0) continue;
    ro_ref::decode32(sb, &m, &e);
    ro_ref::expansion x = ro_ref::expand(m, e);
    // Repeats ref_g's decision on digits decoded from the float's own bits, with d = 7 and nine
    // decimals, so the float path is also checked without the widening to double.
    ro_ref::rounded f = ro_ref::fixed(x, 9, 15);
    std::string want;
    bool decided = false;
    if (f.status == 0) {
      auto dig = [&](int j) { return j < (int)f.digits.size() ? f.digits[j] : '0'; };
      bool carry = dig(7) >= '5';
      for (int j = 0; j < 7 && carry; ++j) carry = dig(j) == '9';
      int np = f.exp10 + carry;
      if (np >= 0 && np <= 7) {
        ref_args c = b;
        c.d -= np;
        // Four of the 15 positions stay blank for E+00, which leaves 11 for the number.
        want = ref_f(x, false, sb >> 31, c, 11);
        decided = true;
      }
    }
    if (!decided) want = ref_e(x, false, sb >> 31, b, false);
    ASSERT_EQ(conv_s(s, 15, 0, 7, 2, G).text, want) << std::hexfloat << s;
  }
}

// F fields at the edge of overflow: values one unit either side of 10^n
// and just below the point where rounding carries into one more integer
// digit, in fields one narrower, as wide as and one wider than they need,
// with and without a sign and an integer-digit limit.
TEST(RealOutReference, FFieldsAtTheEdgeOfOverflowMatchTheReferenceLayout) {
  for (int n = 0; n <= 40; ++n) {
    double p = std::pow(10.0, n);
    // 10^n has n + 1 integer digits, the values below it n until rounding carries. With n = 3 and
    // d = 1, the double just under 1000 rounds to 1000.0 and needs six positions, not five.
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 0.99999999, p * 0.9999999999999999}) {
      for (double v : {x, -x}) {
        for (int d : {0, 1, 3, 6, 12}) {
          for (int w = n + d - 1; w <= n + d + 3; ++w) {
            if (w < 1) continue;
            for (std::uint32_t plus : {std::uint32_t(0), std::uint32_t(CVT_RO_PLUS)}) {
              // A limit of n refuses 10^n, with its n + 1 digits, but admits a smaller value that
              // does not carry; n - 1 refuses both.
              for (int fmax : {w, n, n - 1}) {
                // conv_t would read a negative limit as w while the reference would take it
                // literally, so the two sides would disagree.
                if (fmax < 0) continue;
                ref_args a{w, 0, d, fmax, 0, F | plus, 0};
                field f = conv_t(v, w, 0, d, 0, F | plus, 0, fmax);
                std::string want = ref_value(v, a, false);
                ASSERT_EQ(f.text, want) << std::hexfloat << v << std::defaultfloat << " F" << w << "." << d << " fmax " << fmax;
                ASSERT_EQ(f.status, want[0] == '*' ? 2 : 0) << v;
              }
            }
          }
        }
      }
    }
  }
}

// F-form scale factors multiply the value in its own format first.
TEST(RealOutReference, FFormScaleFactorMultipliesInTheValuesFormat) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    double v = random_value(rng, i);
    int k = int(rng() % 9) - 4;
    double scaled = v;
    // Repeats the multiplication step by step, as each product is rounded and 0.1 is itself
    // inexact; a single division by a power of ten could give another last bit.
    for (int j = 0; j < k; ++j) scaled *= 10.0;
    for (int j = 0; j > k; --j) scaled *= 0.1;
    // A scaled value that is infinite or subnormal is left out, as it would not get the ordinary F
    // layout.
    if (std::isinf(scaled) || (scaled != 0 && std::fabs(scaled) < 2.2250738585072014e-308)) continue;
    ref_args a{30, 0, int(rng() % 12), 30, 0, F, 0};
    // Both sides come from the conversion itself, one scaled by k and one scaled beforehand, so
    // the reference layout plays no part here.
    ASSERT_EQ(conv_t(v, 30, k, a.d, 0, F).text, conv_t(scaled, 30, 0, a.d, 0, F).text) << v << " k=" << k;
  }
}
