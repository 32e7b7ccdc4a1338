#!/usr/bin/env bash
# Installs the Debian packages Blockmerge needs to build, run and test.
# Does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig1-dev libfreetype-dev libharfbuzz-dev fonts-wqy-microhei fonts-comfortaa
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3 tzdata clang-format
  libegl-mesa0 libgl1-mesa-dri
  # the browser tests: Debian's chromium, driven from node
  chromium nodejs openssl
)
# A node from elsewhere brings its own npm; Debian's goes with Debian's node.
command -v npm >/dev/null || PACKAGES+=(npm)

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
