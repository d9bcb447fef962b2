// The implicit connection: a statement that finds its unit not connected
// opens it with only ACCESS, STATUS and FORM (and the parameters of DEFINE
// FILE for a defined unit); the name comes from the unit number.
#include "for_control_word.h"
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

void for__copy_option_bits(LUB* lub, std::uint32_t cw, std::uint32_t extra) {
  auto bit = [cw](int n) { return (cw >> n) & 1u; };
  if (bit(7)) lub->status_flags |= lub_status::ALT_COMPAT;
  const std::uint32_t kind = (cw >> 8) & 0xFFu;
  if (bit(16) || (kind != 0 && kind != 255)) {
    lub->mode_flags |= lub_mode::CONVERT_ACTIVE;
    lub->convert = static_cast<std::uint8_t>(kind);
  }
  if (bit(16)) lub->mode_flags |= lub_mode::BIG_ENDIAN_DATA;
  if (bit(18)) lub->mode_flags |= lub_mode::STANDARD_LAYOUT;
  if (bit(22)) lub->mode_flags |= lub_mode::CW_BIT22;
  if (bit(23)) lub->mode_flags |= lub_mode::CW_BIT23;
  if (bit(24)) lub->mode_flags |= lub_mode::EDIT_BY_REINTERPRETATION;
  if (bit(26)) lub->mode_flags |= lub_mode::NO_BLANK_BEFORE_TEXT;
  if (bit(27)) {
    lub->mode_flags |= lub_mode::COMPAT | lub_mode::COMPAT_ERRNUMS;
    lub->option_flags |= lub_option::NO_FULL_PATH;
  }
  if (bit(28)) lub->option_flags |= lub_option::NAME_PROMPT;
  if (bit(29)) lub->option_flags |= lub_option::LIST_COMPAT | lub_option::UNFORMATTED_IS_COMPAT;
  if (extra & 1u) lub->option_flags |= lub_option::MINUS_ZERO_OUTPUT;
  if (extra & 2u) lub->option_flags |= lub_option::BUFFERED_DEFAULT;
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
