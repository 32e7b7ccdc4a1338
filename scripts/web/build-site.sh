#!/usr/bin/env bash
# Builds the browser site into build-web/site/: the WebAssembly libraries once into
# build-web/prefix (scripts/web/build-deps.sh reuses them while their sources are
# unchanged), then the game against them. Used by run-web.sh and test-web.sh.
#
#   scripts/web/build-site.sh [--bench]   (--bench: the frame bench's page too, into build-web/bench/)
#
# BM_WEB_PREFIX=DIR   a prefix of the libraries built elsewhere (then none is built)
# BM_JOBS=N           how many compilers at a time (default: the processors)
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
  echo "build-site: $*" >&2
  exit 1
}

targets=(blockmerge)
for arg in "$@"; do
  case "$arg" in
    --bench) targets+=(bench_web_BusyFrameBench) ;;
    *) fail "unknown argument: $arg (usage: build-site.sh [--bench])" ;;
  esac
done
set --  # env.sh takes its first argument as the build folder

command -v emcmake >/dev/null ||
  fail "the browser build needs Debian's emscripten (and node-acorn): apt-get install emscripten node-acorn"
given_prefix=${BM_WEB_PREFIX:-}
# NODE_PATH and a writable compiler cache under build-web/; sets BM_WEB_DIR and BM_WEB_PREFIX.
. scripts/web/env.sh
if [ -n "$given_prefix" ]; then
  BM_WEB_PREFIX=$given_prefix
else
  bash scripts/web/build-deps.sh || fail "the WebAssembly libraries did not build (scripts/web/build-deps.sh)"
fi
[ -d "$BM_WEB_PREFIX/lib" ] || fail "no WebAssembly prefix at $BM_WEB_PREFIX (scripts/web/build-deps.sh builds it)"

emcmake cmake -S . -B "$BM_WEB_DIR/game" -DCMAKE_BUILD_TYPE=Release -DBM_WERROR=ON \
  -DBM_WEB_PREFIX="$BM_WEB_PREFIX" -DBM_WEB_SITE_DIR="$BM_WEB_DIR/site" -DBM_WEB_BENCH_DIR="$BM_WEB_DIR/bench" >"$BM_WEB_DIR/configure.log" 2>&1 ||
  { tail -n 40 "$BM_WEB_DIR/configure.log" >&2; fail "the web build did not configure ($BM_WEB_DIR/configure.log)"; }
cmake --build "$BM_WEB_DIR/game" -j"${BM_JOBS:-$(nproc)}" --target "${targets[@]}" || fail "the web build failed"
[ -f "$BM_WEB_DIR/site/index.html" ] || fail "the build left no index.html in $BM_WEB_DIR/site"
