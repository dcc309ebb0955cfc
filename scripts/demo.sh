#!/usr/bin/env bash
# README command one: the station on the built-in demo database.
# With a display the station window opens for a person to use (pick "Linha Torfresma 1",
# press Iniciar, then run build/bin/orvex-sim-torfresma --port 47010 --file sim/leituras-demo.txt).
# Without one it runs the demo scenario offscreen: the station starts on the Torfresma line,
# the controller simulator sends good and bad readings, the log and the replies are printed,
# a screenshot is saved and everything stops by itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
pgenv=$("$root/scripts/db.sh" start)
eval "$pgenv"
host_pid=
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  "$root/scripts/db.sh" stop
}
trap cleanup EXIT
mkdir -p "$root/out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The demo's equipment row belongs to this station name.
export ClientName=ESTACAO01
bin="$root/build/bin"
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "$bin/orvex-host" "$@"
  exit
fi
# A screen the size of a line workstation's, so the whole grid shows in the picture.
QT_QPA_PLATFORM="offscreen:configfile=$root/scripts/tela-demo.json" "$bin/orvex-host" --linha 10 --iniciar --log-stdout \
  --screenshot "$root/out/station.png" --quit-after 9000 "$@" > "$root/out/station.log" 2>&1 &
host_pid=$!
echo "== controller simulator (line 10, port 47010) =="
"$bin/orvex-sim-torfresma" --port 47010 --connect-timeout 8000 --file "$root/sim/leituras-demo.txt"
wait "$host_pid"
status=$?
host_pid=
echo "== station monitor log =="
cat "$root/out/station.log"
echo "== rows written =="
psql -X -q -c "select id_producao_automatica id, id_pre_etiqueta pre_etiqueta, mensagem_erro mensagem
                 from orvex_pcp.producao_automatica order by 1" \
     -c "select id_lote_entrada, numero_caixa, peso, tara_total tara, quantidade pecas, id_tabela_pcp op
                 from orvex_pcp.lote_entrada order by 1"
exit $status
