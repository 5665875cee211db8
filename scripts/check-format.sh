#!/usr/bin/env bash
# Fails when a C++ source or header of the repository differs from what
# clang-format makes of it (.clang-format holds the house style).
#   scripts/check-format.sh        check
#   scripts/check-format.sh --fix  rewrite the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above differ from the house style; scripts/check-format.sh --fix rewrites them." >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in the house style"
