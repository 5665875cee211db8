#!/usr/bin/env bash
# Sets the machine up, checks the house style, builds both presets and runs
# every test: the portable code natively under AddressSanitizer/UBSan with a
# short bounded run of the fuzzer, then everything under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-format.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

scripts/fuzz.sh 20

cmake --preset windows
cmake --build --preset windows

# One persistent wineserver for all test programs: each then starts in a
# fraction of a second instead of seconds.
export WINEPREFIX="$(scripts/wine-prefix.sh test)" WINEDEBUG=-all
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
else
  echo "test: a wineserver already serves $WINEPREFIX; using it"
fi
LANG=ja_JP.UTF-8 wine cmd /c exit >/dev/null 2>&1 || true
ctest --preset windows
