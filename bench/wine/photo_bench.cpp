// Times reading the shooting times of a folder of photos through the Win32
// file system against a plain loop that opens each of the same files and
// reads its first 4 KiB, in one process under the same Wine; and the same
// folder listed again, when every time is kept and no file is read.
//
//   photo_bench.exe [-r REPETITIONS] FOLDER [FOLDER ...]
//
// Each folder holds JPEGs made natively by scripts/bench-photo.sh.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wine/timing.h"
#include "folder/folder_listing.h"
#include "folder/shooting_times.h"
#include "fs/names.h"
#include "fs/win32_file_system.h"

namespace {

// The plain loop: open, read the first 4 KiB, close.
std::size_t PlainLoop(const std::vector<std::wstring>& paths) {
  std::size_t read = 0;
  std::vector<char> buffer(4096);
  for (const std::wstring& path : paths) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD got = 0;
    if (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) ++read;
    CloseHandle(file);
  }
  return read;
}

// Ours: every listed file's time, read through the cache as a listing asks
// for it.
std::size_t Ours(FileSystem& fileSystem, const WideString& folder, const std::vector<ListedFile>& files,
                 ShootingTimeCache& cache) {
  std::size_t taken = 0;
  for (const ListedFile& file : files) taken += cache.TimeOf(fileSystem, folder, file).IsTaken();
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "-r") {
    repetitions = std::max(1, std::atoi(argv[2]));
    arg = 3;
  }
  if (arg >= argc) {
    std::fprintf(stderr, "usage: photo_bench [-r REPETITIONS] FOLDER [FOLDER ...]\n");
    return 2;
  }
  std::printf("median of %d runs each, alternating which goes first, after one untimed run of each\n",
              repetitions);
  std::printf("%8s  %9s %9s  %9s %9s  %6s  %9s\n", "files", "ours s", "ours ms/f", "plain s", "plain ms/f",
              "ratio", "kept s");
  bool allMet = true;
  for (; arg < argc; ++arg) {
    Win32FileSystem fileSystem;
    const WideString folder = fileSystem.FromAnsi(argv[arg]);
    const std::vector<ListedFile> files = ListFolderAt(fileSystem, folder).files;
    std::vector<std::wstring> paths;
    for (const ListedFile& file : files) {
      const WideString path = JoinPath(folder, file.name);
      paths.emplace_back(path.begin(), path.end());
    }
    const auto timeOurs = [&](std::size_t& taken) {
      ShootingTimeCache cache;
      const double start = Seconds();
      taken = Ours(fileSystem, folder, files, cache);
      return Seconds() - start;
    };
    const auto timePlain = [&](std::size_t& read) {
      const double start = Seconds();
      read = PlainLoop(paths);
      return Seconds() - start;
    };
    std::size_t taken = 0, read = 0;
    timeOurs(taken);
    timePlain(read);
    std::vector<double> oursTimes, plainTimes;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      if (repetition % 2 == 0) {
        oursTimes.push_back(timeOurs(taken));
        plainTimes.push_back(timePlain(read));
      } else {
        plainTimes.push_back(timePlain(read));
        oursTimes.push_back(timeOurs(taken));
      }
      if (taken != files.size() || read != files.size()) {
        std::fprintf(stderr, "of %zu files, ours found %zu times, the plain loop read %zu\n", files.size(),
                     taken, read);
        return 1;
      }
    }
    // Listed again: every time is kept.
    ShootingTimeCache cache;
    Ours(fileSystem, folder, files, cache);
    const double keptStart = Seconds();
    const std::vector<ListedFile> again = ListFolderAt(fileSystem, folder).files;
    const std::size_t kept = Ours(fileSystem, folder, again, cache);
    const double keptTime = Seconds() - keptStart;
    const double ours = Median(oursTimes);
    const double plain = Median(plainTimes);
    const double ratio = ours / plain;
    const double perFile = 1000.0 / static_cast<double>(files.size());
    allMet = allMet && ratio <= 1.5 && (files.size() < 10000 || ours <= 1.5) && kept == files.size();
    std::printf("%8zu  %9.3f %9.4f  %9.3f %9.4f  %6.3f  %9.3f\n", files.size(), ours, ours * perFile, plain,
                plain * perFile, ratio, keptTime);
    std::fflush(stdout);
  }
  std::printf("target (ours within 1.5x the plain loop, 10,000 files in at most 1.5 s): %s\n",
              allMet ? "met" : "NOT met");
  return 0;
}
