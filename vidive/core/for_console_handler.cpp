// The console control handler. Control-C, control-BREAK and window close
// (and the request to end, which is taken for a window close) are reported
// with the event's name, every unit is closed so that the records the
// program has written reach their files, and the process then ends by the
// event's own signal, as an interrupted program does, so that a parent
// never takes it for a program that finished.
//
// It runs in the signal handler, on the thread the signal interrupted, so
// that no statement of the program goes on while the units are closed. The
// interrupted code may hold the heap's lock: the heap is forbidden from
// here on, and the report and the closes do without it. A unit whose
// statement was interrupted keeps its lock; its whole records are written
// and the report says that it could not be closed.
#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_reentrancy.h"
#include "platform/platform.h"

namespace {

const char* event_name(std::uint32_t event) {
  switch (event) {
    case plat::kCtrlCEvent: return "control-C";
    case plat::kCtrlBreakEvent: return "control-BREAK";
    case plat::kCtrlCloseEvent: return "window-CLOSE";
    default: return nullptr;
  }
}

}  // namespace

bool for__console_ctrl_handler(std::uint32_t event, int how) {
  const char* name = event_name(event);
  if (name == nullptr) return false;
  for__heap_forbidden = 1;
  // The exit handler is closing the units already (STOP, the end of the
  // program, another event): it ends the process by this signal once it
  // is done, so that no unit is left half closed.
  if (__atomic_load_n(&for__exit_running, __ATOMIC_SEQ_CST) != 0) {
    __atomic_store_n(&for__console_event_deferred, how, __ATOMIC_SEQ_CST);
    return true;
  }
  for__console_event_active = 1;
  for__report_error(FOR_S_PROABOEVE, 1, name);
  for__exit_handler();
  plat::end_as_console_event(how);
}
