#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time: the
# scale parser (fuzz_balanca), the PLC client's message decoder (fuzz_opc) and a whole PLC
# client connection against a server playing the input (fuzz_conexao_opc). Each target's
# run ends with one summary line "<target>: Done N runs ..." (libFuzzer's own last words).
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-60}
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found" >&2
  exit 1
fi
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DORVEX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-fuzz" -j2 --target fuzz_balanca fuzz_opc fuzz_conexao_opc
for alvo in balanca:4096 opc:65536 conexao_opc:4096; do
  nome=${alvo%%:*}
  corpus="$root/build-fuzz/corpus/$nome"
  log="$root/build-fuzz/fuzz_$nome.log"
  mkdir -p "$corpus"
  if ! "$root/build-fuzz/bin/fuzz_$nome" -max_total_time="$segundos" -max_len="${alvo#*:}" "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$nome: failed; see $log" >&2
    exit 1
  fi
  echo "fuzz_$nome: $(grep -E 'Done [0-9]+ runs' "$log" | tail -n 1)"
done
