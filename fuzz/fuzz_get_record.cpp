// The record input layer over arbitrary file contents, for every record
// type, read sequentially to the end or by record number. Input: record
// type, unit flags, buffer size and record length (two bytes each), then
// the file's bytes. Each record lies inside the buffer and the reader comes
// to an end: every record takes at least one byte of the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_put.h"
#include "fuzz_input.h"
#include "platform/plat_file.h"

namespace {


// The statuses a reader may give on arbitrary bytes; read_sequentially aborts on any other nonzero
// one.
bool allowed(for_cond_t c) {
  return c == FOR_S_ENDDURREA || c == FOR_S_ERRDURREA || c == FOR_S_INPRECTOO ||
         c == FOR_S_SEGRECFOR || c == FOR_S_ATTACCNON || c == FOR_S_INPSTAREQ;
}

// An empty record (cur equal to rec_end) passes, and rec_end may sit exactly at the end of
// buf_size. The FOR_BUF_SLACK bytes allocated beyond that are out of bounds here.
void check_record(const LUB& lub) {
  const std::uint8_t* end = lub.buf + lub.buf_size;
  if (lub.cur < lub.buf || lub.rec_end < lub.cur || lub.rec_end > end) std::abort();
  // Bytes read ahead must also lie inside the buffer; stream records are exempt from this check.
  if ((lub.status_flags & lub_status::READ_AHEAD) && lub.rectype != FOR_RT_STREAM &&
      (lub.readahead < 0 || lub.ra_pos < lub.buf || lub.ra_pos + lub.readahead > end))
    std::abort();
  // The volatile sum keeps the compiler from dropping the loop, so a sanitizer sees each read.
  volatile std::uint32_t sum = 0;  // touch every byte of the record
  for (const std::uint8_t* p = lub.cur; p < lub.rec_end; ++p) sum = sum + *p;
}

// Takes six bytes from the input, which must agree with the header length that the entry point
// skips before the file's bytes.
void set_up(LUB* lub, zf::Input& in) {
  static const std::uint8_t kTypes[] = {FOR_RT_FIXED, FOR_RT_VARIABLE, FOR_RT_VARIABLE_2,
                                        FOR_RT_SEGMENTED, FOR_RT_STREAM, FOR_RT_STREAM_LF,
                                        FOR_RT_STREAM_CR};
  const std::uint8_t type = in.byte();
  const std::uint8_t flags = in.byte();
  // Gives 4 to 4099: a two-byte value of 4096 wraps to 0 and so gives 4. The record length below
  // then falls between 1 and this size.
  lub->buf_size = 4 + (in.byte() | in.byte() << 8) % 4096;
  lub->rec_bytes = 1 + (in.byte() | in.byte() << 8) % lub->buf_size;
  void* mem = nullptr;
  if (for__get_vm(lub->buf_size + FOR_BUF_SLACK, 0, &mem) != 0) std::abort();
  lub->buf = static_cast<std::uint8_t*>(mem);
  lub->cur = lub->rec_end = lub->buf;
  lub->rectype = kTypes[type % sizeof kTypes];
  lub->recno = 1;
  lub->device = FOR_DEV_FILE;
  lub->status_flags = lub_status::CONNECTED | lub_status::SEQUENTIAL | lub_status::DISK |
                      ((flags & 1) ? lub_status::FORMATTED : lub_status::UNFORMATTED);
  lub->mode_flags = ((flags & 2) ? lub_mode::BIG_ENDIAN_DATA : 0) | ((flags & 4) ? lub_mode::COMPAT : 0);
  if (flags & 8) {
    lub->status_flags |= lub_status::ALT_COMPAT;
    lub->org = FOR_ORG_RELATIVE;
  }
}

void read_sequentially(LUB* lub, std::size_t bytes) {
  std::size_t records = 0;
  int ends = 0;
  for (std::size_t i = 0; i <= bytes + 1; ++i) {
    const for_cond_t c = get_record(lub);
    if (c != 0) {
      if (!allowed(c) || lub->cur != lub->rec_end) std::abort();
      // An error other than end of file stops the run at once; end of file is read past twice and
      // stops it the third time.
      if (c != FOR_S_ENDDURREA || ++ends == 3) return;
      continue;  // read on past an end-of-file mark
    }
    check_record(*lub);
    // Marks the record as consumed before the next get_record call.
    lub->cur = lub->rec_end;
    // With an empty file even one record is too many.
    if (++records > bytes) std::abort();
  }
}

void read_directly(LUB* lub, zf::Input& choices) {
  lub->rectype = FOR_RT_FIXED;
  lub->status_flags |= lub_status::DIRECT;
  char item[4096];
  const std::uint8_t pick = choices.byte();
  if (pick & 1) {
    lub->item_addr = item;
    lub->item_len = lub->rec_bytes;
    lub->mode_flags |= lub_mode::DIRECT_READ_ITEM;
  }
  for (int i = 0; i < 4; ++i) {
    // Record numbers run from -1 to 10, so invalid ones are tried too: a byte of 12 gives -1, 14
    // gives 1.
    lub->recno = static_cast<std::int32_t>(choices.byte() % 12) - 1;
    const for_cond_t c = get_direct_record(lub);
    if (c == 0) check_record(*lub);
    else if (!allowed(c) && c != FOR_S_ATTACCNON) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zf::Input in(data, size);
  LUB lub{};
  set_up(&lub, in);
  // The first byte serves twice: its top bit picks direct access, and set_up has already taken the
  // record type from it, which read_directly replaces with FOR_RT_FIXED.
  const bool direct = (data[0 % (size ? size : 1)] & 0x80) != 0 && size > 0;
  const std::size_t header = size < 6 ? size : 6;
  const std::size_t bytes = size - header;
  const char* path = zf::spill(data + header, bytes);
  lub.handle = plat::open_file(path, plat::kGenericRead, plat::kShareRead,
                               plat::kOpenExisting, plat::kAttrNormal);
  if (direct) {
    // The choices are drawn from the same bytes that were written to the file.
    zf::Input choices(data + header, bytes);
    read_directly(&lub, choices);
  } else {
    read_sequentially(&lub, bytes);
  }
  plat::close_file(lub.handle);
  for__free_vm(lub.buf);
  return 0;
}
