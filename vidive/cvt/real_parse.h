// Inside the text-to-real conversion: the scanned form of one input field and
// the decimal-to-binary step that rounds its digits into an IEEE format.
#pragma once

#include <cstdint>

namespace cvt_rin {

// Significant digits kept from a field; later ones only move the decimal
// exponent.
constexpr int kMaxKept = 27;
constexpr int kGroupDigits = 9;
constexpr int kLeadDigits = 19;  // the most that fit in 64 bits

// The kept significant digits D, nine to a group, most significant group
// first. Groups 0 .. kept/9 - 1 are full; a partial last group holds the
// remaining kept % 9 digits.
struct decimal_digits {
  std::uint32_t group[3];
  int kept;
};

enum class special_word : std::uint8_t { none, infinity, nan };

// One field as the scanner saw it.
struct decimal_scan {
  decimal_digits digits;
  std::int64_t significant; // significant digits read, kept or not
  std::int64_t places;      // digits (zeros included) after the decimal point
  std::int32_t exp_value;   // magnitude of the exponent, when it has under five digits
  bool negative;
  bool point;               // a decimal point was read
  bool has_exponent;        // an exponent letter or sign was read
  bool exp_negative;
  bool exp_huge;            // the exponent has five or more significant digits
  bool trailing;            // characters are left after the number
  special_word special;
};

// Scans text[0..length), length > 0, under the given (complete) options.
void scan_field(const char* text, std::int32_t length, std::uint32_t options, decimal_scan* scan);

// An IEEE binary format: precision in bits (hidden bit included), exponent of
// the smallest subnormal and width of the exponent field.
struct binary_format {
  int precision;
  int emin_ulp;
  int exp_bits;
};
constexpr binary_format kSingle{24, -149, 8};
constexpr binary_format kDouble{53, -1074, 11};

// Decimal exponents the decimal-to-binary step accepts; the callers' range
// checks keep every field inside them.
constexpr int kSingleMinX = -72, kSingleMaxX = 38;
constexpr int kDoubleMinX = -350, kDoubleMaxX = 308;

// D * 10^x (D > 0) rounded to nearest with halves up, or truncated, as the
// exponent and fraction bits of the format without the sign. A result too
// large gives the bits of infinity.
std::uint32_t decimal_to_single(const decimal_digits& digits, int x, bool truncate);
std::uint64_t decimal_to_double(const decimal_digits& digits, int x, bool truncate);

// The same for D given as a 64-bit integer of count (at most 19) digits,
// the first nonzero.
std::uint32_t short_to_single(std::uint64_t d, int count, int x, bool truncate);
std::uint64_t short_to_double(std::uint64_t d, int count, int x, bool truncate);

// Exact comparison behind the fast path: the sign of D * 10^x - h * 2^g.
int compare_exact(const decimal_digits& digits, int x, std::uint64_t h, int g);

}  // namespace cvt_rin
