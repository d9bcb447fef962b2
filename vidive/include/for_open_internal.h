// Pieces of the open layer that its modules share.
#pragma once

#include "for_open_block.h"
#include "for_types.h"

struct LUB;

// Moves a disk file to its end and, when its last bytes are a DOS
// end-of-file mark for the unit's record type, back before the mark.
// useropen tells that the handle came from a USEROPEN function. Errors: 120
// when the end cannot be reached (seek), 30 when the mark cannot be read.
for_cond_t append_before_eof_mark(LUB* lub, bool useropen);

// CONVERT= and the environment variable "FORT_CONVERT%d" for an
// unformatted, binary or compatible unit. Error 46 for an unknown word in
// the variable.
for_cond_t set_conversion(LUB* lub, const for_open_block* b);

// The per-unit close without disposition: writes what the unit owes (the
// waiting BUFFERED records, the end byte of a compatible file, the line feed
// of a line its carriage control left open) and releases the buffer, the
// statement block, the name, the shared-file reference and the handle. The
// LUB itself stays, not connected.
for_cond_t for__close_unit(LUB* lub);
