// Speed of the preview with the files of each shot kept together beside the
// preview without, over a photo folder of 1,000 / 10,000 / 100,000 files:
// raw files and their JPEGs, every fourth shot with a sidecar too
// (IMG_2024_100000.CR2, IMG_2024_100000.JPG, IMG_2024_100000.xmp,
// IMG_2024_100001.CR2, ...).
//   pass     the preview pass alone: one name per row, or one call per shot
//   update   what a keystroke costs the window: PreviewState::Update (the
//            pass, the names as stored, and the check of every row), over a
//            volume in memory
// each under three rules:
//   numbering   every shot (or file) takes a number
//   prefix      every file keeps its stem behind a prefix
//   collisions  number only: every file wants 2024 with its extension, so
//               that each needs a mark in brackets (each shot one)
// After the table, each figure with shots beside the one without.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "naming/preview.h"
#include "session/preview_state.h"
#include "tests/fs/memory_file_system.h"

namespace {

const WideString kFolder = u"C:\\photos";

// The names of the folder, shot by shot.
std::vector<std::vector<std::string>> ShotNames(std::size_t files) {
  std::vector<std::vector<std::string>> shots;
  std::size_t made = 0;
  for (std::size_t shot = 0; made < files; ++shot) {
    const std::string stem = "IMG_2024_" + std::to_string(100000 + shot);
    std::vector<std::string>& names = shots.emplace_back();
    for (const char* extension : {".CR2", ".JPG", ".xmp"}) {
      if (made == files || (extension[1] == 'x' && shot % 4 != 0)) break;
      names.push_back(stem + extension);
      ++made;
    }
  }
  return shots;
}

RenameOptions RuleOf(int rule) {
  RenameOptions options;
  switch (rule) {
    case 0:
      options.Numbering = true;
      options.NumFix = true;
      options.FixDigits = 4;
      break;
    case 1:
      options.Prefix = true;
      options.PreStr = "trip_";
      break;
    default:
      options.NumOnly = true;
      break;
  }
  return options;
}

// As the program folds (FileSystemFolding): over the volume's letter case.
class Folding final : public NameFolding {
 public:
  explicit Folding(FileSystem& fileSystem) : fs_(fileSystem) {}
  void FoldInto(std::string_view name, std::u16string& key) override {
    fs_.FromAnsiInto(name, wide_);
    fs_.FoldCaseInto(wide_, key);
  }
  void FoldInto(std::u16string_view name, std::u16string& key) override { fs_.FoldCaseInto(name, key); }

 private:
  FileSystem& fs_;
  WideString wide_;
};

void Pass(benchmark::State& state, bool shots) {
  const auto names = ShotNames(static_cast<std::size_t>(state.range(0)));
  const RenameOptions options = RuleOf(static_cast<int>(state.range(1)));
  fs_test::MemoryFileSystem fs;
  Folding folding(fs);
  std::vector<std::string> newNames(static_cast<std::size_t>(state.range(0)));
  std::vector<PreviewPass::ShotFile> files;
  std::vector<PreviewPass::ShotName> given;
  for (auto _ : state) {
    PreviewPass pass(options, {}, folding);
    pass.Reserve(newNames.size());
    std::int32_t next = options.NumStart;
    std::size_t row = 0;
    for (const std::vector<std::string>& shot : names) {
      if (!shots) {
        for (const std::string& name : shot) newNames[row++] = pass.MakeNewName(std::string_view(name), next);
        continue;
      }
      files.clear();
      for (const std::string& name : shot) files.push_back({name, {}, false});
      pass.MakeShotNames(files, next, given);
      for (const PreviewPass::ShotName& name : given) newNames[row++] = name.shown;
    }
    benchmark::DoNotOptimize(newNames.data());
  }
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void Update(benchmark::State& state, bool shots) {
  fs_test::MemoryFileSystem fs;
  fs.AddFolder(kFolder);
  for (const std::vector<std::string>& shot : ShotNames(static_cast<std::size_t>(state.range(0))))
    for (const std::string& name : shot) fs.AddFile(kFolder + u"\\" + fs.FromAnsi(name), "");
  PreviewState preview(fs);
  preview.SetShotsTogether(shots);
  preview.Load(ListFolderAt(fs, kFolder), 1);
  const RenameOptions options = RuleOf(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    preview.Update(options);
    benchmark::DoNotOptimize(preview.Rows().data());
  }
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PassApart(benchmark::State& state) { Pass(state, false); }
void BM_PassShots(benchmark::State& state) { Pass(state, true); }
void BM_UpdateApart(benchmark::State& state) { Update(state, false); }
void BM_UpdateShots(benchmark::State& state) { Update(state, true); }

// The console's table as usual, and each run's time kept by its name.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  // "BM_UpdateShots/..." beside "BM_UpdateApart/...".
  void PrintRatios() const {
    std::printf("\nshots kept together beside apart (time with / time without):\n");
    for (const auto& [name, time] : times_) {
      const std::size_t at = name.find("Shots/");
      if (at == std::string::npos) continue;
      const auto apart = times_.find(name.substr(0, at) + "Apart/" + name.substr(at + 6));
      if (apart == times_.end() || apart->second <= 0) continue;
      std::printf("  %-40s %8.3f ms  %8.3f ms  %.2fx\n", name.c_str(), apart->second, time,
                  time / apart->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

#define VOREL_SHOTS_BENCHMARK(name)                     \
  BENCHMARK(name)                                       \
      ->ArgNames({"files", "rule"})                     \
      ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}}) \
      ->Unit(benchmark::kMillisecond)
VOREL_SHOTS_BENCHMARK(BM_PassApart);
VOREL_SHOTS_BENCHMARK(BM_PassShots);
VOREL_SHOTS_BENCHMARK(BM_UpdateApart);
VOREL_SHOTS_BENCHMARK(BM_UpdateShots);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
