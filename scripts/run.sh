#!/usr/bin/env bash
# Sets the machine up, builds Vorel.exe and starts it under Wine with the
# Japanese locale on your display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run: no display ($DISPLAY is not set), so Vorel's window has nowhere to appear.
run: start it from a desktop session, or give it a virtual X display with Xvfb:
run:     xvfb-run -a -s '-screen 0 1024x768x24' scripts/run.sh
MSG
  exit 1
fi

scripts/setup.sh
if ! xdpyinfo >/dev/null 2>&1; then
  echo "run: the X display $DISPLAY does not answer; start Xvfb (see above) or check DISPLAY." >&2
  exit 1
fi
# Configured once; after that the build itself re-runs CMake when a
# CMakeLists.txt changes, and does nothing when nothing did.
[ -f build/windows/build.ninja ] || cmake --preset windows
cmake --build --preset windows --target Vorel

export WINEPREFIX="$(scripts/wine-prefix.sh desktop)" WINEDEBUG=-all LANG=ja_JP.UTF-8
status=0
wine build/windows/Vorel.exe || status=$?
if [ "$status" -ne 0 ]; then
  echo "run: Vorel ended with exit code $status (it exits 1 when its window could not be made)." >&2
fi
exit "$status"
