// The run-time format compiler on arbitrary format text. A text either
// compiles into a format whose items walk from the outermost "(" to its ")"
// with balanced groups, or gives the syntax error; nothing else.
#include <cstdlib>
#include <cstring>

#include "for_alloc.h"
#include "for_fmt.h"

namespace {

void quiet(for_cond_t, int, const char*) {}

// Walks the compiled format; aborts when it is not well formed.
void walk(const std::uint8_t* fmt) {
  std::uint32_t at = 0;
  int depth = 0;
  for (;;) {
    for_fmt_desc d;
    if (for_fmt_read_item(fmt + at, &d) != 0) std::abort();
    if (at == 0 && d.op != FOR_FMT_OPEN) std::abort();
    at += d.size;
    if (d.op == FOR_FMT_GROUP_OPEN) ++depth;
    if (d.op == FOR_FMT_GROUP_CLOSE && --depth < 0) std::abort();
    if (d.op == FOR_FMT_CLOSE) break;
  }
  if (depth != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for_fmt_comp_note_hook = quiet;
  // An exact-size copy, so that a read past the text is caught.
  char* text = static_cast<char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(text, data, size);
  const for_fmt_text desc = {static_cast<std::int32_t>(size), text};
  std::uint8_t* fmt = nullptr;
  const for_cond_t st = for_fmt_comp(&desc, &fmt);
  if (st == 0) {
    walk(fmt);
    for__free_vm(fmt);
  } else if (fmt != nullptr) {
    std::abort();
  }
  std::free(text);
  return 0;
}
