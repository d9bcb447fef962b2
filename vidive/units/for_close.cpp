// The CLOSE statement and the dispositions of the per-unit close: keep,
// delete, print (a copy of the file on the print device) and submit (the
// file run as a command in the background).
#include <cstdio>
#include <cstring>

#include "for_catalog.h"
#include "for_control_word.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_internal.h"
#include "for_open_stmt.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/plat_process.h"
#include "platform/platform.h"

namespace {

bool has(const LUB* u, std::uint32_t bit) { return (u->status_flags & bit) != 0; }

constexpr std::uint32_t kDispBits =
    lub_status::DISP_DELETE | lub_status::DISP_PRINT | lub_status::DISP_SUBMIT;

// The close status replaces the disposition the unit was opened with.
for_cond_t apply_close_status(std::int32_t k, LUB* u) {
  if (k == FOR_CLOSE_DEFAULT) return FOR_S_SUCCESS;
  u->status_flags &= ~kDispBits;
  const bool scratch = has(u, lub_status::SCRATCH);
  for_cond_t r = FOR_S_SUCCESS;
  if (k != FOR_CLOSE_DELETE && scratch) r = FOR_S_INCOPECLO;
  if (k == FOR_CLOSE_PRINT || k == FOR_CLOSE_PRINT_DELETE) u->status_flags |= lub_status::DISP_PRINT;
  if (k == FOR_CLOSE_SUBMIT || k == FOR_CLOSE_SUBMIT_DELETE)
    u->status_flags |= lub_status::DISP_SUBMIT;
  if (k == FOR_CLOSE_DELETE || k == FOR_CLOSE_PRINT_DELETE || k == FOR_CLOSE_SUBMIT_DELETE) {
    if (u->mode_flags & lub_mode::READ_FALLBACK)
      r = FOR_S_INCOPECLO;
    else
      u->status_flags |= lub_status::DISP_DELETE;
  }
  return r;
}

// The name in single quotation marks for the command processor, each
// quotation mark of the name written as '\'' so that no character of the
// name can change what the command does; a name without a directory is
// taken from the current one. False when it does not fit.
bool quote_name(const char* name, char* out, std::size_t size) {
  std::size_t n = 0;
  auto put = [&](const char* s) {
    for (; *s; ++s) {
      if (n + 1 >= size) return false;
      out[n++] = *s;
    }
    return true;
  };
  if (!put("'") || (std::strchr(name, '/') == nullptr && !put("./"))) return false;
  for (const char* p = name; *p; ++p) {
    const char one[2] = {*p, '\0'};
    if (!put(*p == '\'' ? "'\\''" : one)) return false;
  }
  if (!put("'")) return false;
  out[n] = '\0';
  return true;
}

// Runs the file as a command in the background, not waited for (it shares
// the program's output and error streams); with DISP_DELETE the command
// deletes the file after it has run successfully.
for_cond_t submit_file(LUB* u) {
  char q[2 * FOR_NAME_MAX * 4 + 16];
  char line[sizeof q * 2 + 64];
  if (!quote_name(u->name, q, sizeof q)) return FOR_S_CLOERR;
  if (has(u, lub_status::DISP_DELETE)) {
    std::snprintf(line, sizeof line, "(%s && rm -f -- %s) &", q, q);
    u->status_flags &= ~lub_status::DISP_DELETE;
  } else {
    std::snprintf(line, sizeof line, "%s &", q);
  }
  if (plat::run_command(line) != 0) {
    u->os_error = plat::last_error() ? plat::last_error() : 1;
    return FOR_S_CLOERR;
  }
  return FOR_S_SUCCESS;
}

// Copies the file's bytes to dst; false with os_error set on a failure.
bool copy_bytes(LUB* u, plat::Handle src, plat::Handle dst) {
  std::uint8_t buf[4096];
  for (;;) {
    std::uint32_t got = 0, put = 0;
    if (!plat::read_file(src, buf, sizeof buf, &got)) break;
    if (got == 0) return true;
    if (!plat::write_file(dst, buf, got, &put) || put != got) break;
  }
  u->os_error = plat::last_error() ? plat::last_error() : 1;
  return false;
}

// Copies the file to the print device (FOR_DEFAULT_PRINT_DEVICE, else PRN)
// and waits until the copy is done.
for_cond_t print_file(LUB* u) {
  const char* dev = plat::env_value("FOR_DEFAULT_PRINT_DEVICE");
  if (dev == nullptr || *dev == '\0') dev = "PRN";
  bool ok = false;
  plat::Handle src = plat::open_file(u->name, plat::kGenericRead,
                                     plat::kShareRead | plat::kShareWrite, plat::kOpenExisting,
                                     plat::kAttrNormal);
  if (src == plat::kInvalidHandle) {
    u->os_error = plat::last_error() ? plat::last_error() : 1;
  } else {
    plat::Handle dst = plat::open_file(dev, plat::kGenericWrite, plat::kShareRead,
                                       plat::kCreateAlways, plat::kAttrNormal);
    if (dst == plat::kInvalidHandle) {
      u->os_error = plat::last_error() ? plat::last_error() : 1;
    } else {
      ok = copy_bytes(u, src, dst);
      plat::close_file(dst);
    }
    plat::close_file(src);
  }
  if (ok) return FOR_S_SUCCESS;
  if (has(u, lub_status::DISP_DELETE)) {
    u->status_flags &= ~lub_status::DISP_DELETE;
    return FOR_S_REQDISMOD;
  }
  return FOR_S_CLOERR;
}

}  // namespace

for_cond_t dispose_file(LUB* u) {
  if (u->name == nullptr || u->name_len == 0) return FOR_S_SUCCESS;
  for_cond_t last = FOR_S_SUCCESS;
  if (has(u, lub_status::DISP_SUBMIT))
    if (for_cond_t r = submit_file(u)) last = r;
  if (has(u, lub_status::DISP_PRINT))
    if (for_cond_t r = print_file(u)) last = r;
  if (has(u, lub_status::DISP_DELETE) && !has(u, lub_status::SCRATCH) &&
      !plat::delete_file(u->name)) {
    u->os_error = plat::last_error();
    last = FOR_S_CLOERR;
  }
  return last;
}

for_cond_t close_unit(std::int32_t k, LUB* u) {
  if (k < FOR_CLOSE_DEFAULT || k > FOR_CLOSE_SUBMIT_DELETE) return FOR_S_INVARGFOR;
  if (!has(u, lub_status::CONNECTED)) return FOR_S_SUCCESS;
  const for_cond_t status = apply_close_status(k, u);
  const for_cond_t closed = for__close_unit_disposing(u);
  return closed != FOR_S_SUCCESS ? closed : status;
}

namespace {

// The STATUS (or DISPOSE) of the CLOSE keyword list; the last one given
// counts. Errors 48 (another keyword, a bad item or value) and 45.
for_cond_t read_close_keywords(const std::uint8_t* desc, const std::uint32_t* args,
                               std::int32_t* k) {
  if (desc == nullptr) return FOR_S_SUCCESS;
  for_open_block b{};
  for_item_reader rd(desc, args, true);
  for (;;) {
    for_item it;
    if (for_cond_t c = rd.next(&it)) return c;
    if (it.is_end()) break;
    if (it.keyword != FOR_KW_DISPOSE) return FOR_S_INVARGFOR;
  }
  if (for_cond_t c = read_open_keywords(desc, args, &b)) return c;
  if (b.dispose < FOR_CLOSE_DEFAULT || b.dispose > FOR_CLOSE_SUBMIT_DELETE) return FOR_S_INVARGFOR;
  *k = b.dispose;
  return FOR_S_SUCCESS;
}

}  // namespace

FOR_EXPORT std::int32_t for_close(for_stmt_block* block, std::int32_t unit,
                                  std::uint32_t control_word, const std::uint8_t* desc,
                                  const std::uint32_t* args) {
  // The internal-file unit is never named by OPEN or CLOSE.
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, control_word);
  LUB* u = nullptr;
  for_cond_t c = lub_get(unit, &u, block, FOR_STMT_CLOSE);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, control_word);
  if (!has(u, lub_status::CONNECTED)) {
    c = lub_delete(unit);
    if (block != nullptr) block->lub = nullptr;
    return c == FOR_S_SUCCESS ? 0 : for__lookup_error(c, unit, control_word);
  }
  if (control_word & for_cw::ERR_OR_IOSTAT)
    u->status_flags |= lub_status::USER_HANDLES_ERRORS;
  else
    u->status_flags &= ~lub_status::USER_HANDLES_ERRORS;
  std::int32_t k = FOR_CLOSE_DEFAULT;
  c = read_close_keywords(desc, args, &k);
  if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
  u->mode_flags |= lub_mode::CLOSING;
  c = close_unit(k, u);
  if (c != FOR_S_SUCCESS) {
    const std::int32_t r = for__io_error(FOR_IOACT_END_STATEMENT, c, c, u);
    lub_delete(unit);
    return r;
  }
  c = lub_delete(unit);
  if (block != nullptr) block->lub = nullptr;
  return c == FOR_S_SUCCESS ? 0 : for__lookup_error(c, unit, control_word);
}
