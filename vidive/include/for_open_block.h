// The open block: the specifiers of an OPEN statement or of an implicit
// connection, translated into codes. Every field is a 32-bit word and is 0
// when its specifier was not given. The OPEN statement fills it from its
// keyword list; the implicit connection sets only access, status, form and
// `implicit` (and the DEFINE FILE parameters of a defined unit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "for_types.h"

struct LUB;

// USEROPEN: called with pointers to the name, the desired access, the share
// mode, a null security-attributes word, the creation disposition, the flags
// and attributes, a null template word and the unit number, and the name
// length by value; returns the handle.
using for_useropen_fn = std::int32_t (*)(const char* name, std::int32_t* access,
                                         std::int32_t* share, std::int32_t* security,
                                         std::int32_t* disposition, std::int32_t* flags,
                                         std::int32_t* templ, std::int32_t* unit,
                                         std::int32_t name_len);

struct for_open_block {
  std::int32_t access;           // for_open_access
  void* assoc_var;               // ASSOCIATEVARIABLE address
  std::int32_t assoc_type;       // its data-type code
  std::int32_t blank;            // for_open_blank
  std::int32_t blocksize;        // BLOCKSIZE in bytes
  std::int32_t buffercount;      // BUFFERCOUNT
  std::int32_t carriagecontrol;  // for_open_cc
  std::int32_t convert;          // for_open_convert (0 taken as NATIVE)
  const char* defaultfile;       // DEFAULTFILE text
  std::int32_t defaultfile_len;
  std::int32_t dispose;          // for_open_dispose
  const char* file;              // FILE (or NAME) text
  std::int32_t file_len;
  std::int32_t form;             // for_open_form
  std::int32_t maxrec;           // highest record number
  std::int32_t organization;     // for_open_org
  std::int32_t readonly;         // READONLY given
  std::int32_t recl;             // RECL
  std::int32_t recordtype;       // for_open_rectype
  std::int32_t shared;           // SHARED given
  std::int32_t status;           // for_open_status
  std::int32_t unused[3];        // accepted from the keyword list, not used
  for_useropen_fn useropen;      // USEROPEN function
  std::int32_t action;           // for_open_action
  std::int32_t delim;            // for_open_delim
  std::int32_t pad;              // for_open_pad
  std::int32_t position;         // for_open_position
  std::int32_t recl_in_bytes;    // RECL is in bytes even for an UNFORMATTED file
  std::int32_t implicit;         // an implicit connection, not an OPEN statement
  std::int32_t iofocus;          // IOFOCUS given
  std::int32_t iofocus_value;
  std::int32_t mode;             // MODE: same codes as action
  std::int32_t share;            // for_open_share
  const char* title;             // TITLE text
  std::int32_t title_len;
  std::int32_t buffered;         // for_open_buffered
};
static_assert(sizeof(for_open_block) == 152);
static_assert(offsetof(for_open_block, defaultfile) == 32);
static_assert(offsetof(for_open_block, file) == 44);
static_assert(offsetof(for_open_block, status) == 80);
static_assert(offsetof(for_open_block, useropen) == 96);
static_assert(offsetof(for_open_block, implicit) == 120);
static_assert(offsetof(for_open_block, buffered) == 148);

enum for_open_access : std::int32_t {
  FOR_OPEN_SEQUENTIAL = 1, FOR_OPEN_DIRECT = 2, FOR_OPEN_APPEND = 3, FOR_OPEN_KEYED = 4,
};
enum for_open_blank : std::int32_t { FOR_OPEN_BLANK_ZERO = 1, FOR_OPEN_BLANK_NULL = 2 };
enum for_open_cc : std::int32_t { FOR_OPEN_CC_FORTRAN = 1, FOR_OPEN_CC_LIST = 2, FOR_OPEN_CC_NONE = 3 };
enum for_open_convert : std::int32_t {
  FOR_OPEN_CONV_BIG_ENDIAN = 1, FOR_OPEN_CONV_LITTLE_ENDIAN = 2, FOR_OPEN_CONV_VAXD = 3,
  FOR_OPEN_CONV_VAXG = 4, FOR_OPEN_CONV_IBM = 5, FOR_OPEN_CONV_CRAY = 6, FOR_OPEN_CONV_FDX = 7,
  FOR_OPEN_CONV_FGX = 8, FOR_OPEN_CONV_NATIVE = 9,
};
enum for_open_dispose : std::int32_t {
  FOR_OPEN_DISP_SAVE = 1, FOR_OPEN_DISP_DELETE = 2, FOR_OPEN_DISP_PRINT = 3,
  FOR_OPEN_DISP_SUBMIT = 4, FOR_OPEN_DISP_PRINT_DELETE = 5, FOR_OPEN_DISP_SUBMIT_DELETE = 6,
};
enum for_open_form : std::int32_t {
  FOR_OPEN_FORMATTED = 1, FOR_OPEN_UNFORMATTED = 2, FOR_OPEN_BINARY_3 = 3, FOR_OPEN_BINARY = 4,
};
enum for_open_org : std::int32_t {
  FOR_OPEN_ORG_SEQUENTIAL = 1, FOR_OPEN_ORG_RELATIVE = 2, FOR_OPEN_ORG_INDEXED = 3,
};
enum for_open_rectype : std::int32_t {
  FOR_OPEN_RT_FIXED = 1, FOR_OPEN_RT_VARIABLE = 2, FOR_OPEN_RT_SEGMENTED = 3,
  FOR_OPEN_RT_UNUSED_4 = 4, FOR_OPEN_RT_STREAM = 5, FOR_OPEN_RT_STREAM_LF = 6,
  FOR_OPEN_RT_STREAM_CR = 7,
};
enum for_open_status : std::int32_t {
  FOR_OPEN_OLD = 1, FOR_OPEN_NEW = 2, FOR_OPEN_SCRATCH = 3, FOR_OPEN_UNKNOWN = 4,
  FOR_OPEN_REPLACE = 5,
};
enum for_open_action : std::int32_t {
  FOR_OPEN_ACT_READ = 1, FOR_OPEN_ACT_READWRITE = 2, FOR_OPEN_ACT_WRITE = 3,
};
enum for_open_delim : std::int32_t {
  FOR_OPEN_DELIM_APOSTROPHE = 1, FOR_OPEN_DELIM_NONE = 2, FOR_OPEN_DELIM_QUOTE = 3,
};
enum for_open_pad : std::int32_t { FOR_OPEN_PAD_NO = 1, FOR_OPEN_PAD_YES = 2 };
enum for_open_position : std::int32_t {
  FOR_OPEN_POS_APPEND = 1, FOR_OPEN_POS_ASIS = 2, FOR_OPEN_POS_REWIND = 3,
};
enum for_open_share : std::int32_t {
  FOR_OPEN_SHARE_COMPAT = 1, FOR_OPEN_SHARE_DENYNONE = 2, FOR_OPEN_SHARE_DENYRD = 3,
  FOR_OPEN_SHARE_DENYRW = 4, FOR_OPEN_SHARE_DENYWR = 5,
};
enum for_open_buffered : std::int32_t { FOR_OPEN_BUFFERED_NO = 1, FOR_OPEN_BUFFERED_YES = 2 };

// ---------------------------------------------------------------------------
// The OS-level open (module for_nt_open_proc).

// The size of the name buffer of resolve_file_name, and the longest name.
constexpr std::uint32_t FOR_NAME_MAX = 256;

// Connects the acquired, unconnected unit `lub` as the open block says.
// Returns a condition code; on failure the caller hands it to for__io_error
// with action 2 (what was set up beyond the name has been undone here).
for_cond_t open_unit(const for_open_block* b, LUB* lub);

// Works out the file name into name (FOR_NAME_MAX + 1 bytes, NUL-terminated)
// and *name_len; *needs_open says whether the name must be opened (by the
// system or USEROPEN) rather than taken as the standard handle now in
// lub->handle. *status is reset to 0 when a connected unit keeps its name.
// A name that does not fit is error 43 (name then holds its beginning).
for_cond_t resolve_file_name(LUB* lub, std::int32_t* status, const char* file,
                             std::int32_t file_len, const char* defaultfile,
                             std::int32_t defaultfile_len, char* name, std::int32_t* name_len,
                             bool* needs_open);

// Fills a blank name from the next unused command-line argument or by
// asking on the console. name has FOR_NAME_MAX + 1 bytes.
for_cond_t ask_file_name(LUB* lub, char* name, std::int32_t* name_len);

// The device code of a name without a path (for_device), or -1; a device
// name's extension is cut off in place.
std::int32_t device_code(char* name);

// The shared-file table's bucket of a name of n bytes (the bytes after the
// name up to four beyond read as the text's NUL and what follows it).
std::int32_t shared_file_bucket(const char* s, std::uint32_t n);

// Finds or creates the shared-file record of the unit's name and counts
// the reference. Error 41 when memory is short.
for_cond_t attach_shared_file(LUB* lub);
// Drops the unit's reference; the last one unlinks and frees the record.
void detach_shared_file(LUB* lub);

// The process-wide mark that some unit was opened: the exit handler closes
// units only when it is set.
extern std::int32_t for__some_unit_opened;

// Test hook: the command-line arguments that ask_file_name takes names
// from (argv[0] is the program), and the index of the next unused one.
// Null means the process's own arguments.
extern const char* const* for__name_args;
extern std::int32_t for__name_arg_count;
extern std::int32_t for__name_arg_next;
