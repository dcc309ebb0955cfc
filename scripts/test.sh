#!/usr/bin/env bash
# README command two: installs what is missing, builds, starts the private database and
# print service, runs every test and stops them again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Every departure README lists names a test that tests/ defines; checked before anything long.
"$root/scripts/departures.sh"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
pgenv=$("$root/scripts/db.sh" start)
eval "$pgenv"
trap '"$root/scripts/cups.sh" stop; "$root/scripts/db.sh" stop' EXIT
# The private print service; without root it does not start and the print service suite skips.
cupsenv=$("$root/scripts/cups.sh" start)
eval "$cupsenv"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The Debian package: built, extracted into a throw-away root, its host run once on the
# private database; the whole output stays in build/package.log.
if "$root/scripts/package.sh" >"$root/build/package.log" 2>&1; then
  echo "package: $(basename "$(tail -n 1 "$root/build/package.log")") checked"
else
  tail -n 40 "$root/build/package.log"
  echo "package: the Debian package check failed; see build/package.log" >&2
  exit 1
fi
# A bounded coverage-guided run of the scale parser, the PLC client's message decoder and a whole
# PLC client connection under address and undefined-behaviour sanitizers; the whole output stays
# in build-fuzz/.
mkdir -p "$root/build-fuzz"
if "$root/scripts/fuzz.sh" "${ORVEX_FUZZ_SECONDS:-30}" >"$root/build-fuzz/fuzz.log" 2>&1; then
  echo "fuzz: scale parser, PLC message decoder and PLC connection clean ($(grep -Eo '^fuzz_[a-z_]+: Done [0-9]+ runs' "$root/build-fuzz/fuzz.log" | paste -sd ';' | sed 's/;/; /g'))"
else
  tail -n 40 "$root/build-fuzz/fuzz.log"
  echo "fuzz: a target failed (scale parser, PLC message decoder or PLC connection); see build-fuzz/fuzz.log" >&2
  exit 1
fi
# The station, label, equipment and PLC client suites again in an instrumented build, under
# ThreadSanitizer and bounded in time; any race report fails the command. The whole output
# stays in build-tsan/tsan.log.
mkdir -p "$root/build-tsan"
tsanlog="$root/build-tsan/tsan.log"
if "$root/scripts/tsan.sh" "${ORVEX_TSAN_SECONDS:-1200}" >"$tsanlog" 2>&1; then
  echo "tsan: station, label, equipment and PLC client suites clean ($(grep -Eo '^tsan: (build|run) took [0-9]+ s' "$tsanlog" | sed 's/^tsan: //' | paste -sd ';' -))"
else
  if grep -q 'ThreadSanitizer' "$tsanlog"; then
    grep -m 1 -B 2 -A 40 'WARNING: ThreadSanitizer' "$tsanlog" || grep -m 1 -A 40 'ThreadSanitizer' "$tsanlog"
  else
    tail -n 40 "$tsanlog"
  fi
  echo "tsan: the instrumented suites failed; see build-tsan/tsan.log" >&2
  exit 1
fi
cd "$root/build"
ctest --output-on-failure --timeout 600 "$@"
