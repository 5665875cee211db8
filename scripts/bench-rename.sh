#!/usr/bin/env bash
# Times the batch rename under Wine beside a plain loop of the same two passes
# of MoveFileA, on 1,000 / 3,000 / 10,000 empty files (or the counts given as
# arguments).  The files are made natively: Wine's own create costs grow with
# the folder's size.  Builds rename_bench in build/windows (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VOREL_BUILD_DIR:-build/windows}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 3000 10000)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-posix.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target rename_bench >/dev/null

scratch="$(mktemp -d /tmp/vorel-bench-rename.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for i in "${!sizes[@]}"; do
  n="${sizes[$i]}"
  for kind in ours plain; do
    folder="$scratch/$i-$kind-$n"
    mkdir "$folder"
    (cd "$folder" && seq -f 'IMG_%05g.JPG' 1 "$n" | xargs touch)
    args+=("Z:${folder//\//\\}")
  done
done
echo "batch rename under Wine: ours (with the listing and preview after it) beside a plain MoveFileA loop"
cmake/wine-run.sh "$build/bench/wine/rename_bench.exe" "${args[@]}" 2>&1 | grep --line-buffered -v -e '^wine: ' -e setlocale
