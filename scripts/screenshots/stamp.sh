#!/usr/bin/env bash
# The stamp of the README's pictures, docs/screenshots.stamp: what the
# pictures in docs/ were rendered from, and the pictures themselves.
#   scripts/screenshots/stamp.sh check   fails when the pictures in docs/ are
#                                        not of the current sources (CTest)
#   scripts/screenshots/stamp.sh write   stamps the pictures in docs/ as of
#                                        the current sources, once they are
#                                        rendered (scripts/screenshots.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
stamp=docs/screenshots.stamp

fail() {
  echo "screenshots: $*" >&2
  exit 1
}

# The look comes from the resources (templates, icon, manifest), the words
# and the view of the session (session/), the dialog
# code, the framework under it (DPI scaling, placement), the application
# name, the version, the Wine prefix set-up (fonts, DPI), and the renderer
# with its remote control.  The renaming itself (naming/, folder/, rename/)
# decides which rows are marked and what a run reports; those the renderer
# checks while it renders, so that a change there need not mark the pictures
# old.  This script decides nothing that shows.
inputs=(res session ui framework app scripts/screenshots.sh scripts/screenshots scripts/wine-prefix.sh tests/e2e/remote_buffer.h)
myself=scripts/screenshots/stamp.sh

stamp_inputs() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "${inputs[@]}" ":!$myself"
  else
    find "${inputs[@]}" -type f ! -path "$myself"
  fi
}

inputs_hash() {
  {
    stamp_inputs | LC_ALL=C sort -u | while IFS= read -r file; do
      [ -f "$file" ] && printf '%s %s\n' "$(sha256sum <"$file" | cut -c1-64)" "$file"
    done
    grep -m1 -E '^project\(Vorel VERSION' CMakeLists.txt
  } | sha256sum | cut -c1-64
}

write_stamp() {
  local pictures
  pictures="$(cd docs && ls -- *.png 2>/dev/null)" || fail "docs/ holds no pictures to stamp"
  {
    echo "# Written by scripts/screenshots.sh: what the pictures beside it were rendered from."
    echo "inputs $(inputs_hash)"
    # shellcheck disable=SC2086 # the names are the renderer's, without blanks
    (cd docs && sha256sum $pictures)
  } >"$stamp"
}

check_stamp() {
  local redo="run scripts/screenshots.sh to render them again, and commit docs/ with the change"
  [ -f "$stamp" ] || fail "$stamp is missing: $redo"
  local recorded
  recorded="$(sed -n 's/^inputs //p' "$stamp")"
  [ "$recorded" = "$(inputs_hash)" ] ||
    fail "the pictures in docs/ are of older sources (res/, session/, ui/, framework/, app/, the version or the screenshot scripts changed since): $redo"
  grep -E '^[0-9a-f]{64}  [^/]+\.png$' "$stamp" >/dev/null || fail "$stamp lists no pictures: $redo"
  (cd docs && grep -E '^[0-9a-f]{64}  ' screenshots.stamp | sha256sum --check --quiet --strict) ||
    fail "a picture in docs/ is not the one rendered: $redo"
  local picture
  for picture in $(grep -oE '\(docs/[^)]+\.png\)' README.md | tr -d '()' | sort -u); do
    grep -qE "^[0-9a-f]{64}  ${picture#docs/}\$" "$stamp" ||
      fail "README.md shows $picture, which scripts/screenshots.sh does not render"
  done
  echo "screenshots: docs/ is of the current sources"
}

case "${1:-}" in
  check) check_stamp ;;
  write) write_stamp ;;
  *) fail "usage: stamp.sh check|write" ;;
esac
