#!/usr/bin/env bash
# Starts or stops a stand-in site for the tests of one build folder, on a free
# port, with its own data: the committed accounts plus the tests' own.
#   test-site.sh start|stop BUILD_DIR
# The port goes to BUILD_DIR/site/port.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$2" && pwd)
state="$build/site"
case "$1" in
  start)
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -rf "$state"
    mkdir -p "$state/data"
    cp "$here/site/data/accounts.json" "$state/data/"
    # Accounts whose texts need escaping on the way, or are Chinese.
    python3 "$here/site/add_account.py" --data "$state/data" "张三" "码&<1" >/dev/null
    python3 "$here/site/add_account.py" --data "$state/data" "a&b<c" "x<y&z" >/dev/null
    setsid python3 "$here/site/server.py" --port 0 --data "$state/data" \
      >"$state/out" 2>"$state/log" </dev/null &
    echo $! >"$state/pid"
    for _ in $(seq 50); do
      port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$state/out")
      if [ -n "$port" ]; then
        echo "$port" >"$state/port"
        echo "test site on port $port"
        exit 0
      fi
      sleep 0.1
    done
    echo "test-site: the site did not start" >&2
    exit 1
    ;;
  stop)
    if [ -f "$state/pid" ]; then
      kill "$(cat "$state/pid")" 2>/dev/null || true
      rm -f "$state/pid" "$state/port"
    fi
    ;;
  *)
    echo "usage: test-site.sh start|stop BUILD_DIR" >&2
    exit 2
    ;;
esac
