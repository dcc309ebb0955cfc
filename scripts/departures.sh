#!/usr/bin/env bash
# Every row of README's "Departures from the original behaviour" table names, in its last
# column, the test that shows it as `tst_suite::function`. Fails, naming the row, when a row
# names none or when tests/ has no tst_suite.cpp defining that function, so the list cannot
# drift from the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readme="$root/README.md"
titulo='## Departures from the original behaviour'

# The table's rows, header and separator left out: "line number<TAB>row".
linhas=$(awk -v t="$titulo" '
  $0 == t { dentro = 1; next }
  dentro && /^## / { exit }
  dentro && /^\|/ { n++; if (n > 2) print NR "\t" $0 }
' "$readme")
if [ -z "$linhas" ]; then
  echo "departures: README.md has no rows under \"$titulo\"" >&2
  exit 1
fi

falhas=0
total=0
while IFS=$'\t' read -r numero linha; do
  total=$((total + 1))
  # The last cell: what stands between the last two bars.
  celula=$(sed -E 's/\|[[:space:]]*$//; s/.*\|//' <<<"$linha")
  if ! [[ $celula =~ ^[[:space:]]*\`(tst_[a-z0-9_]+)::([A-Za-z0-9_]+)\`[[:space:]]*$ ]]; then
    echo "departures: README.md line $numero names no test as \`tst_suite::function\` in its last column" >&2
    falhas=$((falhas + 1))
    continue
  fi
  suite=${BASH_REMATCH[1]}
  funcao=${BASH_REMATCH[2]}
  arquivo=$(find "$root/tests" -name "$suite.cpp" -print -quit)
  if [ -z "$arquivo" ] || ! grep -Eq "^[[:space:]]*void $funcao\(\)" "$arquivo"; then
    echo "departures: README.md line $numero names $suite::$funcao, but tests/ has no $suite.cpp defining $funcao()" >&2
    falhas=$((falhas + 1))
  fi
done <<<"$linhas"

if [ "$falhas" -gt 0 ]; then
  echo "departures: $falhas of $total rows name no test that tests/ defines" >&2
  exit 1
fi
echo "departures: $total listed, each with its test"
