// Statement pieces shared by formatted READ and WRITE.
#include "for_fmt_stmt.h"

#include <cstddef>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_desc_item.h"
#include "for_lub.h"

// A unit's first formatted statement: its block, all zero. The
// interpreter's fields and the statement's own state are zeroed again at
// every start; the rest of the work words and the unit table's last two
// words stay.
bool for__fmt_new_block(LUB* lub) {
  void* p = nullptr;
  if (for__get_vm(FOR_FMT_BLOCK_SIZE, 0, &p) != FOR_S_SUCCESS) return false;
  std::memset(p, 0, FOR_FMT_BLOCK_SIZE);
  lub->formatted_block = p;
  lub->stmt_state = p;
  return true;
}

for_io_fail for__fmt_take_format(LUB* lub, for_fmt_block* blk, const void* format,
                                 std::uint32_t cw, const std::uint32_t* expr_list,
                                 std::uint8_t** compiled) {
  const std::uint8_t* fmt = static_cast<const std::uint8_t*>(format);
  *compiled = nullptr;
  if (cw & for_cw::FORMAT_TEXT) {
    std::uint8_t* made = nullptr;
    for_cond_t c = for_fmt_comp(static_cast<const for_fmt_text*>(format), &made);
    if (c != FOR_S_SUCCESS) return for_io_failure(c);
    *compiled = made;
    blk->flags |= fmt_flag::FREE_FORMAT;
    fmt = made;
  }
  for__fmt_begin(blk, lub, fmt, expr_list);
  return FOR_IO_OK;
}

for_io_fail for__fmt_advance_text(const char* value, std::uint32_t len, bool* nonadvancing) {
  std::uint32_t n = len;
  while (n > 0 && value[n - 1] == ' ') --n;
  char v[3] = {};
  if (n > 3) return for_io_failure(FOR_S_INVARGFOR);
  for (std::uint32_t i = 0; i < n; ++i) {
    char ch = value[i];
    v[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
  }
  if (n == 2 && v[0] == 'N' && v[1] == 'O') *nonadvancing = true;
  else if (!(n == 3 && std::memcmp(v, "YES", 3) == 0)) return for_io_failure(FOR_S_INVARGFOR);
  return FOR_IO_OK;
}

void for__fmt_take_char_value(const std::uint8_t** desc, const std::uint32_t** args,
                              const char** value, std::uint32_t* len) {
  for_item_reader rd(*desc, *args);
  for_item it;
  if (rd.next(&it) != FOR_S_SUCCESS || it.type != FOR_TYPE_CHARACTER) return;
  *value = it.addr;
  *len = it.elem_len;
  *desc = rd.desc();
  *args = rd.args();
}

bool for__fmt_take_item(const std::uint8_t** desc, const std::uint32_t** args, for_item* item) {
  for_item_reader rd(*desc, *args);
  if (rd.next(item) != FOR_S_SUCCESS || item->is_end()) return false;
  *desc = rd.desc();
  *args = rd.args();
  return true;
}

void for__fmt_store_count(void* var, std::uint8_t type, std::int32_t value) {
  const std::uint32_t size = for_type(type).size;
  if (size == 1) {
    const std::int8_t v = static_cast<std::int8_t>(value);
    std::memcpy(var, &v, 1);
  } else if (size == 2) {
    const std::int16_t v = static_cast<std::int16_t>(value);
    std::memcpy(var, &v, 2);
  } else if (size == 8) {
    const std::int64_t v = value;
    std::memcpy(var, &v, 8);
  } else {
    std::memcpy(var, &value, 4);
  }
}

for_io_fail for__fmt_store_assoc(LUB* lub) {
  if (lub->assoc_var == nullptr) return FOR_IO_OK;
  switch (lub->assoc_type) {
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 13: case 14: case 15: case 16: case 17:
      for__fmt_store_count(lub->assoc_var, lub->assoc_type, lub->recno);
      return FOR_IO_OK;
    default: return for_io_failure(FOR_S_INVARGFOR);
  }
}
