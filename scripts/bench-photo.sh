#!/usr/bin/env bash
# Times reading the shooting times of 1,000 / 10,000 JPEGs (or the counts
# given as arguments) under Wine, beside a plain loop that opens each of the
# same files and reads its first 4 KiB; then the order by shooting time in
# the real dialog over the same folders, with the files each step opens (a
# re-sort, a keystroke, F5 and the listing after a run open none).  The
# JPEGs are one that Pillow makes and exiftool tags as a camera does (an
# EXIF block with a thumbnail), each with a time of its own; they are written
# natively: Wine's own create costs grow with the folder's size.  Builds
# photo_bench and shooting_order_bench in build/windows (or
# $VOREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-harness.sh
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)

harness_build photo_bench
harness_build shooting_order_bench

scratch="$(mktemp -d /tmp/vorel-bench-photo.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 - "$scratch/one.jpg" "$scratch/thumb.jpg" <<'PY'
import sys
from PIL import Image
Image.new("RGB", (640, 480), (90, 120, 160)).save(sys.argv[1], quality=85)
Image.new("RGB", (160, 120), (90, 120, 160)).save(sys.argv[2], quality=85)
PY
exiftool -q -overwrite_original -Make=Bench -Model=One '-DateTimeOriginal=2026:05:01 00:00:00' \
  -SubSecTimeOriginal=00 "-ThumbnailImage<=$scratch/thumb.jpg" "$scratch/one.jpg"
args=()
for n in "${sizes[@]}"; do
  mkdir "$scratch/$n"
  /usr/bin/python3 - "$scratch/one.jpg" "$scratch/$n" "$n" <<'PY'
import os, sys
source, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
jpeg = open(source, "rb").read()
at = jpeg.index(b"2026:05:01 00:00:00")
for i in range(count):
    stamp = b"2026:05:%02d %02d:%02d:%02d" % (1 + i // 86400 % 28, i // 3600 % 24, i // 60 % 60, i % 60)
    with open(os.path.join(folder, "IMG_%05d.JPG" % (i + 1)), "wb") as f:
        f.write(jpeg[:at] + stamp + jpeg[at + len(stamp):])
PY
  args+=("Z:${scratch//\//\\}\\$n")
done
echo "shooting times under Wine: ours (the Win32 file system, the reader, the cache) beside a plain open-and-read-4-KiB loop"
harness_run "$build/bench/wine/photo_bench.exe" "${args[@]}"
echo
harness_run "$build/bench/wine/shooting_order_bench.exe" "${args[@]}"
