#!/usr/bin/env bash
# Starts or stops the Wine of one build folder: its X display, its prefix and
# a wine server kept alive for the whole test run.
#   wine-session.sh start|stop BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$2" && pwd)
source "$here/wine-env.sh" "$build"
case "$1" in
  start)
    ensure_display
    ensure_prefix
    # Detached from our output, or whoever reads it would wait for the server.
    # It refuses to start when a server of this prefix already runs: keep that one.
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
    start_desktop
    echo "wine session ready on $DISPLAY"
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null || true
    rm -f "$wine_state/desktop.pid"
    stop_display
    ;;
  *)
    echo "usage: wine-session.sh start|stop BUILD_DIR" >&2
    exit 2
    ;;
esac
