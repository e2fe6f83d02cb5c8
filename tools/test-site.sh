#!/usr/bin/env bash
# Starts or stops the maker's service (service/, built by `make service`) for a
# group of tests: on a free loopback port, with a data folder of its own that
# holds the tests' accounts and an empty update folder that update tests fill.
#   test-site.sh start|stop STATE_DIR [--https CA_DIR]
# start writes STATE_DIR/port and STATE_DIR/pid; the data folder is STATE_DIR/data.
# With --https, two more instances on the same data serve HTTPS with the
# certificates test-ca.sh made in CA_DIR: one this machine trusts for the run
# (STATE_DIR/https-port), one nobody trusts (STATE_DIR/untrusted-port).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site="${MOTAVO_SITE:-$here/../build/service/motavo-site}"
mkdir -p "$2"
state=$(cd "$2" && pwd)
case "$1" in
  start)
    if [ ! -x "$site" ]; then
      echo "test-site: $site is missing; build it with 'make service'" >&2
      exit 1
    fi
    if [ -f "$state/pid" ]; then
      while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$state/pid"
    fi
    rm -rf "$state/data" "$state/port" "$state/https-port" "$state/untrusted-port" "$state/pid" \
      "$state"/*.out "$state/log"
    mkdir -p "$state/data/update"
    # The demo account, and accounts whose texts need escaping on the way, or are Chinese.
    "$site" add-account --data "$state/data" demo motavo123 >/dev/null
    "$site" add-account --data "$state/data" "张三" "码&<12" >/dev/null
    "$site" add-account --data "$state/data" "a&b<c" "x<y&z1" >/dev/null
    launch() {  # NAME [FLAGS...]: starts one instance, writes STATE_DIR/NAME with its port
      local name=$1
      shift
      setsid "$site" --data "$state/data" --port 0 "$@" >"$state/$name.out" 2>>"$state/log" </dev/null &
      echo $! >>"$state/pid"
      for _ in $(seq 100); do
        port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$state/$name.out" | head -n 1)
        if [ -n "$port" ]; then
          echo "$port" >"$state/$name"
          echo "test site ($name) on port $port"
          return 0
        fi
        sleep 0.1
      done
      echo "test-site: the site did not start" >&2
      cat "$state/log" >&2
      exit 1
    }
    launch port
    if [ "${3:-}" = "--https" ]; then
      ca=$(cd "$4" && pwd)
      launch https-port --cert "$ca/site.crt" --key "$ca/site.key"
      launch untrusted-port --cert "$ca/untrusted.crt" --key "$ca/untrusted.key"
    fi
    exit 0
    ;;
  stop)
    if [ -f "$state/pid" ]; then
      while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$state/pid"
      rm -f "$state/pid" "$state/port" "$state/https-port" "$state/untrusted-port"
    fi
    exit 0
    ;;
  *)
    echo "usage: test-site.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
