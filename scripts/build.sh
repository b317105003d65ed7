#!/usr/bin/env bash
# Builds the three layers in order: core for the page (WebAssembly), the ui (which
# embeds it), then the native core tests and benchmarks and the desktop host
# (which embeds the ui).
set -euo pipefail
cd "$(dirname "$0")/.."

export NODE_PATH=/usr/share/nodejs  # Emscripten's optimizer needs Debian's acorn
TIPO=${VORA_BUILD_TYPE:-RelWithDebInfo}
WERROR=OFF
[ "${CI:-}" = true ] && WERROR=ON

emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORA_WERROR=$WERROR >/dev/null
cmake --build build/wasm

(cd ui && npm run --silent build)

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE="$TIPO" -DVORA_WERROR=$WERROR -DVORA_HOST=ON >/dev/null
cmake --build build/native
