#!/usr/bin/env bash
# A fuzzing campaign over every loader of outside files (not part of scripts/test.sh).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the fuzz targets with clang, AddressSanitizer and UBSan (build-fuzz/), then runs each
# target (all of fuzz/*.cpp, or the ones named) for SECONDS (default 1800) on its corpus
# fuzz/corpus/<target>/. New inputs collect in build-fuzz/fuzz/corpus_<target>/; at the end
# the ones that add coverage are merged into the corpus in the sources (-merge=1). Findings
# (crashes, leaks, timeouts, out-of-memory) are written to build-fuzz/fuzz/findings/<target>/.
# Prints the executions and findings per target; exits with 1 when any target found something.
# FUZZ_RUNS=N also ends each target after N executions (e.g. FUZZ_RUNS=10000000 with a
# SECONDS large enough for the slowest target).
# Each campaign fuzzes a private copy of its target program (build-fuzz/fuzz/campaign_<target>),
# so a rebuild of build-fuzz/ while it runs (scripts/test.sh, another campaign) does not change
# the program its later fork jobs start. Once build-fuzz/ is built, campaigns of different targets
# may run side by side; two campaigns of the same target would share their folders.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
shift || true
jobs="${FUZZ_BUILD_JOBS:-1}"

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZENTREL_TESTS=OFF -DZENTREL_BENCH=OFF -DZENTREL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
if [ "$#" -gt 0 ]; then
  targets=("$@")
  cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
else
  targets=()
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j"$jobs" --target fuzz_all
fi

summary=()
failed=0
for t in "${targets[@]}"; do
  [ -x "build-fuzz/fuzz/$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  bin="build-fuzz/fuzz/campaign_$t"
  cp "build-fuzz/fuzz/$t" "$bin"
  seeds="fuzz/corpus/$t"
  work="build-fuzz/fuzz/corpus_$t"
  findings="build-fuzz/fuzz/findings/$t"
  mkdir -p "$seeds" "$work" "$findings"
  log="build-fuzz/fuzz/$t.log"
  echo "== $t: ${seconds} s"
  # -fork keeps the campaign going past a finding; every finding is kept as a file.
  set +e
  runs=()
  [ -z "${FUZZ_RUNS:-}" ] || runs=(-runs="$FUZZ_RUNS")
  "$bin" -max_total_time="$seconds" "${runs[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
  set -e
  execs=$(grep -E 'stat::number_of_executed_units|^#[0-9]+' "$log" | tail -1 |
          sed -E 's/.*stat::number_of_executed_units: *([0-9]+).*/\1/; s/^#([0-9]+).*/\1/')
  found=$(find "$findings" -type f | wc -l)
  # Into the corpus in the sources go only the inputs of this campaign that reach something
  # it does not (-merge=1); the seeds already there, hand-made ones included, stay.
  "$bin" -merge=1 -timeout=10 -rss_limit_mb=2048 "$seeds" "$work" >"$log.merge" 2>&1 || true
  summary+=("$(printf '%-22s executions %-12s findings %s' "$t" "${execs:-?}" "$found")")
  [ "$found" -eq 0 ] || failed=1
done

echo
echo "Fuzzing summary (${seconds} s per target):"
printf '  %s\n' "${summary[@]}"
[ "$failed" -eq 0 ] || echo "Findings are in build-fuzz/fuzz/findings/<target>/ (replay one: build-fuzz/fuzz/<target> FILE)."
exit "$failed"
