// The OPEN statement: the unit takes over the options of the calling code,
// the keyword list becomes the open block, and the unit is connected; a
// connected unit either keeps its file (and changes the few specifiers that
// may change) or is closed and connected to the other file.
#include <cstdarg>
#include <cstring>

#include "for_catalog.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_internal.h"
#include "for_open_stmt.h"
#include "for_put.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"

namespace {

bool mode(const LUB* u, std::uint32_t bit) { return (u->mode_flags & bit) != 0; }

for_cond_t bad_value(const LUB* u, for_cond_t compat_code) {
  return mode(u, lub_mode::COMPAT_ERRNUMS) ? compat_code : FOR_S_INVARGFOR;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (upper(*a) != upper(*b)) return false;
  return *a == *b;
}

// The io_kind that ACCESS and FORM would give; FORM absent is FORMATTED for
// sequential access, else UNFORMATTED.
for_cond_t kind_of(const LUB* u, const for_open_block* b, std::int32_t* kind) {
  if (b->access < 0 || b->access > FOR_OPEN_KEYED) return bad_value(u, FOR_S_ILLACCVAL);
  if (b->form < 0 || b->form > FOR_OPEN_BINARY) return bad_value(u, FOR_S_ILLFORVAL);
  const bool seq = b->access == 0 || b->access == FOR_OPEN_SEQUENTIAL ||
                   b->access == FOR_OPEN_APPEND;
  std::int32_t form = b->form != 0 ? b->form : seq ? FOR_OPEN_FORMATTED : FOR_OPEN_UNFORMATTED;
  if (form == FOR_OPEN_BINARY_3) form = FOR_OPEN_BINARY;
  static constexpr std::int32_t kKinds[3][5] = {
      {0, FOR_IO_FMT_SEQ, FOR_IO_UNF_SEQ, 0, FOR_IO_BIN_SEQ},
      {0, FOR_IO_FMT_DIR, FOR_IO_UNF_DIR, 0, FOR_IO_BIN_DIR},
      {0, FOR_IO_FMT_KEYED, FOR_IO_UNF_KEYED, 0, FOR_IO_BIN_KEYED}};
  const int row = seq ? 0 : b->access == FOR_OPEN_DIRECT ? 1 : 2;
  *kind = kKinds[row][form];
  if (*kind == FOR_IO_UNF_SEQ && (u->option_flags & lub_option::UNFORMATTED_IS_COMPAT))
    *kind = FOR_IO_COMPAT_SEQ;
  return FOR_S_SUCCESS;
}

// A device name as the unit table compares it: USER is CON, a serial port
// is COM1, CONOUT$ is CON.
void canonical_device(char* name, std::int32_t code) {
  if (same_nocase(name, "USER") || same_nocase(name, "CONOUT$")) std::strcpy(name, "CON");
  if (code == FOR_DEV_SERIAL) std::strcpy(name, "COM1");
}

bool same_device(const LUB* u, char* name, std::int32_t code) {
  char own[FOR_NAME_MAX + 1];
  std::strncpy(own, u->name != nullptr ? u->name : "", FOR_NAME_MAX);
  own[FOR_NAME_MAX] = '\0';
  const std::int32_t own_code = device_code(own);
  if (own_code == -1) return false;
  canonical_device(name, code);
  canonical_device(own, own_code);
  return same_nocase(name, own);
}

// An ordinary file is the unit's file when it exists and its full name is
// the unit's.
bool same_disk_file(const LUB* u, const char* name) {
  plat::Handle h = plat::open_file(name, 0, plat::kShareRead | plat::kShareWrite,
                                   plat::kOpenExisting, plat::kAttrNormal);
  if (h == plat::kInvalidHandle) return false;
  plat::close_file(h);
  return u->name != nullptr && std::strcmp(name, u->name) == 0;
}

enum class reopen { kSame, kOther };

// The name the OPEN gives (without FILE= the unit's own), whether it is
// a device, and whether it is the unit's file.
for_cond_t names_same_file(LUB* u, const for_open_block* b, std::int32_t kind, bool* same) {
  *same = true;
  if (b->file == nullptr) return FOR_S_SUCCESS;
  char name[FOR_NAME_MAX + 1] = {};
  std::int32_t status = b->status, len = 0;
  bool needs_open = false;
  const plat::Handle keep = u->handle;
  for_cond_t r = resolve_file_name(u, &status, b->file, b->file_len, b->defaultfile,
                                   b->defaultfile_len, name, &len, &needs_open);
  u->handle = keep;
  if (r != FOR_S_SUCCESS) return r;
  char probe[FOR_NAME_MAX + 1];
  std::memcpy(probe, name, sizeof probe);
  const std::int32_t code = device_code(probe);
  if (code == -1) {
    *same = same_disk_file(u, name);
    return FOR_S_SUCCESS;
  }
  const bool fmt_seq = kind == FOR_IO_FMT_SEQ;
  if (mode(u, lub_mode::COMPAT) && !fmt_seq && kind != FOR_IO_BIN_SEQ)
    return mode(u, lub_mode::COMPAT_ERRNUMS) ? FOR_S_TERIOCON : FOR_S_INCFILORG;
  *same = same_device(u, probe, code);
  return FOR_S_SUCCESS;
}

// For a connected unit: the same file, or another one (the unit is then
// closed with its own disposition and ready for the new connection).
for_cond_t reopen_check(const for_open_block* b, LUB* u, reopen* result) {
  if (raw_write(u, nullptr, 0) < 0) {
    u->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  std::int32_t kind = 0;
  if (for_cond_t r = kind_of(u, b, &kind)) return r;
  if (b->iofocus) return FOR_S_IOFNONWIN;
  if (b->title != nullptr) return FOR_S_TITNONWIN;
  bool same = true;
  if (for_cond_t r = names_same_file(u, b, kind, &same)) return r;
  if (same) {
    std::int32_t own = u->io_kind == FOR_IO_FMT_SEQ_CONSOLE ? FOR_IO_FMT_SEQ : u->io_kind;
    if (mode(u, lub_mode::COMPAT) && (b->access != 0 || b->form != 0) && kind != own)
      return FOR_S_FILALROPE;
    *result = reopen::kSame;
    return FOR_S_SUCCESS;
  }
  u->mode_flags &= ~lub_mode::CLOSING;
  *result = reopen::kOther;
  return close_unit(FOR_CLOSE_DEFAULT, u);
}

// DISPOSE on a connected unit replaces its disposition.
for_cond_t change_dispose(const for_open_block* b, LUB* u) {
  if (b->dispose == 0) return FOR_S_SUCCESS;
  if (b->dispose < 0 || b->dispose > FOR_OPEN_DISP_SUBMIT_DELETE) return FOR_S_INVARGFOR;
  const bool scratch = (u->status_flags & lub_status::SCRATCH) != 0;
  const bool ro = (u->status_flags & lub_status::READONLY) != 0;
  const bool deletes = b->dispose == FOR_OPEN_DISP_DELETE ||
                       b->dispose == FOR_OPEN_DISP_PRINT_DELETE ||
                       b->dispose == FOR_OPEN_DISP_SUBMIT_DELETE;
  if ((b->dispose != FOR_OPEN_DISP_DELETE && scratch) || (deletes && ro)) return FOR_S_INCOPECLO;
  u->status_flags &= ~(lub_status::DISP_DELETE | lub_status::DISP_PRINT | lub_status::DISP_SUBMIT);
  if (deletes) u->status_flags |= lub_status::DISP_DELETE;
  if (b->dispose == FOR_OPEN_DISP_PRINT || b->dispose == FOR_OPEN_DISP_PRINT_DELETE)
    u->status_flags |= lub_status::DISP_PRINT;
  if (b->dispose == FOR_OPEN_DISP_SUBMIT || b->dispose == FOR_OPEN_DISP_SUBMIT_DELETE)
    u->status_flags |= lub_status::DISP_SUBMIT;
  return FOR_S_SUCCESS;
}

// BLANK, CARRIAGECONTROL, DELIM, DISPOSE, PAD and the conversion settings
// are all that an OPEN changes on a unit that keeps its file.
for_cond_t change_open_specifiers(const for_open_block* b, LUB* u) {
  if (b->blank < 0 || b->blank > FOR_OPEN_BLANK_NULL) return bad_value(u, FOR_S_ILLBLAVAL);
  if (b->carriagecontrol < 0 || b->carriagecontrol > FOR_OPEN_CC_NONE)
    return bad_value(u, FOR_S_ILLCARVAL);
  if (b->delim < 0 || b->delim > FOR_OPEN_DELIM_QUOTE) return bad_value(u, FOR_S_ILLDELVAL);
  if (b->pad < 0 || b->pad > FOR_OPEN_PAD_YES) return bad_value(u, FOR_S_ILLPADVAL);
  if (for_cond_t r = change_dispose(b, u)) return r;
  if (b->blank == FOR_OPEN_BLANK_ZERO) u->status_flags &= ~lub_status::BLANK_NULL;
  if (b->blank == FOR_OPEN_BLANK_NULL) u->status_flags |= lub_status::BLANK_NULL;
  if (b->carriagecontrol != 0) u->cc = static_cast<std::uint8_t>(b->carriagecontrol);
  if (b->delim != 0)
    u->delim = b->delim == FOR_OPEN_DELIM_APOSTROPHE ? '\'' : b->delim == FOR_OPEN_DELIM_QUOTE ? '"' : 0;
  if (b->pad == FOR_OPEN_PAD_NO) u->mode_flags &= ~lub_mode::PAD_YES;
  if (b->pad == FOR_OPEN_PAD_YES && mode(u, lub_mode::STANDARD_LAYOUT)) u->mode_flags |= lub_mode::PAD_YES;
  if (!(u->status_flags & lub_status::FORMATTED)) return set_conversion(u, b);
  return FOR_S_SUCCESS;
}

void copy_statement_bits(LUB* u, std::uint32_t cw, std::uint32_t extra) {
  if (cw & for_cw::ERR_OR_IOSTAT)
    u->status_flags |= lub_status::USER_HANDLES_ERRORS;
  else
    u->status_flags &= ~lub_status::USER_HANDLES_ERRORS;
  for__copy_option_bits(u, cw, extra);
}

std::int32_t end_open(LUB* u) {
  u->status_flags &= ~lub_status::STMT_END_CLEAR;
  u->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  u->option_flags &= ~lub_option::STMT_END_CLEAR;
  for_cond_t c = lub_release(u->unit, 0);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_NONE, c, c, u);
  return 0;
}

// A specifier that cannot change on the connected unit drops the
// connection: the unit is closed as it stands (its standard handle stays
// open, its shared-file record is released) and the dispatcher reports the
// error with the file's name and discards what is left.
std::int32_t drop_connection(for_cond_t c, LUB* u) {
  char name[FOR_NAME_MAX + 1] = {};
  if (u->name != nullptr) std::strncpy(name, u->name, FOR_NAME_MAX);
  const std::uint32_t handles = u->status_flags & lub_status::USER_HANDLES_ERRORS;
  u->mode_flags &= ~lub_mode::CLOSING;
  for__close_unit(u);
  u->status_flags |= handles;
  u->name = name;  // not owned: the dispatcher does not free it
  u->name_len = 0;
  const std::int32_t r = for__io_error(FOR_IOACT_DISCARD, c, c, u);
  u->name = nullptr;
  return r;
}

// The connection itself, after the keyword list has been read.
std::int32_t connect(const for_open_block* b, LUB* u, std::uint32_t cw, std::uint32_t extra) {
  if (u->status_flags & lub_status::CONNECTED) {
    reopen result = reopen::kSame;
    for_cond_t c = reopen_check(b, u, &result);
    if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
    if (result == reopen::kSame) {
      c = change_open_specifiers(b, u);
      if (c != FOR_S_SUCCESS) return drop_connection(c, u);
      return end_open(u);
    }
    copy_statement_bits(u, cw, extra);
  }
  for_cond_t c = open_unit(b, u);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_DISCARD, c, c, u);
  return end_open(u);
}

}  // namespace

FOR_EXPORT std::int32_t for_open(for_stmt_block* block, std::int32_t unit,
                                 std::uint32_t control_word, const std::uint8_t* desc,
                                 const std::uint32_t* args, ...) {
  std::uint32_t extra = 0;
  if (control_word & for_cw::EXTRA_BYTE) {
    va_list ap;
    va_start(ap, args);
    extra = va_arg(ap, std::uint32_t) & 0xFFu;
    va_end(ap);
  }
  // The internal-file unit is never named by OPEN or CLOSE.
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, control_word);
  LUB* u = nullptr;
  for_cond_t c = lub_get(unit, &u, block, FOR_STMT_OPEN);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, control_word);
  copy_statement_bits(u, control_word, extra);
  if (u->status_flags & lub_status::DEFINED)
    return for__io_error(FOR_IOACT_END_STATEMENT, FOR_S_DUPFILSPE, FOR_S_DUPFILSPE, u);
  for_open_block b{};
  c = desc != nullptr ? read_open_keywords(desc, args, &b) : FOR_S_SUCCESS;
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
  return connect(&b, u, control_word, extra);
}
