#!/usr/bin/env bash
# Times the main dialog under Wine on folders of 1,000 / 10,000 / 100,000
# empty files (or the counts given as arguments): from writing the folder
# field to the filled preview, and from one more character in the prefix
# field to the updated preview.  The files are made natively: Wine's own
# create costs grow with the folder's size.  Builds ui_bench in build/windows
# (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-harness.sh
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)

harness_build ui_bench

scratch="$(mktemp -d /tmp/vorel-bench-ui.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for n in "${sizes[@]}"; do
  args+=("$(harness_folder "$scratch/$n" "$n" 'IMG_%06g.JPG')")
done
harness_run "$build/bench/wine/ui_bench.exe" "${args[@]}"
