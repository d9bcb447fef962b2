// Internal-file formatted WRITE and READ of one value: each statement with
// its format compiled or as text, run twice (the second run takes the
// one-value statement on the kept format), must leave the same variable,
// value and result as the statement on the general path: through clean
// fields, strings and X around the field, asterisks, formats that do not
// fit the item, variables too short for the field, fields that are not
// clean, and items or format text that overlap the variable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "for_alloc.h"
#include "for_control_word.h"
#include "for_desc_item.h"
#include "for_entries.h"
#include "for_fmt.h"
#include "support/items.h"

namespace {

using zt::Items;

constexpr std::uint32_t kStat = for_cw::ERR_OR_IOSTAT | for_cw::END;

enum class Way { KEPT, TEXT };

struct Stmt {
  std::map<std::string, std::uint8_t*> kept;
  ~Stmt() {
    for (auto& entry : kept) for__free_vm(entry.second);
  }

  std::int32_t run(bool write, Way way, const char* fmt, char* var, std::uint32_t len,
                   std::uint8_t type, void* value) {
    Items items;
    items.chars(var, len).ref(type, value);
    items.end();
    for_fmt_text text{static_cast<std::int32_t>(std::strlen(fmt)), fmt};
    const void* f = &text;
    std::uint32_t cw = kStat;
    if (way == Way::KEPT) {
      std::uint8_t*& c = kept[fmt];
      if (c == nullptr && for_fmt_comp(&text, &c) != 0) return -100;
      f = c;
    } else {
      cw |= for_cw::FORMAT_TEXT;
    }
    for_stmt_block blk{};
    return write ? for_write_int_fmt(&blk, cw, items.desc(), items.args(), f)
                 : for_read_int_fmt(&blk, cw, items.desc(), items.args(), f);
  }
};

struct Outcome {
  std::int32_t result;
  std::string var;
  std::string value;
  bool operator==(const Outcome&) const = default;
};

struct Case {
  bool write;
  const char* fmt;
  std::uint32_t len;     // bytes of the variable
  std::uint8_t type;
  const char* text;      // READ: the variable's contents
  double value;          // WRITE: the value
  int overlap;           // the item lies at this offset in the variable; -1 outside
};

Outcome run_case(Stmt& st, const Case& c, Way way) {
  alignas(8) char var[64];
  std::memset(var, 'x', sizeof var);
  if (c.text) std::memcpy(var, c.text, std::strlen(c.text));
  alignas(8) unsigned char outside[8] = {};
  unsigned char* item = c.overlap >= 0 ? reinterpret_cast<unsigned char*>(var) + c.overlap : outside;
  if (c.write) {
    const auto f = static_cast<float>(c.value);
    const std::int32_t i4 = static_cast<std::int32_t>(c.value);
    const std::int64_t i8 = static_cast<std::int64_t>(c.value);
    switch (c.type) {
      case FOR_TYPE_REAL4: std::memcpy(item, &f, 4); break;
      case FOR_TYPE_REAL8: std::memcpy(item, &c.value, 8); break;
      case FOR_TYPE_INT8: std::memcpy(item, &i8, 8); break;
      default: std::memcpy(item, &i4, 4); break;
    }
  }
  Outcome o;
  o.result = st.run(c.write, way, c.fmt, var, c.len, c.type, item);
  o.var.assign(var, sizeof var);
  o.value.assign(reinterpret_cast<char*>(item), 8);
  return o;
}

const Case kCases[] = {
    // WRITE: clean fields, the rest of the variable blanked.
    {true, "(ES24.16E3)", 40, FOR_TYPE_REAL8, nullptr, 1.0 / 3.0, -1},
    {true, "(ES24.16E3)", 24, FOR_TYPE_REAL8, nullptr, -2.5e-300, -1},
    {true, "(F8.2)", 8, FOR_TYPE_REAL4, nullptr, -1.5, -1},
    {true, "(F8.2)", 9, FOR_TYPE_REAL4, nullptr, -1.5, -1},
    {true, "(F8.2)", 60, FOR_TYPE_REAL4, nullptr, 3.25, -1},
    {true, "(F8.2)", 11, FOR_TYPE_REAL4, nullptr, 3.25, -1},
    {true, "(F8.2)", 20, FOR_TYPE_REAL4, nullptr, 3.25, -1},
    {true, "(I12)", 40, FOR_TYPE_INT4, nullptr, -2147483648.0, -1},
    {true, "(I5.3)", 5, FOR_TYPE_INT4, nullptr, 7, -1},
    {true, "(I20)", 20, FOR_TYPE_INT8, nullptr, -9.0e18, -1},
    {true, "(G12.4)", 40, FOR_TYPE_REAL8, nullptr, 12345.678, -1},
    {true, "('x=',I4,2X,'|')", 40, FOR_TYPE_INT4, nullptr, 42, -1},
    {true, "(3X,EN12.3)", 20, FOR_TYPE_REAL8, nullptr, 0.00123, -1},
    // WRITE: asterisks (63), a format that does not fit the item (61), a
    // variable too short for the record, a minimum width, overlaps.
    {true, "(I3)", 40, FOR_TYPE_INT4, nullptr, 12345, -1},
    {true, "(F4.1)", 40, FOR_TYPE_REAL8, nullptr, 1e10, -1},
    {true, "(F12.3)", 40, FOR_TYPE_INT4, nullptr, 5, -1},
    {true, "(I12)", 40, FOR_TYPE_REAL8, nullptr, 5, -1},
    {true, "(ES24.16E3)", 23, FOR_TYPE_REAL8, nullptr, 1.0 / 3.0, -1},
    {true, "('ab',I4)", 5, FOR_TYPE_INT4, nullptr, 1, -1},
    {true, "(I0)", 40, FOR_TYPE_INT4, nullptr, 77, -1},
    {true, "(ES24.16E3)", 40, FOR_TYPE_REAL8, nullptr, 1.0 / 3.0, 8},
    {true, "(I12)", 40, FOR_TYPE_INT4, nullptr, 99, 36},
    {true, "(I12)", 40, FOR_TYPE_INT4, nullptr, 99, 40},   // just after the variable
    // READ: clean fields, blanks under BN.
    {false, "(ES24.16E3)", 40, FOR_TYPE_REAL8, " 3.3333333333333331E-001", 0, -1},
    {false, "(ES24.16E3)", 24, FOR_TYPE_REAL8, "  -1.25E+003            ", 0, -1},
    {false, "(F8.2)", 40, FOR_TYPE_REAL4, "  1 2.5 ", 0, -1},
    {false, "(F8.2)", 8, FOR_TYPE_REAL4, "    1234", 0, -1},
    {false, "(I12)", 40, FOR_TYPE_INT4, "        -123", 0, -1},
    {false, "(I12)", 12, FOR_TYPE_INT4, "   1 2      ", 0, -1},
    {false, "(I4)", 40, FOR_TYPE_INT4, "    ", 0, -1},
    {false, "(I12)", 40, FOR_TYPE_INT4, " 99999999999", 0, -1},   // overflow
    // READ: a comma ends the field, bad characters (64), a record shorter
    // than the field, a type the format does not fit, overlaps.
    {false, "(F8.2)", 40, FOR_TYPE_REAL8, "1.5,2   ", 0, -1},
    {false, "(I6)", 40, FOR_TYPE_INT4, "12,3  ", 0, -1},
    {false, "(ES24.16E3)", 40, FOR_TYPE_REAL8, "  abc                   ", 0, -1},
    {false, "(I12)", 40, FOR_TYPE_INT4, "      12x   ", 0, -1},
    {false, "(ES24.16E3)", 10, FOR_TYPE_REAL8, "   1.5E+00", 0, -1},
    {false, "(I12)", 40, FOR_TYPE_REAL8, "          12", 0, -1},
    {false, "(F8.2)", 40, FOR_TYPE_INT4, "    1.25", 0, -1},
    {false, "(I12)", 40, FOR_TYPE_INT8, "          12", 0, -1},
    {false, "(I4)", 40, FOR_TYPE_INT4, "  17", 0, 0},
    {false, "(ES24.16E3)", 40, FOR_TYPE_REAL8, "  2.5E+000              ", 0, 30},
};

TEST(IntFmtOne, KeptFormatAgreesWithTheGeneralPath) {
  Stmt kept, text;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.write ? "write " : "read ") + c.fmt + " len " +
                 std::to_string(c.len) + (c.text ? std::string(" '") + c.text + "'" : ""));
    // Either format's first run takes it into the cache, the second uses
    // it; the text run right after a compiled format is the general path.
    Outcome kept_runs[2];
    for (Outcome& o : kept_runs) o = run_case(kept, c, Way::KEPT);
    const Outcome t = run_case(text, c, Way::TEXT);
    Outcome text_runs[2];
    for (Outcome& o : text_runs) o = run_case(text, c, Way::TEXT);
    for (const Outcome* runs : {kept_runs, text_runs}) {
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(runs[k].result, t.result) << (runs == kept_runs ? "kept " : "text ") << k;
        EXPECT_EQ(runs[k].var, t.var) << (runs == kept_runs ? "kept " : "text ") << k;
        EXPECT_EQ(runs[k].value, t.value) << (runs == kept_runs ? "kept " : "text ") << k;
      }
    }
  }
}

// Format text that lies in the variable it reads from.
TEST(IntFmtOne, FormatTextInTheVariable) {
  char var[12];
  std::memcpy(var, "  17(I4)    ", 12);
  for (int k = 0; k < 2; ++k) {
    std::int32_t got = 0;
    Items items;
    items.chars(var, 12).ref(FOR_TYPE_INT4, &got).end();
    for_fmt_text text{4, var + 4};
    for_stmt_block blk{};
    EXPECT_EQ(for_read_int_fmt(&blk, kStat | for_cw::FORMAT_TEXT, items.desc(), items.args(), &text),
              0);
    EXPECT_EQ(got, 17) << k;
  }
}

}  // namespace
