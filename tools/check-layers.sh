#!/usr/bin/env bash
# Checks that each folder of the programs includes only the layers below it:
#   win/                  nothing outside win/
#   data/ skin/ update/   win/ and themselves
#   ui/controls/          no data/, no res/ (no database, no Motavo resource ids)
#   app/                  included by nothing outside it
# Only the programs' own folders count: the tests and fuzz targets sit above
# every layer, and service/ is a program of its own. Prints every include that
# breaks a rule as FILE:LINE: INCLUDE (RULE) and fails when there is one.
#   tools/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The folders whose files are checked, and the names that start an include
# of one of the project's own files (anything else is the system's or a
# third party's, as "sqlite3.h").
checked=(win data skin update ui account app updater res)
project='(win|data|skin|update|updater|ui|account|app|res|tests|service|installer|tools|assets)/'

found=0

# includes FOLDER: FILE:LINE:PATH for each "#include" of a project file.
includes() {
  [ -d "$1" ] || return 0
  grep -rnE --include='*.h' --include='*.cpp' --include='*.c' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" | sed -nE 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2:\3/p' |
    grep -E ":$project" || true
}

# report RULE FOLDER: prints an include that breaks the rule and notes it.
report() {
  echo "$1:$2: $3 ($4)"
  found=1
}

# only RULE ALLOWED FOLDER: the folder includes only paths matching ALLOWED.
only() {
  local rule=$1 allowed=$2 folder=$3 file line path
  while IFS=: read -r file line path; do
    [[ $path =~ $allowed ]] || report "$file" "$line" "$path" "$rule"
  done < <(includes "$folder")
}

# never RULE FORBIDDEN FOLDER: the folder includes no path matching FORBIDDEN.
never() {
  local rule=$1 forbidden=$2 folder=$3 file line path
  while IFS=: read -r file line path; do
    [[ ! $path =~ $forbidden ]] || report "$file" "$line" "$path" "$rule"
  done < <(includes "$folder")
}

only "win/ includes nothing outside win/" '^win/' win
for folder in data skin update; do
  only "$folder/ includes only win/ and $folder/" "^(win|$folder)/" "$folder"
done
never "ui/controls/ knows no database and no resource ids" '^(data|res)/' ui/controls
for folder in "${checked[@]}"; do
  [ "$folder" = app ] || never "nothing includes app/" '^app/' "$folder"
done

if [ "$found" -ne 0 ]; then
  echo "check-layers: includes above found against the layer order" >&2
  exit 1
fi
echo "check-layers: every include follows the layer order"
