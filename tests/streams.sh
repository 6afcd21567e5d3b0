#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# streams.sh PROGRAM [EXPLAIN]: how the tool behaves at the edges of its streams —
# a prompt shown before it waits, closed or unreadable input, output and
# messages that cannot be written, a reader that goes away, a very long line,
# and the size of a pipe on standard output.
set -u
program=$1
explain=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"; kill $(jobs -p) 2>/dev/null' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prompt=' 
Your input, please; (e=exit h=help ;=comment):'

# The prompt is on the pipe before the tool waits for its first line.
coproc TFO { "$program" 2>&1; }
# bash unsets TFO_PID once it has reaped the co-process, which may be before
# the wait below: keep it while it is certainly set.
tfo_pid=$TFO_PID
seen=""
while IFS= read -r -t 5 line <&"${TFO[0]}"; do
  case $line in "Your input, please;"*) seen=yes; break ;; esac
done
[ -n "$seen" ] || fail "no prompt before the first read"
echo "GSM_EFR 1 GSM_EFR 1" >&"${TFO[1]}"
verdict=""
while IFS= read -r -t 5 line <&"${TFO[0]}"; do
  case $line in "==> "*) verdict=$line; break ;; esac
done
[ "$verdict" = "==> Immediate TFO" ] || fail "no verdict for a line sent after the prompt: '$verdict'"
exec {TFO[1]}>&-
wait "$tfo_pid" || fail "interactive run ended with status $?"

# Closed standard input ends the run as end of input does; input that cannot
# be read ends it too, but is reported, with a failing status.
for how in closed directory; do
  if [ $how = closed ]; then
    "$program" <&- >"$work/out" 2>"$work/err"
  else
    "$program" <"$work" >"$work/out" 2>"$work/err"
  fi
  status=$?
  tail -n 5 "$work/out" | head -n 2 | grep -q "Your input, please;" || fail "$how input: no prompt"
  tail -n 2 "$work/out" | head -n 1 | grep -q "^Exiting TFO Morvandelix" || fail "$how input: no banner"
  if [ $how = closed ]; then
    [ $status -eq 0 ] || fail "closed input: status $status"
    [ -s "$work/err" ] && fail "closed input: wrote to standard error"
  else
    [ $status -eq 74 ] || fail "directory input: status $status"
    [ "$(cat "$work/err")" = "tfo: cannot read standard input: Is a directory" ] ||
      fail "directory input: message '$(cat "$work/err")'"
  fi
done

# Standard error that cannot be written makes the status fail too.
echo "bad line" | "$program" >/dev/null 2>/dev/full
status=$?
[ $status -eq 74 ] || fail "standard error on /dev/full: status $status"

# So do the messages of a network's bad lines (74, above the 65 of bad lines)
# and of a bad command line (above 64): the largest status wins.
echo "bad line" | "$program" --network - >/dev/null 2>/dev/full
status=$?
[ $status -eq 74 ] || fail "a network's messages on /dev/full: status $status"
"$program" --no-such-option 2>/dev/full
status=$?
[ $status -eq 74 ] || fail "a usage message on /dev/full: status $status"

# An inventory that opens but cannot be read is a read error (74), as a
# script's file is; one that cannot be opened is 66.
"$program" --network "$work" >/dev/null 2>"$work/err"
status=$?
[ $status -eq 74 ] && [ "$(cat "$work/err")" = "tfo: cannot read $work: Is a directory" ] ||
  fail "an inventory that is a directory: status $status, '$(cat "$work/err")'"
"$program" --network "$work/none" >/dev/null 2>"$work/err"
status=$?
[ $status -eq 66 ] && [ "$(cat "$work/err")" = "tfo: $work/none: No such file or directory" ] ||
  fail "an inventory that is not there: status $status, '$(cat "$work/err")'"

# Output that cannot be written is reported, with a failing status.
"$program" </dev/null >/dev/full 2>"$work/err"
status=$?
[ $status -ne 0 ] || fail "/dev/full: status 0"
[ "$(cat "$work/err")" = "tfo: cannot write standard output: No space left on device" ] ||
  fail "/dev/full: message '$(cat "$work/err")'"
# tfo-explain names itself there too.
if [ -n "$explain" ]; then
  "$explain" </dev/null >/dev/full 2>"$work/err"
  [ "$(cat "$work/err")" = "tfo-explain: cannot write standard output: No space left on device" ] ||
    fail "tfo-explain on /dev/full: message '$(cat "$work/err")'"
fi

# A reader that goes away ends the tool promptly and quietly.
yes "FR_AMR 11 FR_AMR 13" | head -n 200000 >"$work/big"
start=$(date +%s)
"$program" <"$work/big" 2>"$work/err" | head -n 1 >/dev/null
[ $(( $(date +%s) - start )) -le 5 ] || fail "closed pipe: the tool kept running"
[ -s "$work/err" ] && fail "closed pipe: wrote '$(cat "$work/err")'"

# Messages made before a reader goes away still reach standard error: each
# block of output waits for the messages before it.
{ echo "bad"; yes "FR_AMR 11 FR_AMR 13" | head -n 100000; } >"$work/mixed"
"$program" --batch "$work/mixed" 2>"$work/err" | head -n 1 >/dev/null
grep -q ':1: ERROR!' "$work/err" || fail "closed pipe: the message made before it was lost"

# Standard input open for writing only is a read error; a closed one is no input.
"$program" --batch 0>"$work/written" 2>"$work/err"
status=$?
[ $status -eq 74 ] || fail "write-only standard input: status $status"
grep -q '^tfo: cannot read standard input: ' "$work/err" || fail "write-only: '$(cat "$work/err")'"
"$program" --batch <&- 2>"$work/err"
[ $? -eq 0 ] && [ ! -s "$work/err" ] || fail "closed standard input: '$(cat "$work/err")'"
# A file opened on the descriptor of a closed standard input is named as itself.
"$program" --batch "$work" <&- 2>"$work/err"
grep -q "^tfo: cannot read $work: Is a directory" "$work/err" || fail "file on descriptor 0: '$(cat "$work/err")'"

# A 10 MB line without a line end is read 254 characters at a time, each
# piece refused on its own; nothing is lost or added.
size=$((10 * 1024 * 1024))
head -c $size /dev/zero | tr '\0' 'x' >"$work/line"
"$program" <"$work/line" >"$work/out" 2>"$work/err"
status=$?
pieces=$(( (size + 253) / 254 ))
[ $status -eq 0 ] || fail "long line: status $status"
[ "$(grep -c "Your input, please;" "$work/out")" -eq $((pieces + 1)) ] || fail "long line: prompts"
[ "$(grep -c "not supported by this program" "$work/err")" -eq $pieces ] || fail "long line: messages"

# A pipe on standard output is widened, to 256 KiB and no more: its pages
# count against its user's budget.
if command -v python3 >/dev/null; then
  pipe=$(python3 -c 'import fcntl, os, subprocess, sys
r, w = os.pipe()
before = fcntl.fcntl(w, 1032)  # F_GETPIPE_SZ
subprocess.run([sys.argv[1], "--line", "FR_AMR 1 FR_AMR 1"], stdout=w, check=True)
print(before, fcntl.fcntl(w, 1032))' "$program")
  [ "$pipe" = "65536 262144" ] || fail "pipe sizes before and after a run: $pipe"
fi

# 'e' with input left after it, for --strict: known at once of a regular file
# and of what has arrived in a pipe; what a pipe brings later is not waited for.
printf 'e\nbad\n' >"$work/left"
"$program" --batch --strict "$work/left" >/dev/null 2>"$work/err"
status=$?
[ $status -eq 65 ] && grep -q "'e' ends the run" "$work/err" || fail "e in a file: status $status"
printf 'e\nbad\n' | "$program" --batch --strict >/dev/null 2>&1
status=$?
[ $status -eq 65 ] || fail "e in a pipe with the rest arrived: status $status"
(printf 'e\n'; sleep 0.3; printf 'bad\n') | "$program" --batch --strict >/dev/null 2>"$work/err"
status=$?
[ $status -eq 0 ] && [ ! -s "$work/err" ] || fail "e in a pipe, the rest later: status $status"

[ $failures -eq 0 ] && echo "all stream checks passed"
exit $failures
