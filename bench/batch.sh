#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# batch.sh [PROGRAM]: times the tool on a script of a million input lines
# against the floors of moving its output with cat (through a pipe, and to
# /dev/null), then each shape of input line and the record formats against
# that script, start-up against `true`, peak memory from 10^4 to 10^7 lines,
# heap allocations and instructions per line.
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
# The median time in nanoseconds of a shell command, over the runs.
timed() {
  local i start
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    bash -c "$1"
    echo $(($(now) - start)) >>"$work/times"
  done
  median <"$work/times"
}
# Two commands in turn, A B A B ..., each one's median: "A B".
paired() {
  local i start
  : >"$work/a"
  : >"$work/b"
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    bash -c "$1"
    echo $(($(now) - start)) >>"$work/a"
    start=$(now)
    bash -c "$2"
    echo $(($(now) - start)) >>"$work/b"
  done
  echo "$(median <"$work/a") $(median <"$work/b")"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f ms", t / 1e6 }'; }

read -r tool floor < <(paired "'$program' <'$work/script' 2>/dev/null | cat >/dev/null" \
  "cat '$work/out' | cat >/dev/null")
echo "through a pipe:  tool $(ms "$tool"), cat of its output $(ms "$floor"), ratio $(ratio "$tool" "$floor")"
read -r tool floor < <(paired "'$program' <'$work/script' >/dev/null 2>&1" "cat '$work/out' >/dev/null")
echo "to /dev/null:    tool $(ms "$tool"), cat of its output $(ms "$floor"), ratio $(ratio "$tool" "$floor")"
mixed=$tool

# Each shape of line, 200,000 of them, to /dev/null: time per line against
# the mixed script's, the two run in turn.
head -n 200000 "$work/script" >"$work/mixed"
shape() { # name, then an awk program printing one line for i
  awk -v n=200000 "BEGIN { for (i = 0; i < n; i++) $2 }" >"$work/shape"
  local t m
  read -r t m < <(paired "'$program' <'$work/shape' >/dev/null 2>&1" \
    "'$program' <'$work/mixed' >/dev/null 2>&1")
  awk -v name="$1" -v t="$t" -v m="$m" 'BEGIN {
    printf "  %-22s %6.0f ns a line, %.2f of the mixed script\n", name, t / 200000, t / m }'
}
echo "each shape to /dev/null (mixed script: $(awk -v m="$mixed" 'BEGIN { printf "%.0f", m / 1e6 }') ns a line):"
shape "four items" 'print "FR_AMR " (i % 16) " HR_AMR " (i % 6)'
shape "seven items" 'print "UMTS_AMR_2 " (i % 16) " HR_AMR ---x-x-x --xxxxxx 3 n"'
shape "ten items" 'print "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 " (i % 2 ? "y" : "n")'
shape "refused" 'print (i % 2 ? "FR_AMR 16 FR_AMR 1" : "hello world")'
shape "comments, echoed" 'print "; comment " i " of a script that documents its cases"'
shape "300-byte lines" 'printf "FR_AMR 11 FR_AMR 13 %0280d\n", i'
shape "long runs of blanks" 'printf "FR_AMR%200s11%30sFR_AMR%10s13\n", "", "", ""'

# The records: time per output byte against the text's.
text_bytes=$(wc -c <"$work/out")
for format in csv json; do
  "$program" --format=$format <"$work/script" >"$work/records" 2>/dev/null
  bytes=$(wc -c <"$work/records")
  t=$(timed "'$program' --format=$format <'$work/script' >/dev/null 2>&1")
  awk -v f="$format" -v t="$t" -v b="$bytes" -v m="$mixed" -v tb="$text_bytes" 'BEGIN {
    printf "--format=%-4s %d bytes, %.2f ns a byte, %.2f of the text per byte\n", f, b, t / b, (t / b) / (m / tb) }'
done

# Start-up and end of a run with no input: help text, prompt, banner.
runs=21
read -r empty nothing < <(paired "'$program' </dev/null >/dev/null" "true")
echo "empty input: $(awk -v t="$empty" 'BEGIN { printf "%.2f ms", t / 1e6 }'), \`true\` $(awk -v t="$nothing" 'BEGIN { printf "%.2f ms", t / 1e6 }')"

for lines in 10000 100000 1000000 10000000; do
  # 10^7 lines are the million-line script ten times over (without its
  # closing "e"), streamed.
  if [ "$lines" -le 1000000 ]; then
    peak=$(script "$lines" | /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -n 1)
  else
    peak=$({ for i in 1 2 3 4 5 6 7 8 9 10; do sed '$d' "$work/script"; done; echo e; } |
      /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -n 1)
  fi
  echo "peak resident memory, $lines lines: $peak KiB"
done

allocations() {
  script "$1" >"$work/small"
  valgrind --tool=memcheck "$program" <"$work/small" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,
}
echo "heap allocations: $(allocations 1000) for 1,000 lines, $(allocations 100000) for 100,000 lines"

instructions() { # the lines fed, or empty input
  if [ "$1" -gt 0 ]; then script "$1" >"$work/small"; else : >"$work/small"; fi
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$program" \
    <"$work/small" >/dev/null 2>"$work/callgrind.log"
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/callgrind.log"
}
start=$(instructions 0)
total=$(instructions 100000)
awk -v n="$total" -v s="$start" 'BEGIN {
  printf "instructions per input line: %.0f (callgrind, 100,000 lines, start-up of %d left out)\n", (n - s) / 100000, s }'
