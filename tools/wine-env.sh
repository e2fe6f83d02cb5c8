# Sourced by the Wine scripts: the environment of one build folder's Wine.
# $1: the build folder. Defines WINE, WINESERVER and the helpers below.
wine_build=$1
wine_state="$wine_build/wine"
mkdir -p "$wine_state"
export WINEPREFIX="$wine_state/prefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# Wine takes its code page from the locale: zh_CN.UTF-8 gives 936, as a Chinese Windows.
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
# No desktop menu entries, and a crash ends the program instead of opening the debugger.
export WINEDLLOVERRIDES="winemenubuilder.exe,winedbg.exe=d"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

display_alive() {
  [ -n "${1:-}" ] && xdpyinfo -display "$1" >/dev/null 2>&1
}

# Uses the build's own Xvfb, started on a free display number when none runs.
ensure_display() {
  local saved=""
  [ -f "$wine_state/display" ] && saved=$(cat "$wine_state/display")
  if display_alive "$saved"; then
    export DISPLAY=$saved
    return
  fi
  local fifo="$wine_state/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  echo $! >"$wine_state/xvfb.pid"
  local number=""
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  echo "$DISPLAY" >"$wine_state/display"
}

stop_display() {
  if [ -f "$wine_state/xvfb.pid" ]; then
    kill "$(cat "$wine_state/xvfb.pid")" 2>/dev/null || true
    rm -f "$wine_state/xvfb.pid" "$wine_state/display"
  fi
}

# Whether 32-bit Windows programs can run: 32-bit Wine is installed and the
# kernel hands 32-bit x86 code to the emulator.
wow64_available() {
  [ -x /usr/lib/wine/wine ] &&
    [ "$(head -n 1 /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null)" = enabled ]
}

# A private prefix whose programs all share one virtual desktop, so Wine draws
# every frame itself and one process can find the windows of another. Where
# 32-bit programs can run, the prefix serves them too (its 32-bit half is made
# under emulation, a few minutes, once); a prefix made before that is remade.
ensure_prefix() {
  local kind=win64
  wow64_available && kind=wow64
  if [ -f "$wine_state/prefix.ready" ]; then
    if [ "$kind" = win64 ] || grep -qx wow64 "$wine_state/prefix.ready"; then
      install_fonts
      return
    fi
    "$WINESERVER" -k >/dev/null 2>&1 || true
    rm -f "$wine_state/desktop.pid"
  fi
  rm -rf "$WINEPREFIX"
  # mscoree and mshtml off while the prefix is made: no installer prompts.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" "$WINE" wineboot -i >/dev/null 2>&1
  local reg="$wine_state/desktop.reg"
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' >"$reg"
  "$WINE" regedit "$reg" >/dev/null 2>&1
  "$WINESERVER" -w >/dev/null 2>&1 </dev/null
  install_fonts
  echo "$kind" >"$wine_state/prefix.ready"
}

# Wine finds Marlett, the glyphs of the caption buttons, only in the prefix.
install_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  [ -f "$fonts/marlett.ttf" ] || cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
}

# Wine's own processes (services, the desktop window) outlive the program that
# started them and keep its output open; start them here, detached, so that no
# test's output stays open after the test ends.
desktop_alive() {
  [ -f "$wine_state/desktop.pid" ] && kill -0 "$(cat "$wine_state/desktop.pid")" 2>/dev/null
}

start_desktop() {
  desktop_alive && return
  setsid "$WINE" wineboot >/dev/null 2>&1 </dev/null
  setsid "$WINE" explorer /desktop=Default,1024x768 >/dev/null 2>&1 </dev/null &
  echo $! >"$wine_state/desktop.pid"
  # Ready once its window is on the display (a loaded machine takes longer).
  local _
  for _ in $(seq 300); do
    xwininfo -display "$DISPLAY" -root -children 2>/dev/null | grep -q '"Default - Wine desktop"' &&
      return
    kill -0 "$(cat "$wine_state/desktop.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "wine-env: the Wine desktop did not show" >&2
  return 1
}
