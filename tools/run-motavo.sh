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

# The maker's service, for the online login, on a data folder of its own
# with the demo account; stopped and removed at the end.
site_pid=""
site_data=$(mktemp -d)
stop_site() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null || true
  rm -rf "$site_data"
}
trap stop_site EXIT
site="$top/build/service/motavo-site"
"$site" add-account --data "$site_data" demo motavo123 >/dev/null
"$site" --data "$site_data" --port 8765 >"$build/site-run.log" 2>&1 </dev/null &
site_pid=$!
sleep 0.5
if kill -0 "$site_pid" 2>/dev/null; then
  echo "the maker's service on http://127.0.0.1:8765/ (demo account: demo / motavo123;"
  echo "  new accounts at http://127.0.0.1:8765/register.html)"
else
  site_pid=""
  echo "the maker's service did not start (port 8765 busy?); online login will fall back to offline" >&2
fi

if [ -n "$shot" ]; then
  echo "Motavo runs on the virtual display $DISPLAY; screenshots go to $shot"
  (while sleep 3; do import -display "$DISPLAY" -window root "$shot" 2>/dev/null || true; done) &
  shooter=$!
  trap 'kill $shooter 2>/dev/null || true; stop_site' EXIT
fi
cd "$dist"
"$WINE" "$dist/Motavo.exe" || true
