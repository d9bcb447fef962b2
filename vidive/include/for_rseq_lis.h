// List-directed READ (module for_rseq_lis) on external sequential units and
// internal files.
//
// The input records are split into values by a scanner: values are
// separated by commas, blanks, tabs, line feeds, record ends and slashes;
// "r*c" repeats a value, "r*" and a comma after a separator are null values
// (the item keeps its value), a slash leaves every remaining item as it is.
// Each value is converted into the next item by the item's type.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // the list-directed READ entries
#include "for_types.h"
