// Speed of the work that every keystroke and every change of folder repeats:
// the preview pass over a whole list, and the ordering of a listing.
//   plain       every row gets a name of its own (prefix rule)
//   collisions  every row wants the same name, so each needs a number in
//               brackets: the worst case of the make-unique loop
//   letter case every second row wants the name of the row before it in
//               another letter case (IMG_0009.JPG, img_9.jpg with 2 digits)
//   bytes       names in the code page, byte by byte (compared exactly: the
//               "exact" figures; or folded, as the program compares them)
//   utf16       names the code page cannot hold, character by character
//   mixed       one name in ten of that kind, the rest in the code page
//   sort        ordering the names of a listing by CompareNames
// The folding is a native stand-in for the file system's, with its fast path
// for ASCII names.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "naming/name_folding.h"
#include "naming/preview.h"
#include "tests/support/letter_case.h"

namespace {

// As the program's (FileSystemFolding over Win32FileSystem): a code-page name
// is made UTF-16 first (here: ASCII only), then letters are folded to upper
// case, each step with a fast path for an all-ASCII name.
class BenchFolding final : public NameFolding {
 public:
  void FoldInto(std::string_view name, std::u16string& key) override {
    wide_.resize(name.size());
    std::copy(name.begin(), name.end(), wide_.begin());
    FoldInto(std::u16string_view(wide_), key);
  }
  void FoldInto(std::u16string_view name, std::u16string& key) override {
    key.resize(name.size());
    if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; })) {
      std::transform(name.begin(), name.end(), key.begin(), [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
      });
      return;
    }
    std::transform(name.begin(), name.end(), key.begin(), test_letter_case::UpperCaseOf);
  }

 private:
  std::u16string wide_;
};

// One row: a name in the code page, or one as the file system holds it.
struct Row {
  bool wide = false;
  std::string bytes;
  std::u16string exact;
};

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// "<head><number>.<extension>" from 100000 on; every `wideEvery`-th row (0:
// none) is "사진_<number>.jpg", a name the code page cannot hold.
std::vector<Row> Names(std::size_t count, const std::string& head, const std::string& extension,
                       std::size_t wideEvery) {
  std::vector<Row> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(100000 + i);
    if (wideEvery != 0 && i % wideEvery == 0) {
      rows[i].wide = true;
      rows[i].exact = u"\uC0AC\uC9C4_" + Widen(head + number + "." + extension);
    } else {
      rows[i].bytes = head + number + "." + extension;
    }
  }
  return rows;
}

// IMG_0009.JPG, img_9.jpg, IMG_0010.JPG, img_10.jpg, ...
std::vector<Row> CasePairs(std::size_t count) {
  std::vector<Row> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i / 2);
    rows[i].bytes = i % 2 == 0 ? "IMG_000" + number + ".JPG" : "img_" + number + ".jpg";
  }
  return rows;
}

std::vector<Row> AllWide(std::vector<Row> rows) {
  for (Row& row : rows) {
    if (row.wide) continue;
    row.wide = true;
    row.exact = Widen(row.bytes);
    row.bytes.clear();
  }
  return rows;
}

// One pass as the dialog runs it on every keystroke: a fresh pass over the
// rows, each new name written into the row's string, whose room the previous
// pass left there.
void RunPass(PreviewPass pass, const RenameOptions& options, const std::vector<Row>& rows,
             std::vector<std::string>& newNames, std::vector<std::u16string>& exactNames) {
  pass.Reserve(rows.size());
  std::int32_t next = options.NumStart;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].wide) {
      exactNames[i] = pass.MakeNewName(std::u16string_view(rows[i].exact), next);
    } else {
      newNames[i] = pass.MakeNewName(std::string_view(rows[i].bytes), next);
    }
  }
}

RuleTexts<char16_t> WideTextsOf(const RenameOptions& options) {
  return ConvertRuleTexts(options, [](std::string_view text) { return Widen(std::string(text)); });
}

void RunPreview(benchmark::State& state, const RenameOptions& options, const std::vector<Row>& rows,
                bool folded) {
  std::vector<std::string> newNames(rows.size());
  std::vector<std::u16string> exactNames(rows.size());
  BenchFolding folding;
  for (auto _ : state) {
    RunPass(folded ? PreviewPass(options, WideTextsOf(options), folding) : PreviewPass(options), options,
            rows, newNames, exactNames);
    benchmark::DoNotOptimize(newNames.data());
    benchmark::DoNotOptimize(exactNames.data());
  }
  state.counters["names/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

std::size_t Count(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

RenameOptions PrefixRule() {
  RenameOptions options;
  options.Prefix = true;
  options.PreStr = "trip_";
  return options;
}

// NumOnly keeps the first run of digits, 2024 on every row: all rows want
// "2024.JPG", and row k gets "2024(k).JPG".
RenameOptions NumberOnlyRule() {
  RenameOptions options;
  options.NumOnly = true;
  return options;
}

void BM_PreviewPlain(benchmark::State& state) {
  RunPreview(state, PrefixRule(), Names(Count(state), "IMG_", "JPG", 0), true);
}
void BM_PreviewPlainExact(benchmark::State& state) {
  RunPreview(state, PrefixRule(), Names(Count(state), "IMG_", "JPG", 0), false);
}
void BM_PreviewCollisions(benchmark::State& state) {
  RunPreview(state, NumberOnlyRule(), Names(Count(state), "IMG_2024_", "JPG", 0), true);
}
void BM_PreviewCollisionsExact(benchmark::State& state) {
  RunPreview(state, NumberOnlyRule(), Names(Count(state), "IMG_2024_", "JPG", 0), false);
}
void BM_PreviewLetterCase(benchmark::State& state) {
  RenameOptions options;
  options.NumFix = true;
  options.FixDigits = 2;
  RunPreview(state, options, CasePairs(Count(state)), true);
}
void BM_PreviewUtf16Plain(benchmark::State& state) {
  RunPreview(state, PrefixRule(), AllWide(Names(Count(state), "IMG_", "JPG", 1)), true);
}
void BM_PreviewUtf16Collisions(benchmark::State& state) {
  RunPreview(state, NumberOnlyRule(), AllWide(Names(Count(state), "IMG_2024_", "JPG", 1)), true);
}
void BM_PreviewMixedPlain(benchmark::State& state) {
  RunPreview(state, PrefixRule(), Names(Count(state), "IMG_", "JPG", 10), true);
}
void BM_PreviewMixedCollisions(benchmark::State& state) {
  RunPreview(state, NumberOnlyRule(), Names(Count(state), "IMG_2024_", "JPG", 10), true);
}

void BM_SortListing(benchmark::State& state) {
  std::vector<std::string> names;
  for (const Row& row : Names(Count(state), "IMG_", "JPG", 0)) names.push_back(row.bytes);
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

#define VOREL_PREVIEW_BENCHMARK(name) \
  BENCHMARK(name)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
VOREL_PREVIEW_BENCHMARK(BM_PreviewPlain);
VOREL_PREVIEW_BENCHMARK(BM_PreviewPlainExact);
VOREL_PREVIEW_BENCHMARK(BM_PreviewCollisions);
VOREL_PREVIEW_BENCHMARK(BM_PreviewCollisionsExact);
VOREL_PREVIEW_BENCHMARK(BM_PreviewLetterCase);
VOREL_PREVIEW_BENCHMARK(BM_PreviewUtf16Plain);
VOREL_PREVIEW_BENCHMARK(BM_PreviewUtf16Collisions);
VOREL_PREVIEW_BENCHMARK(BM_PreviewMixedPlain);
VOREL_PREVIEW_BENCHMARK(BM_PreviewMixedCollisions);
BENCHMARK(BM_SortListing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
