// The math-call marker, the table of the names reports give the checked
// math routines, and the DOMAIN report.
#include <cstdio>

#include "for_diags.h"
#include "for_math.h"

volatile std::int32_t for__math_marker = 0;

for_checked_call::for_checked_call(std::int32_t routine) : saved_(for__math_marker) {
  if (saved_ == 0) {
    for__math_marker = routine;
  } else if (saved_ > 0) {
    for__math_marker = -saved_;
  }
}

namespace {

// A name as the table keeps it: eight characters padded with blanks, and
// its length.
struct math_name {
  std::int32_t number;
  char name[8];
  std::int32_t length;
};
static_assert(sizeof(math_name) == 16);

// Complex division has no name of its own in reports; it is named after
// the operation it carries out.
constexpr math_name kNames[] = {
    {FOR_MATH_NINT, {'n', 'i', 'n', 't', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_SIGN, {'s', 'i', 'g', 'n', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_DIM, {'d', 'i', 'm', ' ', ' ', ' ', ' ', ' '}, 3},
    {FOR_MATH_COTAN, {'C', 'O', 'T', 'A', 'N', ' ', ' ', ' '}, 5},
    {FOR_MATH_CABS, {'c', 'a', 'b', 's', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CDIV, {'c', 'd', 'i', 'v', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CCOS, {'c', 'c', 'o', 's', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CSIN, {'c', 's', 'i', 'n', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CEXP, {'c', 'e', 'x', 'p', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CLOG, {'c', 'l', 'o', 'g', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_CSQRT, {'c', 's', 'q', 'r', 't', ' ', ' ', ' '}, 5},
    {FOR_MATH_CPOW, {'c', 'p', 'o', 'w', ' ', ' ', ' ', ' '}, 4},
    {FOR_MATH_POW, {'*', '*', ' ', ' ', ' ', ' ', ' ', ' '}, 2},
};

}  // namespace

const char* for__math_name(std::int32_t number, std::int32_t* length) {
  for (const math_name& n : kNames) {
    if (n.number == number) {
      *length = n.length;
      return n.name;
    }
  }
  *length = 0;
  return nullptr;
}

// The text is "<name>: DOMAIN error"; a nested marker holds the negated
// number of the routine that reports.
void for__math_domain_error() {
  std::int32_t number = for__math_marker;
  if (number < 0) number = -number;
  std::int32_t length = 0;
  const char* name = for__math_name(number, &length);
  char text[32];
  std::snprintf(text, sizeof text, "%.*s: %s error", static_cast<int>(length), name ? name : "",
                "DOMAIN");
  __FF_puterr(6201, text, FOR_DIAG_CONTEXT_MATH);
  __builtin_unreachable();
}
