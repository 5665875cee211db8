// Speed of the work that every keystroke and every change of folder repeats:
// the preview pass over a whole list, and the ordering of a listing.
//   plain       every row gets a name of its own (prefix rule)
//   collisions  every row wants the same name, so each needs a number in
//               brackets: the worst case of the make-unique loop
//   sort        ordering the names of a listing by CompareNames

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "naming/preview.h"

namespace {

// IMG_<number>_JPG names; `tag` goes between "IMG_" and the number.
std::vector<std::string> PhotoNames(std::size_t count, const std::string& tag = "") {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back("IMG_" + tag + std::to_string(100000 + i) + ".JPG");
  return names;
}

// One pass as the dialog runs it on every keystroke: a fresh pass over the
// rows, each new name written into the row's string, whose room the previous
// pass left there.
void RunPass(const RenameOptions& options, const std::vector<std::string>& names,
             std::vector<std::string>& newNames) {
  PreviewPass pass(options);
  pass.Reserve(names.size());
  std::int32_t next = options.NumStart;
  for (std::size_t row = 0; row < names.size(); ++row) newNames[row] = pass.MakeNewName(names[row], next);
}

void RunPreview(benchmark::State& state, const RenameOptions& options,
                const std::vector<std::string>& names) {
  std::vector<std::string> newNames(names.size());
  for (auto _ : state) {
    RunPass(options, names, newNames);
    benchmark::DoNotOptimize(newNames.data());
  }
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PreviewPlain(benchmark::State& state) {
  RenameOptions options;
  options.Prefix = true;
  options.PreStr = "trip_";
  RunPreview(state, options, PhotoNames(static_cast<std::size_t>(state.range(0))));
}

void BM_PreviewCollisions(benchmark::State& state) {
  // NumOnly keeps the first run of digits, 2024 on every row: all rows want
  // "2024.JPG", and row k gets "2024(k).JPG".
  RenameOptions options;
  options.NumOnly = true;
  RunPreview(state, options, PhotoNames(static_cast<std::size_t>(state.range(0)), "2024_"));
}

void BM_SortListing(benchmark::State& state) {
  std::vector<std::string> names = PhotoNames(static_cast<std::size_t>(state.range(0)));
  std::mt19937 random(42);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(names.begin(), names.end(), random);
    state.ResumeTiming();
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return CompareNames(a.c_str(), b.c_str()) < 0;
    });
  }
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_PreviewPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewCollisions)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortListing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
