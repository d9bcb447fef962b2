// The item descriptor stream: how compiled code describes the items of a
// data-transfer statement and the specifiers of OPEN, CLOSE and INQUIRE.
//
// Each item is a 2-byte descriptor (data-type code, argument form) in the
// descriptor string plus the argument words it uses in a separate array of
// 32-bit words. The reader walks both in step and hands out one decoded
// item at a time; it is inline because it sits on the per-item path of every
// statement.
#pragma once

#include "for_catalog.h"
#include "for_diags.h"
#include "for_types.h"

struct LUB;

// The statement block compiled code owns for the length of one statement.
// Word 2 is present only for formatted statements whose format has variable
// format expressions.
struct for_stmt_block {
  std::uint32_t word0;   // the compiled code's own
  LUB* lub;              // the unit while the statement runs, else null
  void* expr_args;       // address of the expression-argument list
};
static_assert(sizeof(for_stmt_block) == 12 && offsetof(for_stmt_block, lub) == 4,
              "statement block words are fixed by compiled code");

// Data-type codes.
enum for_type_code : std::uint8_t {
  FOR_TYPE_END_STMT = 1,
  FOR_TYPE_END_CALL = 2,
  FOR_TYPE_INT1 = 5,
  FOR_TYPE_UINT1 = 6,
  FOR_TYPE_INT2 = 7,
  FOR_TYPE_UINT2 = 8,
  FOR_TYPE_INT4 = 9,
  FOR_TYPE_UINT4 = 10,
  FOR_TYPE_INT8 = 11,
  FOR_TYPE_UINT8 = 12,
  FOR_TYPE_LOGICAL = 13,
  FOR_TYPE_LOGICAL1 = 14,
  FOR_TYPE_LOGICAL2 = 15,
  FOR_TYPE_LOGICAL4 = 16,
  FOR_TYPE_LOGICAL8 = 17,
  FOR_TYPE_VAXF = 25,
  FOR_TYPE_REAL4 = 26,
  FOR_TYPE_COMPLEX4 = 28,
  FOR_TYPE_COMPLEX4_ALT = 29,
  FOR_TYPE_COMPLEX_VAXF = 31,
  FOR_TYPE_COMPLEX8 = 40,
  FOR_TYPE_COMPLEX_VAXD = 42,
  FOR_TYPE_COMPLEX_VAXG = 43,
  FOR_TYPE_COMPLEX8_ALT = 44,
  FOR_TYPE_VAXD = 45,
  FOR_TYPE_VAXG = 46,
  FOR_TYPE_REAL8 = 48,
  FOR_TYPE_REAL16 = 50,
  FOR_TYPE_CHARACTER = 56,
  FOR_TYPE_NML_GROUP = 60,
  FOR_TYPE_NML_61 = 61,
  FOR_TYPE_NML_62 = 62,
  FOR_TYPE_NONE = 63,
};

// What the families need to know of a data-type code.
enum for_type_class : std::uint8_t {
  FOR_CLASS_UNUSED = 0,   // a code no compiler emits: consistency failure
  FOR_CLASS_END_STMT,
  FOR_CLASS_END_CALL,
  FOR_CLASS_INTEGER,
  FOR_CLASS_UNSIGNED,
  FOR_CLASS_LOGICAL,
  FOR_CLASS_REAL,
  FOR_CLASS_COMPLEX,
  FOR_CLASS_CHARACTER,
  FOR_CLASS_NAMELIST,
  FOR_CLASS_NONE,
};

struct for_type_info {
  std::uint8_t size;       // bytes of one element, 0 when the descriptor gives it
  std::uint8_t words;      // argument words of a value passed by value (form 1)
  for_type_class cls;
};

extern const for_type_info for__type_table[64];

inline const for_type_info& for_type(std::uint8_t code) { return for__type_table[code & 63]; }

// Argument forms.
enum for_arg_form : std::uint8_t {
  FOR_FORM_VALUE = 1,
  FOR_FORM_REF = 3,
  FOR_FORM_CHAR = 4,
  FOR_FORM_BLOCK = 5,
  FOR_FORM_BLOCK_LEN = 6,
  FOR_FORM_SECTION = 7,
  FOR_FORM_SECTION_LEN = 8,
  FOR_FORM_REF_ALT = 10,
};

constexpr int FOR_MAX_RANK = 31;

// One decoded item. Its elements are at `addr` + the offsets the odometer
// gives (a section) or consecutive elements of `elem_len` bytes (every other
// form). A value passed by value is copied into `value` and `addr` points
// there.
struct for_item {
  std::uint8_t type;          // data-type code
  std::uint8_t form;          // argument form
  std::uint8_t keyword;       // keyword number when the stream carries keywords
  std::uint8_t rank;          // 0 unless a section
  bool ends_stmt;             // the next descriptor of the batch is the end-of-statement marker
  std::uint32_t elem_len;     // bytes per element (a whole complex value)
  std::uint64_t count;        // elements in the item
  char* addr;                 // first element
  const std::int32_t* dims;   // sections: lower, upper, stride per dimension
  std::uint32_t value[4];     // storage for a value passed by value

  bool is_end() const { return type == FOR_TYPE_END_STMT || type == FOR_TYPE_END_CALL; }
  bool contiguous() const { return rank == 0; }
  // Bytes of the whole item: element size times element count.
  std::uint64_t total_bytes() const { return count * elem_len; }
};

// Walks the elements of an item in storage order of the Fortran array: the
// first subscript varies fastest; strides may be negative.
class for_item_elements {
 public:
  explicit for_item_elements(const for_item& item)
      : item_(item), left_(item.count), cur_(item.addr) {
    for (int d = 0; d < item.rank; ++d) idx_[d] = item.dims[3 * d];
  }
  // The next element's address, or null after the last.
  char* next() {
    if (left_ == 0) return nullptr;
    char* here = cur_;
    --left_;
    if (item_.rank == 0) cur_ += item_.elem_len;
    else step_odometer();
    return here;
  }

 private:
  void step_odometer();

  const for_item& item_;
  std::uint64_t left_;
  char* cur_;
  std::int64_t idx_[FOR_MAX_RANK];
};

// Reads items from a descriptor string and its argument words.
class for_item_reader {
 public:
  for_item_reader(const std::uint8_t* desc, const std::uint32_t* args, bool keywords = false)
      : desc_(desc), args_(args), keywords_(keywords) {}

  // Decodes the next item into *item. Returns 0, or the condition code of a
  // bad descriptor: invalid argument (error 48) for a type code or form out
  // of range, internal consistency failure (error 8) for an unused code or
  // form. After an end marker the reader stays where it is.
  for_cond_t next(for_item* item) {
    const std::uint8_t code = desc_[0];
    const std::uint8_t form = desc_[1];
    item->type = code;
    item->form = form;
    item->rank = 0;
    item->keyword = 0;
    item->ends_stmt = false;
    if (code >= 64) return FOR_S_INVARGFOR;
    const for_type_info& t = for__type_table[code];
    if (t.cls == FOR_CLASS_END_STMT || t.cls == FOR_CLASS_END_CALL) return end_marker(item);
    if (t.cls == FOR_CLASS_UNUSED) return FOR_BUG_CHECK_CODE("for_desc_item");
    if (form == 0 || form > 10) return FOR_S_INVARGFOR;
    for_cond_t st = decode_form(form, t, item);
    if (st != FOR_S_SUCCESS) return st;
    desc_ += 2;
    if (keywords_) {
      item->keyword = desc_[0];
      desc_ += 2;
    }
    item->ends_stmt = desc_[0] == FOR_TYPE_END_STMT;
    return FOR_S_SUCCESS;
  }

  const std::uint8_t* desc() const { return desc_; }
  const std::uint32_t* args() const { return args_; }

 private:
  static char* address(std::uint32_t word) {
    return reinterpret_cast<char*>(static_cast<std::uintptr_t>(word));
  }
  // A length word of a descriptor: a negative length counts as 0.
  static std::uint32_t length_word(std::uint32_t word) {
    return static_cast<std::int32_t>(word) < 0 ? 0 : word;
  }
  static for_cond_t end_marker(for_item* item) {
    item->count = 0;
    item->elem_len = 0;
    item->addr = nullptr;
    return FOR_S_SUCCESS;
  }
  // The common forms, a scalar by reference or a character scalar, are
  // decoded here; the rest out of line.
  for_cond_t decode_form(std::uint8_t form, const for_type_info& t, for_item* item) {
    item->count = 1;
    item->elem_len = t.size;
    if (form == FOR_FORM_REF || form == FOR_FORM_REF_ALT) {
      item->addr = address(args_[0]);
      args_ += 1;
      return FOR_S_SUCCESS;
    }
    if (form == FOR_FORM_CHAR) {
      item->elem_len = length_word(args_[0]);
      item->addr = address(args_[1]);
      args_ += 2;
      return FOR_S_SUCCESS;
    }
    return decode_other_form(form, t, item);
  }
  for_cond_t decode_other_form(std::uint8_t form, const for_type_info& t, for_item* item);
  for_cond_t decode_section(bool explicit_len, const for_type_info& t, for_item* item);

  const std::uint8_t* desc_;
  const std::uint32_t* args_;
  bool keywords_;
};

