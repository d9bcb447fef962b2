// Stand-ins for the three calls the unit table makes into layers that are
// not written yet. Each layer, when it arrives, deletes its stand-in here
// and defines the routine itself:
//  - lub_connect_default: the OPEN layer (implicit connection);
//  - lub_write_pending_record: the record output layer (put_formatted_record);
//  - lub_pending_write_failed: the error dispatcher (for__io_error, action 1).
#include "for_lub.h"

namespace {
constexpr for_cond_t FOR_S_NOTIMP = 0xC0000002;  // 2 not implemented
}

// Test hook of the stand-in record write: the condition code it returns.
for_cond_t for__lub_seam_write_result = 0;

// SEAM (OPEN layer): the implicit OPEN with ACCESS, STATUS and FORM only.
for_cond_t lub_connect_default(LUB*, std::int32_t, std::int32_t, std::int32_t) {
  return FOR_S_NOTIMP;
}

// SEAM (record output layer): write the pending formatted record.
for_cond_t lub_write_pending_record(LUB*) { return for__lub_seam_write_result; }

// SEAM (error dispatcher): becomes for__io_error(1, code, code, pending).
for_cond_t lub_pending_write_failed(LUB*, for_cond_t code) { return code; }
