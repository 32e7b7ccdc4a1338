#!/usr/bin/env bash
# The assets are made by the scripts in tools/: made again, they must come out
# byte for byte as committed, so art and code cannot drift apart. Run on a clean
# checkout (CI): it writes the assets in place.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/make_audio.py > /dev/null
python3 tools/make_start_bg.py > /dev/null
python3 tools/make_art.py > /dev/null
python3 tools/make_fx.py > /dev/null
drift=$(git status --porcelain -- assets)
if [ -n "$drift" ]; then
  echo "the asset scripts no longer make the committed assets:"
  echo "$drift"
  exit 1
fi
echo "assets: the scripts make them as committed"
