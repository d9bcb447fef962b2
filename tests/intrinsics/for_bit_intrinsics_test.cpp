// The bit intrinsics of every entry set and width. Edge cases are a table
// (entry, kind, arguments, expected bits); every entry is also checked
// against a plain reference that works one bit at a time, over random
// values and shift counts and positions that include 0, the width, beyond
// the width and negative ones; MVBITS against a bit-by-bit copy between
// byte buffers, with the bytes around the destination watched.
#include "for_bit_intrinsics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using i1 = std::int8_t;
using i2 = std::int16_t;
using i4 = std::int32_t;
using u4 = std::uint32_t;

// ---- The plain reference ---------------------------------------------------------

// Bit j of the w-bit value v (bits outside 0 to w - 1 are zero).
int bit(u4 v, std::int64_t j, int w) { return j >= 0 && j < w ? (v >> j) & 1 : 0; }

// The w-bit value whose bit k is f(k), as a 32-bit pattern sign-extended
// from bit w - 1.
template <class F>
u4 build(int w, F f) {
  // Bits are gathered one at a time from the lowest up. The extension is skipped for w = 32
  // because shifting a 32-bit value by 32 is undefined. With w = 8 and only bit 7 set, the result
  // is 0xFFFFFF80.
  u4 r = 0;
  for (int k = 0; k < w; ++k)
    if (f(k)) r |= u4{1} << k;
  if (w < 32 && ((r >> (w - 1)) & 1)) r |= ~u4{0} << w;
  return r;
}

// True is all ones, which is -1 in any kind, and a position outside the word tests false.
u4 ref_btest(u4 i, std::int64_t pos, int w) { return bit(i, pos, w) ? ~u4{0} : 0; }
// A position outside 0 to w - 1 matches no k, so the value comes back unchanged. This is the rule
// of the entries taken by address; the for_ entries return 0 there, and their test makes that
// choice itself.
u4 ref_setbit(u4 i, std::int64_t pos, int w, int how) {  // 1 set, 0 clear, 2 change
  return build(w, [&](int k) {
    int b = bit(i, k, w);
    if (k != pos) return b;
    return how == 2 ? 1 - b : how;
  });
}
// The field of IBITS with bits outside the 32-bit word read as zeros.
u4 ref_ibits32(u4 i, std::int64_t pos, std::int64_t len) {
  // Each result bit k is fetched from pos + k, in 64 bits so that extreme positions cannot
  // overflow. A length over 32 is cut by the loop. For an all-ones word, pos 28 and len 8 give
  // 0xF, since only bits 28 to 31 exist.
  u4 r = 0;
  for (int k = 0; k < 32; ++k)
    if (k < len && bit(i, pos + k, 32)) r |= u4{1} << k;
  return r;
}
// A positive shift moves left: result bit k comes from bit k - shift, and a source outside the
// word supplies 0. Shifting -8 by -1 in 32 bits gives 0x7FFFFFFC, and any count of w or more in
// either direction gives 0.
u4 ref_ishft(u4 i, std::int64_t shift, int w) {
  return build(w, [&](int k) { return bit(i, k - shift, w); });
}
// Only sources past the top bit differ from the logical shift: they repeat the sign. So -8 shifted
// by -40 becomes all ones, while a left shift by 40 still fills with zeros and gives 0.
u4 ref_isha(u4 i, std::int64_t shift, int w) {
  return build(w, [&](int k) {
    std::int64_t j = k - shift;
    return j >= w ? bit(i, w - 1, w) : bit(i, j, w);
  });
}
// The low `size` bits rotated left by `left` (0 to size - 1).
u4 ref_rotate(u4 i, std::int64_t left, std::int64_t size, int w) {
  // Bits from size upwards stay where they are. Size is added before the second remainder because
  // C++ gives a negative remainder for a negative dividend: with k = 0, left = 1 and size = 8, -1
  // becomes 7, so bit 7 moves to bit 0.
  return build(w, [&](int k) {
    if (k >= size) return bit(i, k, w);
    return bit(i, ((k - left) % size + size) % size, w);
  });
}
// A zero shift, a shift equal to SIZE, or a SIZE outside 1 to w returns the value as it is. The
// SIZE test must come before the remainder below, which would otherwise divide by zero.
u4 ref_circular(u4 i, std::int64_t shift, std::int64_t size, int w) {
  if (shift == 0 || shift == size || size <= 0 || size > w)
    return build(w, [&](int k) { return bit(i, k, w); });
  // The magnitude is taken in 64 bits, so the most negative 32-bit shift can be negated. It is
  // then reduced and a right rotation is turned into a left one: for that shift and size 7,
  // 2147483648 mod 7 = 2, which is a left rotation by 5.
  std::int64_t k = (shift < 0 ? -shift : shift) % size;
  return ref_rotate(i, shift > 0 ? k : (size - k) % size, size, w);
}
u4 ref_for_ibits(u4 i, std::int64_t pos, std::int64_t len, int w) {
  if (pos < 0 || pos >= w || len < 0 || len > w || pos + len > w)
    return build(w, [&](int k) { return bit(i, k, w); });
  // A field of full width keeps the sign extension that build applies. Handling it apart also
  // keeps the mask's shift count below 32.
  return build(w, [&](int k) { return k < len && bit(i, pos + k, w); }) &
         (len == w ? ~u4{0} : (u4{1} << len) - 1);
}
// The helpers' arithmetic field: above bit 31 the sign, below bit 0 zeros.
u4 ref_fi_ibits(u4 i, std::int64_t pos, std::int64_t len) {
  // This differs from ref_ibits32 only above bit 31, where the sign is repeated instead of zeros.
  // For -1 with pos 40 and len 3 the result is 7 here and 0 there.
  u4 r = 0;
  for (int k = 0; k < 32; ++k) {
    std::int64_t j = pos + k;
    int b = j >= 32 ? bit(i, 31, 32) : bit(i, j, 32);
    if (k < len && b) r |= u4{1} << k;
  }
  return r;
}

// The low w bits of two patterns agree.
::testing::AssertionResult same_bits(u4 got, u4 want, int w) {
  // The mask drops everything above the kind's width, so a narrow result may be compared whatever
  // its extension holds. Width 32 is treated apart because the shift by 32 would be undefined.
  u4 m = w == 32 ? ~u4{0} : (u4{1} << w) - 1;
  if ((got & m) == (want & m)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "got 0x" << (got & m) << ", want 0x" << (want & m);
}

// ---- Random arguments ------------------------------------------------------------

struct Args {
  // The seed is fixed and each test makes its own Args, so a failing round comes up again on the
  // next run.
  std::mt19937_64 rng{20261224};
  // The 64-bit draw is shifted right by 0 to 39 and cut to 32 bits, so some values start with up
  // to seven forced zeros. One in five is complemented, which turns such zeros into leading ones
  // and exercises the sign.
  u4 value() { return static_cast<u4>(rng() >> (rng() % 40)) ^ (rng() % 5 == 0 ? ~u4{0} : 0); }
  // A shift count or position: the width and its neighbours, zero,
  // negative ones, small random ones, and any 32-bit value.
  std::int32_t count(int w) {
    const std::int32_t special[] = {0,         1,  -1, w - 1, w,   w + 1, -w + 1, -w,
                                    -w - 1,    31, 32, 33,    -32, -33,   64,     -2147483647 - 1,
                                    2147483647};
    // Each of the three sources is used about a third of the time. A uniform 32-bit draw alone
    // would almost never fall on a valid position or next to the width, where the rules change.
    switch (rng() % 3) {
      case 0:
        return special[rng() % std::size(special)];
      case 1:
        // The range is -40 to 40, which passes every tested width on both sides.
        return static_cast<std::int32_t>(rng() % 81) - 40;
      default:
        return static_cast<std::int32_t>(rng());
    }
  }
};

// A count as the kind-w argument: kind-2 arguments keep their low 16 bits.
std::int32_t as_kind(std::int32_t v, int w) {
  if (w == 8) return static_cast<i1>(v);
  if (w == 16) return static_cast<i2>(v);
  return v;
}

// Number of random rounds for each test that draws from Args; the MVBITS test sets its own smaller
// count.
constexpr int kRounds = 100000;

TEST(BitIntrinsics, AddressEntriesOfKindFourMatchTheReference) {
  Args g;
  using two = i4 (*)(const i4*, const i4*);
  // Each operation has two entries that must agree with the same reference. The lambdas capture
  // nothing, so they convert to plain function pointers and can fix the extra argument that some
  // references take.
  struct Entry {
    const char* name;
    two fx, fxi;
    u4 (*ref)(u4, std::int64_t, int);
  };
  const Entry entries[] = {
      {"BTEST4", _FXBTEST4, _FXIBTEST4, ref_btest},
      {"IBSET4", _FXIBSET4, _FXIIBSET4,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 1); }},
      {"IBCLR4", _FXIBCLR4, _FXIIBCLR4,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 0); }},
      {"IBCHNG4", _FXIBCHNG4, _FXIIBCHNG4,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 2); }},
      {"ISHFT4", _FXISHFT4, _FXIISHFT4, ref_ishft},
      {"ISHL4", _FXISHL4, _FXIISHL4, ref_ishft},
      {"ISHA4", _FXISHA4, _FXIISHA4, ref_isha},
      {"ISHC4", _FXISHC4, _FXIISHC4,
       [](u4 i, std::int64_t s, int w) { return ref_circular(i, s, w, w); }},
  };
  for (int n = 0; n < kRounds; ++n) {
    // One count serves as shift and as bit position for the whole table, while j is only the
    // second operand of the logical operations below.
    i4 i = static_cast<i4>(g.value()), j = static_cast<i4>(g.value()), c = g.count(32);
    for (const Entry& e : entries) {
      u4 want = e.ref(static_cast<u4>(i), c, 32);
      EXPECT_TRUE(same_bits(static_cast<u4>(e.fx(&i, &c)), want, 32))
          << e.name << "(" << i << ", " << c << ")";
      EXPECT_TRUE(same_bits(static_cast<u4>(e.fxi(&i, &c)), want, 32))
          << "I" << e.name << "(" << i << ", " << c << ")";
    }
    u4 ui = static_cast<u4>(i), uj = static_cast<u4>(j);
    // For each pair of logical entries, one is checked against a bit-by-bit result and the other
    // against the C++ operator, so the two ways of stating the answer also check each other.
    EXPECT_EQ(static_cast<u4>(_FXIAND4(&i, &j)),
              build(32, [&](int k) { return bit(ui, k, 32) && bit(uj, k, 32); }));
    EXPECT_EQ(static_cast<u4>(_FXIIAND4(&i, &j)), ui & uj);
    EXPECT_EQ(static_cast<u4>(_FXIOR4(&i, &j)),
              build(32, [&](int k) { return bit(ui, k, 32) || bit(uj, k, 32); }));
    EXPECT_EQ(static_cast<u4>(_FXIIOR4(&i, &j)), ui | uj);
    EXPECT_EQ(static_cast<u4>(_FXIEOR4(&i, &j)),
              build(32, [&](int k) { return bit(ui, k, 32) != bit(uj, k, 32); }));
    EXPECT_EQ(static_cast<u4>(_FXIIEOR4(&i, &j)), ui ^ uj);
    EXPECT_EQ(static_cast<u4>(_FXNOT4(&i)), build(32, [&](int k) { return !bit(ui, k, 32); }));
    EXPECT_EQ(static_cast<u4>(_FXINOT4(&i)), ~ui);
    i4 len = g.count(32);
    // A negative length counts as 0 and gives an empty field. The position is passed on unchanged,
    // and bits of the field below 0 or above 31 read as zeros.
    u4 want = ref_ibits32(ui, c, len < 0 ? 0 : len);
    EXPECT_EQ(static_cast<u4>(_FXIBITS4(&i, &c, &len)), want) << i << " " << c << " " << len;
    EXPECT_EQ(static_cast<u4>(_FXIIBITS4(&i, &c, &len)), want) << i << " " << c << " " << len;
  }
}

TEST(BitIntrinsics, AddressEntriesOfKindTwoMatchTheReference) {
  Args g;
  using two = i2 (*)(const i2*, const i2*);
  struct Entry {
    const char* name;
    two fx, fxi;
    u4 (*ref)(u4, std::int64_t, int);
  };
  const Entry entries[] = {
      {"BTEST2", _FXBTEST2, _FXIBTEST2, ref_btest},
      {"IBSET2", _FXIBSET2, _FXIIBSET2,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 1); }},
      {"IBCLR2", _FXIBCLR2, _FXIIBCLR2,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 0); }},
      {"IBCHNG2", _FXIBCHNG2, _FXIIBCHNG2,
       [](u4 i, std::int64_t p, int w) { return ref_setbit(i, p, w, 2); }},
      {"ISHFT2", _FXISHFT2, _FXIISHFT2, ref_ishft},
      {"ISHL2", _FXISHL2, _FXIISHL2, ref_ishft},
      {"ISHA2", _FXISHA2, _FXIISHA2, ref_isha},
      {"ISHC2", _FXISHC2, _FXIISHC2,
       [](u4 i, std::int64_t s, int w) { return ref_circular(i, s, w, w); }},
  };
  for (int n = 0; n < kRounds; ++n) {
    i2 i = static_cast<i2>(g.value()), j = static_cast<i2>(g.value());
    // The count is cut to the 16 bits that the argument can hold, so a large draw may arrive as a
    // small one: 2147483647 becomes -1.
    i2 c = static_cast<i2>(g.count(16));
    for (const Entry& e : entries) {
      u4 want = e.ref(static_cast<u4>(i), c, 16);
      EXPECT_TRUE(same_bits(static_cast<u4>(e.fx(&i, &c)), want, 16))
          << e.name << "(" << i << ", " << c << ")";
      EXPECT_TRUE(same_bits(static_cast<u4>(e.fxi(&i, &c)), want, 16))
          << "I" << e.name << "(" << i << ", " << c << ")";
    }
    // The operands are promoted to int before the operator is applied, so the outcome is cut back
    // to 16 bits to match the returned kind.
    EXPECT_EQ(_FXIAND2(&i, &j), static_cast<i2>(i & j));
    EXPECT_EQ(_FXIIAND2(&i, &j), static_cast<i2>(i & j));
    EXPECT_EQ(_FXIOR2(&i, &j), static_cast<i2>(i | j));
    EXPECT_EQ(_FXIIOR2(&i, &j), static_cast<i2>(i | j));
    EXPECT_EQ(_FXIEOR2(&i, &j), static_cast<i2>(i ^ j));
    EXPECT_EQ(_FXIIEOR2(&i, &j), static_cast<i2>(i ^ j));
    EXPECT_EQ(_FXNOT2(&i), static_cast<i2>(~i));
    EXPECT_EQ(_FXINOT2(&i), static_cast<i2>(~i));
    // IBITS works on I sign-extended to 32 bits.
    i2 len = static_cast<i2>(g.count(16));
    // The 32-bit reference is used on purpose: a field that runs past bit 15 picks up copies of
    // the sign. For I = -1, position 8 and length 16 give sixteen ones rather than eight.
    u4 want = ref_ibits32(static_cast<u4>(static_cast<i4>(i)), c, len < 0 ? 0 : len);
    EXPECT_TRUE(same_bits(static_cast<u4>(_FXIBITS2(&i, &c, &len)), want, 16))
        << i << " " << c << " " << len;
    EXPECT_TRUE(same_bits(static_cast<u4>(_FXIIBITS2(&i, &c, &len)), want, 16))
        << i << " " << c << " " << len;
  }
}

TEST(BitIntrinsics, SpecificEntriesOfEveryWidthMatchTheReference) {
  Args g;
  for (int n = 0; n < kRounds; ++n) {
    u4 v = g.value();
    // The draws change roles between the calls: c4 is the position in the bit functions and the
    // SIZE of the circular shift, while s4 is the length in one and the shift in the other. The
    // narrower pairs work the same way.
    i4 i4v = static_cast<i4>(v), c4 = g.count(32), s4 = g.count(32);
    i2 i2v = static_cast<i2>(v), c2 = static_cast<i2>(g.count(16)),
       s2 = static_cast<i2>(g.count(16));
    i1 i1v = static_cast<i1>(v), c1 = static_cast<i1>(g.count(8)), s1 = static_cast<i1>(g.count(8));
    // The narrow values are widened with their sign, so the references receive the same number as
    // the entries do.
    u4 v2 = static_cast<u4>(static_cast<i4>(i2v)), v1 = static_cast<u4>(static_cast<i4>(i1v));
    // IBITS: the field when it lies in the word, else I.
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_jibits(&i4v, &c4, &s4)), ref_for_ibits(v, c4, s4, 32), 32));
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_iibits(&i2v, &c2, &s2)), ref_for_ibits(v2, c2, s2, 16), 16));
    // IBSET, IBCLR, BTEST: a position outside the word gives 0.
    bool in4 = c4 >= 0 && c4 < 32, in2 = c2 >= 0 && c2 < 16;
    EXPECT_EQ(static_cast<u4>(for_jibset(&i4v, &c4)), in4 ? ref_setbit(v, c4, 32, 1) : 0);
    EXPECT_EQ(static_cast<u4>(for_jibclr(&i4v, &c4)), in4 ? ref_setbit(v, c4, 32, 0) : 0);
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_iibset(&i2v, &c2)), in2 ? ref_setbit(v2, c2, 16, 1) : 0, 16));
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_iibclr(&i2v, &c2)), in2 ? ref_setbit(v2, c2, 16, 0) : 0, 16));
    // There are two forms of truth: the plain entries return -1 for a set bit and the _msf entries
    // return 1.
    EXPECT_EQ(static_cast<u4>(for_bjtest(&i4v, &c4)), ref_btest(v, c4, 32));
    EXPECT_EQ(for_bjtest_msf(&i4v, &c4), bit(v, c4, 32));
    EXPECT_EQ(for_bitest(&i2v, &c2), static_cast<i2>(ref_btest(v2, c2, 16)));
    EXPECT_EQ(for_bitest_msf(&i2v, &c2), bit(v2, c2, 16));
    // ISHFTC: rotation of the low SIZE bits, SHIFT reduced modulo SIZE.
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_jishftc(&i4v, &s4, &c4)), ref_circular(v, s4, c4, 32), 32))
        << i4v << " " << s4 << " " << c4;
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_iishftc(&i2v, &s2, &c2)), ref_circular(v2, s2, c2, 16), 16))
        << i2v << " " << s2 << " " << c2;
    // The braces around the printed arguments turn the 8-bit integers into int, since a stream
    // would print them as characters.
    EXPECT_TRUE(
        same_bits(static_cast<u4>(for_i1shftc(&i1v, &s1, &c1)), ref_circular(v1, s1, c1, 8), 8))
        << int{i1v} << " " << int{s1} << " " << int{c1};
    // ISHFT: |SHIFT| of the width or more gives 0.
    EXPECT_EQ(static_cast<u4>(for_jishft(&i4v, &s4)), ref_ishft(v, s4, 32));
    EXPECT_TRUE(same_bits(static_cast<u4>(for_iishft(&i2v, &s2)), ref_ishft(v2, s2, 16), 16));
  }
}

TEST(BitIntrinsics, HelpersMatchTheReference) {
  Args g;
  for (int n = 0; n < kRounds; ++n) {
    u4 v = g.value();
    i4 pos = g.count(32), len = g.count(32);
    // All three helpers are held to the same 32-bit result, whatever the digit in their names.
    u4 want = ref_fi_ibits(v, pos, len < 0 ? 0 : len);
    EXPECT_EQ(static_cast<u4>(_FIibits1(static_cast<i4>(v), pos, len)), want)
        << v << " " << pos << " " << len;
    EXPECT_EQ(static_cast<u4>(_FIibits2(static_cast<i4>(v), pos, len)), want);
    EXPECT_EQ(static_cast<u4>(_FIibits4(static_cast<i4>(v), pos, len)), want);
    // ZEXT keeps the bits of the argument's kind K.
    i4 k = static_cast<i4>(g.rng() % 6) - 1;
    auto low = [&](int w) {
      // build extends the sign, which a zero extension must not keep, so the upper bits are masked
      // off again. The widths used are 8 and 16, so the mask's shift stays in range.
      return build(w, [&](int b) { return bit(v, b, w); }) & ((u4{1} << w) - 1);
    };
    // This helper narrows for K = 1 only and returns the value untouched for any other K,
    // including 2. The next one narrows for 2 as well.
    EXPECT_EQ(static_cast<u4>(_FIizext(static_cast<i4>(v), k)), k == 1 ? low(8) : v) << k;
    EXPECT_EQ(static_cast<u4>(_FIjzext(static_cast<i4>(v), k)), k == 1   ? low(8)
                                                                : k == 2 ? low(16)
                                                                         : v)
        << k;
  }
}

TEST(BitIntrinsics, CheckedIshftcOfEveryWidthMatchesTheReference) {
  Args g;
  for (int n = 0; n < kRounds; ++n) {
    for (int w : {8, 16, 32}) {
      u4 v = g.value();
      // SIZE is kept within 1 to w and SHIFT within -SIZE to SIZE, both ends included, so the
      // function is tried only with arguments in that range.
      std::int32_t size = 1 + static_cast<std::int32_t>(g.rng() % static_cast<unsigned>(w));
      std::int32_t shift = static_cast<std::int32_t>(g.rng() % (2 * size + 1)) - size;
      u4 low = w == 32 ? v : v & ((u4{1} << w) - 1);
      // A negative shift becomes the matching left rotation: -1 with size 4 is a rotation by 3.
      u4 want = ref_rotate(low, ((shift % size) + size) % size, size, w);
      // All 32 bits are compared here, so the extension counts too. For width 8, 0x40 rotated left
      // by 1 is 0x80 and has to come back as 0xFFFFFF80.
      EXPECT_TRUE(same_bits(static_cast<u4>(ishftc(static_cast<i4>(v), shift, size, w)), want, 32))
          << v << " " << shift << " " << size << " " << w;
    }
  }
}

// ---- Edge cases ------------------------------------------------------------------

struct EdgeCase {
  const char* entry;
  // The arguments stand in the order the entry takes them, and c is 0 for entries with only two.
  std::int32_t a, b, c;
  std::uint32_t expected;  // bits of the result, sign-extended from its kind
};

u4 apply(const EdgeCase& e) {
  // The name becomes a std::string so that == below compares the text and not two pointers.
  std::string n = e.entry;
  i4 a = e.a, b = e.b, c = e.c;
  i2 a2 = static_cast<i2>(a), b2 = static_cast<i2>(b), c2 = static_cast<i2>(c);
  i1 a1 = static_cast<i1>(a), b1 = static_cast<i1>(b), c1 = static_cast<i1>(c);
  // Results of every kind are brought to one 32-bit pattern with their sign, so a 16-bit -32768 is
  // expected as 0xFFFF8000.
  auto s = [](auto r) { return static_cast<u4>(static_cast<i4>(r)); };
  if (n == "_FXBTEST4") return s(_FXBTEST4(&a, &b));
  if (n == "_FXIBSET4") return s(_FXIBSET4(&a, &b));
  if (n == "_FXIBITS2") return s(_FXIBITS2(&a2, &b2, &c2));
  if (n == "_FXISHFT4") return s(_FXISHFT4(&a, &b));
  if (n == "_FXISHA4") return s(_FXISHA4(&a, &b));
  if (n == "_FXISHA2") return s(_FXISHA2(&a2, &b2));
  if (n == "_FXISHC2") return s(_FXISHC2(&a2, &b2));
  if (n == "_FXISHC4") return s(_FXISHC4(&a, &b));
  if (n == "for_bjtest_msf") return s(for_bjtest_msf(&a, &b));
  if (n == "for_jibset") return s(for_jibset(&a, &b));
  if (n == "for_jibits") return s(for_jibits(&a, &b, &c));
  if (n == "for_iibits") return s(for_iibits(&a2, &b2, &c2));
  if (n == "for_iishft") return s(for_iishft(&a2, &b2));
  if (n == "for_jishft") return s(for_jishft(&a, &b));
  if (n == "for_jishftc") return s(for_jishftc(&a, &b, &c));
  if (n == "for_i1shftc") return s(for_i1shftc(&a1, &b1, &c1));
  if (n == "ishftc") return s(ishftc(a, b, c, 8));
  // This name is a label of the table only: it calls the same function as the line above with
  // width 16 instead of 8.
  if (n == "ishftc16") return s(ishftc(a, b, c, 16));
  if (n == "_FIibits1") return s(_FIibits1(a, b, c));
  if (n == "_FIjzext") return s(_FIjzext(a, b));
  if (n == "_FIizext") return s(_FIizext(a, b));
  // An unknown name has to fail here, because the 0 returned next could match a case that expects
  // 0.
  ADD_FAILURE() << "no entry " << n;
  return 0;
}

TEST(BitIntrinsics, EdgeCasesGiveTheirBits) {
  // Some rows worked out: 0x8001 rotated left by 1 in 16 bits moves bit 15 to bit 0 and bit 0 to
  // bit 1, giving 3. A shift of 35 with size 8 is 3, and 0x78 rotated left by 3 is 0xC3, with the
  // upper 24 bits kept. For _FIibits1, bits 2 to 5 of -16 are 0, 0, 1, 1 from the lowest, which is
  // 0xC.
  const EdgeCase cases[] = {
      {"_FXBTEST4", -1, 31, 0, 0xFFFFFFFF},
      {"_FXBTEST4", -1, 32, 0, 0},
      {"for_bjtest_msf", -1, 31, 0, 1},
      {"_FXIBSET4", 0, 40, 0, 0},
      {"for_jibset", 5, 40, 0, 0},
      {"for_jibset", 5, 1, 0, 7},
      {"for_jibits", -1, 1, 31, 0x7FFFFFFF},
      {"for_jibits", -1, 0, 33, 0xFFFFFFFF},
      {"for_jibits", 0x12345678, 4, 0, 0},
      {"for_jibits", 0x12345678, 32, 0, 0x12345678},
      {"for_iibits", -1, 8, 8, 255},
      {"for_iibits", 0x1234, 12, 5, 0x1234},
      {"_FXIBITS2", -1, 8, 16, 0xFFFFFFFF},  // the sign extension supplies the upper bits
      {"_FXISHFT4", -8, -1, 0, 0x7FFFFFFC},
      {"_FXISHA4", -8, -1, 0, 0xFFFFFFFC},
      {"_FXISHA4", -8, -40, 0, 0xFFFFFFFF},
      {"_FXISHA4", 8, -40, 0, 0},
      {"_FXISHA4", -8, 40, 0, 0},
      {"_FXISHFT4", 1, 32, 0, 0},
      {"_FXISHA2", -8, -1, 0, 0xFFFFFFFC},
      {"_FXISHC2", 0x8001, 1, 0, 3},
      {"_FXISHC2", 1, -1, 0, 0xFFFF8000},
      {"_FXISHC4", 1, -1, 0, 0x80000000},
      {"for_iishft", -2, -1, 0, 0x7FFF},
      {"for_jishft", 1, 32, 0, 0},
      {"for_jishft", 1, 33, 0, 0},
      {"for_jishft", 1, 31, 0, 0x80000000},
      {"for_jishftc", 1, -1, 32, 0x80000000},
      {"for_jishftc", 0x12345678, 4, 8, 0x12345687},
      {"for_jishftc", 0x12345678, 35, 8, 0x123456C3},
      {"for_jishftc", 0x12345678, 3, 8, 0x123456C3},
      {"for_jishftc", 0x12345678, 8, 8, 0x12345678},
      {"for_jishftc", 0x12345678, 1, 33, 0x12345678},
      {"for_jishftc", 0x12345678, -2147483647 - 1, 7, 0x1234561E},
      {"for_i1shftc", 0x81, 1, 8, 0x03},
      {"for_i1shftc", 0x40, 1, 7, 0x01},
      {"ishftc", 0x80, 1, 8, 1},
      {"ishftc", 0x40, 1, 8, 0xFFFFFF80},
      {"ishftc", 0x1FF, 8, 8, 0xFFFFFFFF},
      {"ishftc", 0x7F, -1, 4, 0x7F},
      {"ishftc16", 0x10001, -1, 16, 0xFFFF8000},
      {"_FIibits1", -1, 0, 32, 0xFFFFFFFF},
      {"_FIibits1", -16, 2, 4, 0xC},
      {"_FIibits1", -1, 40, 3, 7},
      {"_FIibits1", 5, 0, -1, 0},
      {"_FIjzext", -1, 2, 0, 65535},
      {"_FIjzext", -1, 1, 0, 255},
      {"_FIjzext", -1, 4, 0, 0xFFFFFFFF},
      {"_FIizext", -1, 1, 0, 255},
      {"_FIizext", -1, 2, 0, 0xFFFFFFFF},
  };
  for (const EdgeCase& e : cases)
    EXPECT_EQ(apply(e), e.expected) << e.entry << "(" << e.a << ", " << e.b << ", " << e.c << ")";
  // The three entries checked have as many low bits set as their index says, from none at 0 to the
  // full word at 32.
  EXPECT_EQ(for__bit_masks[0], 0u);
  EXPECT_EQ(for__bit_masks[17], 0x1FFFFu);
  EXPECT_EQ(for__bit_masks[32], 0xFFFFFFFFu);
}

TEST(BitIntrinsics, SpecificEntriesReadArgumentsAtAnyByteAddress) {
  // INTEGER(4) arguments at odd addresses, as in a packed record.
  alignas(4) unsigned char buf[32] = {};
  // The value is written with memcpy because the address is not aligned for an i4. The pointer
  // returned is only handed to the entries and never read through here.
  auto place4 = [&](int at, i4 v) {
    std::memcpy(buf + at, &v, 4);
    return reinterpret_cast<const i4*>(buf + at);
  };
  // The buffer is aligned to 4 and none of the offsets 1, 6, 11, 15 and 21 is a multiple of 4, so
  // every argument is certain to be misaligned. The four-byte slots do not overlap.
  const i4* i = place4(1, 0x12345678);
  const i4* shift = place4(6, 4);
  const i4* size = place4(11, 8);
  EXPECT_EQ(static_cast<u4>(for_jishftc(i, shift, size)), 0x12345687u);
  // The same two arguments now act as position 4 and length 8, which selects bits 4 to 11 of
  // 0x12345678, that is 0x67.
  EXPECT_EQ(static_cast<u4>(for_jibits(i, shift, size)), 0x67u);
  EXPECT_EQ(for_bjtest(i, shift), -1);
  EXPECT_EQ(static_cast<u4>(for_jishft(i, shift)), 0x23456780u);
  const i4* zero = place4(15, 0);
  // Eight bits from position 0 go to position 4 of a destination that is still zero: 0x78 becomes
  // 0x780.
  for_jmvbits(i, zero, size, reinterpret_cast<i4*>(buf + 21), shift);
  i4 moved;
  std::memcpy(&moved, buf + 21, 4);
  EXPECT_EQ(static_cast<u4>(moved), 0x780u);
}

// ---- MVBITS --------------------------------------------------------------------

// Bit g of a byte buffer, bit 0 the low bit of byte 0: the bit string of
// little-endian units of any width.
int get(const unsigned char* p, std::int64_t g) { return (p[g >> 3] >> (g & 7)) & 1; }
// The old bit is cleared before the new one is merged in, so b must be 0 or 1. The bit number must
// not be negative, or the write would land before the buffer.
void put(unsigned char* p, std::int64_t g, int b) {
  p[g >> 3] = static_cast<unsigned char>((p[g >> 3] & ~(1 << (g & 7))) | (b << (g & 7)));
}

TEST(BitIntrinsics, MvbitsCopiesOnlyTheNamedBitsAcrossUnits) {
  std::mt19937_64 rng(55);
  constexpr int kBytes = 64;
  for (int n = 0; n < 40000; ++n) {
    for (int w : {16, 32}) {
      unsigned char from[kBytes], to[kBytes], want[kBytes];
      // want starts as a copy of to with random contents, so a bit changed outside the destination
      // field shows up in the comparison.
      for (int k = 0; k < kBytes; ++k) {
        from[k] = static_cast<unsigned char>(rng());
        to[k] = want[k] = static_cast<unsigned char>(rng());
      }
      // The arguments' addresses lie in the middle of the buffers, at any
      // byte, so that negative positions reach before them.
      int fbase = 16 + static_cast<int>(rng() % 8), tbase = 16 + static_cast<int>(rng() % 8);
      // Positions run from -96 to 63 and lengths from -2 to 97. With a base of 16 to 23 bytes, the
      // bit numbers reached stay between 128 - 96 = 32 and 184 + 63 + 96 = 343, inside the 512
      // bits of each buffer.
      std::int64_t frompos = static_cast<std::int64_t>(rng() % 160) - 96;
      std::int64_t topos = static_cast<std::int64_t>(rng() % 160) - 96;
      std::int64_t len = static_cast<std::int64_t>(rng() % 100) - 2;
      // The expected result is the same for both widths, since little-endian units of either size
      // form one bit string. A length of 0 or less runs no step and leaves want equal to to.
      for (std::int64_t k = 0; k < len; ++k)
        put(want, tbase * 8 + topos + k, get(from, fbase * 8 + frompos + k));
      if (w == 32) {
        i4 fp = static_cast<i4>(frompos), tp = static_cast<i4>(topos), l = static_cast<i4>(len);
        for_jmvbits(reinterpret_cast<const i4*>(from + fbase), &fp, &l,
                    reinterpret_cast<i4*>(to + tbase), &tp);
      } else {
        i2 fp = static_cast<i2>(frompos), tp = static_cast<i2>(topos), l = static_cast<i2>(len);
        for_imvbits(reinterpret_cast<const i2*>(from + fbase), &fp, &l,
                    reinterpret_cast<i2*>(to + tbase), &tp);
      }
      // The whole buffer is compared, not just the field. ASSERT ends the test at the first
      // mismatch, so a fault does not repeat through the remaining rounds.
      ASSERT_EQ(std::memcmp(to, want, kBytes), 0)
          << w << ": from " << fbase << "+" << frompos << " to " << tbase << "+" << topos << " len "
          << len;
    }
  }
}

TEST(BitIntrinsics, MvbitsMovesAcrossTheWordsOfAnArray) {
  // FROMPOS 30, LEN 4, TOPOS 62: bits 30, 31 of FROM(1) and 0, 1 of FROM(2)
  // go to bits 30, 31 of TO(2) and 0, 1 of TO(3).
  const i4 from[2] = {static_cast<i4>(0x80000000u), 0x00000002};
  i4 to[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  i4 fp = 30, len = 4, tp = 62;
  for_jmvbits(from, &fp, &len, to, &tp);
  EXPECT_EQ(static_cast<u4>(to[0]), 0x11111111u);
  EXPECT_EQ(static_cast<u4>(to[1]), 0xA2222222u);
  EXPECT_EQ(static_cast<u4>(to[2]), 0x33333332u);
  EXPECT_EQ(static_cast<u4>(to[3]), 0x44444444u);
  // Within one variable: CALL MVBITS(X, 0, 4, X, 4).
  i2 x = 0x0A05, p0 = 0, p4 = 4, four = 4;
  // Source and destination are the same variable: the low digit 5 is copied into bits 4 to 7, and
  // the rest of x is kept.
  for_imvbits(&x, &p0, &four, &x, &p4);
  EXPECT_EQ(x, 0x0A55);
  // A length below 1 does nothing.
  i4 zero = 0, minus = -5;
  // One zero serves as both positions, and the length of -5 must leave the destination untouched.
  for_jmvbits(from, &zero, &minus, to, &zero);
  EXPECT_EQ(static_cast<u4>(to[0]), 0x11111111u);
}

}  // namespace
