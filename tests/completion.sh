#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# completion.sh SCRIPT: the bash completion offers options, format values,
# codec types after --list and --matrix, and files elsewhere.
set -u
source "$1"
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/cases.txt"
expect() { # the words typed (the last one being completed), then the reply
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _tfo
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' completes to '$got', not '$want'"
    failures=$((failures + 1))
  fi
}
expect "tfo --ba" "--batch"
expect "tfo --f" "--format="
expect "tfo --format=j" "--format=json"
expect "tfo --format " "text csv json"
expect "tfo --list UMTS_AMR-" "UMTS_AMR-WB"
expect "tfo --list=GSM_E" "--list=GSM_EFR"
expect "tfo --matrix FR_AMR OHR" "OHR_AMR OHR_AMR-WB"
expect "tfo --matrix HR" "HR_AMR"
expect "tfo-explain --no" "--no-history"
expect "tfo --sug" "--suggest"
expect "tfo --suggest=d" "--suggest=distant"
expect "tfo --li" "--list --limit="
expect "tfo $work/cas" "$work/cases.txt"
[ $failures -eq 0 ] && echo "completion offers what it should"
exit $failures
