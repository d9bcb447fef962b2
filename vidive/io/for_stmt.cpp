// The steps every data-transfer statement shares: acquiring the unit,
// copying the statement's specifier bits, the implicit connection, the
// per-item loop over the descriptor stream and the end of the statement.
#include "for_stmt.h"

#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_fmt.h"
#include "for_io_error.h"
#include "for_lub.h"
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
  if (!take_unit(kind, lub, a, &result) || !check_and_prepare(kind, lub, a, &result))
    return result;
  if (kind.item) {
    for_io_fail f = kind.item(lub, item);
    if (f.failed()) {
      copy_back(kind, lub);
      return fail(f, lub);
    }
  }
  return end_statement(kind, lub);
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

// Whether the statement may work in the variable itself: this call carries
// all its items (the stream ends with the end-of-statement marker), no
// item's storage overlaps the variable, and neither does a format given as
// text. Otherwise it works in a copy, so that what the items and the format
// hold is what they held when the statement began.
bool works_in_place(for_item_reader rd, const for_stmt_args& a, const char* var,
                    std::uint64_t bytes) {
  if ((a.control_word & for_cw::FORMAT_TEXT) && a.format != nullptr) {
    const auto* text = static_cast<const for_fmt_text*>(a.format);
    const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(text->text);
    if (text->length > 0 && overlaps(lo, lo + static_cast<std::uint32_t>(text->length), var, bytes))
      return false;
  }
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

// The scratch copy of the variable a statement works in when it cannot
// work in the variable itself; a WRITE copies it back at its end.
for_cond_t take_scratch_copy(LUB* lub, const for_item& file, std::uint32_t bytes) {
  void* copy = nullptr;
  bool owned = false;
  for_cond_t c = lub_internal_scratch(bytes, &copy, &owned);
  if (c != FOR_S_SUCCESS) return c;
  if (bytes) std::memcpy(copy, file.addr, bytes);   // an empty file may have no address
  if (owned) {
    char* block = static_cast<char*>(lub->formatted_block);
    std::uint32_t flags;
    std::memcpy(block + FOR_FMT_BLOCK_IBUF_OFFSET, &copy, sizeof copy);
    std::memcpy(&flags, block + FOR_FMT_BLOCK_LAST_OFFSET, sizeof flags);
    flags |= FOR_FMT_BLOCK_FREE_IBUF;
    std::memcpy(block + FOR_FMT_BLOCK_LAST_OFFSET, &flags, sizeof flags);
  }
  lub->buf = static_cast<std::uint8_t*>(copy);
  lub->int_var = file.addr;
  lub->int_var_len = bytes;
  return FOR_S_SUCCESS;
}

// Takes the internal file, the first item of the batch, into a fresh
// unit -5: its buffer (the variable or a copy), record length and record
// count. `rest` reads the items after it.
for_cond_t take_internal_file(LUB* lub, const for_stmt_kind& kind, const for_item& file,
                              const for_item_reader& rest, const for_stmt_args& a) {
  if (file.type != FOR_TYPE_CHARACTER || file.rank != 0) return FOR_S_INVARGFOR;
  const std::uint64_t bytes = file.total_bytes();
  if (bytes > 0x7FFFFFFFu || file.elem_len > 0x7FFFFFFFu) return FOR_S_INVARGFOR;
  if (bytes != 0 && works_in_place(rest, a, file.addr, bytes)) {
    lub->buf = reinterpret_cast<std::uint8_t*>(file.addr);
    lub->int_var = nullptr;   // nothing to copy back
  } else {
    for_cond_t c = take_scratch_copy(lub, file, static_cast<std::uint32_t>(bytes));
    if (c != FOR_S_SUCCESS) return c;
  }
  lub->buf_size = static_cast<std::uint32_t>(bytes);
  lub->rec_bytes = file.elem_len;
  lub->recl = static_cast<std::int32_t>(file.elem_len);
  lub->lis_width = static_cast<std::int16_t>(file.elem_len > 0x7FFF ? 0x7FFF : file.elem_len);
  lub->maxrec = static_cast<std::int32_t>(file.count);
  lub->name = const_cast<char*>(kind.internal_name);
  lub->name_len = 0;  // a fixed text: nothing to free
  lub->status_flags |= lub_status::CONNECTED | lub_status::FORMATTED | lub_status::SEQUENTIAL;
  return FOR_S_SUCCESS;
}

}  // namespace

std::int32_t for__stmt_start_internal(const for_stmt_kind& kind, for_stmt_block* block,
                                      const for_stmt_args& a, const std::uint8_t* desc,
                                      const std::uint32_t* args) {
  const std::uint32_t cw = a.control_word;
  LUB* lub = nullptr;
  for_cond_t c = lub_get(FOR_UNIT_INTERNAL, &lub, block, kind.stmt_type);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, FOR_UNIT_INTERNAL, cw);
  copy_statement_bits(lub, kind, cw);
  for__copy_option_bits(lub, cw, a.extra);
  lub->name = const_cast<char*>(kind.internal_name);
  for_item_reader rd(desc, args);
  for_item file;
  c = rd.next(&file);
  if (c == FOR_S_SUCCESS) c = take_internal_file(lub, kind, file, rd, a);
  if (c != FOR_S_SUCCESS) return fail(for_io_failure(c), lub);
  return run_first_batch(kind, lub, a, rd.desc(), rd.args());
}

std::int32_t for__stmt_items(const for_stmt_kind& kind, for_stmt_block* block,
                             const std::uint8_t* desc, const std::uint32_t* args) {
  return process_items(kind, block->lub, desc, args);
}
