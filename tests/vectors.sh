#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# vectors.sh PROGRAM [SEEDS]: for every seed of 1 to SEEDS (60, or 300 in
# .ci/run), the reference vectors reach every item that --coverage lists as
# reachable (checked by --coverage on them); for a few, each
# label read as a label (no warning of ignored words), the
# same seed gives the same script, and the JSON form is a first record naming
# the tool and then exactly the records that --format=json gives its lines.
set -u
program=$1
seeds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for seed in 1 2 3 1000; do
  "$program" --vectors --seed "$seed" >"$work/script" || fail "seed $seed: status $?"
  "$program" --vectors --seed "$seed" | cmp -s - "$work/script" || fail "seed $seed: two scripts"
  "$program" --coverage "$work/script" >"$work/report" 2>"$work/messages"
  ! grep -q ': warning: ' "$work/messages" || fail "seed $seed: $(grep -m1 warning "$work/messages")"
  grep -q '^coverage: .* reached, 0 missed;' "$work/report" ||
    fail "seed $seed: $(head -n 1 "$work/report"); $(grep '^missed' "$work/report" | head -n 5)"
  "$program" --vectors --seed "$seed" --format=json >"$work/vectors.json"
  head -n 1 "$work/vectors.json" | grep -q "^{\"tool\":\"tfo\",\"version\":\"[0-9.]*\",\"seed\":$seed,\"lines\":$(wc -l <"$work/script")}\$" ||
    fail "seed $seed: first record $(head -n 1 "$work/vectors.json")"
  "$program" --format=json <"$work/script" 2>/dev/null >"$work/records.json"
  tail -n +2 "$work/vectors.json" | cmp -s - "$work/records.json" || fail "seed $seed: records differ"
done
# Every seed reaches every reachable item, whatever its drawn pool lacks.
missed=$(seq 1 "$seeds" | xargs -P 8 -I{} sh -c '
  "$1" --vectors --seed {} >"$2/seed{}" && "$1" --coverage "$2/seed{}" 2>/dev/null |
    grep -q "^coverage: .* reached, 0 missed;" || echo {}' sh "$program" "$work")
[ -z "$missed" ] || fail "seeds that miss an item: $(echo $missed)"
[ $failures -eq 0 ] && echo "the vectors reach every reachable item, as their records say"
exit $failures
