// List-directed WRITE and PRINT (module for_wseq_lis) on external
// sequential units and internal files.
//
// Every item goes into a field of fixed width taken from the list-directed
// field table by its type code; fields follow each other without
// separators, and character items are copied as they are. A record that
// cannot take the next field is written and a new one begun.
//
// The statement's state is the unit's formatted-statement block (the one
// OPEN gives a formatted unit, or the internal-file block of unit -5): its
// unit, pending status and list-directed flag, and two of its working words;
// the block's last two words belong to the unit table and are never touched.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_entries.h"  // the list-directed WRITE entries
#include "for_types.h"

// One entry of the field table: width, digits, exponent digits and edit.
enum for_lis_edit : std::uint8_t {
  FOR_LIS_EMPTY = 0,  // no field for the type: invalid argument
  FOR_LIS_I = 1,
  FOR_LIS_L = 2,
  FOR_LIS_G = 3,
  FOR_LIS_A = 4,      // CHARACTER: copied, no conversion
};
struct for_lis_field {
  std::uint8_t w, d, e;
  for_lis_edit edit;
};
static_assert(sizeof(for_lis_field) == 4, "one 4-byte entry per type code");

// The entry of a type code in the standard (compat false) or compatible
// layout.
const for_lis_field& for__lis_field(std::uint8_t type_code, bool compat);
