// Stand-ins for two calls the dispatcher makes into layers that are not
// written yet; each layer, when it arrives, deletes its stand-in here:
//  - for__raw_write: the record output layer's raw write;
//  - for__close_default: CLOSE's per-unit close with the default disposition.
#include "for_catalog.h"
#include "for_io_error.h"
#include "for_lub.h"
#include "platform/platform.h"

for_cond_t for__raw_write(LUB* lub, const void* data, std::uint32_t len) {
  std::uint32_t written = 0;
  if (!plat::write(lub->handle, data, len, &written)) {
    lub->os_error = plat::last_error();
    return FOR_S_ERRDURWRI;
  }
  return FOR_S_SUCCESS;
}

for_cond_t for__close_default(LUB*) { return FOR_S_SUCCESS; }
