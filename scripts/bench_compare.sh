#!/usr/bin/env bash
# Compares two builds of one benchmark program on a shared machine.
#
#   scripts/bench_compare.sh BEFORE AFTER [ROUNDS] [COUNTER]
#
# BEFORE and AFTER are benchmark executables (copies of bench/<name> from two builds). The
# load of other machines on the host moves timings by a third within minutes, so the two
# are run in turns (before, after, before, ...) ROUNDS times (default 10), each run short,
# and the best and the median of COUNTER (default x_real_time; any counter or "real_time")
# are printed for each. Both builds see the same quiet and busy spells that way. (A benchmark
# that sets its own minimum time keeps it.)
set -euo pipefail
before="${1:?usage: bench_compare.sh BEFORE AFTER [ROUNDS] [COUNTER]}"
after="${2:?usage: bench_compare.sh BEFORE AFTER [ROUNDS] [COUNTER]}"
rounds="${3:-10}"
counter="${4:-x_real_time}"
for bin in "$before" "$after"; do
  [ -x "$bin" ] || { echo "not an executable: $bin" >&2; exit 2; }
done

# One run of the program's first benchmark; prints the value of the counter's column.
measure() {
  "$1" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="$counter" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == want) col = i } next }
                                NR == 2 { if (!col) exit 1; print $col; exit }'
}

declare -a a b
for ((i = 1; i <= rounds; ++i)); do
  a+=("$(measure "$before")")
  b+=("$(measure "$after")")
  printf '\rround %d of %d' "$i" "$rounds" >&2
done
echo >&2

# Best is the largest value for a rate and the smallest for a time.
summary() {
  local name="$1"; shift
  printf '%s\n' "$@" | sort -g |
    awk -v name="$name" -v time="$([ "$counter" = real_time ] && echo 1 || echo 0)" \
      '{ v[NR] = $1 } END { best = time ? v[1] : v[NR]; printf "%-8s %s best %g median %g (%d runs)\n", name, "'"$counter"'", best, v[int((NR + 1) / 2)], NR }'
}
summary before "${a[@]}"
summary after "${b[@]}"
