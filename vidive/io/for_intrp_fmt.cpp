// The format interpreter: walks a compiled format in place and hands the
// statement one descriptor at a time. Groups, reversion, the blank, sign and
// scale modes and the position descriptors are carried out here, so that
// formatted input and output share one walk.
#include <cstring>

#include "for_catalog.h"
#include "for_fmt_block.h"

namespace {

std::uint32_t offset_of(const for_fmt_block* blk, const std::uint8_t* item) {
  return static_cast<std::uint32_t>(item - blk->fmt_start);
}

// Checks operands that came from variable format expressions.
for_cond_t check_expr_values(const for_fmt_desc& d) {
  const bool position = d.op == FOR_FMT_X || d.op == FOR_FMT_TL || d.op == FOR_FMT_TR;
  if (d.expr_flags & FOR_FMT_OPND_R) {
    if (position ? (d.r < 0 || d.r > 32767) : d.r < 1) return FOR_S_VFEVALERR;
  }
  if ((d.expr_flags & FOR_FMT_OPND_W) && d.op != FOR_FMT_P && (d.w < 0 || d.w > 32767))
    return FOR_S_VFEVALERR;
  if ((d.expr_flags & FOR_FMT_OPND_D) && (d.d < 0 || d.d > 32767)) return FOR_S_VFEVALERR;
  if ((d.expr_flags & FOR_FMT_OPND_E) && (d.e < 0 || d.e > 255)) return FOR_S_VFEVALERR;
  return FOR_S_SUCCESS;
}

// The current item: from the decoded site, or read from its bytes into
// *scratch; with its expressions evaluated (into *scratch). Sets *stop when
// the statement asked to stop before such an item.
for_cond_t load_item(for_fmt_block* blk, for_fmt_desc* scratch, const for_fmt_desc** out,
                     bool* stop) {
  *stop = false;
  const for_fmt_desc* d = scratch;
  if (const for_fmt_site* s = blk->site) {
    d = &s->item[s->slot[static_cast<std::uint32_t>(blk->cur_item - s->bytes) >> 2]];
  } else if (!for_fmt_read_plain_long(blk->cur_item, scratch) &&
             for_fmt_read_item(blk->cur_item, scratch) != FOR_S_SUCCESS) {
    return FOR_S_SYNERRFOR;
  }
  *out = d;
  if (d->expr_flags == 0) return FOR_S_SUCCESS;
  blk->flags |= fmt_flag::HAS_EXPRS;
  if (blk->flags & fmt_flag::STOP_AT_EXPRS) {
    *stop = true;
    return FOR_S_SUCCESS;
  }
  if (d != scratch) *scratch = *d;
  *out = scratch;
  const std::uint32_t* list =
      blk->expr_slot ? static_cast<const std::uint32_t*>(*blk->expr_slot) : nullptr;
  for_cond_t c = for_fmt_eval_exprs(list, scratch);
  if (c != FOR_S_SUCCESS) return c;
  return (blk->flags & fmt_flag::NO_EXPR_CHECK) ? FOR_S_SUCCESS : check_expr_values(*scratch);
}

void set_mode(for_fmt_block* blk, std::uint32_t group, std::uint32_t flag) {
  blk->flags = (blk->flags & ~group) | flag;
}

// ---- Passes over a group ------------------------------------------------------
//
// A pass over a group that hands nothing to the statement only moves the
// position: it maps the position p it starts at to max(p + delta, floor)
// for a fixed delta and floor (X and TR add, TL subtracts and stops at the
// record start, T sets). So the passes after it need not all be walked:
// - a pass that leaves the position where it was leaves it there every
//   time: the group ends;
// - two such passes in a row that move it by the same delta move it by
//   delta every time: the position jumps over all passes but the last,
//   which is walked for what it leaves behind (the blanks and the record
//   length on output).
// So each level of nesting is walked at most three times, whatever the
// repeat counts.
// On output a string is written where the position is and moves it by its
// length: a pass of strings and moves is as quiet, since a pass that starts
// where the previous one started writes the same bytes at the same places.
// Such a pass that leaves the position unchanged ends its group too; one
// that moves it is not jumped over, since the passes between would have
// written their strings (walking them is bounded by the record's length or
// is output the statement asked for).

void begin_pass(for_fmt_block* blk, for_fmt_group& g) {
  g.handed_at = blk->handed;
  g.pass &= fmt_pass::QUIET_BEFORE;
}

// Before a position descriptor moves: each open group whose current pass
// has not moved yet notes where the pass began. An inner group's pass lies
// within its outer group's, so the walk stops at the first that has moved.
void note_pass_starts(for_fmt_block* blk, const for_fmt_positioner& pos) {
  bool known = false;
  std::int64_t here = 0;
  for (int i = blk->depth - 1; i >= 0; --i) {
    for_fmt_group& g = blk->groups[i];
    if (g.pass & fmt_pass::MOVED) return;
    g.pass |= fmt_pass::MOVED;
    if (g.handed_at != blk->handed) continue;   // this pass is not quiet
    if (!known) {
      here = pos.where(blk->unit);
      known = true;
    }
    g.pass_start = here;
  }
}

// Moves the position by n (negative: left) in steps the positioner takes.
// Four of the largest steps pass the end of any record, so a longer
// distance is cut there.
for_cond_t move_by(for_fmt_block* blk, const for_fmt_positioner& pos, std::int64_t n) {
  constexpr std::int64_t kStep = 0x7FFFFFFF;
  if (n > 4 * kStep) n = 4 * kStep;
  if (n < -4 * kStep) n = -4 * kStep;
  note_pass_starts(blk, pos);
  while (n != 0) {
    const std::int64_t step = n > kStep ? kStep : n < -kStep ? -kStep : n;
    const auto count = static_cast<std::int32_t>(step > 0 ? step : -step);
    const for_cond_t c = step > 0 ? pos.right(blk->unit, count) : pos.left(blk->unit, count);
    if (c != FOR_S_SUCCESS) return c;
    n -= step;
  }
  return FOR_S_SUCCESS;
}

// After a pass that handed nothing out: *uses becomes 1 when the passes
// left would change nothing, or 2 after a jump over all but the last of
// them; otherwise it stays the group's uses_left.
for_cond_t after_quiet_pass(for_fmt_block* blk, for_fmt_group& g, const for_fmt_positioner& pos,
                            std::uint32_t* uses) {
  *uses = g.uses_left;
  if (!(g.pass & fmt_pass::MOVED)) {   // only modes: the other passes change nothing
    *uses = 1;
    return FOR_S_SUCCESS;
  }
  const std::int64_t delta = pos.where(blk->unit) - g.pass_start;
  if (delta == 0) {
    *uses = 1;
    return FOR_S_SUCCESS;
  }
  const bool same = (g.pass & fmt_pass::QUIET_BEFORE) && g.last_delta == delta;
  g.last_delta = delta;
  g.pass |= fmt_pass::QUIET_BEFORE;
  if (!same || g.uses_left <= 2 || (g.pass & fmt_pass::WROTE)) return FOR_S_SUCCESS;
  // uses_left - 1 passes remain: all of them but the last are jumped over.
  const std::int64_t skipped = static_cast<std::int64_t>(g.uses_left) - 2;
  const std::int64_t limit = 4 * std::int64_t{0x7FFFFFFF};
  const std::int64_t magnitude = delta > 0 ? delta : -delta;
  const std::int64_t jump = magnitude > limit / skipped ? limit : magnitude * skipped;
  *uses = 2;
  return move_by(blk, pos, delta > 0 ? jump : -jump);
}

// Group and reversion items. Sets *jumped when the walk moved cur_item itself.
for_cond_t group_item(for_fmt_block* blk, const for_fmt_desc& d, const for_fmt_positioner& pos,
                      bool* jumped) {
  *jumped = false;
  if (d.op == FOR_FMT_GROUP_OPEN) {
    if (blk->depth >= FOR_FMT_MAX_DEPTH) return FOR_S_SYNERRFOR;
    for_fmt_group& g = blk->groups[blk->depth++];
    g.uses_left = static_cast<std::uint32_t>(d.r < 1 ? 1 : d.r);
    g.first = offset_of(blk, blk->cur_item) + d.size;
    g.pass = 0;
    begin_pass(blk, g);
    if (blk->depth == 1) blk->reversion = offset_of(blk, blk->cur_item);
    return FOR_S_SUCCESS;
  }
  // Group close.
  if (blk->depth == 0) return FOR_S_SYNERRFOR;
  for_fmt_group& g = blk->groups[blk->depth - 1];
  if (g.uses_left > 1) {
    if (g.handed_at == blk->handed) {
      std::uint32_t uses;
      const for_cond_t c = after_quiet_pass(blk, g, pos, &uses);
      if (c != FOR_S_SUCCESS) return c;
      g.uses_left = uses;
    } else {
      g.pass &= ~fmt_pass::QUIET_BEFORE;
    }
  }
  if (g.uses_left <= 1) {
    --blk->depth;
    return FOR_S_SUCCESS;
  }
  --g.uses_left;
  begin_pass(blk, g);
  blk->cur_item = blk->fmt_start + g.first;
  *jumped = true;
  return FOR_S_SUCCESS;
}

for_cond_t position_item(for_fmt_block* blk, const for_fmt_desc& d, const for_fmt_positioner& pos) {
  note_pass_starts(blk, pos);
  switch (d.op) {
    case FOR_FMT_X: return d.r > 0 ? pos.right(blk->unit, d.r) : FOR_S_SUCCESS;
    case FOR_FMT_TR: return d.w > 0 ? pos.right(blk->unit, d.w) : FOR_S_SUCCESS;
    case FOR_FMT_T: return pos.to_column(blk->unit, d.w);
    default: return d.w > 0 ? pos.left(blk->unit, d.w) : FOR_S_SUCCESS;   // TL
  }
}

// Items the interpreter carries out itself. Returns true in *handled.
for_cond_t control_item(for_fmt_block* blk, const for_fmt_desc& d, const for_fmt_positioner& pos,
                        bool* handled, bool* jumped) {
  *handled = true;
  *jumped = false;
  switch (d.op) {
    case FOR_FMT_OPEN: {
      blk->flags &= ~fmt_flag::DATA_SEEN;
      blk->fmt_start = blk->cur_item;
      // "()": the item after the outermost "(" is the outermost ")".
      if (for_fmt_op_info_of(blk->cur_item[d.size]).canonical == FOR_FMT_CLOSE)
        blk->flags |= fmt_flag::EMPTY_FORMAT;
      return FOR_S_SUCCESS;
    }
    case FOR_FMT_GROUP_OPEN:
    case FOR_FMT_GROUP_CLOSE: return group_item(blk, d, pos, jumped);
    case FOR_FMT_BN: set_mode(blk, fmt_flag::BLANK_MODES, fmt_flag::BN); return FOR_S_SUCCESS;
    case FOR_FMT_BZ: set_mode(blk, fmt_flag::BLANK_MODES, fmt_flag::BZ); return FOR_S_SUCCESS;
    case FOR_FMT_SP: set_mode(blk, fmt_flag::SIGN_MODES, fmt_flag::SP); return FOR_S_SUCCESS;
    case FOR_FMT_SS: set_mode(blk, fmt_flag::SIGN_MODES, fmt_flag::SS); return FOR_S_SUCCESS;
    case FOR_FMT_S: set_mode(blk, fmt_flag::SIGN_MODES, fmt_flag::S); return FOR_S_SUCCESS;
    case FOR_FMT_P:
      if (d.w < -128 || d.w > 127) return FOR_S_SYNERRFOR;
      blk->k = static_cast<std::int8_t>(d.w);
      return FOR_S_SUCCESS;
    case FOR_FMT_X:
    case FOR_FMT_T:
    case FOR_FMT_TL:
    case FOR_FMT_TR: return position_item(blk, d, pos);
    case FOR_FMT_STRING:
      // An empty string (0H, '') writes and passes over nothing.
      if (d.length == 0) return FOR_S_SUCCESS;
      if (pos.pass_string == nullptr) break;
      note_pass_starts(blk, pos);
      return pos.pass_string(blk->unit, static_cast<std::int32_t>(d.length));
    default: break;
  }
  *handled = false;
  return FOR_S_SUCCESS;
}

// An output string about to be written: the open groups' passes note where
// they began, as before a move, and that they wrote.
void note_string_written(for_fmt_block* blk, const for_fmt_positioner& pos) {
  note_pass_starts(blk, pos);
  for (int i = 0; i < blk->depth; ++i) blk->groups[i].pass |= fmt_pass::WROTE;
}

// The edit value of an item, but for the scale factor and the modes.
void edit_of_item(const for_fmt_desc& d, for_fmt_edit* out) {
  const for_fmt_op_info& info = for_fmt_op_info_of(d.op);
  const bool data = for_fmt_is_data_op(d.op);
  const bool has_w = (info.operands & FOR_FMT_OPND_W) != 0;
  out->op = d.op;
  out->kind = info.edit;
  out->k = 0;
  out->flags = static_cast<std::uint8_t>((has_w ? FOR_EDIT_HAS_W : 0) |
                                         ((info.operands & FOR_FMT_OPND_E) ? FOR_EDIT_HAS_E : 0) |
                                         ((has_w && d.w == 0 && data) ? FOR_EDIT_MIN_WIDTH : 0));
  out->r = d.r;
  out->w = d.w;
  out->d = static_cast<std::int16_t>(d.d);
  out->e = static_cast<std::int16_t>(d.e);
  out->modes = 0;
  out->string = d.text;
  out->string_len = d.length;
}

// Hands out an item whose edit value (but for k and the modes) is `ed`.
void hand_out_edit(for_fmt_block* blk, const for_fmt_edit& ed, for_fmt_edit* out) {
  // A colon ends the statement when no item is left and changes nothing
  // otherwise; a dollar or backslash marks the record to end without its
  // line end, and marking it again changes nothing more; an output string
  // is a move that writes (note_string_written). So none of them makes a
  // group's pass count as handing out: a pass of moves and these is as
  // quiet as a pass of moves.
  if (ed.op != FOR_FMT_COLON && ed.op != FOR_FMT_DOLLAR && ed.op != FOR_FMT_STRING) ++blk->handed;
  *out = ed;
  out->k = blk->k;
  if (for_fmt_is_data_op(ed.op)) blk->flags |= fmt_flag::DATA_SEEN;
  out->modes = blk->flags;
}

// Hands out an item: from the site's edit values when it is the site's
// own, else made from the item read.
void hand_out(for_fmt_block* blk, const for_fmt_desc& d, for_fmt_edit* out) {
  const for_fmt_site* s = blk->site;
  if (s && &d >= s->item && &d < s->item + s->count) {
    hand_out_edit(blk, s->edit[&d - s->item], out);
    return;
  }
  for_fmt_edit ed;
  edit_of_item(d, &ed);
  hand_out_edit(blk, ed, out);
}

}  // namespace

for_cond_t for__fmt_next(for_fmt_block* blk, const for_fmt_positioner& pos, for_fmt_edit* out) {
  for (;;) {
    for_fmt_desc scratch;
    const for_fmt_desc* d;
    bool stop;
    for_cond_t c = load_item(blk, &scratch, &d, &stop);
    if (c != FOR_S_SUCCESS) return c;
    if (stop) {
      ++blk->handed;   // the statement may change the expressions' values meanwhile
      out->op = FOR_FMT_INVALID;
      return FOR_S_SUCCESS;
    }
    if (d->op == FOR_FMT_CLOSE) {
      blk->depth = 0;
      blk->cur_item = blk->fmt_start + blk->reversion;
      out->op = FOR_FMT_CLOSE;
      return FOR_S_SUCCESS;
    }
    bool handled, jumped;
    c = control_item(blk, *d, pos, &handled, &jumped);
    if (c != FOR_S_SUCCESS) return c;
    if (!handled) {
      if (d->op == FOR_FMT_STRING) note_string_written(blk, pos);
      hand_out(blk, *d, out);
      blk->cur_item += d->size;
      return FOR_S_SUCCESS;
    }
    if (!jumped) blk->cur_item += d->size;
  }
}

namespace {

bool simple_around(const for_fmt_desc& d) {
  return d.expr_flags == 0 && (d.op == FOR_FMT_STRING || d.op == FOR_FMT_X);
}

// The item of the one data descriptor when the format is strings and X
// around one data descriptor (not Q) used once; -1 otherwise. *around is
// then the bytes of those strings and X, or all ones above 2**24.
std::int32_t simple_data_item(const for_fmt_site& s, std::uint32_t* around) {
  std::int32_t data = -1;
  std::uint64_t bytes = 0;
  if (s.count < 3 || s.item[0].op != FOR_FMT_OPEN) return -1;
  for (std::uint32_t i = 1; i + 1 < s.count; ++i) {
    const for_fmt_desc& d = s.item[i];
    if (simple_around(d)) {
      bytes += d.op == FOR_FMT_STRING ? d.length : d.r > 0 ? static_cast<std::uint32_t>(d.r) : 0;
      *around = bytes > 0x1000000 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
      continue;
    }
    if (data >= 0 || !for_fmt_is_data_op(d.op) || d.expr_flags != 0 || d.r != 1) return -1;
    data = static_cast<std::int32_t>(i);
  }
  return data;
}

}  // namespace

bool for__fmt_decode_site(const std::uint8_t* format, for_fmt_site* site) {
  std::uint32_t at = 0, n = 0;
  bool whole = false;
  while (n < FOR_FMT_SITE_ITEMS && at < FOR_FMT_SITE_BYTES) {
    for_fmt_desc& d = site->item[n];
    if (for_fmt_read_item(format + at, &d) != FOR_S_SUCCESS || d.size == 0 || (d.size & 3) ||
        at + d.size > FOR_FMT_SITE_BYTES)
      break;
    site->slot[at >> 2] = static_cast<std::uint8_t>(n);
    site->at[n] = static_cast<std::uint16_t>(at);
    edit_of_item(d, &site->edit[n]);
    at += d.size;
    ++n;
    if (d.op == FOR_FMT_CLOSE) {
      whole = true;
      break;
    }
  }
  site->bytes = format;
  site->length = at;
  site->count = n;
  site->around = 0;
  site->data = whole ? simple_data_item(*site, &site->around) : -1;
  return whole;
}
