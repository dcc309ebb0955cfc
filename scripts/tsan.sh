#!/usr/bin/env bash
# Builds the station, label, equipment and PLC client suites with ThreadSanitizer in build-tsan/ and runs
# them against the database of the calling environment (PG* from scripts/db.sh). Any report
# fails the run. Usage: scripts/tsan.sh [seconds the suites may run in all, default 1200]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-1200}
suites=(
  tst_station tst_producao tst_janela tst_lotes tst_perifericos tst_etiqueta_estacao
  tst_etiquetas tst_etiqueta_thread tst_validacao tst_spooler tst_montagem tst_caixa
  tst_balanca tst_parametros tst_fuzz_balanca tst_portas tst_asuan tst_opc
)
# GCC's runtime, since clang 14's aborts in the clone() that QProcess uses for socat. -O1 and
# line tables only (-g1): quicker to build and run, and reports still name file and line.
# A cache made with another compiler cannot be switched over.
if grep -qs '^CMAKE_CXX_COMPILER:.*clang' "$root/build-tsan/CMakeCache.txt"; then
  rm -rf "$root/build-tsan/CMakeCache.txt" "$root/build-tsan/CMakeFiles"
fi
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
inicio=$(date +%s)
cmake --build "$root/build-tsan" -j2 --target "${suites[@]}"
echo "tsan: build took $(( $(date +%s) - inicio )) s"
# Qt, libpq and glib are not instrumented. ignore_noninstrumented_modules drops the memory
# accesses of the calls they make into the sanitizer's runtime (allocations, copies, waits),
# which it could only pair with other accesses of theirs; the few races still reported wholly
# inside them are suppressed in tsan.supp. die_after_fork=0: QProcess's child (socat for the
# pseudo-terminals) runs only until its exec. A race with a frame of ours fails the suite
# (exitcode), and ctest then fails the run.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 history_size=4 second_deadlock_stack=1 die_after_fork=0 ignore_noninstrumented_modules=1 suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"
padrao=$(IFS='|'; echo "^(${suites[*]})\$")
inicio=$(date +%s)
cd "$root/build-tsan"
status=0
timeout --kill-after=30 "$segundos" ctest --output-on-failure --timeout 900 -R "$padrao" || status=$?
echo "tsan: run took $(( $(date +%s) - inicio )) s"
exit "$status"
