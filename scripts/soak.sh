#!/usr/bin/env bash
# A soak: every stage of the demo played headless for MINUTES minutes of game time (default 60)
# under seeded random input (directions and buttons 1-4 in runs of 1 to 120 frames), in the
# sanitizer build. Reports per stage the frames played, the resident memory after the first
# game minute and at the end, and fails on any sanitizer report or a start-up failure.
#
#   scripts/soak.sh [MINUTES] [BUILD_DIR]      (BUILD_DIR default: build-asan, built by test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build="${2:-build-asan}"
[ -x "$build/zentrel4" ] && [ -x "$build/zentrel4-tool" ] || { echo "build $build first (scripts/test.sh builds build-asan)" >&2; exit 2; }
root="$PWD"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/zentrel4-tool" make-demo "$work/demo" >/dev/null

# AddressSanitizer keeps freed memory in a quarantine (256 MB by default) to catch late uses;
# it fills over the first quarter of an hour and would hide a real growth behind its own.
# A 16 MB quarantine still catches a use soon after a free and lets the figures show the
# program's memory.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"
frames=$((minutes * 3600))
failed=0
seed=1
cd "$work/demo"
for stage in data/stg4/*.stg4_*; do
  input="$work/input_$seed.txt"
  # Random runs of held inputs; the same seed always writes the same file.
  awk -v seed="$seed" -v frames="$frames" 'BEGIN {
    srand(seed); split("left right up down b1 b2 b3 b4", names, " ");
    f = 0;
    while (f < frames) {
      len = 1 + int(rand() * 120); line = "";
      for (i = 1; i <= 8; i++) if (rand() < 0.3) line = line " " names[i];
      if (line == "") line = " -";
      printf "%d-%d%s\n", f, f + len - 1, line; f += len;
    } }' >"$input"
  log="$work/log_$seed.txt"
  start=$(date +%s)
  set +e
  ZENTREL_LOG=app:info "$root/$build/zentrel4" --headless --frames "$frames" --input "$input" "$stage" >/dev/null 2>"$log"
  rc=$?
  set -e
  secs=$(( $(date +%s) - start ))
  first=$(grep -m1 -oE 'frame 3600: resident memory [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  last=$(grep -oE 'frame [0-9]+: resident memory [0-9]+' "$log" | tail -1 || true)
  played=$(echo "$last" | grep -oE '^frame [0-9]+' | grep -oE '[0-9]+' || true)
  lastkb=$(echo "$last" | grep -oE '[0-9]+$' || true)
  status=ok
  if [ "$rc" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$log"; then
    status="FAILED (exit $rc, log kept in soak_$seed.log)"
    cp "$log" "$root/soak_$seed.log"
    failed=1
  fi
  printf '%-28s %s frames in %s s, resident after 1 min %s KiB, at the end %s KiB: %s\n' \
    "$stage" "${played:-?}" "$secs" "${first:-?}" "${lastkb:-?}" "$status"
  seed=$((seed + 1))
done
exit "$failed"
