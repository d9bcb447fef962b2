// Item descriptors for the library and the results it hands back.
#include "gf_items.h"

#include <cstring>

// Bounds are rebased for the library: the address passed is that of the first element and each
// dimension runs from 1 to its extent. With offset -2, bounds 2:5, stride 1 and span 4, first is 0
// and the dimension's words are 1, 4, 4.
void gf_batch::section(zz_u8 type, const gf_array* a, std::uint32_t elem_len) {
  // Clamping the rank to 0..7 keeps a section within 24 argument words, characters included.
  const int rank = a->rank < 0 ? 0 : (a->rank > 7 ? 7 : a->rank);
  // The first element: every subscript at its lower bound.
  std::int32_t first = a->offset;
  for (int d = 0; d < rank; ++d) first += a->dim[d].lbound * a->dim[d].stride;
  const char* base = a->base + static_cast<std::ptrdiff_t>(first) * a->span;
  put(type, type == ZZ_T_CHAR ? ZZ_F_SECTION_LEN : ZZ_F_SECTION);
  word(static_cast<std::uint32_t>(rank));
  word(addr(base));
  if (type == ZZ_T_CHAR) word(elem_len);
  for (int d = 0; d < rank; ++d) {
    const gf_dim& g = a->dim[d];
    // An empty dimension must give 0: bounds 1:-3 would otherwise yield -3, a huge count once
    // unsigned.
    const std::int32_t extent = g.ubound >= g.lbound ? g.ubound - g.lbound + 1 : 0;
    word(1);
    word(static_cast<std::uint32_t>(extent));
    // Strides count elements, so the span turns them into bytes; stride -1 with span 8 goes out as
    // 0xFFFFFFF8.
    word(static_cast<std::uint32_t>(g.stride * a->span));
  }
}

zz_u8 gf_type_code(int bt, int kind) {
  switch (bt) {
    case GF_BT_INTEGER:
      return kind == 1 ? ZZ_T_INT1 : kind == 2 ? ZZ_T_INT2 : kind == 4 ? ZZ_T_INT4
             : kind == 8 ? ZZ_T_INT8 : ZZ_T_INVALID;
    case GF_BT_LOGICAL:
      return kind == 1 ? ZZ_T_LOG1 : kind == 2 ? ZZ_T_LOG2 : kind == 4 ? ZZ_T_LOG4
             : kind == 8 ? ZZ_T_LOG8 : ZZ_T_INVALID;
    case GF_BT_REAL: return kind == 4 ? ZZ_T_REAL4 : kind == 8 ? ZZ_T_REAL8 : ZZ_T_INVALID;
    case GF_BT_COMPLEX: return kind == 4 ? ZZ_T_CPLX4 : kind == 8 ? ZZ_T_CPLX8 : ZZ_T_INVALID;
    case GF_BT_CHARACTER: return kind == 1 ? ZZ_T_CHAR : ZZ_T_INVALID;
    default: return ZZ_T_INVALID;
  }
}

zz_u32 gf_error_bits(std::uint32_t flags) {
  zz_u32 cw = zz_cw::EXTRA_BYTE | zz_cw::STANDARD_LAYOUT;
  // ERR= and IOSTAT= share one bit here; gf_set_result tells them apart again by the block's own
  // flags.
  if (flags & (gf_flag::ERR | gf_flag::IOSTAT)) cw |= zz_cw::ERR_OR_IOSTAT;
  if (flags & gf_flag::END) cw |= zz_cw::END;
  if (flags & gf_flag::EOR) cw |= zz_cw::EOR;
  return cw;
}

namespace {

// The library's text for its last error, without the line end, blank
// padded into the IOMSG= variable.
void store_message(gf_common* c) {
  if (c->iomsg == nullptr || c->iomsg_len <= 0) return;
  char text[1024];
  for__gerror(text, sizeof text - 1);
  // Terminating the last byte bounds strlen even when the message fills the buffer.
  text[sizeof text - 1] = '\0';
  std::size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  const std::size_t room = static_cast<std::size_t>(c->iomsg_len);
  if (n > room) n = room;
  std::memcpy(c->iomsg, text, n);
  std::memset(c->iomsg + n, ' ', room - n);
}

}  // namespace

void gf_set_result(gf_common* c, zz_i32 r) {
  if (r == 0) return;
  // Any nonzero result other than -1 and -2 counts as an error, whatever its sign.
  const std::uint32_t result = r == -1   ? gf_flag::RESULT_END
                               : r == -2 ? gf_flag::RESULT_EOR
                                         : gf_flag::RESULT_ERR;
  c->flags = (c->flags & ~gf_flag::RESULT_MASK) | result;
  if ((c->flags & gf_flag::IOSTAT) && c->iostat) *c->iostat = r;
  if (c->flags & gf_flag::IOMSG) store_message(c);
}
