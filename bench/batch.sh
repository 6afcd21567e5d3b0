#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# batch.sh [PROGRAM]: times the tool on a script of a million input lines
# against the floor of moving its output through a pipe with cat, and reports
# peak memory, heap allocations and instructions per line.
# Needs awk, GNU time (/usr/bin/time) and valgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/tfo}")
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script() { awk -v lines="$1" -f "$here/make_script.awk"; }
script 1000000 >"$work/script"
"$program" <"$work/script" >"$work/out" 2>/dev/null
echo "script: $(wc -l <"$work/script") lines, $(wc -c <"$work/script") bytes in; $(wc -c <"$work/out") bytes out"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The tool and the cat floor, alternating, each into a pipe read by cat.
: >"$work/tool.times"
: >"$work/cat.times"
for ((i = 0; i < runs; i++)); do
  start=$(now)
  "$program" <"$work/script" 2>/dev/null | cat >/dev/null
  echo $(( $(now) - start )) >>"$work/tool.times"
  start=$(now)
  cat "$work/out" | cat >/dev/null
  echo $(( $(now) - start )) >>"$work/cat.times"
done
tool=$(median <"$work/tool.times")
floor=$(median <"$work/cat.times")
awk -v t="$tool" -v c="$floor" 'BEGIN {
  printf "tool through a pipe: %.1f ms (median of runs)\n", t / 1e6
  printf "cat of its output:   %.1f ms\n", c / 1e6
  printf "ratio:               %.2f\n", t / c }'

# Start-up and end of a run with no input: help text, prompt, banner.
: >"$work/empty.times"
for ((i = 0; i < 21; i++)); do
  start=$(now)
  "$program" </dev/null >/dev/null
  echo $(( $(now) - start )) >>"$work/empty.times"
done
awk -v t="$(median <"$work/empty.times")" 'BEGIN { printf "empty input:         %.2f ms\n", t / 1e6 }'

peak=$(/usr/bin/time -f %M "$program" <"$work/script" 2>&1 >/dev/null | tail -n 1)
echo "peak resident memory: $peak KiB"

allocations() {
  script "$1" >"$work/small"
  valgrind --tool=memcheck "$program" <"$work/small" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,
}
echo "heap allocations: $(allocations 1000) for 1,000 lines, $(allocations 100000) for 100,000 lines"

script 10000 >"$work/small"
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$program" \
  <"$work/small" >/dev/null 2>"$work/callgrind.log"
total=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/callgrind.log")
awk -v n="$total" 'BEGIN { printf "instructions per input line: %.0f (callgrind, 10,000 lines)\n", n / 10000 }'
