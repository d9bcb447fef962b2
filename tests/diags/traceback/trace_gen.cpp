// Writes the `.trace` section of the traced test module from its symbol
// list (as nm -S gives it): correlation records in the library's layout
// that give TR_OUTER line 111 of tr_outer.f90 and TR_INNER line 1061 of
// tr_inner.f90. Each routine's program marks a few bytes at its start with
// other lines first, and the two routines use different opcodes, so that a
// traceback showing the right lines has run every kind of step.
//
// Usage: trace_gen MODULE OUTPUT
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct routine {
  std::string symbol, name;
  std::uint32_t file, line, start = 0, size = 0;
};

void put8(std::vector<std::uint8_t>& b, std::uint32_t v) { b.push_back(v & 0xFF); }
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) { put8(b, v); put8(b, v >> 8); }
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) { put16(b, v); put16(b, v >> 16); }

void put_routine(std::vector<std::uint8_t>& p, const routine& r) {
  put8(p, 0x02);
  put8(p, 0);
  put16(p, static_cast<std::uint32_t>(r.name.size()));
  put32(p, r.start);
  p.insert(p.end(), r.name.begin(), r.name.end());
  put8(p, 0x03);
  put32(p, r.file);
}

// First routine: line by 16 bits, a step without and one with a line
// change, then the rest of the routine in one 32-bit advance.
void first_program(std::vector<std::uint8_t>& p, const routine& r, std::int32_t* line) {
  put_routine(p, r);
  put8(p, 0x05);
  put16(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(r.line) - 11 - *line));
  put8(p, 0x81);          // 2 bytes, line + 1
  put8(p, 0xC0);          // 1 byte, line + 10
  put8(p, 10);
  put8(p, 0x09);          // to the end of the routine
  put32(p, r.size - 4);
  *line = static_cast<std::int32_t>(r.line);
}

// Second routine: line by 8 bits, one byte by an 8-bit advance, the line
// by 32 bits, then the rest in one 16-bit advance.
void second_program(std::vector<std::uint8_t>& p, const routine& r, std::int32_t* line) {
  put_routine(p, r);
  put8(p, 0x04);
  put8(p, static_cast<std::uint32_t>(-5));
  put8(p, 0x00);
  put8(p, 0x07);
  put8(p, 0);
  put8(p, 0x06);
  put32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(r.line) - (*line - 5)));
  put8(p, 0x08);
  put16(p, r.size - 2);
  *line = static_cast<std::int32_t>(r.line);
}

void put_record(std::vector<std::uint8_t>& out, const std::vector<std::string>& names,
                std::uint32_t start, std::uint32_t length, const std::vector<std::uint8_t>& prog) {
  std::vector<std::uint8_t> body;
  for (const std::string& n : names) {
    put16(body, static_cast<std::uint32_t>(n.size()));
    body.insert(body.end(), n.begin(), n.end());
  }
  body.insert(body.end(), prog.begin(), prog.end());
  put8(out, 1);
  put16(out, static_cast<std::uint32_t>(names.size()));
  put8(out, static_cast<std::uint32_t>(names.size()) >> 16);
  put32(out, length);
  put32(out, start);
  put32(out, static_cast<std::uint32_t>(16 + body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

bool read_symbols(const char* module, std::vector<routine>& rs) {
  const std::string cmd = std::string("nm -S '") + module + "'";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return false;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    unsigned addr = 0, size = 0;
    char type = 0, name[256];
    if (std::sscanf(line, "%x %x %c %255s", &addr, &size, &type, name) != 4) continue;
    for (routine& r : rs)
      if (r.symbol == name) { r.start = addr; r.size = size; }
  }
  if (pclose(f) != 0) return false;
  for (const routine& r : rs)
    if (r.size < 8) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::vector<routine> rs = {{"tr_outer", "TR_OUTER", 0, 111}, {"tr_inner", "TR_INNER", 1, 1061}};
  if (!read_symbols(argv[1], rs)) {
    std::fprintf(stderr, "trace_gen: routines not found in %s\n", argv[1]);
    return 1;
  }
  std::sort(rs.begin(), rs.end(), [](const routine& a, const routine& b) { return a.start < b.start; });
  std::vector<std::uint8_t> prog;
  std::int32_t line = 0;
  first_program(prog, rs[0], &line);
  second_program(prog, rs[1], &line);
  std::vector<std::uint8_t> out;
  // A record of code below both routines, which the search passes over,
  // and its padding.
  put_record(out, {"elsewhere.f90"}, rs[0].start - 0x40 < rs[0].start ? rs[0].start - 0x40 : 0, 0x10, {0x81});
  out.insert(out.end(), 3, 0);
  put_record(out, {"tr_outer.f90", "tr_inner.f90"}, rs[0].start,
             rs[1].start + rs[1].size - rs[0].start, prog);
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}
