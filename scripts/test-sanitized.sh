#!/usr/bin/env bash
# The fast tests (all but the soak loops and the memory weighing) again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own: any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_WERROR=ON -DBM_TESTS=ON -DBM_BENCH=OFF \
  -DBM_SANITIZE=ON
cmake --build "$BUILD_DIR" -j"$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Leaks are not checked: drivers SDL loads and unloads at run time (GL) leave allocations with no trace.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -LE "soak|memory" "$@"
