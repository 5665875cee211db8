#!/usr/bin/env bash
# Times the main dialog under Wine on folders of 1,000 / 10,000 / 100,000
# empty files (or the counts given as arguments): from writing the folder
# field to the filled preview, and from one more character in the prefix
# field to the updated preview.  The files are made natively: Wine's own
# create costs grow with the folder's size.  Builds ui_bench in build/windows
# (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VOREL_BUILD_DIR:-build/windows}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-posix.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target ui_bench >/dev/null

scratch="$(mktemp -d /tmp/vorel-bench-ui.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for n in "${sizes[@]}"; do
  folder="$scratch/$n"
  mkdir "$folder"
  (cd "$folder" && seq -f 'IMG_%06g.JPG' 1 "$n" | xargs touch)
  args+=("Z:${folder//\//\\}")
done
cmake/wine-run.sh "$build/bench/wine/ui_bench.exe" "${args[@]}" 2>&1 | grep -v -e '^wine: ' -e setlocale
