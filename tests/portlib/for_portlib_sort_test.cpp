// SORTQQ and BSEARCHQQ against std::sort and std::lower_bound over random
// arrays of every size code, their argument checks, the comparison of
// CHARACTER values of unequal lengths, and sorts in two threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "for_alloc.h"
#include "for_portlib.h"

namespace {

// The routines take addresses as 32-bit integers. The cast drops any higher bits, so the data must
// lie at an address that fits.
std::int32_t adr(const void* p) {
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// SORTQQ gets the address of the local copy of n. A count it sets to zero on an error is therefore
// not seen by the caller of this helper.
void sortqq(void* p, std::int32_t n, std::int32_t code) {
  const std::int32_t a = adr(p);
  SORTQQ(&a, &n, &code);
}

std::int32_t bsearchqq(const void* key, const void* p, std::int32_t n, std::int32_t code) {
  const std::int32_t k = adr(key), a = adr(p);
  return BSEARCHQQ(&k, &a, &n, &code);
}

template <typename T>
std::vector<T> random_values(std::mt19937& rng, std::size_t n) {
  std::vector<T> v(n);
  for (auto& x : v) {
    if constexpr (std::is_floating_point_v<T>) {
      // Four of the sixteen picks give NaNs of either sign, infinities and signed zeros. The other
      // twelve give multiples of 1/8 from -125 to 125, which float holds exactly. With just 2001
      // such values, an array of 5000 is sure to contain duplicates.
      const int pick = static_cast<int>(rng() % 16);
      if (pick == 0) x = std::numeric_limits<T>::quiet_NaN();
      else if (pick == 1) x = -std::numeric_limits<T>::quiet_NaN();
      else if (pick == 2) x = std::numeric_limits<T>::infinity() * (rng() % 2 ? 1 : -1);
      else if (pick == 3) x = (rng() % 2) ? T(0) : -T(0);
      else x = static_cast<T>(static_cast<std::int32_t>(rng() % 2001) - 1000) / T(8);
    } else {
      // The cast keeps the low bits of the random number, so the signed types get negative values
      // as well.
      x = static_cast<T>(rng());
    }
  }
  return v;
}

// The order SORTQQ gives reals: by value, every NaN after every number.
template <typename T>
bool nan_last_less(T a, T b) {
  // A NaN is never less than anything, which makes all NaNs equivalent and puts them last. With a
  // plain a < b, NaNs would break the strict weak ordering that std::sort requires.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

template <typename T>
bool same_value(T a, T b) {
  // NaN does not equal itself, hence the extra test. Zeros of either sign count as equal, because
  // the two sorts may leave them in different order.
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

template <typename T>
void check_numeric(std::int32_t code) {
  // The fixed seed repeats the same data in each run, and adding the code gives each type its own
  // sequence.
  std::mt19937 rng(1234 + code);
  for (std::size_t n : {1u, 2u, 7u, 100u, 5000u}) {
    std::vector<T> got = random_values<T>(rng, n);
    std::vector<T> want = got;
    std::sort(want.begin(), want.end(), nan_last_less<T>);
    sortqq(got.data(), static_cast<std::int32_t>(n), code);
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_TRUE(same_value(got[i], want[i])) << "code " << code << " n " << n << " at " << i;
    // Keys from the array and new ones: the first matching index, 1-based.
    std::vector<T> keys = random_values<T>(rng, 50);
    // The first and last elements are sure to be found and test both ends of the array; a random
    // 32-bit key will nearly always be missing.
    keys.push_back(got[0]);
    keys.push_back(got[n - 1]);
    for (T key : keys) {
      // lower_bound stops at the first of several equal elements. In {2, 5, 5} the key 5 is at
      // offset 1, so 2 is expected; the key 4 stops at the same place but is not equal, so 0 is
      // expected.
      const auto at = std::lower_bound(want.begin(), want.end(), key, nan_last_less<T>);
      const std::int32_t expect =
          (at != want.end() && same_value(*at, key)) ? static_cast<std::int32_t>(at - want.begin()) + 1 : 0;
      // The unary plus in the message promotes an 8-bit key to int, so it prints as a number and
      // not as a character.
      EXPECT_EQ(bsearchqq(&key, got.data(), static_cast<std::int32_t>(n), code), expect)
          << "code " << code << " key " << +key;
    }
  }
}

// The type and the code must belong together, since SORTQQ learns the element type from the code
// alone.
TEST(SortQQ, Real4MatchesStdSortWithNaNsLast) { check_numeric<float>(FOR_SORT_REAL4); }
TEST(SortQQ, Real8MatchesStdSortWithNaNsLast) { check_numeric<double>(FOR_SORT_REAL8); }
TEST(SortQQ, Int1MatchesStdSortAsSigned) { check_numeric<std::int8_t>(FOR_SORT_INT1); }
TEST(SortQQ, Int2MatchesStdSortAsSigned) { check_numeric<std::int16_t>(FOR_SORT_INT2); }
TEST(SortQQ, Int4MatchesStdSortAsSigned) { check_numeric<std::int32_t>(FOR_SORT_INT4); }

std::string random_chars(std::mt19937& rng, std::size_t n, std::int32_t len) {
  std::string s(n * static_cast<std::size_t>(len), '\0');
  // A small alphabet so that equal elements and long common prefixes occur,
  // with bytes from 0x80 up that must sort above the others.
  static const char kBytes[] = {' ', 'A', 'B', 'a', '\x01', '\x80', '\xff'};
  for (auto& c : s) c = kBytes[rng() % sizeof kBytes];
  return s;
}

std::vector<std::string> split(const std::string& s, std::int32_t len) {
  std::vector<std::string> v;
  // len must be above zero, or the loop would not advance, and s should hold whole elements, or
  // the last piece would be shorter than the rest.
  for (std::size_t i = 0; i < s.size(); i += static_cast<std::size_t>(len)) v.push_back(s.substr(i, static_cast<std::size_t>(len)));
  return v;
}

std::string sorted_chars(const std::string& s, std::int32_t len) {
  std::vector<std::string> v = split(s, len);
  std::sort(v.begin(), v.end());  // std::string compares bytes as unsigned
  std::string out;
  for (const auto& e : v) out += e;
  return out;
}

TEST(SortQQ, CharacterElementsMatchStdSortByUnsignedBytes) {
  std::mt19937 rng(99);
  // For CHARACTER data the size code is the element length itself, so len is passed straight on as
  // the code. The longest length tried is 0xFFFF.
  for (std::int32_t len : {1, 2, 3, 8, 17, 300, 0xFFFF}) {
    for (std::size_t n : {1u, 5u, 400u}) {
      // 400 elements of 65535 bytes would take about 26 MB for each copy.
      if (len == 0xFFFF && n > 5) continue;
      std::string got = random_chars(rng, n, len);
      const std::string want = sorted_chars(got, len);
      sortqq(got.data(), static_cast<std::int32_t>(n), len);
      ASSERT_EQ(got, want) << "len " << len << " n " << n;
      const std::vector<std::string> sorted = split(want, len);
      std::vector<std::string> keys = split(random_chars(rng, 20, len), len);
      keys.push_back(sorted.front());
      keys.push_back(sorted.back());
      for (const auto& key : keys) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), key);
        const std::int32_t expect =
            (at != sorted.end() && *at == key) ? static_cast<std::int32_t>(at - sorted.begin()) + 1 : 0;
        EXPECT_EQ(bsearchqq(key.data(), got.data(), static_cast<std::int32_t>(n), len), expect);
      }
    }
  }
}

TEST(SortQQ, CharacterSortWithoutMemoryForTheAddressVectorStillSorts) {
  std::mt19937 rng(7);
  std::string got = random_chars(rng, 300, 5);
  const std::string want = sorted_chars(got, 5);
  // Zero lets no allocation succeed, so the sort has to manage without its address vector. The
  // hook is switched off again before the comparison.
  for__vm_fail_after = 0;
  sortqq(got.data(), 300, 5);
  for__vm_fail_after = -1;
  EXPECT_EQ(got, want);
}

TEST(SortQQ, InvalidArgumentsSetCountToZeroWithEinval) {
  struct Case {
    bool null_address;
    std::int32_t count;
    std::int32_t code;
  };
  // The first four rows have codes that are neither a number type nor a length from 1 to 0xFFFF.
  // The others pair a valid code with a null address, a count of zero or a negative count.
  const Case cases[] = {{false, 3, 0}, {false, 3, 0x60000}, {false, 3, 0x10000 + 1},
                        {false, 3, -1}, {true, 3, FOR_SORT_INT4}, {false, 0, FOR_SORT_INT4},
                        {false, -4, FOR_SORT_INT4}};
  for (const Case& c : cases) {
    std::int32_t data[3] = {3, 1, 2};
    std::int32_t a = c.null_address ? 0 : adr(data);
    std::int32_t n = c.count;
    errno = 0;
    // SORTQQ is called directly because the sortqq helper would hide the count it sets to zero.
    SORTQQ(&a, &n, &c.code);
    EXPECT_EQ(n, 0) << c.code;
    EXPECT_EQ(errno, EINVAL) << c.code;
    // A sort that had run would have put 1 here.
    EXPECT_EQ(data[0], 3) << "the array is left alone";
  }
}

TEST(BsearchQQ, InvalidSizeCodeGivesZeroWithEinval) {
  const std::int32_t data[3] = {1, 2, 3};
  const std::int32_t key = 2;
  for (std::int32_t code : {0, 0x60000, 0x10001, -5}) {
    errno = 0;
    EXPECT_EQ(bsearchqq(&key, data, 3, code), 0);
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(bsearchqq(&key, data, 3, FOR_SORT_INT4), 2);
  // An empty array is searched without a match and gives 0.
  EXPECT_EQ(bsearchqq(&key, data, 0, FOR_SORT_INT4), 0);
}

TEST(CompareChars, UnequalLengthsCompareTheTailWithBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  // The longer value's tail is compared with blanks. In "AB\x01" the byte 0x01 is below the blank
  // 0x20, so "AB" is greater. Tail bytes count as signed, which puts 0x80 and 0xFF below the blank
  // as well. In the common part bytes are unsigned, so "\x80" is above "A".
  const Case cases[] = {
      {"AB", "AB", 0},      {"AB", "AB  ", 0},   {"AB  ", "AB", 0},   {"AB", "ABC", -1},
      {"ABC", "AB", 1},     {"AB", "AB\x01", 1}, {"AB\x01", "AB", -1}, {"AB", "AB\x80", 1},
      {"AB", "AB \xff", 1}, {"AB", "AB  !", -1}, {"B", "AB", 1},      {"\x80", "A", 1},
      {"", "", 0},          {"", "  ", 0},       {"", "a", -1},
  };
  for (const Case& c : cases) {
    const auto* a = reinterpret_cast<const unsigned char*>(c.a);
    const auto* b = reinterpret_cast<const unsigned char*>(c.b);
    EXPECT_EQ(for__port_compare_chars(a, static_cast<std::int32_t>(std::strlen(c.a)), b,
                                      static_cast<std::int32_t>(std::strlen(c.b))),
              c.want)
        << '"' << c.a << "\" vs \"" << c.b << '"';
  }
  const unsigned char x[] = "X";
  // A negative length counts as zero, so two empty values are equal here. In the next line "X" is
  // compared with blanks and is greater.
  EXPECT_EQ(for__port_compare_chars(x, -3, x, 0), 0);
  EXPECT_EQ(for__port_compare_chars(x, 1, x, -1), 1);
}

// Two threads sort CHARACTER arrays of different element lengths at the
// same moment, over and over: a length kept anywhere but in the call would
// mix them up.
TEST(SortQQ, TwoThreadsSortingCharacterArraysOfDifferentLengthsAtOnce) {
  std::mt19937 rng(5);
  const std::string a0 = random_chars(rng, 2000, 3);
  const std::string b0 = random_chars(rng, 1500, 11);
  const std::string a_want = sorted_chars(a0, 3);
  const std::string b_want = sorted_chars(b0, 11);
  // Each thread writes its own flag, and the flags are read after both joins, so no lock is
  // needed.
  bool a_ok = true, b_ok = true;
  auto run = [](const std::string& start, const std::string& want, std::int32_t len, bool* ok) {
    for (int round = 0; round < 40 && *ok; ++round) {
      std::string s = start;
      // The element count follows from the text: 6000 / 3 = 2000 for one thread and 16500 / 11 =
      // 1500 for the other.
      sortqq(s.data(), static_cast<std::int32_t>(s.size()) / len, len);
      *ok = s == want;
    }
  };
  // std::thread copies its arguments unless they are wrapped in cref. The strings referred to must
  // outlive the threads, which the joins below ensure.
  std::thread ta(run, std::cref(a0), std::cref(a_want), 3, &a_ok);
  std::thread tb(run, std::cref(b0), std::cref(b_want), 11, &b_ok);
  ta.join();
  tb.join();
  EXPECT_TRUE(a_ok);
  EXPECT_TRUE(b_ok);
}

}  // namespace
