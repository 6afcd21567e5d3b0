#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run.sh BUILD_DIR SECONDS: runs the fuzz targets side by side, each for SECONDS, seeded with the
# end-to-end inputs; fails on any crash, sanitizer report, leak, time-out or
# broken invariant, and prints how many inputs each target ran. The records
# target takes inputs of up to 2 MiB at any length from the start, with the
# field names as its dictionary, so that fields over 64 KiB and records over
# the bound of 1 MiB are tried.
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each target on its own core, side by side; each says its executions and its time.
fuzz_one() {
  local target=$1 budget=$seconds lengths=(-max_len=4096) start=$SECONDS
  mkdir -p "$work/$target"
  cp "$here"/../tests/cases/*.in "$work/$target/"
  if [ "$target" = fuzz_record_input ]; then
    cp "$here"/../tests/cases/files/*.json "$here"/../tests/cases/files/*.csv "$work/$target/"
    lengths=(-max_len=2097152 -len_control=0 -dict="$here/record_fields.dict")
  fi
  # The C interface's line call is a thin layer over what fuzz_console
  # reaches: a third of the time covers it.
  [ "$target" = fuzz_c_line ] && budget=$(((seconds + 2) / 3))
  "$build/fuzz/$target" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 \
    "${lengths[@]}" -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" \
    >"$work/$target.log" 2>&1 || { tail -50 "$work/$target.log"; return 1; }
  echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" |
    grep -o '[0-9]*$') executions in $((SECONDS - start)) s"
}
pids=()
for target in fuzz_console fuzz_decision fuzz_records fuzz_record_input fuzz_c_line; do
  fuzz_one "$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
