#!/usr/bin/env bash
# Starts or stops a stand-in web site for the update tests, on a free port,
# with a data folder of its own that the tests fill.
#   site.sh start|stop STATE_DIR
# start writes STATE_DIR/port and STATE_DIR/pid; the data folder is STATE_DIR/data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$2
case "$1" in
  start)
    mkdir -p "$state"
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -rf "$state/data" "$state/port" "$state/pid" "$state/log"
    mkdir -p "$state/data/update"
    setsid python3 "$here/../../tools/site/server.py" --port 0 --data "$state/data" --quiet \
      >"$state/log" 2>&1 </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 100); do
      port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$state/log")
      if [ -n "$port" ]; then
        echo "$port" >"$state/port"
        echo "update site on port $port"
        exit 0
      fi
      sleep 0.1
    done
    echo "site.sh: the site did not start" >&2
    cat "$state/log" >&2
    exit 1
    ;;
  stop)
    if [ -f "$state/pid" ]; then
      kill "$(cat "$state/pid")" 2>/dev/null || true
      rm -f "$state/pid" "$state/port"
    fi
    ;;
  *)
    echo "usage: site.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
