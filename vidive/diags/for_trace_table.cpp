// Reading the `.trace` correlation records. Every read is checked against
// the end of the section and of the record, so a damaged section gives a
// failed search, never a read outside it; each opcode consumes at least one
// byte, so a search is linear in the size of the section.
#include "diags/for_trace_table.h"

#include <elf.h>

#include <cstring>

namespace {

// Built byte by byte, so a record may start at any alignment; the bytes 34 12 give 0x1234. Neither
// this nor get32 checks bounds, so a caller must first make sure the bytes are there.
std::uint32_t get16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t get32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// A section header of the image, or null when it lies outside.
const Elf32_Shdr* section_header(const std::uint8_t* image, std::size_t size,
                                 const Elf32_Ehdr& eh, std::uint32_t index) {
  const std::size_t at = eh.e_shoff + std::size_t{index} * eh.e_shentsize;
  // Testing at > size first keeps size - at from wrapping below zero.
  if (index >= eh.e_shnum || at > size || size - at < sizeof(Elf32_Shdr)) return nullptr;
  return reinterpret_cast<const Elf32_Shdr*>(image + at);
}

bool name_is(const std::uint8_t* image, std::size_t size, const Elf32_Shdr& strtab,
             std::uint32_t name, const char* want) {
  // The terminator is compared too, so only the whole name matches: ".trace" needs 7 bytes, and
  // ".trace2" differs at the seventh.
  const std::size_t n = std::strlen(want) + 1;
  if (strtab.sh_offset > size || name >= strtab.sh_size) return false;
  const std::size_t at = std::size_t{strtab.sh_offset} + name;
  if (at > size || size - at < n || strtab.sh_size - name < n) return false;
  return std::memcmp(image + at, want, n) == 0;
}

}  // namespace

bool for__trace_section(const std::uint8_t* image, std::size_t size, const std::uint8_t** data,
                        std::uint32_t* len) {
  Elf32_Ehdr eh;
  if (size < sizeof eh) return false;
  // Copied into a local header, so reading its fields doesn't depend on how the image is aligned.
  std::memcpy(&eh, image, sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS32 ||
      eh.e_shentsize < sizeof(Elf32_Shdr) || (eh.e_shoff & 3u) != 0)
    return false;
  const Elf32_Shdr* strtab = section_header(image, size, eh, eh.e_shstrndx);
  if (strtab == nullptr) return false;
  // Index 0 is the reserved null entry of an ELF section table.
  for (std::uint32_t i = 1; i < eh.e_shnum; ++i) {
    const Elf32_Shdr* sh = section_header(image, size, eh, i);
    if (sh == nullptr) return false;
    if (!name_is(image, size, *strtab, sh->sh_name, ".trace")) continue;
    // A SHT_NOBITS section has no bytes in the file. The first section with the name decides: if
    // it is unusable, no later one is tried. On success *data points into the image, which must
    // outlive its use.
    if (sh->sh_type == SHT_NOBITS || sh->sh_size <= 15 || sh->sh_offset > size ||
        size - sh->sh_offset < sh->sh_size)
      return false;
    *data = image + sh->sh_offset;
    *len = sh->sh_size;
    return true;
  }
  return false;
}

namespace {

// The running state of one record's line program.
struct line_state {
  std::uint32_t address;
  // Unsigned, so a negative step is added as its two's complement and wraps to the right line: 10
  // + 0xFFFFFFFE is 8.
  std::uint32_t line;
  // Points into the record and has no terminator; routine_len bounds it.
  const std::uint8_t* routine;   // name of the current routine, or null
  std::uint32_t routine_len;
  std::uint32_t file_index;
  // Tells a chosen index 0 from no choice at all.
  bool has_file;
};

// kFail ends the whole search: it stands for cut-off operands, an unknown opcode or a routine that
// starts above the target.
enum class step_result { kGoOn, kFound, kFail };

// Carries out the opcode at p[0]; *used receives its size with operands.
step_result run_opcode(const std::uint8_t* p, std::uint32_t left, std::uint32_t target,
                       line_state* s, std::uint32_t* used) {
  const std::uint8_t op = p[0];
  auto need = [&](std::uint32_t n) { *used = n; return left >= n; };
  std::uint32_t advance;
  if (op == FOR_TRACE_OP_NOP) { *used = 1; return step_result::kGoOn; }
  if (op == FOR_TRACE_OP_ROUTINE) {
    if (!need(8)) return step_result::kFail;
    const std::uint32_t n = get16(p + 2), start = get32(p + 4);
    // The 8 fixed bytes are checked before n is read from them, then the name; n is at most 65535,
    // so 8 + n can't overflow. The line is not reset here, so it carries over from one routine to
    // the next.
    if (!need(8 + n) || target < start) return step_result::kFail;
    s->address = start;
    // An empty name leaves the previous routine's name in force.
    if (n != 0) { s->routine = p + 8; s->routine_len = n; }
    return step_result::kGoOn;
  }
  if (op == FOR_TRACE_OP_FILE) {
    if (!need(5)) return step_result::kFail;
    s->file_index = get32(p + 1);
    s->has_file = true;
    return step_result::kGoOn;
  }
  if (op == FOR_TRACE_OP_LINE8) {
    if (!need(2)) return step_result::kFail;
    s->line += static_cast<std::uint32_t>(static_cast<std::int8_t>(p[1]));
    return step_result::kGoOn;
  }
  if (op == FOR_TRACE_OP_LINE16) {
    if (!need(3)) return step_result::kFail;
    s->line += static_cast<std::uint32_t>(static_cast<std::int16_t>(get16(p + 1)));
    return step_result::kGoOn;
  }
  if (op == FOR_TRACE_OP_LINE32) {
    if (!need(5)) return step_result::kFail;
    s->line += get32(p + 1);
    return step_result::kGoOn;
  }
  if (op == FOR_TRACE_OP_ADDR8) {
    if (!need(2)) return step_result::kFail;
    advance = p[1];
  } else if (op == FOR_TRACE_OP_ADDR16) {
    if (!need(3)) return step_result::kFail;
    advance = get16(p + 1);
  } else if (op == FOR_TRACE_OP_ADDR32) {
    if (!need(5)) return step_result::kFail;
    advance = get32(p + 1);
  } else if (op >= FOR_TRACE_OP_STEP && op < FOR_TRACE_OP_STEP_LINE) {
    *used = 1;
    // The low 6 bits are the advance less one: 0x85 moves the address by 6 and the line by 1.
    advance = op & 0x3Fu;
    s->line += 1;
  } else if (op >= FOR_TRACE_OP_STEP_LINE) {
    if (!need(2)) return step_result::kFail;
    s->line += static_cast<std::uint32_t>(static_cast<std::int8_t>(p[1]));
    advance = op & 0x3Fu;
  } else {
    *used = 1;
    return step_result::kFail;
  }
  // The line was updated before this test, so a step's line covers the addresses above the old one
  // up to and including the new one. From 0x100, opcode 0x85 reaches 0x106 and answers for 0x101
  // to 0x106.
  s->address += advance + 1;
  return s->address >= target ? step_result::kFound : step_result::kGoOn;
}

void copy_name(const std::uint8_t* p, std::uint32_t n, char* out, std::size_t size) {
  // Keeps one byte for the terminator, so size must not be 0; a 300-character name in a 256-byte
  // buffer keeps 255.
  if (n >= size) n = static_cast<std::uint32_t>(size - 1);
  std::memcpy(out, p, n);
  out[n] = '\0';
}

// The source-file name of the given index among the record's names, or an
// empty text when there is no such name.
void file_name(const std::uint8_t* names, const std::uint8_t* end, std::uint32_t count,
               std::uint32_t index, char* out, std::size_t size) {
  out[0] = '\0';
  const std::uint8_t* p = names;
  // Names vary in length, so reaching one means stepping over those before it.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - p < 2) return;
    const std::uint32_t n = get16(p);
    if (static_cast<std::uint32_t>(end - p - 2) < n) return;
    if (i == index) {
      copy_name(p + 2, n, out, size);
      return;
    }
    p += 2 + n;
  }
}

// Where the names of a record end: the start of its line program, or null
// when they run past the record.
const std::uint8_t* skip_names(const std::uint8_t* p, const std::uint8_t* end,
                               std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - p < 2) return nullptr;
    const std::uint32_t n = get16(p);
    if (static_cast<std::uint32_t>(end - p - 2) < n) return nullptr;
    p += 2 + n;
  }
  return p;
}

// The caller must have checked that size covers the header and stays inside the section. *hit is
// written only when the target is reached.
bool run_record(const std::uint8_t* rec, std::uint32_t size, std::uint32_t target,
                for_trace_hit* hit) {
  const std::uint8_t* end = rec + size;
  // A 24-bit count: the bytes 01 00 01 give 65537.
  const std::uint32_t count = get16(rec + 1) | (std::uint32_t{rec[3]} << 16);
  const std::uint8_t* names = rec + FOR_TRACE_HEADER_SIZE;
  const std::uint8_t* p = skip_names(names, end, count);
  if (p == nullptr) return false;
  line_state s{0, 0, nullptr, 0, 0, false};
  // Each opcode that goes on sets used to at least 1, so the loop ends.
  while (p < end) {
    std::uint32_t used = 1;
    const step_result r = run_opcode(p, static_cast<std::uint32_t>(end - p), target, &s, &used);
    if (r == step_result::kFail) return false;
    if (r == step_result::kFound) {
      hit->routine[0] = '\0';
      if (s.routine) copy_name(s.routine, s.routine_len, hit->routine, sizeof hit->routine);
      hit->file[0] = '\0';
      if (s.has_file) file_name(names, end, count, s.file_index, hit->file, sizeof hit->file);
      hit->line = static_cast<std::int32_t>(s.line);
      return true;
    }
    p += used;
  }
  // The program ended before its address reached the target.
  return false;
}

}  // namespace

bool for__trace_search(const std::uint8_t* data, std::uint32_t len, std::uint32_t address,
                       for_trace_hit* hit) {
  std::uint32_t at = 0;
  for (;;) {
    while (at < len && data[at] == 0) ++at;   // padding between records
    // at never exceeds len, so the subtraction can't wrap; this is also the exit when the records
    // run out.
    if (len - at < FOR_TRACE_HEADER_SIZE) return false;
    const std::uint8_t* rec = data + at;
    const std::uint32_t code_len = get32(rec + 4), start = get32(rec + 8), size = get32(rec + 12);
    if (size < FOR_TRACE_HEADER_SIZE || size > len - at) return false;
    // Summed in 64 bits, so code that ends at the top of the address space still compares as
    // higher: 0xFFFFF000 + 0x1000 would be 0 in 32 bits.
    const std::uint64_t code_end = std::uint64_t{start} + code_len;
    // Only ends are compared, so records must be in ascending address order. The chosen record's
    // answer is final, and a failure there does not move on to the next.
    if (code_end > address) return run_record(rec, size, address, hit);
    at += size;
  }
}
