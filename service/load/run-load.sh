#!/usr/bin/env bash
# The site's load figures on loopback, for each back-end: logins (every one a
# first login, then of an account verified a while ago) and update.ini at 20
# concurrent clients, each run bounded in requests and seconds.
#   run-load.sh BUILD_DIR [sqlite|postgres]   (build/service; `make load-test` runs both)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
site="$build/motavo-site"
load="$build/motavo-site-load"
work=$(mktemp -d)
pid=""
failed=0
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

start_site() {  # DATA [FLAGS...]: starts an instance, sets pid and port
  local data=$1
  shift
  "$site" --data "$data" "$@" --port 0 >"$data/out" 2>&1 &
  pid=$!
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$data/out" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
}

stop_site() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

run_backend() {  # NAME [--database URL]
  local name=$1
  shift
  local data="$work/$name"
  mkdir -p "$data/dist"
  printf 'program' >"$data/dist/Motavo.exe"
  "$site" --data "$data" "$@" add-account loaduser secret1 >/dev/null
  "$site" --data "$data" "$@" publish "$data/dist" --version 1.0.0.1 >/dev/null
  echo "== $name"
  # Every login a first login: each one runs argon2id at the stored cost.
  start_site "$data" "$@" --login-cache-minutes 0
  echo "-- logins, each verified with argon2id"
  "$load" login "$port" 20 600 30 loaduser secret1 || failed=1
  stop_site
  # The usual case: the owner logged in a while ago (one login, not measured).
  start_site "$data" "$@"
  "$load" login "$port" 1 1 30 loaduser secret1 >/dev/null || failed=1
  echo "-- logins, the account verified a while ago"
  "$load" login "$port" 20 2000 30 loaduser secret1 || failed=1
  "$load" manifest "$port" 20 100000 20 || failed=1
  stop_site
}

case "${2:-both}" in
  both)
    "$0" "$build" sqlite || failed=1
    "$here/../tests/with-postgres.sh" "$0" "$build" postgres || failed=1
    ;;
  sqlite) run_backend sqlite ;;
  postgres) run_backend postgres --database "$MOTAVO_TEST_POSTGRES" ;;
esac
exit "$failed"
