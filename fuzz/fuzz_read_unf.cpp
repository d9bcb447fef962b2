// Unformatted READ, sequential or by record number, of a mixed item list
// from a file of arbitrary contents, for every record type and conversion.
// Input: four choice bytes (record type, form and access, conversion,
// record length), eight item bytes, then the file's bytes.
#include <cstdlib>

#include "for_entries.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kTypes[] = {nullptr, "FIXED", "VARIABLE", "SEGMENTED", "STREAM",
                                       "STREAM_LF", "STREAM_CR", nullptr};
  static const char* const kConvert[] = {nullptr, "BIG_ENDIAN", "VAXD", "VAXG", "IBM", "CRAY",
                                         "LITTLE_ENDIAN", nullptr};
  const std::size_t head = size < 12 ? size : 12;
  zf::Input choices(data, head);
  const std::uint8_t type = choices.byte();
  const std::uint8_t mode = choices.byte();
  zf::OpenWords w;
  w.recordtype = kTypes[type % 8];
  w.form = (mode & 1) ? "BINARY" : "UNFORMATTED";
  const bool direct = (mode & 2) != 0;
  w.access = direct ? "DIRECT" : "SEQUENTIAL";
  w.convert = kConvert[choices.byte() % 8];
  const std::uint8_t recl = choices.byte();
  w.recl = recl ? recl % 64 : 0;
  if (direct && w.recl == 0) w.recl = 1;
  const char* path = zf::spill(data + head, size - head);
  if (zf::open_old(10, path, w) != 0) {
    zf::close_unit(10);
    return 0;
  }
  for (int stmt = 0; stmt < 64; ++stmt) {
    zf::Input picks(data + 4, head > 4 ? head - 4 : 0);
    zf::Items items;
    zf::Variables vars;
    vars.add_from(picks, items, 4);
    items.end();
    for_stmt_block blk{};
    const std::int32_t r =
        direct ? for_read_dir(&blk, 10, for_cw::ERR_OR_IOSTAT, items.desc.data(), items.argv(), stmt + 1)
               : for_read_seq(&blk, 10, for_cw::ERR_OR_IOSTAT, items.desc.data(), items.argv());
    if (r < -2 || blk.lub != nullptr) std::abort();
    if (r != 0) break;
  }
  zf::close_unit(10);
  return 0;
}
