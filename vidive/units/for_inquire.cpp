// The INQUIRE statement: the keyword list is checked whole before anything
// is looked up or stored, the unit is found by its number or by the file
// its name reaches, and every result variable receives its answer.
#include <cstring>

#include "for_catalog.h"
#include "for_control_word.h"
#include "for_diags.h"
#include "for_entries.h"
#include "for_inquire.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_open_stmt.h"
#include "platform/plat_file.h"

namespace {

// INQUIRE by file passes this unit number.
constexpr std::int32_t kByFile = -1;

// What the first pass over the keyword list found.
struct inquire_list {
  const char* file = nullptr;
  std::int32_t file_len = 0;
  const char* defaultfile = nullptr;
  std::int32_t defaultfile_len = 0;
  bool asks_more = false;  // a specifier other than FILE, DEFAULTFILE and EXIST
};

// The bytes an integer or logical result variable of this type takes, or 0.
std::uint32_t result_width(std::uint8_t type) {
  switch (type) {
    case FOR_TYPE_INT1: case FOR_TYPE_UINT1: case FOR_TYPE_LOGICAL1: return 1;
    case FOR_TYPE_INT2: case FOR_TYPE_UINT2: case FOR_TYPE_LOGICAL2: return 2;
    case FOR_TYPE_INT4: case FOR_TYPE_UINT4: case FOR_TYPE_LOGICAL: case FOR_TYPE_LOGICAL4:
      return 4;
    case FOR_TYPE_INT8: case FOR_TYPE_UINT8: case FOR_TYPE_LOGICAL8: return 8;
    default: return 0;
  }
}

bool by_reference(const for_item& it) {
  return it.form == FOR_FORM_REF || it.form == FOR_FORM_REF_ALT;
}

// One specifier of the first pass: the item must be storage of the right
// kind (a text variable, or an integer or logical variable by reference).
for_cond_t check_item(const for_item& it, inquire_list* list) {
  const std::uint8_t kw = it.keyword;
  switch (for__inquire_kind(kw)) {
    case for_iq_kind::kInput: {
      if (it.form == FOR_FORM_VALUE || it.addr == nullptr) return FOR_S_INVARGFOR;
      const bool file = kw == FOR_IQ_FILE;
      keyword_text(it, file ? &list->file : &list->defaultfile,
                   file ? &list->file_len : &list->defaultfile_len);
      return FOR_S_SUCCESS;
    }
    case for_iq_kind::kText:
      if (it.type != FOR_TYPE_CHARACTER || it.form != FOR_FORM_CHAR ||
          (it.addr == nullptr && it.elem_len != 0))
        return FOR_S_INVARGFOR;
      break;
    case for_iq_kind::kNumber:
      if (it.form == FOR_FORM_VALUE) return FOR_S_INVARGFOR;
      if (result_width(it.type) == 0) return FOR_BUG_CHECK_CODE("for_inquire");
      if (!by_reference(it) || it.addr == nullptr) return FOR_S_INVARGFOR;
      break;
    default: return FOR_S_INVARGFOR;
  }
  if (kw != FOR_IQ_EXIST) list->asks_more = true;
  return FOR_S_SUCCESS;
}

for_cond_t read_list(const std::uint8_t* desc, const std::uint32_t* args, inquire_list* list) {
  if (desc == nullptr) return FOR_S_SUCCESS;
  for_item_reader rd(desc, args, true);
  for (;;) {
    for_item it;
    if (for_cond_t c = rd.next(&it)) return c;
    if (it.is_end()) return FOR_S_SUCCESS;
    if (for_cond_t c = check_item(it, list)) return c;
  }
}

// ---- Finding the file's unit -------------------------------------------------

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (upper(*a) != upper(*b)) return false;
  return *a == *b;
}

// The file INQUIRE asks about: a device goes by its name (letter case does
// not matter); a file by what identifies it, however its name is spelled,
// or by its exact name when it cannot be found.
struct file_target {
  const char* name;
  char device[FOR_NAME_MAX + 1];
  bool is_device;
  bool has_identity;
  plat::FileIdentity identity;
};

void make_target(const char* name, file_target* t) {
  t->name = name;
  std::memcpy(t->device, name, FOR_NAME_MAX + 1);
  t->is_device = device_code(t->device) != -1;
  t->has_identity = !t->is_device && plat::file_identity(name, &t->identity);
}

bool reaches(const LUB* u, const file_target& t) {
  if (!(u->status_flags & lub_status::CONNECTED) || u->name == nullptr) return false;
  if (u->device != FOR_DEV_FILE) {
    if (!t.is_device) return false;
    char own[FOR_NAME_MAX + 1] = {};
    std::strncpy(own, u->name, FOR_NAME_MAX);
    return device_code(own) != -1 && same_nocase(own, t.device);
  }
  if (t.is_device) return false;
  if (!t.has_identity) return std::strcmp(u->name, t.name) == 0;
  plat::FileIdentity own{};
  if (!plat::handle_identity(u->handle, &own) && !plat::file_identity(u->name, &own))
    return false;
  return own == t.identity;
}

// The first connected unit on the file, kept busy for the statement; the
// units passed over are released again. A unit in a statement of its own
// is passed over.
LUB* unit_on_file(const char* name, for_stmt_block* block) {
  file_target t;
  make_target(name, &t);
  std::int32_t pos = -1;
  for (;;) {
    LUB* u = nullptr;
    const for_cond_t c = lub_next(&u, &pos, FOR_STMT_INQUIRE);
    if (pos == -1) return nullptr;
    if (c != FOR_S_SUCCESS || u == nullptr) continue;
    if (reaches(u, t)) {
      u->stmt_block = block;
      if (block != nullptr) block->lub = u;
      return u;
    }
    lub_release(u->unit, 0);
  }
}

bool file_exists(const char* name) {
  if (*name != '\0' && plat::file_attributes(name) != plat::kInvalidFileAttributes) return true;
  char probe[FOR_NAME_MAX + 1];
  std::memcpy(probe, name, FOR_NAME_MAX + 1);
  return device_code(probe) != -1;
}

// INQUIRE by file: the name as OPEN would resolve it for a unit carrying
// the statement's options, then the unit on it when more than EXIST is
// asked. name has FOR_NAME_MAX + 1 bytes.
for_cond_t find_by_file(const inquire_list& list, std::uint32_t cw, for_stmt_block* block,
                        char* name, for_inquire_subject* s) {
  LUB probe{};
  probe.unit = 0;
  for__copy_option_bits(&probe, cw, 0);
  std::int32_t status = 0, len = 0;
  bool needs_open = false;
  for_cond_t c = resolve_file_name(&probe, &status, list.file, list.file_len, list.defaultfile,
                                   list.defaultfile_len, name, &len, &needs_open);
  if (c != FOR_S_SUCCESS) return c;
  s->file_given = true;
  s->file_name = name;
  if (list.asks_more) s->lub = unit_on_file(name, block);
  s->exist = s->lub != nullptr || file_exists(name) ? -1 : 0;
  return FOR_S_SUCCESS;
}

// INQUIRE by unit: an invalid unit number is no unit (EXIST false).
for_cond_t find_by_unit(std::int32_t unit, for_stmt_block* block, for_inquire_subject* s) {
  if (unit == FOR_UNIT_INTERNAL) return FOR_S_SUCCESS;
  LUB* u = nullptr;
  const for_cond_t c = lub_get(unit, &u, block, FOR_STMT_INQUIRE);
  if (c == FOR_S_INVLOGUNI) return FOR_S_SUCCESS;
  if (c != FOR_S_SUCCESS) return c;
  s->lub = u;
  s->exist = (u->option_flags & lub_option::LOGICAL_ONE) ? 1 : -1;
  return FOR_S_SUCCESS;
}

// ---- Storing the answers -----------------------------------------------------

void store_text(const for_item& it, const char* text, std::uint32_t len) {
  const std::uint32_t n = len < it.elem_len ? len : it.elem_len;
  if (n != 0) std::memcpy(it.addr, text, n);
  if (it.elem_len > n) std::memset(it.addr + n, ' ', it.elem_len - n);
}

void store_number(const for_item& it, std::int64_t v) {
  const std::uint32_t w = result_width(it.type);
  const std::int8_t b = static_cast<std::int8_t>(v);
  const std::int16_t h = static_cast<std::int16_t>(v);
  const std::int32_t x = static_cast<std::int32_t>(v);
  if (w == 1) std::memcpy(it.addr, &b, 1);
  else if (w == 2) std::memcpy(it.addr, &h, 2);
  else if (w == 4) std::memcpy(it.addr, &x, 4);
  else std::memcpy(it.addr, &v, 8);
}

// The second pass: every result variable in list order. The list has been
// checked, so only an answer can fail.
for_cond_t answer_all(const std::uint8_t* desc, const std::uint32_t* args,
                      const for_inquire_subject& s) {
  if (desc == nullptr) return FOR_S_SUCCESS;
  for_item_reader rd(desc, args, true);
  for (;;) {
    for_item it;
    if (for_cond_t c = rd.next(&it)) return c;
    if (it.is_end()) return FOR_S_SUCCESS;
    const for_iq_kind kind = for__inquire_kind(it.keyword);
    if (kind == for_iq_kind::kText) {
      const char* text = "";
      std::uint32_t len = 0;
      if (for_cond_t c = for__inquire_text(s, it.keyword, &text, &len)) return c;
      store_text(it, text, len);
    } else if (kind == for_iq_kind::kNumber) {
      std::int64_t v = 0;
      if (for_cond_t c = for__inquire_number(s, it.keyword, &v)) return c;
      store_number(it, v);
    }
  }
}

std::int32_t end_inquire(LUB* u, std::uint32_t cw, std::int32_t unit) {
  u->status_flags &= ~lub_status::STMT_END_CLEAR;
  u->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  u->option_flags &= ~lub_option::STMT_END_CLEAR;
  const for_cond_t c = lub_release(u->unit, 0);
  return c == FOR_S_SUCCESS ? 0 : for__lookup_error(c, unit, cw);
}

}  // namespace

FOR_EXPORT std::int32_t for_inquire(for_stmt_block* block, std::int32_t unit,
                                    std::uint32_t control_word, const std::uint8_t* desc,
                                    const std::uint32_t* args) {
  inquire_list list;
  for_cond_t c = read_list(desc, args, &list);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, control_word);
  char name[FOR_NAME_MAX + 1] = {};
  for_inquire_subject s{nullptr, control_word, false, name, 0};
  if (unit != kByFile)
    c = find_by_unit(unit, block, &s);
  else if (list.file != nullptr)
    c = find_by_file(list, control_word, block, name, &s);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, control_word);
  LUB* u = s.lub;
  if (u != nullptr) {
    if (control_word & for_cw::ERR_OR_IOSTAT)
      u->status_flags |= lub_status::USER_HANDLES_ERRORS;
    else
      u->status_flags &= ~lub_status::USER_HANDLES_ERRORS;
  }
  c = answer_all(desc, args, s);
  if (c != FOR_S_SUCCESS) {
    if (u != nullptr) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
    return for__lookup_error(c, unit, control_word);
  }
  return u != nullptr ? end_inquire(u, control_word, unit) : 0;
}
