// CONVERT= on unformatted files: the bytes of big-endian records and of
// the VAX, IBM and Cray formats, values read back from each, complex
// values as two parts, CHARACTER never converted, and message 95 for a
// value the foreign format cannot hold while the statement goes on.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "io/unf_calls.h"

namespace {

using namespace std::string_literals;
using zt::be32;
using zt::Items;

class UnfConvert : public zt::UnfFiles {};

std::string hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// CONVERT='BIG_ENDIAN': WRITE (1) 1, 1.0D0, (1.0,2.0), .TRUE._2, 'ab'
TEST_F(UnfConvert, BigEndianRecordBytesAndValues) {
  ASSERT_EQ(open(1, unf("b.dat", 0, 0, FOR_OPEN_CONV_BIG_ENDIAN)), 0u);
  std::int32_t i = 1;
  double d = 1.0;
  std::complex<float> z(1.0f, 2.0f);
  std::int16_t l = -1;
  char t[2] = {'a', 'b'};
  Items it;
  it.ref(FOR_TYPE_INT4, &i).ref(FOR_TYPE_REAL8, &d).ref(FOR_TYPE_COMPLEX4, &z)
      .ref(FOR_TYPE_LOGICAL2, &l).chars(t, 2);
  ASSERT_EQ(zt::wseq(1, it), 0);
  EXPECT_EQ(hex(bytes("b.dat")),
            "00 00 00 18 00 00 00 01 3F F0 00 00 00 00 00 00 3F 80 00 00 40 00 00 00 "
            "FF FF 61 62 00 00 00 18");
  ASSERT_EQ(zt::rewind(1), 0);
  std::int32_t i2 = 0;
  double d2 = 0;
  std::complex<float> z2;
  std::int16_t l2 = 0;
  char t2[2] = {};
  Items back;
  back.ref(FOR_TYPE_INT4, &i2).ref(FOR_TYPE_REAL8, &d2).ref(FOR_TYPE_COMPLEX4, &z2)
      .ref(FOR_TYPE_LOGICAL2, &l2).chars(t2, 2);
  ASSERT_EQ(zt::rseq(1, back), 0);
  EXPECT_EQ(i2, 1);
  EXPECT_EQ(d2, 1.0);
  EXPECT_EQ(z2, z);
  EXPECT_EQ(l2, -1);
  EXPECT_EQ(std::string(t2, 2), "ab");
}

struct Foreign {
  const char* what;
  std::int32_t convert;
  const char* one_r4;   // REAL(4) 1.0 as the file holds it
  const char* one_r8;   // REAL(8) 1.0
  const char* int_one;  // INTEGER(4) 1
};

// REAL(4) 1.0, REAL(8) 1.0 and INTEGER(4) 1 in each foreign format; then an
// array of each written and read back to the same values.
TEST_F(UnfConvert, ForeignFormatsBytesAndRoundTrips) {
  const Foreign cases[] = {
      {"VAXD", FOR_OPEN_CONV_VAXD, "80 40 00 00", "80 40 00 00 00 00 00 00", "01 00 00 00"},
      {"VAXG", FOR_OPEN_CONV_VAXG, "80 40 00 00", "10 40 00 00 00 00 00 00", "01 00 00 00"},
      {"IBM", FOR_OPEN_CONV_IBM, "41 10 00 00", "41 10 00 00 00 00 00 00", "00 00 00 01"},
      {"CRAY", FOR_OPEN_CONV_CRAY, "00 00 80 3F", "40 01 80 00 00 00 00 00", "00 00 00 01"},
  };
  int unit = 10;
  for (const Foreign& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string leaf = "f" + std::to_string(unit);
    ASSERT_EQ(open(unit, unf(leaf.c_str(), 0, 0, c.convert)), 0u);
    float f = 1.0f;
    double d = 1.0;
    std::int32_t n = 1;
    Items it;
    it.ref(FOR_TYPE_REAL4, &f).ref(FOR_TYPE_REAL8, &d).ref(FOR_TYPE_INT4, &n);
    ASSERT_EQ(zt::wseq(unit, it), 0);
    const std::string rec = bytes(leaf.c_str());
    ASSERT_EQ(rec.size(), 24u);
    EXPECT_EQ(hex(rec.substr(4, 4)), c.one_r4);
    EXPECT_EQ(hex(rec.substr(8, 8)), c.one_r8);
    EXPECT_EQ(hex(rec.substr(16, 4)), c.int_one);

    std::vector<float> vf(50);
    std::vector<double> vd(50);
    std::vector<std::complex<double>> vz(20);
    for (int k = 0; k < 50; ++k) {
      vf[k] = k * 0.75f - 20.5f;
      vd[k] = (k - 25) * 1234.0625;
    }
    for (int k = 0; k < 20; ++k) vz[k] = {k * 0.5, -k * 0.25};
    Items arrays;
    arrays.block(FOR_TYPE_REAL4, vf.data(), 200).block(FOR_TYPE_REAL8, vd.data(), 400)
        .block(FOR_TYPE_COMPLEX8, vz.data(), 320);
    ASSERT_EQ(zt::wseq(unit, arrays), 0);
    ASSERT_EQ(zt::rewind(unit), 0);
    float f2 = 0;
    double d2 = 0;
    std::int32_t n2 = 0;
    Items first;
    first.ref(FOR_TYPE_REAL4, &f2).ref(FOR_TYPE_REAL8, &d2).ref(FOR_TYPE_INT4, &n2);
    ASSERT_EQ(zt::rseq(unit, first), 0);
    EXPECT_EQ(f2, 1.0f);
    EXPECT_EQ(d2, 1.0);
    EXPECT_EQ(n2, 1);
    std::vector<float> bf(50);
    std::vector<double> bd(50);
    std::vector<std::complex<double>> bz(20);
    Items back;
    back.block(FOR_TYPE_REAL4, bf.data(), 200).block(FOR_TYPE_REAL8, bd.data(), 400)
        .block(FOR_TYPE_COMPLEX8, bz.data(), 320);
    ASSERT_EQ(zt::rseq(unit, back), 0);
    EXPECT_EQ(bf, vf);
    EXPECT_EQ(bd, vd);
    EXPECT_EQ(bz, vz);
    ++unit;
  }
}

// CONVERT='VAXD': 1D300 has no VAX D value; each such element gives
// message 95 and the WRITE completes.
TEST_F(UnfConvert, UnconvertibleValueGivesMessage95) {
  ASSERT_EQ(open(1, unf("v.dat", 0, 0, FOR_OPEN_CONV_VAXD)), 0u);
  double v[3] = {1e300, 2.0, -1e300};
  Items it;
  it.block(FOR_TYPE_REAL8, v, 24);
  testing::internal::CaptureStderr();
  const std::int32_t r = zt::wseq(1, it);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 0);
  const std::string msg = "vidive: info (95): floating point conversion failed";
  std::size_t count = 0;
  for (std::size_t p = err.find(msg); p != std::string::npos; p = err.find(msg, p + 1)) ++count;
  EXPECT_EQ(count, 2u) << err;
  EXPECT_EQ(bytes("v.dat").size(), 32u);
}

}  // namespace
