// The window routines of windowed-text programs. This is the console
// library: each of them reports the severe error of a windowed-text call in
// a console program, which ends the process. GETHWNDQQ answers that there
// is no window.
#include "for_diags.h"
#include "for_portlib.h"

namespace {

constexpr std::int32_t kWindowedTextIndex = 115;

[[noreturn]] void windowed_text_call() {
  __FF_error(kWindowedTextIndex, 0);
  __builtin_unreachable();
}

}  // namespace

FOR_EXPORT std::int32_t FOCUSQQ(const std::int32_t*) { windowed_text_call(); }
FOR_EXPORT std::int32_t INQFOCUSQQ(std::int32_t*) { windowed_text_call(); }
FOR_EXPORT std::int32_t GETHANDLEQQ(const std::int32_t*) { windowed_text_call(); }
FOR_EXPORT std::int32_t GETUNITQQ(const std::int32_t*) { windowed_text_call(); }
FOR_EXPORT std::int32_t SETWSIZEQQ(const std::int32_t*, void*) { windowed_text_call(); }
FOR_EXPORT std::int32_t GETWSIZEQQ(const std::int32_t*, const std::int32_t*, void*) {
  windowed_text_call();
}
FOR_EXPORT void _FQclearscreen(const std::int16_t*) { windowed_text_call(); }
FOR_EXPORT std::int16_t _FQdisplaycursor(const std::int16_t*) { windowed_text_call(); }
FOR_EXPORT void _fq_outtext(const char*, std::int32_t) { windowed_text_call(); }
FOR_EXPORT void _FQscrolltextwindow(const std::int16_t*) { windowed_text_call(); }
FOR_EXPORT void _fq_gettextposition(void*) { windowed_text_call(); }
FOR_EXPORT void _fq_settextposition(const std::int16_t*, const std::int16_t*, void*) {
  windowed_text_call();
}
FOR_EXPORT std::int32_t GETHWNDQQ(const std::int32_t*) { return 0; }
