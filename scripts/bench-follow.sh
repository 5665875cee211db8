#!/usr/bin/env bash
# Counts the listings the main dialog makes under Wine while 1,000 files
# are copied into a folder of 1,000 / 10,000 / 100,000 empty files (or the
# counts given as arguments) from another thread, with the copy's time and
# the wait after it until the list shows every file.  The folders are made
# natively: Wine's own create costs grow with the folder's size.  Builds
# follow_bench in build/windows (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-harness.sh
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)

harness_build follow_bench

scratch="$(mktemp -d /tmp/vorel-bench-follow.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for n in "${sizes[@]}"; do
  args+=("$(harness_folder "$scratch/$n" "$n" 'IMG_%06g.JPG')")
done
harness_run "$build/bench/wine/follow_bench.exe" "${args[@]}"
