// The INQUIRE statement: by unit and by file name (modules for_inquire,
// the statement, and for_common_inquire, the answers).
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // for_inquire
#include "for_types.h"

struct LUB;

// Keyword codes of the INQUIRE keyword list: two input specifiers, the rest
// name the variable that receives the answer.
enum for_inquire_keyword : std::uint8_t {
  FOR_IQ_ACCESS = 2, FOR_IQ_BLANK = 6, FOR_IQ_CARRIAGECONTROL = 8, FOR_IQ_DEFAULTFILE = 10,
  FOR_IQ_FILE = 13, FOR_IQ_FORM = 15, FOR_IQ_ORGANIZATION = 18, FOR_IQ_RECL = 21,
  FOR_IQ_RECORDTYPE = 23, FOR_IQ_EXIST = 27, FOR_IQ_NAMED = 29, FOR_IQ_NEXTREC = 31,
  FOR_IQ_NUMBER = 33, FOR_IQ_OPENED = 35, FOR_IQ_DIRECT = 37, FOR_IQ_FORMATTED = 39,
  FOR_IQ_KEYED = 41, FOR_IQ_NAME = 43, FOR_IQ_SEQUENTIAL = 45, FOR_IQ_UNFORMATTED = 47,
  FOR_IQ_BLOCKSIZE = 50, FOR_IQ_CONVERT = 52, FOR_IQ_ACTION = 58, FOR_IQ_DELIM = 59,
  FOR_IQ_PAD = 60, FOR_IQ_POSITION = 61, FOR_IQ_READ = 62, FOR_IQ_READWRITE = 63,
  FOR_IQ_WRITE = 64, FOR_IQ_IOFOCUS = 66, FOR_IQ_MODE = 67, FOR_IQ_SHARE = 68,
  FOR_IQ_BINARY = 70, FOR_IQ_BUFFERED = 71,
};

// What a keyword code stands for.
enum class for_iq_kind : std::uint8_t {
  kInvalid,  // not an INQUIRE keyword: error 48
  kInput,    // FILE or DEFAULTFILE: a text the statement reads
  kText,     // the answer is a text
  kNumber,   // the answer is an integer or a logical
};
for_iq_kind for__inquire_kind(std::uint8_t keyword);

// Control-word bits INQUIRE reads besides bit 0.
namespace for_iq_cw {
constexpr std::uint32_t UNDEFINED = 1u << 18;   // "UNDEFINED" for "UNKNOWN"; NUMBER -1
constexpr std::uint32_t COMPAT = 1u << 27;      // CARRIAGECONTROL and NAME without a unit
constexpr std::uint32_t NAMED_ONE = 1u << 30;   // NAMED of a file without a unit: true is 1
}  // namespace for_iq_cw

// What the answers are about: the unit found (or none) and, for INQUIRE by
// file, the resolved name.
struct for_inquire_subject {
  LUB* lub;                // the unit, or null when there is none
  std::uint32_t cw;        // the statement's control word
  bool file_given;         // INQUIRE by file with FILE=
  const char* file_name;   // the resolved FILE name (NUL-terminated), or ""
  std::int32_t exist;      // the EXIST answer: 0, or the true value
};

// The text answer of a text keyword (not NUL-terminated: *len bytes).
// Error 48 for a field of the unit outside its table.
for_cond_t for__inquire_text(const for_inquire_subject& s, std::uint8_t keyword,
                             const char** text, std::uint32_t* len);

// The value of an integer or logical keyword. Error 562 for IOFOCUS of a
// connected unit.
for_cond_t for__inquire_number(const for_inquire_subject& s, std::uint8_t keyword,
                               std::int64_t* value);
