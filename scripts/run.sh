#!/usr/bin/env bash
# Builds the runtime and starts it: on the given project folder, else on the demo project.
# Usage: scripts/run.sh [PROJECT_DIR] [zentrel4 options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2
project="${1:-}"
if [ -n "$project" ] && [ -d "$project" ]; then
  shift
else
  project="$root/build/demo"
  if [ -x "$root/build/zentrel4-tool" ] && "$root/build/zentrel4-tool" make-demo "$project" 2>/dev/null; then :; else
    mkdir -p "$project"
  fi
fi
exec "$root/build/zentrel4" --project "$project" "$@"
