#!/usr/bin/env bash
# Renders the README's pictures from the current sources into docs/ and
# stamps them (docs/screenshots.stamp), or renders them into OUT.
#   scripts/screenshots.sh [OUT]
# The renderer and its remote control are in scripts/screenshots/; so is the
# check that the pictures in docs/ are of the current sources.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"

scripts/setup.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vorel vorel_poke

# Rendered apart first, so that a render that fails leaves docs/ as it was.
rendered="$(mktemp -d)"
trap 'rm -rf "$rendered"' EXIT
scripts/screenshots/render.sh build/windows/Vorel.exe build/windows/scripts/screenshots/vorel_poke.exe "$rendered"

mkdir -p "$out"
if [ "$(realpath "$out")" = "$(realpath docs)" ]; then
  # Every picture in docs/ is one of these: one no longer rendered goes.
  rm -f docs/*.png
  cp "$rendered"/*.png docs/
  scripts/screenshots/stamp.sh write
  echo "screenshots: docs/ rendered and stamped"
else
  cp "$rendered"/*.png "$out"/
fi
