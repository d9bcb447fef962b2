// Namelist WRITE then READ: a group holding every data type, arrays of
// several ranks with runs of equal elements, a string that spans records
// and an array of structures with a nested structure comes back to the
// values its text stands for, and writing what was read gives the same
// text again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "for_lub.h"
#include "for_nml.h"
#include "io/nml_group.h"
#include "units/open_fixture.h"

namespace {

using zt::Group;

constexpr std::uint32_t kIostat = 1u << 0;
constexpr std::uint32_t kF90 = 1u << 18;

struct Inner {
  std::int16_t k;
  char tag[3];
};
// The compiler may pad this structure, so the step from one element to the next must be
// sizeof(Outer), not the sum of the members.
struct Outer {
  std::int32_t n;
  double w[2];
  Inner in;
};

struct Data {
  std::int8_t i1;
  std::uint8_t u1;
  std::int16_t i2;
  std::uint16_t u2;
  std::int32_t i4;
  std::uint32_t u4;
  std::int64_t i8;
  std::uint64_t u8;
  std::int8_t l1;
  std::int16_t l2;
  std::int32_t l4;
  std::int64_t l8;
  float r4;
  double r8;
  float z4[2];
  float z4b[2];
  double z8[2];
  double z8b[2];
  char s[12];
  char long_s[150];
  std::int32_t m[3][4];   // M(4,3)
  float v[6];
  char c[3][5];
  Outer o[2];

  void fill() {
    // The unsigned values lie above the signed maximum of their width, for example 200 over 127,
    // so treating one as signed would change it.
    i1 = -100; u1 = 200; i2 = -30000; u2 = 60000; i4 = -2000000000; u4 = 4000000000u;
    i8 = -9000000000000000000ll; u8 = 18000000000000000000ull;
    // The test compares the stored integers, so a true value must come back as -1 and not merely
    // as nonzero.
    l1 = -1; l2 = 0; l4 = -1; l8 = 0;
    r4 = 3.25e-12f; r8 = -6.02214076e23;
    z4[0] = 1.5f; z4[1] = -0.25f; z4b[0] = 0; z4b[1] = 1e10f;
    z8[0] = 2.5; z8[1] = -1e-300; z8b[0] = 1.0 / 3; z8b[1] = 7;
    // The text has 11 characters; the literal's terminating NUL is the twelfth byte and is part of
    // the value.
    std::memcpy(s, "it's \"q\" !$", 12);
    // Every seventh character from the first, 22 of the 150, is the apostrophe that write also
    // chooses as the delimiter.
    for (int k = 0; k < 150; ++k) long_s[k] = static_cast<char>(k % 7 == 0 ? '\'' : 'a' + k % 26);
    // The middle row is all 5, which gives 0 1 2 3, then four equal elements, then 20 21 22 23 in
    // memory order.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 4; ++b) m[a][b] = a == 1 ? 5 : a * 10 + b;
    for (int k = 0; k < 6; ++k) v[k] = k < 4 ? 0.5f : -1.0f / 3;
    // Two equal strings come before one made of special characters; exactly 15 bytes are copied,
    // without a NUL.
    std::memcpy(c, "abcdeabcde/&$!?", 15);
    for (int k = 0; k < 2; ++k) {
      o[k].n = 10 + k;
      o[k].w[0] = o[k].w[1] = 1.25 * k;
      o[k].in.k = static_cast<std::int16_t>(-k);
      std::memcpy(o[k].in.tag, k ? "xyz" : "a,b", 3);
    }
  }

  // Sections carry byte strides. M steps 4 bytes along its first dimension and 16 along its
  // second, matching the memory order of m[3][4]. V starts at v[5] and steps by -4, so its first
  // element is the last in memory and the two values of -1/3 precede the four of 0.5.
  Group group(bool with_structure) {
    Group g("ALL");
    g.ref("I1", FOR_TYPE_INT1, &i1).ref("U1", FOR_TYPE_UINT1, &u1).ref("I2", FOR_TYPE_INT2, &i2)
        .ref("U2", FOR_TYPE_UINT2, &u2).ref("I4", FOR_TYPE_INT4, &i4).ref("U4", FOR_TYPE_UINT4, &u4)
        .ref("I8", FOR_TYPE_INT8, &i8).ref("U8", FOR_TYPE_UINT8, &u8)
        .ref("L1", FOR_TYPE_LOGICAL1, &l1).ref("L2", FOR_TYPE_LOGICAL2, &l2)
        .ref("L4", FOR_TYPE_LOGICAL4, &l4).ref("L8", FOR_TYPE_LOGICAL8, &l8)
        .ref("R4", FOR_TYPE_REAL4, &r4).ref("R8", FOR_TYPE_REAL8, &r8)
        .ref("Z4", FOR_TYPE_COMPLEX4, z4).ref("Z4B", FOR_TYPE_COMPLEX4_ALT, z4b)
        .ref("Z8", FOR_TYPE_COMPLEX8, z8).ref("Z8B", FOR_TYPE_COMPLEX8_ALT, z8b)
        .chars("S", s, 12).chars("LONG_S", long_s, 150)
        .section("M", FOR_TYPE_INT4, m, {{1, 4, 4}, {1, 3, 16}})
        .section("V", FOR_TYPE_REAL4, v + 5, {{1, 6, -4}})
        .block_len("C", FOR_TYPE_CHARACTER, c, 15, 5);
    if (!with_structure) return g.end();
    // Members are given by their addresses in o[0] alone; the stride of the array leads to o[1].
    // The two closing calls end IN first and then O, so their number must match the structures
    // opened.
    g.open_struct_array("O", o, sizeof(Outer), {1, 2, sizeof(Outer)})
        .ref("N", FOR_TYPE_INT4, &o[0].n)
        .block("W", FOR_TYPE_REAL8, o[0].w, 16)
        .open_struct("IN", &o[0].in)
        .ref("K", FOR_TYPE_INT2, &o[0].in.k)
        .chars("TAG", o[0].in.tag, 3)
        .close_struct()
        .close_struct();
    return g.end();
  }
};

class NmlRoundTrip : public zt_units::UnitFiles {
 protected:
  std::string write(Data& d, std::uint32_t cw, const char* leaf) {
    const std::string name = path(leaf);
    for_open_block b = file_block(name);
    b.form = FOR_OPEN_FORMATTED;
    b.delim = FOR_OPEN_DELIM_APOSTROPHE;
    EXPECT_EQ(open(10, b), 0u);
    // The flag that selects the F90 form also decides whether the structure array is in the group,
    // here and in read, so both sides describe the same variables.
    Group g = d.group(cw & kF90);
    for_stmt_block blk{};
    EXPECT_EQ(for_write_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args()), 0);
    // Closing comes before slurp so that the whole text is in the file, and it frees unit 10 for
    // the next open.
    close(10);
    return zt_units::slurp(name);
  }
  void read(Data& d, std::uint32_t cw, const char* leaf) {
    for_open_block b = file_block(path(leaf));
    b.form = FOR_OPEN_FORMATTED;
    EXPECT_EQ(open(10, b), 0u);
    Group g = d.group(cw & kF90);
    for_stmt_block blk{};
    EXPECT_EQ(for_read_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args()), 0);
    close(10);
  }
};

// The allowed error scales with the wanted value: 1e10 at 1e-6 may be off by 10000. A wanted 0, as
// in z4b[0], allows no error, and passes only because the comparison includes equality.
void expect_near(double got, double want, double rel) {
  EXPECT_LE(std::fabs(got - want), std::fabs(want) * rel) << got << " for " << want;
}

TEST_F(NmlRoundTrip, EveryTypeComesBack) {
  // Components ("%") are part of the F90 form only.
  for (std::uint32_t cw : {kIostat | kF90, kIostat}) {
    Data in, out;
    in.fill();
    // Clearing the target first means that nonzero values found in it later can only come from the
    // read.
    std::memset(&out, 0, sizeof out);
    const std::string text = write(in, cw, "one.txt");
    read(out, cw, "one.txt");
    EXPECT_EQ(out.i1, in.i1);
    EXPECT_EQ(out.u1, in.u1);
    EXPECT_EQ(out.i2, in.i2);
    EXPECT_EQ(out.u2, in.u2);
    EXPECT_EQ(out.i4, in.i4);
    EXPECT_EQ(out.u4, in.u4);
    EXPECT_EQ(out.i8, in.i8);
    EXPECT_EQ(out.u8, in.u8);
    EXPECT_EQ(out.l1, in.l1);
    EXPECT_EQ(out.l2, in.l2);
    EXPECT_EQ(out.l4, in.l4);
    EXPECT_EQ(out.l8, in.l8);
    expect_near(out.r4, in.r4, 1e-6);
    expect_near(out.r8, in.r8, 1e-14);
    for (int k = 0; k < 2; ++k) {
      expect_near(out.z4[k], in.z4[k], 1e-6);
      expect_near(out.z4b[k], in.z4b[k], 1e-6);
      expect_near(out.z8[k], in.z8[k], 1e-14);
      expect_near(out.z8b[k], in.z8b[k], 1e-14);
    }
    // The explicit length compares all twelve bytes, including the NUL at the end.
    EXPECT_EQ(std::string(out.s, 12), std::string(in.s, 12));
    EXPECT_EQ(std::string(out.long_s, 150), std::string(in.long_s, 150));
    EXPECT_EQ(std::memcmp(out.m, in.m, sizeof in.m), 0);
    for (int k = 0; k < 6; ++k) expect_near(out.v[k], in.v[k], 1e-6);
    EXPECT_EQ(std::string(&out.c[0][0], 15), std::string(&in.c[0][0], 15));
    if (cw & kF90) {
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(out.o[k].n, in.o[k].n);
        // Exact comparison works here because 0 and 1.25 have short decimal forms and are exact in
        // binary.
        EXPECT_EQ(out.o[k].w[0], in.o[k].w[0]);
        EXPECT_EQ(out.o[k].w[1], in.o[k].w[1]);
        EXPECT_EQ(out.o[k].in.k, in.o[k].in.k);
        EXPECT_EQ(std::string(out.o[k].in.tag, 3), std::string(in.o[k].in.tag, 3));
      }
    }
    // Reals may have come back slightly off, but they must still print the same digits, so a small
    // drift that the tolerances accept can fail here.
    EXPECT_EQ(write(out, cw, "two.txt"), text) << text;
  }
}

}  // namespace
