// UNLOCK: records are never locked, so the statement only acquires and
// releases its unit.
#include "for_catalog.h"
#include "for_entries.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"

// UNLOCK (unit): records are never locked; only the statement frame runs.
FOR_EXPORT std::int32_t for_unlock(for_stmt_block* block, std::int32_t unit, std::uint32_t cw) {
  if (unit == FOR_UNIT_INTERNAL) return for__lookup_error(FOR_S_INVLOGUNI, unit, cw);
  LUB* u = nullptr;
  const for_cond_t c = lub_get(unit, &u, block, FOR_STMT_UNLOCK);
  if (c != FOR_S_SUCCESS) return for__lookup_error(c, unit, cw);
  for__keyed_copy_bits(u, cw, false);
  return for__keyed_end(u, unit, cw);
}
