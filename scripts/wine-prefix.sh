#!/usr/bin/env bash
# Prints the path of a ready Wine prefix under build/, making it first if needed.
#   test     Wine's null graphics driver: windows work without any X server
#   desktop  the X11 driver, unmanaged windows (for Xvfb and the user's display)
# Both are copies of one prefix initialised once with wineboot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:?usage: wine-prefix.sh test|desktop}"
base="$root/build/wine/base"
prefix="$root/build/wine/$kind"

export WINEDEBUG=-all WINEARCH=win64 LANG=ja_JP.UTF-8
unset DISPLAY

if [ ! -f "$base/.vorel-ready" ]; then
  rm -rf "$base"
  mkdir -p "$base"
  echo "wine-prefix: initialising $base (once)" >&2
  WINEPREFIX="$base" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$base" wineserver -w
  touch "$base/.vorel-ready"
fi

if [ ! -f "$prefix/.vorel-ready" ]; then
  rm -rf "$prefix"
  cp -a "$base" "$prefix"
  rm -f "$prefix/.vorel-ready"
  case "$kind" in
    test)    WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ;;
    desktop) WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ;;
    *) echo "wine-prefix: unknown kind $kind" >&2; exit 2 ;;
  esac
  WINEPREFIX="$prefix" wineserver -w
  touch "$prefix/.vorel-ready"
fi
echo "$prefix"
