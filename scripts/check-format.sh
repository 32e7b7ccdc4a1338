#!/usr/bin/env bash
# Every C++ file is as .clang-format lays it out; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs -0 clang-format --dry-run --Werror
echo "format: every file as .clang-format lays it out"
