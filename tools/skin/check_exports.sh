#!/usr/bin/env bash
# Checks that a Facadix.dll exports exactly the plain names hosts bind to.
#   check_exports.sh OBJDUMP Facadix.dll
set -euo pipefail
objdump=$1
dll=$2
expected="ExitFacadix InitFacadix LoadSkin SetButtonCursor SetButtonIcon SetDialogCursor Skin_GetDialogBkColor"
# The name table of "objdump -p": lines "[ n] name" after "[Ordinal/Name Pointer] Table".
actual=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*\([^[:space:]]*\).*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "Facadix exports of $dll are wrong:" >&2
  echo "  expected: $expected" >&2
  echo "  found:    $actual" >&2
  exit 1
fi
echo "exports of $dll: $actual"
