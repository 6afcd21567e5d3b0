#!/usr/bin/env bash
# build.sh: compiles the tfo library to WebAssembly with emscripten and puts
# the page, a folder of static files, in web/dist.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian's emscripten finds Debian's acorn there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$here/dist"
emcc -std=c++20 -O2 -Wall -Wextra -Werror -I"$here/../src" \
  "$here/../src/tfo_main.cpp" "$here/../src/tfo_decision.cpp" "$here/../src/oacs.cpp" \
  "$here/../src/trace.cpp" "$here/tfo_web.cpp" \
  -sMODULARIZE -sEXPORT_NAME=createTfo -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS=_tfo_decide,_tfo_matrix -sEXPORTED_RUNTIME_METHODS=cwrap \
  -o "$here/dist/tfo.js"
cp "$here/index.html" "$here/app.js" "$here/style.css" "$here/dist/"
echo "built $here/dist"
