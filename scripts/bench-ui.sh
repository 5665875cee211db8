#!/usr/bin/env bash
# Times the main dialog under Wine on folders of 1,000 / 10,000 / 100,000
# empty files (or the counts given as arguments): from writing the folder
# field to the filled preview, from one more character in the prefix field
# to the updated preview, and from a click on the head of 現在名 or 更新日時
# to the list sorted and previewed again.  The files are made natively: Wine's own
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
# One file in a hundred has a Korean name, which Shift_JIS cannot hold: with
# the prefix rule its row is marked at every keystroke, so that the times
# include marks being found and drawn.
for n in "${sizes[@]}"; do
  stand_ins=$((n / 100))
  args+=("$(harness_folder "$scratch/$n" $((n - stand_ins)) 'IMG_%06g.JPG')")
  if [ "$stand_ins" -gt 0 ]; then
    (cd "$scratch/$n" && seq -f '사진_%06g.jpg' 1 "$stand_ins" | xargs touch)
  fi
done
harness_run "$build/bench/wine/ui_bench.exe" "${args[@]}"
