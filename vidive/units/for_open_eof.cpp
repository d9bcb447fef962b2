// POSITION='APPEND' on a disk file: the file is positioned at its end, or
// before the DOS end-of-file mark (byte 26) that ends it, so that new
// records overwrite the mark.
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_internal.h"
#include "platform/plat_file.h"

namespace {

constexpr std::uint8_t kEofMark = 26;

// How many bytes at the end of the file the mark of the unit's record type
// takes.
std::uint32_t mark_length(const LUB* u) {
  switch (u->rectype) {
    case FOR_RT_FIXED: return u->rec_bytes;
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: return 9;
    case FOR_RT_SEGMENTED: return 4;
    case FOR_RT_STREAM_LF: return 3;
    case FOR_RT_STREAM_CR: return u->cc == FOR_CC_NONE ? 2 : 3;
    default: return u->cc == FOR_CC_NONE ? 1 : u->cc == FOR_CC_LIST ? 2 : 3;
  }
}

std::uint32_t length_at(const LUB* u, const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int k = (u->mode_flags & lub_mode::BIG_ENDIAN_DATA) ? i : 3 - i;
    v = (v << 8) | p[k];
  }
  return v;
}

bool is_mark(const LUB* u, const std::uint8_t* b, std::uint32_t n) {
  switch (u->rectype) {
    case FOR_RT_FIXED: {
      if (b[0] != kEofMark) return false;
      const std::uint8_t fill = (u->status_flags & lub_status::FORMATTED) ? ' ' : 0;
      for (std::uint32_t i = 1; i < n; ++i)
        if (b[i] != fill) return false;
      return true;
    }
    case FOR_RT_VARIABLE:
    case FOR_RT_VARIABLE_2: return length_at(u, b) == 1 && b[4] == kEofMark && length_at(u, b + 5) == 1;
    case FOR_RT_SEGMENTED: return b[0] == 1 && b[1] == 0 && b[2] == kEofMark;
    default: return b[0] == kEofMark;
  }
}

// Reads the last n bytes of the file (end at `end`) into b: through the
// unit's handle, or through a second read-only handle when the unit may not
// read.
bool read_tail(LUB* u, bool useropen, std::int64_t end, std::uint8_t* b, std::uint32_t n) {
  plat::Handle h = u->handle;
  const bool second = (u->mode_flags & lub_mode::WRITE_ONLY) && !useropen;
  if (second) {
    h = plat::open_file(u->name, plat::kGenericRead, plat::kShareRead | plat::kShareWrite,
                        plat::kOpenExisting, plat::kAttrNormal);
    if (h == plat::kInvalidHandle) return false;
  }
  std::uint32_t got = 0;
  bool ok = plat::seek_file(h, end - n, plat::kFileBegin, nullptr) &&
            plat::read_file(h, b, n, &got) && got == n;
  if (second) plat::close_file(h);
  return ok;
}

}  // namespace

for_cond_t append_before_eof_mark(LUB* u, bool useropen) {
  std::int64_t end = 0;
  if (!plat::seek_file(u->handle, 0, plat::kFileEnd, &end)) {
    u->os_error = plat::last_error();
    std::int64_t here = -1;
    if (plat::seek_file(u->handle, 0, plat::kFileCurrent, &here) && here == 0) return FOR_S_SUCCESS;
    return FOR_S_OPEREQSEE;
  }
  const std::uint32_t n = mark_length(u);
  if (n == 0 || end < n) return FOR_S_SUCCESS;
  void* mem;
  if (for__get_vm(n, 0, &mem) != FOR_S_SUCCESS) return FOR_S_INSVIRMEM;
  std::uint8_t* b = static_cast<std::uint8_t*>(mem);
  for_cond_t r = FOR_S_SUCCESS;
  if (!read_tail(u, useropen, end, b, n)) {
    u->os_error = plat::last_error();
    r = FOR_S_OPEFAI;
  } else {
    const std::int64_t to = is_mark(u, b, n) ? end - n : end;
    if (!plat::seek_file(u->handle, to, plat::kFileBegin, nullptr)) {
      u->os_error = plat::last_error();
      r = FOR_S_OPEREQSEE;
    }
  }
  for__free_vm(b);
  return r;
}
