#!/usr/bin/env bash
# Renders screenshots of the current build into docs/: the main dialog with a
# preview of a sample folder, and the About box.  Runs the real Vorel.exe
# under Wine on a virtual X display (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/setup.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vorel vorel_poke

# A fixed folder, so that the path shown in the folder field, and with it the
# pictures, are the same from run to run.
work=/tmp/vorel-screenshots
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/写真"
cp build/windows/Vorel.exe "$work/app/Vorel.exe"
for name in IMG_0412.JPG IMG_0413.JPG IMG_0415.JPG IMG_0420.JPG DSC_7.JPG 紅葉.jpg メモ.txt; do
  : > "$work/写真/$name"
done
winpath() { echo "Z:$1" | tr '/' '\\'; }

# The settings the program starts with: the sample folder, numbering with
# three digits and a prefix, the window near the top left corner.
{
  printf '[Settings]\r\n'
  printf 'Dir=%s\r\n' "$(winpath "$work/写真")"
  printf 'Numbering=1\r\nNumStart=1\r\nNumOnly=0\r\nNumFix=1\r\nFixDigits=3\r\n'
  printf 'SubStr=0\r\nSubFrom=\r\nSubTo=\r\nPrefix=1\r\nPreStr=京都_\r\nSuffix=0\r\nSufStr=\r\n'
  printf 'Extent=1\r\nExtFrom=JPG\r\nExtTo=jpg\r\n'
  printf '[Window]\r\nX=8\r\nY=8\r\n'
} | iconv -f UTF-8 -t CP932 > "$work/app/Vorel.ini"

export WINEPREFIX="$(scripts/wine-prefix.sh desktop)" WINEDEBUG=-all LANG=ja_JP.UTF-8
mkdir -p docs
xvfb-run -a -s '-screen 0 720x620x24' bash -c '
  set -e
  wine "$0/app/Vorel.exe" &
  sleep 6
  import -window root "$0/main.png"
  wine "$1/build/windows/tests/e2e/vorel_poke.exe" about | tr -d "\r" > "$0/about-geometry"
  sleep 2
  import -window root "$0/about.png"
  wine "$1/build/windows/tests/e2e/vorel_poke.exe" close || true
  sleep 2
  wineserver -k || true
' "$work" "$root"
convert "$work/main.png" -trim +repage -strip -define png:exclude-chunk=date,time docs/main-dialog.png
convert "$work/about.png" -crop "$(cat "$work/about-geometry")" +repage -strip -define png:exclude-chunk=date,time docs/about-box.png
echo "screenshots: docs/main-dialog.png docs/about-box.png"
