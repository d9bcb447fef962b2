// The traceback of reports. The walk, the symbol lookups and the formatting
// run under a fault guard: a fault on the way ends the traceback with a
// closing line, and the report still goes out. All text is built in the
// caller's report buffer; the lookups of a traceback share one table of
// mapped module files.
#include "diags/for_traceback.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "diags/for_trace_table.h"
#include "platform/plat_debug.h"
#include "platform/plat_stack.h"
#include "platform/platform.h"

namespace {

constexpr char kUnknown[] = "Unknown";
constexpr char kWalkFault[] = "\nStack trace terminated abnormally.\n";
constexpr std::uint32_t kTerseFrames = 20;
constexpr std::uint32_t kVerboseRoom = 525;
// Frames named by a detached lookup (the heap not to be trusted): the
// terse table's and a few more.
constexpr std::uint32_t kDetachedFrames = 24;

// A module file the traceback has looked at, with its `.trace` data.
struct module_file {
  char path[1024];
  plat::MappedFile map;
  const std::uint8_t* trace;
  std::uint32_t trace_len;
};

struct traceback_run {
  for_report_text* text;
  const for_exc_context* ctx;
  bool verbose;
  bool full_source;
  bool dwarf;                 // a DWARF session is open
  const plat::DwarfLine* detached;   // else the lines found for each frame beforehand
  std::uint32_t detached_count;
  std::uint32_t frame_no;
  plat::WalkEnd end;
  module_file modules[8];
  std::uint32_t module_count;
};

// The texts of one frame's entry.
struct frame_texts {
  char module[1024];
  char routine[256];
  char source[1024];
  char line[16];
};

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void set_text(char* out, std::size_t size, const char* s) {
  std::size_t n = std::strlen(s);
  if (n >= size) n = size - 1;
  std::memcpy(out, s, n);
  out[n] = '\0';
}

// The module file of the traceback's table, mapped on first use. When the
// table is full the last entry is reused.
const module_file* module_of(traceback_run* run, const char* path) {
  for (std::uint32_t i = 0; i < run->module_count; ++i)
    if (std::strcmp(run->modules[i].path, path) == 0) return &run->modules[i];
  const std::uint32_t cap = sizeof run->modules / sizeof run->modules[0];
  module_file* m = &run->modules[run->module_count < cap ? run->module_count++ : cap - 1];
  plat::unmap_file(&m->map);
  set_text(m->path, sizeof m->path, path);
  m->trace = nullptr;
  m->trace_len = 0;
  if (plat::map_file(path, &m->map))
    for__trace_section(m->map.data, m->map.size, &m->trace, &m->trace_len);
  return m;
}

void set_line(frame_texts* t, std::int32_t line) {
  std::snprintf(t->line, sizeof t->line, "%d", static_cast<int>(line));
}

// The address whose line a frame shows: a return address is the
// instruction after the call, and the call's own line is the one before it.
std::uintptr_t line_address(const plat::StackFrame& f) { return f.signal_frame ? f.pc : f.pc - 1; }

// A frame's DWARF line: from the open session, or from those found for the
// frames beforehand.
bool dwarf_line_of(const traceback_run* run, const plat::StackFrame& f, plat::DwarfLine* dl) {
  if (run->dwarf) return plat::dwarf_lookup(line_address(f), dl);
  if (run->frame_no >= run->detached_count) return false;
  *dl = run->detached[run->frame_no];
  return dl->routine[0] != '\0' || dl->file[0] != '\0';
}

// Routine, source and line of a frame: from the module's `.trace` records
// when it has them, otherwise from its DWARF line tables. ELF modules are
// never incrementally linked in the sense of an image whose code starts
// with a table of jumps, so no module turns the correlation off here.
void look_up(traceback_run* run, const plat::StackFrame& f, const plat::ModuleInfo& mi,
             frame_texts* t) {
  set_text(t->routine, sizeof t->routine, kUnknown);
  set_text(t->source, sizeof t->source, kUnknown);
  set_text(t->line, sizeof t->line, kUnknown);
  const module_file* m = module_of(run, mi.path);
  if (m->trace != nullptr) {
    for_trace_hit hit;
    const std::uint32_t linked = static_cast<std::uint32_t>(f.pc - mi.bias);
    if (!for__trace_search(m->trace, m->trace_len, linked, &hit)) return;
    if (hit.routine[0]) set_text(t->routine, sizeof t->routine, hit.routine);
    if (hit.file[0]) set_text(t->source, sizeof t->source, hit.file);
    set_line(t, hit.line);
    return;
  }
  plat::DwarfLine dl;
  if (!dwarf_line_of(run, f, &dl)) return;
  if (dl.routine[0]) set_text(t->routine, sizeof t->routine, dl.routine);
  if (dl.file[0]) set_text(t->source, sizeof t->source, dl.file);
  if (dl.line != 0) set_line(t, static_cast<std::int32_t>(dl.line));
}

void append_format(for_report_text* t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void append_format(for_report_text* t, const char* fmt, ...) {
  if (t->len + 1 >= t->size) return;
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(t->buf + t->len, t->size - t->len, fmt, ap);
  va_end(ap);
  if (n <= 0) return;
  const std::uint32_t room = t->size - t->len - 1;
  t->len += static_cast<std::uint32_t>(n) < room ? static_cast<std::uint32_t>(n) : room;
}

void terse_entry(traceback_run* run, const plat::StackFrame& f, const frame_texts& x) {
  if (run->frame_no == 0)
    append_format(run->text, "%-19.19s%-10.10s%-19.19s%-12.12s%-19.19s\n", "Image", "PC",
                  "Routine", "Line", "Source");
  append_format(run->text, "%-17.17s  %8.8lX  %-17.17s  %10.10s  %s\n", base_name(x.module),
                static_cast<unsigned long>(f.pc), x.routine, x.line,
                run->full_source ? x.source : base_name(x.source));
}

void verbose_entry(traceback_run* run, const plat::StackFrame& f, const frame_texts& x) {
  for_report_text* t = run->text;
  if (run->frame_no == 0) {
    for__report_append(t, "\n\n");
    for__report_append(t, "Traceback symbolic or hex stack dump follows:\n\n");
  }
  for__report_append(t, "\n\n");
  append_format(t,
                "--------- Frame # %u ---------------------------------------\n"
                "Image:          %s\nRoutine name:   %s\nSource file:    %s\nLine number:    %s\n\n"
                "Info from StackFrame is:\n\n",
                run->frame_no, x.module, x.routine, x.source, x.line);
  const struct { const char* name; const char* pad; std::uint32_t offset; } addrs[] = {
      {"PC", "      ", f.pc}, {"Return", "  ", f.ret}, {"Frame", "   ", f.frame},
      {"Stack", "   ", f.stack}};
  for (const auto& a : addrs)
    append_format(t, "%s.Offset:%s%8.8lX  %s.Segment:%s%4.4X  %s.Mode:%s%s\n", a.name, a.pad,
                  static_cast<unsigned long>(a.offset), a.name, a.pad, 0u, a.name, a.pad,
                  "AddrModeFlat");
  append_format(t, "Params[0]:      %8.8lX  Params[1]:   %8.8lX  Params[2]:   %8.8lX  "
                   "Params[3]:   %8.8lX\n",
                static_cast<unsigned long>(f.params[0]), static_cast<unsigned long>(f.params[1]),
                static_cast<unsigned long>(f.params[2]), static_cast<unsigned long>(f.params[3]));
}

// Formats one frame; false when the entry is declined and the walk ends.
bool frame_entry(const plat::StackFrame& f, void* arg) {
  auto* run = static_cast<traceback_run*>(arg);
  if (!run->verbose && run->frame_no >= kTerseFrames) return false;
  frame_texts x;
  plat::ModuleInfo mi;
  if (plat::find_module(f.pc, &mi)) {
    set_text(x.module, sizeof x.module, mi.path);
    look_up(run, f, mi, &x);
  } else {
    set_text(x.module, sizeof x.module, kUnknown);
    set_text(x.routine, sizeof x.routine, kUnknown);
    set_text(x.source, sizeof x.source, kUnknown);
    set_text(x.line, sizeof x.line, kUnknown);
  }
  if (run->verbose) {
    // Room is also kept for the closing line of a walk that faults after
    // this block, which would otherwise cut the block short to fit.
    const std::size_t need = std::strlen(x.module) + std::strlen(x.routine) +
                             std::strlen(x.source) + std::strlen(x.line) + kVerboseRoom +
                             sizeof kWalkFault;
    if (run->text->size - run->text->len < need) return false;
    verbose_entry(run, f, x);
  } else {
    terse_entry(run, f, x);
  }
  ++run->frame_no;
  return true;
}

}  // namespace

void for__report_append(for_report_text* t, const char* s) {
  std::size_t n = std::strlen(s);
  const std::uint32_t room = t->size - t->len - 1;
  if (n > room) n = room;
  std::memcpy(t->buf + t->len, s, n);
  t->len += static_cast<std::uint32_t>(n);
  t->buf[t->len] = '\0';
}

void for__report_append_closing(for_report_text* t, const char* s) {
  std::size_t n = std::strlen(s);
  if (n > t->size - 1) {
    s += n - (t->size - 1);
    n = t->size - 1;
  }
  if (t->len + n > t->size - 1) t->len = static_cast<std::uint32_t>(t->size - 1 - n);
  std::memcpy(t->buf + t->len, s, n);
  t->len += static_cast<std::uint32_t>(n);
  t->buf[t->len] = '\0';
}

bool for__exception_held(const for_exc_context* ctx) {
  if (ctx == nullptr || ctx->pointers == nullptr || ctx->pointers->exception_record == nullptr)
    return false;
  std::uint32_t code;
  std::memcpy(&code, ctx->pointers->exception_record, sizeof code);
  return code != 0;
}

namespace {

using ul = unsigned long;

void dump_control(for_report_text* t, const for_cpu_context& c) {
  for__report_append(t, "Exception Context:  Processor Control and Status Registers.\n\n");
  append_format(t, "EFlags:  %8.8lX\n\nCS:  %8.8lX  EIP:  %8.8lX  SS:  %8.8lX  ESP:  %8.8lX  "
                   "EBP:  %8.8lX\n\n",
                ul{c.eflags}, ul{c.seg_cs}, ul{c.eip}, ul{c.seg_ss}, ul{c.esp}, ul{c.ebp});
}

void dump_integer(for_report_text* t, const for_cpu_context& c) {
  for__report_append(t, "Exception Context:  Processor Integer Registers.\n\n");
  append_format(t, "EAX: %8.8lX  EBX: %8.8lX  ECX: %8.8lX\nEDX: %8.8lX  ESI: %8.8lX  "
                   "EDI: %8.8lX\n\n",
                ul{c.eax}, ul{c.ebx}, ul{c.ecx}, ul{c.edx}, ul{c.esi}, ul{c.edi});
}

void dump_segments(for_report_text* t, const for_cpu_context& c) {
  for__report_append(t, "Exception Context:  Processor Segment Registers.\n\n");
  append_format(t, "DS: %8.8lX  ES: %8.8lX  FS: %8.8lX  GS: %8.8lX\n\n", ul{c.seg_ds},
                ul{c.seg_es}, ul{c.seg_fs}, ul{c.seg_gs});
}

std::uint32_t word_at(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// Each 80-bit register as its sign and exponent (4 digits), then the high
// and the low half of its significand.
void dump_floating(for_report_text* t, const for_cpu_context& c) {
  for__report_append(t, "Exception Context:  Floating Point Control and Status Registers.\n\n");
  append_format(t, "ControlWord:   %8.8lX  ErrorOffset:   %8.8lX  DataOffset:    %8.8lX\n"
                   "StatusWord:    %8.8lX  ErrorSelector: %8.8lX  DataSelector:  %8.8lX\n"
                   "TagWord:       %8.8lX  Cr0NpxState:   %8.8lX\n\n",
                ul{c.control_word}, ul{c.error_offset}, ul{c.data_offset}, ul{c.status_word},
                ul{c.error_selector}, ul{c.data_selector}, ul{c.tag_word}, ul{c.cr0_npx_state});
  for__report_append(t, "Exception Context:  Floating Point RegisterArea.\n\n");
  for (unsigned i = 0; i < 8; ++i) {
    const std::uint8_t* r = c.register_area + 10 * i;
    append_format(t, "RegisterArea[%2.2u]:  %4.4X%8.8lX%8.8lX\n", 10 * i,
                  static_cast<unsigned>(r[8] | (r[9] << 8)), ul{word_at(r + 4)}, ul{word_at(r)});
  }
  for__report_append(t, "\n");
}

void register_dump(for_report_text* t, const for_cpu_context& c) {
  for__report_append(t, "\nHex Dump Of Exception Record Context Information:\n\n");
  if (c.context_flags & FOR_CONTEXT_CONTROL) dump_control(t, c);
  if (c.context_flags & FOR_CONTEXT_INTEGER) dump_integer(t, c);
  if (c.context_flags & FOR_CONTEXT_SEGMENTS) dump_segments(t, c);
  if (c.context_flags & FOR_CONTEXT_FLOATING_POINT) dump_floating(t, c);
}

plat::CpuRegs regs_of(const for_cpu_context& c) {
  return {c.eip, c.esp, c.ebp, c.eax, c.ebx, c.ecx, c.edx, c.esi, c.edi, c.eflags};
}

// Where a walk starts: the held exception's context, or here.
const plat::CpuRegs* walk_start(const traceback_run* run, plat::CpuRegs* regs) {
  if (!for__exception_held(run->ctx)) return nullptr;
  for_cpu_context c;
  std::memcpy(&c, run->ctx->pointers->context_record, sizeof c);
  *regs = regs_of(c);
  return regs;
}

// The guarded part: the walk with its lookups and entries.
void walk(void* arg) {
  auto* run = static_cast<traceback_run*>(arg);
  plat::CpuRegs regs;
  run->end = plat::walk_stack(walk_start(run, &regs), run->verbose, frame_entry, run);
}

struct frame_addresses {
  const traceback_run* run;
  std::uintptr_t pcs[kDetachedFrames];
  std::uint32_t count;
};

bool collect_address(const plat::StackFrame& f, void* arg) {
  auto* a = static_cast<frame_addresses*>(arg);
  a->pcs[a->count++] = line_address(f);
  return a->count < kDetachedFrames;
}

// The guarded first walk of a detached lookup: the frames' addresses, as
// the second walk meets them.
void collect_addresses(void* arg) {
  auto* a = static_cast<frame_addresses*>(arg);
  plat::CpuRegs regs;
  plat::walk_stack(walk_start(a->run, &regs), a->run->verbose, collect_address, a);
}

// Without the heap the DWARF reader runs in a copy of the process, on the
// addresses of a first walk; the second walk takes its lines from `lines`.
void look_up_detached(traceback_run* run, plat::DwarfLine* lines) {
  frame_addresses a{};
  a.run = run;
  if (!plat::run_guarded(collect_addresses, &a) || a.count == 0) return;
  const int filled = plat::dwarf_lookup_detached(a.pcs, static_cast<int>(a.count), lines);
  run->detached = lines;
  run->detached_count = filled > 0 ? static_cast<std::uint32_t>(filled) : 0;
}

}  // namespace

void for__traceback_prepare() { (void)plat::stack_walk_ready(true); }

void for__traceback(const for_exc_context* ctx, for_report_text* t, bool heap_ok) {
  if (!plat::stack_walk_ready(heap_ok)) return;
  traceback_run run{};
  run.text = t;
  run.ctx = ctx;
  run.verbose = for_check_env_name("FOR_ENABLE_VERBOSE_STACK_TRACE");
  run.full_source = for_check_env_name("FOR_FULL_SRC_FILE_SPEC");
  run.end = plat::WalkEnd::kOutermost;
  if (run.verbose && for__exception_held(ctx)) {
    for_cpu_context c;
    std::memcpy(&c, ctx->pointers->context_record, sizeof c);
    register_dump(t, c);
  }
  run.dwarf = heap_ok && plat::dwarf_session_begin();
  plat::DwarfLine lines[kDetachedFrames];
  if (!heap_ok) look_up_detached(&run, lines);
  const bool completed = plat::run_guarded(walk, &run);
  if (!completed) {
    for__report_append_closing(t, kWalkFault);
    // What faulted may have been the DWARF reader in the middle of its
    // heap: its session is left as it is and not used again.
    if (run.dwarf) plat::dwarf_session_abandon();
  } else if (run.dwarf) {
    plat::dwarf_session_end();
  }
  if (completed && run.end == plat::WalkEnd::kFailed)
    plat::write(plat::std_handle(plat::kStdOutput), "\n", 1, nullptr);
  for (std::uint32_t i = 0; i < run.module_count; ++i) plat::unmap_file(&run.modules[i].map);
}
