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

# One server for every program of the prefix, which ends by itself a minute
# after the last of them: a program then starts in a fraction of a second,
# and no one stops the server under a program that another run of the suite
# (or a second suite in this tree) still has running; Wine ends such a
# program at once, without a word and often with status 0.  The first
# program a server serves also starts Wine's own services, which keep that
# program's output open for as long as the server lives, so that CTest would
# read it until then: a program with no output of ours starts them, under a
# lock, before any test runs.  A server that runs already is kept (-p exits
# 2 then).
flock --close "$prefix/.vorel-server.lock" bash -c '
  for fd in /proc/$$/fd/*; do
    fd="${fd##*/}"
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
  done
  if wineserver -p60; then wine cmd /c exit; fi
' </dev/null >/dev/null 2>&1 || true

# The cases of one test program share files beside it (its settings file,
# its undo record), so CTest runs them one at a time (RESOURCE_LOCK); a
# second suite in the same build tree waits here for the program as well.
# Listing the cases touches none of them.
if [ -f "$1" ] && [[ " $* " != *" --gtest_list_tests "* ]]; then
  exec flock --close "$1.lock" wine "$@"
fi
exec wine "$@"
