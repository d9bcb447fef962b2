// The logical unit block (LUB), the shared-file record and the unit table
// (module for_lub_mgt).
//
// Every I/O statement works on its unit through the unit's LUB. The unit
// table owns all LUBs: units -4 to 99 live in direct slots, units 100 to
// 2147483642 in 521 hash buckets, and unit -5 (internal files) gets a fresh
// LUB per statement on the internal-file stack.
//
// Locking protocol (the unit table's, written down here because every
// statement depends on it):
//  - A busy word (the slot's for units -4 to 99, the LUB's own `busy` for
//    hashed units) marks a unit that is in a statement. It is set by
//    lub_get/lub_next with an atomic exchange and cleared by lub_release with
//    a plain store of 0. It is never waited for: finding it set is error 40,
//    whether the other statement is a recursive one on this thread or one on
//    another thread.
//  - The busy word of a hash bucket slot is the bucket's chain lock: taken by
//    an atomic test-and-set loop (waiting while it is 1) and released by
//    storing 0, held only while a chain is walked or changed, never across a
//    statement. A thread remembers the hashed unit it took last and, under
//    the chain lock, uses it without a walk while no LUB has been unlinked
//    from any chain since (a count kept under the lock of each change).
//  - Each bucket of the shared-file table has the same kind of lock word.
//  - All these words are set to 0 by the one-time initialisation of the
//    table locks (for__init_resource_locks), and the unit table clears its
//    busy words once more when it is first used.
//  - The internal-file stack is kept per thread, so that internal-file
//    statements of different threads do not pop each other's LUBs; within
//    a thread they nest and are released newest first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_entries.h"  // for_newunit
#include "for_types.h"
#include "platform/platform.h"

struct LUB;

// ---------------------------------------------------------------------------
// Shared-file record: the line state of output shared by every formatted
// unit connected to one file or device name. Part of the OPEN layer creates,
// finds and releases these records; they are filed in the shared-file table
// below.
struct for_shared_file {
  for_shared_file* next;    // next record in its hash chain
  for_shared_file* prev;    // previous record in its hash chain
  char* name;               // file or device name, an owned NUL-terminated copy
  LUB* pending_lub;         // the LUB whose output record is pending
  LUB* last_writer;         // the LUB that wrote last
  std::int32_t bucket;      // hash bucket of `name` (0 to 520)
  std::int32_t refcount;    // formatted units connected to this name
  std::uint8_t cr_owed;     // last record ended with CR; its LF is still owed
  std::uint8_t line_open;   // the last output left the line open
  std::uint8_t out_pending; // a formatted record of pending_lub waits to be written
  std::uint8_t term_fresh;  // the terminal stands at a line start after a prompt flush
  // Not one of the four line-state flags: set by a non-advancing formatted
  // READ that leaves its input record open for the next READ on the file.
  std::uint8_t in_record_open;
  std::uint8_t reserved_flags[3];
};
static_assert(sizeof(for_shared_file) == 36);
static_assert(offsetof(for_shared_file, bucket) == 20);
static_assert(offsetof(for_shared_file, cr_owed) == 28);

// The shared-file table: 521 buckets, each a lock word and a chain head
// (each chain sorted by name).
constexpr int FOR_SHARED_FILE_BUCKETS = 521;
struct for_shared_file_bucket {
  std::int32_t lock;        // 0 free, 1 held
  for_shared_file* head;
};
extern for_shared_file_bucket for__shared_file_table[FOR_SHARED_FILE_BUCKETS];

// Lock words: atomic test-and-set loop, waiting while the word is 1; release
// stores 0. A contended lock is waited for, never reported.
void for__lock_word(std::int32_t* word);
void for__unlock_word(std::int32_t* word);
// Takes a lock word unless it stays taken for a bounded number of tries:
// true when it was taken. For code that must not wait for a holder that may
// never run again (a signal handler on the holder's own thread).
bool for__try_lock_word(std::int32_t* word);

void for__lock_shared_file_bucket(int bucket);
void for__unlock_shared_file_bucket(int bucket);

// ---------------------------------------------------------------------------
// Global resource: the one-time initialisation of the table locks.
struct for_once_block {
  std::int32_t lock;  // 0 free, 1 held
  std::int32_t done;  // 1 once the routine has run
};
extern for_once_block for__resource_once;
// Incremented each time the one-time initialisation runs; lub_get runs it
// (through for__run_once) when the count is still 0.
extern std::int32_t for__resource_init_count;

// Takes the block's lock word, runs fn if the done flag is 0 and then sets
// the flag, releases the lock word.
void for__run_once(for_once_block* block, void (*fn)());
// Increments the resource initialisation count and sets every lock word of
// the unit table and the shared-file table to 0.
void for__init_resource_locks();

// ---------------------------------------------------------------------------
// LUB codes.

// Lowest and highest valid unit numbers, and the split of the table.
constexpr std::int32_t FOR_UNIT_INTERNAL = -5;
constexpr std::int32_t FOR_UNIT_READ = -4;    // READ without a unit (FOR_READ)
constexpr std::int32_t FOR_UNIT_ACCEPT = -3;  // ACCEPT (FOR_ACCEPT)
constexpr std::int32_t FOR_UNIT_TYPE = -2;    // TYPE (FOR_TYPE)
constexpr std::int32_t FOR_UNIT_PRINT = -1;   // PRINT, asterisk unit on output (FOR_PRINT)
constexpr std::int32_t FOR_UNIT_MAX_DIRECT = 99;
constexpr std::int32_t FOR_UNIT_MAX = 2147483642;

// io_kind: access-and-form code.
enum for_io_kind : std::int32_t {
  FOR_IO_FMT_SEQ_CONSOLE = 1,
  FOR_IO_FMT_DIR = 2,
  FOR_IO_FMT_SEQ = 3,
  FOR_IO_BIN_DIR = 4,
  FOR_IO_BIN_SEQ = 5,
  FOR_IO_UNF_DIR = 6,
  FOR_IO_COMPAT_SEQ = 7,
  FOR_IO_FMT_KEYED = 8,
  FOR_IO_UNF_KEYED = 9,
  FOR_IO_BIN_KEYED = 10,
  FOR_IO_UNF_SEQ = 11,
};

// device: device code of the file name.
enum for_device : std::int32_t {
  FOR_DEV_FILE = -1,
  FOR_DEV_CONIN = 0,
  FOR_DEV_CONOUT = 1,
  FOR_DEV_STDERR = 2,
  FOR_DEV_CHAR = -2,    // printer or other character device
  FOR_DEV_NULL = -3,
  FOR_DEV_SERIAL = -4,
};

// rectype
enum for_rectype : std::uint8_t {
  FOR_RT_FIXED = 1,
  FOR_RT_VARIABLE_2 = 2,
  FOR_RT_SEGMENTED = 3,
  FOR_RT_VARIABLE = 4,  // what OPEN stores for VARIABLE
  FOR_RT_STREAM = 5,
  FOR_RT_STREAM_LF = 6,
  FOR_RT_STREAM_CR = 7,
};

// org: ORGANIZATION
enum for_org : std::uint8_t {
  FOR_ORG_UNKNOWN = 0,
  FOR_ORG_SEQUENTIAL = 1,
  FOR_ORG_RELATIVE = 2,
  FOR_ORG_INDEXED = 3,
};

// cc: CARRIAGECONTROL
enum for_cc : std::uint8_t {
  FOR_CC_UNSET = 0,
  FOR_CC_FORTRAN = 1,
  FOR_CC_LIST = 2,
  FOR_CC_NONE = 3,
};

// convert: CONVERT kind (with lub_mode::CONVERT_ACTIVE)
enum for_convert : std::uint8_t {
  FOR_CONV_BYTE_ORDER = 0,
  FOR_CONV_VAXG = 1,
  FOR_CONV_VAXD = 2,
  FOR_CONV_IBM = 3,
  FOR_CONV_CRAY = 4,
  FOR_CONV_FDX = 5,
  FOR_CONV_FGX = 6,
};

// status_flags bits.
namespace lub_status {
constexpr std::uint32_t CONNECTED = 1u << 0;
constexpr std::uint32_t READONLY = 1u << 1;
constexpr std::uint32_t SHARED = 1u << 2;
constexpr std::uint32_t MUST_EXIST = 1u << 3;
constexpr std::uint32_t SCRATCH = 1u << 4;
constexpr std::uint32_t DISP_DELETE = 1u << 5;
constexpr std::uint32_t DISP_PRINT = 1u << 6;
constexpr std::uint32_t DISP_SUBMIT = 1u << 7;
constexpr std::uint32_t FORMATTED = 1u << 8;
constexpr std::uint32_t UNFORMATTED = 1u << 9;
constexpr std::uint32_t APPEND = 1u << 10;
constexpr std::uint32_t SEQUENTIAL = 1u << 11;
constexpr std::uint32_t DIRECT = 1u << 12;
constexpr std::uint32_t KEYED = 1u << 13;
constexpr std::uint32_t BLANK_NULL = 1u << 14;
constexpr std::uint32_t RECL_DEFAULT = 1u << 15;
constexpr std::uint32_t STMT_SPARE16 = 1u << 16;     // per statement, cleared at its end; no other use
constexpr std::uint32_t USEROPEN_CALL = 1u << 17;     // per statement: a USEROPEN routine is being called
constexpr std::uint32_t USER_HANDLES_ERRORS = 1u << 19;  // control-word bit 0
constexpr std::uint32_t END_PRESENT = 1u << 20;       // control-word bit 1
constexpr std::uint32_t STMT_SPARE21 = 1u << 21;     // per statement, cleared at its end; no other use
constexpr std::uint32_t ALT_COMPAT = 1u << 22;        // control-word bit 7
constexpr std::uint32_t DISK = 1u << 23;
constexpr std::uint32_t DEFINED = 1u << 24;
constexpr std::uint32_t AT_EOF = 1u << 25;            // cleared at every data-transfer statement end
constexpr std::uint32_t AFTER_ENDFILE = 1u << 26;
// Per statement: the statement continues an output record that an earlier
// non-advancing WRITE left open and has not written it yet.
constexpr std::uint32_t CONTINUES_RECORD = 1u << 27;
constexpr std::uint32_t READ_AHEAD = 1u << 29;
constexpr std::uint32_t OUT_PENDING = 1u << 30;
constexpr std::uint32_t TRUNCATE = 1u << 31;
// Bits cleared at the end of every data-transfer statement: 16, 17, 19, 20, 21, 25, 27.
constexpr std::uint32_t STMT_END_CLEAR = STMT_SPARE16 | USEROPEN_CALL | USER_HANDLES_ERRORS |
                                         END_PRESENT | STMT_SPARE21 | AT_EOF | CONTINUES_RECORD;
}  // namespace lub_status

// mode_flags bits.
namespace lub_mode {
constexpr std::uint32_t CONVERT_ACTIVE = 1u << 0;
// BIG_ENDIAN itself is a macro of the C library headers, hence the suffix.
constexpr std::uint32_t BIG_ENDIAN_DATA = 1u << 1;  // integers (and with convert 0, reals) are big-endian
constexpr std::uint32_t PROMPT_PENDING = 1u << 2;
constexpr std::uint32_t CLOSING = 1u << 3;            // set by CLOSE and the exit handler
constexpr std::uint32_t REWRITE_ACTIVE = 1u << 5;     // per statement: a REWRITE is in progress
constexpr std::uint32_t WRITE_ONLY = 1u << 6;
constexpr std::uint32_t PAD_YES = 1u << 7;
// Control-word bit 18: the standard forms of formatted, list-directed and
// namelist I/O (delimiters, the namelist "&" form, padding of input).
constexpr std::uint32_t STANDARD_LAYOUT = 1u << 8;
constexpr std::uint32_t PAD_STMT = 1u << 9;           // per statement: the statement's pad mode
constexpr std::uint32_t EOR_PRESENT = 1u << 12;       // control-word bit 21
constexpr std::uint32_t CW_BIT22 = 1u << 14;          // control-word bit 22: formatted-output option
constexpr std::uint32_t CW_BIT23 = 1u << 15;          // control-word bit 23: formatted-output option
// Control-word bit 24: integer and real items may be edited by a descriptor
// of the other kind through a reinterpretation of their bits.
constexpr std::uint32_t EDIT_BY_REINTERPRETATION = 1u << 16;
constexpr std::uint32_t SPILLED = 1u << 17;           // per statement (unformatted)
constexpr std::uint32_t HEADER_FINAL = 1u << 18;      // per statement (unformatted)
constexpr std::uint32_t POSITION_UNKNOWN = 1u << 19;
constexpr std::uint32_t QUIET_CONVERSION = 1u << 20;  // control-word bit 25
// Control-word bit 26: list-directed output puts no blank between a
// non-character item and the character item after it.
constexpr std::uint32_t NO_BLANK_BEFORE_TEXT = 1u << 21;
constexpr std::uint32_t READ_FALLBACK = 1u << 22;
constexpr std::uint32_t FIRST_ITEM = 1u << 23;        // per statement (unformatted)
constexpr std::uint32_t DIRECT_READ_ITEM = 1u << 24;  // per statement (unformatted)
constexpr std::uint32_t DIRECT_WRITE_ITEM = 1u << 25; // per statement (unformatted)
constexpr std::uint32_t COMPAT = 1u << 27;            // control-word bit 27
constexpr std::uint32_t COMPAT_ERRNUMS = 1u << 28;    // control-word bit 27
constexpr std::uint32_t COMPAT_UNFORMATTED = 1u << 29;
constexpr std::uint32_t BINARY = 1u << 30;
// Bits cleared at every statement end: 5 and 9.
constexpr std::uint32_t STMT_END_CLEAR = REWRITE_ACTIVE | PAD_STMT;
}  // namespace lub_mode

// option_flags bits.
namespace lub_option {
constexpr std::uint32_t SHARE_DENYNONE = 1u << 0;
constexpr std::uint32_t SHARE_DENYRD = 1u << 1;
constexpr std::uint32_t SHARE_DENYRW = 1u << 2;
constexpr std::uint32_t SHARE_DENYWR = 1u << 3;
constexpr std::uint32_t COMPAT_AT_START = 1u << 5;
constexpr std::uint32_t RECONNECTING = 1u << 8;       // OPEN closes the unit to reconnect it
constexpr std::uint32_t NAME_PROMPT = 1u << 9;        // control-word bit 28
constexpr std::uint32_t NO_FULL_PATH = 1u << 10;      // control-word bit 27
constexpr std::uint32_t LIST_COMPAT = 1u << 11;       // control-word bit 29
constexpr std::uint32_t COMPAT_END_OWED = 1u << 12;
constexpr std::uint32_t UNFORMATTED_IS_COMPAT = 1u << 13;  // control-word bit 29
constexpr std::uint32_t LOGICAL_ONE = 1u << 14;
constexpr std::uint32_t BUFFERED_DEFAULT = 1u << 15;  // extra option byte bit 1
constexpr std::uint32_t BUFFERED = 1u << 16;
constexpr std::uint32_t STMT_SPARE17 = 1u << 17;     // per statement, cleared at its end; no other use
// Extra option byte bit 0: real output keeps the minus sign of a value that
// is written as zero.
constexpr std::uint32_t MINUS_ZERO_OUTPUT = 1u << 18;
// Bits cleared at every statement end: 17.
constexpr std::uint32_t STMT_END_CLEAR = STMT_SPARE17;
}  // namespace lub_option

// Statement-type codes: the statement that acquires a unit passes one; it
// is stored in stmt_type and settles whether lub_flush_shared writes out a
// pending record of another unit first.
enum for_stmt_type : std::int32_t {
  FOR_STMT_CLOSE = 1,
  FOR_STMT_WRITE = 2,          // unformatted, direct, internal and namelist WRITE
  FOR_STMT_ENDFILE = 3,
  FOR_STMT_INQUIRE = 4,        // also the error reporter and portability routines that only look
  FOR_STMT_OPEN = 6,
  FOR_STMT_READ = 7,           // every form of READ
  FOR_STMT_REWIND = 8,
  FOR_STMT_BACKSPACE = 9,
  FOR_STMT_EOF = 10,           // the EOF function
  FOR_STMT_DELETE = 19,
  FOR_STMT_DEFINE_FILE = 20,
  FOR_STMT_FIND = 21,
  FOR_STMT_RELEASE = 22,       // lub_delete, commit, console character input
  FOR_STMT_GERROR = 23,        // error-text query
  FOR_STMT_CONSOLE_READ = 25,  // console character read
  FOR_STMT_RESERVED_26 = 26,
  FOR_STMT_RESERVED_27 = 27,
  FOR_STMT_PAUSE = 28,
  FOR_STMT_RESERVED_29 = 29,
  FOR_STMT_REWRITE = 31,
  FOR_STMT_SEEK = 32,          // file seek
  FOR_STMT_HANDLE = 33,        // handle query
  FOR_STMT_STOP = 34,
  FOR_STMT_POSITION = 35,      // current-position query
  FOR_STMT_RESERVED_36 = 36,
  FOR_STMT_UNLOCK = 37,
  FOR_STMT_WRITE_SEQ_FMT = 38, // formatted or list-directed sequential WRITE, console character write
};

// ---------------------------------------------------------------------------
// The logical unit block. Every field the unit table documents, in order,
// with 32-bit pointers; then the working words of the statement families.
struct LUB {
  std::int32_t busy;          // busy word of a hashed unit (100 and up)
  LUB* next;                  // next LUB in the hash chain / older LUB on the internal-file stack
  std::uint8_t* buf;          // record buffer, buf_size bytes
  std::uint8_t* cur;          // current byte in the record
  std::uint8_t* pend_end;     // BUFFERED output: end of complete records not yet written; null when none
  std::uint8_t* rec_end;      // output: limit of the record; input: end of valid data in buf
  std::uint8_t* item_pos;     // position of the next field (formatted, list-directed)
  std::uint8_t* rec_high;     // high-water mark of a formatted output record; null when cur is the end
  std::uint8_t* ra_pos;       // first byte in buf read ahead beyond the current input record
  void* assoc_var;            // ASSOCIATEVARIABLE of a direct-access unit, or null
  void* formatted_block;      // formatted-statement block; its first word points back to the LUB
  void* stmt_state;           // per-statement state block (same as formatted_block when formatted)
  char* name;                 // file name, NUL-terminated, owned
  void* stmt_block;           // statement block of the statement in progress; null when idle
  for_shared_file* share;     // shared-file record of a formatted unit, or null
  std::int32_t readahead;     // bytes read into buf beyond the current input record
  std::int32_t recno;         // next record number; 0x80000000 at end of file (APPEND)
  std::int32_t maxrec;        // highest record number (DEFINE FILE), 0 when unset
  plat::Handle handle;        // file, console or device handle
  std::uint32_t os_error;     // last operating-system error code
  std::uint32_t buf_size;     // bytes allocated for buf
  std::uint32_t rec_bytes;    // bytes of one record in the buffer
  std::int32_t recl;          // RECL as OPEN gave it
  std::int32_t unit;          // the unit number
  std::int32_t io_kind;       // for_io_kind
  std::int32_t blocksize;     // BLOCKSIZE in bytes, a multiple of 512
  std::int32_t device;        // for_device
  std::int16_t lis_width;     // length of a list-directed output line
  std::int16_t name_len;      // length of name
  std::uint8_t rectype;       // for_rectype
  std::uint8_t org;           // for_org
  std::uint8_t cc;            // for_cc
  std::uint8_t assoc_type;    // data-type code of the associated variable
  std::uint8_t convert;       // for_convert
  std::uint8_t delim;         // 0 (NONE), apostrophe or quotation mark
  std::uint8_t stmt_type;     // for_stmt_type of the statement in progress
  std::uint8_t pad0;
  std::uint32_t status_flags; // lub_status
  std::uint32_t mode_flags;   // lub_mode
  std::uint32_t option_flags; // lub_option

  // ---- Working words of the statement families ---------------------------
  // Unformatted sequential and direct transfer:
  void* item_addr;            // single item moved straight to or from the file
  std::uint32_t item_len;
  std::int64_t spill_start;   // file position where a spilled record began
  std::uint32_t spill_len;    // bytes of a spilled record written so far
  std::int32_t block_left;    // compatible files: data bytes free in the block; -1 none open
  std::int32_t block_room;    // compatible files, writing: bytes that can still go into the block
  std::int32_t block_len;     // compatible files: length byte of the block; 131 at a record start
  // List-directed output:
  std::int32_t last_item_type;  // type code of the last item placed in the record; 0 at record start
  // RESERVED working words for the statement families (formatted input's
  // overshoot and SIZE= count, address and type; namelist input's offending
  // text address and length; whatever else they keep). A family takes words
  // from the front of this block by turning them into named fields and
  // shrinking the array by as many words, so the size and every offset
  // above stay the same.
  // Formatted input:
  std::int32_t fin_overshoot;   // how far T, TR or X moved past the end of the input record
  std::int32_t fin_size_count;  // characters a non-advancing READ transferred (SIZE=)
  void* fin_size_var;           // the SIZE= variable, or null
  std::uint32_t fin_size_type;  // its data-type code
  std::uint8_t* fin_rec_begin;  // first byte of the input record a non-advancing READ left open
  std::uint32_t fin_flags;      // bit 0: that record is open
  // Namelist input: the offending text of a syntax error, too many values
  // or an invalid reference (at most 20 characters) for the report.
  const char* nml_bad_text;
  std::uint32_t nml_bad_len;
  std::uint32_t reserved_work[14];
  // Internal files: the variable that the statement's scratch copy in `buf`
  // came from, and its size; a WRITE copies the buffer back into it.
  char* int_var;
  std::uint32_t int_var_len;
};

// The layout is an interface: other modules and the tests rely on it.
static_assert(offsetof(LUB, busy) == 0);
static_assert(offsetof(LUB, next) == 4);
static_assert(offsetof(LUB, buf) == 8);
static_assert(offsetof(LUB, formatted_block) == 40);
static_assert(offsetof(LUB, stmt_state) == 44);
static_assert(offsetof(LUB, name) == 48);
static_assert(offsetof(LUB, stmt_block) == 52);
static_assert(offsetof(LUB, share) == 56);
static_assert(offsetof(LUB, readahead) == 60);
static_assert(offsetof(LUB, recno) == 64);
static_assert(offsetof(LUB, handle) == 72);
static_assert(offsetof(LUB, recl) == 88);
static_assert(offsetof(LUB, unit) == 92);
static_assert(offsetof(LUB, io_kind) == 96);
static_assert(offsetof(LUB, device) == 104);
static_assert(offsetof(LUB, lis_width) == 108);
static_assert(offsetof(LUB, name_len) == 110);
static_assert(offsetof(LUB, rectype) == 112);
static_assert(offsetof(LUB, stmt_type) == 118);
static_assert(offsetof(LUB, status_flags) == 120);
static_assert(offsetof(LUB, mode_flags) == 124);
static_assert(offsetof(LUB, option_flags) == 128);
static_assert(offsetof(LUB, item_addr) == 132);
static_assert(offsetof(LUB, spill_start) == 140);
static_assert(offsetof(LUB, last_item_type) == 164);
static_assert(offsetof(LUB, fin_overshoot) == 168);
static_assert(sizeof(LUB) == 264);

// ---------------------------------------------------------------------------
// The formatted-statement block as far as the unit table sees it. Formatted
// units and internal files hold one in formatted_block (= stmt_state); the
// formatted statements lay out the rest. The unit table allocates it for
// unit -5 (lub_create) and, when it releases an internal-file LUB, frees
// the statement's internal buffer when the block's last word has bit 25 set.
constexpr std::uint32_t FOR_FMT_BLOCK_SIZE = 512;
constexpr std::uint32_t FOR_FMT_BLOCK_WORK_OFFSET = 352;   // the statement families' work words
constexpr std::uint32_t FOR_FMT_BLOCK_IBUF_OFFSET = FOR_FMT_BLOCK_SIZE - 8;   // internal buffer address
constexpr std::uint32_t FOR_FMT_BLOCK_LAST_OFFSET = FOR_FMT_BLOCK_SIZE - 4;   // last word: flags
constexpr std::uint32_t FOR_FMT_BLOCK_FREE_IBUF = 1u << 25;

// ---------------------------------------------------------------------------
// The unit table: 626 slots of a busy word and a LUB pointer. Slots 0 to 104
// are units -5 to 99 (slot = unit + 5; slot 0 is never filled); slots 105 to
// 625 are the hash buckets of units 100 and up (slot = 105 + (unit + 5) mod
// 521), each heading a chain through `next` in ascending unit order.
constexpr int FOR_LUB_DIRECT_SLOTS = 105;
constexpr int FOR_LUB_BUCKETS = 521;
constexpr int FOR_LUB_SLOTS = FOR_LUB_DIRECT_SLOTS + FOR_LUB_BUCKETS;

struct lub_table_slot {
  std::int32_t busy;
  LUB* lub;
};
static_assert(sizeof(lub_table_slot) == 8);
extern lub_table_slot for__lub_table[FOR_LUB_SLOTS];

// The slot of a valid unit number other than -5.
constexpr int lub_slot_of(std::int32_t unit) {
  return unit <= FOR_UNIT_MAX_DIRECT ? unit + 5 : FOR_LUB_DIRECT_SLOTS + (unit + 5) % FOR_LUB_BUCKETS;
}

// Gives the LUB a new formatted-statement block, all zero but its first
// word, the LUB; it becomes formatted_block and stmt_state. Returns 0 or
// the allocator's code.
for_cond_t lub_new_formatted_block(LUB* lub);

// The newest internal-file LUB of this thread, or null.
LUB* lub_internal_stack_top();

// A scratch buffer of at least `bytes` for the newest internal-file LUB's
// copy of its variable: the one the thread keeps for that LUB's level
// (valid until the next statement at that level), or one allocated for the
// statement alone, which the unit table frees when it releases the LUB.
// Error 41 when memory is short.
for_cond_t lub_internal_scratch(std::uint32_t bytes, void** result);

// ---------------------------------------------------------------------------
// Unit-table routines. All return a condition code, 0 for success. A
// statement block is the caller's block of 32-bit words; word 1 receives the
// LUB pointer while the statement runs (it may be null: nothing is bound).

// Finds or creates the LUB of unit, marks it busy, binds it to stmt_block,
// stores stmt_type and returns it in *result. Errors: 32 invalid unit; 40
// unit busy (*result left unchanged for units -4 to 99, null for hashed
// units); 41 out of memory; or the failure of lub_flush_shared. On every
// other failure *result is null.
for_cond_t lub_get(std::int32_t unit, LUB** result, void* stmt_block, std::int32_t stmt_type);

// Ends the statement on unit: clears the busy word and unbinds the statement
// block; with free_option nonzero also unlinks the LUB from the table and
// frees it (the LUB only: CLOSE has released its buffer, name and share).
// Unit -5 releases the newest internal-file LUB and its block.
for_cond_t lub_release(std::int32_t unit, std::int32_t free_option);
// lub_release(lub->unit, 0) for a LUB that lub_get gave the caller and that
// it still holds: a unit of -4 to 99 is released without a lookup.
for_cond_t lub_release_held(LUB* lub);

// lub_get with statement type 22, then lub_release with the free option. A
// busy unit is still freed (CLOSE and the exit handler hold the unit
// themselves when they delete it); any other lub_get error is returned.
for_cond_t lub_delete(std::int32_t unit);

// Iterates over all existing LUBs of units -4 and up. Start with *position
// -1; each call returns the next LUB busy-marked (after lub_flush_shared with
// stmt_type) and sets *position to its slot number (unit + 5). *position -1
// on return means the walk is over (*result null, result 0). A busy unit is
// not returned: the call returns error 40 with *position past it, and the
// caller may call again to continue. The caller releases each LUB returned.
// With no_wait (the exit path of a signal handler, whose interrupted thread
// may hold a chain lock) a chain whose lock stays taken is not waited for:
// each of its units is returned as busy.
for_cond_t lub_next(LUB** result, std::int32_t* position, std::int32_t stmt_type,
                    bool no_wait = false);

// Allocates a zero-filled LUB with `unit` set; for unit -5 also the
// internal-file block, linked both ways. Error 41 when memory runs out.
for_cond_t lub_create(std::int32_t unit, LUB** result);

// Writes out the output record that another formatted unit on the same file
// left pending, unless stmt_type leaves it alone.
for_cond_t lub_flush_shared(LUB* lub, std::int32_t stmt_type);

// Implicit OPEN of an unconnected unit with ACCESS, STATUS and FORM codes of
// the open block (defined by the open layer, for_open_default.cpp).
for_cond_t lub_connect_default(LUB* lub, std::int32_t access, std::int32_t status, std::int32_t form);

// ---------------------------------------------------------------------------
// Calls the unit table makes into the layers above it (defined with the
// record output layer and the open layer).

// Writes the pending formatted record of `pending` (the record output
// layer's put_formatted_record).
for_cond_t lub_write_pending_record(LUB* pending);
// Hands a failure of that write to the error dispatcher for the pending unit
// (for__io_error with action 1) and returns the condition code.
for_cond_t lub_pending_write_failed(LUB* pending, for_cond_t code);
