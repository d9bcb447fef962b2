// The OS-level open: connects a unit to a file, device or standard handle
// from the codes of an open block, and keeps the shared-file records of
// formatted units.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_block.h"
#include "for_open_internal.h"
#include "for_put.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

// Turns an open block into a connected LUB through a chain of steps that stops at the first
// condition code other than success. open_unit fixes the status and file name, then run_open_steps
// has the settle functions translate the block's codes into LUB bits and into the access, share,
// disposition and flag words held in open_ctx. check_device_and_open opens the file with those
// words, and record size, position and buffer are then worked out from what was really opened.
// Later steps read bits set by earlier ones, so their order is part of the logic. On failure
// undo_open gives back the handle and the shared record.
std::int32_t for__some_unit_opened = 0;

namespace {

// The state of one open_unit call, handed from step to step.
struct open_ctx {
  const for_open_block* b;
  LUB* u;
  // Kept zero-terminated at name[name_len], because store_name copies name_len + 1 bytes.
  char name[FOR_NAME_MAX + 1];
  std::int32_t name_len;
  // Starts as the block's status, but open_unit may turn it into SCRATCH and resolve_file_name
  // gets its address, so the steps read this copy and not b->status.
  std::int32_t status;
  // Filled by resolve_file_name. When false, check_device_and_open skips the open and the handle
  // already in the LUB is used.
  bool needs_open;
  // True once open_by_name has put a handle in the LUB. It decides whether undo_open closes the
  // handle and whether position_file runs.
  bool opened_by_name;
  // Cleared by apply_action for an explicit READ or WRITE, and for READWRITE in COMPAT mode;
  // open_by_name then reports the refusal instead of trying a lesser access.
  bool retry_allowed;
  bool replace;
  std::uint32_t access;
  std::uint32_t share;
  std::uint32_t disposition;
  std::uint32_t flags;
};

bool has(const LUB* u, std::uint32_t status_bit) { return (u->status_flags & status_bit) != 0; }
bool mode(const LUB* u, std::uint32_t mode_bit) { return (u->mode_flags & mode_bit) != 0; }
bool compat(const LUB* u) { return mode(u, lub_mode::COMPAT); }

// A bad specifier value: the compatibility code with COMPAT_ERRNUMS, else 48.
for_cond_t bad_value(const LUB* u, for_cond_t compat_code) {
  return mode(u, lub_mode::COMPAT_ERRNUMS) ? compat_code : FOR_S_INVARGFOR;
}

// Replaces the LUB's name with a heap copy of the one in the context. The old name is freed and
// the fields cleared first, so a failed allocation leaves a null name of length 0 and no dangling
// pointer.
for_cond_t store_name(open_ctx* c) {
  LUB* u = c->u;
  if (u->name_len != 0) for__free_vm(u->name);
  u->name = nullptr;
  u->name_len = 0;
  if (c->name_len == 0) {  // a name of length 0 is not owned (name_len 0 means so)
    // The static buffer keeps u->name non-null for the strcmp in check_device_and_open. The length
    // stays 0, so the next call does not hand it to for__free_vm.
    static char kEmpty[] = "";
    u->name = kEmpty;
    return FOR_S_SUCCESS;
  }
  void* mem;
  if (for__get_vm(static_cast<std::uint32_t>(c->name_len) + 1, 0, &mem) != FOR_S_SUCCESS)
    return FOR_S_INSVIRMEM;
  std::memcpy(mem, c->name, static_cast<std::size_t>(c->name_len) + 1);
  u->name = static_cast<char*>(mem);
  u->name_len = static_cast<std::int16_t>(c->name_len);
  return FOR_S_SUCCESS;
}

for_cond_t rename_to(open_ctx* c, const char* text) {
  std::snprintf(c->name, sizeof c->name, "%s", text);
  c->name_len = static_cast<std::int32_t>(std::strlen(c->name));
  return store_name(c);
}

// ---- Access rights ------------------------------------------------------------------

for_cond_t apply_action(open_ctx* c, std::int32_t v, for_cond_t compat_code) {
  LUB* u = c->u;
  switch (v) {
    case 0: return FOR_S_SUCCESS;
    case FOR_OPEN_ACT_READ:
      u->status_flags |= lub_status::READONLY;
      c->access = plat::kGenericRead;
      c->retry_allowed = false;
      return FOR_S_SUCCESS;
    case FOR_OPEN_ACT_READWRITE:
      if (has(u, lub_status::READONLY)) return FOR_S_INCOPECLO;
      // Outside COMPAT mode an explicit READWRITE keeps the retry, so a file that refuses writing
      // can still end up open read-only.
      if (compat(u)) c->retry_allowed = false;
      return FOR_S_SUCCESS;
    case FOR_OPEN_ACT_WRITE:
      if (has(u, lub_status::READONLY)) return FOR_S_INCOPECLO;
      u->mode_flags |= lub_mode::WRITE_ONLY;
      c->access = plat::kGenericWrite;
      c->retry_allowed = false;
      return FOR_S_SUCCESS;
    default: return bad_value(u, compat_code);
  }
}

for_cond_t settle_access_rights(open_ctx* c) {
  c->access = plat::kGenericRead | plat::kGenericWrite;
  c->flags = plat::kAttrNormal;
  c->retry_allowed = true;
  // Handled before the two codes so that a READWRITE or WRITE code meets the READONLY bit and is
  // refused.
  if (c->b->readonly) {
    c->u->status_flags |= lub_status::READONLY;
    c->u->mode_flags |= lub_mode::READ_FALLBACK;
    c->access = plat::kGenericRead;
  }
  for_cond_t r = apply_action(c, c->b->action, FOR_S_ILLACTVAL);
  if (r != FOR_S_SUCCESS) return r;
  return apply_action(c, c->b->mode, FOR_S_ILLMODVAL);
}

// ---- Access, status, dispose --------------------------------------------------------

for_cond_t settle_access(open_ctx* c) {
  LUB* u = c->u;
  switch (c->b->access) {
    case 0:
    case FOR_OPEN_SEQUENTIAL: u->status_flags |= lub_status::SEQUENTIAL; return FOR_S_SUCCESS;
    case FOR_OPEN_DIRECT: u->status_flags |= lub_status::DIRECT; return FOR_S_SUCCESS;
    case FOR_OPEN_APPEND:
      if (has(u, lub_status::READONLY)) return FOR_S_INCOPECLO;
      u->status_flags |= lub_status::SEQUENTIAL | lub_status::APPEND;
      return FOR_S_SUCCESS;
    case FOR_OPEN_KEYED: u->status_flags |= lub_status::KEYED; return FOR_S_SUCCESS;
    default: return bad_value(u, FOR_S_ILLACCVAL);
  }
}

// True for a name without path separators for which device_code returns -6. The test runs on a
// copy, so whatever device_code does to its buffer leaves the caller's name alone.
bool is_user_name(const char* name) {
  char tmp[FOR_NAME_MAX + 1];
  std::snprintf(tmp, sizeof tmp, "%s", name);
  return std::strchr(tmp, '\\') == nullptr && std::strchr(tmp, '/') == nullptr &&
         device_code(tmp) == -6;
}

// Maps the status to the creation disposition. NEW, SCRATCH and REPLACE are refused on a READONLY
// unit and, outside COMPAT mode, also with APPEND access.
for_cond_t settle_status(open_ctx* c) {
  LUB* u = c->u;
  const bool new_forbidden =
      has(u, lub_status::READONLY) || (has(u, lub_status::APPEND) && !compat(u));
  switch (c->status) {
    case 0:
    case FOR_OPEN_UNKNOWN:
      // In COMPAT mode a READONLY bit that came from an action or mode code does not force the
      // file to exist; the block's own readonly specifier does so in both modes.
      if (c->b->readonly || (has(u, lub_status::READONLY) && !compat(u))) {
        u->status_flags |= lub_status::MUST_EXIST;
        c->disposition = plat::kOpenExisting;
      } else {
        c->disposition = plat::kOpenAlways;
      }
      // Has to see the original name, because settle_other_specifiers later renames such a name to
      // CON.
      if (compat(u) && c->status == 0 && is_user_name(c->name))
        u->status_flags |= lub_status::DISP_DELETE;
      return FOR_S_SUCCESS;
    case FOR_OPEN_OLD:
      u->status_flags |= lub_status::MUST_EXIST;
      c->disposition = plat::kOpenExisting;
      return FOR_S_SUCCESS;
    case FOR_OPEN_NEW:
      if (new_forbidden) return FOR_S_INCOPECLO;
      c->disposition = plat::kCreateNew;
      return FOR_S_SUCCESS;
    case FOR_OPEN_SCRATCH:
      if (new_forbidden) return FOR_S_INCOPECLO;
      // A new scratch file already exists by now, since it is created when its name is chosen, so
      // kCreateNew would fail here.
      c->disposition = plat::kCreateAlways;
      c->flags |= plat::kFlagDeleteOnClose | plat::kAttrHidden;
      u->status_flags |= lub_status::SCRATCH;
      return FOR_S_SUCCESS;
    case FOR_OPEN_REPLACE:
      if (new_forbidden) return FOR_S_INCOPECLO;
      // The old contents survive the open and are cut off in position_file, so a failure in
      // between does not empty the file.
      c->disposition = plat::kOpenAlways;
      c->replace = true;
      return FOR_S_SUCCESS;
    default: return bad_value(u, FOR_S_ILLSTAVAL);
  }
}

// Has to follow settle_status, which sets SCRATCH. A scratch file cannot be saved, printed or
// submitted, and a read-only one cannot be deleted, but printing or submitting a read-only file is
// allowed.
for_cond_t settle_dispose(open_ctx* c) {
  LUB* u = c->u;
  const bool scratch = has(u, lub_status::SCRATCH), ro = has(u, lub_status::READONLY);
  switch (c->b->dispose) {
    case 0: return FOR_S_SUCCESS;
    case FOR_OPEN_DISP_SAVE: return scratch ? FOR_S_INCOPECLO : FOR_S_SUCCESS;
    case FOR_OPEN_DISP_DELETE:
      if (ro) return FOR_S_INCOPECLO;
      u->status_flags |= lub_status::DISP_DELETE;
      return FOR_S_SUCCESS;
    case FOR_OPEN_DISP_PRINT:
    case FOR_OPEN_DISP_SUBMIT:
      if (scratch) return FOR_S_INCOPECLO;
      u->status_flags |=
          c->b->dispose == FOR_OPEN_DISP_PRINT ? lub_status::DISP_PRINT : lub_status::DISP_SUBMIT;
      return FOR_S_SUCCESS;
    case FOR_OPEN_DISP_PRINT_DELETE:
    case FOR_OPEN_DISP_SUBMIT_DELETE:
      if (scratch || ro) return FOR_S_INCOPECLO;
      u->status_flags |= lub_status::DISP_DELETE | (c->b->dispose == FOR_OPEN_DISP_PRINT_DELETE
                                                        ? lub_status::DISP_PRINT
                                                        : lub_status::DISP_SUBMIT);
      return FOR_S_SUCCESS;
    default: return FOR_S_INVARGFOR;
  }
}

// ---- Form, record type, carriage control, organization ------------------------------

void set_unformatted(LUB* u) {
  u->status_flags |= lub_status::UNFORMATTED;
  if (u->option_flags & lub_option::UNFORMATTED_IS_COMPAT)
    u->mode_flags |= lub_mode::COMPAT_UNFORMATTED;
}

for_cond_t settle_form(open_ctx* c) {
  LUB* u = c->u;
  switch (c->b->form) {
    case FOR_OPEN_FORMATTED: u->status_flags |= lub_status::FORMATTED; return FOR_S_SUCCESS;
    case FOR_OPEN_UNFORMATTED: set_unformatted(u); return FOR_S_SUCCESS;
    case FOR_OPEN_BINARY_3:
    // BINARY sets neither FORMATTED nor UNFORMATTED, so later tests of those two bits both fail
    // for such a unit.
    case FOR_OPEN_BINARY: u->mode_flags |= lub_mode::BINARY; return FOR_S_SUCCESS;
    case 0:
      // Without a form code the access decides: direct and keyed units become unformatted,
      // sequential ones formatted.
      if (has(u, lub_status::DIRECT) || has(u, lub_status::KEYED))
        set_unformatted(u);
      else
        u->status_flags |= lub_status::FORMATTED;
      return FOR_S_SUCCESS;
    default: return bad_value(u, FOR_S_ILLFORVAL);
  }
}

bool not_formatted_text(const LUB* u) { return !has(u, lub_status::FORMATTED); }

// Checks both codes before storing either. A carriage control of 0 gets its default here if form
// and record type are enough to tell; otherwise the choice waits for settle_after_open, which
// knows the kind of file.
for_cond_t settle_rectype_cc(open_ctx* c) {
  LUB* u = c->u;
  const std::int32_t rt = c->b->recordtype, cc = c->b->carriagecontrol;
  if (rt < 0 || rt > 7) return FOR_S_INVARGFOR;
  if (cc < 0 || cc > 3) return bad_value(u, FOR_S_ILLCARVAL);
  if ((rt == FOR_OPEN_RT_SEGMENTED || rt == FOR_OPEN_RT_UNUSED_4) &&
      (has(u, lub_status::FORMATTED) || has(u, lub_status::DIRECT) || has(u, lub_status::KEYED)))
    return FOR_S_INCOPECLO;
  u->rectype = static_cast<std::uint8_t>(rt == FOR_OPEN_RT_VARIABLE ? FOR_RT_VARIABLE : rt);
  u->cc = static_cast<std::uint8_t>(cc);
  if (cc != 0) return FOR_S_SUCCESS;
  if (compat(u) && has(u, lub_status::FORMATTED) && has(u, lub_status::DIRECT))
    u->cc = FOR_CC_LIST;
  else if (rt == FOR_OPEN_RT_FIXED || rt == FOR_OPEN_RT_VARIABLE || not_formatted_text(u))
    u->cc = FOR_CC_NONE;
  return FOR_S_SUCCESS;
}

bool random_like(const LUB* u) {
  return u->org == FOR_ORG_RELATIVE || u->org == FOR_ORG_INDEXED || has(u, lub_status::DIRECT) ||
         has(u, lub_status::KEYED);
}

// Expects u->org and u->cc to be settled. The first match wins, so a direct unit in BINARY mode
// gets fixed records and not a stream.
std::uint8_t default_rectype(const LUB* u) {
  if (random_like(u)) return FOR_RT_FIXED;
  if (mode(u, lub_mode::BINARY) || mode(u, lub_mode::COMPAT_UNFORMATTED)) return FOR_RT_STREAM;
  if (has(u, lub_status::UNFORMATTED)) return FOR_RT_VARIABLE;
  if (u->cc == FOR_CC_NONE) return FOR_RT_STREAM;
  return FOR_RT_STREAM_LF;
}

for_cond_t settle_organization(open_ctx* c) {
  LUB* u = c->u;
  const bool direct = has(u, lub_status::DIRECT), keyed = has(u, lub_status::KEYED);
  // Keyed access defaults to an indexed file and other access to a sequential one. An explicit
  // sequential or relative organization with keyed access is refused below.
  const std::int32_t org = c->b->organization ? c->b->organization
                                              : (keyed ? FOR_OPEN_ORG_INDEXED : FOR_OPEN_ORG_SEQUENTIAL);
  switch (org) {
    case FOR_OPEN_ORG_SEQUENTIAL:
      if ((direct && u->rectype != 0 && u->rectype != FOR_RT_FIXED) || keyed) return FOR_S_INCOPECLO;
      break;
    case FOR_OPEN_ORG_RELATIVE:
      if (keyed) return FOR_S_INCOPECLO;
      break;
    case FOR_OPEN_ORG_INDEXED:
      if (has(u, lub_status::APPEND) || direct) return FOR_S_INCOPECLO;
      break;
    default: return FOR_S_INVARGFOR;
  }
  u->org = static_cast<std::uint8_t>(org);
  if (org == FOR_OPEN_ORG_RELATIVE || direct) c->flags |= plat::kFlagRandomAccess;
  // default_rectype reads u->org, so the organization is stored first. The checks that follow
  // cover explicit and default record types alike.
  if (u->rectype == 0) u->rectype = default_rectype(u);
  if (random_like(u) && u->rectype != FOR_RT_FIXED) return FOR_S_INCOPECLO;
  if (mode(u, lub_mode::COMPAT_UNFORMATTED) && has(u, lub_status::SEQUENTIAL) &&
      u->rectype != FOR_RT_STREAM)
    return FOR_S_INCOPECLO;
  // An unformatted unit with variable records passes by default, because settle_rectype_cc gave it
  // FOR_CC_NONE, but an explicit LIST on it is refused.
  if (u->rectype == FOR_RT_VARIABLE && u->cc != FOR_CC_NONE) return FOR_S_INCOPECLO;
  return FOR_S_SUCCESS;
}

// ---- Sharing, blanks, record length and the other specifiers ------------------------

for_cond_t settle_blank(open_ctx* c) {
  LUB* u = c->u;
  switch (c->b->blank) {
    case 0:
      if (!has(u, lub_status::ALT_COMPAT)) u->status_flags |= lub_status::BLANK_NULL;
      return FOR_S_SUCCESS;
    case FOR_OPEN_BLANK_ZERO: u->status_flags &= ~lub_status::BLANK_NULL; return FOR_S_SUCCESS;
    case FOR_OPEN_BLANK_NULL: u->status_flags |= lub_status::BLANK_NULL; return FOR_S_SUCCESS;
    default: return bad_value(u, FOR_S_ILLBLAVAL);
  }
}

// recl holds the length in the program's units and rec_bytes the room for it. The unformatted
// default is 510 four-byte units plus 8 bytes for a variable record, 510 * 4 + 8 = 2048; the last
// one adds a single byte, 132 + 1 = 133.
void default_record_length(LUB* u) {
  u->status_flags |= lub_status::RECL_DEFAULT;
  if (mode(u, lub_mode::BINARY) || mode(u, lub_mode::COMPAT_UNFORMATTED)) {
    u->rec_bytes = 1024;
    u->recl = 65536;
  } else if (has(u, lub_status::FORMATTED) && compat(u)) {
    u->rec_bytes = 1024;
    u->recl = 1024;
  } else if (has(u, lub_status::UNFORMATTED)) {
    u->rec_bytes = 2048;
    u->recl = 510;
  } else {
    u->rec_bytes = 133;
    u->recl = 132;
  }
}

// The largest record the buffer arithmetic takes; longer RECLs are refused.
constexpr std::uint64_t kMaxRecordBytes = 0x7FFFF000u;

// Keeps RECL as given in u->recl and derives rec_bytes from it. For an unformatted unit with
// variable records, RECL 100 counts four-byte units and needs 100 * 4 + 8 = 408 bytes; with
// recl_in_bytes set it needs 108.
for_cond_t settle_record_length(open_ctx* c) {
  LUB* u = c->u;
  const std::int32_t recl = c->b->recl;
  const bool fixed_like = u->rectype == FOR_RT_FIXED || has(u, lub_status::DIRECT);
  if (recl == 0) {
    if (fixed_like) return mode(u, lub_mode::COMPAT_ERRNUMS) ? FOR_S_ILLRECNUM : FOR_S_INCRECLEN;
    default_record_length(u);
    return FOR_S_SUCCESS;
  }
  if (recl < 1) return compat(u) ? FOR_S_ILLRECLVAL : FOR_S_INCRECLEN;
  // A binary stream ignores the RECL given and takes the same sizes as the default.
  if (mode(u, lub_mode::BINARY) && u->rectype == FOR_RT_STREAM) {
    u->status_flags |= lub_status::RECL_DEFAULT;
    u->recl = 65536;
    u->rec_bytes = 1024;
    return FOR_S_SUCCESS;
  }
  u->recl = recl;
  // 64 bits hold the largest RECL times four, 2147483647 * 4 = 8589934588, so the limit test below
  // sees the true size and not a wrapped one.
  std::uint64_t bytes = static_cast<std::uint32_t>(recl);
  if (has(u, lub_status::UNFORMATTED) && !has(u, lub_status::DEFINED) && !c->b->recl_in_bytes)
    bytes *= 4;
  switch (u->rectype) {
    case FOR_RT_SEGMENTED: bytes += 4; break;
    case FOR_RT_VARIABLE: bytes += 8; break;
    case FOR_RT_STREAM_LF:
    case FOR_RT_STREAM_CR:
      // Units with carriage control get their extra byte in settle_after_open; adding it here just
      // for FOR_CC_NONE keeps it from being counted twice.
      if (u->cc == FOR_CC_NONE) bytes += 1;
      break;
    default: break;
  }
  if (bytes > kMaxRecordBytes) return FOR_S_INCRECLEN;
  u->rec_bytes = static_cast<std::uint32_t>(bytes);
  return FOR_S_SUCCESS;
}

// Delimiter and padding codes need a formatted unit. That test comes before the range checks, so
// an out-of-range code on an unformatted unit reports the conflict and not the bad value.
for_cond_t settle_delim_pad(open_ctx* c) {
  LUB* u = c->u;
  const for_open_block* b = c->b;
  const bool errnums = mode(u, lub_mode::COMPAT_ERRNUMS);
  if (b->delim != 0 && !has(u, lub_status::FORMATTED))
    return errnums ? FOR_S_DELUNFFIL : FOR_S_INCOPECLO;
  if (b->pad != 0 && !has(u, lub_status::FORMATTED))
    return errnums ? FOR_S_PADUNFFIL : FOR_S_INCOPECLO;
  if (b->delim < 0 || b->delim > 3) return bad_value(u, FOR_S_ILLDELVAL);
  if (b->pad < 0 || b->pad > 2) return bad_value(u, FOR_S_ILLPADVAL);
  u->delim = b->delim == FOR_OPEN_DELIM_APOSTROPHE ? '\'' : b->delim == FOR_OPEN_DELIM_QUOTE ? '"' : 0;
  if (b->pad == FOR_OPEN_PAD_NO)
    u->mode_flags &= ~lub_mode::PAD_YES;
  else if (mode(u, lub_mode::STANDARD_LAYOUT))
    u->mode_flags |= lub_mode::PAD_YES;
  else
    u->mode_flags &= ~lub_mode::PAD_YES;
  return FOR_S_SUCCESS;
}

// The share bits name what other openers may do. The default allows reading, plus writing for a
// shared block or in COMPAT mode; an explicit DENY code then replaces the mask, so DENYRD leaves
// just kShareWrite.
for_cond_t settle_share(open_ctx* c) {
  LUB* u = c->u;
  c->share = plat::kShareRead;
  if (c->b->shared || compat(u)) {
    u->status_flags |= lub_status::SHARED;
    c->share |= plat::kShareWrite;
  }
  switch (c->b->share) {
    case 0:
    case FOR_OPEN_SHARE_COMPAT: return FOR_S_SUCCESS;
    case FOR_OPEN_SHARE_DENYNONE:
      u->status_flags |= lub_status::SHARED;
      c->share = plat::kShareRead | plat::kShareWrite;
      u->option_flags |= lub_option::SHARE_DENYNONE;
      return FOR_S_SUCCESS;
    case FOR_OPEN_SHARE_DENYRD:
      c->share = plat::kShareWrite;
      u->option_flags |= lub_option::SHARE_DENYRD;
      return FOR_S_SUCCESS;
    case FOR_OPEN_SHARE_DENYRW:
      u->status_flags &= ~lub_status::SHARED;
      c->share = 0;
      u->option_flags |= lub_option::SHARE_DENYRW;
      return FOR_S_SUCCESS;
    case FOR_OPEN_SHARE_DENYWR:
      u->status_flags &= ~lub_status::SHARED;
      c->share = plat::kShareRead;
      u->option_flags |= lub_option::SHARE_DENYWR;
      return FOR_S_SUCCESS;
    default: return bad_value(u, FOR_S_ILLSHAVAL);
  }
}

// Picks the io kind from form and access, with index 0 for sequential, 1 for direct and 2 for
// keyed. COMPAT_UNFORMATTED counts for sequential access alone; a direct unit with that bit gets
// FOR_IO_UNF_DIR.
std::int32_t io_kind_of(const LUB* u) {
  const int access = has(u, lub_status::DIRECT) ? 1 : has(u, lub_status::KEYED) ? 2 : 0;
  static constexpr std::int32_t kFormatted[] = {FOR_IO_FMT_SEQ, FOR_IO_FMT_DIR, FOR_IO_FMT_KEYED};
  static constexpr std::int32_t kUnformatted[] = {FOR_IO_UNF_SEQ, FOR_IO_UNF_DIR, FOR_IO_UNF_KEYED};
  static constexpr std::int32_t kBinary[] = {FOR_IO_BIN_SEQ, FOR_IO_BIN_DIR, FOR_IO_BIN_KEYED};
  if (has(u, lub_status::FORMATTED)) return kFormatted[access];
  if (mode(u, lub_mode::BINARY)) return kBinary[access];
  if (access == 0 && mode(u, lub_mode::COMPAT_UNFORMATTED)) return FOR_IO_COMPAT_SEQ;
  return kUnformatted[access];
}

for_cond_t settle_other_specifiers(open_ctx* c) {
  LUB* u = c->u;
  const for_open_block* b = c->b;
  for_cond_t r;
  if ((r = settle_share(c)) != FOR_S_SUCCESS || (r = settle_blank(c)) != FOR_S_SUCCESS ||
      (r = settle_record_length(c)) != FOR_S_SUCCESS)
    return r;
  u->assoc_var = b->assoc_var;
  u->assoc_type = static_cast<std::uint8_t>(b->assoc_type);
  u->maxrec = b->maxrec;
  if ((r = settle_delim_pad(c)) != FOR_S_SUCCESS) return r;
  if (b->position != 0 && (has(u, lub_status::DIRECT) || has(u, lub_status::KEYED)))
    return FOR_S_INCOPECLO;
  if (b->position < 0 || b->position > 3) return bad_value(u, FOR_S_ILLPOSVAL);
  u->io_kind = io_kind_of(u);
  if (b->iofocus) return FOR_S_IOFNONWIN;
  if (b->title != nullptr) return FOR_S_TITNONWIN;
  // The rename waits until here because settle_status tests the original name. From now on the
  // open works with CON.
  if (is_user_name(c->name) && (r = rename_to(c, "CON")) != FOR_S_SUCCESS) return r;
  char tmp[FOR_NAME_MAX + 1];
  // Copying the whole array reads no undefined bytes, because open_unit zero-initialises the
  // context.
  std::memcpy(tmp, c->name, sizeof tmp);
  const bool device = device_code(tmp) != FOR_DEV_FILE;
  switch (b->buffered) {
    case 0:
      if (!(u->option_flags & lub_option::BUFFERED_DEFAULT)) return FOR_S_SUCCESS;
      [[fallthrough]];
    case FOR_OPEN_BUFFERED_YES:
      // Buffering asked for on a direct unit or a device is not an error; the bit is just not set.
      if (!has(u, lub_status::DIRECT) && !device) u->option_flags |= lub_option::BUFFERED;
      return FOR_S_SUCCESS;
    case FOR_OPEN_BUFFERED_NO: u->option_flags &= ~lub_option::BUFFERED; return FOR_S_SUCCESS;
    default: return FOR_S_INVARGFOR;
  }
}

// ---- Opening ------------------------------------------------------------------------

for_cond_t open_error_code(const LUB* u, std::uint32_t err, std::uint32_t* os_error) {
  const bool errnums = mode(u, lub_mode::COMPAT_ERRNUMS);
  switch (err) {
    case plat::kErrorFileNotFound:
    case plat::kErrorPathNotFound: return errnums ? FOR_S_FILNOTFND : FOR_S_FILNOTFOU;
    case plat::kErrorTooManyOpenFiles: return errnums ? FOR_S_TOOMANFIL : FOR_S_OPEFAI;
    case plat::kErrorAccessDenied:
    case plat::kErrorWriteProtect: return errnums ? FOR_S_ACCNOTALL : FOR_S_PERACCFIL;
    case plat::kErrorInvalidDrive:
    case plat::kErrorBadUnit: return FOR_S_NOSUCDEV;
    case plat::kErrorFileExists:
    case plat::kErrorAlreadyExists: return errnums ? FOR_S_FILALREXI : FOR_S_CANOVEEXI;
    case plat::kErrorInvalidName:
    case plat::kErrorBadPathname:
    case plat::kErrorFilenameExcedRange: return FOR_S_FILNAMSPE;
    default: *os_error = err; return FOR_S_OPEFAI;
  }
}

// Opens with the settled words or lets the program's USEROPEN routine do it. The routine gets
// pointers to local copies, so changes it makes to access, share, disposition or flags do not
// reach the context. USEROPEN_CALL is set while the routine runs.
plat::Handle call_open(open_ctx* c, std::uint32_t access) {
  LUB* u = c->u;
  if (c->b->useropen == nullptr)
    return plat::open_file(c->name, access, c->share, c->disposition, c->flags);
  u->status_flags |= lub_status::USEROPEN_CALL;
  std::int32_t acc = static_cast<std::int32_t>(access), share = static_cast<std::int32_t>(c->share);
  std::int32_t security = 0, disp = static_cast<std::int32_t>(c->disposition);
  std::int32_t flags = static_cast<std::int32_t>(c->flags), templ = 0, unit = u->unit;
  std::int32_t h = c->b->useropen(c->name, &acc, &share, &security, &disp, &flags, &templ, &unit,
                                  c->name_len);
  u->status_flags &= ~lub_status::USEROPEN_CALL;
  return static_cast<plat::Handle>(h);
}

// Opens by name, retrying read-only (and in COMPAT mode write-only) when
// write access was refused and nothing forbids the retry.
for_cond_t open_by_name(open_ctx* c) {
  LUB* u = c->u;
  // Retries go through call_open too, so a USEROPEN routine can run up to three times in COMPAT
  // mode and twice otherwise.
  plat::Handle h = call_open(c, c->access);
  const bool may_retry = !has(u, lub_status::ALT_COMPAT) && !has(u, lub_status::READONLY) &&
                         !mode(u, lub_mode::WRITE_ONLY) && c->retry_allowed;
  if (h == plat::kInvalidHandle && may_retry) {
    const std::uint32_t err = plat::last_error();
    // COMPAT mode retries whatever the first error was; otherwise a refused write is needed. The
    // disposition stays the same for the retries.
    if (err == plat::kErrorAccessDenied || err == plat::kErrorWriteProtect || compat(u)) {
      h = call_open(c, plat::kGenericRead);
      if (h != plat::kInvalidHandle) {
        u->status_flags |= lub_status::READONLY;
        u->mode_flags |= lub_mode::READ_FALLBACK;
      } else if (compat(u)) {
        h = call_open(c, plat::kGenericWrite);
        if (h != plat::kInvalidHandle) u->mode_flags |= lub_mode::WRITE_ONLY;
      }
    }
  }
  // The error is read again here, so after a retry the code describes the last attempt and not the
  // first.
  if (h == plat::kInvalidHandle) return open_error_code(u, plat::last_error(), &u->os_error);
  u->handle = h;
  c->opened_by_name = true;
  return FOR_S_SUCCESS;
}

for_cond_t check_device_and_open(open_ctx* c) {
  LUB* u = c->u;
  // The code allows for device_code changing the name in place: the length is measured again, and
  // the LUB's copy is compared and if need be replaced before the open.
  u->device = device_code(c->name);
  c->name_len = static_cast<std::int32_t>(std::strlen(c->name));
  if (u->device != FOR_DEV_FILE) {
    const bool fmt_seq = has(u, lub_status::FORMATTED) && has(u, lub_status::SEQUENTIAL);
    if (fmt_seq) u->io_kind = FOR_IO_FMT_SEQ_CONSOLE;
    if (compat(u)) {
      const bool bin_seq = mode(u, lub_mode::BINARY) && has(u, lub_status::SEQUENTIAL);
      if (!fmt_seq && !bin_seq)
        return mode(u, lub_mode::COMPAT_ERRNUMS) ? FOR_S_TERIOCON : FOR_S_INCFILORG;
      // A device has to be there already, so this overrides the disposition that settle_status
      // chose.
      c->disposition = plat::kOpenExisting;
      u->status_flags |= lub_status::MUST_EXIST;
    }
    if (u->device == FOR_DEV_SERIAL) {
      for_cond_t r = rename_to(c, "COM1");
      if (r != FOR_S_SUCCESS) return r;
    }
  }
  if (c->name_len != u->name_len || std::strcmp(c->name, u->name) != 0) {
    for_cond_t r = store_name(c);
    if (r != FOR_S_SUCCESS) return r;
  }
  // With no open needed, the LUB must already hold a usable handle, since settle_after_open asks
  // for its file type. opened_by_name stays false, which keeps undo_open from closing that handle.
  if (!c->needs_open) return FOR_S_SUCCESS;
  return open_by_name(c);
}

// ---- File type, carriage control, shared record -------------------------------------

void settle_after_open(open_ctx* c) {
  LUB* u = c->u;
  const std::uint32_t t = plat::file_type(u->handle);
  const bool fmt = has(u, lub_status::FORMATTED);
  if (u->cc == FOR_CC_UNSET) {
    if (u->rectype == FOR_RT_FIXED)
      u->cc = (compat(u) && fmt && has(u, lub_status::DIRECT)) ? FOR_CC_LIST : FOR_CC_NONE;
    else if ((!compat(u) && fmt && t == plat::kFileTypeChar && has(u, lub_status::ALT_COMPAT)) ||
             (compat(u) && (u->io_kind == FOR_IO_FMT_SEQ_CONSOLE || (fmt && t == plat::kFileTypeChar))))
      u->cc = FOR_CC_FORTRAN;
    else
      u->cc = FOR_CC_LIST;
  }
  if (u->cc != FOR_CC_NONE && u->rectype != FOR_RT_FIXED) u->rec_bytes += 1;
  if (u->cc == FOR_CC_FORTRAN && u->rectype != FOR_RT_FIXED) u->rec_bytes += 5;
  if (u->org == FOR_ORG_RELATIVE && has(u, lub_status::DIRECT) && has(u, lub_status::ALT_COMPAT))
    u->rec_bytes += 1;
  if (fmt && has(u, lub_status::DIRECT) && compat(u)) u->rec_bytes += 2;
  if (t == plat::kFileTypeDisk) u->status_flags |= lub_status::DISK;
}

// Attaches a formatted unit to its shared-file record. Output still pending from another unit is
// flushed first, so this unit does not start on a file that lacks it. If the flush fails, the
// record stays attached until undo_open detaches it.
for_cond_t link_shared_record(LUB* u) {
  if (!has(u, lub_status::FORMATTED)) return FOR_S_SUCCESS;
  for_cond_t r = attach_shared_file(u);
  if (r != FOR_S_SUCCESS) return r;
  if (u->share->out_pending && u->share->pending_lub != u)
    return lub_flush_shared(u, FOR_STMT_OPEN) == 0 ? FOR_S_SUCCESS : FOR_S_ERRDURWRI;
  return FOR_S_SUCCESS;
}

// ---- Positioning --------------------------------------------------------------------

constexpr std::int32_t kAtEnd = static_cast<std::int32_t>(0x80000000u);

// Empties the file for REPLACE, then applies the position code and APPEND access. A unit left at
// the end gets kAtEnd as its recno, a negative value that cannot be mistaken for a record number
// counted from 1.
for_cond_t position_file(open_ctx* c) {
  LUB* u = c->u;
  const bool disk = has(u, lub_status::DISK);
  if (c->replace) {
    if (!plat::seek_file(u->handle, 0, plat::kFileBegin, nullptr) || !plat::set_end_of_file(u->handle)) {
      u->os_error = plat::last_error();
      return FOR_S_ERRDURWRI;
    }
    u->status_flags &= ~lub_status::TRUNCATE;
  }
  switch (c->b->position) {
    case FOR_OPEN_POS_APPEND:
      if (c->replace) {
        // The file was emptied above, so its start is also its end and no seek is needed.
        u->recno = kAtEnd;
      } else if (disk) {
        for_cond_t r = append_before_eof_mark(u, c->b->useropen != nullptr);
        if (r != FOR_S_SUCCESS) return r;
        u->recno = kAtEnd;
        u->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
        // Clearing APPEND keeps the block further down from seeking to the physical end, away from
        // the place append_before_eof_mark chose.
        u->status_flags &= ~lub_status::APPEND;
      }
      break;
    case FOR_OPEN_POS_REWIND:
      // REWIND overrides APPEND access: dropping the bit also skips the seek to the end below.
      u->recno = 1;
      u->status_flags &= ~lub_status::APPEND;
      u->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
      break;
    default: u->mode_flags |= lub_mode::POSITION_UNKNOWN; break;
  }
  // Serves APPEND access that the position code left standing. The POSITION_UNKNOWN bit set by the
  // default case is taken back once the seek has succeeded.
  if (has(u, lub_status::APPEND) && disk) {
    if (!plat::seek_file(u->handle, 0, plat::kFileEnd, nullptr)) {
      u->os_error = plat::last_error();
      return FOR_S_OPEREQSEE;
    }
    u->recno = kAtEnd;
    u->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  }
  if (disk && !has(u, lub_status::APPEND) && !(has(u, lub_status::DIRECT) && compat(u)))
    u->status_flags |= lub_status::TRUNCATE;
  return FOR_S_SUCCESS;
}

// ---- Widths, buffer, statement block ------------------------------------------------

void settle_list_width(open_ctx* c) {
  LUB* u = c->u;
  if (c->b->recl != 0) {
    u->lis_width = static_cast<std::int16_t>(u->rec_bytes > 0x7FFF ? 0x7FFF : u->rec_bytes);
  } else if (u->cc == FOR_CC_FORTRAN) {
    u->lis_width = static_cast<std::int16_t>((compat(u) ? 80 : 81) + (u->rectype != FOR_RT_FIXED ? 4 : 0));
  } else {
    u->lis_width = compat(u) ? 79 : 80;
  }
}

// Rounds the block size up to a multiple of 512 and multiplies it by the buffer count: block 1000
// and count 2 give 1024 * 2 = 2048. The result is raised to rec_bytes if needed, so that one whole
// record fits.
for_cond_t settle_buffer_size(open_ctx* c) {
  LUB* u = c->u;
  std::int64_t count = c->b->buffercount, block = c->b->blocksize;
  if (count < 0 || block < 0) return FOR_S_INVARGFOR;
  if (count == 0) count = 1;
  // The cap is the largest multiple of 512 below 2^31, so rounding leaves it unchanged. Outside
  // COMPAT mode a larger block rounds up to 2^31 and is refused below.
  if (compat(u) && block > 2147483136) block = 2147483136;
  if (block == 0) block = compat(u) ? 1024 : 8192;
  block = (block + 511) / 512 * 512;
  std::int64_t size = block * count;
  if (size < u->rec_bytes) size = u->rec_bytes;
  if (block > 0x7FFFFE00 || size + FOR_BUF_SLACK > 0x7FFFFFFF) return FOR_S_INSVIRMEM;
  u->blocksize = static_cast<std::int32_t>(block);
  u->buf_size = static_cast<std::uint32_t>(size);
  return FOR_S_SUCCESS;
}

// Gives a formatted unit its statement block and other units their conversion setting, then
// allocates the record buffer. A failure returns without freeing what was already allocated.
for_cond_t allocate_blocks(open_ctx* c) {
  LUB* u = c->u;
  if (has(u, lub_status::FORMATTED)) {
    if (lub_new_formatted_block(u) != FOR_S_SUCCESS) return FOR_S_INSVIRMEM;
  } else {
    for_cond_t r = set_conversion(u, c->b);
    if (r != FOR_S_SUCCESS) return r;
  }
  void* mem;
  if (for__get_vm(u->buf_size + FOR_BUF_SLACK, 0, &mem) != FOR_S_SUCCESS) return FOR_S_INSVIRMEM;
  std::memset(mem, 0, u->buf_size + FOR_BUF_SLACK);
  u->buf = static_cast<std::uint8_t*>(mem);
  u->cur = u->buf;
  // Stays within the buffer, because settle_buffer_size made buf_size at least rec_bytes.
  u->rec_end = u->buf + u->rec_bytes;
  return FOR_S_SUCCESS;
}

// A seek of distance 0 from the current position reads the offset without moving the file. A unit
// that was positioned at the end of a non-empty file does not get the flag.
void mark_compat_start(open_ctx* c) {
  LUB* u = c->u;
  if (u->io_kind != FOR_IO_COMPAT_SEQ || !c->opened_by_name) return;
  std::int64_t pos = -1;
  if (plat::seek_file(u->handle, 0, plat::kFileCurrent, &pos) && pos == 0)
    u->option_flags |= lub_option::COMPAT_AT_START;
}

// A failed open leaves the name (for the report) and the buffers (which
// the error dispatcher frees); the handle and the shared record go here.
void undo_open(open_ctx* c) {
  LUB* u = c->u;
  // A handle that this call did not open is dropped from the LUB but not closed.
  if (c->opened_by_name && u->handle != plat::kInvalidHandle) plat::close_file(u->handle);
  u->handle = plat::kInvalidHandle;
  if (u->share) detach_shared_file(u);
}

// Runs the steps in the order they depend on. The conditions test r directly, so they rely on
// FOR_S_SUCCESS being 0. Cleaning up after a failure is left to open_unit.
for_cond_t run_open_steps(open_ctx* c) {
  for_cond_t r;
  if ((r = settle_access_rights(c)) || (r = settle_access(c)) || (r = settle_status(c)) ||
      (r = settle_dispose(c)) || (r = settle_form(c)) || (r = settle_rectype_cc(c)) ||
      (r = settle_organization(c)) || (r = settle_other_specifiers(c)) ||
      (r = check_device_and_open(c)))
    return r;
  settle_after_open(c);
  if ((r = link_shared_record(c->u))) return r;
  // The DISK bit is known only after the open, so a direct unit on something other than a disk
  // file is refused this late and undo_open has to close it.
  if (has(c->u, lub_status::DIRECT) && !has(c->u, lub_status::DISK)) return FOR_S_INCFILORG;
  if (c->opened_by_name && (r = position_file(c))) return r;
  // position_file is skipped for a handle that was not opened by name, so its position counts as
  // unknown unless REWIND was asked for.
  if (!c->opened_by_name && c->b->position != FOR_OPEN_POS_REWIND)
    c->u->mode_flags |= lub_mode::POSITION_UNKNOWN;
  settle_list_width(c);
  if ((r = settle_buffer_size(c)) || (r = allocate_blocks(c))) return r;
  mark_compat_start(c);
  return FOR_S_SUCCESS;
}

}  // namespace

// Connects the LUB as the block asks, or returns the code of the first step that failed. CONNECTED
// is set last, after the buffers exist, and both failure exits that follow a resolved name delete
// a scratch file made by this call.
for_cond_t open_unit(const for_open_block* b, LUB* u) {
  open_ctx c{};
  c.b = b;
  c.u = u;
  c.status = b->status;
  // In COMPAT mode an explicit OPEN with neither a file nor a status means a scratch file; an
  // implicit open is left out of this rule.
  if (compat(u) && !b->implicit && b->file == nullptr && b->status == 0) c.status = FOR_OPEN_SCRATCH;
  // A new scratch file is created when its name is chosen: an OPEN that
  // fails after that removes it again.
  const bool new_scratch = c.status == FOR_OPEN_SCRATCH && !has(u, lub_status::CONNECTED);
  for_cond_t r = resolve_file_name(u, &c.status, b->file, b->file_len, b->defaultfile,
                                   b->defaultfile_len, c.name, &c.name_len, &c.needs_open);
  if (r == FOR_S_FILNAMSPE) {
    // The report names what was refused.
    c.name_len = static_cast<std::int32_t>(std::strlen(c.name));
    // The result is dropped so that the caller gets FOR_S_FILNAMSPE even when there is no memory
    // for the name.
    store_name(&c);
    return r;
  }
  const bool scratch_made = new_scratch && r == FOR_S_SUCCESS;
  if (r == FOR_S_SUCCESS) r = store_name(&c);
  if (r != FOR_S_SUCCESS) {
    if (scratch_made) plat::delete_file(c.name);
    return r;
  }
  // Record numbers count from 1; a nonzero number already in the LUB is kept.
  if (u->recno == 0) u->recno = 1;
  r = run_open_steps(&c);
  if (r != FOR_S_SUCCESS) {
    undo_open(&c);
    // Comes after undo_open so that the handle is closed before the file is deleted.
    if (scratch_made) plat::delete_file(c.name);
    return r;
  }
  u->status_flags |= lub_status::CONNECTED;
  for__some_unit_opened = 1;
  return FOR_S_SUCCESS;
}
