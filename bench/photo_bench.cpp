// Speed of the shooting-time reader per file, over files in memory (the
// file system's share is timed under Wine, bench/wine/photo_bench.cpp):
//   jpeg        a camera's JPEG start: APP0, APP1 of EXIF, the image data
//   jpeg_mm     the same in big-endian byte order
//   jpeg_far    the EXIF block after a comment that puts it past 4 KiB
//   no_exif     a JPEG without one: the walk to the image data
// and what a folder's times cost beside them, over 1,000 / 10,000 / 100,000
// files:
//   order       the list sorted by shooting time
//   kept        every file's time found in the cache, as a listing again
//               looks for it (no file is read)

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "folder/file_order.h"
#include "folder/shooting_times.h"
#include "photo/read_shooting_time.h"
#include "tests/fs/memory_file_system.h"
#include "tests/photo/exif_bytes.h"

namespace {

const photo_test::ExifTimes kTimes = {"2026:05:01 10:20:30", "25", "2026:05:01 10:20:30", "25"};

ReadAt ReaderOf(const std::string& bytes) {
  return [&bytes](std::uint64_t offset, std::span<unsigned char> into) -> std::size_t {
    if (offset >= bytes.size()) return 0;
    const std::size_t count = std::min<std::size_t>(into.size(), bytes.size() - offset);
    std::copy_n(bytes.data() + offset, count, into.data());
    return count;
  };
}

void ReadEach(benchmark::State& state, const std::string& file) {
  const ReadAt read = ReaderOf(file);
  for (auto _ : state) {
    ShootingTime time = ReadShootingTime(read);
    benchmark::DoNotOptimize(time);
  }
  state.SetItemsProcessed(state.iterations());
}

// A camera's thumbnail and maker notes make the file larger than its first
// block; only that block is read.
void BM_ReadJpeg(benchmark::State& state) {
  ReadEach(state, photo_test::JpegWithTimes(kTimes, false, 60000));
}
void BM_ReadJpegBigEndian(benchmark::State& state) {
  ReadEach(state, photo_test::JpegWithTimes(kTimes, true, 60000));
}
void BM_ReadJpegFar(benchmark::State& state) {
  std::string jpeg = photo_test::JpegWithTimes(kTimes, false, 60000);
  jpeg.insert(2, photo_test::Segment(0xFE, std::string(6000, 'c')));
  ReadEach(state, jpeg);
}
void BM_ReadJpegWithoutExif(benchmark::State& state) {
  std::string jpeg = photo_test::JpegWithTimes(kTimes, false, 60000);
  jpeg[jpeg.find("Exif")] = 'X';
  ReadEach(state, jpeg);
}

std::vector<ListedFile> Files(std::size_t count) {
  std::vector<ListedFile> files(count);
  for (std::size_t i = 0; i < count; ++i) {
    files[i].shown = "IMG_" + std::to_string(100000 + i) + ".JPG";
    files[i].name.assign(files[i].shown.begin(), files[i].shown.end());
    files[i].identity = {i + 1, 4096 + i, 1000 + i};
  }
  return files;
}

// Two cameras' shots interleaved, the same second for several, one file in
// ten without a time.
std::vector<ShootingTime> TimesOf(std::size_t count) {
  std::vector<ShootingTime> times(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 10 == 9) continue;
    const std::size_t second = (i * 7919) % 86400 / 3;
    char date[32];
    std::snprintf(date, sizeof date, "2026:05:01 %02zu:%02zu:%02zu", second / 3600, second / 60 % 60,
                  second % 60);
    times[i] = ShootingTimeOf(date, std::to_string(i % 100));
  }
  return times;
}

void BM_OrderByShootingTime(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::vector<ListedFile> files = Files(count);
  const std::vector<ShootingTime> times = TimesOf(count);
  std::vector<const ListedFile*> pointers;
  for (const ListedFile& file : files) pointers.push_back(&file);
  fs_test::MemoryFileSystem fileSystem;
  for (auto _ : state) {
    std::vector<std::size_t> order =
        OrderFiles(fileSystem, pointers, FileOrder::kShootingTimeDescending, times);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_KeptTimes(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::vector<ListedFile> files = Files(count);
  const std::vector<ShootingTime> times = TimesOf(count);
  const WideString folder = u"C:\\photos\\2026-05-01";
  ShootingTimeCache cache;
  for (std::size_t i = 0; i < count; ++i) cache.Keep(folder, files[i], times[i]);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const ListedFile& file : files) found += cache.Find(folder, file) != nullptr;
    if (found != count) state.SkipWithError("a kept time was not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

}  // namespace

BENCHMARK(BM_ReadJpeg);
BENCHMARK(BM_ReadJpegBigEndian);
BENCHMARK(BM_ReadJpegFar);
BENCHMARK(BM_ReadJpegWithoutExif);
BENCHMARK(BM_OrderByShootingTime)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptTimes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
