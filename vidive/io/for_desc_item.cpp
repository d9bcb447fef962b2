// Decoding of item descriptors and walking of array sections.
#include "for_desc_item.h"

#include <cstring>

namespace {

// Marks a type code that has no entry of its own.
constexpr for_type_info U = {0, 0, FOR_CLASS_UNUSED};

constexpr for_type_info make(std::uint8_t size, std::uint8_t words, for_type_class cls) {
  return {size, words, cls};
}

// Builds the table indexed by type code. A row holds the element size in bytes, the number of
// 4-byte argument words a value of the type takes, and its class.
constexpr auto build_table() {
  struct Table { for_type_info row[64]; } t{};
  // Codes not assigned below must still give a defined row, so the whole table starts as unused.
  for (auto& r : t.row) r = U;
  t.row[FOR_TYPE_END_STMT] = make(0, 0, FOR_CLASS_END_STMT);
  t.row[FOR_TYPE_END_CALL] = make(0, 0, FOR_CLASS_END_CALL);
  // A type narrower than 4 bytes still takes a whole argument word when passed by value.
  t.row[FOR_TYPE_INT1] = make(1, 1, FOR_CLASS_INTEGER);
  t.row[FOR_TYPE_UINT1] = make(1, 1, FOR_CLASS_UNSIGNED);
  t.row[FOR_TYPE_INT2] = make(2, 1, FOR_CLASS_INTEGER);
  t.row[FOR_TYPE_UINT2] = make(2, 1, FOR_CLASS_UNSIGNED);
  t.row[FOR_TYPE_INT4] = make(4, 1, FOR_CLASS_INTEGER);
  t.row[FOR_TYPE_UINT4] = make(4, 1, FOR_CLASS_UNSIGNED);
  t.row[FOR_TYPE_INT8] = make(8, 2, FOR_CLASS_INTEGER);
  t.row[FOR_TYPE_UINT8] = make(8, 2, FOR_CLASS_UNSIGNED);
  t.row[FOR_TYPE_LOGICAL] = make(4, 1, FOR_CLASS_LOGICAL);
  t.row[FOR_TYPE_LOGICAL1] = make(1, 1, FOR_CLASS_LOGICAL);
  t.row[FOR_TYPE_LOGICAL2] = make(2, 1, FOR_CLASS_LOGICAL);
  t.row[FOR_TYPE_LOGICAL4] = make(4, 1, FOR_CLASS_LOGICAL);
  t.row[FOR_TYPE_LOGICAL8] = make(8, 2, FOR_CLASS_LOGICAL);
  t.row[FOR_TYPE_VAXF] = make(4, 1, FOR_CLASS_REAL);
  t.row[FOR_TYPE_REAL4] = make(4, 1, FOR_CLASS_REAL);
  // Size and words of a complex type cover both parts: two 4-byte reals make 8 bytes and 2 words.
  t.row[FOR_TYPE_COMPLEX4] = make(8, 2, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX4_ALT] = make(8, 2, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX_VAXF] = make(8, 2, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX8] = make(16, 4, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX_VAXD] = make(16, 4, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX_VAXG] = make(16, 4, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_COMPLEX8_ALT] = make(16, 4, FOR_CLASS_COMPLEX);
  t.row[FOR_TYPE_VAXD] = make(8, 2, FOR_CLASS_REAL);
  t.row[FOR_TYPE_VAXG] = make(8, 2, FOR_CLASS_REAL);
  t.row[FOR_TYPE_REAL8] = make(8, 2, FOR_CLASS_REAL);
  t.row[FOR_TYPE_REAL16] = make(16, 4, FOR_CLASS_REAL);
  // Size 0 means the table cannot give the length; it has to come with the item.
  t.row[FOR_TYPE_CHARACTER] = make(0, 0, FOR_CLASS_CHARACTER);
  t.row[FOR_TYPE_NML_GROUP] = make(0, 0, FOR_CLASS_NAMELIST);
  t.row[FOR_TYPE_NML_61] = make(0, 0, FOR_CLASS_NAMELIST);
  t.row[FOR_TYPE_NML_62] = make(0, 0, FOR_CLASS_NAMELIST);
  t.row[FOR_TYPE_NONE] = make(0, 0, FOR_CLASS_NONE);
  return t;
}

constexpr auto kTable = build_table();

}  // namespace

// The macros spell out the 64 rows, eight at a time, because an array cannot be initialized from
// another array.
const for_type_info for__type_table[64] = {
#define R(i) kTable.row[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
    R8(0), R8(8), R8(16), R8(24), R8(32), R8(40), R8(48), R8(56)
#undef R8
#undef R
};

// Values passed by value, blocks and sections.
for_cond_t for_item_reader::decode_other_form(std::uint8_t form, const for_type_info& t,
                                              for_item* item) {
  switch (form) {
    case FOR_FORM_VALUE:
      // The value is copied out of the argument list into the item, t.words words long; an 8-byte
      // integer takes 2.
      std::memcpy(item->value, args_, t.words * 4u);
      args_ += t.words;
      // The address points into the item itself, so the item must stay in place while addr is in
      // use.
      item->addr = reinterpret_cast<char*>(item->value);
      return FOR_S_SUCCESS;
    case FOR_FORM_REF:
    case FOR_FORM_REF_ALT:
      // One word is used. Count and element length stay as they were on entry.
      item->addr = address(args_[0]);
      args_ += 1;
      return FOR_S_SUCCESS;
    case FOR_FORM_CHAR:
      item->elem_len = length_word(args_[0]);
      item->addr = address(args_[1]);
      args_ += 2;
      return FOR_S_SUCCESS;
    case FOR_FORM_BLOCK: {
      const std::uint32_t bytes = length_word(args_[0]);
      item->addr = address(args_[1]);
      args_ += 2;
      // Without a fixed element size the whole block is one element, or none when it has no bytes.
      if (t.size == 0) {
        item->elem_len = bytes;
        item->count = bytes ? 1 : 0;
      } else {
        // A partial element at the end is not counted: 10 bytes of a 4-byte type give 2.
        item->count = bytes / t.size;
      }
      return FOR_S_SUCCESS;
    }
    case FOR_FORM_BLOCK_LEN: {
      const std::uint32_t bytes = length_word(args_[0]);
      item->addr = address(args_[1]);
      item->elem_len = length_word(args_[2]);
      args_ += 3;
      // A zero element length gives no elements instead of a division by zero.
      item->count = item->elem_len ? bytes / item->elem_len : 0;
      return FOR_S_SUCCESS;
    }
    case FOR_FORM_SECTION:
      return decode_section(false, t, item);
    case FOR_FORM_SECTION_LEN:
      return decode_section(true, t, item);
    default:  // forms 2 and 9 are never emitted
      return FOR_BUG_CHECK_CODE("for_desc_item");
  }
}

// The argument words are the rank, the base address, the element length if explicit_len is set,
// then three words per dimension: lower bound, upper bound and step between elements.
for_cond_t for_item_reader::decode_section(bool explicit_len, const for_type_info& t,
                                           for_item* item) {
  std::int32_t rank = static_cast<std::int32_t>(args_[0]);
  // The rank is checked before it controls how many dimension words are read.
  if (rank < 1 || rank > FOR_MAX_RANK) return FOR_S_INVARGFOR;
  item->addr = address(args_[1]);
  args_ += 2;
  if (explicit_len) item->elem_len = length_word(*args_++);
  item->rank = static_cast<std::uint8_t>(rank);
  // The bounds are not copied: dims points into the argument list, which must stay valid while the
  // section is walked.
  item->dims = reinterpret_cast<const std::int32_t*>(args_);
  std::uint64_t count = 1;
  for (std::int32_t d = 0; d < rank; ++d) {
    // Computed in 64 bits, since the difference of two 32-bit bounds may not fit in 32. Bounds 2
    // and 5 give an extent of 4.
    std::int64_t extent = std::int64_t{item->dims[3 * d + 1]} - item->dims[3 * d] + 1;
    // A dimension whose upper bound is below its lower one makes the section empty, and the count
    // then stays 0 through the remaining dimensions.
    count = extent > 0 ? count * static_cast<std::uint64_t>(extent) : 0;
    if (count > (std::uint64_t{1} << 40)) return FOR_S_INVARGFOR;  // beyond any 32-bit address space
  }
  item->count = count;
  args_ += 3 * rank;
  return FOR_S_SUCCESS;
}

void for_item_elements::step_odometer() {
  // Advance the odometer: step the first dimension, carrying into the next
  // when it passes its upper bound.
  for (int d = 0; d < item_.rank; ++d) {
    const std::int32_t* dim = item_.dims + 3 * d;
    if (idx_[d] < dim[1]) {
      ++idx_[d];
      cur_ += dim[2];
      // Dimensions above the one that stepped keep their indexes.
      break;
    }
    // Takes back the steps made along this dimension before carrying. With bounds 1:2 and step 4,
    // then step 40 in the next dimension, moving from (2,1) to (1,2) subtracts 4 and adds 40.
    // After the last element every dimension rewinds, which leaves the walk at the first element
    // again with no sign of the end.
    cur_ -= static_cast<std::intptr_t>(dim[2]) * (idx_[d] - dim[0]);
    idx_[d] = dim[0];
  }
}
