// Exactness of the text-to-real conversion: every result must be the kept
// digits (the first 27) rounded to nearest with halves up in magnitude, or
// truncated with option 0x400000, in REAL(4) and REAL(8) alike. Checked
// against an independent reference (big-integer division) on halfway points
// and random fields, by round trips of REAL(4) bit patterns and random
// REAL(8) values, and the power-of-five table against exact powers.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cvt/real_parse_pow5.h"
#include "for_cvt_real_in.h"

namespace {

constexpr std::uint32_t kTruncate = 0x400000;

// ---- Reference: a plain arbitrary-precision unsigned integer ----

struct Big {
  std::vector<std::uint32_t> w;  // little-endian words, no zero top word

  static Big of(std::uint64_t v) {
    Big b;
    if (v) b.w.push_back(static_cast<std::uint32_t>(v));
    if (v >> 32) b.w.push_back(static_cast<std::uint32_t>(v >> 32));
    return b;
  }
  void trim() {
    while (!w.empty() && w.back() == 0) w.pop_back();
  }
  void mul_add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (auto& x : w) {
      std::uint64_t p = static_cast<std::uint64_t>(x) * m + carry;
      x = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) w.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }
  void mul_pow(std::uint32_t base, int e) {
    for (int i = 0; i < e; ++i) mul_add(base, 0);
  }
  int bits() const { return w.empty() ? 0 : 32 * (int(w.size()) - 1) + 32 - __builtin_clz(w.back()); }
  Big shl(int s) const {
    Big r;
    if (w.empty()) return r;
    r.w.assign(w.size() + s / 32 + 1, 0);
    for (size_t i = 0; i < w.size(); ++i) {
      std::uint64_t v = static_cast<std::uint64_t>(w[i]) << (s % 32);
      r.w[i + s / 32] |= static_cast<std::uint32_t>(v);
      r.w[i + s / 32 + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    r.trim();
    return r;
  }
  friend int cmp(const Big& a, const Big& b) {
    if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
    for (size_t i = a.w.size(); i-- > 0;) {
      if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    }
    return 0;
  }
  void sub(const Big& b) {  // *this >= b
    std::int64_t borrow = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      std::int64_t v = static_cast<std::int64_t>(w[i]) - borrow - (i < b.w.size() ? b.w[i] : 0);
      borrow = v < 0;
      w[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    trim();
  }
  std::string decimal() const {
    Big t = *this;
    std::string s;
    while (!t.w.empty()) {
      std::uint64_t rem = 0;
      for (size_t i = t.w.size(); i-- > 0;) {
        std::uint64_t cur = (rem << 32) | t.w[i];
        t.w[i] = static_cast<std::uint32_t>(cur / 10);
        rem = cur % 10;
      }
      t.trim();
      s.insert(s.begin(), static_cast<char>('0' + rem));
    }
    return s.empty() ? "0" : s;
  }
};

Big from_digits(const std::string& digits) {
  Big b;
  for (char c : digits) b.mul_add(10, static_cast<std::uint32_t>(c - '0'));
  return b;
}

struct Format {
  int precision, emin_ulp, exp_bits;
};
constexpr Format kS{24, -149, 8}, kT{53, -1074, 11};

// The exponent and fraction bits of digits * 10^x (digits without leading
// zeros), keeping the first 27 digits, rounded halves up or truncated.
std::uint64_t reference(std::string digits, long x, Format f, bool truncate) {
  if (digits.size() > 27) {
    x += static_cast<long>(digits.size()) - 27;
    digits.resize(27);
  }
  Big num = from_digits(digits), den = Big::of(1);
  if (x >= 0) num.mul_pow(10, static_cast<int>(x)); else den.mul_pow(10, static_cast<int>(-x));
  int bl = num.bits() - den.bits();  // floor(log2(num/den)) is bl or bl - 1
  bool at_least = bl >= 0 ? cmp(num, den.shl(bl)) >= 0 : cmp(num.shl(-bl), den) >= 0;
  int floor_log2 = at_least ? bl : bl - 1;
  int k = std::min(f.precision - floor_log2, 1 - f.emin_ulp);  // q = floor(value * 2^k)
  Big n = k >= 0 ? num.shl(k) : num, d = k >= 0 ? den : den.shl(-k);
  std::uint64_t q = 0;
  for (int i = 56; i >= 0; --i) {
    Big t = d.shl(i);
    if (cmp(n, t) >= 0) {
      n.sub(t);
      q |= std::uint64_t{1} << i;
    }
  }
  std::uint64_t mant = (q >> 1) + (truncate ? 0 : (q & 1));
  std::int64_t biased_less_one = (1 - k) - f.emin_ulp;
  std::uint64_t inf = ((std::uint64_t{1} << f.exp_bits) - 1) << (f.precision - 1);
  if (biased_less_one >= (1 << f.exp_bits)) return inf;
  std::uint64_t packed = mant + (static_cast<std::uint64_t>(biased_less_one) << (f.precision - 1));
  return packed < inf ? packed : inf;
}

// ---- Calling the library ----

std::uint64_t read_t(const std::string& text, std::uint32_t opt, std::int32_t* status) {
  std::uint64_t bits;
  *status = cvt__text_to_real8(text.data(), static_cast<std::int32_t>(text.size()), 0, 0, opt, &bits);
  return bits;
}

std::uint32_t read_s(const std::string& text, std::uint32_t opt, std::int32_t* status) {
  std::uint32_t bits;
  *status = cvt__text_to_real4(text.data(), static_cast<std::int32_t>(text.size()), 0, 0, opt, &bits);
  return bits;
}

// digits * 10^x written in one of several equivalent forms.
std::string field(const std::string& digits, long x, int style) {
  long n = static_cast<long>(digits.size());
  switch (style % 5) {
    case 0: return digits + "E" + std::to_string(x);
    case 1: return digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(x + n - 1);
    case 2: return "0." + digits + "D" + std::to_string(x + n);
    case 3: {  // exponent by its sign alone, with a leading zero in the mantissa
      long e = x + n - 1;
      return "0" + digits.substr(0, 1) + "." + digits.substr(1) + (e < 0 ? "-" : "+") +
             std::to_string(e < 0 ? -e : e);
    }
    default: return "  +" + digits + "q" + std::to_string(x);
  }
}

// Checks one value in both formats and both modes; returns a description of
// the first mismatch, or an empty string.
std::string check_against_reference(const std::string& digits, long x, int style) {
  std::string text = field(digits, x, style);
  for (bool truncate : {false, true}) {
    std::uint32_t opt = truncate ? kTruncate : 0;
    std::int32_t status;
    std::uint64_t want_t = reference(digits, x, kT, truncate);
    std::uint64_t got_t = read_t(text, opt, &status);
    if (got_t != want_t) {
      char buf[200];
      std::snprintf(buf, sizeof buf, " REAL(8) truncate=%d got %016" PRIX64 " want %016" PRIX64,
                    truncate, got_t, want_t);
      return text + buf;
    }
    std::uint64_t want_s = reference(digits, x, kS, truncate);
    std::uint32_t got_s = read_s(text, opt, &status);
    if (got_s != want_s) {
      char buf[200];
      std::snprintf(buf, sizeof buf, " REAL(4) truncate=%d got %08X want %08" PRIX64, truncate,
                    got_s, want_s);
      return text + buf;
    }
  }
  return "";
}

// The exact decimal digits and exponent of (2 * mant + 1) * 2^(e_ulp - 1),
// the point halfway between mant * 2^e_ulp and the next value up.
void halfway_decimal(std::uint64_t mant, int e_ulp, std::string* digits, long* x) {
  Big h = Big::of(2 * mant + 1);
  int g = e_ulp - 1;
  if (g >= 0) {
    *digits = h.shl(g).decimal();
    *x = 0;
  } else {
    h.mul_pow(5, -g);
    *digits = h.decimal();
    *x = g;
  }
}

// Fields at and around one halfway point: the exact text when it has at most
// 27 digits, cuts of 17 to 27 digits with and without one added in the last
// place, and longer texts whose tail is dropped.
void halfway_fields(const std::string& exact, long x, std::vector<std::pair<std::string, long>>* out) {
  long n = static_cast<long>(exact.size());
  if (n <= 27) {
    out->push_back({exact, x});
    out->push_back({exact + std::string(40 - n, '0'), x - (40 - n)});  // zeros beyond the 27th
  }
  for (long cut = 17; cut <= 27 && cut < n; ++cut) {
    std::string head = exact.substr(0, cut);
    out->push_back({head, x + n - cut});
    std::string up = head;
    int i = static_cast<int>(cut) - 1;
    while (i >= 0 && up[i] == '9') up[i--] = '0';
    if (i >= 0) {
      ++up[i];
      out->push_back({up, x + n - cut});
    }
  }
  if (n > 27) out->push_back({exact.substr(0, std::min<long>(n, 60)), x + n - std::min<long>(n, 60)});
}

template <class Gen>
void check_halfways(Gen next_value, const Format& f, int count) {
  std::vector<std::pair<std::string, long>> fields;
  int failures = 0;
  for (int i = 0; i < count && failures < 10; ++i) {
    std::uint64_t mant;
    int e_ulp;
    next_value(&mant, &e_ulp);
    std::string exact;
    long x;
    halfway_decimal(mant, e_ulp, &exact, &x);
    fields.clear();
    halfway_fields(exact, x, &fields);
    for (size_t j = 0; j < fields.size(); ++j) {
      std::string err = check_against_reference(fields[j].first, fields[j].second, i + int(j));
      if (!err.empty()) {
        ADD_FAILURE() << err;
        ++failures;
      }
    }
  }
  (void)f;
}

// ---- The tests ----

TEST(RealInputReference, KnownRoundingsOfTheReference) {
  // The reference itself, on values whose bits are known.
  EXPECT_EQ(reference("1", 0, kT, false), 0x3FF0000000000000u);
  EXPECT_EQ(reference("1", -1, kT, false), 0x3FB999999999999Au);
  EXPECT_EQ(reference("1", -1, kT, true), 0x3FB9999999999999u);
  EXPECT_EQ(reference("16777217", 0, kS, false), 0x4B800001u);  // a tie goes up
  EXPECT_EQ(reference("16777217", 0, kS, true), 0x4B800000u);
  EXPECT_EQ(reference("1", 400, kT, false), 0x7FF0000000000000u);
  EXPECT_EQ(reference("1", -400, kT, false), 0u);
}

TEST(RealInputExact, PowerOfFiveTableIsTruncatedExactPower) {
  for (int q = cvt_rin::kPow5Min; q <= cvt_rin::kPow5Max; ++q) {
    const auto& e = cvt_rin::kPow5[q - cvt_rin::kPow5Min];
    Big t = Big::of(e.hi).shl(64);
    Big lo = Big::of(e.lo);
    std::uint64_t carry = 0;  // t += lo
    t.w.resize(std::max(t.w.size(), lo.w.size()) + 1, 0);
    for (size_t i = 0; i < t.w.size(); ++i) {
      std::uint64_t v = static_cast<std::uint64_t>(t.w[i]) + (i < lo.w.size() ? lo.w[i] : 0) + carry;
      t.w[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    t.trim();
    ASSERT_EQ(t.bits(), 128) << q;
    Big t1 = t;
    t1.mul_add(1, 1);
    Big p = Big::of(1);
    p.mul_pow(5, q >= 0 ? q : -q);
    int b = ((q * 152170) >> 16) - 127;  // 5^q = (T + f) * 2^b
    if (q >= 0) {
      Big lhs = b >= 0 ? t.shl(b) : t, rhs = b >= 0 ? p : p.shl(-b);
      Big lhs1 = b >= 0 ? t1.shl(b) : t1;
      EXPECT_LE(cmp(lhs, rhs), 0) << q;
      EXPECT_GT(cmp(lhs1, rhs), 0) << q;
    } else {  // T * 5^-q <= 2^-b < (T + 1) * 5^-q
      Big two = Big::of(1).shl(-b);
      Big lhs = t, lhs1 = t1;
      lhs.mul_pow(5, -q);
      lhs1.mul_pow(5, -q);
      EXPECT_LE(cmp(lhs, two), 0) << q;
      EXPECT_GT(cmp(lhs1, two), 0) << q;
    }
  }
}

TEST(RealInputExact, HalfwayPointsOfDoubles) {
  std::mt19937_64 rng(12345);
  auto random_double = [&](std::uint64_t* mant, int* e_ulp) {
    std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFull;
    int biased = static_cast<int>(bits >> 52);
    switch (rng() % 4) {
      case 0: biased = 1060 + static_cast<int>(rng() % 30); break;   // halfways of 27 digits or fewer
      case 1: biased = static_cast<int>(rng() % 3); break;                 // subnormal boundary
      case 2: biased = 2046 - static_cast<int>(rng() % 2); break;          // near the largest
      default: biased = 1 + static_cast<int>(rng() % 2046); break;
    }
    std::uint64_t frac = bits & 0xFFFFFFFFFFFFFull;
    *mant = biased ? frac | (1ull << 52) : frac;
    *e_ulp = -1074 + (biased ? biased - 1 : 0);
  };
  check_halfways(random_double, kT, 1500);
}

TEST(RealInputExact, HalfwayPointsOfSingles) {
  std::mt19937_64 rng(777);
  auto random_single = [&](std::uint64_t* mant, int* e_ulp) {
    std::uint32_t frac = static_cast<std::uint32_t>(rng()) & 0x7FFFFF;
    int biased;
    switch (rng() % 4) {
      case 0: biased = 127 + static_cast<int>(rng() % 40) - 8; break;
      case 1: biased = static_cast<int>(rng() % 3); break;
      case 2: biased = 254 - static_cast<int>(rng() % 2); break;
      default: biased = 1 + static_cast<int>(rng() % 254); break;
    }
    *mant = biased ? frac | (1u << 23) : frac;
    *e_ulp = -149 + (biased ? biased - 1 : 0);
  };
  check_halfways(random_single, kS, 3000);
}

TEST(RealInputExact, RandomDigitStringsMatchReference) {
  // Random lengths 1 to 40 and exponents over both formats' whole range.
  std::mt19937_64 rng(4242);
  int failures = 0;
  for (int i = 0; i < 40000 && failures < 10; ++i) {
    int n = 1 + static_cast<int>(rng() % 40);
    std::string digits(n, '0');
    for (auto& c : digits) c = static_cast<char>('0' + rng() % 10);
    digits[0] = static_cast<char>('1' + rng() % 9);
    if (rng() % 4 == 0) {  // runs of nines or zeros put the value near a boundary
      for (int j = 1 + static_cast<int>(rng() % n); j < n; ++j) digits[j] = (i & 1) ? '9' : '0';
    }
    long m = (i & 1) ? static_cast<long>(rng() % 634) - 324 : static_cast<long>(rng() % 86) - 46;
    std::string err = check_against_reference(digits, m - n, i);
    if (!err.empty()) {
      ADD_FAILURE() << err;
      ++failures;
    }
  }
}

TEST(RealInputExact, BoundariesOfTheFormats) {
  // The largest values, the smallest subnormal and the normal boundary, as
  // 27-digit cuts just below and above each rounding threshold.
  struct Point {
    std::uint64_t mant;
    int e_ulp;
  };
  const Point points[] = {
      {(1ull << 53) - 1, 971},  {(1ull << 24) - 1, 104},   // largest finite: threshold to infinity
      {0, -1074}, {0, -149},                              // zero and the smallest subnormal
      {(1ull << 52) - 1, -1074}, {(1ull << 23) - 1, -149},  // largest subnormal and the smallest normal
      {1ull << 52, -1074}, {1ull << 23, -149},
  };
  for (const Point& p : points) {
    std::string exact;
    long x;
    halfway_decimal(p.mant, p.e_ulp, &exact, &x);
    std::vector<std::pair<std::string, long>> fields;
    halfway_fields(exact, x, &fields);
    for (const auto& fx : fields) {
      std::string err = check_against_reference(fx.first, fx.second, 1);
      EXPECT_TRUE(err.empty()) << err;
    }
  }
}

// ---- Round trips ----

// Reads back the 9-digit E form of REAL(4) bit patterns; returns the number
// of patterns that did not come back, and the first such pattern.
struct SweepResult {
  std::uint64_t failures = 0;
  std::uint32_t first = 0;
};

void round_trip_singles(std::uint64_t begin, std::uint64_t end, std::uint64_t stride,
                        SweepResult* r) {
  char text[40];
  for (std::uint64_t i = begin; i < end; i += stride) {
    std::uint32_t bits = static_cast<std::uint32_t>(i);
    if ((bits & 0x7F800000u) == 0x7F800000u) continue;  // infinities and NaNs have no digits
    float f;
    std::memcpy(&f, &bits, 4);
    int n = std::snprintf(text, sizeof text, "%.8e", static_cast<double>(f));
    std::uint32_t back;
    std::int32_t status = cvt__text_to_real4(text, n, 0, 0, 0, &back);
    bool tiny = (bits & 0x7F800000u) == 0;
    std::uint32_t want = bits == 0x80000000u ? 0 : bits;  // a field without a nonzero digit reads as +0.0
    if (back != want || (status != 0 && !tiny)) {
      if (r->failures++ == 0) r->first = bits;
    }
  }
}

TEST(RealInputRoundTrip, SinglePatternsSample) {
  SweepResult r;
  // Every 256th pattern, with a varying low byte.
  for (std::uint32_t lane = 0; lane < 4; ++lane) round_trip_singles(lane * 67 + 1, 1ull << 32, 1024, &r);
  // Around 0, the subnormal boundary and the largest value, both signs.
  for (std::uint32_t sign : {0u, 0x80000000u}) {
    round_trip_singles(sign, sign + 0x20000, 1, &r);
    round_trip_singles(sign + 0x00800000u - 0x10000, sign + 0x00800000u + 0x10000, 1, &r);
    round_trip_singles(sign + 0x7F7FFFFFu - 0x20000, sign + 0x7F800000u, 1, &r);
  }
  // Around every power of ten in range.
  for (int e = -45; e <= 38; ++e) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", e);
    float f = std::strtof(text, nullptr);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    round_trip_singles(bits > 2000 ? bits - 2000 : 0, std::uint64_t{bits} + 2000, 1, &r);
  }
  EXPECT_EQ(r.failures, 0u) << std::hex << "first pattern 0x" << r.first;
}

TEST(RealInputRoundTrip, SinglePatternsFullSweepOnDemand) {
  const char* full = std::getenv("ZZ_FULL_SWEEP");
  if (full == nullptr || std::strcmp(full, "1") != 0) GTEST_SKIP() << "set ZZ_FULL_SWEEP=1";
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<SweepResult> results(threads);
  std::vector<std::thread> pool;
  std::uint64_t slice = (1ull << 32) / threads + 1;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::uint64_t b = t * slice, e = std::min<std::uint64_t>(b + slice, 1ull << 32);
      round_trip_singles(b, e, 1, &results[t]);
    });
  }
  for (auto& th : pool) th.join();
  for (const auto& r : results) EXPECT_EQ(r.failures, 0u) << std::hex << "first 0x" << r.first;
}

TEST(RealInputRoundTrip, RandomDoublesWith17Digits) {
  std::mt19937_64 rng(99);
  const char* forms[] = {"%.16e", "%24.16E", "%.16E", "%+.16e"};
  char text[64];
  int failures = 0;
  for (int i = 0; i < 1000000 && failures < 10; ++i) {
    std::uint64_t bits = rng();
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) continue;
    double v;
    std::memcpy(&v, &bits, 8);
    int n = std::snprintf(text, sizeof text, forms[i & 3], v);
    std::uint64_t back;
    std::int32_t status = cvt__text_to_real8(text, n, 0, 0, 0x2, &back);
    bool tiny = (bits & 0x7FF0000000000000ull) == 0;
    std::uint64_t want = bits == 0x8000000000000000ull ? 0 : bits;
    if (back != want || (status != 0 && !tiny)) {
      ADD_FAILURE() << text << std::hex << " read as 0x" << back << " status " << status;
      ++failures;
    }
  }
}

}  // namespace
