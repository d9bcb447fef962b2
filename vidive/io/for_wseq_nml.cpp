// Namelist WRITE: the header record, one or more records of name = values
// per variable (runs of equal array elements written once with a repeat
// count), and the terminator record. Values take the field widths of the
// list-directed field table.
#include <cstdarg>
#include <cstring>

#include "for_catalog.h"
#include "for_entries.h"
#include "for_fmt_block.h"
#include "for_fmt_edit.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "for_nml.h"
#include "for_put.h"
#include "for_stmt.h"
#include "for_wseq.h"
#include "for_wseq_lis.h"

namespace {

struct nml_out {
  LUB* lub;
  const nml_group* g;
  std::uint32_t modes;        // the edit modes of the value conversions
  nml_names names;            // composite names of structure components
  std::uint8_t* line_start;   // where the data of the current record begin
  for_cond_t pending;         // a held output conversion warning
  bool raw_names;             // control-word bit 5
  bool names_only;            // control-word bit 6
  bool f90;                   // STANDARD_LAYOUT
  char sep;                   // "," or, under COMPAT, a blank
  char delim;                 // string delimiter, 0 for none
  bool var_open;              // a variable's last record is held for the "," after it
};

for_io_fail failure(for_cond_t c) { return for_io_failure(c); }

// ---- Records ------------------------------------------------------------------------

// Moves to the writing position of a new record: its second character
// (under FORTRAN carriage control the second after the control position, or
// the first under ALT_COMPAT). The record is blank already.
void skip_lead(nml_out* o) {
  LUB* lub = o->lub;
  int skip = 1;
  if (lub->cc == FOR_CC_FORTRAN) skip = (lub->status_flags & lub_status::ALT_COMPAT) ? 1 : 2;
  for (; skip > 0 && lub->cur < lub->rec_end; --skip) ++lub->cur;
  o->line_start = lub->cur;
}

// The statement's first record. A record this unit left pending (a
// non-advancing WRITE) is written out first rather than continued.
for_io_fail first_record(nml_out* o) {
  bool continued = false;
  for_cond_t c = for__wseq_begin_record(o->lub, &continued, true);
  if (c == FOR_S_SUCCESS && continued) c = for__wseq_next_record(o->lub, true);
  if (c != FOR_S_SUCCESS) return failure(c);
  skip_lead(o);
  return FOR_IO_OK;
}

// Ends the record and begins the next; a string that goes on there starts
// at its first character (lead false), so that reading it back adds nothing.
for_io_fail next_record(nml_out* o, bool lead = true) {
  for_cond_t c = for__wseq_next_record(o->lub, true);
  if (c != FOR_S_SUCCESS) return failure(c);
  if (lead) skip_lead(o);
  else o->line_start = o->lub->cur;
  return FOR_IO_OK;
}

std::int32_t physical_room(const LUB* lub) {
  return lub->rec_end > lub->cur ? static_cast<std::int32_t>(lub->rec_end - lub->cur) : 0;
}

// Characters the line can still take: the list-directed line width from the
// record start (less the control position under FORTRAN), never more than
// the record area holds.
std::int32_t room(const nml_out* o) {
  const LUB* lub = o->lub;
  std::int32_t r = static_cast<std::int32_t>(record_start(lub) + lub->lis_width - lub->cur);
  if (lub->cc == FOR_CC_FORTRAN) --r;
  const std::int32_t physical = physical_room(lub);
  if (r > physical) r = physical;
  return r > 0 ? r : 0;
}

bool at_line_start(const nml_out* o) { return o->lub->cur == o->line_start; }

// Places n characters that are not split, with `extra` more that are to
// follow on the same line. A piece wider than the line still goes on a line
// of its own when the record area holds it; otherwise error 66.
for_io_fail place(nml_out* o, const char* text, std::int32_t n, std::int32_t extra) {
  if (n + extra > room(o) && !at_line_start(o)) {
    for_io_fail f = next_record(o);
    if (f.failed()) return f;
  }
  if (n > physical_room(o->lub)) return failure(FOR_S_OUTSTAOVE);
  std::memcpy(o->lub->cur, text, static_cast<std::size_t>(n));
  o->lub->cur += n;
  return FOR_IO_OK;
}

for_io_fail put_separator(nml_out* o) { return place(o, &o->sep, 1, 0); }

// The name, upper-cased unless control-word bit 5, with `tail` after it.
for_io_fail put_name(nml_out* o, const char* name, std::uint32_t n, const char* tail,
                     std::uint32_t tail_len) {
  LUB* lub = o->lub;
  if (static_cast<std::uint64_t>(n) + tail_len > static_cast<std::uint64_t>(physical_room(lub)))
    return failure(FOR_S_OUTSTAOVE);
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint8_t ch = static_cast<std::uint8_t>(name[k]);
    if (!o->raw_names && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 32);
    *lub->cur++ = ch;
  }
  std::memcpy(lub->cur, tail, tail_len);
  lub->cur += tail_len;
  return FOR_IO_OK;
}

// ---- Values ---------------------------------------------------------------------------

void hold_warning(nml_out* o, for_cond_t c) {
  if (o->pending == 0) o->pending = c;
}

// One numeric or logical value (or one part of a complex value) in its
// field of the list-directed table: w characters at out.
for_io_fail convert_field(nml_out* o, std::uint8_t type, std::uint32_t size, const char* p,
                          char* out, std::int32_t* w) {
  const for_lis_field& f = for__lis_field(type, o->lub->option_flags & lub_option::LIST_COMPAT);
  std::uint8_t op;
  switch (f.edit) {
    case FOR_LIS_I: op = FOR_FMT_IW; break;
    case FOR_LIS_L: op = FOR_FMT_LW; break;
    case FOR_LIS_G: op = FOR_FMT_GWDE; break;
    default: return failure(FOR_S_INVARGFOR);
  }
  const for_fmt_edit ed = for__fmt_edit_of(op, f.w, f.d, f.e, o->modes, 1);
  const for_value v = {type, size, p};
  for_cond_t c = for__edit_out(o->lub, ed, v, f.w, out);
  if (c == FOR_S_OUTCONERR) hold_warning(o, c);
  else if (c != FOR_S_SUCCESS) return failure(c);
  *w = f.w;
  return FOR_IO_OK;
}

// The characters of text[0..n) without blanks at either end.
void trim(const char** text, std::int32_t* n) {
  while (*n > 0 && (*text)[0] == ' ') ++*text, --*n;
  while (*n > 0 && (*text)[*n - 1] == ' ') --*n;
}

void append(char* out, std::int32_t* len, const char* text, std::int32_t n) {
  std::memcpy(out + *len, text, static_cast<std::size_t>(n));
  *len += n;
}

// " (re,im)": the parts without their blanks; no blank after a repeat count.
for_io_fail format_complex(nml_out* o, const nml_node& n, const char* p, bool repeated, char* out,
                           std::int32_t* len) {
  char re[64], im[64];
  std::int32_t wr = 0, wi = 0;
  const std::uint32_t half = n.item.elem_len / 2;
  for_io_fail f = convert_field(o, n.item.type, half, p, re, &wr);
  if (!f.failed()) f = convert_field(o, n.item.type, half, p + half, im, &wi);
  if (f.failed()) return f;
  const char* r = re;
  const char* i = im;
  trim(&r, &wr);
  trim(&i, &wi);
  append(out, len, repeated ? "(" : " (", repeated ? 1 : 2);
  append(out, len, r, wr);
  append(out, len, ",", 1);
  append(out, len, i, wi);
  append(out, len, ")", 1);
  return FOR_IO_OK;
}

// " n*": the repeat count of a run.
void format_repeat(std::uint64_t run, char* out, std::int32_t* len) {
  char digits[24];
  int k = 0;
  do digits[k++] = static_cast<char>('0' + run % 10); while ((run /= 10) != 0);
  out[(*len)++] = ' ';
  while (k) out[(*len)++] = digits[--k];
  out[(*len)++] = '*';
}

// A numeric, logical or complex value used `run` times; a separator
// follows when `more`.
for_io_fail put_number(nml_out* o, const nml_node& n, const char* p, std::uint64_t run, bool more) {
  char piece[192];
  std::int32_t len = 0;
  if (run > 1) format_repeat(run, piece, &len);
  for_io_fail f;
  if (for_type(n.item.type).cls == FOR_CLASS_COMPLEX) {
    f = format_complex(o, n, p, run > 1, piece, &len);
  } else {
    char field[64];
    std::int32_t w = 0;
    f = convert_field(o, n.item.type, n.item.elem_len, p, field, &w);
    const char* text = field;
    if (run > 1) while (w > 0 && *text == ' ') ++text, --w;
    if (!f.failed()) append(piece, &len, text, w);
  }
  if (f.failed()) return f;
  f = place(o, piece, len, more ? 1 : 0);
  if (!f.failed() && more) f = put_separator(o);
  return f;
}

// Strings: split over records where they do not fit.
for_io_fail put_split(nml_out* o, const char* unit_text, std::int32_t n) {
  if (room(o) < n) {
    for_io_fail f = next_record(o, false);
    if (f.failed()) return f;
    if (room(o) < n) return failure(FOR_S_OUTSTAOVE);
  }
  std::memcpy(o->lub->cur, unit_text, static_cast<std::size_t>(n));
  o->lub->cur += n;
  return FOR_IO_OK;
}

// Length of the delimited form: delimiters, the text with each delimiter
// character doubled.
std::uint64_t delimited_length(const nml_out* o, const char* text, std::uint32_t n) {
  if (o->delim == 0) return n;
  std::uint64_t len = 2 + std::uint64_t{n};
  for (std::uint32_t k = 0; k < n; ++k) len += text[k] == o->delim;
  return len;
}

for_io_fail put_string(nml_out* o, const char* text, std::uint32_t n, std::uint64_t run, bool more) {
  char prefix[32];
  std::int32_t plen = 0;
  if (run > 1) format_repeat(run, prefix, &plen);
  const std::uint64_t whole = static_cast<std::uint64_t>(plen) + delimited_length(o, text, n);
  const bool sep = more && o->delim != 0;
  // The whole string moves to the next line when it fits there.
  const std::int32_t line = room(o) + static_cast<std::int32_t>(o->lub->cur - o->line_start);
  if (whole + sep > static_cast<std::uint64_t>(room(o)) && !at_line_start(o) &&
      whole + sep <= static_cast<std::uint64_t>(line)) {
    for_io_fail f = next_record(o);
    if (f.failed()) return f;
  }
  for_io_fail f = plen ? put_split(o, prefix, plen) : FOR_IO_OK;
  if (!f.failed() && o->delim) f = put_split(o, &o->delim, 1);
  for (std::uint32_t k = 0; k < n && !f.failed(); ++k) {
    const char pair[2] = {text[k], text[k]};
    f = put_split(o, pair, text[k] == o->delim && o->delim ? 2 : 1);
  }
  if (!f.failed() && o->delim) f = put_split(o, &o->delim, 1);
  if (!f.failed() && sep) f = put_separator(o);
  return f;
}

// ---- Variables ------------------------------------------------------------------------

bool comparable(std::uint8_t type) {
  switch (for_type(type).cls) {
    case FOR_CLASS_INTEGER: case FOR_CLASS_UNSIGNED: case FOR_CLASS_LOGICAL: case FOR_CLASS_REAL:
    case FOR_CLASS_COMPLEX: case FOR_CLASS_CHARACTER: return true;
    default: return false;
  }
}

for_io_fail put_value(nml_out* o, const nml_node& n, const char* p, std::uint64_t run, bool more) {
  if (n.item.type == FOR_TYPE_CHARACTER) return put_string(o, p, n.item.elem_len, run, more);
  if (!comparable(n.item.type)) return failure(FOR_S_ERRDURWRI);
  return put_number(o, n, p, run, more);
}

// The elements in runs of identical bytes, each run written once.
for_io_fail put_elements(nml_out* o, const nml_node& n, std::int64_t delta) {
  if (!comparable(n.item.type)) return failure(FOR_S_ERRDURWRI);
  const std::uint64_t count = n.item.count;
  const bool group = !(o->f90 && n.item.type == FOR_TYPE_CHARACTER && o->delim == 0);
  const char* base = n.item.addr + delta;
  std::uint64_t k = 0;
  while (k < count) {
    const char* p = base + n.offset_of(k);
    std::uint64_t run = 1;
    while (group && k + run < count &&
           std::memcmp(base + n.offset_of(k + run), p, n.item.elem_len) == 0)
      ++run;
    for_io_fail f = put_value(o, n, p, run, k + run < count);
    if (f.failed()) return f;
    k += run;
  }
  return FOR_IO_OK;
}

// Ends the record of the variable before: the "," that tells another
// variable follows, and the record end.
for_io_fail close_variable(nml_out* o, bool more) {
  if (!o->var_open) return FOR_IO_OK;
  o->var_open = false;
  if (more && !o->names_only) {
    for_io_fail f = put_separator(o);
    if (f.failed()) return f;
  }
  return next_record(o);
}

// name, blanks to the next multiple of 8 characters (at least one), "=".
for_io_fail put_assignment_name(nml_out* o, const char* name, std::uint32_t n) {
  if (o->names_only) return put_name(o, name, n, "", 0);
  char tail[9];
  const std::uint32_t blanks = 8 - n % 8;
  std::memset(tail, ' ', blanks);
  tail[blanks] = '=';
  return put_name(o, name, n, tail, blanks + 1);
}

// One variable that is not a structure, `delta` bytes from the address in
// its descriptor; its name is the name buffer's prefix and its own name.
for_io_fail put_variable(nml_out* o, const nml_node& n, std::int64_t delta) {
  if (o->f90 && n.array && n.item.count == 0) return FOR_IO_OK;
  for_io_fail f = close_variable(o, true);
  if (f.failed()) return f;
  o->var_open = true;
  if (o->names.len == 0) {
    f = put_assignment_name(o, n.name, n.name_len);
  } else {
    const std::uint32_t mark = o->names.len;
    if (!nml_names_append(&o->names, n.name, n.name_len)) return failure(FOR_S_OUTSTAOVE);
    f = put_assignment_name(o, o->names.buf, o->names.len);
    o->names.len = mark;
  }
  if (f.failed() || o->names_only) return f;
  if (n.array) return put_elements(o, n, delta);
  return put_value(o, n, n.item.addr + delta, 1, false);
}

// A structure: each element in storage order, each component under the
// name «NAME(i,j)%COMPONENT».
for_io_fail put_structure(nml_out* o, std::uint32_t index, std::int64_t delta) {
  const nml_node& s = o->g->nodes[index];
  const std::uint64_t count = s.array ? s.item.count : 1;
  const std::uint32_t mark = o->names.len;
  std::int64_t subs[FOR_MAX_RANK];
  for (std::uint64_t e = 0; e < count; ++e) {
    bool ok = nml_names_append(&o->names, s.name, s.name_len);
    if (ok && s.array) {
      s.subscripts_of(e, subs);
      ok = nml_names_append_subscripts(&o->names, subs, s.rank());
    }
    if (!ok || !nml_names_append(&o->names, "%", 1)) return failure(FOR_S_OUTSTAOVE);
    const std::int64_t ed = delta + (s.array ? s.offset_of(e) : 0);
    for (std::uint32_t c = index + 1; c < s.end; c = o->g->nodes[c].end) {
      const nml_node& comp = o->g->nodes[c];
      for_io_fail f = comp.structure ? put_structure(o, c, ed) : put_variable(o, comp, ed);
      if (f.failed()) return f;
    }
    o->names.len = mark;
  }
  return FOR_IO_OK;
}

// ---- The statement --------------------------------------------------------------------

for_io_fail put_header(nml_out* o) {
  const char lead = o->f90 ? '&' : '$';
  if (physical_room(o->lub) < 1) return failure(FOR_S_OUTSTAOVE);
  *o->lub->cur++ = static_cast<std::uint8_t>(lead);
  for_io_fail f = put_name(o, o->g->name, o->g->name_len, "", 0);
  return f.failed() ? f : next_record(o);
}

for_io_fail put_terminator(nml_out* o) {
  for_io_fail f = close_variable(o, false);
  if (f.failed()) return f;
  const char* text = o->f90 ? "/" : o->raw_names ? "$end" : "$END";
  const std::int32_t n = o->f90 ? 1 : 4;
  if (physical_room(o->lub) < n) return failure(FOR_S_OUTSTAOVE);
  std::memcpy(o->lub->cur, text, static_cast<std::size_t>(n));
  o->lub->cur += n;
  for_cond_t c = for__wseq_put_record(o->lub);
  return c != FOR_S_SUCCESS ? failure(c) : FOR_IO_OK;
}

bool has_structure(const nml_group& g) {
  for (std::uint32_t k = 0; k < g.count; ++k)
    if (g.nodes[k].structure) return true;
  return false;
}

for_io_fail write_group(nml_out* o) {
  for_io_fail f = first_record(o);
  if (!f.failed()) f = put_header(o);
  if (f.failed()) return f;
  if ((o->f90 || has_structure(*o->g))) {
    for_cond_t c = nml_names_open(&o->names);
    if (c != FOR_S_SUCCESS) return failure(c);
  }
  for (std::uint32_t k = 0; k < o->g->count; k = o->g->nodes[k].end) {
    const nml_node& n = o->g->nodes[k];
    f = n.structure ? put_structure(o, k, 0) : put_variable(o, n, 0);
    if (f.failed()) return f;
  }
  nml_names_close(&o->names);
  return put_terminator(o);
}

// READONLY is error 47; DIRECT reports 259 and an unformatted unit 257, both
// returned as 31.
for_io_fail check_unit(const LUB* lub) {
  const std::uint32_t s = lub->status_flags;
  if (s & lub_status::READONLY) return failure(FOR_S_WRIREAFIL);
  if (s & lub_status::DIRECT) return {FOR_S_SEQIODIR, FOR_S_MIXFILACC};
  if (!(s & lub_status::FORMATTED)) return {FOR_S_FMTIOUNF, FOR_S_MIXFILACC};
  return FOR_IO_OK;
}

void init_output(nml_out* o, LUB* lub, const nml_group* g, std::uint32_t cw) {
  o->modes = fmt_flag::LIST_DIRECTED;
  o->lub = lub;
  o->g = g;
  o->names = nml_names{};
  o->line_start = lub->cur;
  o->pending = 0;
  o->raw_names = cw & for_nml_cw::NAMES_AS_GIVEN;
  o->names_only = cw & for_nml_cw::NAMES_ONLY;
  o->f90 = cw & for_nml_cw::F90_FORM;
  o->sep = (lub->mode_flags & lub_mode::COMPAT) ? ' ' : ',';
  o->delim = o->f90 ? static_cast<char>(lub->delim) : '\'';
  o->var_open = false;
}

}  // namespace

FOR_EXPORT std::int32_t for_write_seq_nml(for_stmt_block* block, std::int32_t unit,
                                          std::uint32_t control_word, const std::uint8_t* desc,
                                          const std::uint32_t* args, ...) {
  va_list ap;
  va_start(ap, args);
  const std::uint32_t extra = for__extra_option(control_word, ap);
  va_end(ap);
  LUB* lub = nullptr;
  std::int32_t r = nml_start_statement(unit, block, control_word, extra, false, &lub);
  if (lub == nullptr) return r;
  for_io_fail f = check_unit(lub);
  if (f.failed()) return nml_fail(lub, f);
  nml_group g;
  for_cond_t c = nml_parse_group(desc, args, &g);
  if (c != FOR_S_SUCCESS) {
    nml_free_group(&g);
    return nml_fail(lub, failure(c));
  }
  nml_out o;
  init_output(&o, lub, &g, control_word);
  f = write_group(&o);
  nml_names_close(&o.names);
  nml_free_group(&g);
  if (f.failed()) return nml_fail(lub, f);
  if (o.pending) return nml_fail(lub, failure(o.pending));
  return nml_end_statement(lub);
}
