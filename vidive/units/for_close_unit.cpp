// The per-unit close without disposition: finishes what the unit owes the
// file (waiting BUFFERED records, the end byte of a compatible unformatted
// file, the line feed of a FORTRAN carriage-control line), releases the
// shared-file record, closes the handle (never a standard handle), deletes a
// DISPOSE='DELETE' file and frees the name and buffers.
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_internal.h"
#include "for_open_stmt.h"
#include "for_put.h"
#include "platform/plat_errno.h"
#include "platform/plat_file.h"
#include "platform/platform.h"

namespace {

bool is_std_handle(plat::Handle h) {
  return h == plat::std_handle(plat::kStdInput) || h == plat::std_handle(plat::kStdOutput) ||
         h == plat::std_handle(plat::kStdError);
}

void keep_failure(for_cond_t* last, for_cond_t r) {
  if (r != FOR_S_SUCCESS) *last = r;
}

// The line feed owed after a FORTRAN carriage-control record.
for_cond_t write_owed_line_feed(LUB* u) {
  for_shared_file* sf = u->share;
  if (u->cc != FOR_CC_FORTRAN || sf == nullptr || !(sf->cr_owed || sf->line_open))
    return FOR_S_SUCCESS;
  LUB* w = sf->last_writer ? sf->last_writer : u;
  static const std::uint8_t kLf = 10;
  sf->cr_owed = 0;
  sf->line_open = 0;
  if (raw_write(w, &kLf, 1) < 0) {
    u->os_error = plat::last_error();
    return FOR_S_CLOERR;
  }
  return FOR_S_SUCCESS;
}

// A record that a non-advancing WRITE left open is written as a whole
// record, so that closing the unit loses none of its data.
for_cond_t write_pending_record(LUB* u) {
  for_shared_file* sf = u->share;
  if (!(u->status_flags & lub_status::FORMATTED) || sf == nullptr || !sf->out_pending ||
      sf->pending_lub != u)
    return FOR_S_SUCCESS;
  sf->out_pending = 0;
  return put_formatted_record(u);
}

for_cond_t close_handle(LUB* u) {
  if (u->handle == plat::kInvalidHandle) return FOR_S_SUCCESS;
  for_cond_t r = FOR_S_SUCCESS;
  if (raw_write(u, nullptr, 0) < 0) {
    u->os_error = plat::last_error();
    r = FOR_S_ERRDURWRI;
  }
  if (u->handle == plat::std_handle(plat::kStdInput) && u->readahead > 0) {
    if (!plat::seek_file(u->handle, -static_cast<std::int64_t>(u->readahead), plat::kFileCurrent,
                         nullptr) &&
        plat::last_error() != plat::kErrorSeekOnDevice) {
      u->os_error = plat::last_error();
      r = FOR_S_CLOERR;
    }
    u->readahead = 0;
  }
  if (!is_std_handle(u->handle) && !plat::close_file(u->handle)) {
    u->os_error = plat::last_error();
    r = FOR_S_CLOERR;
  }
  u->handle = plat::kInvalidHandle;
  return r;
}

for_cond_t delete_if_asked(LUB* u) {
  if (!(u->status_flags & lub_status::DISP_DELETE) || (u->status_flags & lub_status::SCRATCH) ||
      u->name == nullptr)
    return FOR_S_SUCCESS;
  if (plat::delete_file(u->name)) return FOR_S_SUCCESS;
  u->os_error = plat::last_error();
  return FOR_S_CLOERR;
}

// After the close the unit's name reads "Unknown" in quotation marks, so
// that a later message about the unit shows it. The text is not owned (its
// name_len is 0): the LUB is freed next, and nothing frees the text.
void free_storage(LUB* u) {
  if (u->name_len != 0) for__free_vm(u->name);
  static char unknown[] = "\"Unknown\"";
  u->name = unknown;
  u->name_len = 0;
  for__free_vm(u->buf);
  u->buf = u->cur = u->rec_end = u->pend_end = u->item_pos = u->rec_high = u->ra_pos = nullptr;
  if (u->formatted_block != nullptr && u->unit != FOR_UNIT_INTERNAL) {
    for__free_vm(u->formatted_block);
    u->formatted_block = u->stmt_state = nullptr;
  }
}

// Clears the LUB for another connection; it stays acquired by the statement.
void reset_for_reuse(LUB* u) {
  const std::int32_t busy = u->busy, unit = u->unit;
  LUB* next = u->next;
  void* block = u->stmt_block;
  std::memset(u, 0, sizeof *u);
  u->busy = busy;
  u->next = next;
  u->unit = unit;
  u->stmt_block = block;
}

}  // namespace

namespace {

// with_print_submit: DISP_PRINT and DISP_SUBMIT are carried out too (the
// CLOSE statement and the default close), not only DISP_DELETE.
for_cond_t close_connected(LUB* u, bool with_print_submit) {
  if (!(u->status_flags & lub_status::CONNECTED)) return FOR_S_SUCCESS;
  for_cond_t last = FOR_S_SUCCESS;
  keep_failure(&last, end_compatible_file(u));
  keep_failure(&last, write_pending_record(u));
  keep_failure(&last, write_owed_line_feed(u));
  if (u->status_flags & lub_status::FORMATTED) {
    detach_shared_file(u);
  }
  keep_failure(&last, close_handle(u));
  keep_failure(&last, with_print_submit ? dispose_file(u) : delete_if_asked(u));
  free_storage(u);
  if (u->mode_flags & lub_mode::CLOSING)
    u->status_flags &= ~lub_status::CONNECTED;
  else
    reset_for_reuse(u);
  return last;
}

}  // namespace

for_cond_t for__close_unit(LUB* u) { return close_connected(u, false); }

for_cond_t for__close_unit_disposing(LUB* u) { return close_connected(u, true); }

// The error dispatcher's and the exit handler's close of one unit.
for_cond_t for__close_default(LUB* lub) { return close_unit(FOR_CLOSE_DEFAULT, lub); }

// The error dispatcher's raw write (the line feed before a report).
for_cond_t for__raw_write(LUB* lub, const void* data, std::uint32_t len) {
  if (raw_write(lub, data, len) < 0) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}
