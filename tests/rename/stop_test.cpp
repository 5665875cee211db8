// A run that tells how far it is, and that the user stops: stopped before
// any one of its moves, in either pass, every file is back under its name
// with its content, with no work folder and no journal left.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fs/names.h"
#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/fs/wide_text.h"
#include "tests/rename/rename_request.h"
#include "tests/rename/scene.h"

namespace rename_test {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using fs_test::Utf8;

namespace {

using Tree = std::map<WideString, std::string>;

const WideString kFolder = u"C:\\target";

const Scene kScenes[] = {
    {"shift", {"1.txt", "2.txt", "3.txt"}, {"keep"}, Numbering(2)},
    {"three-way cycle", {"10.txt", "11.txt", "9.txt"}, {}, Numbering(9)},
    {"a row that cannot move", {"a.txt", "b.txt", "c.txt"}, {"2.txt"}, Numbering(1)},
    {"case only", {"a.txt", "ab.txt", "b.txt"}, {}, Replace("a", "A")},
    {"forty files", Numbered(40), {}, Numbering(2) + NumFix(4)},
};

void Build(MemoryFileSystem& fs, const Scene& scene) {
  fs.AddFolder(kFolder);
  for (const std::string& name : scene.files)
    fs.AddFile(kFolder + u"\\" + fs.FromAnsi(name), "content of " + name);
  for (const std::string& name : scene.folders) fs.AddFolder(kFolder + u"\\" + fs.FromAnsi(name));
}

// The progress of a run that nothing stops: every move of both passes, in
// order, with the count of each pass.  The second pass counts the files
// that left in the first, not those that were to leave.
TEST(StopARun, ProgressCountsEveryMoveOfBothPasses) {
  struct Expected {
    int pass;
    std::size_t done, all;
  };
  struct Case {
    const char* what;
    const char* failingMove;  // a file that cannot leave (open elsewhere), or none
    int renamed;
    std::vector<Expected> seen;
    std::set<std::string> names[2];
  };
  // b.txt cannot take 2.txt, which a folder holds: it is no move of the run.
  const Case kCases[] = {
      {"every file leaves",
       nullptr,
       2,
       {{1, 0, 2}, {1, 1, 2}, {2, 0, 2}, {2, 1, 2}},
       {{"a.txt", "c.txt"}, {"1.txt", "3.txt"}}},
      {"a file that cannot leave",
       "Move C:\\target\\a.txt >",
       1,
       {{1, 0, 2}, {1, 1, 2}, {2, 0, 1}},
       {{"a.txt", "c.txt"}, {"3.txt"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    Build(fs, kScenes[2]);
    BatchRenameRequest request = RequestFor(fs, "C:\\target", kScenes[2].rules);
    std::vector<RunProgress> seen;
    request.watch.progress = [&](const RunProgress& progress) { seen.push_back(progress); };
    constexpr std::uint32_t kSharingViolation = 32;
    FailingFileSystem failing(fs, c.failingMove ? FailingFileSystem::Named(c.failingMove) : nullptr,
                              kSharingViolation);
    const OperationResult result = BatchRename(failing, request);
    ASSERT_EQ(result.renamed, c.renamed);
    ASSERT_EQ(seen.size(), c.seen.size());
    std::set<std::string> names[2];
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].pass, c.seen[i].pass);
      EXPECT_EQ(seen[i].done, c.seen[i].done);
      EXPECT_EQ(seen[i].all, c.seen[i].all);
      names[seen[i].pass - 1].insert(Utf8(seen[i].name));
    }
    // The first pass names each file by its current name, the second by its
    // new one (in the order the work folder lists them).
    EXPECT_EQ(names[0], c.names[0]);
    EXPECT_EQ(names[1], c.names[1]);
    EXPECT_FALSE(result.stopped);
  }
}

// Stopped before the k-th move, for every k of both passes.
TEST(StopARun, BeforeEveryMovePutsEveryFileBack) {
  int stops = 0;
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    MemoryFileSystem original;
    Build(original, scene);
    const Tree before = original.Tree(kFolder);

    std::size_t moves = 0;
    {
      MemoryFileSystem fs;
      Build(fs, scene);
      BatchRenameRequest request = RequestFor(fs, "C:\\target", scene.rules);
      request.watch.progress = [&](const RunProgress&) { ++moves; };
      ASSERT_FALSE(BatchRename(fs, request).stopped);
    }
    ASSERT_GT(moves, 0u);

    for (std::size_t k = 0; k < moves; ++k) {
      SCOPED_TRACE("stopped before move " + std::to_string(k));
      MemoryFileSystem fs;
      Build(fs, scene);
      BatchRenameRequest request = RequestFor(fs, "C:\\target", scene.rules);
      std::size_t asked = 0;
      int moved = 0, wentBack = 0;
      request.watch.stopRequested = [&] { return asked++ == k; };
      request.watch.progress = [&](const RunProgress& progress) {
        moved += progress.pass == 1 && !progress.wayBack ? 1 : 0;
        wentBack += progress.pass == 1 && progress.wayBack ? 1 : 0;
      };
      const OperationResult result = BatchRename(fs, request);
      ++stops;
      EXPECT_TRUE(result.stopped);
      EXPECT_EQ(result.refusal, RenameRefusal::kNone);
      EXPECT_EQ(result.renamed, 0);
      EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
      EXPECT_TRUE(result.foldersLeft.empty());
      EXPECT_EQ(fs.Tree(kFolder), before);
      // Every file that left its place came back; the others never left.
      EXPECT_EQ(result.putBack, moved);
      EXPECT_EQ(wentBack, moved) << "the way back tells of each file too";
      const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder));
      EXPECT_FALSE(runs.unfinished);
      EXPECT_EQ(runs.undoable, 0);
    }
  }
  std::printf("stop: %d stopped runs\n", stops);
}

// The count of files put back is of those that went back: a file whose move
// on the way back fails waits in the work folder, is reported, and is not
// counted.
TEST(StopARun, TheWayBackCountsOnlyTheFilesThatWentBack) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  BatchRenameRequest request = RequestFor(fs, "C:\\target", kScenes[0].rules);
  // 1.txt and 2.txt have left, as 2.txt and 3.txt.
  std::size_t asked = 0;
  request.watch.stopRequested = [&] { return asked++ == 2; };
  constexpr std::uint32_t kDiskError = 1117;
  FailingFileSystem failing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\3.txt >"), kDiskError);
  const OperationResult result = BatchRename(failing, request);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.putBack, 1);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].currentName, u"3.txt");
  EXPECT_EQ(result.problems[0].newName, u"2.txt");
  EXPECT_EQ(result.problems[0].reason, NameProblem::kFailed);
  EXPECT_EQ(fs.Tree(kFolder), (Tree{{u"$_Temp0_$\\", "<folder>"},
                                    {u"$_Temp0_$\\3.txt", "content of 2.txt"},
                                    {u"1.txt", "content of 1.txt"},
                                    {u"3.txt", "content of 3.txt"},
                                    {u"keep\\", "<folder>"},
                                    {kRecordName, fs.Tree(kFolder).at(kRecordName)}}));
}

}  // namespace
}  // namespace rename_test
