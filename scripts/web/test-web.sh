#!/usr/bin/env bash
# Builds the site and plays it in Debian's headless chromium: the browser tests of
# tests/web/, run by node's test runner against the site served on a loopback port.
#
#   scripts/web/test-web.sh [node --test options, e.g. --test-name-pattern=login]
#
# BM_WEB_SITE=DIR      test that built site and build none
# BM_WEB_PREFIX=DIR    the WebAssembly prefix of the libraries (default build-web/prefix)
# BM_DESKTOP_BINARY    the desktop game that makes the reference screenshot (default build/blockmerge)
# BM_CHROMIUM          the browser (default: chromium on PATH)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

fail() {
  echo "test-web: $*" >&2
  exit 1
}

for tool in node npm openssl; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
if [ -z "${BM_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  fail "no chromium on PATH (scripts/install-deps.sh installs Debian's; BM_CHROMIUM names another)"
fi

if [ -z "${BM_WEB_SITE:-}" ]; then
  # The frame bench's page too, so that it keeps building (it is not run here).
  bash scripts/web/build-site.sh --bench || fail "the site did not build"
  export BM_WEB_SITE=$root/build-web/site
fi
[ -f "$BM_WEB_SITE/index.html" ] || fail "no index.html in $BM_WEB_SITE"

export BM_DESKTOP_BINARY=${BM_DESKTOP_BINARY:-$root/build/blockmerge}
[ -x "$BM_DESKTOP_BINARY" ] || fail "no desktop game at $BM_DESKTOP_BINARY to compare screenshots with (build it first)"

cd tests/web
# Exactly the locked packages; none of them downloads a browser.
npm ci --no-audit --no-fund --loglevel=error >/dev/null || fail "npm ci failed in tests/web"

# A few browsers at a time: each draws its WebGL on the processor.
jobs=$(($(nproc) / 4))
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le 3 ] || jobs=3
started=$(date +%s)
if node --test --test-concurrency="$jobs" --test-reporter=spec "$@" ./*.test.mjs; then
  echo "test-web: the browser tests passed in $(($(date +%s) - started)) s"
else
  fail "browser tests failed (above: each failing test and why)"
fi
