// Reference for the real output conversion tests: the exact decimal
// expansion of a binary value by decimal big-number arithmetic (base 10^9
// limbs, multiplying by powers of 2 or 5), rounded with a remainder of one
// half or more going up. Deliberately unlike the library's generator, and
// never printf, which rounds ties to even.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ro_ref {

// The exact value m * 2^e as significant digits S and exponent N: the value
// is 0.S * 10^N, S without trailing zeros.
struct expansion {
  std::string digits;
  int exp10 = 0;
};

inline expansion expand(std::uint64_t m, int e) {
  // limbs of an integer in base 10^9, least significant first
  std::vector<std::uint32_t> l;
  for (std::uint64_t t = m; t; t /= 1000000000u) l.push_back(std::uint32_t(t % 1000000000u));
  auto mul = [&](std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& x : l) {
      std::uint64_t t = std::uint64_t(x) * f + carry;
      x = std::uint32_t(t % 1000000000u);
      carry = t / 1000000000u;
    }
    while (carry) {
      l.push_back(std::uint32_t(carry % 1000000000u));
      carry /= 1000000000u;
    }
  };
  int point = 0;  // the value is (integer) * 10^-point
  if (e >= 0) {
    for (int i = e; i > 0; i -= 20) mul(1u << (i < 20 ? i : 20));
  } else {
    for (int i = -e; i > 0; i -= 13) {
      std::uint32_t f = 1;
      for (int j = 0; j < (i < 13 ? i : 13); ++j) f *= 5;
      mul(f);
    }
    point = -e;
  }
  std::string s;
  char tmp[16];
  for (std::size_t i = l.size(); i-- > 0;) {
    std::snprintf(tmp, sizeof tmp, i + 1 == l.size() ? "%u" : "%09u", l[i]);
    s += tmp;
  }
  expansion x;
  x.exp10 = int(s.size()) - point;
  while (!s.empty() && s.back() == '0') s.pop_back();
  x.digits = s;
  return x;
}

// Decodes a finite nonzero double or float into m * 2^e.
inline void decode64(std::uint64_t bits, std::uint64_t* m, int* e) {
  int ex = int(bits >> 52) & 0x7FF;
  std::uint64_t f = bits & ((1ull << 52) - 1);
  *m = ex ? f | (1ull << 52) : f;
  *e = ex ? ex - 1075 : -1074;
}
inline void decode32(std::uint32_t bits, std::uint64_t* m, int* e) {
  int ex = int(bits >> 23) & 0xFF;
  std::uint64_t f = bits & 0x7FFFFF;
  *m = ex ? f | 0x800000 : f;
  *e = ex ? ex - 150 : -149;
}

// Rounded digits: status 0 with exactly the digits a generator must give,
// or 11 when the rounded value is zero.
struct rounded {
  int status = 0;
  std::string digits;
  int exp10 = 0;
  bool exact = false;
};

// Rounds x to K significant digits (K >= 0); fixed says whether a carry
// out of the first digit adds a digit (F mode) or keeps the count.
inline rounded round_to(const expansion& x, long long K, bool fixed) {
  rounded r;
  if (K < 0) {
    r.status = 11;
    return r;
  }
  auto dig = [&](long long i) { return i < (long long)x.digits.size() ? x.digits[i] : '0'; };
  std::string d;
  for (long long i = 0; i < K; ++i) d += dig(i);
  bool up = dig(K) >= '5';
  r.exact = (long long)x.digits.size() <= K;
  int N = x.exp10;
  if (up) {
    long long i = K - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {
      d.insert(d.begin(), '1');
      ++N;
      if (!fixed || K == 0) d.pop_back();
      if (K == 0) d = "1";
    }
  } else if (K == 0) {
    r.status = 11;
    return r;
  }
  r.digits = d;
  r.exp10 = N;
  return r;
}

// n significant digits.
inline rounded significant(const expansion& x, int n) { return round_to(x, n, false); }

// Rounded to n places after the point, at most cap digits.
inline rounded fixed(const expansion& x, int n, int cap) {
  long long K = (long long)n + x.exp10;
  if (K > cap) K = cap;
  return round_to(x, K, true);
}

}  // namespace ro_ref
