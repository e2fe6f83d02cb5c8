#!/usr/bin/env bash
# Builds Motavo's Windows Installer package from a ready program folder.
#   build-msi.sh PROGRAM_FOLDER OUTPUT.msi VERSION MANUFACTURER ICON.ico
# wixl (msitools) compiles Motavo.wxs; msibuild then adds what wixl has no
# words for. The result is written whole or not at all.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 5 ]; then
  echo "usage: build-msi.sh PROGRAM_FOLDER OUTPUT.msi VERSION MANUFACTURER ICON.ico" >&2
  exit 2
fi
folder=$(cd "$1" && pwd)
output=$2
version=$3
manufacturer=$4
icon=$5

# Never changes: every version finds and replaces the one installed before it.
upgrade_code=E73BC8A4-ABB2-43A8-88CF-70C513139B63
# A new product code for every version (a major upgrade), the same one each
# time the same version is built.
product_code=$(python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), "Motavo " + sys.argv[2])).upper())' \
  "$upgrade_code" "$version")

for file in Motavo.exe Novaleap.exe Facadix.dll xp.skin Motavo.chm database.db config.ini \
  Img/Car.jpg Source/ad.gif Source/login.jpg; do
  if [ ! -f "$folder/$file" ]; then
    echo "build-msi: $folder/$file is missing" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
package="$work/Motavo.msi"
# wixl takes the files by paths relative to where it runs.
ln -s "$folder" "$work/program"
cp "$icon" "$work/motavo.ico"
(cd "$work" && wixl -a x86 -o "$package" \
  -D "ProductCode=$product_code" -D "UpgradeCode=$upgrade_code" -D "Version=$version" \
  -D "Manufacturer=$manufacturer" "$here/Motavo.wxs")

# SQL with backquoted names, kept readable here.
sql() { printf '%s' "$1" | sed 's/@/`/g'; }

# Table text in Chinese is stored in code page 936; wixl leaves the tables
# without a code page and cannot write such text, so it is set here.
printf '\r\n\r\n936\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"

# database.db and config.ini: installed only where absent (never-overwrite,
# 0x80) and left behind by an upgrade's removal and by an uninstall
# (permanent, 0x10). The key path is the file itself, so "absent" is the file.
# The package's version goes into config.ini's Version at every install, or the
# updater would compare against the version of whatever Novaleap last wrote
# there and could offer an older release over this one; the line stays at an
# uninstall, like the rest of the file.
msibuild "$package" -i "$work/_ForceCodepage.idt" \
  -q "$(sql "UPDATE @Property@ SET @Value@ = 'Motavo 爱车日志' WHERE @Property@ = 'ProductName'")" \
  -q "$(sql "UPDATE @Feature@ SET @Title@ = 'Motavo 爱车日志' WHERE @Feature@ = 'Motavo'")" \
  -q "$(sql "UPDATE @Shortcut@ SET @Name@ = 'MOTAVO~1|Motavo 爱车日志', @Description@ = 'Motavo 爱车日志' WHERE @Shortcut@ = 'MenuMotavo' OR @Shortcut@ = 'DesktopMotavo'")" \
  -q "$(sql "UPDATE @Shortcut@ SET @Name@ = 'MOTAVO~2|Motavo 帮助', @Description@ = 'Motavo 帮助' WHERE @Shortcut@ = 'MenuHelp'")" \
  -q "$(sql "UPDATE @LaunchCondition@ SET @Description@ = '已经安装了更新版本的 Motavo 爱车日志，这个安装包不会把它换成旧版本。' WHERE @Condition@ = 'NOT WIX_DOWNGRADE_DETECTED'")" \
  -q "$(sql "UPDATE @Component@ SET @Attributes@ = 144 WHERE @Component@ = 'UserDatabase' OR @Component@ = 'UserSettings'")" \
  -q "$(sql "CREATE TABLE @IniFile@ (@IniFile@ CHAR(72) NOT NULL, @FileName@ CHAR(255) NOT NULL LOCALIZABLE, @DirProperty@ CHAR(72), @Section@ CHAR(96) NOT NULL LOCALIZABLE, @Key@ CHAR(128) NOT NULL LOCALIZABLE, @Value@ CHAR(255) NOT NULL LOCALIZABLE, @Action@ SHORT NOT NULL, @Component_@ CHAR(72) NOT NULL PRIMARY KEY @IniFile@)")" \
  -q "$(sql "INSERT INTO @IniFile@ (@IniFile@, @FileName@, @DirProperty@, @Section@, @Key@, @Value@, @Action@, @Component_@) VALUES ('InstalledVersion', 'config.ini', 'INSTALLDIR', 'sys', 'Version', '[ProductVersion]', 0, 'MotavoExe')")" \
  -q "$(sql "INSERT INTO @InstallExecuteSequence@ (@Action@, @Sequence@) VALUES ('WriteIniValues', 5100)")"

# A Chinese package for 32-bit Windows; wixl ignores the package's languages.
# A new package code (the last field) for every build, as each build is a new package.
msibuild "$package" -s "Motavo 爱车日志 $version" "$manufacturer" "Intel;2052" \
  "{$(python3 -c 'import uuid; print(str(uuid.uuid4()).upper())')}"

mkdir -p "$(dirname "$output")"
mv -f "$package" "$output.part"
mv -f "$output.part" "$output"
echo "build-msi: $output ($version, product $product_code)"
