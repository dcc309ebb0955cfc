#!/usr/bin/env bash
# Builds the Debian package into build/ and checks it: extracted into a throw-away root, the
# installed host answers --help and opens the station once offscreen on the database of the
# PG* environment (the private cluster). Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build" --target package >/dev/null
shopt -s nullglob
debs=("$root"/build/orvex-estacao_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package: expected one build/orvex-estacao_*.deb, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
dpkg-deb -x "$deb" "$raiz"
host="$raiz/usr/bin/orvex-host"
programa="$raiz/usr/lib/orvex-estacao"
for f in "$programa/liborvex_producao.so" "$programa/liborvex_opc.so" "$programa/translations/orvex_es.qm" "$programa/translations/orvex_en.qm" \
         "$raiz/usr/share/doc/orvex-estacao/README.md" "$raiz/usr/share/doc/orvex-estacao/copyright" \
         "$raiz/usr/share/doc/orvex-estacao/changelog.Debian.gz" "$raiz/usr/share/orvex-estacao/erp/60_orvex_pcp.sql" \
         "$raiz/usr/bin/orvex-sim-torfresma"; do
  [ -e "$f" ] || { echo "package: ${f#"$raiz"} missing" >&2; exit 1; }
done
# Every dependency of the package must be known to the package database of this machine.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g' | while read -r dep; do
  dpkg-query -W "$dep" >/dev/null 2>&1 || { echo "package: dependency $dep is not installed here" >&2; exit 1; }
done
"$host" --help | grep -q 'usage: orvex-host' || { echo "package: the installed host's --help failed" >&2; exit 1; }
# One start of the installed programs on the private database, its monitor log kept in the
# throw-away root.
export XDG_STATE_HOME="$raiz/state" ClientName=${ClientName:-ESTACAO01} QT_QPA_PLATFORM=offscreen
saida=$("$host" --non-modal --language 2 --quit-after 3000 --screenshot "$raiz/estacao.png" 2>&1) || {
  echo "$saida" >&2
  echo "package: the installed host did not run the station" >&2
  exit 1
}
grep -q 'module loaded' <<<"$saida" && [ -s "$raiz/estacao.png" ] || {
  echo "$saida" >&2
  echo "package: the installed host did not open the station" >&2
  exit 1
}
echo "$deb"
