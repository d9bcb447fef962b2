// Namelist WRITE and READ (modules for_wseq_nml and for_rseq_nml).
//
// A namelist statement is one call that carries the whole group in the
// item descriptor stream: the group name as a CHARACTER item, then for each
// variable its name (a CHARACTER item) and the variable itself, and the
// end-of-list entry. A variable of derived type is its name followed by an
// entry of type code 60 (the structure: a scalar by reference, or an array
// by its section or block descriptor) that opens its component list; each
// component follows as a name and a value, nested the same way, and an
// entry of type code 61 closes the list. The addresses of the components
// are those of the first element of every enclosing structure array; the
// other elements are reached by the distance of their structure element
// from the first.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // the namelist entries
#include "for_io_error.h"
#include "for_types.h"

// Control-word bits of the namelist statements.
namespace for_nml_cw {
constexpr std::uint32_t NAMES_AS_GIVEN = 1u << 5;  // output: no upper-casing, "$end"; input: exact compare
constexpr std::uint32_t NAMES_ONLY = 1u << 6;      // output: the variable names only
constexpr std::uint32_t F90_FORM = 1u << 18;       // "&" and "/", DELIM, components, name buffer
constexpr std::uint32_t COMPAT = 1u << 27;         // output: values separated by blanks
}  // namespace for_nml_cw

// ---- The group as the statements see it ---------------------------------------------

constexpr std::uint32_t NML_NO_PARENT = 0xFFFFFFFFu;
constexpr int NML_MAX_DEPTH = 64;   // nesting of structure component lists

// One variable or component. A structure's components are the nodes
// index + 1 .. end - 1 (their own components included); every other node
// has end = index + 1.
struct nml_node {
  const char* name;
  std::uint32_t name_len;
  std::uint32_t end;
  std::uint32_t parent;   // index of the enclosing structure, or NML_NO_PARENT
  bool structure;         // a type-60 entry: `item` describes the structure itself
  bool array;             // the item is an array (of rank `rank()`)
  for_item item;

  int rank() const { return item.rank ? item.rank : (array ? 1 : 0); }
  // Bounds of dimension d (arrays given as a block have bounds 1 to count).
  std::int64_t lower(int d) const { return item.rank ? item.dims[3 * d] : 1; }
  std::int64_t upper(int d) const {
    return item.rank ? item.dims[3 * d + 1] : static_cast<std::int64_t>(item.count);
  }
  // Bytes between element `index` (in storage order) and the first one.
  std::int64_t offset_of(std::uint64_t index) const;
  // The subscripts of element `index`, one per dimension.
  void subscripts_of(std::uint64_t index, std::int64_t* subs) const;
};

struct nml_group {
  const char* name;
  std::uint32_t name_len;
  nml_node* nodes;        // from the library allocator
  std::uint32_t count;
};

// Decodes the descriptor stream into *g. Errors: 48 for a stream that is not
// a group (a name that is not CHARACTER, an unbalanced 60 or 61, a form a
// structure cannot have, nesting deeper than NML_MAX_DEPTH), the reader's
// own descriptor errors, 41 when memory runs out.
for_cond_t nml_parse_group(const std::uint8_t* desc, const std::uint32_t* args, nml_group* g);
void nml_free_group(nml_group* g);

// True when the names (of lengths n and m) are equal: exactly, or without
// regard to the case of ASCII letters.
bool nml_same_name(const char* a, std::uint32_t n, const char* b, std::uint32_t m, bool exact);

// The name buffer of composite names («NAME(i,j)%COMPONENT»): its usable
// size starts at NML_NAMES_FIRST and grows through the library allocator up
// to NML_NAMES_LIMIT; a name that would pass the limit is refused.
constexpr std::uint32_t NML_NAMES_FIRST = 5000;
constexpr std::uint32_t NML_NAMES_LIMIT = 20000;
struct nml_names {
  char* buf = nullptr;
  std::uint32_t cap = 0;
  std::uint32_t len = 0;
};
for_cond_t nml_names_open(nml_names* nb);
// Appends n bytes; false when the name would pass NML_NAMES_LIMIT or memory
// runs out (the name is then left as it was).
bool nml_names_append(nml_names* nb, const char* text, std::uint32_t n);
// Appends "(i,j,...)".
bool nml_names_append_subscripts(nml_names* nb, const std::int64_t* subs, int rank);
void nml_names_close(nml_names* nb);

// The start of a namelist statement: unit -5 (an internal file) is error
// 32; the unit is acquired, takes the error specifiers of control word cw
// and, when not connected, the option bits of cw and extra and the
// implicit sequential formatted connection (STATUS='OLD' for a READ,
// 'UNKNOWN' for a WRITE, which also takes the quiet-conversion bit).
// Returns 0 with *out the unit, or the statement's result with *out null.
std::int32_t nml_start_statement(std::int32_t unit, for_stmt_block* block, std::uint32_t cw,
                                 std::uint32_t extra, bool reading, LUB** out);

// A failed statement: dispatched with the end-of-statement clean-up.
std::int32_t nml_fail(LUB* lub, for_io_fail f);

// The end of a namelist statement: the per-statement bits are cleared and
// the unit released. Returns 0 or the release's error number.
std::int32_t nml_end_statement(LUB* lub);
