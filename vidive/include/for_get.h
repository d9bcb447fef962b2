// The record input layer (module for_get): reads the next record of a unit
// into its buffer and leaves `cur` at the record's first data byte and
// `rec_end` after its last one.
//
// Buffer state between reads (status_flags READ_AHEAD set):
//  - cur .. rec_end  the record just read (for SEGMENTED records it begins
//                    with the segment's 2-byte control word);
//  - ra_pos          the first byte after the record and its framing;
//  - readahead       the bytes from ra_pos on that belong to later records.
// STREAM records are the exception: the unused bytes are cur .. rec_end and
// the READ statement consumes them by moving cur. sync_position gives the
// unused bytes back to the file before anything writes or seeks.
//
// How a READ statement uses the layer:
//  1. statement start: get_record (sequential) or get_direct_record (with
//     recno set to the record wanted); a failure goes to for__io_error, end
//     of file being error 24 (-1 with END=);
//  2. items: take bytes from cur, never beyond rec_end. A STREAM reader that
//     runs out calls get_record again, which reads more once cur = rec_end;
//     a SEGMENTED reader calls it for the next segment;
//  3. end of record: the next get_record starts with the bytes after
//     ra_pos, so the rest of the record is skipped without reading;
//  4. end of statement: nothing; a following WRITE calls sync_position.
//
// The large-item shortcut of unformatted FIXED records: a statement whose
// first element is one whole record, or a large part of one, sets
// mode_flags DIRECT_READ_ITEM and puts the element in item_addr/item_len
// before the read. When item_len is at most rec_bytes and nothing is read
// ahead, the record's first item_len bytes go straight into the element,
// the rest of the record into buf (cur to rec_end), and DIRECT_READ_ITEM
// stays set; otherwise the whole record goes into buf as usual and
// DIRECT_READ_ITEM is cleared, so the bit tells where the data are.
#pragma once

#include <cstdint>

#include "for_types.h"
#include "platform/platform.h"

struct LUB;

// Reads the next sequential record. Errors: 24 end of file (also the DOS
// end-of-file mark, after which recno has been advanced); 39 read failure or
// a record cut short by the end of the file (os_error set for a failure);
// 22 a record longer than a buffer that may not grow, or no memory to grow
// it; 35 a segment length below 2; 38 failure of the line feed owed to the
// console or of waiting output written first.
for_cond_t get_record(LUB* lub);

// The next STREAM_LF record of a formatted unit when it lies whole in the
// bytes read ahead and nothing is owed before reading (no compatible end
// byte, no waiting output, no line feed owed) and it is not the end-of-file
// byte: *first and *last frame its data, *next is where the bytes after it
// start. Changes nothing; false for any other case. for__get_take_line then
// takes it as get_record would.
bool for__get_peek_line(const LUB* lub, std::uint8_t** first, std::uint8_t** last,
                        std::uint8_t** next);
void for__get_take_line(LUB* lub, std::uint8_t* first, std::uint8_t* last, std::uint8_t* next);

// get_record for the unformatted sequential READ: a VARIABLE record whose
// data do not fit in the buffer is not read whole. The buffer holds its
// first data bytes (cur to rec_end, nothing read ahead) and *left receives
// the count of its data bytes still in the file, followed there by its
// trailing length word; the caller reads them in order. *left is 0 for a
// record read whole. Errors as get_record.
for_cond_t get_record_start(LUB* lub, std::uint32_t* left);

// Reads record recno (counted from 1) of a direct-access unit. Errors: 36
// the record does not exist (past the end, or a RELATIVE record mark of a
// deleted or never written record); 39 seek or read failure; 67 a record
// too short for the single item it was to be read into.
for_cond_t get_direct_record(LUB* lub);

// One system read of up to count bytes into addr; *got receives the count
// read (0 at the end of the file). On failure the last error tells why; a
// console read cut short by a control event yields the thread once first,
// so that the event's handler can run.
bool raw_read(plat::Handle handle, void* addr, std::uint32_t count, std::uint32_t* got);

// Test hook: the number of system reads made so far.
extern std::uint32_t for__get_read_calls;
