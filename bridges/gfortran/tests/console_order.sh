#!/usr/bin/env bash
# console_order.sh BUILD_DIR
# Console output is written record by record: with standard output and
# standard error sent to one file, records written alternately on units 6
# and 0 appear in the order the program wrote them (a program that
# buffered its standard output would show the unit 0 records first).
set -eu
build=$1
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/order.f90" <<'F90'
program order
  write(6, '(A)') 'one'
  write(0, '(A)') 'two'
  write(6, '(A)') 'three'
  write(0, '(A)') 'four'
  print '(A)', 'five'
end program
F90
(cd "$work" && ZZ_BUILD="$build" ZZ_CACHE="$work/cache" bash "$root/scripts/zrun" order.f90 \
   > "$work/both" 2>&1)
printf 'one\ntwo\nthree\nfour\nfive\n' > "$work/expected"
if ! cmp -s "$work/expected" "$work/both"; then
  echo "FAIL: console records out of order:"; cat "$work/both"; exit 1
fi
echo "ok: console records in program order"
