#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# build.sh: compiles the tfo library to WebAssembly with emscripten, through
# the project's own CMake build, and puts the page, a folder of static files,
# in web/dist.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TFO_WEB_BUILD:-$here/../build-web}
# Debian's emscripten finds Debian's acorn there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$here/.." -B "$build" -G Ninja -DTFO_TESTS=OFF -DTFO_WERROR=ON >/dev/null
cmake --build "$build" --target tfo_web
rm -rf "$here/dist"
mkdir -p "$here/dist"
cp "$build/web/tfo.js" "$build/web/tfo.wasm" "$here/index.html" "$here"/*.js "$here/style.css" \
  "$here/favicon.svg" "$here/dist/"
# The colours and the kinds' shapes, from the palette the Python package shares.
node "$here/palette.mjs" "$here/palette.json" "$here/dist"
echo "built $here/dist"
