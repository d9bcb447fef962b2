// The run-time format compiler: the items it builds from format text, the
// texts it rejects and how, its buffer growth and its allocation failures.
#include <gtest/gtest.h>

#include <cstring>

#include "for_fmt_testing.h"
#include "support/child.h"

namespace {

using zt_fmt::compile;
using zt_fmt::NoteCatcher;
using zt_fmt::Owned;

struct FailAfter {
  explicit FailAfter(int n) { for__vm_fail_after = n; }
  ~FailAfter() { for__vm_fail_after = -1; }
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// FORMAT (I5,2X,F10.3) byte for byte: five long items.
TEST(FormatCompile, ItemBytesOfASimpleFormat) {
  Owned f("(I5,2X,F10.3)");
  ASSERT_EQ(f.c.status, 0u);
  const std::uint8_t want[60] = {
      1,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,   // outermost (
      37, 0, 0, 1, 1, 0, 0, 0, 5,  0, 0, 0,   // I5 as I5.1
      11, 0, 0, 0, 2, 0, 0, 0, 0,  0, 0, 0,   // 2X
      33, 0, 0, 3, 1, 0, 0, 0, 10, 0, 0, 0,   // F10.3
      2,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};  // outermost )
  ASSERT_EQ(f.c.bytes, sizeof want);
  EXPECT_EQ(std::memcmp(f.c.fmt, want, sizeof want), 0);
}

// '...''...' becomes two string items, each padded to a multiple of 4.
TEST(FormatCompile, ItemBytesOfADoubledQuote) {
  Owned f("('IT''S')");
  ASSERT_EQ(f.c.status, 0u);
  const std::uint8_t want[] = {28, 0, 3, 0, 'I', 'T', '\'', 0, 28, 0, 1, 0, 'S', 0, 0, 0};
  ASSERT_EQ(f.c.bytes, 12 + sizeof want + 12);
  EXPECT_EQ(std::memcmp(f.c.fmt + 12, want, sizeof want), 0);
}

// An I without width carries only its repeat count (d is left 0 in the item).
TEST(FormatCompile, ItemBytesOfIWithoutWidth) {
  Owned f("(I)");
  ASSERT_EQ(f.c.status, 0u);
  const std::uint8_t want[12] = {24, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(f.c.fmt + 12, want, sizeof want), 0);
}

struct Accepted {
  const char* text;
  const char* items;
};

const Accepted kAccepted[] = {
    {"(I5,2X,F10.3)", "1|37 r1 w5 d1|11 r2|33 r1 w10 d3|2"},
    {"(3I4)", "1|37 r3 w4 d1|2"},
    {"(I)", "1|24 r1 d1|2"},
    {"(I0)", "1|37 r1 d1|2"},
    {"(I5.3,I5.0)", "1|37 r1 w5 d3|37 r1 w5|2"},
    {"(I5,(I3))", "1|37 r1 w5 d1|3 r1|37 r1 w3 d1|4|2"},
    {"(I5/I5)", "1|37 r1 w5 d1|18 r1|37 r1 w5 d1|2"},
    {"(2/I5)", "1|18 r2|37 r1 w5 d1|2"},
    {"(/,//)", "1|18 r1|18 r1|18 r1|2"},
    {"(0(I5))", "1|3 r1|37 r1 w5 d1|4|2"},
    {"(1(I5),3(A))", "1|3 r1|37 r1 w5 d1|4|3 r3|19 r1|4|2"},
    {"('IT''S')", "1|28 'IT''|28 'S'|2"},
    {"('A''')", "1|28 'A''|2"},
    {"('''')", "1|28 '''|2"},
    {"(\"SAY \"\"HI\"\"\")", "1|28 'SAY \"'|28 'HI\"'|2"},
    {"(\"IT'S\",'\"')", "1|28 'IT'S'|28 '\"'|2"},
    {"(I5'X='F4.1)", "1|37 r1 w5 d1|28 'X='|33 r1 w4 d1|2"},
    {"(3HABC,1H),2H'()", "1|28 'ABC'|28 ')'|28 ''('|2"},
    {"(2HI5,I5)", "1|28 'I5'|37 r1 w5 d1|2"},
    {"(-2PF8.3)", "1|10 w-2 k-2|33 r1 w8 d3|2"},
    {"(+3P,1PE12.4,P)", "1|10 w3 k3|10 w1 k1|31 r1 w12 d4|10|2"},
    {"(- 2 P)", "1|10 w-2 k-2|2"},
    {"(E12.4E3)", "1|32 r1 w12 d4 e3|2"},
    {"(G12.4E3,EN12.4E3,ES12.4E3)", "1|35 r1 w12 d4 e3|48 r1 w12 d4 e3|51 r1 w12 d4 e3|2"},
    {"(E12.4,G9.3,EN12.3,ES9.2)", "1|31 r1 w12 d4|34 r1 w9 d3|47 r1 w12 d3|50 r1 w9 d2|2"},
    {"(A5,D10.2,F8.3,L4)", "1|29 r1 w5|30 r1 w10 d2|33 r1 w8 d3|38 r1 w4|2"},
    {"(O6,O6.2,Z8,Z8.3,B12,B12.4)",
     "1|40 r1 w6 d1|40 r1 w6 d2|42 r1 w8 d1|42 r1 w8 d3|45 r1 w12 d1|45 r1 w12 d4|2"},
    {"(A,D,E,F,G,L)", "1|19 r1|20 r1|21 r1|22 r1|23 r1|25 r1 d1|2"},
    {"(O,Z,B,EN,ES)", "1|26 r1 d1|27 r1 d1|43 r1 d1|46 r1|49 r1|2"},
    {"(BN,BZ,SP,SS,S)", "1|5|6|7|8|9|2"},
    {"(Q,$,\\,:)", "1|15|16|16|17|2"},
    {"(T10,TL3,TR2)", "1|12 w10|13 w3|14 w2|2"},
    {"(X,2XI5,0X)", "1|11 r1|11 r2|37 r1 w5 d1|11|2"},
    {"(I5) trailing text", "1|37 r1 w5 d1|2"},
    {"(I5)(", "1|37 r1 w5 d1|2"},
    {"  (A)", "1|19 r1|2"},
    {"\t (A)", "1|19 r1|2"},
    {"()", "1|2"},
    {"(A,,I5,)", "1|19 r1|37 r1 w5 d1|2"},
    {"(i5,f10.3,en12.3,tl4,bn)", "1|37 r1 w5 d1|33 r1 w10 d3|47 r1 w12 d3|13 w4|5|2"},
    {"( I 5 , F 1 0 . 3 , B N , T L 2 )", "1|37 r1 w5 d1|33 r1 w10 d3|5|13 w2|2"},
    {"(I300.300)", "1|37 r1 w300 d44|2"},  // d keeps its low 8 bits
    {"(2147483647X)", "1|11 r2147483647|2"},
    {"((((((((I5))))))))", "1|3 r1|3 r1|3 r1|3 r1|3 r1|3 r1|3 r1|37 r1 w5 d1|4|4|4|4|4|4|4|2"},
    // minimal widths; G0 is stored as G0.0
    {"(F0.3,G0,G0.4,I0.3)", "1|33 r1 d3|34 r1|34 r1 d4|37 r1 d3|2"},
    // '*(...)': a group used until the items run out, the last item
    {"(*(I3))", "1|3 r2147483647|37 r1 w3 d1|4|2"},
    {"(A, * ( I0, :, ',' ) )", "1|19 r1|3 r2147483647|37 r1 d1|17|28 ','|4|2"},
    {"(*((I2),/))", "1|3 r2147483647|3 r1|37 r1 w2 d1|4|18 r1|4|2"},
};

TEST(FormatCompile, AcceptedTextsGiveTheirItems) {
  for (const Accepted& a : kAccepted) {
    Owned f(a.text);
    EXPECT_EQ(f.c.status, 0u) << a.text;
    EXPECT_EQ(f.c.items, a.items) << a.text;
  }
}

// Blanks are ignored between the letters of BN, ES, SP and the rest.
TEST(FormatCompile, BlanksInsideTwoLetterFormsAreIgnored) {
  Owned a("(B N,E S9.2,S P)"), b("(BN,ES9.2,SP)");
  EXPECT_EQ(a.c.items, b.c.items);
}

struct Rejected {
  const char* text;
  const char* note;  // expected note text, or null for no note
};

const Rejected kRejected[] = {
    // the emit check: wrong operand counts, error 62 without a note
    {"(F10)", nullptr},
    {"(E12)", nullptr},
    {"(D12)", nullptr},
    {"(L5.2)", nullptr},
    {"(A5.2)", nullptr},
    {"(T)", nullptr},
    {"(TL,I5)", nullptr},
    {"(BN5)", nullptr},
    {"(2BN)", nullptr},
    {"(3Q)", nullptr},
    {"(F10.)", nullptr},
    {"(I5.)", nullptr},
    {"(E12.4E)", nullptr},
    // syntax errors, with the text from the offending character on
    {"(I5I5)", "I5)"},
    {"(I5(I3))", "(I3))"},
    {"(-F8.3)", "F8.3)"},
    {"(F12.4E3)", "E3)"},
    {"(I5.3E2)", "E2)"},
    {"(I5", ""},
    {"(I5,", ""},
    {"", ""},
    {"   ", ""},
    {"X(A)", "X(A)"},
    {"(')", "')"},
    {"('AB", "'AB"},
    {"('')", "'')"},
    {"(3'AB')", "3'AB')"},
    {"(2T5)", "2T5)"},
    {"(-P)", "-P)"},
    {"(-2X)", "X)"},
    {"(-2)", ")"},
    {"(--2P)", "-2P)"},
    {"(2-3P)", "2-3P)"},
    {"(I5-2P)", "-2P)"},
    {"(5HAB)", "HAB)"},
    {"(H", "H"},
    {"(I5,3)", "3)"},
    {"(3:)", "3:)"},
    {"(.5)", ".5)"},
    {"(I.5)", ".5)"},
    {"(I5.2.3)", ".3)"},
    {"(A5,K)", "K)"},
    {"(N)", "N)"},
    {"(R5)", "R5)"},
    {"(I5*2)", "*2)"},
    {"(I5,+)", ")"},
    {"(2147483648X)", "2147483648X)"},
    {"(I99999999999)", "99999999999)"},
    {"(((((((((I5)))))))))", "(I5)))))))))"},
    {"(G0.)", nullptr},
    {"(*(I3),I2)", ",I2)"},
    {"(*(I3)*(I2))", "*(I2))"},
    {"(2*(I3))", "*(I3))"},
    {"((*(I3)))", "*(I3)))"},
    {"(*I3)", "*I3)"},
    {"(*(1X,'A'))", "))"},
    {"(I3*(I2))", "*(I2))"},
    {"(*", "*"},
};

TEST(FormatCompile, RejectedTextsGiveError62AndTheirNote) {
  for (const Rejected& r : kRejected) {
    NoteCatcher notes;
    zt_fmt::Compiled c = compile(r.text);
    EXPECT_EQ(c.status, FOR_S_FMTSYN) << r.text;
    EXPECT_EQ(c.fmt, nullptr) << r.text;
    if (!r.note) {
      EXPECT_TRUE(notes.notes().empty()) << r.text;
      continue;
    }
    ASSERT_EQ(notes.notes().size(), 1u) << r.text;
    EXPECT_EQ(notes.notes()[0].code, FOR_I_SYNERRFOR) << r.text;
    EXPECT_EQ(notes.notes()[0].text, r.note) << r.text;
  }
}

// The note shows at most 80 characters, and stops at the end of the text
// even when the text is not followed by a NUL.
TEST(FormatCompile, NoteIsCutTo80CharactersAndTheTextEnd) {
  NoteCatcher notes;
  const std::string longer = "(K" + repeat("I5,", 50) + ")";
  compile(longer);
  ASSERT_EQ(notes.notes().size(), 1u);
  EXPECT_EQ(notes.notes()[0].text, longer.substr(1, 80));

  notes.notes().clear();
  const char text[] = {'(', 'I', '5', ',', 'K', 'L', 'M', 'X', 'X', 'X'};
  const for_fmt_text desc = {7, text};  // "(I5,KLM", followed by more bytes
  std::uint8_t* fmt = reinterpret_cast<std::uint8_t*>(1);
  EXPECT_EQ(for_fmt_comp(&desc, &fmt), FOR_S_FMTSYN);
  EXPECT_EQ(fmt, nullptr);
  ASSERT_EQ(notes.notes().size(), 1u);
  EXPECT_EQ(notes.notes()[0].text, "KLM");
  EXPECT_EQ(notes.notes()[0].at, text + 4);
}

// The length, not a NUL, ends the text; a negative length is no text.
TEST(FormatCompile, LengthEndsTheText) {
  const char text[] = "(I5)(A)";
  for_fmt_text desc = {3, text};
  std::uint8_t* fmt;
  {
    NoteCatcher notes;
    EXPECT_EQ(for_fmt_comp(&desc, &fmt), FOR_S_FMTSYN);
  }
  desc.length = 4;
  ASSERT_EQ(for_fmt_comp(&desc, &fmt), 0u);
  EXPECT_EQ(zt_fmt::walk(fmt), "1|37 r1 w5 d1|2");
  for__free_vm(fmt);
  desc.length = -1;
  NoteCatcher notes;
  EXPECT_EQ(for_fmt_comp(&desc, &fmt), FOR_S_FMTSYN);
  const for_fmt_text no_text = {5, nullptr};
  EXPECT_EQ(for_fmt_comp(&no_text, &fmt), FOR_S_FMTSYN);
  ASSERT_EQ(notes.notes().size(), 2u);
  EXPECT_EQ(notes.notes()[1].text, "");
}

// The note goes out through the report path as message 58; a count
// mismatch reports nothing.
TEST(FormatCompile, SyntaxErrorReportsMessage58) {
  auto r = zt::run_child([] {
    zt_fmt::Compiled c = compile("(I5I5)");
    if (c.status != FOR_S_FMTSYN) std::abort();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("(58)"), std::string::npos) << r.err;

  r = zt::run_child([] {
    zt_fmt::Compiled c = compile("(F10)");
    if (c.status != FOR_S_FMTSYN) std::abort();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A string longer than one item holds is split into items that together
// hold every character.
TEST(FormatCompile, LongStringsAreSplit) {
  const std::string body(70000, 'x');
  Owned quoted("('" + body + "')");
  ASSERT_EQ(quoted.c.status, 0u);
  EXPECT_EQ(quoted.c.items, "1|28 '" + std::string(65535, 'x') + "'|28 '" +
                                std::string(70000 - 65535, 'x') + "'|2");
  Owned holl("(70000H" + body + ")");
  EXPECT_EQ(holl.c.items, quoted.c.items);
}

// (I5,I5,...) with n items after the outermost "(": the first block of 512
// bytes holds 42 long items, the 43rd needs the buffer to grow.
TEST(FormatCompile, BufferGrowsIn512ByteSteps) {
  auto text = [](int n) { return "(I5" + repeat(",I5", n - 1) + ")"; };
  {
    FailAfter f(1);  // one request only
    Owned fits(text(40));
    EXPECT_EQ(fits.c.status, 0u);
  }
  {
    FailAfter f(1);
    zt_fmt::Compiled c = compile(text(41));
    EXPECT_EQ(c.status, FOR_S_INSVIRMEM);
    EXPECT_EQ(c.fmt, nullptr);
  }
  Owned big(text(500));
  ASSERT_EQ(big.c.status, 0u);
  EXPECT_EQ(big.c.bytes, 502u * 12);
  EXPECT_EQ(big.c.items, "1" + repeat("|37 r1 w5 d1", 500) + "|2");
}

TEST(FormatCompile, AllocationFailureReturnsTheAllocatorsCode) {
  NoteCatcher notes;
  FailAfter f(0);
  zt_fmt::Compiled c = compile("(I5)");
  EXPECT_EQ(c.status, FOR_S_INSVIRMEM);
  EXPECT_EQ(c.fmt, nullptr);
  EXPECT_TRUE(notes.notes().empty());
}

}  // namespace
