#!/usr/bin/env bash
# Builds core's tests and the host's system seam as Windows programs (mingw-w64)
# and runs them under Wine. The Wine prefix lives in the build folder, so a clean
# clone starts from nothing and the user's own ~/.wine is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."

WERROR=OFF
[ "${CI:-}" = true ] && WERROR=ON
WINE=/usr/lib/wine/wine64
# -O2: GCC 12 at -O3 warns falsely (-Wrestrict) inside std::string's operator+.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DVORA_WERROR=$WERROR -DVORA_HOST=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR=$WINE >/dev/null
cmake --build build/windows

export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$WINE" wineboot -i >/dev/null 2>&1 || true  # it complains of the 32-bit half it lacks
  # No display: Wine's null driver still gives windows their messages. The server
  # restarts so that the desktop wineboot left (made without a driver) is not reused.
  "$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
fi
ctest --test-dir build/windows --output-on-failure -j2
/usr/lib/wine/wineserver -k 2>/dev/null || true  # no server left behind
