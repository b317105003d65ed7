#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages (only the
# missing ones) and the ui's npm packages. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

PAQUETES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev libcups2-dev cups cups-client cups-filters xdotool qt6-webchannel-dev libqt6webenginecore6-bin libsqlite3-dev libssl-dev zlib1g-dev qt6-translations-l10n
  emscripten rapidjson-dev libfmt-dev libfast-float-dev libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev clang-format-14
  chromium chromium-l10n zbar-tools xvfb xauth fonts-noto-color-emoji fonts-liberation poppler-utils python3
  g++-mingw-w64-x86-64-posix wine64
  libpq-dev postgresql openssl
)
# The ui's tools need Node.js 20 or newer; use the machine's own when it has one.
command -v node >/dev/null && command -v npm >/dev/null || PAQUETES+=(nodejs npm)

faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
if ((${#faltan[@]})); then
  echo "Instalando paquetes: ${faltan[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${faltan[@]}" >/dev/null
fi

# The ui's packages, exactly as locked.
if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
