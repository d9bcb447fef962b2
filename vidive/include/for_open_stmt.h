// The OPEN and CLOSE statements: their keyword lists, the translation of
// specifier values into open-block codes, and the per-unit close with a
// disposition.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // for_open, for_close
#include "for_open_block.h"
#include "for_types.h"

struct LUB;

// Keyword codes of the OPEN and CLOSE keyword lists.
enum for_open_keyword : std::uint8_t {
  FOR_KW_ACCESS = 2, FOR_KW_ASSOC_ADDR = 4, FOR_KW_ASSOC_VAR = 5, FOR_KW_BLANK = 6,
  FOR_KW_CARRIAGECONTROL = 8, FOR_KW_DEFAULTFILE = 10, FOR_KW_DISPOSE = 12, FOR_KW_FILE = 13,
  FOR_KW_FORM = 15, FOR_KW_ORGANIZATION = 18, FOR_KW_READONLY = 20, FOR_KW_RECL = 21,
  FOR_KW_RECORDTYPE = 23, FOR_KW_SHARED = 25, FOR_KW_STATUS = 26, FOR_KW_NAME = 43,
  FOR_KW_MAXREC = 49, FOR_KW_BLOCKSIZE = 50, FOR_KW_BUFFERCOUNT = 51, FOR_KW_CONVERT = 52,
  FOR_KW_UNUSED_54 = 54, FOR_KW_UNUSED_55 = 55, FOR_KW_UNUSED_56 = 56, FOR_KW_USEROPEN = 57,
  FOR_KW_ACTION = 58, FOR_KW_DELIM = 59, FOR_KW_PAD = 60, FOR_KW_POSITION = 61,
  FOR_KW_RECL_BYTES = 65, FOR_KW_IOFOCUS = 66, FOR_KW_MODE = 67, FOR_KW_SHARE = 68,
  FOR_KW_TITLE = 69, FOR_KW_BUFFERED = 71,
};
constexpr std::uint8_t FOR_KW_LOWEST = 2;
constexpr std::uint8_t FOR_KW_HIGHEST = 71;

// The code of a character specifier value: the text in upper case without
// its trailing blanks (at least one character kept, leading blanks kept)
// looked up in the keyword's value table. Error 45 when no word matches,
// error 8 for a keyword that has no value table.
for_cond_t translate_keyword_value(const char* text, std::uint32_t len, std::uint8_t keyword,
                                   std::int32_t* code);

// The text of a file-name specifier (FILE, DEFAULTFILE, TITLE): a
// character item keeps its address and length; any other item is a
// NUL-terminated string at its address, read no further than the item's
// own storage.
void keyword_text(const for_item& it, const char** text, std::int32_t* len);

// Fills the cleared open block b from a keyword list up to its end marker.
// Errors 48 (bad keyword code or item), 45, 8.
for_cond_t read_open_keywords(const std::uint8_t* desc, const std::uint32_t* args,
                              for_open_block* b);

// Close status codes (the DISPOSE codes of the open block).
enum for_close_status : std::int32_t {
  FOR_CLOSE_DEFAULT = 0, FOR_CLOSE_KEEP = 1, FOR_CLOSE_DELETE = 2, FOR_CLOSE_PRINT = 3,
  FOR_CLOSE_SUBMIT = 4, FOR_CLOSE_PRINT_DELETE = 5, FOR_CLOSE_SUBMIT_DELETE = 6,
};

// The per-unit close with close status k (0: the unit's own disposition).
// Every step runs; the last failure is the result. With CLOSING set the
// unit is only marked unconnected, otherwise the LUB is reset for reuse.
for_cond_t close_unit(std::int32_t k, LUB* lub);

// The per-unit close of for__close_unit that also prints and submits.
for_cond_t for__close_unit_disposing(LUB* lub);

// Carries out DISP_SUBMIT, DISP_PRINT and DISP_DELETE of a unit whose
// handle is closed and whose name is still there.
for_cond_t dispose_file(LUB* lub);
