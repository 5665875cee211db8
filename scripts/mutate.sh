#!/usr/bin/env bash
# The project's own mutation check, for the developer before stopping: plants
# simple faults one at a time (scripts/mutate/mutants.py says which) on the
# product lines changed since BASE, builds the native preset and runs its
# tests against each, and lists the faults that no test caught, with file,
# line and the change.  It takes minutes; it is no gate of CI.
#
#   scripts/mutate.sh [--wine] [--jobs N] [--only REGEX] [--list] [BASE]
#
#   BASE        the commit to compare the working tree with (default: main)
#   --wine      runs the Windows suite under Wine against the faults that
#               survive natively, and against those in files that only the
#               Windows build compiles
#   --jobs N    faults tried at once natively, each in a copy of its own
#               (default 2); under Wine one at a time
#   --only RE   only the files whose path RE matches
#   --list      lists the faults and plants none
#
# The faults are planted in copies of the sources under build/mutate/ (the
# working tree is never written to); each copy keeps its builds, so that the
# next run builds only what changed.  A fault is tried against the test
# programs its build relinked, the tests of a few seconds first; a program
# stops at its first failed check, and one that runs far longer than it did
# without the fault counts as having caught it.  The pictures' tests and the
# layout at other DPIs are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

wine=0 jobs=2 only="" list=0 base=main
while [ $# -gt 0 ]; do
  case "$1" in
    --wine) wine=1 ;;
    --jobs) jobs="$2"; shift ;;
    --only) only="$2"; shift ;;
    --list) list=1 ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    -*) echo "mutate: unknown option $1" >&2; exit 2 ;;
    *) base="$1" ;;
  esac
  shift
done
git rev-parse --verify --quiet "$base^{commit}" >/dev/null || { echo "mutate: no commit $base" >&2; exit 2; }

mutants=scripts/mutate/mutants.py
work="$root/build/mutate"
mkdir -p "$work"
faults="$work/faults.jsonl"
python3 "$mutants" list "$base" "$only" >"$faults"
total=$(wc -l <"$faults")
if [ "$list" = 1 ]; then
  python3 "$mutants" show <"$faults"
  echo "mutate: $total faults on the lines changed since $base"
  exit 0
fi
if [ "$total" = 0 ]; then
  echo "mutate: no product line changed since $base has a fault to plant"
  exit 0
fi
echo "mutate: $total faults on the lines changed since $base"

# Warnings stay warnings in the copies: a fault that leaves a variable unused
# is still a fault to try.
lax="$work/lax-compiler"
printf '#!/bin/sh\nexec "$@" -Wno-error\n' >"$lax"
chmod +x "$lax"
build_jobs=3

# --- Cleaning up: every copy gets its sources back, whatever ends the run ---

workers=()
wineserver_started=""
finish() {
  local status=$?
  trap - EXIT INT TERM
  for pid in "${workers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${workers[@]}"; do wait "$pid" 2>/dev/null || true; done
  for pending in "$work"/copy-*/planted; do
    [ -f "$pending" ] || continue
    copy="$(dirname "$pending")"
    cp "$copy/original" "$copy/src/$(cat "$pending")"
    rm -f "$pending"
  done
  [ -n "$wineserver_started" ] && WINEPREFIX="$wineserver_started" wineserver -k 2>/dev/null || true
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# --- A copy, built ----------------------------------------------------------

# prepare COPY PRESET: the copy holds the working tree's sources and its
# preset is configured and built.
prepare() {
  local copy="$1" preset="$2"
  mkdir -p "$copy/src"
  python3 "$root/$mutants" sync "$root" "$copy/src"
  (cd "$copy/src" && cmake --preset "$preset" -DCMAKE_CXX_COMPILER_LAUNCHER="$lax" >"$copy/configure-$preset.log" 2>&1) ||
    { echo "mutate: configuring $preset in $copy failed; see $copy/configure-$preset.log" >&2; return 1; }
  ninja -C "$copy/src/build/$preset" -j "$build_jobs" >"$copy/build-$preset.log" 2>&1 ||
    { echo "mutate: the $preset build of the unchanged sources failed; see $copy/build-$preset.log" >&2; return 1; }
}

# programs PRESET DIR [NEWER]: the test programs of the build in DIR (those
# relinked after the file NEWER); under Wine the end-to-end tests come with
# the program they drive.
programs() {
  local preset="$1" dir="$2" newer="${3:-}" pattern='*_tests'
  [ "$preset" = windows ] && pattern='*_tests.exe'
  local found
  if [ -n "$newer" ]; then
    found=$(find "$dir/tests" -name "$pattern" -type f -newer "$newer" | sort)
    if [ "$preset" = windows ] && [ "$dir/Vorel.exe" -nt "$newer" ] && [ -f "$dir/tests/e2e/e2e_tests.exe" ]; then
      found=$(printf '%s\n%s\n' "$found" "$dir/tests/e2e/e2e_tests.exe" | sort -u)
    fi
  else
    found=$(find "$dir/tests" -name "$pattern" -type f | sort)
  fi
  printf '%s\n' "$found" | sed '/^$/d'
}

# run_one PRESET PROGRAM LOG LIMIT FILTER [JSON]: one test program, stopped
# at its first failed check (with JSON, run whole and timed into that file).
# It takes the place of the shell it runs in, so that its id is the one to
# end it by.
run_one() {
  local preset="$1" program="$2" log="$3" limit="$4" filter="$5" json="${6:-}"
  local args=(--gtest_fail_fast --gtest_throw_on_failure "--gtest_filter=$filter")
  if [ "$preset" = windows ]; then
    [ -n "$json" ] && args=("--gtest_filter=$filter" "--gtest_output=json:Z:$json")
    VOREL_WINEPREFIX="$wineprefix" exec timeout -k 10 "$limit" "$root/cmake/wine-run.sh" "$program" "${args[@]}" >"$log" 2>&1
  else
    [ -n "$json" ] && args=("--gtest_filter=$filter" "--gtest_output=json:$json")
    exec timeout -k 10 "$limit" "$program" "${args[@]}" >"$log" 2>&1
  fi
}

# The first test a program's log names as failed, or the one it was in when
# it stopped, or else the program.
failed_test() {
  local log="$1" name
  name=$(sed -n 's/^\[  FAILED  \] \([^ ]*\).*/\1/p' "$log" | head -1)
  [ -n "$name" ] || name=$(sed -n 's/^\[ RUN      \] \([^ ]*\).*/\1/p' "$log" | tail -1)
  printf '%s' "${name:-$(basename "$log" .log)}"
}

# --- The tests without a fault: they must pass, and say how long they take ---

# baseline COPY PRESET: runs every test program of the copy's build once;
# leaves the slow tests' filter in COPY/slow-PRESET and each program's time.
baseline() {
  local copy="$1" preset="$2" dir="$1/src/build/$2" program pids=() name status=0
  rm -rf "$copy/baseline-$preset"
  mkdir -p "$copy/baseline-$preset"
  for program in $(programs "$preset" "$dir"); do
    name=$(basename "$program")
    (
      start=$(date +%s) ran=0
      (run_one "$preset" "$program" "$copy/baseline-$preset/$name.log" 1800 '*' "$copy/baseline-$preset/$name.json") ||
        ran=$?
      echo $(($(date +%s) - start)) >"$copy/baseline-$preset/$name.seconds"
      exit "$ran"
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  if [ "$status" != 0 ]; then
    echo "mutate: the $preset tests fail without any fault planted; see $copy/baseline-$preset/" >&2
    return 1
  fi
  python3 "$root/$mutants" slow "$copy/baseline-$preset"/*.json >"$copy/slow-$preset"
}

# limit COPY PRESET PROGRAM: how long the program may take with a fault.
limit() {
  local seconds
  seconds=$(cat "$1/baseline-$2/$(basename "$3").seconds" 2>/dev/null || echo 60)
  echo $((seconds * 3 + 30))
}

# --- One fault --------------------------------------------------------------

# try COPY PRESET FAULT: plants the fault, builds, runs the relinked test
# programs (the quick tests, then the slow ones), puts the source back, and
# prints "caught TEST", "survived", "timed out TEST", "did not build", "not
# built" (no test program of this preset compiles the file) or "not planted"
# (the source is no longer as listed).
try() {
  local copy="$1" preset="$2" fault="$3" dir="$1/src/build/$2" file
  file=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["file"])' "$fault")
  cp "$copy/src/$file" "$copy/original"
  echo "$file" >"$copy/planted"
  touch "$copy/stamp"
  local verdict
  if ! python3 "$root/$mutants" apply "$fault" "$copy/src"; then
    verdict="not planted"
  elif ! ninja -C "$dir" -j "$build_jobs" >"$copy/build.log" 2>&1; then
    verdict="did not build"
  else
    local relinked
    relinked=$(programs "$preset" "$dir" "$copy/stamp")
    if [ -z "$relinked" ]; then
      verdict="not built"
    else
      verdict=$(run_phases "$copy" "$preset" "$relinked")
    fi
  fi
  cp "$copy/original" "$copy/src/$file"
  rm -f "$copy/planted"
  echo "$verdict"
}

# run_phases COPY PRESET PROGRAMS: the quick tests of every program at once,
# the first failure ending the others; then, if none failed, the slow ones.
run_phases() {
  local copy="$1" preset="$2" relinked="$3" slow phase filter verdict
  slow=$(cat "$copy/slow-$preset")
  for phase in quick slow; do
    if [ "$phase" = quick ]; then
      filter="-$slow"
    else
      [ -n "$slow" ] || break
      filter="$slow"
    fi
    verdict=$(run_programs "$copy" "$preset" "$relinked" "$filter")
    if [ "$verdict" != survived ]; then
      echo "$verdict"
      return
    fi
  done
  echo survived
}

run_programs() {
  local copy="$1" preset="$2" relinked="$3" filter="$4" program pid
  local -A logs=()
  local pids=()
  rm -rf "$copy/logs"
  mkdir -p "$copy/logs"
  for program in $relinked; do
    run_one "$preset" "$program" "$copy/logs/$(basename "$program").log" \
      "$(limit "$copy" "$preset" "$program")" "$filter" &
    pids+=($!)
    logs[$!]="$copy/logs/$(basename "$program").log"
  done
  local verdict=survived finished status
  while [ ${#logs[@]} -gt 0 ]; do
    status=0
    wait -n -p finished "${!logs[@]}" || status=$?
    if [ "$status" != 0 ] && [ "$verdict" = survived ]; then
      if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        verdict="timed out $(failed_test "${logs[$finished]}")"
      else
        verdict="caught $(failed_test "${logs[$finished]}")"
      fi
      # Natively the others need not finish; under Wine they end by
      # themselves, leaving no window of theirs behind.
      if [ "$preset" = host ]; then
        for pid in "${!logs[@]}"; do [ "$pid" != "$finished" ] && kill "$pid" 2>/dev/null || true; done
      fi
    fi
    unset "logs[$finished]"
  done
  echo "$verdict"
}

# worker N PRESET FAULTS RESULTS: tries its share of the faults (every
# jobs-th from the N-th) in copy N.
worker() {
  local n="$1" preset="$2" list="$3" results="$4" copy="$work/copy-$1" index=0 verdict where
  trap '[ -f "$copy/planted" ] && cp "$copy/original" "$copy/src/$(cat "$copy/planted")" && rm -f "$copy/planted"; exit 1' TERM INT
  : >"$results"
  local count
  count=$(wc -l <"$list")
  while IFS= read -r fault; do
    index=$((index + 1))
    [ $(((index - 1) % step)) = $((n - 1)) ] || continue
    local started=$SECONDS
    verdict=$(try "$copy" "$preset" "$fault")
    printf '%s\t%s\n' "$verdict" "$fault" >>"$results"
    where=$(printf '%s\n' "$fault" | python3 "$root/$mutants" show)
    printf 'mutate: %s %d/%d %s: %s (%d s)\n' "$preset" "$index" "$count" "$where" "$verdict" $((SECONDS - started))
  done <"$list"
}

# stage PRESET FAULTS RESULTS COPIES: every fault of the list tried, in that
# many copies at once.
stage() {
  local preset="$1" list="$2" results="$3" copies="$4" n
  step="$copies"
  for n in $(seq 1 "$copies"); do
    prepare "$work/copy-$n" "$preset" &
    workers+=($!)
  done
  for pid in "${workers[@]}"; do wait "$pid"; done
  workers=()
  baseline "$work/copy-1" "$preset"
  for n in $(seq 2 "$copies"); do
    cp "$work/copy-1/slow-$preset" "$work/copy-$n/slow-$preset"
    rm -rf "$work/copy-$n/baseline-$preset"
    cp -r "$work/copy-1/baseline-$preset" "$work/copy-$n/baseline-$preset"
  done
  for n in $(seq 1 "$copies"); do
    worker "$n" "$preset" "$list" "$results.$n" &
    workers+=($!)
  done
  for pid in "${workers[@]}"; do wait "$pid"; done
  workers=()
  cat "$results".* >"$results"
  rm -f "$results".*
}

stage host "$faults" "$work/results-host" "$jobs"

if [ "$wine" = 1 ]; then
  grep -P '^(survived|not built)\t' "$work/results-host" | cut -f2- >"$work/faults-windows.jsonl" || true
  if [ -s "$work/faults-windows.jsonl" ]; then
    wineprefix="$(scripts/wine-prefix.sh test)"
    if WINEPREFIX="$wineprefix" WINEDEBUG=-all wineserver -p 2>/dev/null; then wineserver_started="$wineprefix"; fi
    LANG=ja_JP.UTF-8 WINEPREFIX="$wineprefix" WINEDEBUG=-all wine cmd /c exit >/dev/null 2>&1 || true
    echo "mutate: $(wc -l <"$work/faults-windows.jsonl") faults for the Windows suite"
    stage windows "$work/faults-windows.jsonl" "$work/results-windows" 1
  else
    : >"$work/results-windows"
  fi
fi

python3 "$mutants" report "$work/results-host" $([ "$wine" = 1 ] && echo "$work/results-windows") | tee "$work/report.txt"
