#!/usr/bin/env bash
# Builds the runtime and starts it: on the given project folder, else on the demo project.
# Usage: scripts/run.sh [PROJECT_DIR] [zentrel4 options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2
project=""
if [ $# -gt 0 ] && [ -n "$1" ] && [ -d "$1" ]; then
  project="$1"
  shift
else
  if [ $# -gt 0 ] && [ -z "$1" ]; then shift; fi
  project="$root/build/demo"
  "$root/build/zentrel4-tool" make-demo --force "$project" >/dev/null
fi
exec "$root/build/zentrel4" --project "$project" "$@"
