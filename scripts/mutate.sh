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
#   --jobs N    faults tried at once, each in a copy of its own (default 2;
#               under Wine at most 2, and the programs that open windows one
#               at a time)
#   --only RE   only the files whose path RE matches
#   --list      lists the faults and plants none
#
# The faults are planted in copies of the sources under build/mutate/ (the
# working tree is never written to); each copy keeps its builds, so that the
# next run builds only what changed.  A fault is tried against the test
# programs that its build relinks and that run its lines (as a build for
# coverage says), the tests of a few seconds first; a program stops at its
# first failed check, and one that runs far longer than it did without the
# fault has caught it too.  A fault on lines that no test runs is reported
# without being planted.  The pictures' tests and the layout at other DPIs
# are left out.
set -euo pipefail
# The run goes on from a copy of this script and its helper, so that the
# working tree may change under it, a checkout of another branch too.
if [ -z "${MUTATE_ROOT:-}" ]; then
  cd "$(dirname "$0")/.."
  mkdir -p build/mutate/scripts
  cp scripts/mutate.sh scripts/mutate/mutants.py build/mutate/scripts/
  MUTATE_ROOT="$PWD" exec bash build/mutate/scripts/mutate.sh "$@"
fi
root="$MUTATE_ROOT"
cd "$root"

wine=0 jobs=2 only="" list=0 base=main
while [ $# -gt 0 ]; do
  case "$1" in
    --wine) wine=1 ;;
    --jobs) jobs="$2"; shift ;;
    --only) only="$2"; shift ;;
    --list) list=1 ;;
    -h|--help) sed -n '2,28p' "$root/scripts/mutate.sh"; exit 0 ;;
    -*) echo "mutate: unknown option $1" >&2; exit 2 ;;
    *) base="$1" ;;
  esac
  shift
done
git rev-parse --verify --quiet "$base^{commit}" >/dev/null || { echo "mutate: no commit $base" >&2; exit 2; }

mutants="$root/build/mutate/scripts/mutants.py"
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
wineprefix=""

# --- Whatever ends the run, every copy gets its sources back ----------------

wineserver_started=""
finish() {
  local status=$? pending copy
  trap - EXIT INT TERM
  # The workers still running, as this shell knows them.
  for pid in $(jobs -pr); do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for pending in "$work"/copy-*/planted; do
    [ -f "$pending" ] || continue
    copy="$(dirname "$pending")"
    cp "$copy/original" "$copy/src/$(cat "$pending")"
    rm -f "$pending"
  done
  if [ -n "$wineserver_started" ]; then WINEPREFIX="$wineserver_started" wineserver -k 2>/dev/null || true; fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# --- Copies, their builds and their test programs ---------------------------

# prepare COPY PRESET [CMAKE ARGUMENTS]: the copy holds the working tree's
# sources, and its preset is configured and built.
prepare() {
  local copy="$1" preset="$2"
  shift 2
  mkdir -p "$copy/src"
  python3 "$mutants" sync "$root" "$copy/src"
  (cd "$copy/src" && cmake --preset "$preset" -DCMAKE_CXX_COMPILER_LAUNCHER="$lax" "$@" >"$copy/configure-$preset.log" 2>&1) ||
    { echo "mutate: configuring $preset in $copy failed; see $copy/configure-$preset.log" >&2; return 1; }
  ninja -C "$copy/src/build/$preset" -j "$build_jobs" >"$copy/build-$preset.log" 2>&1 ||
    { echo "mutate: the $preset build of the unchanged sources failed; see $copy/build-$preset.log" >&2; return 1; }
  # The samples that some programs read are made by the tests that set up
  # their fixtures, which CTest runs before them; the programs run here alone.
  local setups
  setups=$(ctest --test-dir "$copy/src/build/$preset" --show-only=json-v1 | python3 "$mutants" setups)
  if [ -n "$setups" ]; then
    ctest --test-dir "$copy/src/build/$preset" -R "$setups" >"$copy/setups-$preset.log" 2>&1 ||
      { echo "mutate: the $preset fixtures could not be set up; see $copy/setups-$preset.log" >&2; return 1; }
  fi
}

# programs PRESET DIR [NEWER]: the test programs of the build in DIR (those
# relinked after the file NEWER); under Wine the end-to-end tests come with
# the program they drive.
programs() {
  local preset="$1" dir="$2" newer="${3:-}" pattern='*_tests' found
  [ "$preset" = windows ] && pattern='*_tests.exe'
  if [ -z "$newer" ]; then
    find "$dir/tests" -name "$pattern" -type f | sort
    return
  fi
  found=$(find "$dir/tests" -name "$pattern" -type f -newer "$newer")
  if [ "$preset" = windows ] && [ "$dir/Vorel.exe" -nt "$newer" ] && [ -f "$dir/tests/e2e/e2e_tests.exe" ]; then
    found=$(printf '%s\n%s\n' "$found" "$dir/tests/e2e/e2e_tests.exe")
  fi
  printf '%s\n' "$found" | sed '/^$/d' | sort -u
}

# run_one PRESET PROGRAM LOG LIMIT FILTER [JSON]: one test program, stopped
# at its first failed check (with JSON, run whole and timed into that file).
# It takes the place of the shell it runs in, so that its id is the one to
# end it by.  Under Wine the programs that open windows take turns, so that
# no two copies' windows meet on the one desktop.
run_one() {
  local preset="$1" program="$2" log="$3" limit="$4" filter="$5" json="${6:-}"
  local args=(--gtest_fail_fast --gtest_throw_on_failure "--gtest_filter=$filter")
  if [ "$preset" = windows ]; then
    [ -n "$json" ] && args=("--gtest_filter=$filter" "--gtest_output=json:Z:$json")
    local turn=()
    case "$(basename "$program")" in
      ui_tests.exe | about_tests.exe | framework_tests.exe | e2e_tests.exe) turn=(flock "$work/windows.lock") ;;
    esac
    VOREL_WINEPREFIX="$wineprefix" exec "${turn[@]}" timeout -k 10 "$limit" "$root/cmake/wine-run.sh" "$program" \
      "${args[@]}" >"$log" 2>&1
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

# filter PRESET PHASE PROGRAM: the program's tests of a phase: the quick
# ones, or the slow ones (empty when it has none).
filter() {
  local slow
  slow=$(cat "$work/$1/slow/$(basename "$3")")
  if [ "$2" = slow ]; then
    printf '%s' "$slow"
  elif [ -n "$slow" ]; then
    printf '%s' "-$slow"
  else
    printf '*'
  fi
}

# --- Without a fault: the tests pass, how long they take, what they run -----

# baseline COPY PRESET: runs every test program of the copy's build once,
# whole; leaves in build/mutate/PRESET/ the seconds each program took and its
# slow tests (a filter).
baseline() {
  local copy="$1" preset="$2" dir="$1/src/build/$2" into="$work/$2" program pids=() name status=0
  rm -rf "$into"
  mkdir -p "$into/baseline" "$into/seconds" "$into/slow"
  for program in $(programs "$preset" "$dir"); do
    name=$(basename "$program")
    (
      start=$SECONDS ran=0
      (run_one "$preset" "$program" "$into/baseline/$name.log" 1800 '*' "$into/baseline/$name.json") || ran=$?
      echo $((SECONDS - start)) >"$into/seconds/$name"
      exit "$ran"
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  if [ "$status" != 0 ]; then
    echo "mutate: the $preset tests fail without any fault planted; see $into/baseline/" >&2
    return 1
  fi
  for program in $(programs "$preset" "$dir"); do
    name=$(basename "$program")
    python3 "$mutants" slow "$into/baseline/$name.json" >"$into/slow/$name"
  done
}

# cover PRESET: which lines each test program runs in each phase, from a
# build of the preset for coverage (unoptimised, without the sanitizers),
# one program at a time, into build/mutate/PRESET/coverage/.
cover() {
  local preset="$1" copy="$work/coverage-$1" dir="$work/coverage-$1/src/build/$1" into="$work/$1/coverage"
  local gcov=gcov link=--coverage program phase
  # The Windows programs are linked static (the toolchain's flags, which
  # these replace), or Wine finds none of the compiler's libraries.
  [ "$preset" = windows ] && gcov=x86_64-w64-mingw32-gcov link="-static --coverage"
  prepare "$copy" "$preset" -DVOREL_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage \
    "-DCMAKE_EXE_LINKER_FLAGS=$link"
  mkdir -p "$into"
  for program in $(programs "$preset" "$dir"); do
    for phase in quick slow; do
      [ "$phase" = slow ] && [ -z "$(filter "$preset" slow "$program")" ] && continue
      find "$dir" -name '*.gcda' -delete
      (run_one "$preset" "$program" "$copy/$(basename "$program").$phase.log" 3600 \
        "$(filter "$preset" "$phase" "$program")") || true
      python3 "$mutants" coverage "$gcov" "$dir" "$copy/src" "$into/$(basename "$program").$phase.json"
    done
  done
}

# --- One fault --------------------------------------------------------------

# try COPY PRESET FAULT: plants the fault, builds, runs the test programs
# that were relinked and run the fault's lines (the quick tests, then the
# slow ones), puts the source back, and prints "caught TEST", "timed out
# TEST", "survived", "not run" (no test runs its lines: not planted), "did
# not build", "not built" (no test program of this preset compiles the file)
# or "not planted" (the source is no longer as listed).
try() {
  local copy="$1" preset="$2" fault="$3" dir="$1/src/build/$2" file runners verdict relinked
  runners=$(python3 "$mutants" runs "$fault" "$work/$preset/coverage")
  if [ "$runners" = none ]; then
    echo "not run"
    return
  fi
  file=$(python3 "$mutants" field "$fault" file)
  cp "$copy/src/$file" "$copy/original"
  echo "$file" >"$copy/planted"
  touch "$copy/stamp"
  if ! python3 "$mutants" apply "$fault" "$copy/src"; then
    verdict="not planted"
  elif ! ninja -C "$dir" -j "$build_jobs" >"$copy/build.log" 2>&1; then
    verdict="did not build"
  else
    relinked=$(programs "$preset" "$dir" "$copy/stamp")
    if [ -z "$relinked" ]; then
      verdict="not built"
    else
      verdict=$(run_phases "$copy" "$preset" "$relinked" "$runners")
    fi
  fi
  cp "$copy/original" "$copy/src/$file"
  rm -f "$copy/planted"
  echo "$verdict"
}

# run_phases COPY PRESET PROGRAMS RUNNERS: the quick tests, then the slow
# ones, of the programs that RUNNERS ("program:phase" words) says run the
# fault's lines in that phase, or that have no coverage of theirs.
run_phases() {
  local copy="$1" preset="$2" relinked="$3" runners="$4" phase program chosen verdict
  for phase in quick slow; do
    chosen=""
    for program in $relinked; do
      [ -n "$(filter "$preset" "$phase" "$program")" ] || continue
      if [[ " $runners " == *" $(basename "$program"):$phase "* ]] ||
        [ ! -f "$work/$preset/coverage/$(basename "$program").$phase.json" ]; then
        chosen+="$program "
      fi
    done
    [ -n "$chosen" ] || continue
    verdict=$(run_programs "$copy" "$preset" "$chosen" "$phase")
    if [ "$verdict" != survived ]; then
      echo "$verdict"
      return
    fi
  done
  echo survived
}

# run_programs COPY PRESET PROGRAMS PHASE: the programs' tests of the phase,
# the programs at once; the first (in the order given) that fails names the
# verdict.  Each is waited for by its id, which the shell keeps with the
# program's status once it has ended.
run_programs() {
  local copy="$1" preset="$2" chosen="$3" phase="$4" program seconds i status verdict=survived
  local pids=() logs=()
  rm -rf "$copy/logs"
  mkdir -p "$copy/logs"
  for program in $chosen; do
    seconds=$(cat "$work/$preset/seconds/$(basename "$program")" 2>/dev/null || echo 60)
    run_one "$preset" "$program" "$copy/logs/$(basename "$program").log" $((seconds * 3 + 30)) \
      "$(filter "$preset" "$phase" "$program")" &
    pids+=($!)
    logs+=("$copy/logs/$(basename "$program").log")
  done
  for i in "${!pids[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    [ "$status" = 0 ] || [ "$verdict" != survived ] && continue
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
      verdict="timed out $(failed_test "${logs[$i]}")"
    else
      verdict="caught $(failed_test "${logs[$i]}")"
    fi
  done
  echo "$verdict"
}

# --- Many faults ------------------------------------------------------------

# worker N PRESET FAULTS RESULTS: tries every `step`-th fault from the N-th,
# in copy N.
worker() {
  local n="$1" preset="$2" list="$3" results="$4" copy="$work/copy-$1" index=0 count verdict started
  trap '[ -f "$copy/planted" ] && cp "$copy/original" "$copy/src/$(cat "$copy/planted")" && rm -f "$copy/planted"; exit 1' TERM INT
  count=$(wc -l <"$list")
  : >"$results"
  while IFS= read -r fault; do
    index=$((index + 1))
    [ $(((index - 1) % step)) = $((n - 1)) ] || continue
    started=$SECONDS
    verdict=$(try "$copy" "$preset" "$fault")
    printf '%s\t%s\n' "$verdict" "$fault" >>"$results"
    printf 'mutate: %s %d/%d %s: %s (%d s)\n' "$preset" "$index" "$count" \
      "$(printf '%s\n' "$fault" | python3 "$mutants" show)" "$verdict" $((SECONDS - started))
  done <"$list"
}

# stage PRESET FAULTS RESULTS COPIES: every fault of the list tried against
# the preset's tests, in that many copies at once.
stage() {
  local preset="$1" list="$2" results="$3" copies="$4" n
  step="$copies"
  rm -f "$results" "$results".*
  local workers=()
  for n in $(seq 1 "$copies"); do
    prepare "$work/copy-$n" "$preset" &
    workers+=($!)
  done
  for pid in "${workers[@]}"; do wait "$pid"; done
  baseline "$work/copy-1" "$preset"
  cover "$preset"
  workers=()
  for n in $(seq 1 "$copies"); do
    worker "$n" "$preset" "$list" "$results.$n" &
    workers+=($!)
  done
  for pid in "${workers[@]}"; do wait "$pid"; done
  cat "$results".* >"$results"
  rm -f "$results".*
}

stage host "$faults" "$work/results-host" "$jobs"
reports=("$work/results-host")

if [ "$wine" = 1 ]; then
  grep -P '^(survived|not run|not built)\t' "$work/results-host" | cut -f2- >"$work/faults-windows.jsonl" || true
  : >"$work/results-windows"
  if [ -s "$work/faults-windows.jsonl" ]; then
    wineprefix="$(scripts/wine-prefix.sh test)"
    if WINEPREFIX="$wineprefix" WINEDEBUG=-all wineserver -p 2>/dev/null; then wineserver_started="$wineprefix"; fi
    LANG=ja_JP.UTF-8 WINEPREFIX="$wineprefix" WINEDEBUG=-all wine cmd /c exit >/dev/null 2>&1 || true
    echo "mutate: $(wc -l <"$work/faults-windows.jsonl") faults for the Windows suite"
    stage windows "$work/faults-windows.jsonl" "$work/results-windows" $((jobs < 2 ? jobs : 2))
  fi
  reports+=("$work/results-windows")
fi

python3 "$mutants" report "${reports[@]}" | tee "$work/report.txt"
