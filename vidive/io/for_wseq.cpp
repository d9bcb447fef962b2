// Records of sequential formatted and list-directed WRITE: the first record
// of a statement, and writing a record and beginning the next.
#include "for_wseq.h"

#include <cstring>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_put.h"

namespace {

// A record of this unit that a non-advancing WRITE or a prompt left open.
bool continues_pending_record(const LUB* lub) {
  const for_shared_file* share = lub->share;
  return share != nullptr && share->out_pending && share->pending_lub == lub;
}

}  // namespace

for_cond_t for__wseq_frame(LUB* lub, bool blank_fill) {
  if (lub->rectype == FOR_RT_SEGMENTED) return FOR_S_INCRECTYP;
  begin_output_record(lub);
  if (lub->rec_end > lub->cur && blank_fill)
    std::memset(lub->cur, ' ', static_cast<std::size_t>(lub->rec_end - lub->cur));
  else if (lub->rec_end < lub->cur)
    lub->rec_end = lub->cur;  // a record area without room for data
  lub->item_pos = lub->cur;
  lub->rec_high = nullptr;
  return FOR_S_SUCCESS;
}

for_cond_t for__wseq_begin_record(LUB* lub, bool* continued, bool blank_fill) {
  if (continues_pending_record(lub)) {
    lub->share->out_pending = 0;
    lub->share->pending_lub = nullptr;
    lub->status_flags |= lub_status::CONTINUES_RECORD;
    if (continued) *continued = true;
    return FOR_S_SUCCESS;
  }
  if (continued) *continued = false;
  for_cond_t c = sync_position(lub, 0);
  if (c != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  return for__wseq_frame(lub, blank_fill);
}

for_cond_t for__wseq_put_record(LUB* lub) {
  for_cond_t c = put_formatted_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  lub->status_flags &= ~lub_status::CONTINUES_RECORD;
  ++lub->recno;
  lub->mode_flags &= ~lub_mode::POSITION_UNKNOWN;
  return FOR_S_SUCCESS;
}

for_cond_t for__wseq_next_record(LUB* lub, bool blank_fill) {
  for_cond_t c = for__wseq_put_record(lub);
  if (c != FOR_S_SUCCESS) return c;
  c = sync_position(lub, 0);
  if (c != FOR_S_SUCCESS) return FOR_S_ERRDURWRI;
  return for__wseq_frame(lub, blank_fill);
}
