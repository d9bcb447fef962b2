#!/usr/bin/env bash
# link_missing.sh TESTS_DIR BUILD_DIR
# A program that calls a gfortran run-time entry point the bridge does not
# define must fail to link, naming that entry point, rather than fall back
# on gfortran's own run-time library.
set -eu
tests=$1 build=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/uses_matmul.f90" <<'F90'
program uses_matmul
  real :: a(3, 3), b(3, 3)
  call random_number(a)
  b = matmul(a, a)
  print *, b(1, 1)
end program
F90
if (cd "$work" && ZZ_BUILD="$build" bash "$root/scripts/zfc" -O0 uses_matmul.f90 -o prog) \
     2> "$work/err"; then
  echo "FAIL: a program calling _gfortran_matmul_r4 linked"; exit 1
fi
grep -q "undefined reference to \`_gfortran_matmul_r4'" "$work/err" ||
  { echo "FAIL: the link error does not name the entry point:"; cat "$work/err"; exit 1; }
echo "ok: the link fails naming _gfortran_matmul_r4"
