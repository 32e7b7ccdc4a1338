#!/usr/bin/env bash
# Builds the browser site into build-web/site/ and serves it on a local address.
# The WebAssembly libraries are built once into build-web/prefix by
# scripts/web/build-deps.sh and reused while their sources are unchanged.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web/build-site.sh

# The port asked for, else 8000, else any free one.
port="${BM_WEB_PORT:-}"
if [ -z "$port" ]; then
  port=$(python3 - <<'PY'
import socket
for p in (8000, 0):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
        print(s.getsockname()[1])
        break
    except OSError:
        pass
    finally:
        s.close()
PY
)
fi
url="http://127.0.0.1:$port/"
echo "Blockmerge is served at $url (Ctrl+C stops it)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  (sleep 1; xdg-open "$url" >/dev/null 2>&1 || true) &
fi
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
