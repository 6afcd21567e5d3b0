#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# records.sh [PROGRAM] [LINES]: the instructions (callgrind, the start-up of
# each run apart) of reading records against writing them, and of refused
# lines against accepted ones, on the benchmark script (100,000 lines).
#   records in:  --input-format=F --format=F R, where R is what --format=F
#                wrote of the script, against that run, a record each
#                (JSON and CSV; the aim: at most 1.5 times);
#   refusals:    the script's refused lines alone against its accepted lines
#                alone, a line each (--batch and JSON; the aim: at most 1.2).
# Needs awk, python3 and valgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/tfo}")
lines=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v lines="$lines" -f "$here/make_script.awk" >script
# The instructions of a run, less those of the same run on empty input.
instructions() { # ARGUMENTS... (the last one the input file)
  local args=("$@") input=${!#}
  unset 'args[${#args[@]}-1]'
  local run empty
  valgrind --tool=callgrind --callgrind-out-file=run.out "$program" "${args[@]}" "$input" \
    >/dev/null 2>run.log
  valgrind --tool=callgrind --callgrind-out-file=empty.out "$program" "${args[@]}" /dev/null \
    >/dev/null 2>empty.log
  run=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' run.log)
  empty=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' empty.log)
  echo $((run - empty))
}
each() { awk -v n="$1" -v d="$2" 'BEGIN { printf "%.0f", n / d }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

for form in json csv; do
  "$program" --format="$form" script >"records.$form" 2>/dev/null
  count=$("$program" --format=json script 2>/dev/null | wc -l)
  out=$(each "$(instructions --format="$form" script)" "$count")
  in=$(each "$(instructions --input-format="$form" --format="$form" "records.$form")" "$count")
  echo "records in, $form: $in instructions a record against $out for writing them," \
    "$(ratio "$in" "$out") times ($count records; the aim: 1.5)"
done

# The script's lines, accepted and refused apart, as the tool's records say.
"$program" --format=json script 2>/dev/null | python3 -c '
import json, sys
lines = [json.loads(line) for line in sys.stdin]
for name, accepted in (("accepted", True), ("refused", False)):
    with open(name, "w") as out:
        out.writelines(r["input"] + "\n" for r in lines if r["accepted"] is accepted)'
for mode in --batch --format=json; do
  accepted=$(each "$(instructions "$mode" accepted)" "$(wc -l <accepted)")
  refused=$(each "$(instructions "$mode" refused)" "$(wc -l <refused)")
  echo "$mode: $refused instructions a refused line against $accepted an accepted one," \
    "$(ratio "$refused" "$accepted") times ($(wc -l <refused) and $(wc -l <accepted) lines; the aim: 1.2)"
done
