#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# names_shown.sh TFO TFO-EXPLAIN: a file name from outside, with an escape
# sequence, a bell, a CR, a DEL or a byte that is no UTF-8 in it, reaches
# messages and headers in every mode as --batch writes it: each control
# character as '?', the other bytes as they are. No control character but
# tab and line end reaches a terminal from any mode; records keep the name
# as it is, in their own escaping.
set -u
program=$(realpath "$1")
explain=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

# A control character but tab, line end or (in CSV records) CR.
has_control() { LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$1"; }

# name | what it is shown as
cases=(
  $'ev\e]0;X\a.txt|ev?]0;X?.txt'
  $'bell\a.txt|bell?.txt'
  $'cr\r.txt|cr?.txt'
  $'del\x7f.txt|del?.txt'
  $'latin\xe9.txt|latin\xe9.txt'
)
# The modes over a script: the arguments, and whether standard output is text.
modes=(
  "--batch|text" "--batch --summary|text" "--batch --strict|text" "--suggest|text" "--coverage|text"
  "--suggest --format=json|records" "--format=json|records" "--format=csv|records"
)

for row in "${cases[@]}"; do
  name=${row%%|*}
  shown=${row#*|}
  printf 'FR_AMR 99 HR_AMR 10\nFR_AMR 12 HR_AMR 10 spare\ne\nmore\n' >"$name"
  for mode in "${modes[@]}"; do
    read -ra arguments <<<"${mode%%|*}"
    "$program" "${arguments[@]}" "$name" >out 2>err
    has_control err && fail "$mode on $shown: a control character on standard error"
    LC_ALL=C grep -qF "$shown:1: " err || fail "$mode on $shown: the message does not name $shown"
    if [ "${mode#*|}" = text ]; then
      has_control out && fail "$mode on $shown: a control character on standard output"
    elif [ "${arguments[-1]}" = --format=json ]; then
      NAME="$name" python3 -c 'import json, os, sys
given = os.environb[b"NAME"].decode("utf-8", "replace")
sys.exit(json.loads(open("out", "rb").readline())["source"] != given)' ||
        fail "$mode on $shown: the record's source is not the name"
    fi
  done
  "$explain" --batch "$name" >out 2>err
  { has_control out || has_control err; } && fail "tfo-explain on $shown: a control character"
  LC_ALL=C grep -qF "$shown:1: " err || fail "tfo-explain on $shown: the message does not name $shown"
  # A file that cannot be read, by the console and by the network.
  "$program" --batch "missing-$name" >out 2>err
  LC_ALL=C grep -qF "missing-$shown: " err || fail "an unread file $shown is not named so"
  "$program" --network "missing-$name" >out 2>err
  LC_ALL=C grep -qF "missing-$shown: " err || fail "an unread inventory $shown is not named so"
  has_control err && fail "an unread inventory $shown: a control character"
  # An inventory and a traffic file so named, each with a bad line.
  printf 'name,type,number,acs,scs,macs,om,calls\nbad name,FR_AMR,12,,,,,1\nok,FR_AMR,12,,,,,2\n' >"$name"
  printf 'local,distant,calls\nok,nobody,1\n' >"t-$name"
  "$program" --network "$name" --traffic "t-$name" >out 2>err
  { has_control out || has_control err; } && fail "--network on $shown: a control character"
  LC_ALL=C grep -qF "$shown:2: error: " err || fail "--network on $shown: its message does not name $shown"
  LC_ALL=C grep -qF "t-$shown:2: error: " err || fail "--traffic on $shown: its message does not name $shown"
  LC_ALL=C grep -qF "network $shown: " out || fail "--network on $shown: its header does not name $shown"
done
[ "$failures" = 0 ] && echo "names shown as --batch shows them in every mode"
exit $((failures != 0))
