#!/usr/bin/env bash
# Runs the benchmarks and prints their figures:
#   - natively (Google Benchmark): the preview pass and the listing's sort over
#     1,000 / 10,000 / 100,000 names; the shooting-time reader per file, the
#     order by shooting time and the kept times; the preview with the files
#     of each shot kept together beside the preview without;
#   - under Wine: the timing harnesses in bench/wine, if built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench
build/bench/bench/naming_bench --benchmark_counters_tabular=true
build/bench/bench/photo_bench --benchmark_counters_tabular=true
build/bench/bench/shots_bench --benchmark_counters_tabular=true
for harness in scripts/bench-*.sh; do
  [ -x "$harness" ] && "$harness"
done
