#!/usr/bin/env bash
# Times the rename button and the undo through the real dialog under Wine,
# from the press (or the answer to the undo's question) to the end of the
# handler, beside a plain two-pass loop of MoveFileA, on 3,000 and 10,000
# empty files (or the counts given as arguments).  The files are made
# natively.  Builds dialog_run_bench in build/windows (or $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-harness.sh
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(3000 10000)

harness_build dialog_run_bench

scratch="$(mktemp -d /tmp/vorel-bench-dialog-run.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
args=()
for i in "${!sizes[@]}"; do
  n="${sizes[$i]}"
  for kind in ours plain; do
    args+=("$(harness_folder "$scratch/$i-$kind-$n" "$n" 'IMG_%05g.JPG')")
  done
done
harness_run "$build/bench/wine/dialog_run_bench.exe" "${args[@]}"
