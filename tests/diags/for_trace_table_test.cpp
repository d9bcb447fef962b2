// The `.trace` correlation records: every opcode of the line program, the
// choice of the record, the failures of a search, and damaged sections
// that must fail without reading outside them.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

#include "diags/for_trace_table.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values are stored low byte first, and bits above the 16th are dropped, which lets put32 pass the
// whole value for its lower half.
void put16(Bytes& b, std::uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
void put32(Bytes& b, std::uint32_t v) { put16(b, v); put16(b, v >> 16); }
Bytes operator+(Bytes a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); return a; }

// Layout: opcode, a zero byte, 16-bit name length, 32-bit start address, then the name without a
// terminator. SUB thus takes 8 + 3 = 11 bytes.
Bytes routine(const std::string& name, std::uint32_t start) {
  Bytes b{FOR_TRACE_OP_ROUTINE, 0};
  put16(b, static_cast<std::uint32_t>(name.size()));
  put32(b, start);
  b.insert(b.end(), name.begin(), name.end());
  return b;
}
// The index counts from 0 in the record's name list, so file(1) with kFiles selects b.f90.
Bytes file(std::uint32_t index) { Bytes b{FOR_TRACE_OP_FILE}; put32(b, index); return b; }
Bytes op32(std::uint8_t op, std::uint32_t v) { Bytes b{op}; put32(b, v); return b; }
// A line operand is read as signed: 0xFFF6 means 10 lines back.
Bytes op16(std::uint8_t op, std::uint32_t v) { Bytes b{op}; put16(b, v); return b; }

// Builds a 16-byte header, the names each with a 16-bit length, and the line program. The header
// holds the byte 1, a 24-bit name count, the code length at offset 4, the code start at 8 and the
// record size at 12.
Bytes record(std::uint32_t start, std::uint32_t length, const std::vector<std::string>& names,
             const Bytes& program) {
  Bytes body;
  for (const std::string& n : names) {
    put16(body, static_cast<std::uint32_t>(n.size()));
    body.insert(body.end(), n.begin(), n.end());
  }
  body = body + program;
  Bytes r{1};
  put16(r, static_cast<std::uint32_t>(names.size()));
  r.push_back(static_cast<std::uint8_t>(names.size() >> 16));
  put32(r, length);
  put32(r, start);
  // The size counts the header as well, so it is also the distance to the end of the record. The
  // damage tests overwrite this field at offset 12.
  put32(r, static_cast<std::uint32_t>(16 + body.size()));
  return r + body;
}

// One search and its expected result. The routine, file and line are compared only for searches
// that are expected to succeed.
struct SearchCase {
  const char* what;
  Bytes section;
  std::uint32_t address;
  bool found;
  const char* routine;
  const char* file;
  std::int32_t line;
};

const std::vector<std::string> kFiles = {"a.f90", "b.f90"};
// SUB at 0x1000: line 10 to 0x1002, 11 to 0x1003, 25 to 0x1043 and on to
// 0x1103.
const Bytes kSub = routine("SUB", 0x1000) + file(1) + Bytes{FOR_TRACE_OP_LINE8, 10} +
                   Bytes{FOR_TRACE_OP_ADDR8, 1} + Bytes{0x80} +
                   Bytes{FOR_TRACE_OP_STEP_LINE | 0x3F, 14} + op16(FOR_TRACE_OP_ADDR16, 0xBF);

TEST(TraceSearch, LineProgramOpcodes) {
  const std::vector<SearchCase> cases = {
      {"first step", record(0x1000, 0x100, kFiles, kSub), 0x1001, true, "SUB", "b.f90", 10},
      {"exactly at a step's address", record(0x1000, 0x100, kFiles, kSub), 0x1002, true, "SUB",
       "b.f90", 10},
      {"one-byte step adds a line", record(0x1000, 0x100, kFiles, kSub), 0x1003, true, "SUB",
       "b.f90", 11},
      {"step with a line change", record(0x1000, 0x100, kFiles, kSub), 0x1040, true, "SUB",
       "b.f90", 25},
      {"16-bit advance", record(0x1000, 0x200, kFiles, kSub), 0x1103, true, "SUB", "b.f90", 25},
      {"32-bit line and address",
       record(0x1000, 0x100000, kFiles,
              routine("BIG", 0x1000) + op32(FOR_TRACE_OP_LINE32, 70000) +
                  op32(FOR_TRACE_OP_ADDR32, 0xFFFFF)),
       0x80000, true, "BIG", "", 70000},
      {"negative 16-bit line",
       record(0x1000, 0x10, kFiles,
              routine("R", 0x1000) + op16(FOR_TRACE_OP_LINE16, 100) +
                  op16(FOR_TRACE_OP_LINE16, 0xFFF6) + Bytes{FOR_TRACE_OP_NOP, 0x8F}),
       0x1008, true, "R", "", 91},
      {"a nameless routine keeps the name before",
       record(0x1000, 0x40, kFiles,
              routine("FIRST", 0x1000) + Bytes{0x8F} + routine("", 0x1020) + file(0) + Bytes{0x8F}),
       0x1028, true, "FIRST", "a.f90", 2},
      {"no routine named", record(0x1000, 0x10, kFiles, Bytes{0x8F}), 0x0008, true, "", "", 1},
      {"file index past the names", record(0x1000, 0x10, kFiles, file(7) + Bytes{0x8F}), 0x0008,
       true, "", "", 1},
      {"address below the routine fails", record(0x1000, 0x100, kFiles, kSub), 0x0FFF, false, "",
       "", 0},
      {"unknown opcode fails", record(0x1000, 0x10, kFiles, Bytes{0x01, 0x8F}), 0x0008, false, "",
       "", 0},
      {"end of the program fails", record(0x1000, 0x100, kFiles, routine("S", 0x1000) + Bytes{0x81}),
       0x1010, false, "", "", 0},
      {"operand cut by the record's end",
       record(0x1000, 0x100, kFiles, routine("S", 0x1000) + Bytes{FOR_TRACE_OP_ADDR16, 0x10}),
       0x1001, false, "", "", 0},
  };
  for (const SearchCase& c : cases) {
    // A fresh hit for each case keeps results of an earlier search from being taken for this
    // one's.
    for_trace_hit hit{};
    const bool found = for__trace_search(c.section.data(),
                                         static_cast<std::uint32_t>(c.section.size()), c.address,
                                         &hit);
    EXPECT_EQ(found, c.found) << c.what;
    // After a failed or unexpected result the fields mean nothing, and the mismatch has already
    // been reported above.
    if (!found || !c.found) continue;
    EXPECT_STREQ(hit.routine, c.routine) << c.what;
    EXPECT_STREQ(hit.file, c.file) << c.what;
    EXPECT_EQ(hit.line, c.line) << c.what;
  }
}

// Records are passed over while their code ends at or below the address;
// the first one whose code ends above it decides, even when its program
// does not reach the address.
TEST(TraceSearch, FirstRecordWhoseCodeEndsAboveTheAddressDecides) {
  // LOW's code ends at 0x110, although its single step 0xBF runs on to 0x140. The record is chosen
  // by the length in its header, not by how far its program goes.
  const Bytes low = record(0x100, 0x10, {"low.f90"}, routine("LOW", 0x100) + file(0) + Bytes{0xBF});
  const Bytes high = record(0x2000, 0x10, {"high.f90"},
                            routine("HIGH", 0x2000) + file(0) + Bytes{0x8F});
  // Four zero bytes stand between the records, and the search has to get over them to reach HIGH.
  const Bytes section = low + Bytes{0, 0, 0, 0} + high;
  const auto search = [&](std::uint32_t a, for_trace_hit* hit) {
    return for__trace_search(section.data(), static_cast<std::uint32_t>(section.size()), a, hit);
  };
  for_trace_hit hit{};
  // 0x2004 lies above LOW's end at 0x110, so LOW is passed over; HIGH ends at 0x2010 and its step
  // from 0x2000 covers the address.
  ASSERT_TRUE(search(0x2004, &hit));
  EXPECT_STREQ(hit.routine, "HIGH");
  EXPECT_STREQ(hit.file, "high.f90");
  ASSERT_TRUE(search(0x108, &hit));
  EXPECT_STREQ(hit.routine, "LOW");
  EXPECT_FALSE(search(0x1000, &hit));   // HIGH's record decides: below its routine
  EXPECT_FALSE(search(0x3000, &hit));   // no record reaches that far
}

TEST(TraceSearch, DamagedSectionsFail) {
  const Bytes good = record(0x1000, 0x100, kFiles, kSub);
  struct Damage {
    const char* what;
    Bytes section;
  };
  Bytes too_big = good;
  // The low byte of the size becomes 255, while the section has only 56 bytes.
  too_big[12] = 0xFF;   // record size past the section
  Bytes too_small = good;
  // 8 is less than the 16 bytes of the header itself, so the record could not even hold its own
  // fixed part.
  too_small[12] = 8;    // record size below its header
  Bytes names = good;
  // The low byte of the name count goes from 2 to 255, so reading the names would run through the
  // line program and beyond.
  names[1] = 0xFF;      // more names than the record holds
  Bytes routine_name = record(0x1000, 0x100, kFiles, routine("SUB", 0x1000));
  // Counted from the end: 3 bytes of name, 4 of start address and 2 of length, which lands on the
  // low byte of the name length.
  routine_name[routine_name.size() - 3 - 4 - 2] = 0xFF;   // name length past the record
  const Damage cases[] = {
      {"record size past the section", too_big},
      {"record size below the header", too_small},
      {"names past the record", names},
      {"routine name past the record", routine_name},
      {"header cut", Bytes(good.begin(), good.begin() + 10)},
  };
  for (const Damage& d : cases) {
    for_trace_hit hit{};
    EXPECT_FALSE(for__trace_search(d.section.data(), static_cast<std::uint32_t>(d.section.size()),
                                   0x1040, &hit))
        << d.what;
  }
}

// A minimal ELF32 image: header, the section names, one more section and
// the section table.
Bytes elf_with(const char* name, const Bytes& data, std::uint32_t type = SHT_PROGBITS) {
  // The explicit length is needed because the literal begins with a null. It puts .shstrtab at
  // offset 1 and the given name at offset 11, the two name offsets used in the section table.
  const std::string names = std::string("\0.shstrtab\0", 11) + name + '\0';
  Bytes img(sizeof(Elf32_Ehdr), 0);
  const std::uint32_t names_at = static_cast<std::uint32_t>(img.size());
  img.insert(img.end(), names.begin(), names.end());
  const std::uint32_t data_at = static_cast<std::uint32_t>(img.size());
  img = img + data;
  while (img.size() % 4) img.push_back(0);
  Elf32_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS32;
  // The table is the last thing in the image, so dropping a single byte from the end already cuts
  // it.
  eh.e_shoff = static_cast<std::uint32_t>(img.size());
  eh.e_shentsize = sizeof(Elf32_Shdr);
  eh.e_shnum = 3;
  eh.e_shstrndx = 1;
  std::memcpy(img.data(), &eh, sizeof eh);
  // Entry 0 stays all zero, as ELF reserves the first section header; entry 1 holds the names and
  // entry 2 the data.
  Elf32_Shdr sh[3]{};
  sh[1] = {1, SHT_STRTAB, 0, 0, names_at, static_cast<std::uint32_t>(names.size()), 0, 0, 1, 0};
  sh[2] = {11, type, 0, 0, data_at, static_cast<std::uint32_t>(data.size()), 0, 0, 1, 0};
  const auto* p = reinterpret_cast<const std::uint8_t*>(sh);
  return img + Bytes(p, p + sizeof sh);
}

TEST(TraceSection, FoundByNameOnlyWhenLongerThanFifteenBytes) {
  const Bytes rec = record(0x1000, 0x100, kFiles, kSub);
  const std::uint8_t* data = nullptr;
  std::uint32_t len = 0;
  const Bytes with = elf_with(".trace", rec);
  ASSERT_TRUE(for__trace_section(with.data(), with.size(), &data, &len));
  // The length is that of the section, without the padding that follows it in the image.
  EXPECT_EQ(len, rec.size());
  EXPECT_EQ(std::memcmp(data, rec.data(), len), 0);

  // .tracer begins with the wanted name, so a comparison of the prefix alone would wrongly accept
  // it.
  const Bytes other = elf_with(".tracer", rec);
  // Exactly 15 bytes is the longest section that must still be refused.
  const Bytes small = elf_with(".trace", Bytes(15, 1));
  // A NOBITS section has no contents in the file, so its offset must not be followed even though
  // bytes happen to lie there.
  const Bytes nobits = elf_with(".trace", rec, SHT_NOBITS);
  Bytes not_elf = with;
  not_elf[0] = 'M';
  Bytes bad_table = with;
  // Adding the 120 bytes of the table to this offset in 32 bits wraps to 0x68, which lies inside
  // the image. The bounds check must not be taken in by that.
  reinterpret_cast<Elf32_Ehdr*>(bad_table.data())->e_shoff = 0xFFFFFFF0u;
  const std::vector<const Bytes*> without = {&other, &small, &nobits, &not_elf, &bad_table};
  for (const Bytes* img : without)
    EXPECT_FALSE(for__trace_section(img->data(), img->size(), &data, &len));
  // A cut image is passed over whatever its table says.
  EXPECT_FALSE(for__trace_section(with.data(), with.size() - 1, &data, &len));
}

}  // namespace
