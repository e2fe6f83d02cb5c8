#!/usr/bin/env bash
# Runs one Windows program of a build under Wine, as if it were native: ctest
# uses it as the cross-compiling emulator.
#   wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
source "$here/wine-env.sh" "$build"
ensure_display
ensure_prefix
start_desktop
exec "$WINE" "$@"
