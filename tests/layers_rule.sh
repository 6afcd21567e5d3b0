#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# layers_rule.sh ROOT: .ci/layers.py passes on the tree, and fails on a copy
# of it where a writer of records includes a header of read/ again, for each
# such writer in turn.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/.ci/layers.py" >/dev/null || { echo "layers.py fails on the tree"; exit 1; }
mkdir -p "$work/.ci"
cp "$root/.ci/layers.py" "$work/.ci/"
failed=0
for writer in records.h records.cpp record_pieces.cpp suggestion_output.cpp; do
  rm -rf "$work/src" "$work/web" "$work/python"
  cp -r "$root/src" "$root/web" "$root/python" "$work/"
  sed -i '0,/^#include "print\//s||#include "read/reader.h"\n&|' "$work/src/print/$writer"
  if out=$(python3 "$work/.ci/layers.py"); then
    echo "layers.py passes with read/reader.h included by src/print/$writer"
    failed=1
  elif ! grep -q "src/print/$writer includes read/reader.h" <<<"$out"; then
    echo "layers.py fails for another reason: $out"
    failed=1
  fi
done
exit $failed
