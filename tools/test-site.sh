#!/usr/bin/env bash
# Starts or stops a stand-in web site for a group of tests, on a free port,
# with a data folder of its own: the committed login accounts plus the tests'
# own, and an empty update folder that update tests fill.
#   test-site.sh start|stop STATE_DIR
# start writes STATE_DIR/port and STATE_DIR/pid; the data folder is STATE_DIR/data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2"
state=$(cd "$2" && pwd)
case "$1" in
  start)
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -rf "$state/data" "$state/port" "$state/pid" "$state/out" "$state/log"
    mkdir -p "$state/data/update"
    cp "$here/site/data/accounts.json" "$state/data/"
    # Accounts whose texts need escaping on the way, or are Chinese.
    python3 "$here/site/add_account.py" --data "$state/data" "张三" "码&<1" >/dev/null
    python3 "$here/site/add_account.py" --data "$state/data" "a&b<c" "x<y&z" >/dev/null
    setsid python3 "$here/site/server.py" --port 0 --data "$state/data" --quiet \
      >"$state/out" 2>"$state/log" </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 100); do
      port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$state/out")
      if [ -n "$port" ]; then
        echo "$port" >"$state/port"
        echo "test site on port $port"
        exit 0
      fi
      sleep 0.1
    done
    echo "test-site: the site did not start" >&2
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
    echo "usage: test-site.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
