#!/usr/bin/env bash
# README command two: installs what is missing, builds, starts the private database,
# runs every test and stops the database again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
pgenv=$("$root/scripts/db.sh" start)
eval "$pgenv"
trap '"$root/scripts/db.sh" stop' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cd "$root/build"
ctest --output-on-failure --timeout 600 "$@"
