#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# refused_options.sh PROGRAM: each command line of the table is refused
# before anything runs: nothing read, nothing on standard output, its one
# line on standard error, and status 64. A row is the message, then the
# arguments, separated by '|'.
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
: >empty
failures=0
rows=(
  "--line goes without files|--line|FR_AMR 1 FR_AMR 1|a.txt"
  "unknown codec type 'BOGUS'|--list|BOGUS"
  "--list and --matrix read no files|--list|FR_AMR|first.txt"
  "unknown codec type 'HR_AMRR' (did you mean HR_AMR?)|--matrix|FR_AMR|HR_AMRR"
  "option '--matrix' needs two codec types|--matrix|FR_AMR"
  "unknown option '--formatt' (did you mean --format?)|--formatt=json"
  "unknown format 'xml': text, csv or json|--format=xml"
  "option '--format' needs a value|--format"
  "unknown option '--bogus'|--bogus"
  "option '--strict' takes no value|--strict=yes"
  "--seed needs --vectors|--seed|3"
  "--vectors reads no files|--vectors|file.txt"
  "--traffic needs --network|--traffic|calls.txt"
  "--jobs needs --network|--jobs|4"
  "the jobs '0' are not a number from 1 to 256|--network|inv.txt|--jobs|0"
  "--network reads its inventory and no other file|--network|inv.txt|other.txt"
  "--network goes alone|--network|inv.txt|--matrix|FR_AMR|FR_AMR"
  "--limit needs --suggest or --network|--limit|3"
  "--fail-on and --summary go with lines to read, not --network, --list, --matrix or --vectors|--network|inv.txt|--fail-on=not_possible"
  "--fail-on and --summary go with lines to read, not --network, --list, --matrix or --vectors|--summary|--matrix|FR_AMR|HR_AMR"
  "--fail-on and --summary go with lines to read, not --network, --list, --matrix or --vectors|--vectors|--fail-on=refused"
)
for row in "${rows[@]}"; do
  IFS='|' read -r -a fields <<<"$row"
  message=${fields[0]}
  arguments=("${fields[@]:1}")
  "$program" "${arguments[@]}" <empty >out 2>err
  status=$?
  expected="tfo: $message (see 'tfo --help')"
  if [ "$status" != 64 ] || [ -s out ] || [ "$(cat err)" != "$expected" ] || [ "$(wc -l <err)" != 1 ]; then
    echo "FAIL: ${arguments[*]}: status $status, stdout $(wc -c <out) bytes, stderr $(cat -A err)"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "every refused command line: one line, status 64"
exit $failures
