// Library start-up and shutdown: the attach entry, for_rtl_init_ and
// for_rtl_finish_, the exception-context record, the argument capture and
// the floating-point control word that start-up loads.
#include "for_entries.h"
#include "for_lub.h"
#include "for_reentrancy.h"

#include <cstring>

#include "for_alloc.h"
#include "for_fpe.h"
#include "for_globals.h"
#include "for_lock.h"
#include "platform/plat_process.h"
#include "platform/platform.h"

for_rtl_state for__rtl;

namespace {

// Set while FOR_NOERROR_DIALOGS is on: fail critical errors, no fault error
// box, no open-file error box.
constexpr std::uint32_t kNoErrorDialogsMode =
    plat::kSemFailCriticalErrors | plat::kSemNoGpFaultErrorBox | plat::kSemNoOpenFileErrorBox;

// The argument vector has room for 1 entry, then 11, then 10 more each time
// it is full.
constexpr std::int32_t kFirstVectorSize = 1;
constexpr std::int32_t kSecondVectorSize = 11;
constexpr std::int32_t kVectorStep = 10;

// Makes room in the vector for entry number count.
for_cond_t grow_vector(char*** argv, std::int32_t count, std::int32_t* capacity) {
  if (count < *capacity) return FOR_S_SUCCESS;
  std::int32_t grown = *capacity == 0   ? kFirstVectorSize
                       : *capacity == 1 ? kSecondVectorSize
                                        : *capacity + kVectorStep;
  if (static_cast<std::uint32_t>(grown) > UINT32_MAX / sizeof(char*)) return FOR_S_INSVIRMEM;
  std::uint32_t bytes = static_cast<std::uint32_t>(grown) * sizeof(char*);
  void* block = *argv;
  for_cond_t cond = block ? for__realloc_vm(bytes, &block) : for__get_vm(bytes, 0, &block);
  if (cond != FOR_S_SUCCESS) return cond;
  *argv = static_cast<char**>(block);
  *capacity = grown;
  return FOR_S_SUCCESS;
}

// Copies one argument from p to out and NUL-terminates it; returns where the
// argument ended. A double quote opens a quoted stretch, in which white space
// is copied; the next double quote closes it, and when a second double quote
// follows at once one double quote is copied. There is no escape character.
const char* copy_argument(const char* p, char** out) {
  char* o = *out;
  bool quoted = false;
  while (*p != '\0' && (quoted || !plat::is_cmdline_space(*p))) {
    if (*p != '"') {
      *o++ = *p++;
      continue;
    }
    ++p;
    if (!quoted) {
      quoted = true;
    } else {
      quoted = false;
      if (*p == '"') *o++ = *p++;
    }
  }
  *o++ = '\0';
  *out = o;
  return p;
}

// Without a count from the caller the arguments come from the process
// command line: the library has no C start-up of its own that records them.
void capture_arguments(std::int32_t* argc, char** argv) {
  if (argc) {
    for__rtl.argc = *argc;
    for__rtl.argv = argv;
  }
  if (for__rtl.argc != 0) return;
  for__rtl.argv = nullptr;
  (void)for__split_command_line(plat::command_line(), &for__rtl.argc, &for__rtl.argv);
}

}  // namespace

for_cond_t for__split_command_line(const char* text, std::int32_t* argc, char*** argv) {
  if (!text) text = "";
  std::size_t len = std::strlen(text);
  if (len >= UINT32_MAX) return FOR_S_INSVIRMEM;
  void* texts = nullptr;
  for_cond_t cond = for__get_vm(static_cast<std::uint32_t>(len + 1), 0, &texts);
  if (cond != FOR_S_SUCCESS) return cond;
  char* out = static_cast<char*>(texts);
  std::int32_t capacity = 0;
  for (const char* p = text;;) {
    while (plat::is_cmdline_space(*p)) ++p;
    if (*p == '\0') break;
    cond = grow_vector(argv, *argc, &capacity);
    if (cond != FOR_S_SUCCESS) break;
    (*argv)[*argc] = out;
    p = copy_argument(p, &out);
    ++*argc;
  }
  if (*argc == 0) for__free_vm(texts);
  return cond;
}

std::uint32_t for__fpe_control_value(std::uint32_t settings) {
  // Each trap bit of the settings clears its exception's mask; inexact stays
  // masked. The denormal-operand exception stays masked too: unmasked, every
  // load of a subnormal single or double into the x87 unit, which is how
  // every floating-point function result is returned, would trap.
  std::uint32_t value = ((settings & FOR_FPE_TRAP_MASK) << 1) ^ 0x1Fu;
  value |= plat::kEmDenormal;
  if ((settings & FOR_FPE_REPAIR_UNDERFLOW) && !(settings & FOR_FPE_MSG_UNDERFLOW))
    value |= plat::kDnFlush;
  return value;
}

void for__load_fpe_control_word(std::uint32_t settings) {
  plat::control_fp(for__fpe_control_value(settings), FOR_FPE_CONTROL_MASK);
}

void for__create_exc_context() {
  void* exception_record = nullptr;
  void* context_record = nullptr;
  void* record = nullptr;
  void* pointers = nullptr;
  bool ok = for__get_vm(FOR_EXC_RECORD_SIZE, 0, &exception_record) == FOR_S_SUCCESS &&
            for__get_vm(FOR_EXC_CONTEXT_SIZE, 0, &context_record) == FOR_S_SUCCESS &&
            for__get_vm(sizeof(for_exc_context), 0, &record) == FOR_S_SUCCESS &&
            for__get_vm(sizeof(for_exc_pointers), 0, &pointers) == FOR_S_SUCCESS;
  if (!ok) {
    for__free_vm(exception_record);
    for__free_vm(context_record);
    for__free_vm(record);
    for__free_vm(pointers);
    for__rtl.exc_context = nullptr;
    return;
  }
  std::memset(exception_record, 0, FOR_EXC_RECORD_SIZE);
  std::memset(context_record, 0, FOR_EXC_CONTEXT_SIZE);
  auto* pair = static_cast<for_exc_pointers*>(pointers);
  pair->exception_record = exception_record;
  pair->context_record = context_record;
  auto* ctx = static_cast<for_exc_context*>(record);
  ctx->pointers = pair;
  ctx->report_returns = 0;
  ctx->passed_on = 0;
  for__rtl.exc_context = ctx;
}

void for__free_exc_context() {
  for_exc_context* ctx = for__rtl.exc_context;
  if (!ctx) return;
  for__rtl.exc_context = nullptr;
  if (ctx->pointers) {
    for__free_vm(ctx->pointers->exception_record);
    for__free_vm(ctx->pointers->context_record);
    for__free_vm(ctx->pointers);
  }
  for__free_vm(ctx);
}

bool for__env_value_is_on(const char* value) {
  if (!value || value[0] == '\0') return false;
  char first = value[0];
  if (first == 'T' || first == 't' || first == 'Y' || first == 'y') return true;
  bool nonzero = false;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (*p != '0') nonzero = true;
  }
  return nonzero;
}

bool for_check_env_name(const char* name) { return for__env_value_is_on(plat::env_value(name)); }

FOR_EXPORT std::int32_t for_rtl_init_(std::int32_t* argc, char** argv) {
  for__run_once(&for__resource_once, for__init_resource_locks);
  for__take_lock(&for__rtl.init_lock);
  if (__atomic_load_n(&for__rtl.initialized, __ATOMIC_ACQUIRE)) {
    for__release_lock(&for__rtl.init_lock);
    return 0;
  }
  for__create_exc_context();
  plat::set_last_error(0);
  plat::set_console_event_hook(for__console_ctrl_handler);
  for__install_exception_filter();
  // A write to a pipe whose reader has gone is an I/O error of the
  // statement (error 38), not the end of the process.
  plat::ignore_broken_pipe();
  if (for_check_env_name("FOR_NOERROR_DIALOGS")) plat::set_error_mode(kNoErrorDialogsMode);
  plat::clear_fp_status();
  capture_arguments(argc, argv);
  for__load_fpe_control_word(for__rtl.fpe_settings);
  __atomic_store_n(&for__rtl.initialized, 1u, __ATOMIC_RELEASE);
  for__release_lock(&for__rtl.init_lock);
  return 0;
}

FOR_EXPORT std::int32_t for_rtl_finish_() {
  for__exit_handler();
  return 0;
}

FOR_EXPORT std::int32_t for_set_reentrancy(std::int32_t* mode) {
  std::int32_t previous = static_cast<std::int32_t>(for__rtl.reentrancy_mode);
  if (mode && *mode != FOR_REENTRANCY_INQUIRE) for__rtl.reentrancy_mode = 0;
  return previous;
}

FOR_EXPORT std::int32_t for_active_processes() { return 1; }
