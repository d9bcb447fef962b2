#!/usr/bin/env bash
# run_case.sh CASES_DIR BUILD_DIR NAME
# Runs the Fortran program CASES_DIR/NAME.f90 through zrun in a fresh
# directory, with NAME.in as standard input when there is one, and checks:
#  - the program has no gfortran run-time library among its libraries;
#  - when expected/NAME.out exists: standard output equals it byte for byte,
#    standard error equals expected/NAME.err when that exists, and the exit
#    status equals expected/NAME.status (default 0). The program's header
#    comment says why its bytes are the library's and not gfortran's;
#  - otherwise: the same program built with gfortran's own run-time gives
#    the same standard output, exit status and files, byte for byte.
# A line "! zfc-flags: ..." in the source gives compiler options for both.
set -eu
tests=$1 build=$2 name=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
src="$tests/$name.f90"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=$(sed -n 's/^! zfc-flags: //p' "$src")
input=/dev/null
[ -e "$tests/$name.in" ] && input="$tests/$name.in"
mkdir "$work/zz" "$work/gf"
set +e
# The expected error texts are the report lines alone: a traceback's
# addresses change with every build.
(cd "$work/zz" && FOR_DISABLE_STACK_TRACE=1 ZZ_BUILD="$build" ZZ_CACHE="$work/cache" ZZ_ZFC_FLAGS="$flags" \
   bash "$root/scripts/zrun" "$src" < "$input" > "$work/zz.out" 2> "$work/zz.err")
echo $? > "$work/zz.status"
set -e
fail=0
exe=$(ls "$work"/cache/"$name"-* 2>/dev/null | head -1)
if [ -z "$exe" ]; then
  echo "FAIL: $name was not built"; cat "$work/zz.err"; exit 1
fi
if ldd "$exe" | grep -q libgfortran; then
  echo "FAIL: $name loads gfortran's run-time library"; fail=1
fi
compare() {  # what expected actual
  if ! cmp -s "$2" "$3"; then
    echo "FAIL: $name: $1 differs (expected, then actual)"
    diff <(od -c "$2") <(od -c "$3") | head -40
    fail=1
  fi
}
exp="$tests/expected/$name"
if [ -e "$exp.out" ]; then
  compare "standard output" "$exp.out" "$work/zz.out"
  [ -e "$exp.err" ] && compare "standard error" "$exp.err" "$work/zz.err"
  if [ -e "$exp.status" ]; then compare "exit status" "$exp.status" "$work/zz.status"
  else echo 0 > "$work/zero"; compare "exit status" "$work/zero" "$work/zz.status"; fi
else
  gfortran -m32 $flags "$src" -o "$work/gfprog" -J "$work"
  set +e
  (cd "$work/gf" && "$work/gfprog" < "$input" > "$work/gf.out" 2> "$work/gf.err")
  echo $? > "$work/gf.status"
  set -e
  compare "standard output" "$work/gf.out" "$work/zz.out"
  compare "exit status" "$work/gf.status" "$work/zz.status"
  for f in $(cd "$work/gf" && ls -A) $(cd "$work/zz" && ls -A); do
    if [ ! -e "$work/gf/$f" ] || [ ! -e "$work/zz/$f" ]; then
      echo "FAIL: $name: file $f made by only one of the two programs"; fail=1
    else
      compare "file $f" "$work/gf/$f" "$work/zz/$f"
    fi
  done
fi
[ "$fail" = 0 ] && echo "ok: $name"
exit "$fail"
