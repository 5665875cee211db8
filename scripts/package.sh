#!/usr/bin/env bash
# Builds Vorel.exe and puts it, with a short read-me for Windows users, into
# dist/Vorel-<version>/ and dist/Vorel-<version>.zip.  Refuses to package an
# exe that needs any DLL beyond the system's own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vorel

exe=build/windows/Vorel.exe
version="$(sed -n 's/^#define VOREL_VERSION_TEXT "\(.*\)"/\1/p' build/windows/generated/res/version.h)"

# Only DLLs that every Windows installation has.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|advapi32|version|msvcrt|ucrtbase|ntdll|uxtheme|imm32|winmm|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'
imports="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
echo "package: Vorel.exe imports: $(echo $imports)"
bad="$(echo "$imports" | grep -Ev "$system_dlls" || true)"
if [ -n "$bad" ]; then
  echo "package: Vorel.exe needs DLLs that Windows does not ship: $bad" >&2
  exit 1
fi

out="dist/Vorel-$version"
rm -rf "$out" "$out.zip"
mkdir -p "$out"
cp "$exe" "$out/Vorel.exe"
x86_64-w64-mingw32-strip "$out/Vorel.exe"
# Windows users read the read-me in Notepad: CRLF line ends.
sed 's/$/\r/' build/windows/generated/ReadMe.txt > "$out/ReadMe.txt"
(cd dist && zip -q -r "Vorel-$version.zip" "Vorel-$version")
echo "package: $out.zip"
ls -l "$out" "$out.zip"
