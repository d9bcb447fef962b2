// The steps every data-transfer statement shares: acquiring the unit,
// copying the statement's specifier bits, the implicit connection, the
// per-item loop over the descriptor stream and the end of the statement.
#include "for_stmt.h"

#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_fmt.h"
#include "for_fmt_stmt.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_lub_internal.h"
#include "for_stmt_bits.h"

namespace {

void copy_statement_bits(LUB* lub, const for_stmt_kind& kind, std::uint32_t cw) {
  for__stmt_copy_bits(lub, kind.takes_eor_and_quiet, cw);
}

std::int32_t fail(for_io_fail f, LUB* lub) {
  return for__io_error(FOR_IOACT_END_STATEMENT, f.reported, f.returned, lub);
}

// Internal files: a WRITE puts the statement's scratch copy back into the
// variable, whether the statement ended normally or with an error.
void copy_back(const for_stmt_kind& kind, LUB* lub) {
  if (kind.internal_write && lub->int_var != nullptr)
    std::memcpy(lub->int_var, lub->buf, lub->int_var_len);
}

// The end-of-statement marker: the family finishes its record, the
// per-statement bits are cleared and the unit is released.
std::int32_t end_statement(const for_stmt_kind& kind, LUB* lub) {
  if (kind.finish) {
    for_io_fail f = kind.finish(lub);
    if (f.failed()) {
      copy_back(kind, lub);
      return fail(f, lub);
    }
  }
  copy_back(kind, lub);
  // An internal file's unit is zeroed before its next statement.
  if (kind.internal_name != nullptr)
    return static_cast<std::int16_t>(lub_release_internal() & 0xFFFFu);
  return for__stmt_release(lub);
}

// Inlined into each statement call, so that the one-item statement compiled
// code makes most runs from lookup to release in one frame.
[[gnu::always_inline]] inline std::int32_t process_items(const for_stmt_kind& kind, LUB* lub,
                                                         const std::uint8_t* desc,
                                                         const std::uint32_t* args) {
  for_item_reader rd(desc, args);
  for_item item;
  for (;;) {
    for_cond_t c = rd.next(&item);
    if (c != FOR_S_SUCCESS) {
      copy_back(kind, lub);
      return fail(for_io_failure(c), lub);
    }
    if (item.type == FOR_TYPE_END_CALL) return 0;
    if (item.type == FOR_TYPE_END_STMT) return end_statement(kind, lub);
    if (kind.item) {
      for_io_fail f = kind.item(lub, item);
      if (f.failed()) {
        copy_back(kind, lub);
        return fail(f, lub);
      }
    }
    // The reader has seen the end-of-statement marker after this item (the
    // one-item statement compiled code makes most): end here.
    if (item.ends_stmt) return end_statement(kind, lub);
  }
}

// Connection check and record preparation. False when one failed, with
// the statement's result in *result.
[[gnu::always_inline]] inline bool check_and_prepare(const for_stmt_kind& kind, LUB* lub,
                                                     const for_stmt_args& a,
                                                     std::int32_t* result) {
  for_io_fail f = kind.check ? kind.check(lub, a) : FOR_IO_OK;
  if (!f.failed() && kind.prepare) f = kind.prepare(lub, a);
  if (f.failed()) {
    copy_back(kind, lub);
    *result = fail(f, lub);
    return false;
  }
  return true;
}

// Connection check and record preparation, then the first batch.
[[gnu::always_inline]] inline std::int32_t run_first_batch(const for_stmt_kind& kind, LUB* lub,
                                                           const for_stmt_args& a,
                                                           const std::uint8_t* desc,
                                                           const std::uint32_t* args) {
  std::int32_t result = 0;
  if (!check_and_prepare(kind, lub, a, &result)) return result;
  return process_items(kind, lub, desc, args);
}

// Check, prepare, the statement's one item and its end.
[[gnu::always_inline]] inline std::int32_t run_one_item(const for_stmt_kind& kind, LUB* lub,
                                                        const for_stmt_args& a,
                                                        const for_item& item) {
  std::int32_t result = 0;
  if (!check_and_prepare(kind, lub, a, &result)) return result;
  if (kind.item) {
    for_io_fail f = kind.item(lub, item);
    if (f.failed()) {
      copy_back(kind, lub);
      return fail(f, lub);
    }
  }
  return end_statement(kind, lub);
}

// Looks up the unit of an external statement. Null when that failed, with
// the statement's result in *result.
[[gnu::always_inline]] inline LUB* look_up(const for_stmt_kind& kind, for_stmt_block* block,
                                           std::int32_t unit, std::uint32_t cw,
                                           std::int32_t* result) {
  // Unit -5 stands for an internal file: an external statement never names
  // it (and must not connect it to a file).
  if (unit == FOR_UNIT_INTERNAL) {
    *result = for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
    return nullptr;
  }
  LUB* lub = nullptr;
  for_cond_t c = lub_get(unit, &lub, block, kind.stmt_type);
  if (c != FOR_S_SUCCESS) {
    *result = for__lookup_error(c, unit, cw);
    return nullptr;
  }
  return lub;
}

// Copies the statement bits and connects the unit implicitly when needed.
// False when that failed, with the statement's result in *result.
[[gnu::always_inline]] inline bool take_unit(const for_stmt_kind& kind, LUB* lub,
                                             const for_stmt_args& a, std::int32_t* result) {
  copy_statement_bits(lub, kind, a.control_word);
  if (!(lub->status_flags & lub_status::CONNECTED)) {
    for__copy_option_bits(lub, a.control_word, a.extra);
    for_cond_t c = lub_connect_default(lub, kind.access, kind.status, kind.form);
    if (c != FOR_S_SUCCESS) {
      *result = for__io_error(FOR_IOACT_DISCARD, c, c, lub);
      return false;
    }
  }
  return true;
}

// Acquires the unit of an external statement, copies the statement bits and
// connects it implicitly when needed. Null when that failed, with the
// statement's result in *result.
[[gnu::always_inline]] inline LUB* acquire(const for_stmt_kind& kind, for_stmt_block* block,
                                           std::int32_t unit, const for_stmt_args& a,
                                           std::int32_t* result) {
  LUB* lub = look_up(kind, block, unit, a.control_word, result);
  return lub != nullptr && take_unit(kind, lub, a, result) ? lub : nullptr;
}

}  // namespace

std::int32_t for__stmt_continue(const for_stmt_kind& kind, LUB* lub, const for_stmt_args& a,
                                const std::uint8_t* desc, const std::uint32_t* args) {
  copy_statement_bits(lub, kind, a.control_word);
  return run_first_batch(kind, lub, a, desc, args);
}

std::int32_t for__stmt_start(const for_stmt_kind& kind, for_stmt_block* block, std::int32_t unit,
                             const for_stmt_args& a, const std::uint8_t* desc,
                             const std::uint32_t* args) {
  std::int32_t result = 0;
  LUB* lub = acquire(kind, block, unit, a, &result);
  if (lub == nullptr) return result;
  return run_first_batch(kind, lub, a, desc, args);
}

std::int32_t for__stmt_start_one(const for_stmt_kind& kind, for_stmt_block* block,
                                 std::int32_t unit, const for_stmt_args& a, const for_item& item) {
  std::int32_t result = 0;
  LUB* lub = look_up(kind, block, unit, a.control_word, &result);
  if (lub == nullptr) return result;
  return for__stmt_one_on(kind, lub, a, item);
}

std::int32_t for__stmt_one_on(const for_stmt_kind& kind, LUB* lub, const for_stmt_args& a,
                              const for_item& item) {
  std::int32_t result = 0;
  if (!take_unit(kind, lub, a, &result)) return result;
  return run_one_item(kind, lub, a, item);
}

namespace {

// The bytes an item's elements occupy, [*lo, *hi): a section's from its
// strides, which may be negative.
void item_extent(const for_item& it, std::uintptr_t* lo, std::uintptr_t* hi) {
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(it.addr);
  if (it.rank == 0) {
    *lo = base;
    *hi = base + static_cast<std::uintptr_t>(it.total_bytes());
    return;
  }
  std::int64_t below = 0, above = 0;
  for (int d = 0; d < it.rank; ++d) {
    const std::int32_t* dim = it.dims + 3 * d;
    const std::int64_t reach = (std::int64_t{dim[1]} - dim[0]) * dim[2];
    (reach < 0 ? below : above) += reach;
  }
  *lo = static_cast<std::uintptr_t>(static_cast<std::int64_t>(base) + below);
  *hi = static_cast<std::uintptr_t>(static_cast<std::int64_t>(base) + above + it.elem_len);
}

bool overlaps(std::uintptr_t lo, std::uintptr_t hi, const char* var, std::uint64_t bytes) {
  const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(var);
  return lo < hi && lo < v + bytes && v < hi;
}

// Whether the statement's format is text that lies in the variable.
bool text_overlaps(const for_stmt_args& a, const char* var, std::uint64_t bytes) {
  if (!(a.control_word & for_cw::FORMAT_TEXT) || a.format == nullptr) return false;
  const auto* text = static_cast<const for_fmt_text*>(a.format);
  const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(text->text);
  const std::uintptr_t hi = lo + static_cast<std::uint32_t>(text->length);
  return text->length > 0 && overlaps(lo, hi, var, bytes);
}

// Whether the statement may work in the variable itself: this call carries
// all its items (the stream ends with the end-of-statement marker), no
// item's storage overlaps the variable, and neither does a format given as
// text. Otherwise it works in a copy, so that what the items and the format
// hold is what they held when the statement began.
bool works_in_place(for_item_reader rd, const for_stmt_args& a, const char* var,
                    std::uint64_t bytes) {
  if (text_overlaps(a, var, bytes)) return false;
  for (;;) {
    for_item it;
    if (rd.next(&it) != FOR_S_SUCCESS || it.type == FOR_TYPE_END_CALL) return false;
    if (it.type == FOR_TYPE_END_STMT) return true;
    if (it.form == FOR_FORM_VALUE || it.count == 0) continue;   // a copy, or nothing
    std::uintptr_t lo, hi;
    item_extent(it, &lo, &hi);
    if (overlaps(lo, hi, var, bytes)) return false;
  }
}

// An internal file as its statement takes it: the variable, a CHARACTER
// scalar or array of at most 2**31 - 1 bytes, and its records.
struct internal_file {
  char* addr;
  std::uint32_t bytes;
  std::uint32_t rec_len;
  std::uint32_t records;
};

for_cond_t check_internal_file(const for_item& item, internal_file* file) {
  if (item.type != FOR_TYPE_CHARACTER || item.rank != 0) return FOR_S_INVARGFOR;
  const std::uint64_t bytes = item.total_bytes();
  if (bytes > 0x7FFFFFFFu || item.elem_len > 0x7FFFFFFFu) return FOR_S_INVARGFOR;
  *file = {item.addr, static_cast<std::uint32_t>(bytes), item.elem_len,
           static_cast<std::uint32_t>(item.count)};
  return FOR_S_SUCCESS;
}

// The scratch copy of the variable a statement works in when it cannot
// work in the variable itself; a WRITE copies it back at its end.
for_cond_t take_scratch_copy(LUB* lub, const internal_file& file) {
  void* copy = nullptr;
  for_cond_t c = lub_internal_scratch(file.bytes, &copy);
  if (c != FOR_S_SUCCESS) return c;
  if (file.bytes) std::memcpy(copy, file.addr, file.bytes);   // an empty file may have no address
  lub->buf = static_cast<std::uint8_t*>(copy);
  lub->int_var = file.addr;
  lub->int_var_len = file.bytes;
  return FOR_S_SUCCESS;
}

// The statement's bits on the zeroed unit -5 that lub_get_internal gives:
// connected, formatted and sequential, the error specifiers, the control
// word's EOR= and conversion bits, and its option bits when it has any.
void set_up_internal(LUB* lub, const for_stmt_kind& kind, const for_stmt_args& a) {
  const std::uint32_t cw = a.control_word;
  lub->status_flags = lub_status::CONNECTED | lub_status::FORMATTED | lub_status::SEQUENTIAL |
                      (cw & (for_cw::ERR_OR_IOSTAT | for_cw::END)) << 19;
  if (kind.takes_eor_and_quiet) {
    std::uint32_t mode = 0;
    if (cw & for_cw::EOR) mode |= lub_mode::EOR_PRESENT;
    if (cw & for_cw::QUIET_CONVERSION) mode |= lub_mode::QUIET_CONVERSION;
    lub->mode_flags = mode;
  }
  if ((cw & for_cw::OPTION_BITS) || a.extra) for__copy_option_bits(lub, cw, a.extra);
  lub->name = const_cast<char*>(kind.internal_name);   // a fixed text: name_len stays 0
}

// Takes the checked internal file into unit -5: its buffer (the variable,
// or a copy when `in_place` is false), record length and record count.
for_cond_t take_internal_file(LUB* lub, const internal_file& file, bool in_place) {
  if (in_place && file.bytes != 0) {
    lub->buf = reinterpret_cast<std::uint8_t*>(file.addr);   // int_var stays null: no copy back
  } else {
    for_cond_t c = take_scratch_copy(lub, file);
    if (c != FOR_S_SUCCESS) return c;
  }
  lub->buf_size = file.bytes;
  lub->rec_bytes = file.rec_len;
  lub->recl = static_cast<std::int32_t>(file.rec_len);
  lub->lis_width = static_cast<std::int16_t>(file.rec_len > 0x7FFF ? 0x7FFF : file.rec_len);
  lub->maxrec = static_cast<std::int32_t>(file.records);
  return FOR_S_SUCCESS;
}

// The one-item statement compiled code makes most, its item decoded once:
// the file, check and preparation, the item, the end of the statement.
std::int32_t run_one_internal(const for_stmt_kind& kind, LUB* lub, const for_stmt_args& a,
                              const internal_file& file, const for_item& item) {
  bool in_place = !text_overlaps(a, file.addr, file.bytes);
  if (in_place && item.form != FOR_FORM_VALUE && item.count != 0) {
    std::uintptr_t lo, hi;
    item_extent(item, &lo, &hi);
    in_place = !overlaps(lo, hi, file.addr, file.bytes);
  }
  for_cond_t c = take_internal_file(lub, file, in_place);
  if (c != FOR_S_SUCCESS) return fail(for_io_failure(c), lub);
  return run_one_item(kind, lub, a, item);
}

}  // namespace

constinit const LUB for__plain_internal_lub{};

namespace {

// The stream compiled code makes for such a statement, decoded as the item
// reader decodes it: the variable as a character scalar, the item by
// reference, the end-of-statement marker. False for any other stream.
bool take_plain_stream(const std::uint8_t* desc, const std::uint32_t* args, char** var,
                       std::uint32_t* len, for_item* it) {
  // Each byte is looked at only once the ones before it say it is there: a
  // stream may end right after the variable.
  if (desc[0] != FOR_TYPE_CHARACTER || desc[1] != FOR_FORM_CHAR) return false;
  const std::uint8_t code = desc[2];
  if (code >= 64) return false;
  const for_type_info& t = for__type_table[code];
  if (t.cls == FOR_CLASS_END_STMT || t.cls == FOR_CLASS_END_CALL || t.cls == FOR_CLASS_UNUSED)
    return false;
  const std::uint8_t form = desc[3];
  if (form != FOR_FORM_REF && form != FOR_FORM_REF_ALT) return false;
  if (desc[4] != FOR_TYPE_END_STMT) return false;
  const std::int32_t n = static_cast<std::int32_t>(args[0]);
  if (n <= 0) return false;
  *len = static_cast<std::uint32_t>(n);
  *var = reinterpret_cast<char*>(static_cast<std::uintptr_t>(args[1]));
  it->type = code;
  it->form = form;
  it->keyword = 0;
  it->rank = 0;
  it->ends_stmt = true;
  it->elem_len = t.size;
  it->count = 1;
  it->addr = reinterpret_cast<char*>(static_cast<std::uintptr_t>(args[2]));
  return true;
}

}  // namespace

bool for__stmt_internal_one(const for_stmt_args& a, const std::uint8_t* desc,
                            const std::uint32_t* args, for_internal_one* out) {
  char* var;
  std::uint32_t len;
  for_item& it = out->item;
  if (!take_plain_stream(desc, args, &var, &len, &it)) return false;
  std::uintptr_t lo, hi;
  item_extent(it, &lo, &hi);
  if (overlaps(lo, hi, var, len) || text_overlaps(a, var, len)) return false;
  out->var = var;
  out->len = len;
  out->site = (a.control_word & for_cw::FORMAT_TEXT)
                  ? for__fmt_kept_text_site(static_cast<const for_fmt_text*>(a.format))
                  : for__fmt_kept_site(a.format);
  return true;
}

std::int32_t for__stmt_start_internal(const for_stmt_kind& kind, for_stmt_block* block,
                                      const for_stmt_args& a, const std::uint8_t* desc,
                                      const std::uint32_t* args) {
  LUB* lub = nullptr;
  for_cond_t c = lub_get_internal(&lub, block, kind.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, FOR_UNIT_INTERNAL, a.control_word);
  set_up_internal(lub, kind, a);
  for_item_reader rd(desc, args);
  for_item item;
  internal_file file;
  c = rd.next(&item);
  if (c == FOR_S_SUCCESS) c = check_internal_file(item, &file);
  if (c != FOR_S_SUCCESS) return fail(for_io_failure(c), lub);
  // One item and the end of the statement: decoded once.
  for_item_reader rest = rd;
  if (rest.next(&item) == FOR_S_SUCCESS && item.ends_stmt)
    return run_one_internal(kind, lub, a, file, item);
  const bool in_place = file.bytes != 0 && works_in_place(rd, a, file.addr, file.bytes);
  c = take_internal_file(lub, file, in_place);
  if (c != FOR_S_SUCCESS) return fail(for_io_failure(c), lub);
  return run_first_batch(kind, lub, a, rd.desc(), rd.args());
}

std::int32_t for__stmt_items(const for_stmt_kind& kind, for_stmt_block* block,
                             const std::uint8_t* desc, const std::uint32_t* args) {
  return process_items(kind, block->lub, desc, args);
}
