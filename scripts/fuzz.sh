#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  # Inputs that reach the corners at once; what the run finds goes to $corpus.
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "fuzz: $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1 || status=$?
  grep -E 'DONE|stat::number_of_executed_units|ERROR|SUMMARY|Assertion|property' "build/fuzz/$name.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name found a failure (exit $status); see build/fuzz/$name.log" >&2
    exit "$status"
  fi
done
