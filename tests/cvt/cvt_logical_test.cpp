// Logical to text and back: the digit form, the letter form of the L edit
// and the word form, for 32-bit and 64-bit values.
#include <gtest/gtest.h>

#include "cvt/cvt_field.h"
#include "for_cvt.h"

namespace {

using zt_cvt::Field;
using zt_cvt::stars;
using zt_cvt::Text;
using zt_cvt::untouched;

constexpr std::int32_t kLetter = CVT_OPT_LOGICAL_LETTER;
constexpr std::int32_t kWord = CVT_OPT_LOGICAL_WORD;

struct OutCase {
  std::int32_t value, width, options, extra;
  std::string expected;
  std::int32_t status;
};

const OutCase kOutCases[] = {
    // WRITE (*,'(L3)'): true is the lowest bit.
    {1, 3, kLetter, 0, "  T", 0},
    {-1, 3, kLetter, 0, "  T", 0},
    {0, 3, kLetter, 0, "  F", 0},
    {2, 1, kLetter, 0, "F", 0},
    {2, 1, kLetter, CVT_EXTRA_NONZERO_TRUE, "T", 0},
    {0, 1, kLetter, CVT_EXTRA_NONZERO_TRUE, "F", 0},
    {1, 2, kLetter | kWord, 0, " T", 0},  // the letter form wins
    // The digit form writes 0 for true and 1 for false.
    {1, 1, 0, 0, "0", 0},
    {0, 1, 0, 0, "1", 0},
    {-1, 3, 0, 0, "  0", 0},
    {2, 3, 0, 0, "  1", 0},
    // The word form looks at the whole value.
    {2, 4, kWord, 0, "TRUE", 0},
    {1, 6, kWord, 0, "  TRUE", 0},
    {0, 5, kWord, 0, "FALSE", 0},
    {0, 7, kWord, 0, "  FALSE", 0},
    {1, 3, kWord, 0, stars(3), 2},
    {0, 4, kWord, 0, stars(4), 2},
    {0, 1, kWord, 0, stars(1), 2},
    // Any other option value writes nothing; negative ones are invalid.
    {1, 3, 0x1, 0, untouched(3), 0},
    {1, 3, -1, 0, untouched(3), 4},
    {1, 0, -1, 0, "", 0},
    {1, -1, -1, 0, "", 6},
};

TEST(BooleanToText, CasesOfEveryForm) {
  for (const OutCase& c : kOutCases) {
    SCOPED_TRACE(testing::Message() << c.value << " w=" << c.width << " opt=" << std::hex
                                    << c.options << " extra=" << c.extra);
    Field f(c.width);
    EXPECT_EQ(cvt_boolean_to_text_ex(c.value, c.width, c.options, f.out(), 4, c.extra),
              c.status);
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_TRUE(f.guards_intact());
    if (c.extra != 0) continue;
    Field g(c.width);
    EXPECT_EQ(cvt_boolean_to_text(c.value, c.width, c.options, g.out()), c.status);
    EXPECT_EQ(g.text(), c.expected);
    EXPECT_TRUE(g.guards_intact());
    // A 32-bit value sign-extended to 64 bits gives the same field.
    Field h(c.width);
    EXPECT_EQ(cvt_boolean64_to_text(static_cast<std::uint32_t>(c.value),
                                    c.value < 0 ? 0xFFFFFFFFu : 0, c.width, c.options, h.out()),
              c.status);
    EXPECT_EQ(h.text(), c.expected);
    EXPECT_TRUE(h.guards_intact());
  }
}

TEST(Boolean64ToText, HighWordCountsOnlyForTheWordForm) {
  Field letter(1), word(4), digit(1);
  EXPECT_EQ(cvt_boolean64_to_text(0, 1, 1, kLetter, letter.out()), 0);
  EXPECT_EQ(letter.text(), "F");
  EXPECT_EQ(cvt_boolean64_to_text(0, 1, 4, kWord, word.out()), 0);
  EXPECT_EQ(word.text(), "TRUE");
  EXPECT_EQ(cvt_boolean64_to_text(0, 1, 1, 0, digit.out()), 0);
  EXPECT_EQ(digit.text(), "1");
}

struct InCase {
  std::string text;
  std::int32_t options;
  std::int32_t expected;
  std::int32_t status;
};

const InCase kInCases[] = {
    // READ (S,'(L6)').
    {".true.", kLetter, -1, 0},
    {"t", kLetter, -1, 0},
    {"  F", kLetter, 0, 0},
    {".f", kLetter, 0, 0},
    {"Fixed", kLetter, 0, 0},  // nothing after the letter is examined
    {"TRASH", kLetter, -1, 0},
    {"X", kLetter, 0, 1},
    {".", kLetter, 0, 1},
    {"  .", kLetter, 0, 1},
    {".X", kLetter, 0, 1},
    {". T", kLetter, 0, 1},
    {"\tT", kLetter, 0, 1},  // only blanks are skipped
    {"   ", kLetter, 0, 0},
    {"T", kWord, -1, 0},
    {".F.", kWord | kLetter, 0, 0},
    // The digit form: "0" is true (1) and "1" false.
    {"0", 0, 1, 0},
    {"1", 0, 0, 0},
    {"  0", 0, 1, 0},
    {"2", 0, 0, 1},
    {"T", 0, 0, 1},
    {"   ", 0, 0, 1},
    // Other option values give false without looking; negative ones are invalid.
    {"T", 0x1, 0, 0},
    {"T", -1, 0, 4},
    {"", -1, 0, 0},
};

TEST(TextToBoolean, CasesOfEveryGrammar) {
  for (const InCase& c : kInCases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' opt=" << std::hex << c.options);
    Text t(c.text);
    std::int32_t r32 = 77;
    EXPECT_EQ(cvt_text_to_boolean(t.data(), t.size(), c.options, &r32), c.status);
    EXPECT_EQ(r32, c.expected);
    // True sets both words; the digit form's 1 stays in the low word.
    std::int64_t r64 = 77;
    EXPECT_EQ(cvt_text_to_boolean64(t.data(), t.size(), c.options, &r64), c.status);
    EXPECT_EQ(r64, c.expected);
  }
}

TEST(TextToBoolean, NegativeLengthClearsTheResult) {
  Text t("T");
  std::int32_t r32 = 77;
  std::int64_t r64 = 77;
  EXPECT_EQ(cvt_text_to_boolean(t.data(), -1, -1, &r32), 6);
  EXPECT_EQ(r32, 0);
  EXPECT_EQ(cvt_text_to_boolean64(t.data(), -1, kLetter, &r64), 6);
  EXPECT_EQ(r64, 0);
}

}  // namespace
