// Command lines of random bytes from the characters that matter to the
// splitter, and random argument lists quoted into a command line and split
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "for_alloc.h"
#include "for_reentrancy.h"
#include "platform/platform.h"

namespace {

// Stresses the command-line splitter with random text, then checks that quoting and splitting undo
// each other. Both tests draw from this alphabet through random_text and free the splitter's
// result in split. The seeds are fixed, so a failing round comes back on the next run. The quote
// is listed twice and so makes up 2 of 10 draws.
constexpr char kAlphabet[] = {'a', 'b', '"', '"', ' ', '\t', '\n', '\\', '\xc3', '\xa9'};

std::string random_text(std::mt19937& rng, std::size_t max_len) {
  std::uniform_int_distribution<std::size_t> len(0, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
  std::string s(len(rng), ' ');
  for (char& c : s) c = kAlphabet[pick(rng)];
  return s;
}

std::vector<std::string> split(const char* text, for_cond_t* cond) {
  std::int32_t argc = 0;
  char** argv = nullptr;
  *cond = for__split_command_line(text, &argc, &argv);
  std::vector<std::string> args;
  for (std::int32_t i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  // The strings are released through the first pointer and the pointer array separately. With no
  // arguments there is no argv[0] to release.
  if (argc > 0) for__free_vm(argv[0]);
  for__free_vm(argv);
  return args;
}

TEST(CommandLineFuzz, RandomLinesStayInsideTheirBuffer) {
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random_text(rng, 48);
    for_cond_t cond;
    std::vector<std::string> args = split(text.c_str(), &cond);
    ASSERT_EQ(cond, FOR_S_SUCCESS);
    // Each argument costs its length plus a terminator, which may not exceed the text with its
    // own. For "a b" that is 2 + 2 = 4 against 3 + 1.
    std::size_t used = 0;
    for (const std::string& a : args) used += a.size() + 1;
    ASSERT_LE(used, text.size() + 1) << text;
  }
}

TEST(CommandLineFuzz, QuotedArgumentsSplitBackUnchanged) {
  std::mt19937 rng(54321);
  std::uniform_int_distribution<int> count(1, 6);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> want;
    std::string record;
    for (int n = count(rng); n > 0; --n) {
      std::string arg = random_text(rng, 8);
      for (char& c : arg)
        if (c == '\0') c = 'z';
      want.push_back(arg);
      record += arg;
      record += '\0';
    }
    // The call with no buffer only measures; the second must report the same length after filling
    // the line.
    std::size_t len = plat::quote_command_line(record.data(), record.size(), nullptr, 0);
    std::vector<char> line(len + 1);
    ASSERT_EQ(plat::quote_command_line(record.data(), record.size(), line.data(), line.size()), len);
    for_cond_t cond;
    ASSERT_EQ(split(line.data(), &cond), want) << line.data();
  }
}

}  // namespace
