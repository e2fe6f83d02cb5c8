#!/usr/bin/env bash
# Reads a Motavo package's tables with msiinfo and checks what installing,
# upgrading and removing rely on.
#   check-msi-tables.sh PACKAGE.msi NEXT_VERSION_PACKAGE.msi
set -uo pipefail
msi=$(realpath "$1")
next=$(realpath "$2")
# msiinfo export writes the streams of a table into the current folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

check() {  # NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAILED: %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}

# The rows of a table without its three header lines, columns split by "^"
# ("|" is part of file names: short|long).
rows() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r' | tr '\t' '^'; }
# One column (1-based) of the row whose first column is KEY.
cell() { rows "$1" "$2" | awk -F'^' -v key="$3" -v col="$4" '$1 == key { print $col }'; }

for package in "$msi" "$next"; do
  if [ ! -f "$package" ]; then
    echo "FAILED: $package is missing (make win32 builds the release's package)"
    exit 1
  fi
done

# Per user, without elevation: no ALLUSERS, and the summary's word count says
# compressed (2) and no elevated privileges needed (8).
check "no ALLUSERS property" "" "$(cell "$msi" Property ALLUSERS 2)"
check "word count" "10" "$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')"
check "32-bit package" "Intel;2052" "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')"
check "install folder" "Programs|Motavo" \
  "$(cell "$msi" Directory UserProgramsFolder 3)|$(cell "$msi" Directory INSTALLDIR 3)"
check "under the user's local application data" "LocalAppDataFolder|UserProgramsFolder" \
  "$(cell "$msi" Directory UserProgramsFolder 2)|$(cell "$msi" Directory INSTALLDIR 2)"

# The uninstall entry: name, publisher, icon, version.
check "product name" "Motavo 爱车日志" "$(cell "$msi" Property ProductName 2)"
check "publisher" "Motanet" "$(cell "$msi" Property Manufacturer 2)"
check "entry icon" "MotavoIcon" "$(cell "$msi" Property ARPPRODUCTICON 2)"
check "icon stored" "MotavoIcon" "$(rows "$msi" Icon | cut -d'^' -f1)"

# Shortcuts: name, target, working directory (config.ini is looked up there).
check "shortcuts" "DesktopMotavo|DesktopFolder|MOTAVO~1|Motavo 爱车日志|[#MotavoExe]|INSTALLDIR
MenuHelp|MenuFolder|MOTAVO~2|Motavo 帮助|[#HelpFile]|INSTALLDIR
MenuMotavo|MenuFolder|MOTAVO~1|Motavo 爱车日志|[#MotavoExe]|INSTALLDIR" \
  "$(rows "$msi" Shortcut | awk -F'^' '{ print $1 "|" $2 "|" $3 "|" $5 "|" $12 }' | sort)"
check "menu folder" "ProgramMenuFolder|Motavo" \
  "$(cell "$msi" Directory MenuFolder 2)|$(cell "$msi" Directory MenuFolder 3)"

# The user's data: never overwritten (0x80) and permanent (0x10), keyed by the
# file itself; every other component is plain.
check "data components" "MotavoExe|0
NovaleapExe|0
UserDatabase|144|UserDatabase
UserSettings|144|UserSettings" \
  "$(rows "$msi" Component | awk -F'^' '$1 ~ /^(User|MotavoExe|NovaleapExe)/ { print $1 "|" $4 ($4 == 144 ? "|" $6 : "") }' | sort)"
check "the version written into config.ini" "config.ini|INSTALLDIR|sys|Version|[ProductVersion]|0|MotavoExe" \
  "$(rows "$msi" IniFile | cut -d'^' -f2- | tr '^' '|')"
check "config.ini written after the files" "InstallFiles 4000 WriteIniValues 5100" \
  "$(rows "$msi" InstallExecuteSequence | awk -F'^' '$1 == "InstallFiles" || $1 == "WriteIniValues" { print $1, $3 }' | sort | tr '\n' ' ' | sed 's/ $//')"

# Major upgrade: the same upgrade code, a new product code per version, the
# older product removed before this one installs, a newer one refused.
upgrade=$(cell "$msi" Property UpgradeCode 2)
check "upgrade code kept" "$upgrade" "$(cell "$next" Property UpgradeCode 2)"
product=$(cell "$msi" Property ProductCode 2)
if [ "$product" = "$(cell "$next" Property ProductCode 2)" ] || [ -z "$product" ]; then
  check "a new product code for the next version" "different" "same: $product"
fi
version=$(cell "$msi" Property ProductVersion 2)
check "upgrade rows" "$upgrade|$version||2|WIX_DOWNGRADE_DETECTED
$upgrade||$version|1|WIX_UPGRADE_DETECTED" \
  "$(rows "$msi" Upgrade | awk -F'^' '{ print $1 "|" $2 "|" $3 "|" $5 "|" $7 }' | sort)"
check "older version removed before installing" "InstallValidate 1400 RemoveExistingProducts 1401" \
  "$(rows "$msi" InstallExecuteSequence | awk -F'^' '$1 == "InstallValidate" || $1 == "RemoveExistingProducts" { print $1, $3 }' | sort | tr '\n' ' ' | sed 's/ $//')"
check "a newer version refused" "NOT WIX_DOWNGRADE_DETECTED" "$(rows "$msi" LaunchCondition | cut -d'^' -f1)"

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
