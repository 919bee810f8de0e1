#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when a
# display exists, otherwise the headless autoplay demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target littlechores
exe=build/release/src/littlechores
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "play.sh: no display found; running the headless autoplay demo instead"
exec "$exe" --headless --autoplay 10 "$@"
