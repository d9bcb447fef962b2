// The unit side of the portability library: holding a unit for one call.
#pragma once

#include <cstdint>

#include "for_desc_item.h"
#include "for_lub.h"

// A unit held busy for one call, with an implicit connection of units 0, 5
// and 6 when connect is set. The destructor releases it.
struct for__port_unit {
  for_stmt_block block{};
  LUB* lub = nullptr;
  std::int32_t unit = 0;
  bool acquire(std::int32_t unit_number, std::int32_t stmt_type, bool connect);
  void release();
  ~for__port_unit() { release(); }
};

// Writes the line feed that carriage control left owed on the unit's file
// or device and clears the line state of its shared-file record.
void for__port_end_open_line(LUB* lub);
