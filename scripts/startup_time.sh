#!/usr/bin/env bash
# Start-up time of the demo: a window on SDL's dummy video driver (dummy sound device), from
# the program's start to its first presented frame and to its exit (--frames 1), and the peak
# resident memory of a minute of play in the first stage. Best of RUNS runs (default 5).
#
#   scripts/startup_time.sh [BUILD_DIR] [RUNS]     (BUILD_DIR default: build, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-5}"
[ -x "$build/zentrel4" ] && [ -x "$build/zentrel4-tool" ] || { echo "build $build first (zentrel4, zentrel4-tool)" >&2; exit 2; }
root="$PWD"
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$build/zentrel4-tool" make-demo "$demo/demo" >/dev/null
cd "$demo/demo"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Two figures per run: to the first presented frame (the program's developer log says when,
# on the wall clock), and to the end of the process (the first frame, then the shutdown).
best=""
bestExit=""
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  presented=$(ZENTREL_LOG=app:info "$root/$build/zentrel4" --frames 1 2>&1 >/dev/null |
              sed -nE 's/.*first frame presented at ([0-9]+)\.([0-9]+) s.*/\1\2/p')
  end=$(date +%s%N)
  [ -n "$presented" ] || { echo "the program did not say when its first frame was presented" >&2; exit 1; }
  ms=$(( (presented - start) / 1000000 ))
  exitMs=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  if [ -z "$bestExit" ] || [ "$exitMs" -lt "$bestExit" ]; then bestExit=$exitMs; fi
done
echo "start to first presented frame (window, dummy video driver): best ${best} ms of ${runs}"
echo "start to the end of the process after one frame: best ${bestExit} ms of ${runs}"

# A minute of play in the first stage, in a window and headless.
printf '90-3600 right\n100-3600 b1\n' >"$demo/input.txt"
for mode in "" "--headless"; do
  /usr/bin/time -o "$demo/rss" -f '%M' "$root/$build/zentrel4" $mode --frames 3690 --input "$demo/input.txt" \
    'data/stg4/Stage1.stg4_960' >/dev/null 2>&1
  kb=$(tail -1 "$demo/rss")
  echo "peak resident memory, a minute of the first stage ${mode:-in a window}: $((kb / 1024)) MB"
done
