#!/usr/bin/env bash
# Installs the release build into a staging prefix and runs the installed game
# from another directory, as a player's desktop would start it; validates the
# desktop entry and the AppStream metainfo; builds the .deb and shows that its
# library dependencies were worked out. Needs a built release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage/usr" >/dev/null
game="$stage/usr/bin/littlechores"
share="$stage/usr/share"
test -f "$share/littlechores/Scenes/Game.json"
for size in 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/com.tavrin.littlechores.png"
  test -s "$icon" || { echo "check-install: no ${size}px icon" >&2; exit 1; }
done
# The modules the game opens on first use (ffmpeg for videos, libcurl for HTTP).
for module in video http; do
  test -f "$stage/usr/lib/littlechores/liblc_$module.so" || { echo "check-install: no $module module" >&2; exit 1; }
done
desktop-file-validate "$share/applications/com.tavrin.littlechores.desktop"
appstreamcli validate --no-net "$share/metainfo/com.tavrin.littlechores.metainfo.xml" >/dev/null

# From elsewhere, with the source tree out of reach: the installed resources must be the ones found.
(
  cd "$stage"
  "$game" --version | grep -qx "Little Chores [0-9.]*"
  "$game" --headless --autoplay 3 --data-dir "$stage/data" --seed 1 | tee "$stage/autoplay.txt"
  test "$(grep -c ' win ' "$stage/autoplay.txt")" -eq 3
  # The installed game found its modules beside it.
  "$game" --headless --autoplay 1 --data-dir "$stage/data2" --seed 1 >"$stage/modules.txt" 2>&1
  if grep -q "could not be loaded" "$stage/modules.txt"; then
    echo "check-install: the installed game did not find its modules:" >&2
    grep "could not be loaded" "$stage/modules.txt" >&2
    exit 1
  fi
)

(cd "$build" && cpack -G DEB -B "$stage/deb" >/dev/null)
deb=$(ls "$stage"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "check-install: $(basename "$deb") depends on: $depends"
case "$depends" in
  *libsdl2*) ;;
  *) echo "check-install: the package's library dependencies were not worked out" >&2; exit 1 ;;
esac
echo "check-install: ok"
