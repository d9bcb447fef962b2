#!/usr/bin/env bash
# Compares the defined dynamic symbols of the library with the list of
# exported names: an internal routine must not leak out, and no exported
# entry point may go missing.
set -eu
lib=$1 list=$2
want=$(grep -v '^[[:space:]]*\(#\|$\)' "$list" | tr -d ' \r' | sort -u)
have=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWiu]$/ {print $3}' | sed 's/@.*//' | sort -u)
extra=$(comm -13 <(echo "$want") <(echo "$have"))
missing=$(comm -23 <(echo "$want") <(echo "$have"))
status=0
if [ -n "$extra" ]; then echo "exported but not in the list:"; echo "$extra"; status=1; fi
if [ -n "$missing" ]; then echo "listed but not exported:"; echo "$missing"; status=1; fi
[ $status -eq 0 ] && echo "$(echo "$want" | wc -l) exported names match the list"
exit $status
