#!/usr/bin/env bash
# A throw-away PostgreSQL cluster in a folder, for the tests and scripts/cluster.sh.
#   postgres-temp.sh start DIR [PORT] [SETTING=VALUE...]   (prints nothing; the socket is DIR/.s.PGSQL.PORT)
#   postgres-temp.sh stop DIR
#   postgres-temp.sh available                             (exit 0 when the binaries are installed)
# It listens on a unix socket in DIR, and on 127.0.0.1:PORT too when PORT is given. Run as root, the
# cluster belongs to the postgres user, which PostgreSQL requires.
set -euo pipefail
bin="${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)}"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  [ "${1:-}" = stop ] && exit 0
  echo "postgres-temp.sh: PostgreSQL's initdb is not installed" >&2
  exit 3
fi
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "${1:-}" in
  available) exit 0 ;;
  start)
    dir="$2"; port="${3:-}"; shift 2
    if [ $# -gt 0 ]; then shift; fi
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres "$dir"
    chmod 700 "$dir"
    # A folder that held a cluster before starts it again, data kept.
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1
    fi
    listen="''"
    [ -n "$port" ] && listen="127.0.0.1"
    options="-c listen_addresses=$listen -k $dir -p ${port:-5432} -c max_connections=400"
    for setting in "$@"; do options="$options -c $setting"; done
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start >/dev/null
    ;;
  stop)
    dir="$2"
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    ;;
  *) echo "usage: postgres-temp.sh start DIR [PORT] [SETTING=VALUE...] | stop DIR | available" >&2; exit 2 ;;
esac
