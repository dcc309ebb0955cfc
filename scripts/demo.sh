#!/usr/bin/env bash
# README command one: the station on the built-in demo database.
# With a display the station window opens for a person to use. Without one it runs the
# demo scenario offscreen, prints the monitor log, saves a screenshot and exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
pgenv=$("$root/scripts/db.sh" start)
eval "$pgenv"
trap '"$root/scripts/db.sh" stop' EXIT
mkdir -p "$root/out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
host="$root/build/bin/orvex-host"
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "$host" "$@"
else
  QT_QPA_PLATFORM=offscreen "$host" --screenshot "$root/out/station.png" --quit-after 4000 --log-stdout "$@"
fi
