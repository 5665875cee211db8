#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test Vorel: Debian packages,
# the ja_JP.UTF-8 locale and the Wine prefixes under build/.  Safe to run
# again; it only does what is still missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 fonts-wine locales fonts-ipafont-gothic
  xvfb xauth x11-utils imagemagick zip
  libimage-exiftool-perl python3-pil
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    echo "setup: this step needs root: run scripts/setup.sh as root, or give this user password-less sudo." >&2
    echo "setup: it would run: $*" >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

scripts/wine-prefix.sh test >/dev/null
scripts/wine-prefix.sh desktop >/dev/null
echo "setup: ready"
