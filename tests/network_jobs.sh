#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# network_jobs.sh TFO MAKE_INVENTORY: the network report of generated
# inventories (names sharing configurations, explicit sides, with traffic
# and without, a longer plan) on one thread and on several, byte for byte
# in every format: standard output, standard error and the status.
set -u
program=$(realpath "$1")
make_inventory=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
runs=0

# names distinct traffic-lines | more options
cases=(
  "3000 250 0|"
  "3000 250 9000|"
  "2000 120 0|--limit 9"
  "1200 60 5000|--limit 3"
)
for row in "${cases[@]}"; do
  read -r names distinct traffic <<<"${row%%|*}"
  read -r -a more <<<"${row#*|}"
  args=(--network inv.txt "${more[@]}")
  if [ "$traffic" -gt 0 ]; then
    python3 "$make_inventory" "$names" "$distinct" "$traffic" >inv.txt
    args+=(--traffic traffic.txt)
  else
    python3 "$make_inventory" "$names" "$distinct" >inv.txt
  fi
  for format in text json csv; do
    "$program" "${args[@]}" --format="$format" >one.out 2>one.err
    echo $? >one.status
    for jobs in 3 4; do
      "$program" "${args[@]}" --format="$format" --jobs "$jobs" >many.out 2>many.err
      echo $? >many.status
      runs=$((runs + 1))
      for stream in out err status; do
        cmp -s "one.$stream" "many.$stream" ||
          { echo "differs ($stream): $row, $format, --jobs $jobs"; failures=$((failures + 1)); }
      done
    done
    # A report that says nothing would agree with itself.
    grep -qE 'greedy sequence|step' one.out || { echo "no greedy steps: $row, $format"; failures=$((failures + 1)); }
  done
done
echo "$runs reports on several threads against one, $failures differ"
[ "$failures" -eq 0 ]
