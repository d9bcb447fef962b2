// The format interpreter: walks a compiled format in place and hands the
// statement one descriptor at a time. Groups, reversion, the blank, sign and
// scale modes and the position descriptors are carried out here, so that
// formatted input and output share one walk.
#include <cstring>

#include "for_catalog.h"
#include "for_fmt_block.h"

namespace {

std::uint16_t offset_of(const for_fmt_block* blk, const std::uint8_t* item) {
  return static_cast<std::uint16_t>(item - blk->fmt_start);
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

// Reads the current item, with its expressions evaluated. Sets *stop when
// the statement asked to stop before such an item.
for_cond_t load_item(for_fmt_block* blk, for_fmt_desc* d, bool* stop) {
  *stop = false;
  if (for_fmt_read_plain_long(blk->cur_item, d)) return FOR_S_SUCCESS;
  if (for_fmt_read_item(blk->cur_item, d) != FOR_S_SUCCESS) return FOR_S_SYNERRFOR;
  if (d->expr_flags == 0) return FOR_S_SUCCESS;
  blk->flags |= fmt_flag::HAS_EXPRS;
  if (blk->flags & fmt_flag::STOP_AT_EXPRS) {
    *stop = true;
    return FOR_S_SUCCESS;
  }
  for_cond_t c = for_fmt_eval_exprs(blk->expr_list, d);
  if (c != FOR_S_SUCCESS) return c;
  return (blk->flags & fmt_flag::NO_EXPR_CHECK) ? FOR_S_SUCCESS : check_expr_values(*d);
}

void set_mode(for_fmt_block* blk, std::uint32_t group, std::uint32_t flag) {
  blk->flags = (blk->flags & ~group) | flag;
}

// Group and reversion items. Returns true when the walk moved cur_item itself.
for_cond_t group_item(for_fmt_block* blk, const for_fmt_desc& d, bool* jumped) {
  *jumped = false;
  if (d.op == FOR_FMT_GROUP_OPEN) {
    if (blk->depth >= FOR_FMT_MAX_DEPTH) return FOR_S_SYNERRFOR;
    const std::uint16_t next = static_cast<std::uint16_t>(offset_of(blk, blk->cur_item) + d.size);
    blk->groups[blk->depth++] = {static_cast<std::uint16_t>(d.r < 1 ? 1 : d.r), next};
    if (blk->depth == 1) blk->reversion = offset_of(blk, blk->cur_item);
    return FOR_S_SUCCESS;
  }
  // Group close.
  if (blk->depth == 0) return FOR_S_SYNERRFOR;
  for_fmt_group& g = blk->groups[blk->depth - 1];
  if (g.uses_left <= 1) {
    --blk->depth;
    return FOR_S_SUCCESS;
  }
  --g.uses_left;
  blk->cur_item = blk->fmt_start + g.first;
  *jumped = true;
  return FOR_S_SUCCESS;
}

for_cond_t position_item(for_fmt_block* blk, const for_fmt_desc& d, const for_fmt_positioner& pos) {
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
    case FOR_FMT_GROUP_CLOSE: return group_item(blk, d, jumped);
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
    default: *handled = false; return FOR_S_SUCCESS;
  }
}

void hand_out(for_fmt_block* blk, const for_fmt_desc& d) {
  blk->op = d.op;
  blk->r = d.r;
  blk->w = d.w;
  blk->d = static_cast<std::int16_t>(d.d);
  blk->e = static_cast<std::int16_t>(d.e);
  const bool has_w = (for_fmt_op_info_of(d.op).operands & FOR_FMT_OPND_W) != 0;
  blk->edit_flags = (has_w && d.w == 0 && for_fmt_is_data_op(d.op)) ? FOR_EDIT_MIN_WIDTH : 0;
  if (d.op == FOR_FMT_STRING) {
    blk->string = d.text;
    blk->string_len = static_cast<std::uint16_t>(d.length);
  }
  if (for_fmt_is_data_op(d.op)) blk->flags |= fmt_flag::DATA_SEEN;
}

}  // namespace

void for__fmt_begin(for_fmt_block* blk, LUB* lub, const std::uint8_t* format,
                    const std::uint32_t* expr_list) {
  blk->unit = lub;
  blk->fmt_start = format;
  blk->cur_item = format;
  blk->expr_list = expr_list;
  blk->reversion = 0;
  blk->depth = 0;
  blk->k = 0;
}

for_cond_t for__fmt_next(for_fmt_block* blk, const for_fmt_positioner& pos) {
  for (;;) {
    for_fmt_desc d;
    bool stop;
    for_cond_t c = load_item(blk, &d, &stop);
    if (c != FOR_S_SUCCESS) return c;
    if (stop) {
      blk->op = FOR_FMT_INVALID;
      return FOR_S_SUCCESS;
    }
    if (d.op == FOR_FMT_CLOSE) {
      blk->depth = 0;
      blk->cur_item = blk->fmt_start + blk->reversion;
      blk->op = FOR_FMT_CLOSE;
      return FOR_S_SUCCESS;
    }
    bool handled, jumped;
    c = control_item(blk, d, pos, &handled, &jumped);
    if (c != FOR_S_SUCCESS) return c;
    if (!handled) {
      hand_out(blk, d);
      blk->cur_item += d.size;
      return FOR_S_SUCCESS;
    }
    if (!jumped) blk->cur_item += d.size;
  }
}
