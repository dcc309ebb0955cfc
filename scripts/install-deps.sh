#!/usr/bin/env bash
# Installs the Debian packages of packages.txt and the npm packages of package-lock.json that
# are missing. Idempotent; the Debian part needs root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js builds that bundle npm conflict with Debian's npm package, so npm is only asked for
# when no npm came with node.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Node tools of scripts/ (the ZPL renderer), at the versions package-lock.json pins.
if ! (cd "$here" && npm ls --depth=0 >/dev/null 2>&1); then
  echo "install-deps: installing the npm packages of scripts/package-lock.json"
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
