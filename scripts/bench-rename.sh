#!/usr/bin/env bash
# Times the batch rename under Wine beside a plain loop of the same two passes
# of MoveFileA, on 1,000 / 3,000 / 10,000 empty files (or the counts given as
# arguments).  The files are made natively: Wine's own create costs grow with
# the folder's size.  Builds rename_bench in build/windows (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-harness.sh
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 3000 10000)

harness_build rename_bench

scratch="$(mktemp -d /tmp/vorel-bench-rename.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for i in "${!sizes[@]}"; do
  n="${sizes[$i]}"
  for kind in ours plain; do
    args+=("$(harness_folder "$scratch/$i-$kind-$n" "$n" 'IMG_%05g.JPG')")
  done
done
echo "batch rename under Wine: ours (with the listing and preview after it) beside a plain MoveFileA loop"
harness_run "$build/bench/wine/rename_bench.exe" "${args[@]}"
