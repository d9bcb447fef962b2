// Formatted internal WRITE of a mixed item list with a fuzzed format.
// Input: the format text, "\n", then the choices: option byte, record
// length, record count, and the items with their values.
#include <cstdlib>
#include <cstring>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "fuzz_input.h"

namespace {
void quiet(for_cond_t, int, const char*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for_fmt_comp_note_hook = quiet;
  zf::Input in(data, size);
  zf::Exact format(in.until('\n'));
  const std::uint8_t options = in.byte();
  const std::uint32_t reclen = 1 + in.byte() % 160;
  const std::uint32_t records = 1 + in.byte() % 4;
  zf::Exact file(std::string(reclen * records, '#'));
  zf::Items items;
  if (records > 1) items.block_len(FOR_TYPE_CHARACTER, file.data, reclen * records, reclen);
  else items.chars(file.data, reclen);
  zf::Variables vars;
  vars.add_from(in, items, 8);
  items.end();
  const for_fmt_text f = {static_cast<std::int32_t>(format.size), format.data};
  std::uint32_t cw = for_cw::FORMAT_TEXT | for_cw::ERR_OR_IOSTAT;
  if (options & 1) cw |= 1u << 18;
  for_stmt_block blk{};
  const std::int32_t r = for_write_int_fmt(&blk, cw, items.desc.data(), items.argv(), &f);
  if (r < -2 || blk.lub != nullptr) std::abort();
  return 0;
}
