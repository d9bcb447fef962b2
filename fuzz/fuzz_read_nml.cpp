// Namelist READ of a fixed group from a file of arbitrary contents. Input:
// an option byte, then the file's bytes. The variables live in heap blocks
// of exactly their size.
#include <cstdlib>
#include <vector>

#include "for_nml.h"
#include "fuzz_input.h"
#include "io/nml_group.h"

namespace {

struct Vars {
  std::vector<void*> blocks;
  ~Vars() {
    for (void* p : blocks) std::free(p);
  }
  char* take(std::size_t n) {
    blocks.push_back(std::calloc(n, 1));
    return static_cast<char*>(blocks.back());
  }
  zt::Group group() {
    char* a = take(20);
    char* d = take(8);
    char* s = take(8);
    char* c = take(12);
    char* z = take(16);
    char* l = take(1);
    char* m = take(12);
    char* t = take(2 * 20);  // TYPE T: INTEGER I, CHARACTER*4 S, REAL A(3)
    zt::Group g("NML");
    g.block("A", FOR_TYPE_INT4, a, 20)
        .ref("D", FOR_TYPE_REAL8, d)
        .chars("S", s, 8)
        .block_len("C", FOR_TYPE_CHARACTER, c, 12, 3)
        .block("Z", FOR_TYPE_COMPLEX4, z, 16)
        .ref("L", FOR_TYPE_LOGICAL1, l)
        .section("M", FOR_TYPE_INT2, m, {{1, 3, 2}, {0, 1, 6}})
        .open_struct_array("T", t, 20, {1, 2, 20})
        .ref("I", FOR_TYPE_INT4, t)
        .chars("S", t + 4, 4)
        .block("A", FOR_TYPE_REAL4, t + 8, 12)
        .close_struct();
    return g.end();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("FOR_TYPE", "/dev/null", 1);  // "?" and "=?" list the group there
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t options = size ? data[0] : 0;
  const char* path = zf::spill(data + (size ? 1 : 0), size ? size - 1 : 0);
  zf::OpenWords w;
  w.form = "FORMATTED";
  if (zf::open_old(10, path, w) != 0) std::abort();
  Vars vars;
  zt::Group g = vars.group();
  std::uint32_t cw = for_cw::ERR_OR_IOSTAT;
  if (options & 1) cw |= for_nml_cw::F90_FORM;
  if (options & 2) cw |= for_nml_cw::NAMES_AS_GIVEN;
  for (int i = 0; i < 1 + (options >> 6); ++i) {
    for_stmt_block blk{};
    const std::int32_t r = for_read_seq_nml(&blk, 10, cw, g.items.desc(), g.items.args());
    if (r < -2 || blk.lub != nullptr) std::abort();
    if (r != 0) break;
  }
  zf::close_unit(10);
  return 0;
}
