#!/usr/bin/env bash
# Takes a fresh Debian machine to one that builds and tests the suite.
# Idempotent: a second run only checks and returns.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
third="$top/third_party"
sudo_cmd=""
[ "$(id -u)" = 0 ] || sudo_cmd="sudo"

packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64
  cmake make ninja-build wine64 xvfb xauth x11-utils xdotool imagemagick
  clang libclang-rt-14-dev
  fonts-wine fonts-wqy-microhei locales dpkg-dev googletest python3
  sqlite3 curl
  qemu-user-static wine32:i386
  fp-utils
  wixl msitools
  # The maker's service (service/), built natively, and its tests.
  pkg-config libcpp-httplib-dev libpugixml-dev libsodium-dev libsqlite3-dev libpq-dev libssl-dev
  nlohmann-json3-dev libgtest-dev postgresql openssl
  # Its pages driven in a headless browser.
  chromium chromium-driver python3-selenium
)

# The 32-bit release is run by 32-bit Wine: its packages come from the i386 architecture.
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo_cmd dpkg --add-architecture i386
  need_update=1
fi
# Listed in locale.gen, the Chinese locale survives the locale-archive rebuild
# that installing packages may trigger.
if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
  echo 'zh_CN.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

src_list=/etc/apt/sources.list.d/motavo-src.sources
if [ ! -f "$src_list" ]; then
  # apt-get source needs deb-src lines for the same suites as the binaries.
  $sudo_cmd tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ] || [ ! -d "$third/sqlite" ]; then
  echo "setup: installing ${missing[*]:-nothing new}"
  $sudo_cmd apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# Wine takes its code page from the locale; zh_CN.UTF-8 gives code page 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "setup: generating zh_CN.UTF-8"
  $sudo_cmd localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# The kernel hands 32-bit x86 programs to the emulator. Debian registers no
# such handler on an x86-64 host, so do it here (the magic and mask of an
# i386 ELF executable or shared object).
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -f "$binfmt/register" ]; then
  $sudo_cmd mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
fi
if [ -f "$binfmt/register" ] && [ ! -e "$binfmt/qemu-i386" ]; then
  echo "setup: registering the i386 emulator"
  magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s\n' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" |
    $sudo_cmd tee "$binfmt/register" >/dev/null
fi

# SQLite's amalgamation from Debian's source package; nothing third-party is committed.
if [ ! -f "$third/sqlite/sqlite3.c" ]; then
  echo "setup: fetching sqlite3 source"
  work=$(mktemp -d)
  (cd "$work" && apt-get source -qq --download-only sqlite3 >/dev/null)
  orig=$(ls "$work"/sqlite3_*.orig.tar.* | head -n 1)
  mkdir -p "$third/sqlite"
  tar -xf "$orig" -C "$work"
  srcdir=$(find "$work" -maxdepth 1 -type d -name 'sqlite*' | head -n 1)
  if [ -f "$srcdir/sqlite3.c" ]; then
    cp "$srcdir/sqlite3.c" "$srcdir/sqlite3.h" "$third/sqlite/"
  else
    # The release tarball carries the canonical sources; build the amalgamation.
    (cd "$srcdir" && ./configure --quiet >/dev/null && make -s sqlite3.c >/dev/null)
    cp "$srcdir/sqlite3.c" "$srcdir/sqlite3.h" "$third/sqlite/"
  fi
  rm -rf "$work"
fi
echo "setup: ready"
