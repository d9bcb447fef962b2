// OPEN and CLOSE: the specifiers of gfortran's parameter block become the
// library's keyword list; the library translates and checks every value.
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

// Keyword codes of the library's OPEN and CLOSE lists.
enum : zz_u8 {
  KW_ACCESS = 2,
  KW_BLANK = 6,
  KW_DISPOSE = 12,
  KW_FILE = 13,
  KW_FORM = 15,
  KW_STATUS = 26,
  KW_CONVERT = 52,
  KW_ACTION = 58,
  KW_DELIM = 59,
  KW_PAD = 60,
  KW_POSITION = 61,
  KW_RECL_BYTES = 65,   // gfortran's RECL= counts bytes for every form
  KW_NONE = 0,          // a specifier the library has no keyword for
};

struct char_spec {
  std::uint32_t flag;
  zz_u8 keyword;
  std::size_t text_at, len_at;   // offsets in gf_open
};

constexpr char_spec kCharSpecs[] = {
    {gf_open_flag::FILE, KW_FILE, offsetof(gf_open, file), offsetof(gf_open, file_len)},
    {gf_open_flag::STATUS, KW_STATUS, offsetof(gf_open, status), offsetof(gf_open, status_len)},
    {gf_open_flag::ACCESS, KW_ACCESS, offsetof(gf_open, access), offsetof(gf_open, access_len)},
    {gf_open_flag::FORM, KW_FORM, offsetof(gf_open, form), offsetof(gf_open, form_len)},
    {gf_open_flag::BLANK, KW_BLANK, offsetof(gf_open, blank), offsetof(gf_open, blank_len)},
    {gf_open_flag::POSITION, KW_POSITION, offsetof(gf_open, position),
     offsetof(gf_open, position_len)},
    {gf_open_flag::ACTION, KW_ACTION, offsetof(gf_open, action), offsetof(gf_open, action_len)},
    {gf_open_flag::DELIM, KW_DELIM, offsetof(gf_open, delim), offsetof(gf_open, delim_len)},
    {gf_open_flag::PAD, KW_PAD, offsetof(gf_open, pad), offsetof(gf_open, pad_len)},
    {gf_open_flag::CONVERT, KW_CONVERT, offsetof(gf_open, convert), offsetof(gf_open, convert_len)},
};

// Specifiers of later standards the library has no keyword for. Their
// default values change nothing and are dropped; any other value goes to
// the library as an unknown keyword, which it answers with "invalid
// argument".
struct default_spec {
  std::uint32_t flag;
  std::size_t text_at, len_at;
  const char* default_value;
};

constexpr default_spec kDefaultOnly[] = {
    {gf_open_flag::DECIMAL, offsetof(gf_open, decimal), offsetof(gf_open, decimal_len), "POINT"},
    {gf_open_flag::ENCODING, offsetof(gf_open, encoding), offsetof(gf_open, encoding_len),
     "DEFAULT"},
    {gf_open_flag::SIGN, offsetof(gf_open, sign), offsetof(gf_open, sign_len), "PROCESSOR_DEFINED"},
    {gf_open_flag::ASYNCHRONOUS, offsetof(gf_open, asynchronous),
     offsetof(gf_open, asynchronous_len), "NO"},
};

template <typename T>
T field(const gf_open* p, std::size_t at) {
  T v;
  std::memcpy(&v, reinterpret_cast<const char*>(p) + at, sizeof v);
  return v;
}

bool is_value(const char* text, std::int32_t len, const char* want) {
  std::int32_t n = len;
  while (n > 0 && text[n - 1] == ' ') --n;
  if (static_cast<std::size_t>(n) != std::strlen(want)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != want[i]) return false;
  }
  return true;
}

void add_open_specifiers(gf_batch* b, const gf_open* p) {
  const std::uint32_t f = p->common.flags;
  for (const char_spec& s : kCharSpecs) {
    if (!(f & s.flag)) continue;
    const std::int32_t len = field<std::int32_t>(p, s.len_at);
    b->chars(field<const char*>(p, s.text_at), static_cast<std::uint32_t>(len));
    b->keyword(s.keyword);
  }
  if (f & gf_open_flag::RECL) {
    // A length beyond 32 bits becomes 0, which the library refuses.
    const std::int64_t recl = p->recl_in;
    b->value(ZZ_T_INT4, recl >= 0 && recl <= 0x7FFFFFFF ? static_cast<std::uint32_t>(recl) : 0);
    b->keyword(KW_RECL_BYTES);
  }
  for (const default_spec& s : kDefaultOnly) {
    if (!(f & s.flag)) continue;
    const char* text = field<const char*>(p, s.text_at);
    const std::int32_t len = field<std::int32_t>(p, s.len_at);
    if (is_value(text, len, s.default_value)) continue;
    b->chars(text, static_cast<std::uint32_t>(len));
    b->keyword(KW_NONE);
  }
  // ROUND= needs a rounding mode the library does not have.
  if (f & gf_open_flag::ROUND) {
    b->value(ZZ_T_INT4, 0);
    b->keyword(KW_NONE);
  }
}

}  // namespace

GF_EXPORT void _gfortran_st_open(gf_open* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  gf_batch b;
  add_open_specifiers(&b, p);
  b.end(ZZ_T_END);
  // NEWUNIT=: the library picks a unit no unit uses (a large positive
  // number), given to the program once the OPEN succeeded.
  const bool new_unit = (p->common.flags & gf_open_flag::NEWUNIT) != 0;
  const zz_i32 unit = new_unit ? for_newunit() : p->common.unit;
  zz_stmt_block blk{};
  const zz_i32 r = for_open(&blk, unit, gf_error_bits(p->common.flags), b.desc(), b.args(),
                            ZZ_EXTRA_BUFFERED_DEFAULT);
  if (new_unit && r == 0) *p->newunit = unit;
  gf_set_result(&p->common, r);
}

GF_EXPORT void _gfortran_st_close(gf_close* p) {
  p->common.flags &= ~gf_flag::RESULT_MASK;
  gf_batch b;
  if (p->common.flags & gf_close_flag::STATUS) {
    b.chars(p->status, static_cast<std::uint32_t>(p->status_len));
    b.keyword(KW_DISPOSE);
  }
  b.end(ZZ_T_END);
  zz_stmt_block blk{};
  // CLOSE takes no extra option byte.
  const zz_u32 cw = gf_error_bits(p->common.flags) & ~zz_cw::EXTRA_BYTE;
  const zz_i32 r = for_close(&blk, p->common.unit, cw, b.desc(), b.args());
  gf_set_result(&p->common, r);
}
