#!/usr/bin/env bash
# The project's private PostgreSQL cluster.
#   db.sh start   create it when absent, start it, load the ERP schema into the template
#                 database orvex_template and the demo database orvex_demo
#   db.sh stop    stop it
#   db.sh pausa N stop the server, wait N seconds (default 10) and start it again
#   db.sh env     print the PG* variables that point libpq at it
# The cluster lives in the folder ORVEX_PGDIR (default .pgdata/ in the checkout, which git
# ignores); as root the server runs as the postgres user. It listens on a Unix socket there and
# on 127.0.0.1:$ORVEX_PGPORT (default 54329). Every start drops and rebuilds the template and
# the demo database, so each run begins from erp/ as it is.
# It trades durability for speed (no fsync). With ORVEX_PG_DURAVEL=1 the same commands run a
# second cluster beside it whose commits are durable, for the benches (default port 54328).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ "${ORVEX_PG_DURAVEL:-0}" = 1 ]; then
  nome=duravel
  port=${ORVEX_PGPORT:-54328}
  durabilidade=""
else
  nome=cluster
  port=${ORVEX_PGPORT:-54329}
  durabilidade="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
fi
pasta=${ORVEX_PGDIR:-$root/.pgdata}
data="$pasta/$nome"
sock="$pasta/sock"
[ "$nome" = cluster ] || sock="$pasta/sock-$nome"

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The socket path must fit in 107 bytes and be reachable by the server's user.
# The folder named for it (the checkout when none is) keeps its own.
if [ ${#sock} -gt 90 ] || { [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$(dirname "$pasta")" 2>/dev/null; }; then
  base="/tmp/orvex-pg-$(echo "${ORVEX_PGDIR:-$root}" | md5sum | cut -c1-8)"
  data="$base/$nome"
  sock="$base/sock"
  [ "$nome" = cluster ] || sock="$base/sock-$nome"
fi

print_env() {
  echo "export PGHOST=$sock PGPORT=$port PGUSER=estacao PGDATABASE=orvex_demo"
}

psql_admin() {
  PGOPTIONS="-c client_min_messages=warning" as_pg "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U postgres "$@"
}

load_schema() {
  local db=$1
  for f in "$root"/erp/[0-9]*.sql; do
    psql_admin -d "$db" -f "$f" >/dev/null
  done
}

# Every login is trusted, except the application role's: the module checks the role's password
# by logging in as the role, so the server must ask for it. First match wins, so these go first.
require_role_password() {
  local hba="$data/pg_hba.conf"
  grep -q '^local all orvex_user scram-sha-256' "$hba" && return 1
  as_pg sh -c "{ printf '%s\n' 'local all orvex_user scram-sha-256' \
      'host all orvex_user 127.0.0.1/32 scram-sha-256' 'host all orvex_user ::1/128 scram-sha-256'; \
    cat '$hba'; } > '$hba.novo' && mv '$hba.novo' '$hba'"
}

start_server() {
  as_pg "$pgbin/pg_ctl" -D "$data" -w -l "$data/server.log" \
    -o "-k $sock -p $port -c listen_addresses=127.0.0.1 $durabilidade -c shared_preload_libraries=pg_stat_statements" \
    start >/dev/null
}

start() {
  mkdir -p "$(dirname "$data")" "$sock"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$(dirname "$data")" "$sock"; fi
  if [ ! -f "$data/PG_VERSION" ]; then
    as_pg "$pgbin/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  fi
  local hba_changed=0
  require_role_password && hba_changed=1
  if as_pg "$pgbin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    if [ "$hba_changed" = 1 ]; then as_pg "$pgbin/pg_ctl" -D "$data" reload >/dev/null; fi
  else
    start_server
  fi
  psql_admin -d postgres -f "$root/erp/roles.sql" >/dev/null
  # The template is rebuilt on every start so it always matches erp/.
  psql_admin -d postgres -c "drop database if exists orvex_demo" -c "drop database if exists orvex_template" >/dev/null
  psql_admin -d postgres -c "create database orvex_template" >/dev/null
  load_schema orvex_template
  psql_admin -d postgres -c "create database orvex_demo template orvex_template" >/dev/null
  psql_admin -d orvex_demo -f "$root/erp/demo.sql" >/dev/null
}

stop() {
  if [ -f "$data/PG_VERSION" ]; then
    as_pg "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

# A database outage as a line lives it: the server stopped (sessions cut), down for the given
# seconds, then started again with its data; the databases are left as they were.
pause() {
  as_pg "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null
  sleep "$1"
  start_server
}

case "${1:-}" in
  start) start; print_env ;;
  stop) stop ;;
  pausa) pause "${2:-10}" ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|pausa SECONDS|env" >&2; exit 2 ;;
esac
