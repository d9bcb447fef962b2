// The namelist group in the descriptor stream: decoding it into nodes,
// element addresses and subscripts, the name buffer of composite names and
// the end of a namelist statement.
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_control_word.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_nml.h"

namespace {

constexpr std::uint8_t kStructOpen = FOR_TYPE_NML_GROUP;   // 60
constexpr std::uint8_t kStructClose = FOR_TYPE_NML_61;     // 61

bool is_end(std::uint8_t code) { return code == FOR_TYPE_END_STMT || code == FOR_TYPE_END_CALL; }

// A structure is a scalar by reference or an array by a descriptor that
// gives its element length or its bounds.
bool structure_form(std::uint8_t form) {
  return form == FOR_FORM_REF || form == FOR_FORM_REF_ALT || form == FOR_FORM_BLOCK_LEN ||
         form == FOR_FORM_SECTION || form == FOR_FORM_SECTION_LEN;
}

// Tells whether a node stands for several elements; put_variable and put_structure take their
// element loops from this answer.
bool array_form(const for_item& it) {
  switch (it.form) {
    case FOR_FORM_BLOCK: return it.type != FOR_TYPE_CHARACTER;   // a CHARACTER block is one string
    case FOR_FORM_BLOCK_LEN: case FOR_FORM_SECTION: case FOR_FORM_SECTION_LEN: return true;
    default: return false;
  }
}

// Walks the stream once: with `out` null it only counts the nodes.
struct group_walk {
  group_walk(const std::uint8_t* desc, const std::uint32_t* args, nml_node* nodes)
      : rd(desc, args), out(nodes) {}
  for_item_reader rd;
  nml_node* out;
  std::uint32_t count = 0;
  // Node indices of the structures still open, the innermost at depth - 1. The counting pass keeps
  // them too, so both passes accept and reject the same streams.
  std::uint32_t open[NML_MAX_DEPTH] = {};
  int depth = 0;
};

// Sets the structure's end to one past its last descendant, so a loop stepping by end skips the
// whole subtree. A structure at node 0 with two plain components gets end 3.
for_cond_t close_structure(group_walk* w) {
  if (w->depth == 0) return FOR_S_INVARGFOR;
  const std::uint32_t s = w->open[--w->depth];
  if (w->out) w->out[s].end = w->count;
  // The close entry takes two descriptor bytes and no argument, so the reader is rebuilt past it
  // with its argument position unchanged.
  w->rd = for_item_reader(w->rd.desc() + 2, w->rd.args());
  return FOR_S_SUCCESS;
}

// One variable: its name, then its value or structure entry.
for_cond_t take_variable(group_walk* w) {
  for_item name, value;
  for_cond_t c = w->rd.next(&name);
  if (c != FOR_S_SUCCESS) return c;
  if (name.type != FOR_TYPE_CHARACTER || name.rank != 0 || name.elem_len > 0x7FFFFFFFu)
    return FOR_S_INVARGFOR;
  // The code must be read before next() moves past the entry; it is needed again below to mark and
  // open a structure.
  const std::uint8_t code = w->rd.desc()[0];
  if (code >= 64) return FOR_S_INVARGFOR;
  if (is_end(code) || code == kStructClose || code == FOR_TYPE_NML_62) return FOR_S_INVARGFOR;
  if (code == kStructOpen && !structure_form(w->rd.desc()[1])) return FOR_S_INVARGFOR;
  c = w->rd.next(&value);
  if (c != FOR_S_SUCCESS) return c;
  if (value.elem_len > 0x7FFFFFFFu) return FOR_S_INVARGFOR;
  const std::uint32_t index = w->count++;
  if (w->out) {
    nml_node& n = w->out[index];
    n.name = name.addr;
    n.name_len = name.elem_len;
    n.item = value;
    // Taken from the node's own copy of the item, after the assignment above: a pointer into the
    // local value would dangle once this call returns.
    if (value.form == FOR_FORM_VALUE) n.item.addr = reinterpret_cast<char*>(n.item.value);
    n.structure = code == kStructOpen;
    n.array = array_form(value);
    // Final for a plain variable; for a structure close_structure replaces it.
    n.end = index + 1;
    // Read before the push below, so that a structure does not become its own parent.
    n.parent = w->depth ? w->open[w->depth - 1] : NML_NO_PARENT;
  }
  if (code == kStructOpen) {
    if (w->depth == NML_MAX_DEPTH) return FOR_S_INVARGFOR;
    w->open[w->depth++] = index;
  }
  return FOR_S_SUCCESS;
}

for_cond_t walk_group(group_walk* w, nml_group* g) {
  for_item name;
  for_cond_t c = w->rd.next(&name);
  if (c != FOR_S_SUCCESS) return c;
  if (name.type != FOR_TYPE_CHARACTER || name.rank != 0 || name.elem_len > 0x7FFFFFFFu)
    return FOR_S_INVARGFOR;
  g->name = name.addr;
  g->name_len = name.elem_len;
  for (;;) {
    const std::uint8_t code = w->rd.desc()[0];
    // The end code is accepted only when every opened structure has been closed.
    if (is_end(code)) return w->depth == 0 ? FOR_S_SUCCESS : FOR_S_INVARGFOR;
    c = code == kStructClose ? close_structure(w) : take_variable(w);
    if (c != FOR_S_SUCCESS) return c;
  }
}

}  // namespace

// Walks the stream twice: first to validate and count, then to fill an array of exactly that size.
// A group without variables succeeds with null nodes and count 0. A failure in the second walk
// leaves the array in g, so the caller must call nml_free_group on failure too.
for_cond_t nml_parse_group(const std::uint8_t* desc, const std::uint32_t* args, nml_group* g) {
  *g = nml_group{};
  group_walk counting(desc, args, nullptr);
  for_cond_t c = walk_group(&counting, g);
  if (c != FOR_S_SUCCESS) return c;
  if (counting.count == 0) return FOR_S_SUCCESS;
  // Keeps the byte count below from wrapping in 32 bits.
  if (counting.count > 0x7FFFFFFFu / sizeof(nml_node)) return FOR_S_INSVIRMEM;
  void* mem = nullptr;
  c = for__get_vm(counting.count * static_cast<std::uint32_t>(sizeof(nml_node)), 0, &mem);
  if (c != FOR_S_SUCCESS) return c;
  g->nodes = static_cast<nml_node*>(mem);
  group_walk filling(desc, args, g->nodes);
  c = walk_group(&filling, g);
  g->count = filling.count;
  return c;
}

void nml_free_group(nml_group* g) {
  for__free_vm(g->nodes);
  g->nodes = nullptr;
  g->count = 0;
}

// Byte offset of the element at a zero-based storage position, the first dimension varying
// fastest. Each dims triple holds lower bound, upper bound and byte stride. With bounds 1:3 and
// 1:2 and strides 4 and 12, index 4 gives 4 % 3 = 1, then 4 / 3 = 1, so 1 * 4 + 1 * 12 = 16. The
// index must be below the element count; an empty dimension would divide by zero.
std::int64_t nml_node::offset_of(std::uint64_t index) const {
  if (item.rank == 0) return static_cast<std::int64_t>(index * item.elem_len);
  std::int64_t off = 0;
  for (int d = 0; d < item.rank; ++d) {
    const std::int32_t* dim = item.dims + 3 * d;
    // Widened before subtracting, since the extent of two 32-bit bounds may not fit in 32 bits.
    const std::uint64_t extent = static_cast<std::uint64_t>(std::int64_t{dim[1]} - dim[0] + 1);
    off += static_cast<std::int64_t>(index % extent) * dim[2];
    index /= extent;
  }
  return off;
}

// Splits the index as offset_of does, but yields Fortran subscripts: with bounds 0:2 and 5:6,
// index 4 becomes (1,6). subs needs room for rank() values.
void nml_node::subscripts_of(std::uint64_t index, std::int64_t* subs) const {
  const int r = rank();
  for (int d = 0; d < r; ++d) {
    const std::uint64_t extent = static_cast<std::uint64_t>(upper(d) - lower(d) + 1);
    subs[d] = lower(d) + static_cast<std::int64_t>(index % extent);
    index /= extent;
  }
}

// Unless exact, ASCII letters compare without regard to case; other bytes must match as they are.
bool nml_same_name(const char* a, std::uint32_t n, const char* b, std::uint32_t m, bool exact) {
  if (n != m) return false;
  if (exact) return std::memcmp(a, b, n) == 0;
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint8_t x = static_cast<std::uint8_t>(a[k]), y = static_cast<std::uint8_t>(b[k]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// ---- The name buffer ------------------------------------------------------------------

for_cond_t nml_names_open(nml_names* nb) {
  void* mem = nullptr;
  for_cond_t c = for__get_vm(NML_NAMES_FIRST, 0, &mem);
  if (c != FOR_S_SUCCESS) return c;
  nb->buf = static_cast<char*>(mem);
  nb->cap = NML_NAMES_FIRST;
  nb->len = 0;
  return FOR_S_SUCCESS;
}

// Appends without a terminating null; len alone marks the end, so callers drop a suffix by
// restoring an earlier len. Returns false, with len unchanged, when the buffer was not opened, the
// limit would be passed or memory runs out.
bool nml_names_append(nml_names* nb, const char* text, std::uint32_t n) {
  if (nb->buf == nullptr || n > NML_NAMES_LIMIT - nb->len) return false;
  if (nb->len + n > nb->cap) {
    // Doubles up to the limit; the check above guarantees that the limit is enough, so the loop
    // ends.
    std::uint32_t cap = nb->cap;
    while (cap < nb->len + n) cap = cap * 2 > NML_NAMES_LIMIT ? NML_NAMES_LIMIT : cap * 2;
    void* mem = nb->buf;
    if (for__realloc_vm(cap, &mem) != FOR_S_SUCCESS) return false;
    nb->buf = static_cast<char*>(mem);
    nb->cap = cap;
  }
  std::memcpy(nb->buf + nb->len, text, n);
  nb->len += n;
  return true;
}

bool nml_names_append_subscripts(nml_names* nb, const std::int64_t* subs, int rank) {
  // A 64-bit subscript needs at most 19 digits, a sign and a comma, which fits the 24 characters
  // allowed for each.
  char text[24 * FOR_MAX_RANK + 2];
  std::uint32_t n = 0;
  text[n++] = '(';
  for (int d = 0; d < rank; ++d) {
    if (d) text[n++] = ',';
    std::int64_t v = subs[d];
    char digits[24];
    int k = 0;
    const bool negative = v < 0;
    // Negated as unsigned, because the most negative value has no positive counterpart in 64
    // signed bits.
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do digits[k++] = static_cast<char>('0' + u % 10); while ((u /= 10) != 0);
    if (negative) text[n++] = '-';
    while (k) text[n++] = digits[--k];
  }
  text[n++] = ')';
  return nml_names_append(nb, text, n);
}

// The writer closes on success and again in its common exit; the reset keeps the second call from
// freeing the same buffer twice.
void nml_names_close(nml_names* nb) {
  for__free_vm(nb->buf);
  *nb = nml_names{};
}

namespace {

void set_bit(std::uint32_t& flags, std::uint32_t bit, bool on) {
  flags = on ? (flags | bit) : (flags & ~bit);
}

}  // namespace

// On success the unit is in *out and the result is 0. When *out stays null the error has already
// been handled, and the caller just returns the result.
std::int32_t nml_start_statement(std::int32_t unit, for_stmt_block* block, std::uint32_t cw,
                                 std::uint32_t extra, bool reading, LUB** out) {
  *out = nullptr;
  // Unit -5 stands for an internal file, never connected to one.
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
  LUB* lub = nullptr;
  for_cond_t c = lub_get(unit, &lub, block, reading ? FOR_STMT_READ : FOR_STMT_WRITE);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  // Set before the default connection, so that a failure there already finds this statement's
  // error handling flags.
  set_bit(lub->status_flags, lub_status::USER_HANDLES_ERRORS, cw & for_cw::ERR_OR_IOSTAT);
  set_bit(lub->status_flags, lub_status::END_PRESENT, cw & for_cw::END);
  if (!reading)
    set_bit(lub->mode_flags, lub_mode::QUIET_CONVERSION, cw & for_cw::QUIET_CONVERSION);
  // A unit not yet opened is connected implicitly; reading asks for an existing file, writing
  // accepts either case.
  if (!(lub->status_flags & lub_status::CONNECTED)) {
    for__copy_option_bits(lub, cw, extra);
    c = lub_connect_default(lub, FOR_ACC_SEQUENTIAL, reading ? FOR_STAT_OLD : FOR_STAT_UNKNOWN,
                            FOR_FORM_FORMATTED);
    if (c != FOR_S_SUCCESS) return for__io_error(FOR_IOACT_DISCARD, c, c, lub);
  }
  *out = lub;
  return 0;
}

// The reported and returned codes may differ: check_unit reports FOR_S_SEQIODIR for a
// direct-access unit but returns FOR_S_MIXFILACC.
std::int32_t nml_fail(LUB* lub, for_io_fail f) {
  return for__io_error(FOR_IOACT_END_STATEMENT, f.reported, f.returned, lub);
}

// Clears the per-statement flags while the unit is still held, then releases it.
std::int32_t nml_end_statement(LUB* lub) {
  lub->status_flags &= ~lub_status::STMT_END_CLEAR;
  lub->mode_flags &= ~lub_mode::STMT_END_CLEAR;
  lub->option_flags &= ~lub_option::STMT_SPARE17;
  // The low 16 bits are the status, sign-extended: 0xFFFF comes back as -1.
  return static_cast<std::int16_t>(lub_release(lub->unit, 0) & 0xFFFFu);
}
