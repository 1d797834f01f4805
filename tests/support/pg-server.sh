#!/usr/bin/env bash
# A throwaway PostgreSQL server for the records tests: its cluster, socket and
# log all in DIR, reachable only through the Unix socket there (no TCP), run
# by an unprivileged account (the server refuses to run as root).
# Usage: tests/support/pg-server.sh fresh|start|stop|remove DIR
#   fresh   a new cluster in DIR (whatever was there stopped and removed), started
#   start   starts the cluster in DIR (making it when there is none)
#   stop    stops it, keeping its data (a test's "server gone")
#   remove  stops it and removes DIR
# After start, the tests reach it as postgresql:///kelvo?host=DIR&user=kelvo.
set -euo pipefail

action=${1:?usage: $0 fresh|start|stop|remove DIR}
dir=${2:?usage: $0 fresh|start|stop|remove DIR}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x $bin/initdb ]] || { echo "PostgreSQL's server is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

# As root, everything runs as nobody, in a folder nobody owns.
as_server() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

start() {
  mkdir -p "$dir"
  [[ $(id -u) -eq 0 ]] && chown 65534:65534 "$dir"
  if [[ ! -f $dir/data/PG_VERSION ]]; then
    as_server "$bin/initdb" -D "$dir/data" -U kelvo --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c fsync=off" start >/dev/null ||
    { tail -n 20 "$dir/server.log" >&2; exit 1; }
  if ! as_server "$bin/psql" -h "$dir" -U kelvo -d postgres -Atqc "SELECT 1 FROM pg_database WHERE datname = 'kelvo'" |
    grep -q 1; then
    as_server "$bin/createdb" -h "$dir" -U kelvo kelvo
  fi
}

stop() {
  [[ -f $dir/data/postmaster.pid ]] || return 0
  as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
}

case $action in
  fresh) stop || true; rm -rf "$dir"; start ;;
  start) start ;;
  stop) stop ;;
  remove) stop || true; rm -rf "$dir" ;;
  *) echo "usage: $0 fresh|start|stop|remove DIR" >&2; exit 2 ;;
esac
