// Records of sequential formatted and list-directed WRITE (module for_wseq):
// where a statement's first record starts, and how a finished record is
// written and the next one begun. Formatted and list-directed output share
// these steps, so that both frame their records in exactly the same way.
//
// A record built here lies between record_start(lub) and rec_end: cur and
// item_pos stand at its first data byte (for FORTRAN carriage control that
// is the control character, record start + 5), the area up to rec_end is
// blank (unless the caller writes every byte itself) and rec_high is null. The statement places its fields at cur and
// never beyond rec_end.
#pragma once

#include "for_types.h"

struct LUB;

// Statement start. When the unit's shared-file record marks a record of
// this unit as pending (a non-advancing WRITE or a prompt left it open), the
// mark is cleared and that record is continued where it stopped; *continued
// (when given) is then true. Otherwise the file is positioned for writing
// (error 38 when that fails) and a new record is framed (for__wseq_frame).
// List-directed output, which writes every byte of its records itself,
// passes blank_fill false.
for_cond_t for__wseq_begin_record(LUB* lub, bool* continued = nullptr, bool blank_fill = true);

// Frames a new blank-filled record at the record start by record type and
// carriage control. Error 44 for SEGMENTED records, which formatted output
// cannot write.
for_cond_t for__wseq_frame(LUB* lub, bool blank_fill = true);

// Writes the current record through the record layer (its length is
// rec_high when set, else cur), counts it in recno and clears
// POSITION_UNKNOWN. Failures of the record layer come back as they are.
for_cond_t for__wseq_put_record(LUB* lub);

// Writes the current record and begins the next one: put, position for the
// next write (error 38), frame and blank-fill.
for_cond_t for__wseq_next_record(LUB* lub, bool blank_fill = true);
