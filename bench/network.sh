#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# network.sh [PROGRAM] [BEFORE] [RUNS]: the wall time of tfo --network, its
# change search the most of it, on generated inventories (make_inventory.py):
# 10,000 names over 200, 400, 800 and 1,600 distinct configurations, the
# first also with 30,000 lines of traffic, and 50,000 names over 1,000;
# each with --jobs 1 and --jobs 4, the median of RUNS runs (5). With BEFORE
# (another build), its runs are paired with PROGRAM's, one after the other.
# Every report must be the same byte for byte: on one thread and on four,
# and against BEFORE's (the text report of each run; with BEFORE, JSON and
# CSV too, once for each inventory, apart from the times); the status is 1
# where any differs.
# Needs bash, python3 and coreutils.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/tfo}")
before=${2:+$(realpath "$2")}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds of one run; its text report's digest added to digests.
timed() {
  local start=$EPOCHREALTIME
  "$@" >report.txt 2>/dev/null
  local end=$EPOCHREALTIME
  md5sum <report.txt >>digests
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# How many of JSON and CSV give more than one report: on one thread, on
# four, and BEFORE's.
formats() {
  local format differ=0
  for format in json csv; do
    digests=$({
      "$program" "$@" --format="$format" --jobs 1 2>/dev/null | md5sum
      "$program" "$@" --format="$format" --jobs 4 2>/dev/null | md5sum
      [ -z "$before" ] || "$before" "$@" --format="$format" 2>/dev/null | md5sum
    } | sort -u | wc -l)
    [ "$digests" = 1 ] || differ=$((differ + 1))
  done
  echo "$differ"
}

status=0
printf '%-34s %4s %9s %9s %7s  %s\n' inventory jobs "time (s)" "before" "ratio" reports
# names distinct traffic-lines
for row in "10000 200 0" "10000 200 30000" "10000 400 0" "10000 800 0" "10000 1600 0" \
  "50000 1000 0"; do
  read -r names distinct traffic <<<"$row"
  args=(--network inv.txt)
  if [ "$traffic" -gt 0 ]; then
    python3 "$here/make_inventory.py" "$names" "$distinct" "$traffic" >inv.txt
    args+=(--traffic traffic.txt)
    what="$names over $distinct, $traffic traffic lines"
  else
    python3 "$here/make_inventory.py" "$names" "$distinct" >inv.txt
    what="$names over $distinct"
  fi
  : >digests
  for jobs in 1 4; do
    : >after.times
    : >before.times
    for ((run = 0; run < runs; ++run)); do
      timed "$program" "${args[@]}" --jobs "$jobs" >>after.times
      [ -n "$before" ] && timed "$before" "${args[@]}" --jobs "$jobs" >>before.times
    done
    after=$(median <after.times)
    if [ -n "$before" ]; then
      then_=$(median <before.times)
      ratio=$(awk -v a="$after" -v b="$then_" 'BEGIN { printf "%.1f", b / a }')
    else
      then_=- ratio=-
    fi
    printf '%-34s %4s %9s %9s %7s' "$what" "$jobs" "$after" "$then_" "$ratio"
    if [ "$jobs" = 4 ]; then
      same=$(sort -u digests | wc -l)
      differ=0
      [ -z "$before" ] || differ=$(formats "${args[@]}")
      if [ "$same" = 1 ] && [ "$differ" = 0 ]; then
        echo "  identical"
      else
        echo "  DIFFER"
        status=1
      fi
    else
      echo
    fi
  done
done
exit $status
