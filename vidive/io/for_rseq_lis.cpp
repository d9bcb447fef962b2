// List-directed READ: statement start on external units and internal
// files, the records, the conversion of each value into its item, and the
// statement entries.
#include "for_rseq_lis.h"
#include "for_entries.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_cvt.h"
#include "for_cvt_real_in.h"
#include "for_fmt_stmt.h"
#include "for_get.h"
#include "for_lub.h"
#include "for_io_error.h"
#include "for_stmt.h"
#include "for_stmt_bits.h"
#include "for_wseq_lis.h"
#include "io/for_rseq_lis_scan.h"

static_assert(sizeof(lis_in_state) <= FOR_FMT_BLOCK_SIZE - 8,
              "the last two words of the block belong to the unit table");

lis_in_state* lis_in_state_of(LUB* lub) { return static_cast<lis_in_state*>(lub->stmt_state); }

namespace {

constexpr for_io_fail conversion_error() { return for_io_failure(FOR_S_INPCONERR); }

// ---- The token buffer ----------------------------------------------------------
//
// A statement takes one only when a value needs it (a quoted string or a
// complex constant); the end of the statement gives it back, and the
// entries do when the call they made ended the statement with an error.
// One buffer per thread is kept for the next statement.

// The library is loaded with the program, so its thread-local words can use
// the static model: one segment-relative load instead of a call per access.
#define LIS_TLS thread_local __attribute__((tls_model("initial-exec")))
LIS_TLS char* t_spare_buf = nullptr;

for_cond_t take_token_buf(char** out) {
  if (t_spare_buf != nullptr) {
    *out = t_spare_buf;
    t_spare_buf = nullptr;
    return FOR_S_SUCCESS;
  }
  void* p = nullptr;
  for_cond_t c = for__get_vm(LIS_TOKEN_BUF, 0, &p);
  *out = static_cast<char*>(p);
  return c;
}

void give_back_token_buf(char* buf) {
  if (buf == nullptr || buf == t_spare_buf) return;
  if (t_spare_buf == nullptr) t_spare_buf = buf;
  else for__free_vm(buf);
}

bool statement_over(const for_stmt_block* block, std::int32_t result) {
  return result != 0 || block->lub == nullptr;
}

// ---- Records ---------------------------------------------------------------------

void set_record_start(lis_in_state* st) { st->flags |= lis_in::RECORD_START; }

// Internal files: record `index`, unless the records are used up or it
// begins with a NUL byte (both the end of the file).
bool enter_internal_record(LUB* lub, lis_in_state* st, std::uint32_t index) {
  if (index >= static_cast<std::uint32_t>(lub->maxrec)) return false;
  std::uint8_t* start = lub->buf + static_cast<std::size_t>(index) * lub->rec_bytes;
  if (lub->rec_bytes > 0 && start[0] == 0) return false;
  st->record = index;
  lub->cur = start;
  lub->rec_end = start + lub->rec_bytes;
  set_record_start(st);
  return true;
}

// An internal file that has no record left: an end of file that is
// returned as "input statement requires too much data".
for_io_fail internal_end_of_file(LUB* lub, lis_in_state* st) {
  st->no_record = 1;
  lub->cur = lub->rec_end;
  return {FOR_S_ENDDURREA, FOR_S_INPSTAREQ};
}

// External units: the record layer's next record, counted in recno.
for_io_fail read_external_record(LUB* lub, lis_in_state* st) {
  for_cond_t c = get_record(lub);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  set_record_start(st);
  return FOR_IO_OK;
}

}  // namespace

for_io_fail lis_token_buf(lis_in_state* st, char** out) {
  if (st->token_buf == nullptr) {
    for_cond_t c = take_token_buf(&st->token_buf);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    if (st->taken != nullptr) *st->taken = st->token_buf;
  }
  *out = st->token_buf;
  return FOR_IO_OK;
}

for_io_fail lis_next_record(LUB* lub, lis_in_state* st) {
  if (!st->internal) return read_external_record(lub, st);
  if (st->no_record || !enter_internal_record(lub, st, st->record + 1))
    return internal_end_of_file(lub, st);
  return FOR_IO_OK;
}

namespace {

// ---- Storing values ----------------------------------------------------------------

void store_bits(char* p, std::uint32_t size, std::uint64_t v) { std::memcpy(p, &v, size); }

bool signed_fits(std::int64_t v, std::uint32_t size) {
  if (size >= 8) return true;
  const std::int64_t lim = std::int64_t{1} << (size * 8 - 1);
  return v >= -lim && v < lim;
}

bool unsigned_fits(std::uint64_t v, std::uint32_t size) {
  return size >= 8 || v < (std::uint64_t{1} << (size * 8));
}

// The logical token's value: true is -1, false 0.
std::int64_t logical_value(const lis_in_state* st) {
  std::int32_t v = 0;
  cvt_text_to_boolean(st->tok, static_cast<std::int32_t>(st->tok_len), 0x4000000, &v);
  return v;
}

// The numeric token with a point or exponent as a REAL(8), truncated toward
// zero into an integer of `size` bytes. A value that does not fit is a
// conversion error and leaves 0.
for_io_fail store_truncated(const lis_in_state* st, char* p, std::uint32_t size, bool is_unsigned) {
  double x = 0;
  std::int32_t s = cvt_text_to_ieee_t(st->tok, static_cast<std::int32_t>(st->tok_len), 0, 0, 0, &x);
  const double t = std::trunc(x);
  const double span = std::ldexp(1.0, static_cast<int>(size * 8) - (is_unsigned ? 0 : 1));
  const bool fits = is_unsigned ? (t >= 0 && t < span) : (t >= -span && t < span);
  if (s != 0 || !fits) {
    store_bits(p, size, 0);
    return conversion_error();
  }
  store_bits(p, size, is_unsigned ? static_cast<std::uint64_t>(t)
                                  : static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
  return FOR_IO_OK;
}

// An integer token into an integer or logical item of `size` bytes.
for_io_fail store_integer(const lis_in_state* st, char* p, std::uint32_t size, bool is_unsigned) {
  const std::int32_t len = static_cast<std::int32_t>(st->tok_len);
  std::uint64_t bits = 0;
  bool ok;
  if (is_unsigned) {
    ok = cvt_text_to_unsigned64(st->tok, len, 10, 0, &bits) == 0 && unsigned_fits(bits, size);
  } else {
    std::int64_t v = 0;
    ok = cvt_text_to_integer64(st->tok, len, 0, &v) == 0 && signed_fits(v, size);
    bits = static_cast<std::uint64_t>(v);
  }
  store_bits(p, size, ok ? bits : 0);
  return ok ? FOR_IO_OK : conversion_error();
}

// Integer and logical items: an integer token by its value, a number with a
// point or exponent truncated, a logical token as -1 or 0.
for_io_fail to_integer(const lis_in_state* st, char* p, std::uint32_t size, bool is_unsigned) {
  const std::uint32_t f = st->flags;
  if (f & lis_in::LOGICAL) {
    store_bits(p, size, static_cast<std::uint64_t>(logical_value(st)));
    return FOR_IO_OK;
  }
  if (f & lis_in::INTEGER) return store_integer(st, p, size, is_unsigned);
  if (f & lis_in::NUMERIC) return store_truncated(st, p, size, is_unsigned);
  return conversion_error();
}

// One real value of `size` bytes (4 or 8) from a numeric text.
for_io_fail real_from_text(const char* text, std::uint32_t len, std::int32_t d, char* p,
                           std::uint32_t size) {
  std::int32_t s;
  if (size == 4) {
    std::uint32_t bits = 0;
    s = cvt__text_to_real4(text, static_cast<std::int32_t>(len), 0, d, 0, &bits);
    std::memcpy(p, &bits, 4);
  } else {
    std::uint64_t bits = 0;
    s = cvt__text_to_real8(text, static_cast<std::int32_t>(len), 0, d, 0, &bits);
    std::memcpy(p, &bits, 8);
  }
  return (s == CVT_RIN_NORMAL || s == CVT_RIN_NAN || s == CVT_RIN_INFINITY) ? FOR_IO_OK
                                                                            : conversion_error();
}

// The same for a number the scanner has read as a plain field.
for_io_fail real_from_plain(const cvt_rin::plain_field& f, std::int32_t d, char* p,
                            std::uint32_t size) {
  std::int32_t s;
  if (size == 4) {
    std::uint32_t bits = 0;
    s = cvt_rin::plain_to_real4(f, d, &bits);
    std::memcpy(p, &bits, 4);
  } else {
    std::uint64_t bits = 0;
    s = cvt_rin::plain_to_real8(f, d, &bits);
    std::memcpy(p, &bits, 8);
  }
  return (s == CVT_RIN_NORMAL || s == CVT_RIN_NAN || s == CVT_RIN_INFINITY) ? FOR_IO_OK
                                                                            : conversion_error();
}

// d of the field table, given to the conversion only when the token has a
// decimal point.
std::int32_t digits_for(const LUB* lub, const lis_in_state* st, std::uint8_t type) {
  if (!(st->flags & lis_in::POINT)) return 0;
  return for__lis_field(type, lub->option_flags & lub_option::LIST_COMPAT).d;
}

// Real items: a number, the real part of a complex constant, or a logical
// token as -1.0 or 0.0.
for_io_fail to_real(const LUB* lub, const lis_in_state* st, std::uint8_t type, char* p,
                    std::uint32_t size) {
  const std::uint32_t f = st->flags;
  // d counts only for a number without a point, and such a number gets none.
  if (f & lis_in::PLAIN) return real_from_plain(st->plain, 0, p, size);
  if (f & (lis_in::NUMERIC | lis_in::COMPLEX))
    return real_from_text(st->tok, st->tok_len, digits_for(lub, st, type), p, size);
  if (f & lis_in::LOGICAL) {
    const double v = logical_value(st) ? -1.0 : 0.0;
    if (size == 4) {
      const float v4 = static_cast<float>(v);
      std::memcpy(p, &v4, 4);
    } else {
      std::memcpy(p, &v, 8);
    }
    return FOR_IO_OK;
  }
  return conversion_error();
}

for_io_fail to_complex(const lis_in_state* st, char* p, std::uint32_t part) {
  if (!(st->flags & lis_in::COMPLEX)) return conversion_error();
  for_io_fail f = real_from_text(st->tok, st->tok_len, 0, p, part);
  return f.failed() ? f : real_from_text(st->im, st->im_len, 0, p + part, part);
}

// CHARACTER items take the leftmost characters, padded with blanks.
for_io_fail to_character(const lis_in_state* st, char* p, std::uint32_t len) {
  if (!(st->flags & lis_in::CHARACTER)) return for_io_failure(FOR_S_LISIOSYN);
  const std::uint32_t n = st->tok_len < len ? st->tok_len : len;
  std::memcpy(p, st->tok, n);
  std::memset(p + n, ' ', len - n);
  return FOR_IO_OK;
}

// The current value into one element of the item.
for_io_fail convert(const LUB* lub, const lis_in_state* st, const for_item& it, char* p) {
  const for_type_info& t = for_type(it.type);
  switch (t.cls) {
    case FOR_CLASS_INTEGER: return to_integer(st, p, t.size, false);
    case FOR_CLASS_UNSIGNED: return to_integer(st, p, t.size, true);
    case FOR_CLASS_LOGICAL: return to_integer(st, p, t.size, false);
    case FOR_CLASS_REAL:
      if (it.type == FOR_TYPE_REAL4 || it.type == FOR_TYPE_REAL8)
        return to_real(lub, st, it.type, p, t.size);
      return conversion_error();
    case FOR_CLASS_COMPLEX:
      if (it.type == FOR_TYPE_COMPLEX4 || it.type == FOR_TYPE_COMPLEX4_ALT ||
          it.type == FOR_TYPE_COMPLEX8 || it.type == FOR_TYPE_COMPLEX8_ALT)
        return to_complex(st, p, it.elem_len / 2);
      return conversion_error();
    case FOR_CLASS_CHARACTER: return to_character(st, p, it.elem_len);
    default: return conversion_error();
  }
}

// ---- Protocol routines ----------------------------------------------------------------

// The next value into the element at p; a null value leaves it as it is.
// *stop is set by a slash: every remaining item keeps its value.
for_io_fail read_element(LUB* lub, lis_in_state* st, const for_item& it, char* p, bool* stop) {
  for_io_fail f = lis_next_value(lub, st, it.type);
  if (f.failed()) return f;
  if (st->flags & lis_in::SLASH) {
    *stop = true;
    return FOR_IO_OK;
  }
  if (st->flags & lis_in::NULL_VALUE) return FOR_IO_OK;
  f = convert(lub, st, it, p);
  if (f.failed()) return f;
  st->flags &= ~lis_in::RECORD_START;
  return FOR_IO_OK;
}

for_io_fail lis_item(LUB* lub, const for_item& it) {
  lis_in_state* st = lis_in_state_of(lub);
  if (st->flags & lis_in::SLASH) return FOR_IO_OK;
  bool stop = false;
  if (it.rank == 0 && it.count == 1) return read_element(lub, st, it, it.addr, &stop);
  for_item_elements elems(it);
  while (char* p = elems.next()) {
    for_io_fail f = read_element(lub, st, it, p, &stop);
    if (f.failed() || stop) return f;
  }
  return FOR_IO_OK;
}

// The statement state at the front of stmt_state, zeroed; the entry's slot
// for a token buffer. A formatted unit normally has its block from OPEN; a unit without
// one gets it here, filed as its formatted-statement block so that CLOSE
// frees it.
for_cond_t zero_state(LUB* lub, const for_stmt_args& a) {
  if (lub->stmt_state == nullptr) {
    if (lub_new_formatted_block(lub) != FOR_S_SUCCESS) return FOR_S_INSVIRMEM;
  }
  lis_in_state* st = lis_in_state_of(lub);
  // Every field but the plain digits, which a value sets before they are read.
  st->lub = lub;
  st->flags = 0;
  st->repeat_left = 0;
  st->token_buf = nullptr;
  st->taken = a.taken;
  st->tok = st->im = nullptr;
  st->tok_len = st->im_len = 0;
  st->record = st->internal = st->sep_owed = st->no_record = 0;
  return FOR_S_SUCCESS;
}

for_io_fail lis_prepare_internal(LUB* lub, const for_stmt_args& a) {
  for_cond_t c = zero_state(lub, a);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  lis_in_state* st = lis_in_state_of(lub);
  st->internal = 1;
  if (!enter_internal_record(lub, st, 0)) {
    st->no_record = 1;
    lub->cur = lub->rec_end = lub->buf;
  }
  return FOR_IO_OK;
}

// KEYED access reports 258, a unit that is not FORMATTED 257; both return 31.
for_io_fail lis_check(LUB* lub, const for_stmt_args&) {
  const std::uint32_t s = lub->status_flags;
  if (s & lub_status::KEYED) return {FOR_S_DIRIOKEY, FOR_S_MIXFILACC};
  if (!(s & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

// A record that a non-advancing READ left open is continued where it
// stopped; otherwise the statement reads its first record now, so that a
// READ without items still passes over one record.
for_io_fail lis_prepare(LUB* lub, const for_stmt_args& a) {
  for_cond_t c = zero_state(lub, a);
  if (c != FOR_S_SUCCESS) return for_io_failure(c);
  lis_in_state* st = lis_in_state_of(lub);
  for_shared_file* sf = lub->share;
  if (sf != nullptr && sf->in_record_open) {
    sf->in_record_open = 0;
    return FOR_IO_OK;
  }
  return read_external_record(lub, st);
}

// End of statement: the token buffer goes back, and the entry's slot no
// longer holds it.
for_io_fail lis_finish(LUB* lub) {
  lis_in_state* st = lis_in_state_of(lub);
  give_back_token_buf(st->token_buf);
  st->token_buf = nullptr;
  if (st->taken != nullptr) *st->taken = nullptr;
  return FOR_IO_OK;
}

constexpr for_stmt_kind kExternal = {FOR_STMT_READ, FOR_ACC_SEQUENTIAL, FOR_STAT_OLD,
                                     FOR_FORM_FORMATTED, true, nullptr, false,
                                     lis_check, lis_prepare, lis_item, lis_finish};
constexpr for_stmt_kind kInternal = {FOR_STMT_READ, 0, 0, 0, true, "Internal List-Directed Read",
                                     false, nullptr, lis_prepare_internal, lis_item, lis_finish};

// The entries give back a token buffer their slot still holds when the call
// ended the statement. The slot is read once the call has returned: the
// statement may have filled it.
std::int32_t after_start(for_stmt_block* block, std::int32_t result, void* taken) {
  if (statement_over(block, result)) give_back_token_buf(static_cast<char*>(taken));
  return result;
}

std::int32_t run_items(const for_stmt_kind& kind, for_stmt_block* block, const std::uint8_t* desc,
                       const std::uint32_t* args) {
  LUB* lub = block->lub;
  void* taken = nullptr;
  if (lub != nullptr) {
    lis_in_state* st = lis_in_state_of(lub);
    taken = st->token_buf;
    st->taken = &taken;
  }
  const std::int32_t result = for__stmt_items(kind, block, desc, args);
  return after_start(block, result, taken);
}

// ---- The one-item statement ----------------------------------------------------
//
// READ (u, *) x of one scalar REAL(4) or REAL(8), the list-directed read
// compiled code makes most: when the next line lies whole in the bytes
// read ahead and begins, after blanks, with a plain number that converts
// cleanly, carried out from the lookup to the release in one piece,
// leaving the unit as the general path would (the record taken and
// counted, positioned after the value and its separator). Anything else
// goes the general way before anything changed.

// fin_flags bit 0: a non-advancing READ left its record open.
constexpr std::uint32_t kRecordOpen = 1u << 0;

bool one_real_unit(const LUB* lub) {
  constexpr std::uint32_t kOn = lub_status::CONNECTED | lub_status::FORMATTED;
  if ((lub->status_flags & (kOn | lub_status::DIRECT | lub_status::KEYED)) != kOn ||
      (lub->fin_flags & kRecordOpen))
    return false;
  return lub->share == nullptr || !lub->share->in_record_open;
}

bool one_real_item(const for_item& it) {
  return it.rank == 0 && it.count == 1 && (it.type == FOR_TYPE_REAL4 || it.type == FOR_TYPE_REAL8);
}

std::int32_t read_one(for_stmt_block* block, std::int32_t unit, const for_stmt_args& a,
                      const for_item& it) {
  if (unit == FOR_UNIT_INTERNAL) return for__stmt_start_one(kExternal, block, unit, a, it);
  LUB* lub = nullptr;
  const for_cond_t c = lub_get(unit, &lub, block, kExternal.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, a.control_word);
  for__stmt_copy_bits(lub, kExternal.takes_eor_and_quiet, a.control_word);
  std::uint8_t *first, *last, *next;
  cvt_rin::plain_field f;
  const std::uint8_t* after = nullptr;
  alignas(8) char value[8];
  const std::uint32_t size = it.type == FOR_TYPE_REAL8 ? 8 : 4;
  if (!one_real_item(it) || !one_real_unit(lub) || !for__get_peek_line(lub, &first, &last, &next) ||
      (after = lis_plain_value(first, last, &f)) == nullptr ||
      real_from_plain(f, 0, value, size).failed())
    return for__stmt_one_on(kExternal, lub, a, it);
  for__get_take_line(lub, first, last, next);
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  lub->cur = const_cast<std::uint8_t*>(after);
  std::memcpy(it.addr, value, size);
  return for__stmt_release(lub);
}

}  // namespace

FOR_EXPORT std::int32_t for_read_seq_lis(for_stmt_block* block, std::int32_t unit,
                                         std::uint32_t control_word, const std::uint8_t* desc,
                                         const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  void* taken = nullptr;
  for_stmt_args a = for__stmt_args(block, control_word, extra);
  a.taken = &taken;
  // The call runs before `taken` is read: the statement may fill it.
  for_item one;
  const std::int32_t result = for__fmt_one_item(desc, args, &one)
                                  ? read_one(block, unit, a, one)
                                  : for__stmt_start(kExternal, block, unit, a, desc, args);
  return after_start(block, result, taken);
}

FOR_EXPORT std::int32_t for_read_seq_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args) {
  return run_items(kExternal, block, desc, args);
}

FOR_EXPORT std::int32_t for_read_int_lis(for_stmt_block* block, std::uint32_t control_word,
                                         const std::uint8_t* desc, const std::uint32_t* args,
                                         ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  void* taken = nullptr;
  for_stmt_args a = for__stmt_args(block, control_word, extra);
  a.taken = &taken;
  const std::int32_t result = for__stmt_start_internal(kInternal, block, a, desc, args);
  return after_start(block, result, taken);
}

FOR_EXPORT std::int32_t for_read_int_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args) {
  return run_items(kInternal, block, desc, args);
}
