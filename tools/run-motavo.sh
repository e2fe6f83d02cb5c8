#!/usr/bin/env bash
# Runs Motavo from a build's program folder inside Wine's virtual desktop.
#   run-motavo.sh BUILD_DIR
# Uses $DISPLAY when one is reachable; otherwise the build's own Xvfb, and a
# screenshot of it is written to BUILD_DIR/motavo-screen.png every few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=$(cd "$1" && pwd)
source "$here/wine-env.sh" "$build"
dist="$top/dist/win64"

if [ -n "${DISPLAY:-}" ] && display_alive "$DISPLAY"; then
  echo "$DISPLAY" >"$wine_state/display"
  shot=""
else
  ensure_display
  shot="$build/motavo-screen.png"
fi
ensure_prefix
start_desktop

# The stand-in of the maker's web site, for the online login; stopped at the end.
site_pid=""
stop_site() { [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null || true; }
python3 "$top/tools/site/server.py" --port 8765 >"$build/site-run.log" 2>&1 </dev/null &
site_pid=$!
trap stop_site EXIT
sleep 0.5
if kill -0 "$site_pid" 2>/dev/null; then
  echo "stand-in site on http://127.0.0.1:8765/ (demo account: demo / motavo123)"
else
  site_pid=""
  echo "stand-in site did not start (port 8765 busy?); online login will fall back to offline" >&2
fi

if [ -n "$shot" ]; then
  echo "Motavo runs on the virtual display $DISPLAY; screenshots go to $shot"
  (while sleep 3; do import -display "$DISPLAY" -window root "$shot" 2>/dev/null || true; done) &
  shooter=$!
  trap 'kill $shooter 2>/dev/null || true; stop_site' EXIT
fi
cd "$dist"
"$WINE" "$dist/Motavo.exe" || true
