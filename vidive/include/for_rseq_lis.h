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
#include "for_types.h"

// The entries. The extra option word follows the items only when bit 31 of
// the control word is set; it is read only then.
FOR_EXPORT std::int32_t for_read_seq_lis(for_stmt_block* block, std::int32_t unit,
                                         std::uint32_t control_word, const std::uint8_t* desc,
                                         const std::uint32_t* args, ...);
FOR_EXPORT std::int32_t for_read_seq_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args);
FOR_EXPORT std::int32_t for_read_int_lis(for_stmt_block* block, std::uint32_t control_word,
                                         const std::uint8_t* desc, const std::uint32_t* args, ...);
FOR_EXPORT std::int32_t for_read_int_lis_xmit(for_stmt_block* block, const std::uint8_t* desc,
                                              const std::uint32_t* args);
