// STOP, ERROR STOP and PAUSE, and the run-time errors gfortran's own code
// raises (failed bounds checks, allocation failures): each goes to the
// library's STOP, EXIT, PAUSE and diagnostics.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gf_export.h"
#include "gf_items.h"

namespace {

// The digits of an integer stop or pause code.
std::uint32_t code_text(int code, char* out, std::size_t size) {
  const int n = std::snprintf(out, size, "%d", code);
  return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

// One record on unit 0 (standard error), written by the library.
void write_error_line(const char* text, std::size_t len) {
  zz_stmt_block blk{};
  gf_batch b;
  b.chars(text, static_cast<std::uint32_t>(len));
  b.end(ZZ_T_END);
  static const char kFormat[] = "(A)";
  const zz_fmt_text fmt{3, kFormat};
  for_write_seq_fmt(&blk, 0, zz_cw::FORMAT_TEXT | zz_cw::ERR_OR_IOSTAT | zz_cw::EXTRA_BYTE,
                    b.desc(), b.args(), &fmt, ZZ_EXTRA_BUFFERED_DEFAULT);
}

[[noreturn]] void exit_with(zz_i32 status) {
  for_exit(&status);
  __builtin_unreachable();
}

// gfortran's bounds and shape checks; the library names these with its
// subscript-out-of-range condition.
bool is_bounds_check(const char* format) {
  static const char* const kPrefixes[] = {"Index '", "Array bound mismatch",
                                          "Substring out of bounds",
                                          "Array reference out of bounds"};
  for (const char* p : kPrefixes)
    if (std::strncmp(format, p, std::strlen(p)) == 0) return true;
  return false;
}

// A run-time error of the compiled code: the place on a line of its own,
// then the library's report, which ends the program.
[[noreturn]] void report(const char* where, zz_i32 number, const char* format, va_list ap) {
  if (where) write_error_line(where, std::strlen(where));
  if (is_bounds_check(format)) {
    __FF_error(0, 0);
  } else {
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    __FF_puterr(number, "%s\r\n", 0, text);
  }
  exit_with(number);
}

constexpr zz_i32 kNotFortranSpecific = 1;
constexpr zz_i32 kInsufficientMemory = 41;

}  // namespace

GF_EXPORT void _gfortran_stop_numeric(int code, bool quiet) {
  if (quiet) exit_with(code);
  char text[16];
  const std::uint32_t n = code_text(code, text, sizeof text);
  for_stop_core(text, static_cast<zz_i32>(n), 0, code, 1, 0);
  exit_with(code);
}

GF_EXPORT void _gfortran_stop_string(const char* text, std::size_t len, bool quiet) {
  if (quiet || text == nullptr) len = 0;
  for_stop_core(text, static_cast<zz_i32>(len), 0, 0, 0, 0);
  exit_with(0);
}

GF_EXPORT void _gfortran_error_stop_numeric(int code, bool quiet) {
  if (!quiet) {
    char text[16];
    write_error_line(text, code_text(code, text, sizeof text));
  }
  exit_with(code);
}

GF_EXPORT void _gfortran_error_stop_string(const char* text, std::size_t len, bool quiet) {
  if (!quiet && text != nullptr && len > 0) write_error_line(text, len);
  exit_with(1);
}

GF_EXPORT void _gfortran_pause_numeric(int code) {
  char text[16];
  for_pause(text, static_cast<zz_i32>(code_text(code, text, sizeof text)));
}

GF_EXPORT void _gfortran_pause_string(const char* text, std::size_t len) {
  for_pause(text, static_cast<zz_i32>(len));
}

GF_EXPORT void _gfortran_runtime_error_at(const char* where, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  report(where, kNotFortranSpecific, format, ap);
}

GF_EXPORT void _gfortran_runtime_error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  report(nullptr, kNotFortranSpecific, format, ap);
}

GF_EXPORT void _gfortran_os_error_at(const char* where, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  report(where, kInsufficientMemory, format, ap);
}
