// The traceback correlation tables a module may carry in its `.trace`
// section: records that map code addresses to routine, source file and line
// through a small line program.
//
// Record layout (little-endian):
//   0   1  not used by the reader
//   1   2  number of source-file names, low 16 bits
//   3   1  number of source-file names, high 8 bits
//   4   4  length of the code the record covers
//   8   4  address where that code starts
//   12  4  size of the record, header included
//   16  .. the names, each a 16-bit length and that many characters
//   ..  .. the line program, to the end of the record
// Records follow one another, each followed by any number of zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t FOR_TRACE_HEADER_SIZE = 16;

// Opcodes of the line program.
constexpr std::uint8_t FOR_TRACE_OP_NOP = 0x00;
constexpr std::uint8_t FOR_TRACE_OP_ROUTINE = 0x02;   // 1 unused, 2 name length, 4 start, name
constexpr std::uint8_t FOR_TRACE_OP_FILE = 0x03;      // 4: index of the source-file name
constexpr std::uint8_t FOR_TRACE_OP_LINE8 = 0x04;     // line += signed 8 bits
constexpr std::uint8_t FOR_TRACE_OP_LINE16 = 0x05;    // line += signed 16 bits
constexpr std::uint8_t FOR_TRACE_OP_LINE32 = 0x06;    // line += 32 bits
constexpr std::uint8_t FOR_TRACE_OP_ADDR8 = 0x07;     // address += unsigned 8 bits + 1, test
constexpr std::uint8_t FOR_TRACE_OP_ADDR16 = 0x08;    // address += unsigned 16 bits + 1, test
constexpr std::uint8_t FOR_TRACE_OP_ADDR32 = 0x09;    // address += 32 bits + 1, test
constexpr std::uint8_t FOR_TRACE_OP_STEP = 0x80;      // 0x80-0xBF: address += low 6 bits + 1,
                                                      // line += 1, test
constexpr std::uint8_t FOR_TRACE_OP_STEP_LINE = 0xC0; // 0xC0-0xFF, signed 8 bits: line +=
                                                      // operand, address += low 6 bits + 1, test

// What a search found. A name that is longer than its buffer is cut.
struct for_trace_hit {
  char routine[256];   // empty when the program named no routine
  char file[1024];     // empty when it chose no file
  std::int32_t line;
};

// The `.trace` section of an ELF image held in memory: its bytes, or false
// when the image has none (or it is 15 bytes or shorter).
bool for__trace_section(const std::uint8_t* image, std::size_t size, const std::uint8_t** data,
                        std::uint32_t* len);

// Searches the records for an address (as the module was linked): the first
// record whose code ends above it runs its line program. True with *hit
// filled when the program reaches the address.
bool for__trace_search(const std::uint8_t* data, std::uint32_t len, std::uint32_t address,
                       for_trace_hit* hit);
