// Stands in for the unit table's one-time initialisation of its lock words
// until the unit table is in this tree.
#include "for_reentrancy.h"

void for__init_resource_locks() {}
