# Shared by the scripts that time a harness of bench/wine under Wine; source it
# from the repository's root.
#   harness_build TARGET       configures and builds TARGET in $build
#   harness_folder PATH N FMT  makes PATH with N empty files named by the
#                              printf format FMT, natively (Wine's own create
#                              costs grow with the folder's size), and prints
#                              its Windows path
#   harness_run EXE ARGS...    runs EXE under Wine, without Wine's own notices
build="${VOREL_BUILD_DIR:-build/windows}"

harness_build() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-posix.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" --target "$1" >/dev/null
}

harness_folder() {
  mkdir "$1"
  (cd "$1" && seq -f "$3" 1 "$2" | xargs touch)
  echo "Z:${1//\//\\}"
}

harness_run() {
  cmake/wine-run.sh "$@" 2>&1 | grep --line-buffered -v -e '^wine: ' -e setlocale
}
