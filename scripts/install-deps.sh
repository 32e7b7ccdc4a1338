#!/usr/bin/env bash
# Installs the Debian packages Blockmerge needs to build, run and test.
# Does nothing when everything is already there.
#   scripts/install-deps.sh [--web]
# --web adds the browser build's toolchain: emscripten (its JavaScript tools need node-acorn),
# what scripts/web/build-deps.sh needs to fetch and build Debian's sources (dpkg-dev, tcl),
# python3-fonttools for cutting the fonts, and chromium for the browser tests.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig1-dev libfreetype-dev libharfbuzz-dev fonts-wqy-microhei fonts-comfortaa
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3 tzdata clang-format vorbis-tools
  libegl-mesa0 libgl1-mesa-dri
)
WEB_PACKAGES=(emscripten node-acorn dpkg-dev xz-utils tcl python3-fonttools
  # the browser tests: Debian's chromium, driven from node
  chromium nodejs openssl)

for arg in "$@"; do
  case "$arg" in
    --web)
      PACKAGES+=("${WEB_PACKAGES[@]}")
      # A node from elsewhere brings its own npm; Debian's goes with Debian's node.
      command -v npm >/dev/null || PACKAGES+=(npm)
      ;;
    *) echo "install-deps.sh: unknown argument: $arg (usage: install-deps.sh [--web])" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
