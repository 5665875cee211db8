#!/usr/bin/env bash
# Prints the path of a ready Wine prefix under build/, making it first if needed.
#   test     Wine's null graphics driver: windows work without any X server
#   desktop  the X11 driver, unmanaged windows (for Xvfb and the user's display)
# Either with -dpiN (test-dpi144, desktop-dpi192): the same with the system
# DPI set to N instead of 96.  All are copies of one prefix initialised once
# with wineboot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:?usage: wine-prefix.sh test|desktop[-dpiN]}"
base="$root/build/wine/base"
case "$kind" in
  test|desktop) dpi=96 ;;
  test-dpi*|desktop-dpi*) dpi="${kind##*-dpi}" ;;
  *) dpi= ;;
esac
case "$dpi" in
  ''|*[!0-9]*) echo "wine-prefix: unknown kind $kind (test, desktop, or either with -dpiN)" >&2; exit 2 ;;
esac
prefix="$root/build/wine/$kind"
# Raise this when the settings below change, so that existing prefixes get them.
settings_version=5

export WINEDEBUG=-all WINEARCH=win64 LANG=ja_JP.UTF-8
unset DISPLAY

# Many test programs may ask for the prefix at once (ctest -j): one makes it
# and the others wait for it.  Once it is ready, the check below is all that
# runs, without the lock.
ready() { [ -f "$prefix/.vorel-ready" ] && [ "$(cat "$prefix/.vorel-settings" 2>/dev/null)" = "$settings_version" ]; }
if ready; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$root/build/wine"
exec 9>"$root/build/wine/.lock"
flock 9

if [ ! -f "$base/.vorel-ready" ]; then
  rm -rf "$base"
  mkdir -p "$base"
  echo "wine-prefix: initialising $base (once)" >&2
  WINEPREFIX="$base" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$base" wineserver -w
  touch "$base/.vorel-ready"
fi

fresh=
if [ ! -f "$prefix/.vorel-ready" ]; then
  fresh=1
  rm -rf "$prefix"
  cp -a "$base" "$prefix"
  rm -f "$prefix/.vorel-ready" "$prefix/.vorel-settings"
  touch "$prefix/.vorel-ready"
fi

if [ "$(cat "$prefix/.vorel-settings" 2>/dev/null)" != "$settings_version" ]; then
  reg() { WINEPREFIX="$prefix" wine reg add "$@" /f >/dev/null 2>&1; }
  case "$kind" in
    test|test-dpi*)       reg 'HKCU\Software\Wine\Drivers' /v Graphics /d null ;;
    desktop|desktop-dpi*) reg 'HKCU\Software\Wine\X11 Driver' /v Managed /d N ;;
  esac
  reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
  # Caption buttons and menu marks are drawn with the Marlett font; without
  # it Wine draws their letters ("r" for the close button).
  fonts="$prefix/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  # The dialogs ask for the proportional "ＭＳ Ｐゴシック"; without this Wine
  # gives the fixed-width IPAGothic, and labels that fit on Windows wrap.
  reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic'
  reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS PGothic' /d 'IPAPGothic'
  # Message boxes, captions and menus ask for "MS Shell Dlg", which the
  # Japanese locale takes for "MS UI Gothic", a proportional face the prefix
  # lacks: Wine then gave the fixed IPAGothic, which at the boxes' 12 pixels
  # draws no underscore at all ("x_café.jpg" read "x café.jpg").
  reg 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'IPAPGothic'
  # wineboot stores the non-client fonts with the ANSI character set, which
  # has no Japanese glyphs: captions such as "Vorelについて" showed boxes.
  # Without the stored values Wine derives them from the locale.
  for font in CaptionFont SmCaptionFont MenuFont MessageFont StatusFont IconFont; do
    WINEPREFIX="$prefix" wine reg delete 'HKCU\Control Panel\Desktop\WindowMetrics' /v "$font" /f >/dev/null 2>&1 || true
  done
  # These commands started this prefix's wineserver before the settings were
  # in place; a program started while it lives could make no dialog (seen on
  # every first run of a new prefix).  A new copy has no other server, so
  # wait for this one to end.
  # An old prefix may be served by a persistent one (tests start one), which
  # never ends and keeps the registry it was given: no wait there.
  [ -z "$fresh" ] || WINEPREFIX="$prefix" wineserver -w
  echo "$settings_version" > "$prefix/.vorel-settings"
fi
echo "$prefix"
