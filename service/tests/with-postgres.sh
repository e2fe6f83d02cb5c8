#!/usr/bin/env bash
# Runs a command with a PostgreSQL cluster of its own: made in a temporary
# folder with Debian's initdb, reached only through a socket in that folder,
# removed afterwards. The command finds its address in MOTAVO_TEST_POSTGRES.
#   with-postgres.sh COMMAND [ARGS...]
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ]; then
  echo "with-postgres: PostgreSQL is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
dir=$(mktemp -d /tmp/motavo-pg.XXXXXX)
as_owner=()
# The server refuses to run as root: the cluster then belongs to the postgres user.
if [ "$(id -u)" = 0 ]; then
  chown postgres "$dir"
  as_owner=(runuser -u postgres --)
fi
stop() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
"${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=200" start >/dev/null ||
  { cat "$dir/server.log" >&2; exit 1; }
export MOTAVO_TEST_POSTGRES="postgresql://postgres@/postgres?host=$dir"
"$@"
