// Bad input for formatted READ: arbitrary bytes, very long blank and digit
// runs and positions far past the record's end, read through every data
// descriptor into every kind of item from internal files. Each READ must
// end with a value or one of the errors a field can give, never a crash or
// a read outside the record (the AddressSanitizer build checks that).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "for_desc_item.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/items.h"

extern "C" {
std::int32_t for_read_int_fmt(for_stmt_block*, std::uint32_t, const std::uint8_t*,
                              const std::uint32_t*, const void*, ...);
}

namespace {

using zt::Items;

struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

const char* const kFormats[] = {
    "(I5)", "(I)", "(I12,I3)", "(BZ,I7)", "(L4)", "(L)", "(O6)", "(Z9)", "(B20)", "(Z)",
    "(F9.3)", "(F)", "(E12.4)", "(E12.4E3)", "(D20.10)", "(EN15.5)", "(ES15.5E4)", "(G12.5)",
    "(A)", "(A7)", "(Q,A)", "(2X,I3,TL4,F6.2)", "(T30,I4)", "(TR40,A3)", "(3P,F8.1)",
    "(-2P,E10.3)", "(BZ,F10.2,BN,F10.2)", "(I2/I2)", "(2(I2,1X))", "('ab',I3)",
};

const std::uint8_t kTypes[] = {
    FOR_TYPE_INT1, FOR_TYPE_UINT1, FOR_TYPE_INT2, FOR_TYPE_UINT2, FOR_TYPE_INT4,
    FOR_TYPE_UINT4, FOR_TYPE_INT8, FOR_TYPE_UINT8, FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL4,
    FOR_TYPE_LOGICAL8, FOR_TYPE_REAL4, FOR_TYPE_REAL8, FOR_TYPE_COMPLEX4, FOR_TYPE_COMPLEX8,
    FOR_TYPE_REAL16, FOR_TYPE_CHARACTER,
};

// The results a READ of bad data may give: a value, the end of the file
// (a format that moves on past the last record), a conversion error, a
// type mismatch.
const std::set<std::int32_t> kAllowed = {0, -1, 61, 64};

struct Format {
  explicit Format(const char* t) : desc{static_cast<std::int32_t>(std::strlen(t)), t} {}
  for_fmt_text desc;
};

// READ (file, fmt, IOSTAT=) item, with the file given as records of elem
// characters; the item is guarded on both sides.
std::int32_t read_into(const std::vector<char>& file, std::uint32_t elem, const char* fmt,
                       std::uint8_t type, std::uint32_t cw) {
  const std::uint32_t size = type == FOR_TYPE_CHARACTER ? 9 : for_type(type).size;
  std::vector<unsigned char> item(size + 32, 0x5A);
  Items it;
  const auto n = static_cast<std::uint32_t>(file.size());
  if (elem && elem < n) it.block_len(FOR_TYPE_CHARACTER, file.data(), n - n % elem, elem);
  else it.chars(file.data(), n);
  if (type == FOR_TYPE_CHARACTER) it.chars(item.data() + 16, size);
  else it.ref(type, item.data() + 16);
  it.end();
  Format f(fmt);
  for_stmt_block blk{};
  const std::int32_t r = for_read_int_fmt(&blk, cw | for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT,
                                          it.desc(), it.args(), &f.desc);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(item[i], 0x5A) << fmt << " wrote before its item";
    EXPECT_EQ(item[size + 16 + i], 0x5A) << fmt << " wrote after its item";
  }
  EXPECT_EQ(blk.lub, nullptr);
  return r;
}

TEST(FormattedReadFuzz, ArbitraryBytesThroughEveryDescriptor) {
  Rng rng{0x1234};
  for (int round = 0; round < 60; ++round) {
    const std::size_t len = rng.next() % 64;
    std::vector<char> rec(len);
    const int flavour = round % 3;
    for (char& ch : rec) {
      const std::uint64_t x = rng.next();
      if (flavour == 0) ch = static_cast<char>(x);                           // binary junk
      else if (flavour == 1) ch = "0123456789 +-.,EeDdTFtf"[x % 23];          // number-like
      else ch = "  1.5E+3,-7 NaNInfinity"[x % 23];
    }
    for (const char* fmt : kFormats)
      for (std::uint8_t type : kTypes)
        for (std::uint32_t cw : {0u, 1u << 18}) {
          const std::int32_t r = read_into(rec, len > 4 ? 4 : 0, fmt, type, cw);
          EXPECT_TRUE(kAllowed.count(r)) << fmt << " type " << int(type) << " gave " << r;
        }
  }
}

TEST(FormattedReadFuzz, MillionCharacterRecords) {
  std::vector<char> blanks(1000000, ' ');
  std::vector<char> digits(1000000);
  for (std::size_t i = 0; i < digits.size(); ++i) digits[i] = static_cast<char>('0' + i % 10);
  std::vector<char> number = digits;
  number[3] = '.';
  const char* const wide[] = {
      "(I32767)", "(F32767.2)", "(ES32767.16E3)", "(Z32767)", "(B32767)", "(L32767)",
      "(A)", "(A32767)", "(32767X,I5)", "(T32767,TR32767,TR32767,I5)", "(TL32767,I5)",
      "(Q,A)", "(E32767.0)", "(30(32767X),I3)",
  };
  for (const std::vector<char>* rec : {&blanks, &digits, &number})
    for (const char* fmt : wide)
      for (std::uint8_t type : {FOR_TYPE_INT4, FOR_TYPE_INT8, FOR_TYPE_REAL4, FOR_TYPE_REAL8,
                                FOR_TYPE_CHARACTER})
        for (std::uint32_t cw : {0u, 1u << 18}) {
          const std::int32_t r = read_into(*rec, 0, fmt, type, cw);
          EXPECT_TRUE(kAllowed.count(r)) << fmt << " type " << int(type) << " gave " << r;
        }
}

// Fields longer than any scratch area, padded far past a short record.
TEST(FormattedReadFuzz, PaddedFieldsPastAShortRecord) {
  const std::vector<char> rec = {'1', '2'};
  for (const char* fmt : {"(I32767)", "(F32767.3)", "(T32767,E20.5)", "(Z32767)", "(A32767)"})
    for (std::uint8_t type : {FOR_TYPE_INT4, FOR_TYPE_REAL8, FOR_TYPE_CHARACTER}) {
      const std::int32_t r = read_into(rec, 0, fmt, type, 1u << 18);
      EXPECT_TRUE(kAllowed.count(r)) << fmt << " gave " << r;
    }
}

}  // namespace
