#!/usr/bin/env bash
# The station's box path measured where it matters: a second private cluster whose commits are
# durable (fsync and synchronous_commit on), at a small and a large day (1,000 and 100,000
# boxes of the line already on record). Builds first; stops the durable cluster at the end.
#   scripts/bench.sh            the two day sizes, the Asuan path through the PLC simulator,
#                               then a plant of 1 to 16 stations
#   scripts/bench.sh --soak     also 100,000 boxes in a row, the station's memory every 10,000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
export ORVEX_PG_DURAVEL=1
eval "$("$root/scripts/db.sh" start)"
trap 'ORVEX_PG_DURAVEL=1 "$root/scripts/db.sh" stop' EXIT
export QT_QPA_PLATFORM=offscreen
for dia in 1000 100000; do
  echo "== bench_torfresma --dia $dia (durable commits)"
  "$root/build/bin/bench_torfresma" --dia "$dia"
done
echo "== bench_asuan (durable commits)"
"$root/build/bin/bench_asuan"
# A plant: 1, 2, 4, 8 and 16 stations, 1,000 readings in all each time, first on one order item
# and its lots, then each line on an order of its own.
for modo in --compartilhado ""; do
  for n in 1 2 4 8 16; do
    echo "== bench_planta --estacoes $n --caixas $((1000 / n)) $modo (durable commits)"
    "$root/build/bin/bench_planta" --estacoes "$n" --caixas "$((1000 / n))" $modo
  done
done
if [ "${1:-}" = --soak ]; then
  echo "== bench_torfresma --soak --dia 1000 (durable commits)"
  "$root/build/bin/bench_torfresma" --soak --dia 1000
fi
