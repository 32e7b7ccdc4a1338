# Sourced by the web build scripts: the environment Debian's emscripten needs.
#   . scripts/web/env.sh [BUILD_WEB_DIR]   (default: build-web/ in the checkout)
# Sets BM_WEB_DIR, BM_WEB_PREFIX and BM_WEB_TOOLCHAIN for the caller.

BM_WEB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BM_WEB_DIR="$(mkdir -p "${1:-$BM_WEB_ROOT/build-web}" && cd "${1:-$BM_WEB_ROOT/build-web}" && pwd)"
BM_WEB_PREFIX="$BM_WEB_DIR/prefix"
BM_WEB_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
export BM_WEB_DIR BM_WEB_PREFIX BM_WEB_TOOLCHAIN

# The compiler's JavaScript tools load acorn from Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Debian ships the system libraries prebuilt in a frozen, read-only cache. A build may need a
# variant that is not there (other -s flags), so use a writable cache of our own, seeded with
# links to Debian's files so that only the missing variants get built.
export EM_CACHE="$BM_WEB_DIR/emcache"
export EM_FROZEN_CACHE=
if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
  rm -rf "$EM_CACHE.tmp"
  mkdir -p "$EM_CACHE.tmp"
  cp -rs /usr/share/emscripten/cache/sysroot /usr/share/emscripten/cache/sysroot_install.stamp \
    "$EM_CACHE.tmp/"
  rm -rf "$EM_CACHE"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
fi
