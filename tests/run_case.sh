#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run_case.sh PROGRAM CASE: feeds CASE.in to PROGRAM and compares its standard
# output, standard error and exit status with CASE.out, CASE.err and CASE.status
# (0 when absent) byte for byte. With CASE.args, PROGRAM gets those arguments,
# one a line, and runs in the folder of the case, so that they can name files
# beside it. With CASE.merged, also runs it with both streams into one file and
# compares that. TFO_WRAPPER, when set, is a command put in front of PROGRAM (a
# memory checker, say).
set -u
program=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

program=$(realpath "$program")
case=$(realpath "$case")
cd "$(dirname "$case")"
arguments=()
if [ -f "$case.args" ]; then mapfile -t arguments <"$case.args"; fi

${TFO_WRAPPER:-} "$program" "${arguments[@]}" <"$case.in" >"$work/out" 2>"$work/err"
status=$?
expected_status=0
[ -f "$case.status" ] && expected_status=$(cat "$case.status")

compare() { # what expected actual
  if ! cmp -s "$2" "$3"; then
    echo "$1 differs from $2:"
    diff <(od -c "$2") <(od -c "$3") | head -40
    failed=1
  fi
}
compare "standard output" "$case.out" "$work/out"
compare "standard error" "$case.err" "$work/err"
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -f "$case.merged" ]; then
  ${TFO_WRAPPER:-} "$program" "${arguments[@]}" <"$case.in" >"$work/merged" 2>&1
  compare "merged output" "$case.merged" "$work/merged"
fi
exit $failed
