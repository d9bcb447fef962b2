// Namelist READ: the search for the group, the parser's states, the
// target of each assignment (variable, element, component, substring) and
// the statement entry.
#include <cstdarg>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_nml.h"
#include "for_stmt.h"
#include "io/for_rseq_nml_scan.h"

namespace {

// The parser's states.
enum nml_state : int {
  S_ERROR = 0,
  S_SEARCH = 1,
  S_LIST_NAMES = 2,
  S_LIST_VALUES = 3,
  S_AFTER_DELIM = 4,
  S_IN_GROUP = 5,
  S_AFTER_NAME = 6,
  S_AFTER_SUBSTRING = 7,
  S_AFTER_SUBSCRIPTS = 8,
  S_AFTER_EQUALS = 9,
  S_VALUES = 10,
  S_END = 11,
  S_AFTER_PERCENT = 12,
};

bool is_value(int tok) { return tok >= NML_T_INT && tok <= NML_T_COMPLEX; }

// The transition table: the next state for a token, S_ERROR for a token the
// state does not take.
int transition(int state, int tok) {
  if (tok == NML_T_EOF && state != S_END) return S_END;
  switch (state) {
    case S_SEARCH:
      if (tok == NML_T_DELIM) return S_AFTER_DELIM;
      if (tok == NML_T_QUERY) return S_LIST_NAMES;
      if (tok == NML_T_QUERY_VALUES) return S_LIST_VALUES;
      return S_SEARCH;
    case S_AFTER_DELIM: return tok == NML_T_NAME ? S_IN_GROUP : S_SEARCH;
    case S_IN_GROUP:
      switch (tok) {
        case NML_T_DELIM: return S_END;
        case NML_T_NAME: return S_AFTER_NAME;
        case NML_T_QUERY: return S_LIST_NAMES;
        case NML_T_EOR: return S_IN_GROUP;
        case NML_T_QUERY_VALUES: return S_LIST_VALUES;
        default: return S_ERROR;
      }
    case S_AFTER_NAME:
    case S_AFTER_SUBSCRIPTS:
      switch (tok) {
        case NML_T_EQUALS: return S_AFTER_EQUALS;
        case NML_T_EOR: return state;
        case NML_T_SUBSCRIPTS: return state == S_AFTER_NAME ? S_AFTER_SUBSCRIPTS : S_ERROR;
        case NML_T_SUBSTRING: return S_AFTER_SUBSTRING;
        case NML_T_PERCENT: return S_AFTER_PERCENT;
        default: return S_ERROR;
      }
    case S_AFTER_SUBSTRING:
      if (tok == NML_T_EQUALS) return S_AFTER_EQUALS;
      return tok == NML_T_EOR ? S_AFTER_SUBSTRING : S_ERROR;
    case S_AFTER_EQUALS:
    case S_VALUES:
      if (tok == NML_T_DELIM) return S_END;
      if (tok == NML_T_EOR) return state;
      if (is_value(tok) || tok == NML_T_COMMA) return S_VALUES;
      if (state == S_AFTER_EQUALS) return S_ERROR;
      if (tok == NML_T_NAME) return S_AFTER_NAME;
      if (tok == NML_T_QUERY) return S_LIST_NAMES;
      if (tok == NML_T_QUERY_VALUES) return S_LIST_VALUES;
      return S_ERROR;
    case S_AFTER_PERCENT:
      if (tok == NML_T_NAME) return S_AFTER_NAME;
      return tok == NML_T_EOR ? S_AFTER_PERCENT : S_ERROR;
    default: return S_ERROR;
  }
}

nml_mode mode_of(int state) {
  switch (state) {
    case S_SEARCH: return NML_SEARCH;
    case S_AFTER_DELIM: return NML_AFTER_DELIM;
    case S_IN_GROUP: case S_AFTER_PERCENT: return NML_NAMES;
    case S_AFTER_NAME: case S_AFTER_SUBSTRING: case S_AFTER_SUBSCRIPTS: return NML_AFTER_NAME;
    default: return NML_VALUES;
  }
}

// What the assignment goes to: a variable or component, the distance of
// its structure elements from the first ones, an element chosen by
// subscripts, a substring range, and the elements the values fill.
struct nml_target {
  std::uint32_t index;          // the node
  std::int64_t delta;           // offsets of the structure elements chosen above it
  const nml_node* ranging;      // an unsubscripted structure array above it, or null
  bool subscripted;
  std::uint64_t elem;           // the element the subscripts chose
  bool substring;
  std::uint32_t sub_off, sub_len;
  std::uint64_t first, count, next;   // elements of the assignment
  bool after_value;             // the last token was a value: a comma only separates
};

struct nml_in {
  nml_scan s;
  LUB* lub;
  const nml_group* g;
  const std::uint8_t* desc;     // the group, for the listings of "?" and "=?"
  const std::uint32_t* args;
  std::uint32_t cw;
  bool exact;                   // control-word bit 5
  nml_names names;              // STANDARD_LAYOUT: the reference being read
  nml_target t;
};

const nml_node& node(const nml_in* in) { return in->g->nodes[in->t.index]; }

// Errors 17, 18 and 19 keep the offending text (at most 20 characters of
// the current record) in the unit for the report.
for_io_fail offending(nml_in* in, for_cond_t code) {
  LUB* lub = in->lub;
  const std::uint8_t* bad = reinterpret_cast<const std::uint8_t*>(in->s.bad);
  std::uint32_t n = 0;
  if (bad != nullptr && bad >= lub->buf && bad < lub->rec_end) {
    n = static_cast<std::uint32_t>(lub->rec_end - bad);
    if (n > 20) n = 20;
  }
  lub->nml_bad_text = n ? in->s.bad : nullptr;
  lub->nml_bad_len = n;
  return for_io_failure(code);
}

for_io_fail invalid_reference(nml_in* in) { return offending(in, FOR_S_INVREFVAR); }

// ---- References ---------------------------------------------------------------------

bool note_reference(nml_in* in, const char* text, std::uint32_t n) {
  return in->names.buf == nullptr || nml_names_append(&in->names, text, n);
}

// The text of the token just scanned ("(...)" after a name).
bool note_token(nml_in* in) {
  const char* from = in->s.bad;
  const char* to = reinterpret_cast<const char*>(in->lub->cur);
  return from == nullptr || to < from || note_reference(in, from, static_cast<std::uint32_t>(to - from));
}

void take_node(nml_in* in, std::uint32_t index) {
  in->t.index = index;
  in->t.subscripted = false;
  in->t.substring = false;
}

// A variable name: looked up among the group's variables.
for_io_fail enter_variable(nml_in* in) {
  for (std::uint32_t k = 0; k < in->g->count; k = in->g->nodes[k].end) {
    const nml_node& n = in->g->nodes[k];
    if (!nml_same_name(n.name, n.name_len, in->s.text, in->s.len, in->exact)) continue;
    in->t = nml_target{};
    take_node(in, k);
    in->names.len = 0;
    if (!note_reference(in, in->s.text, in->s.len)) return invalid_reference(in);
    return FOR_IO_OK;
  }
  return invalid_reference(in);
}

// "%": the current node must be a structure; an unsubscripted structure
// array makes its elements the ones the values fill (only one level may).
for_io_fail enter_structure(nml_in* in) {
  const nml_node& n = node(in);
  if (!n.structure || in->t.substring) return invalid_reference(in);
  if (n.array && in->t.subscripted) {
    in->t.delta += n.offset_of(in->t.elem);
  } else if (n.array) {
    if (in->t.ranging != nullptr) return invalid_reference(in);
    in->t.ranging = &n;
  }
  if (!note_reference(in, "%", 1)) return invalid_reference(in);
  return FOR_IO_OK;
}

// A component name: looked up in the component list of the structure.
for_io_fail enter_component(nml_in* in) {
  const nml_node& s = node(in);
  for (std::uint32_t c = in->t.index + 1; c < s.end; c = in->g->nodes[c].end) {
    const nml_node& n = in->g->nodes[c];
    if (!nml_same_name(n.name, n.name_len, in->s.text, in->s.len, in->exact)) continue;
    take_node(in, c);
    if (!note_reference(in, in->s.text, in->s.len)) return invalid_reference(in);
    return FOR_IO_OK;
  }
  return invalid_reference(in);
}

// As many subscripts as the rank, each within its bounds: the element.
for_io_fail apply_subscripts(nml_in* in) {
  const nml_node& n = node(in);
  const int rank = n.rank();
  if (rank == 0 || in->s.nsubs != rank) return invalid_reference(in);
  std::uint64_t index = 0, scale = 1;
  for (int d = 0; d < rank; ++d) {
    const std::int64_t v = in->s.subs[d];
    if (v < n.lower(d) || v > n.upper(d)) return invalid_reference(in);
    index += static_cast<std::uint64_t>(v - n.lower(d)) * scale;
    scale *= static_cast<std::uint64_t>(n.upper(d) - n.lower(d) + 1);
  }
  in->t.subscripted = true;
  in->t.elem = index;
  if (!note_token(in)) return invalid_reference(in);
  return FOR_IO_OK;
}

// "(s:e)" of a CHARACTER variable or element: 0 <= s <= e <= its length.
for_io_fail apply_substring(nml_in* in) {
  const nml_node& n = node(in);
  if (n.structure || n.item.type != FOR_TYPE_CHARACTER) return invalid_reference(in);
  const std::int64_t L = n.item.elem_len;
  const std::int64_t s = in->s.has_start ? in->s.start : 1;
  const std::int64_t e = in->s.has_end ? in->s.end : L;
  if (s < 0 || s > e || e > L) return invalid_reference(in);
  const std::int64_t off = s > 0 ? s - 1 : 0;
  in->t.substring = true;
  in->t.sub_off = static_cast<std::uint32_t>(off);
  in->t.sub_len = static_cast<std::uint32_t>(e - off);
  if (!note_token(in)) return invalid_reference(in);
  return FOR_IO_OK;
}

// "=": the elements the values go to.
for_io_fail begin_assignment(nml_in* in) {
  const nml_node& n = node(in);
  nml_target& t = in->t;
  if (n.structure) return invalid_reference(in);
  if (t.ranging != nullptr) {
    if (n.array && !t.subscripted) return invalid_reference(in);
    t.first = 0;
    t.count = t.ranging->item.count;
  } else if (n.array) {
    t.first = t.subscripted ? t.elem : 0;
    t.count = n.item.count - t.first;
  } else {
    t.first = 0;
    t.count = 1;
  }
  t.next = 0;
  t.after_value = false;
  return FOR_IO_OK;
}

char* element(const nml_in* in, std::uint64_t i) {
  const nml_node& n = node(in);
  const nml_target& t = in->t;
  std::int64_t off = t.delta;
  if (t.ranging != nullptr) off += (t.subscripted ? n.offset_of(t.elem) : 0) + t.ranging->offset_of(i);
  else if (n.array) off += n.offset_of(t.first + i);
  return n.item.addr + off;
}

// ---- Values -----------------------------------------------------------------------------

void put_string(const nml_in* in, char* p) {
  const nml_node& n = node(in);
  std::uint32_t len = n.item.elem_len;
  if (in->t.substring) {
    p += in->t.sub_off;
    len = in->t.sub_len;
  }
  if (len == 0) return;  // a zero-length element, whose address may be null
  const std::uint32_t k = in->s.len < len ? in->s.len : len;
  if (k != 0) std::memcpy(p, in->s.text, k);  // an empty constant may have no text
  std::memset(p + k, ' ', len - k);
}

// One value token (or comma) for the next elements of the target.
for_io_fail assign(nml_in* in) {
  nml_target& t = in->t;
  const nml_scan& s = in->s;
  if (s.tok == NML_T_COMMA) {
    if (t.after_value) {
      t.after_value = false;
      return FOR_IO_OK;
    }
    // A null value: the element keeps its value. A zero-sized array has
    // none to keep; its "=" may be followed by the comma that ends it.
    if (t.count == 0) return FOR_IO_OK;
    if (t.next >= t.count) return offending(in, FOR_S_TOOMANVAL);
    ++t.next;
    return FOR_IO_OK;
  }
  if (s.repeat > t.count - t.next) return offending(in, FOR_S_TOOMANVAL);
  t.after_value = true;
  if (s.null_value) {
    t.next += s.repeat;
    return FOR_IO_OK;
  }
  const nml_node& n = node(in);
  const bool chars = n.item.type == FOR_TYPE_CHARACTER;
  if (chars != (s.tok == NML_T_CHAR)) return for_io_failure(FOR_S_INPCONERR);
  char value[16];
  if (!chars) {
    if (n.item.elem_len > sizeof value) return for_io_failure(FOR_S_INPCONERR);
    for_io_fail f = nml_convert_value(&s, n.item.type, n.item.elem_len, value);
    if (f.failed()) return f;
  }
  for (std::uint64_t r = 0; r < s.repeat; ++r) {
    char* p = element(in, t.next++);
    if (chars) put_string(in, p);
    else std::memcpy(p, value, n.item.elem_len);
  }
  return FOR_IO_OK;
}

// "?" and "=?": the group written to the TYPE unit, names only or with
// the current values. Reading goes on whatever that WRITE returns.
void list_group(const nml_in* in, bool values) {
  std::uint32_t cw = (in->cw & (for_nml_cw::NAMES_AS_GIVEN | for_nml_cw::F90_FORM)) |
                     for_cw::ERR_OR_IOSTAT;
  if (!values) cw |= for_nml_cw::NAMES_ONLY;
  for_stmt_block blk{};
  for_write_seq_nml(&blk, FOR_UNIT_TYPE, cw, in->desc, in->args);
}

// ---- The parser ---------------------------------------------------------------------------

// The action of a transition made on `tok`.
for_io_fail act(nml_in* in, int state, int next, int tok, int* moved) {
  *moved = next;
  switch (next) {
    case S_IN_GROUP:
      if (state == S_AFTER_DELIM &&
          !nml_same_name(in->g->name, in->g->name_len, in->s.text, in->s.len, in->exact))
        *moved = S_SEARCH;   // another group: passed over
      return FOR_IO_OK;
    case S_AFTER_NAME:
      if (tok != NML_T_NAME) return FOR_IO_OK;
      return state == S_AFTER_PERCENT ? enter_component(in) : enter_variable(in);
    case S_AFTER_SUBSCRIPTS: return tok == NML_T_SUBSCRIPTS ? apply_subscripts(in) : FOR_IO_OK;
    case S_AFTER_SUBSTRING: return tok == NML_T_SUBSTRING ? apply_substring(in) : FOR_IO_OK;
    case S_AFTER_PERCENT: return tok == NML_T_PERCENT ? enter_structure(in) : FOR_IO_OK;
    case S_AFTER_EQUALS: return tok == NML_T_EQUALS ? begin_assignment(in) : FOR_IO_OK;
    case S_VALUES: return tok == NML_T_EOR ? FOR_IO_OK : assign(in);
    case S_LIST_NAMES:
    case S_LIST_VALUES:
      list_group(in, next == S_LIST_VALUES);
      *moved = state;
      return FOR_IO_OK;
    default: return FOR_IO_OK;
  }
}

for_io_fail parse(nml_in* in) {
  int state = S_SEARCH;
  for (;;) {
    for_io_fail f = nml_next_token(&in->s, mode_of(state));
    if (f.failed()) return f.returned == FOR_S_SYNERRNAM ? offending(in, FOR_S_SYNERRNAM) : f;
    const int tok = in->s.tok;
    const int next = transition(state, tok);
    if (next == S_ERROR) return offending(in, FOR_S_SYNERRNAM);
    if (next == S_END) {
      // The end of the file before the group was found.
      if (state == S_SEARCH || state == S_AFTER_DELIM) return for_io_failure(FOR_S_ENDDURREA);
      return FOR_IO_OK;
    }
    f = act(in, state, next, tok, &state);
    if (f.failed()) return f;
  }
}

// ---- The statement ----------------------------------------------------------------------

// DIRECT reports 259 and an unformatted unit 257, both returned as 31.
for_io_fail check_unit(const LUB* lub) {
  const std::uint32_t s = lub->status_flags;
  if (s & lub_status::DIRECT) return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (!(s & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}
// The buffers of the statement; the first token read starts a new record
// (a record a non-advancing READ left open is given up).
for_cond_t prepare(nml_in* in, LUB* lub, std::uint32_t cw) {
  std::memset(&in->s, 0, sizeof in->s);
  in->s.lub = lub;
  in->s.f90 = cw & for_nml_cw::F90_FORM;
  in->s.delim = ' ';   // no group delimiter seen yet
  in->lub = lub;
  in->cw = cw;
  in->exact = cw & for_nml_cw::NAMES_AS_GIVEN;
  in->names = nml_names{};
  in->t = nml_target{};
  lub->nml_bad_text = nullptr;
  lub->nml_bad_len = 0;
  if (lub->share != nullptr) lub->share->in_record_open = 0;
  void* buf = nullptr;
  for_cond_t c = for__get_vm(NML_TOKEN_BUF, 0, &buf);
  if (c != FOR_S_SUCCESS) return c;
  in->s.buf = static_cast<char*>(buf);
  return in->s.f90 ? nml_names_open(&in->names) : FOR_S_SUCCESS;
}

void release_buffers(nml_in* in) {
  for__free_vm(in->s.buf);
  in->s.buf = nullptr;
  nml_names_close(&in->names);
}

}  // namespace

FOR_EXPORT std::int32_t for_read_seq_nml(for_stmt_block* block, std::int32_t unit,
                                         std::uint32_t control_word, const std::uint8_t* desc,
                                         const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  LUB* lub = nullptr;
  std::int32_t r = nml_start_statement(unit, block, control_word, extra, true, &lub);
  if (lub == nullptr) return r;
  for_io_fail f = check_unit(lub);
  if (f.failed()) return nml_fail(lub, f);
  nml_group g;
  for_cond_t c = nml_parse_group(desc, args, &g);
  if (c != FOR_S_SUCCESS) {
    nml_free_group(&g);
    return nml_fail(lub, for_io_failure(c));
  }
  nml_in in;
  in.g = &g;
  in.desc = desc;
  in.args = args;
  c = prepare(&in, lub, control_word);
  f = c != FOR_S_SUCCESS ? for_io_failure(c) : parse(&in);
  release_buffers(&in);
  nml_free_group(&g);
  if (f.failed()) return nml_fail(lub, f);
  return nml_end_statement(lub);
}
