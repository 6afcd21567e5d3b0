#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# exports.sh LIBRARY MAJOR: the shared library's SONAME is libtfo-c.so.MAJOR
# and it exports the tfo_ names alone (beside its version node TFO_C_MAJOR):
# nothing of the C++ inside, nor of the C++ runtime.
set -eu
soname=$(objdump -p "$1" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libtfo-c.so.$2" ] || { echo "SONAME $soname, not libtfo-c.so.$2"; exit 1; }
others=$(nm -D --defined-only "$1" | awk '{ print $NF }' | sed 's/@.*//' |
  grep -v -e '^tfo_[a-z_]*$' -e "^TFO_C_$2\$" || true)
[ -z "$others" ] || { echo "exported besides the tfo_ names:"; echo "$others"; exit 1; }
echo "$soname exports $(nm -D --defined-only "$1" | grep -c ' T tfo_') tfo_ functions and nothing else"
