// The conversion settings of unformatted, binary and compatible units:
// CONVERT= of the OPEN, overridden by the environment variable
// "FORT_CONVERT%d" of the unit.
#include <cstdio>
#include <cstring>

#include "for_catalog.h"
#include "for_lub.h"
#include "for_open_internal.h"
#include "platform/platform.h"

namespace {

// Settles a unit's data conversion, held as a kind in u->convert and the ACTIVE and BIG bits of
// mode_flags. set_conversion lets apply_specifier act on the open block first and reads the
// environment second, so a word found there has the last say. It also runs for a unit that is
// already connected, and then starts from the settings that unit has.
constexpr std::uint32_t ACTIVE = lub_mode::CONVERT_ACTIVE;
constexpr std::uint32_t BIG = lub_mode::BIG_ENDIAN_DATA;

void set_kind(LUB* u, std::uint8_t kind, bool big) {
  u->convert = kind;
  u->mode_flags |= ACTIVE;
  if (big) u->mode_flags |= BIG;
}

// Without CONVERT= the settings that for__copy_option_bits took from the control word stay in
// force.
void apply_specifier(LUB* u, std::int32_t convert) {
  switch (convert) {
    case FOR_OPEN_CONV_BIG_ENDIAN: u->mode_flags |= ACTIVE | BIG; break;
    case FOR_OPEN_CONV_LITTLE_ENDIAN:
      u->convert = 0;
      u->mode_flags &= ~(ACTIVE | BIG);
      break;
    case FOR_OPEN_CONV_VAXD: set_kind(u, FOR_CONV_VAXD, false); break;
    case FOR_OPEN_CONV_VAXG: set_kind(u, FOR_CONV_VAXG, false); break;
    case FOR_OPEN_CONV_IBM: set_kind(u, FOR_CONV_IBM, true); break;
    case FOR_OPEN_CONV_CRAY: set_kind(u, FOR_CONV_CRAY, true); break;
    case FOR_OPEN_CONV_FDX: set_kind(u, FOR_CONV_FDX, false); break;
    case FOR_OPEN_CONV_FGX: set_kind(u, FOR_CONV_FGX, false); break;
    case FOR_OPEN_CONV_NATIVE: u->mode_flags &= ~ACTIVE; break;
    default: break;  // not given
  }
}

struct env_word {
  const char* word;
  bool active;
  std::uint8_t kind;
  bool big;
};

constexpr env_word kEnvWords[] = {
    {"NATIVE", false, 0, false},        {"BIG_ENDIAN", true, 0, true},
    {"VAXD", true, FOR_CONV_VAXD, false}, {"VAXG", true, FOR_CONV_VAXG, false},
    {"FDX", true, FOR_CONV_FDX, false},   {"FGX", true, FOR_CONV_FGX, false},
    {"LITTLE_ENDIAN", false, 0, false}, {"IBM", true, FOR_CONV_IBM, true},
    {"CRAY", true, FOR_CONV_CRAY, true},
};

}  // namespace

for_cond_t set_conversion(LUB* u, const for_open_block* b) {
  apply_specifier(u, b->convert);
  char var[32];
  std::snprintf(var, sizeof var, "FORT_CONVERT%d", u->unit);
  const char* v = plat::env_value(var);
  if (v == nullptr) return FOR_S_SUCCESS;
  char word[21];
  std::size_t n = 0;
  // At most 20 characters are kept. The longest table word, LITTLE_ENDIAN, has 13, so a value that
  // was cut cannot match.
  for (; v[n] != '\0' && n < 20; ++n)
    word[n] = v[n] >= 'a' && v[n] <= 'z' ? static_cast<char>(v[n] - 'a' + 'A') : v[n];
  word[n] = '\0';
  for (const env_word& w : kEnvWords) {
    if (std::strcmp(word, w.word) != 0) continue;
    u->convert = w.kind;
    // Both bits are cleared first so that the word replaces the specifier: after CONVERT='IBM',
    // the value "native" leaves neither bit set.
    u->mode_flags &= ~(ACTIVE | BIG);
    if (w.active) u->mode_flags |= ACTIVE;
    if (w.big) u->mode_flags |= BIG;
    return FOR_S_SUCCESS;
  }
  // An unknown word, an empty value or a trailing blank is an error, not a reason to fall back on
  // the specifier.
  return FOR_S_INCOPECLO;
}
