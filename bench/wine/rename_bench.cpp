// Times the batch rename against a plain loop of the same two passes of
// MoveFileA, each on its own copy of the same folder, in one process under the
// same Wine.  Ours includes the listing and preview that follow the run.
//
//   rename_bench.exe [-r REPETITIONS] OURS PLAIN [OURS PLAIN ...]
//
// Each pair names two folders that hold the same files (made natively by
// scripts/bench-rename.sh: Wine's own create costs grow with the folder).

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wine/plain_loop.h"
#include "bench/wine/timing.h"
#include "folder/folder_listing.h"
#include "fs/win32_file_system.h"
#include "naming/preview.h"
#include "naming/rename_options.h"
#include "rename/batch_rename.h"
#include "rename/undo_record.h"
#include "session/rename_texts.h"
#include "tests/rename/rename_request.h"

namespace {

// The typical run: every file numbered with five digits.  Each repetition
// numbers from its own hundred thousand, so every name changes every time.
void Rules(int repetition, RenameOptions& options) {
  options.Numbering = true;
  options.NumStart = 1 + repetition * 100000;
  options.NumFix = true;
  options.FixDigits = 5;
}

// What the dialog holds when the button is pressed.
BatchRenameRequest RequestFor(FileSystem& fileSystem, const std::string& folder, int repetition) {
  return rename_test::RequestFor(fileSystem, folder,
                                 [repetition](RenameOptions& options) { Rules(repetition, options); });
}

// The same two passes with nothing around them.
int PlainLoop(const std::string& folder, const std::vector<RenameRow>& rows) {
  std::vector<std::pair<std::string, std::string>> moves;
  for (const RenameRow& row : rows) {
    if (row.file.shown != row.newName) moves.emplace_back(row.file.shown, row.newName);
  }
  return PlainTwoPasses(folder, moves);
}

struct Timing {
  double seconds = 0;
  double listAndPreview = 0;  // ours only: the part after the rename
  int renamed = 0;
};

Timing TimePlain(const std::string& folder, int repetition) {
  Win32FileSystem fileSystem;
  const std::vector<RenameRow> rows = RequestFor(fileSystem, folder, repetition).rows;
  Timing timing;
  const double start = Seconds();
  timing.renamed = PlainLoop(folder, rows);
  timing.seconds = Seconds() - start;
  return timing;
}

Timing TimeOurs(const std::string& folder, int repetition) {
  Win32FileSystem fileSystem;
  // As the dialog keeps it: a file of its own outside the folder.
  UndoRecord undo(fileSystem, fileSystem.FromAnsi(folder + ".undo"));
  BatchRenameRequest request = RequestFor(fileSystem, folder, repetition);
  request.undo = &undo;
  // The dialog's status text for every move of both passes, and its question
  // whether to stop.
  request.watch.progress = [&fileSystem](const RunProgress& progress) {
    volatile std::size_t sink = ProgressText(fileSystem, progress).size();
    (void)sink;
  };
  request.watch.stopRequested = [] { return false; };
  Timing timing;
  const double start = Seconds();
  const OperationResult result = BatchRename(fileSystem, request);
  const double renamed = Seconds();
  const FolderListing after = ListFolder(fileSystem, request.folder);
  RenameOptions nextRules;
  Rules(repetition + 1, nextRules);
  std::vector<std::string> shown;
  for (const ListedFile& file : after.files) shown.push_back(file.shown);
  std::int32_t next = 0;
  const std::vector<std::string> preview = ComputePreview(nextRules, shown, next);
  const double end = Seconds();
  timing.seconds = end - start;
  timing.listAndPreview = end - renamed;
  timing.renamed = HasProblems(result) || result.undoKeptInMemoryOnly || preview.size() != request.rows.size()
                       ? -1
                       : result.renamed;
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitionsGiven = 0;
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "-r") {
    repetitionsGiven = std::max(1, std::atoi(argv[2]));
    arg = 3;
  }
  if (argc - arg < 2 || (argc - arg) % 2 != 0) {
    std::fprintf(stderr, "usage: rename_bench [-r REPETITIONS] OURS PLAIN [OURS PLAIN ...]\n");
    return 2;
  }
  std::printf("median of %s runs each, alternating which goes first\n",
              repetitionsGiven ? std::to_string(repetitionsGiven).c_str() : "5 (3 from 5,000 files on)");
  std::printf("%8s  %9s %9s %10s  %9s %10s  %6s\n", "files", "ours s", "(list+pv)", "ours f/s", "plain s",
              "plain f/s", "ratio");
  bool allMet = true;
  for (; arg + 1 < argc; arg += 2) {
    const std::string ours = argv[arg];
    const std::string plain = argv[arg + 1];
    std::vector<double> oursTimes, listTimes, plainTimes;
    std::size_t files = 0;
    // Runs on large folders are long and vary less.
    Win32FileSystem fileSystem;
    int repetitions = repetitionsGiven;
    if (repetitions == 0)
      repetitions = ListFolder(fileSystem, fileSystem.FromAnsi(ours)).files.size() < 5000 ? 5 : 3;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      Timing o, p;
      if (repetition % 2 == 0) {
        o = TimeOurs(ours, repetition);
        p = TimePlain(plain, repetition);
      } else {
        p = TimePlain(plain, repetition);
        o = TimeOurs(ours, repetition);
      }
      if (o.renamed < 0 || o.renamed != p.renamed) {
        std::fprintf(stderr, "runs differ: ours renamed %d (-1: with problems), plain moved %d\n", o.renamed,
                     p.renamed);
        return 1;
      }
      files = static_cast<std::size_t>(p.renamed);
      oursTimes.push_back(o.seconds);
      listTimes.push_back(o.listAndPreview);
      plainTimes.push_back(p.seconds);
    }
    const double oursTime = Median(oursTimes);
    const double plainTime = Median(plainTimes);
    const double oursRate = static_cast<double>(files) / oursTime;
    const double plainRate = static_cast<double>(files) / plainTime;
    const double ratio = oursRate / plainRate;
    allMet = allMet && ratio >= 0.9;
    std::printf("%8zu  %9.3f %9.3f %10.0f  %9.3f %10.0f  %6.3f\n", files, oursTime, Median(listTimes),
                oursRate, plainTime, plainRate, ratio);
    std::fflush(stdout);
  }
  std::printf("target (ours at least 0.9x the plain loop at every size): %s\n", allMet ? "met" : "NOT met");
  return 0;
}
