// The format compiler on text it must survive: every prefix of real formats
// and a large set of random texts. Each text sits in a heap block of exactly
// its length, so a read past its end is caught under AddressSanitizer. Every
// compilation must end in a well-formed compiled format or in error 62.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "for_fmt_testing.h"

namespace {

const char* const kRealFormats[] = {
    "(I5,2X,F10.3)",
    "(1X,'RESULT = ',F12.5,' AFTER ',I4,' STEPS')",
    "(3(I4,1X),/,2E15.7)",
    "('IT''S ',A,\"SAY \"\"HI\"\"\")",
    "(1PE12.4E3,0PF8.2,-2PG14.6E2,+1PD20.12)",
    "(T10,A,TL5,I3,TR2,L2)",
    "(BN,I10,BZ,F10.0,SP,I5,SS,I5,S)",
    "(5HHELLO,2X,3HBYE,1H')",
    "(Z8.8,O12,B32.32,Z,O,B)",
    "(EN12.3,ES14.5E3,EN,ES)",
    "(A,$)",
    "(A,\\)",
    "(' ',10(I3,:,','))",
    "(2(2(2(2(2(2(2(I1))))))))",
    "(Q,A)",
    "(I0,F0.3,G0.4)",
    "(//,1X,A/)",
    "  ( 1 X , 2 ( I 5 , F 8 . 2 ) )  trailing words",
    "(a,i5,f10.3,e12.4e2,tl3,bn)",
};

struct Outcome {
  bool ok = true;
  std::string why;
};

// A compiled format: op 1 first, canonical ops only, groups balanced and
// at most seven deep, and op 2 last.
Outcome check_format(const std::uint8_t* fmt) {
  std::uint32_t at = 0;
  int depth = 0;
  for (int n = 0;; ++n) {
    for_fmt_desc d;
    if (for_fmt_read_item(fmt + at, &d) != 0) return {false, "bad op"};
    if (d.stored_op != d.op || d.expr_flags) return {false, "not a long or string item"};
    if ((n == 0) != (d.op == FOR_FMT_OPEN)) return {false, "op 1 misplaced"};
    if (d.op == FOR_FMT_GROUP_OPEN && (++depth > 7 || d.r < 1)) return {false, "group"};
    if (d.op == FOR_FMT_GROUP_CLOSE && --depth < 0) return {false, "unbalanced"};
    at += d.size;
    if (d.op == FOR_FMT_CLOSE) return depth == 0 ? Outcome{} : Outcome{false, "open group"};
  }
}

// Compiles `text` from an exact-size copy and checks the outcome.
Outcome compile_checked(const std::string& text, std::string* items = nullptr) {
  std::unique_ptr<char[]> copy(new char[text.size()]);
  std::copy(text.begin(), text.end(), copy.get());
  const for_fmt_text desc = {static_cast<std::int32_t>(text.size()), copy.get()};
  zt_fmt::NoteCatcher notes;
  std::uint8_t* fmt = nullptr;
  const for_cond_t st = for_fmt_comp(&desc, &fmt);
  Outcome out;
  if (st == 0) {
    out = fmt ? check_format(fmt) : Outcome{false, "no format"};
    if (out.ok && !notes.notes().empty()) out = {false, "note on success"};
    if (out.ok && items) *items = zt_fmt::walk(fmt);
    for__free_vm(fmt);
    return out;
  }
  if (st != FOR_S_FMTSYN) return {false, "status " + std::to_string(st)};
  if (fmt) return {false, "format left on failure"};
  if (notes.notes().size() > 1) return {false, "more than one note"};
  for (const zt_fmt::Note& n : notes.notes()) {
    const char* end = copy.get() + text.size();
    if (n.length < 0 || n.length > 80 || n.at < copy.get() || n.at + n.length > end)
      return {false, "note outside the text"};
  }
  return out;
}

TEST(FormatCompileFuzz, EveryPrefixOfRealFormats) {
  for (const char* f : kRealFormats) {
    const std::string text = f;
    for (std::size_t n = 0; n <= text.size(); ++n) {
      Outcome o = compile_checked(text.substr(0, n));
      EXPECT_TRUE(o.ok) << o.why << ": " << text.substr(0, n);
    }
    std::string items;
    EXPECT_TRUE(compile_checked(text, &items).ok);
    EXPECT_FALSE(items.empty()) << text;  // the whole text compiles
  }
}

// Texts of format characters in random order, and of random bytes.
TEST(FormatCompileFuzz, RandomCharacters) {
  const std::string alphabet = "((()))),,,..//::$\\''\"\"+-0123456789  \tABDEFGHILOPQSTXZNRabefilxz*#";
  std::mt19937 rng(20261222);
  int compiled = 0;
  for (int i = 0; i < 400000; ++i) {
    const std::size_t len = rng() % 48;
    std::string text = i % 3 ? "(" : "";
    for (std::size_t k = 0; k < len; ++k)
      text += i % 10 == 9 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    std::string items;
    Outcome o = compile_checked(text, &items);
    ASSERT_TRUE(o.ok) << o.why << ": " << text;
    compiled += !items.empty();
  }
  EXPECT_GT(compiled, 100);  // the generator reaches the accepting paths too
}

// Texts built from descriptor-shaped pieces, which compile far more often
// and so exercise the emitter, the groups and the strings; text after the
// outermost ")" never changes the result.
TEST(FormatCompileFuzz, RandomDescriptorSequences) {
  const char* const pieces[] = {"I5", "3I4", "F10.3", "E12.4E3", "G9.2", "EN12.3", "ES9.2E2",
                                "A", "A8", "L2", "Z8.4", "O", "B16", "2X", "X", "T5", "TL3",
                                "TR2", "-2P", "1P", "BN", "SS", "S", "Q", "$", ":", "/", "2/",
                                "'AB'", "'IT''S'", "\"Q\"", "3HABC", "1H)", "(", "2(", ")",
                                ",", ",", ",", " ", "F10", "I5.", "-", "'", "7"};
  std::mt19937 rng(42);
  int compiled = 0;
  for (int i = 0; i < 150000; ++i) {
    std::string text = "(";
    const int n = static_cast<int>(rng() % 16);
    for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    if (rng() % 4) text += ")";
    std::string items;
    Outcome o = compile_checked(text, &items);
    ASSERT_TRUE(o.ok) << o.why << ": " << text;
    if (items.empty()) continue;
    ++compiled;
    std::string again;
    ASSERT_TRUE(compile_checked(text + pieces[rng() % std::size(pieces)] + "((", &again).ok);
    EXPECT_EQ(again, items) << text;
  }
  EXPECT_GT(compiled, 1000);
}

}  // namespace
