#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run.sh BUILD_DIR SECONDS: runs each fuzz target for SECONDS, the console
# target seeded with the end-to-end inputs; fails on any crash, sanitizer
# report, leak or time-out, and prints how many inputs each target ran.
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in fuzz_console fuzz_decision fuzz_records; do
  mkdir -p "$work/$target"
  cp "$here"/../tests/cases/*.in "$work/$target/"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/" "$work/$target" \
    >"$work/$target.log" 2>&1 || { tail -50 "$work/$target.log"; exit 1; }
  echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$') executions"
done
