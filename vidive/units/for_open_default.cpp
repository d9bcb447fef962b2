// The implicit connection: a statement that finds its unit not connected
// opens it with only ACCESS, STATUS and FORM (and the parameters of DEFINE
// FILE for a defined unit); the name comes from the unit number.
#include "for_io_error.h"
#include "for_lub.h"
#include "for_open_block.h"

for_cond_t lub_connect_default(LUB* lub, std::int32_t access, std::int32_t status,
                               std::int32_t form) {
  for_open_block b{};
  b.access = access;
  b.status = status;
  b.form = form;
  b.implicit = 1;
  if (lub->status_flags & lub_status::DEFINED) {
    b.maxrec = lub->maxrec;
    b.recl = lub->recl;
    b.assoc_var = lub->assoc_var;
    b.assoc_type = lub->assoc_type;
  }
  return open_unit(&b, lub);
}

// The unit table's report of a failed write of another unit's pending
// record: dispatched for that unit, which its statement then leaves.
// The failure is dispatched for the unit whose record it was; the
// statement that triggered the write gets the condition code itself, so
// that its own lookup convention (return or report) applies to a code and
// not to an error number.
for_cond_t lub_pending_write_failed(LUB* pending, for_cond_t code) {
  for__io_error(FOR_IOACT_END_STATEMENT, code, code, pending);
  return code;
}
