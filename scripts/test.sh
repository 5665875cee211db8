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

# The test programs share one wineserver per prefix, which cmake/wine-run.sh
# starts and which ends by itself once they are done; it is not stopped
# here, since another run of the suite may still be using it.
ctest --preset windows
