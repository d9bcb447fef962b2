// List-directed internal READ of a mixed item list from a fuzzed internal
// file. Input: the file's bytes, "\0", then the choices: option byte,
// record length (0: one record) and the items.
#include <cstdlib>

#include "for_rseq_lis.h"
#include "for_stmt.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zf::Input in(data, size);
  zf::Exact file(in.until('\0'));
  const std::uint8_t options = in.byte();
  const std::uint32_t elem = in.byte();
  zf::Items items;
  const auto n = static_cast<std::uint32_t>(file.size);
  if (elem && elem < n) items.block_len(FOR_TYPE_CHARACTER, file.data, n - n % elem, elem);
  else items.chars(file.data, n);
  zf::Variables vars;
  vars.add_from(in, items, 8);
  items.end();
  std::uint32_t cw = for_cw::ERR_OR_IOSTAT;
  if (options & 1) cw |= 1u << 18;
  if (options & 2) cw |= for_cw::QUIET_CONVERSION;
  for_stmt_block blk{};
  const std::int32_t r = for_read_int_lis(&blk, cw, items.desc.data(), items.argv());
  if (r < -2 || blk.lub != nullptr) std::abort();
  return 0;
}
