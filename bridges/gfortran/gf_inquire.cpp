// INQUIRE by unit and by file: the result variables named in gfortran's
// parameter block become the items of the library's keyword list, and the
// library answers every one of them.
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

// gfortran's INQUIRE block: after the common part, pointers to the result
// variables, each text result with its length.
constexpr std::size_t kFileAt = 56, kFileLenAt = 60, kFlags2At = 192;
constexpr std::uint32_t kFileFlag = 1u << 14;
constexpr std::uint32_t kFlags2Present = 1u << 31;

enum class answer : std::uint8_t { text, int4, int8, logical };

struct result_spec {
  std::uint8_t bit;      // presence bit in the flags
  zz_u8 keyword;         // the library's keyword code
  answer kind;
  std::uint16_t at;      // offset of the variable's address
  std::uint16_t len_at;  // offset of a text variable's length
};

constexpr result_spec kResults[] = {
    {7, 27, answer::logical, 28, 0},    // EXIST
    {8, 35, answer::logical, 32, 0},    // OPENED
    {9, 33, answer::int4, 36, 0},       // NUMBER
    {10, 29, answer::logical, 40, 0},   // NAMED
    {11, 31, answer::int8, 44, 0},      // NEXTREC
    {12, 21, answer::int8, 48, 0},      // RECL
    {15, 2, answer::text, 68, 64},      // ACCESS
    {16, 15, answer::text, 72, 76},     // FORM
    {17, 6, answer::text, 84, 80},      // BLANK
    {18, 61, answer::text, 88, 92},     // POSITION
    {19, 58, answer::text, 100, 96},    // ACTION
    {20, 59, answer::text, 104, 108},   // DELIM
    {21, 60, answer::text, 116, 112},   // PAD
    {22, 43, answer::text, 120, 124},   // NAME
    {23, 45, answer::text, 132, 128},   // SEQUENTIAL
    {24, 37, answer::text, 136, 140},   // DIRECT
    {25, 39, answer::text, 148, 144},   // FORMATTED
    {26, 47, answer::text, 152, 156},   // UNFORMATTED
    {27, 62, answer::text, 164, 160},   // READ
    {28, 64, answer::text, 168, 172},   // WRITE
    {29, 63, answer::text, 180, 176},   // READWRITE
    {30, 52, answer::text, 184, 188},   // CONVERT
};

// POS= (bit 13) and every specifier of the second flags word (ASYNCHRONOUS,
// DECIMAL, ENCODING, ROUND, SIGN, PENDING, SIZE, ID, STREAM) have no
// keyword in the library.
constexpr std::uint32_t kUnanswered = 1u << 13;

template <typename T>
T field(const void* p, std::size_t at) {
  T v;
  std::memcpy(&v, static_cast<const char*>(p) + at, sizeof v);
  return v;
}

void add_result(gf_batch* b, const void* p, const result_spec& s) {
  void* var = field<void*>(p, s.at);
  switch (s.kind) {
    case answer::text:
      b->chars(static_cast<char*>(var),
               static_cast<std::uint32_t>(field<std::int32_t>(p, s.len_at)));
      break;
    case answer::int4: b->ref(ZZ_T_INT4, var); break;
    case answer::int8: b->ref(ZZ_T_INT8, var); break;
    case answer::logical: b->ref(ZZ_T_LOG4, var); break;
  }
  b->keyword(s.keyword);
}

// The library's true is -1; gfortran's code expects 1.
void normalize_logicals(const void* p, std::uint32_t flags) {
  for (const result_spec& s : kResults) {
    if (s.kind != answer::logical || !(flags & (1u << s.bit))) continue;
    std::int32_t* var = field<std::int32_t*>(p, s.at);
    *var = *var != 0 ? 1 : 0;
  }
}

constexpr zz_u8 KW_FILE = 13, KW_NONE = 0;

}  // namespace

GF_EXPORT void _gfortran_st_inquire(gf_common* c) {
  const std::uint32_t f = c->flags;
  c->flags &= ~gf_flag::RESULT_MASK;
  gf_batch b;
  zz_i32 unit = c->unit;
  if (f & kFileFlag) {
    unit = -1;   // INQUIRE by file
    b.chars(field<const char*>(c, kFileAt),
            static_cast<std::uint32_t>(field<std::int32_t>(c, kFileLenAt)));
    b.keyword(KW_FILE);
  }
  for (const result_spec& s : kResults)
    if (f & (1u << s.bit)) add_result(&b, c, s);
  if ((f & kUnanswered) || ((f & kFlags2Present) && field<std::uint32_t>(c, kFlags2At) != 0)) {
    b.value(ZZ_T_INT4, 0);
    b.keyword(KW_NONE);   // answered with "invalid argument"
  }
  b.end(ZZ_T_END);
  zz_stmt_block blk{};
  const zz_u32 cw = gf_error_bits(f) & ~zz_cw::EXTRA_BYTE;
  const zz_i32 r = for_inquire(&blk, unit, cw, b.desc(), b.args());
  if (r == 0) normalize_logicals(c, f);
  gf_set_result(c, r);
}
