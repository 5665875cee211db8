#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine with the
# Japanese ANSI code page (932) and the null graphics driver, so that tests need
# no X server.  The prefix lives under build/wine/test (or the kind that
# VOREL_WINE_PREFIX_KIND names, such as test-dpi144); scripts/wine-prefix.sh
# makes it once, also when many of these start at the same time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="${VOREL_WINEPREFIX:-$("$here/../scripts/wine-prefix.sh" "${VOREL_WINE_PREFIX_KIND:-test}")}"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64 LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
