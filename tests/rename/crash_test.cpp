// A run cut off at every one of its calls to the file system, as a kill or a
// power loss cuts it: no further call, no clean-up.  Then what the dialog
// does at the next listing: when the folder holds an unfinished run, put it
// right.  Afterwards every file must be under its old name with its content,
// nothing twice, no work folder and no journal left; or, when the run had
// finished before the cut, the folder must be as the finished run left it,
// and the run undoable from the undo record beside the settings.
//
// The volume is in memory, so that every call of a run over a thousand files
// can be a crash point.  Built natively too: under the sanitizers, which make
// each point of the thousand files some hundred times slower, those points
// are the first and last fifty and every twentieth between; the Windows build
// takes every one.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fs/names.h"
#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "rename/finish.h"
#include "rename/put_right.h"
#include "rename/undo.h"
#include "rename/undo_record.h"
#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/rename/rename_request.h"
#include "tests/rename/scene.h"

namespace rename_test {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using fs_test::Utf8;

namespace {

using Tree = std::map<WideString, std::string>;

const WideString kFolder = u"C:\\target";
// Beside the settings: outside the folder, and cut off with it.
const WideString kUndoFile = u"C:\\settings\\Vorel.undo";

const Scene kScenes[] = {
    {"shift", {"1.txt", "2.txt", "3.txt"}, {"keep"}, Numbering(2)},
    {"swap", {"10.txt", "9.txt"}, {}, Numbering(9)},
    {"three-way cycle", {"10.txt", "11.txt", "9.txt"}, {}, Numbering(9)},
    {"collision with a subfolder", {"a.txt", "b.txt", "c.txt"}, {"2.txt"}, Numbering(1)},
    {"case only", {"a.txt", "ab.txt", "b.txt"}, {}, Replace("a", "A")},
    // Names another system gave: two that differ only in letter case (which
    // Wine on Linux holds side by side), one outside the code page, and ones
    // that end in a dot or a blank.
    {"names of another system, numbered",
     {"A.TXT", "a.txt", "b.", "c ", "caf\xE9.txt", "d.txt"},
     {},
     Numbering(1)},
    {"names of another system, prefixed",
     {"A.TXT", "a.txt", "b.", "c ", "caf\xE9.txt", "d.txt"},
     {},
     Prefix("x")},
    {"numbering a thousand files", Numbered(1000), {}, Numbering(2) + NumFix(4)},
};

void Build(MemoryFileSystem& fs, const Scene& scene) {
  fs.AddFolder(u"C:\\settings");
  fs.AddFolder(kFolder);
  for (const std::string& name : scene.files)
    fs.AddFile(kFolder + u"\\" + fs.FromAnsi(name), "content of " + name);
  for (const std::string& name : scene.folders) fs.AddFolder(kFolder + u"\\" + fs.FromAnsi(name));
}

// How many calls a run of the rename makes, from the press of the button on.
std::size_t CallsOfARun(const Scene& scene) {
  MemoryFileSystem fs;
  Build(fs, scene);
  FailingFileSystem recorder(fs);
  recorder.KeepCallTexts(false);
  UndoRecord undo(recorder, kUndoFile);
  BatchRename(recorder, WithUndo(RequestFor(fs, "C:\\target", scene.rules), undo));
  return recorder.callCount();
}

// The folder without what an operation cut off at its very end leaves and the
// next one clears away: an empty work folder, a journal of a finished run.
Tree WithoutLitter(Tree tree) {
  tree.erase(kRecordName);
  for (auto entry = tree.begin(); entry != tree.end();) {
    const WideString& name = entry->first;
    const bool workFolder = name.starts_with(u"$_Temp") && name.ends_with(u"_$\\");
    const auto next = std::next(entry);
    const bool empty = next == tree.end() || !next->first.starts_with(name);
    entry = workFolder && empty ? tree.erase(entry) : next;
  }
  return tree;
}

// What the dialog of a new window does when it lists the folder.
bool PutRightIfUnfinished(MemoryFileSystem& fs, OperationResult& result) {
  UndoRecord undo(fs, kUndoFile);
  const FolderListing listing = ListFolderAt(fs, kFolder);
  if (!InspectRuns(fs, listing, &undo).unfinished) return false;
  result = PutRightCutOffRun(fs, kFolder, {}, &undo);
  return true;
}

// What a new window offers to undo in the folder.
int Undoable(MemoryFileSystem& fs) {
  UndoRecord undo(fs, kUndoFile);
  return InspectRuns(fs, ListFolderAt(fs, kFolder), &undo).undoable;
}

// What the dialog of a new window does first when it lists the folder: the
// journal of a run done on the disk goes, its run to the undo record.
void ListAgain(MemoryFileSystem& fs) {
  UndoRecord undo(fs, kUndoFile);
  SettleDoneJournal(fs, ListFolderAt(fs, kFolder), &undo);
}

// The undo a new window does in the folder.
OperationResult UndoInANewWindow(MemoryFileSystem& fs) {
  UndoRecord undo(fs, kUndoFile);
  return UndoLastRun(fs, kFolder, {}, &undo);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStrideOfLargeScenes = 20;
#else
constexpr std::size_t kStrideOfLargeScenes = 1;
#endif

bool IsCrashPoint(std::size_t k, std::size_t calls, std::size_t files) {
  if (files <= 10 || k < 50 || k + 50 >= calls) return true;
  return k % kStrideOfLargeScenes == 0;
}

struct Counts {
  int crashes = 0;
  int putRight = 0;
  int finishedBeforeTheCut = 0;
};

TEST(Crash, AtEveryCallOfARunThenPutRight) {
  Counts counts;
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    MemoryFileSystem original;
    Build(original, scene);
    const Tree before = original.Tree(kFolder);
    // The folder after a run that nothing cut off, without its journal.
    MemoryFileSystem finished;
    Build(finished, scene);
    UndoRecord undoFinished(finished, kUndoFile);
    ASSERT_EQ(BatchRename(finished, WithUndo(RequestFor(finished, "C:\\target", scene.rules), undoFinished))
                  .refusal,
              RenameRefusal::kNone);
    // Nothing of the program's stays in the folder.
    const Tree after = finished.Tree(kFolder);
    EXPECT_EQ(WithoutLitter(after), after);
    EXPECT_GT(Undoable(finished), 0);

    const std::size_t calls = CallsOfARun(scene);
    for (std::size_t k = 0; k < calls; ++k) {
      if (!IsCrashPoint(k, calls, scene.files.size())) continue;
      SCOPED_TRACE("crash at call " + std::to_string(k));
      MemoryFileSystem fs;
      Build(fs, scene);
      FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
      crashing.KeepCallTexts(false);
      UndoRecord undo(crashing, kUndoFile);
      BatchRename(crashing, WithUndo(RequestFor(fs, "C:\\target", scene.rules), undo));
      ASSERT_TRUE(crashing.crashed());
      ++counts.crashes;

      OperationResult result;
      if (PutRightIfUnfinished(fs, result)) {
        ++counts.putRight;
        EXPECT_EQ(fs.Tree(kFolder), before);
        EXPECT_EQ(Undoable(fs), 0) << "the run put right is undone already";
        EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
        EXPECT_TRUE(result.foldersLeft.empty());
        EXPECT_EQ(result.refusal, RenameRefusal::kNone);
      } else {
        // Cut off before anything reached the disk, or after the run was
        // done: its journal or the undo record is then the record of a
        // finished run.
        const int undoable = Undoable(fs);
        if (undoable > 0) {
          ++counts.finishedBeforeTheCut;
          EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), after);
        } else {
          EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), before);
        }
        // The next listing clears away what the cut left, and keeps what
        // undo needs of it.
        ListAgain(fs);
        EXPECT_EQ(fs.Tree(kFolder), WithoutLitter(fs.Tree(kFolder)));
        EXPECT_EQ(Undoable(fs), undoable);
      }
    }
  }
  std::printf("crash: %d crash points in runs, %d put right, %d cut off after the run was done\n",
              counts.crashes, counts.putRight, counts.finishedBeforeTheCut);
  EXPECT_GT(counts.putRight, 0);
}

// Putting right can be cut off too, at any of its calls: the next listing
// puts right what is left, and every file ends under its old name.
TEST(Crash, PuttingRightCutOffIsPutRightNextTime) {
  int crashes = 0;
  for (const Scene& scene : kScenes) {
    if (scene.files.size() > 10) continue;
    SCOPED_TRACE(scene.what);
    MemoryFileSystem original;
    Build(original, scene);
    const Tree before = original.Tree(kFolder);
    const std::size_t calls = CallsOfARun(scene);
    for (std::size_t k = 0; k < calls; ++k) {
      // The state a crash at k leaves, and how many calls putting it right takes.
      const auto cutAt = [&](MemoryFileSystem& fs) {
        Build(fs, scene);
        const BatchRenameRequest request = RequestFor(fs, "C:\\target", scene.rules);
        FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
        BatchRename(crashing, request);
      };
      MemoryFileSystem probe;
      cutAt(probe);
      const FolderListing listing = ListFolderAt(probe, kFolder);
      if (!InspectRuns(probe, listing).unfinished) continue;
      FailingFileSystem recorder(probe);
      recorder.KeepCallTexts(false);
      PutRightCutOffRun(recorder, kFolder, {});
      const std::size_t putRightCalls = recorder.callCount();

      for (std::size_t j = 0; j < putRightCalls; ++j) {
        SCOPED_TRACE("run cut at " + std::to_string(k) + ", putting right cut at " + std::to_string(j));
        MemoryFileSystem fs;
        cutAt(fs);
        FailingFileSystem crashing(fs, FailingFileSystem::Call(j), 0, FailingFileSystem::Mode::kCrash);
        PutRightCutOffRun(crashing, kFolder, {});
        ++crashes;
        OperationResult result;
        PutRightIfUnfinished(fs, result);
        EXPECT_TRUE(result.problems.empty());
        // Cut off at its very end, putting right leaves its journal, done,
        // and maybe an empty work folder: it asks nothing and offers nothing
        // to undo.
        EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), before);
        const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder));
        EXPECT_FALSE(runs.unfinished);
        EXPECT_EQ(runs.undoable, 0);
      }
    }
  }
  std::printf("crash: %d crash points in putting right\n", crashes);
  EXPECT_GT(crashes, 0);
}

// A second run in the folder, cut off at any of its calls: put right, it
// leaves the folder as the first left it, and the first the run to undo;
// cut off once it was done, it is the run to undo itself, also while its
// journal is still in the folder, and the next listing takes its journal
// away.  Either way the undo gives the names before the last run back; it is
// refused while the cut-off run waits to be put right.
TEST(Crash, TheRunBeforeOneCutOffStaysTheOneToUndo) {
  const Scene& scene = kScenes[0];
  const auto renamedOnce = [&](MemoryFileSystem& fs) {
    Build(fs, scene);
    UndoRecord undo(fs, kUndoFile);
    ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Prefix("x")), undo)).renamed, 3);
  };
  const auto renameAgain = [](FileSystem& fs, MemoryFileSystem& real) {
    UndoRecord undo(fs, kUndoFile);
    BatchRename(fs, WithUndo(RequestFor(real, "C:\\target", Numbering(2)), undo));
  };
  MemoryFileSystem original;
  Build(original, scene);
  MemoryFileSystem twice;
  renamedOnce(twice);
  const Tree afterFirst = twice.Tree(kFolder);
  FailingFileSystem recorder(twice);
  renameAgain(recorder, twice);
  const Tree afterSecond = twice.Tree(kFolder);
  ASSERT_NE(afterSecond, afterFirst);
  int putRight = 0, doneBeforeTheCut = 0;
  for (std::size_t k = 0; k < recorder.callCount(); ++k) {
    SCOPED_TRACE("second run cut at " + std::to_string(k));
    MemoryFileSystem fs;
    renamedOnce(fs);
    FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
    renameAgain(crashing, fs);
    // Until the cut-off run is put right, an undo is refused and moves nothing.
    const Tree cut = fs.Tree(kFolder);
    if (InspectRuns(fs, ListFolderAt(fs, kFolder)).unfinished) {
      EXPECT_EQ(UndoInANewWindow(fs).refusal, RenameRefusal::kUnfinishedRun);
      EXPECT_EQ(fs.Tree(kFolder), cut);
    }
    OperationResult result;
    if (PutRightIfUnfinished(fs, result)) {
      ++putRight;
      EXPECT_EQ(fs.Tree(kFolder), afterFirst);
    }
    EXPECT_EQ(Undoable(fs), 3);
    const bool done = WithoutLitter(fs.Tree(kFolder)) == afterSecond;
    doneBeforeTheCut += done;
    if (!done) {
      EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), afterFirst);
    }
    if (k % 2 == 0) ListAgain(fs);
    EXPECT_EQ(UndoInANewWindow(fs).renamed, 3);
    EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), done ? afterFirst : original.Tree(kFolder));
  }
  EXPECT_GT(putRight, 0);
  EXPECT_GT(doneBeforeTheCut, 0);
}

// A run cut off in its second pass, once every file that was to leave had
// left, can be finished instead of put back: the files that wait take their
// new names, and the folder is as the run would have left it, with the run
// the one to undo.  Cut off before, it cannot.
TEST(Crash, ARunCutOffInItsSecondPassCanBeFinished) {
  int finished = 0;
  for (const Scene& scene : kScenes) {
    if (scene.files.size() > 10) continue;
    SCOPED_TRACE(scene.what);
    MemoryFileSystem done;
    Build(done, scene);
    UndoRecord undoDone(done, kUndoFile);
    const int renamed =
        BatchRename(done, WithUndo(RequestFor(done, "C:\\target", scene.rules), undoDone)).renamed;
    const Tree after = done.Tree(kFolder);
    const std::size_t calls = CallsOfARun(scene);
    for (std::size_t k = 0; k < calls; ++k) {
      SCOPED_TRACE("crash at call " + std::to_string(k));
      MemoryFileSystem fs;
      Build(fs, scene);
      FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
      BatchRename(crashing, RequestFor(fs, "C:\\target", scene.rules));
      if (!crashing.crashed()) continue;
      UndoRecord undo(fs, kUndoFile);
      const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder), &undo);
      const std::string& cut = crashing.calls()[k];
      const bool firstPass =
          cut.rfind("Move C:\\target\\", 0) == 0 && cut.find("> C:\\target\\$_Temp") != std::string::npos;
      if (firstPass) {
        EXPECT_FALSE(runs.canFinish) << cut;
      }
      if (!runs.canFinish) continue;
      ++finished;
      const OperationResult result = FinishCutOffRun(fs, kFolder, {}, &undo);
      EXPECT_EQ(result.renamed, runs.waitingFiles);
      EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
      EXPECT_EQ(fs.Tree(kFolder), after);
      EXPECT_EQ(Undoable(fs), renamed);
    }
  }
  EXPECT_GT(finished, 0);
}

// A run cut off in its second pass and then finished, with the finishing
// itself killed at every one of its calls: the finishing runs under the
// rename's own journal, so the next listing finds that rename cut off in its
// second pass with fewer files waiting (or, killed at its very end, done).
// Either answer then holds: putting it right gives every file its name
// before the rename, finishing it gives every file its new name; nothing is
// lost or left behind.
TEST(Crash, AFinishingKilledAnywhereIsPutRightOrFinishedNextTime) {
  const Scene& scene = kScenes[0];
  const auto cutOff = [&](MemoryFileSystem& fs) {
    Build(fs, scene);
    FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                               FailingFileSystem::Mode::kCrash);
    BatchRename(crashing, RequestFor(fs, "C:\\target", scene.rules));
  };
  MemoryFileSystem original;
  Build(original, scene);
  const Tree before = original.Tree(kFolder);
  MemoryFileSystem done;
  Build(done, scene);
  BatchRename(done, RequestFor(done, "C:\\target", scene.rules));
  const Tree after = done.Tree(kFolder);
  std::size_t calls = 0;
  {
    MemoryFileSystem fs;
    cutOff(fs);
    FailingFileSystem recorder(fs);
    ASSERT_EQ(FinishCutOffRun(recorder, kFolder, {}).problems.size(), 0u);
    calls = recorder.callCount();
  }
  int askedAgain = 0;
  for (std::size_t k = 0; k < calls; ++k) {
    for (const bool putRight : {true, false}) {
      SCOPED_TRACE("killed at call " + std::to_string(k) +
                   (putRight ? ", then put right" : ", then finished"));
      MemoryFileSystem fs;
      cutOff(fs);
      UndoRecord undo(fs, kUndoFile);
      FailingFileSystem killed(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
      FinishCutOffRun(killed, kFolder, {}, &undo);
      ASSERT_TRUE(killed.crashed());
      UndoRecord next(fs, kUndoFile);
      const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder), &next);
      if (!runs.unfinished) {
        SettleDoneJournal(fs, ListFolderAt(fs, kFolder), &next);
        EXPECT_EQ(fs.Tree(kFolder), after);
        continue;
      }
      ++askedAgain;
      EXPECT_TRUE(runs.canFinish) << "the rename cut off in its second pass, as before";
      if (putRight) {
        EXPECT_TRUE(PutRightCutOffRun(fs, kFolder, {}, &next).problems.empty());
        EXPECT_EQ(fs.Tree(kFolder), before);
      } else {
        EXPECT_TRUE(FinishCutOffRun(fs, kFolder, {}, &next).problems.empty());
        EXPECT_EQ(fs.Tree(kFolder), after);
      }
    }
  }
  EXPECT_GT(askedAgain, 0);
}

// Finishing when a waiting file's new name was taken meanwhile: the file
// goes back under its old name, which is free, and the report names it by
// both names and where it is; the run is done, and what it renamed can be
// undone.
TEST(Crash, AFinishingWhoseNewNameWasTakenGivesTheFileItsOldName) {
  MemoryFileSystem fs;
  Build(fs, {"", {"a.txt", "b.txt"}, {}, Prefix("x")});
  FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                             FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, RequestFor(fs, "C:\\target", Prefix("x")));
  fs.AddFile(kFolder + u"\\xa.txt", "another");
  UndoRecord undo(fs, kUndoFile);
  const OperationResult result = FinishCutOffRun(fs, kFolder, {}, &undo);
  EXPECT_EQ(result.renamed, 1);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].reason, NameProblem::kTakenSinceRun);
  EXPECT_EQ(result.problems[0].currentName, u"a.txt");
  EXPECT_EQ(result.problems[0].newName, u"xa.txt");
  EXPECT_EQ(result.problems[0].where, u"C:\\target\\a.txt");
  EXPECT_TRUE(result.problems[0].movedBack);
  EXPECT_EQ(fs.Tree(kFolder),
            (Tree{{u"a.txt", "content of a.txt"}, {u"xa.txt", "another"}, {u"xb.txt", "content of b.txt"}}));
  EXPECT_EQ(Undoable(fs), 1);
}

// Finishing finds nothing to finish, or cannot go on, and moves nothing:
// where no run was cut off, where a rename was cut off in its first pass or
// an undo in its second (either is only put right), while another window
// holds the journal, and where the work folder cannot be read.
TEST(Crash, AFinishingWithNothingToFinishMovesNothing) {
  // The rename of a.txt and b.txt cut off at the first call that starts so.
  const auto cutOff = [](MemoryFileSystem& fs, const char* call) {
    FailingFileSystem crashing(fs, FailingFileSystem::Named(call), 0, FailingFileSystem::Mode::kCrash);
    BatchRename(crashing, RequestFor(fs, "C:\\target", Prefix("x")));
  };
  struct Case {
    const char* what;
    void (*cut)(MemoryFileSystem& fs, decltype(cutOff)& cutOff);
    const char* fails;  // the call that fails while finishing, or none
    bool nothingToDo;
    RenameRefusal refusal;
  };
  const Case kCases[] = {
      {"no run cut off", nullptr, nullptr, true, RenameRefusal::kNone},
      {"a rename cut off in its first pass",
       [](MemoryFileSystem& fs, decltype(cutOff)& cut) { cut(fs, "Move C:\\target\\b.txt"); }, nullptr, true,
       RenameRefusal::kNone},
      {"an undo cut off in its second pass",
       [](MemoryFileSystem& fs, decltype(cutOff)&) {
         UndoRecord undo(fs, kUndoFile);
         BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Prefix("x")), undo));
         FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                                    FailingFileSystem::Mode::kCrash);
         UndoRecord undoHere(crashing, kUndoFile);
         UndoLastRun(crashing, kFolder, {}, &undoHere);
       },
       nullptr, true, RenameRefusal::kNone},
      {"the journal held elsewhere",
       [](MemoryFileSystem& fs, decltype(cutOff)& cut) { cut(fs, "Move C:\\target\\$_Temp0_$\\"); },
       "HoldRecord C:\\target\\", false, RenameRefusal::kHeldElsewhere},
      {"the work folder unreadable",
       [](MemoryFileSystem& fs, decltype(cutOff)& cut) { cut(fs, "Move C:\\target\\$_Temp0_$\\"); },
       "ListFolder C:\\target\\$_Temp0_$", false, RenameRefusal::kCannotRead},
  };
  constexpr std::uint32_t kSharingViolation = 32;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    Build(fs, {"", {"a.txt", "b.txt"}, {}, Prefix("x")});
    if (c.cut) c.cut(fs, cutOff);
    ASSERT_EQ(InspectRuns(fs, ListFolderAt(fs, kFolder)).unfinished, c.cut != nullptr);
    const Tree before = fs.Tree(kFolder);
    const int undoable = Undoable(fs);
    FailingFileSystem failing(fs, c.fails ? FailingFileSystem::Named(c.fails) : FailingFileSystem::Picker(),
                              kSharingViolation);
    UndoRecord undo(fs, kUndoFile);
    const OperationResult result = FinishCutOffRun(failing, kFolder, {}, &undo);
    EXPECT_EQ(result.nothingToDo, c.nothingToDo);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.renamed, 0);
    EXPECT_EQ(fs.Tree(kFolder), before);
    EXPECT_EQ(Undoable(fs), undoable);
  }
}

// A cut-off run whose waiting files were all taken away meanwhile: putting
// it right moves nothing and reports each file of the record as not found;
// the empty work folder goes, and with it the journal, or, where the work
// folder cannot be removed, both stay and the folder is reported.
TEST(Crash, PuttingRightARunWhoseFilesWereTakenAwayReportsEachAndClearsAway) {
  for (const bool removable : {true, false}) {
    SCOPED_TRACE(removable ? "the work folder removed" : "the work folder cannot be removed");
    MemoryFileSystem fs;
    Build(fs, {"", {"a.txt", "b.txt"}, {}, Prefix("x")});
    FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                               FailingFileSystem::Mode::kCrash);
    BatchRename(crashing, RequestFor(fs, "C:\\target", Prefix("x")));
    const WideString work = kFolder + u"\\$_Temp0_$";
    ASSERT_TRUE(fs.DeleteRecord(work + u"\\xa.txt") && fs.DeleteRecord(work + u"\\xb.txt"));
    constexpr std::uint32_t kAccessDenied = 5;
    FailingFileSystem failing(
        fs, removable ? FailingFileSystem::Picker() : FailingFileSystem::Named("RemoveFolder"),
        kAccessDenied);
    UndoRecord undo(fs, kUndoFile);
    const OperationResult result = PutRightCutOffRun(failing, kFolder, {}, &undo);
    EXPECT_EQ(result.refusal, RenameRefusal::kNone);
    EXPECT_FALSE(result.nothingToDo);
    EXPECT_EQ(result.renamed, 0);
    ASSERT_EQ(result.problems.size(), 2u);
    for (const RenameProblem& problem : result.problems) EXPECT_EQ(problem.reason, NameProblem::kNotFound);
    EXPECT_EQ(result.foldersLeft, removable ? std::vector<WideString>{} : std::vector<WideString>{work});
    EXPECT_FALSE(InspectRuns(fs, ListFolderAt(fs, kFolder)).unfinished) << "nothing waits to be put right";
    const Tree left = fs.Tree(kFolder);
    EXPECT_EQ(left.count(kRecordName), removable ? 0u : 1u);
    EXPECT_EQ(left.count(u"$_Temp0_$\\"), removable ? 0u : 1u);
    EXPECT_EQ(left.size(), removable ? 0u : 2u);
  }
}

// A journal and its work folder copied in from another folder: its files'
// identities are not the copies', so none of the record's files is found;
// the copies go into the folder under the names they carry there, counted
// as such and not as files given their old names, and the report says both.
TEST(Crash, PuttingRightARunCopiedInFromElsewhereCountsWhatItReports) {
  MemoryFileSystem fs;
  Build(fs, {"", {"a.txt", "b.txt", "c.txt"}, {}, Prefix("x")});
  FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                             FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, RequestFor(fs, "C:\\target", Prefix("x")));
  const WideString copy = u"C:\\copy";
  fs.AddFolder(copy);
  for (const auto& [name, content] : fs.Tree(kFolder)) {
    if (!name.ends_with(u"\\")) fs.AddFile(copy + u"\\" + name, content);
  }
  ASSERT_TRUE(InspectRuns(fs, ListFolderAt(fs, copy)).unfinished);
  const OperationResult result = PutRightCutOffRun(fs, copy, {});
  EXPECT_EQ(result.renamed, 0) << "no file got a name it is known to have had";
  EXPECT_EQ(result.asFound, 3);
  EXPECT_EQ(result.problems.size(), 3u);
  for (const RenameProblem& problem : result.problems) EXPECT_EQ(problem.reason, NameProblem::kNotFound);
  EXPECT_EQ(fs.Tree(copy), (Tree{{u"xa.txt", "content of a.txt"},
                                 {u"xb.txt", "content of b.txt"},
                                 {u"xc.txt", "content of c.txt"}}));
  EXPECT_FALSE(InspectRuns(fs, ListFolderAt(fs, copy)).unfinished);
}

// An undo leaves alone a file whose name another entry has got since in
// another letter case (a host that keeps case): a listed file, a subfolder, a
// file the list does not show.  Cut off after that file left, the undo could
// not be put right, the file system finding the other entry under the name.
// The file stays to undo; cut off at any call, the undo of the others is put
// right.
TEST(Crash, AnUndoLeavesAloneAFileWhoseNameAnotherHasInAnotherCase) {
  struct Other {
    const char* what;
    void (*make)(MemoryFileSystem& fs, const WideString& path);
  };
  const Other kOthers[] = {
      {"a file", [](MemoryFileSystem& fs, const WideString& path) { fs.AddFile(path, "another"); }},
      {"a subfolder", [](MemoryFileSystem& fs, const WideString& path) { fs.AddFolder(path); }},
      {"a system file",
       [](MemoryFileSystem& fs, const WideString& path) { fs.AddFile(path, "system", kAttributeSystem); }},
  };
  for (const Other& other : kOthers) {
    SCOPED_TRACE(other.what);
    const auto renamed = [&](MemoryFileSystem& fs) {
      Build(fs, kScenes[0]);
      UndoRecord undo(fs, kUndoFile);
      ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), undo)).renamed, 3);
      other.make(fs, kFolder + u"\\4.TXT");
    };
    MemoryFileSystem probe;
    renamed(probe);
    const Tree afterTheRun = probe.Tree(kFolder);
    FailingFileSystem recorder(probe);
    UndoRecord probeUndo(recorder, kUndoFile);
    const OperationResult undo = UndoLastRun(recorder, kFolder, {}, &probeUndo);
    EXPECT_EQ(undo.renamed, 2);
    ASSERT_EQ(undo.problems.size(), 1u);
    EXPECT_EQ(undo.problems[0].currentName, u"4.txt");
    EXPECT_EQ(undo.problems[0].reason, NameProblem::kNameSharedByCase);
    EXPECT_EQ(Undoable(probe), 1);
    const Tree undone = probe.Tree(kFolder);
    for (std::size_t k = 0; k < recorder.callCount(); ++k) {
      SCOPED_TRACE("undo cut at " + std::to_string(k));
      MemoryFileSystem fs;
      renamed(fs);
      FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
      UndoRecord undoHere(crashing, kUndoFile);
      UndoLastRun(crashing, kFolder, {}, &undoHere);
      OperationResult result;
      if (PutRightIfUnfinished(fs, result)) {
        EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
        EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), afterTheRun);
      } else {
        const Tree now = WithoutLitter(fs.Tree(kFolder));
        EXPECT_TRUE(now == afterTheRun || now == undone);
      }
    }
  }
}

// A run cut off between its last move and the removal of its work folder is
// done: its journal is the record of a finished run, and the next run clears
// the empty work folder away.
TEST(Crash, TheNextRunClearsAnEmptyWorkFolderLeftBehind) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  FailingFileSystem crashing(
      fs, [](std::size_t, const std::string& call) { return call.rfind("RemoveFolder", 0) == 0; }, 0,
      FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, RequestFor(fs, "C:\\target", Numbering(2)));
  ASSERT_TRUE(crashing.crashed());
  ASSERT_EQ(fs.Tree(kFolder).count(u"$_Temp0_$\\"), 1u);
  const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder));
  EXPECT_FALSE(runs.unfinished);
  EXPECT_EQ(runs.undoable, 3);

  EXPECT_EQ(BatchRename(fs, RequestFor(fs, "C:\\target", Prefix("x"))).renamed, 3);
  EXPECT_EQ(fs.Tree(kFolder), (Tree{{u"keep\\", "<folder>"},
                                    {u"x2.txt", "content of 1.txt"},
                                    {u"x3.txt", "content of 2.txt"},
                                    {u"x4.txt", "content of 3.txt"}}));
}

// The same crashes on a volume that keeps no file numbers (FAT, exFAT), where
// a file is known by its size and time alone, with the mark of the second
// pass lost as well: putting right still finds every file.
TEST(Crash, WithoutFileNumbersAndWithoutTheSecondPassMark) {
  int crashes = 0;
  for (const Scene& scene : kScenes) {
    if (scene.files.size() > 10) continue;
    SCOPED_TRACE(scene.what);
    MemoryFileSystem original;
    Build(original, scene);
    const Tree before = original.Tree(kFolder);
    const std::size_t calls = CallsOfARun(scene);
    for (const bool loseTheMark : {false, true}) {
      for (std::size_t k = 0; k < calls; ++k) {
        SCOPED_TRACE((loseTheMark ? "mark lost, crash at " : "crash at ") + std::to_string(k));
        MemoryFileSystem fs;
        fs.KeepFileIds(false);
        Build(fs, scene);
        const BatchRenameRequest request = RequestFor(fs, "C:\\target", scene.rules);
        FailingFileSystem failing(
            fs,
            [loseTheMark](std::size_t, const std::string& call) {
              return loseTheMark && call.rfind("AppendRecord", 0) == 0;
            },
            0, FailingFileSystem::Mode::kFail);
        // Failing the appends, then dying at k: the crash stops every call.
        FailingFileSystem crashing(failing, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
        BatchRename(crashing, request);
        ++crashes;
        OperationResult result;
        if (PutRightIfUnfinished(fs, result)) {
          EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), before);
          EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
        }
      }
    }
  }
  std::printf("crash: %d crash points without file numbers\n", crashes);
}

// A journal that exists but cannot be read now is no missing journal: the
// folder counts as unfinished, and putting it right waits instead of moving
// the work folder's files by their names there.  So also when the run was cut
// off with its work folder empty, which holds nothing to tell of the run.
TEST(Crash, AJournalThatCannotBeReadIsNotTakenForNone) {
  struct Cut {
    const char* what;
    const char* call;  // the run dies at the first call that begins so
    int waiting;       // files in the work folder then
  };
  const Cut kCuts[] = {
      {"files in the work folder", "Move C:\\target\\$_Temp0_$", 3},
      {"the work folder empty", "RemoveFolder", 0},
  };
  for (const Cut& cut : kCuts) {
    SCOPED_TRACE(cut.what);
    MemoryFileSystem fs;
    Build(fs, kScenes[0]);
    FailingFileSystem crashing(fs, FailingFileSystem::Named(cut.call), 0, FailingFileSystem::Mode::kCrash);
    BatchRename(crashing, RequestFor(fs, "C:\\target", Numbering(2)));
    ASSERT_TRUE(crashing.crashed());
    const Tree cutOff = fs.Tree(kFolder);
    // Access denied: a sharing violation says that another window holds it.
    constexpr std::uint32_t kAccessDenied = 5;
    FailingFileSystem busy(fs, FailingFileSystem::Named("ReadRecord"), kAccessDenied);
    const FolderRuns runs = InspectRuns(busy, ListFolderAt(busy, kFolder));
    EXPECT_TRUE(runs.unfinished);
    EXPECT_EQ(runs.inWorkFolders, cut.waiting) << "the journal may name any work folder";
    EXPECT_EQ(PutRightCutOffRun(busy, kFolder, {}).refusal, RenameRefusal::kCannotRead);
    EXPECT_EQ(BatchRename(busy, RequestFor(busy, "C:\\target", Prefix("x"))).refusal,
              RenameRefusal::kUnfinishedRun);
    EXPECT_EQ(fs.Tree(kFolder), cutOff);
  }
}

// The question says how many files putting right looks after: those of the
// plan where the journal is sound, else those in the work folders.
TEST(Crash, TheQuestionCountsTheFilesOfThePlan) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\2.txt >"), 0,
                             FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, RequestFor(fs, "C:\\target", Numbering(2)));
  ASSERT_EQ(fs.Tree(kFolder).count(u"$_Temp0_$\\2.txt"), 1u);
  EXPECT_EQ(InspectRuns(fs, ListFolderAt(fs, kFolder)).unfinishedFiles, 3);
  ASSERT_TRUE(fs.WriteRecord(kFolder + u"\\" + kRecordName, std::string(kRecordMagic) + "damaged"));
  EXPECT_EQ(InspectRuns(fs, ListFolderAt(fs, kFolder)).unfinishedFiles, 1);
}

// A damaged journal whose work folders hold nothing has nothing left to put
// right: putting it right removes it (and an empty work folder), so that the
// folder does not ask again.
TEST(Crash, ADamagedJournalWithEmptyWorkFoldersGoesOncePutRight) {
  for (const bool workFolder : {true, false}) {
    SCOPED_TRACE(workFolder ? "an empty work folder" : "no work folder");
    MemoryFileSystem fs;
    Build(fs, kScenes[0]);
    const Tree before = fs.Tree(kFolder);
    if (workFolder) fs.AddFolder(kFolder + u"\\$_Temp0_$");
    ASSERT_TRUE(fs.WriteRecord(kFolder + u"\\" + kRecordName, std::string(kRecordMagic) + "damaged"));
    OperationResult result;
    ASSERT_TRUE(PutRightIfUnfinished(fs, result));
    EXPECT_TRUE(result.journalDamaged);
    EXPECT_TRUE(result.problems.empty()) << result.problems.size() << " problems";
    EXPECT_EQ(fs.Tree(kFolder), before);
    EXPECT_FALSE(PutRightIfUnfinished(fs, result)) << "the question comes again";
  }
}

// An undo whose journal can be neither marked finished nor removed at its end
// leaves a record of an undo, which is no run to undo: a second undo would
// rename the files again.  It finds nothing to do, and the journal goes.
TEST(Crash, AnUndoWhoseJournalStaysIsNoRunToUndo) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  UndoRecord undo(fs, kUndoFile);
  ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), undo)).renamed, 3);
  FailingFileSystem stuck(
      fs,
      [](std::size_t, const std::string& call) {
        return call.rfind("AppendRecord", 0) == 0 || call.rfind("DeleteRecord", 0) == 0;
      },
      5);
  ASSERT_EQ(UndoLastRun(stuck, kFolder, {}, &undo).renamed, 3);
  const Tree undone = fs.Tree(kFolder);
  ASSERT_EQ(undone.count(kRecordName), 1u);
  const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder), &undo);
  EXPECT_FALSE(runs.unfinished);
  EXPECT_EQ(runs.undoable, 0);
  EXPECT_EQ(Undoable(fs), 0);
  EXPECT_TRUE(UndoLastRun(fs, kFolder, {}, &undo).nothingToDo);
  EXPECT_EQ(fs.Tree(kFolder), WithoutLitter(undone));
}

// While another window holds the folder's journal (its run, undo or
// putting right is under way, work folder and all), a listing asks nothing and
// offers nothing, and a rename, an undo and putting right there are refused
// without touching a file.  Once it lets go, the folder is as it left it.
TEST(Crash, AFolderAnotherWindowRenamesInIsLeftAlone) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  UndoRecord undo(fs, kUndoFile);
  ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), undo)).renamed, 3);
  const BatchRenameRequest second = WithUndo(RequestFor(fs, "C:\\target", Prefix("x")), undo);
  fs.AddFolder(kFolder + u"\\$_Temp0_$");
  fs.AddFile(kFolder + u"\\$_Temp0_$\\5.txt", "moving");
  {
    const auto otherWindow = fs.HoldRecord(JoinPath(kFolder, kRecordName));
    ASSERT_TRUE(otherWindow);
    // The other window's plan, with its work folder.
    Plan plan;
    plan.folder = kFolder;
    plan.workFolder = u"$_Temp0_$";
    FileIdentity moving;
    ASSERT_TRUE(fs.Identify(kFolder + u"\\$_Temp0_$\\5.txt", moving));
    plan.entries.push_back({0, u"4.txt", u"5.txt", moving});
    ASSERT_TRUE(fs.WriteRecord(JoinPath(kFolder, kRecordName), EncodePlan(plan)));
    const Tree during = fs.Tree(kFolder);
    constexpr std::uint32_t kSharingViolation = 32;
    // In this window, holding and reading the held journal fail as in
    // another process.
    FailingFileSystem here(
        fs,
        [](std::size_t, const std::string& call) {
          return call.rfind("ReadRecord C:\\target", 0) == 0 || call.rfind("HoldRecord C:\\target", 0) == 0;
        },
        kSharingViolation);
    const FolderRuns runs = InspectRuns(here, ListFolderAt(here, kFolder), &undo);
    EXPECT_TRUE(runs.heldElsewhere);
    EXPECT_FALSE(runs.unfinished);
    EXPECT_EQ(runs.undoable, 0);
    EXPECT_EQ(BatchRename(here, second).refusal, RenameRefusal::kHeldElsewhere);
    EXPECT_EQ(UndoLastRun(here, kFolder, {}, &undo).refusal, RenameRefusal::kHeldElsewhere);
    EXPECT_EQ(PutRightCutOffRun(here, kFolder, {}, &undo).refusal, RenameRefusal::kHeldElsewhere);
    EXPECT_EQ(fs.Tree(kFolder), during);
  }
  EXPECT_TRUE(InspectRuns(fs, ListFolderAt(fs, kFolder), &undo).unfinished);
}

// A run killed at its very end, its files under their new names but not yet
// in the undo record, leaves its journal: it is the run to undo, and the
// next listing takes the journal away once the run is in the undo record;
// not while another window holds the journal.
TEST(Crash, TheJournalARunKilledAtItsEndLeftGoesAtTheNextListing) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  FailingFileSystem crashing(fs, FailingFileSystem::Named("ReadRecord C:\\settings"), 0,
                             FailingFileSystem::Mode::kCrash);
  UndoRecord dying(crashing, kUndoFile);
  BatchRename(crashing, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), dying));
  ASSERT_TRUE(crashing.crashed());
  const Tree cut = fs.Tree(kFolder);
  ASSERT_EQ(cut.count(kRecordName), 1u);
  EXPECT_EQ(Undoable(fs), 3);
  {
    const auto otherWindow = fs.HoldRecord(JoinPath(kFolder, kRecordName));
    constexpr std::uint32_t kSharingViolation = 32;
    FailingFileSystem here(fs, FailingFileSystem::Named("HoldRecord C:\\target"), kSharingViolation);
    UndoRecord undo(here, kUndoFile);
    EXPECT_FALSE(SettleDoneJournal(here, ListFolderAt(here, kFolder), &undo));
    EXPECT_EQ(fs.Tree(kFolder), cut);
  }
  ListAgain(fs);
  EXPECT_EQ(fs.Tree(kFolder), WithoutLitter(cut));
  EXPECT_EQ(Undoable(fs), 3);
  EXPECT_EQ(UndoInANewWindow(fs).renamed, 3);
}

// Putting right that cannot make a work folder leaves the cut-off run's
// journal as it was, so that it can be tried again.
TEST(Crash, PuttingRightThatCannotStartKeepsTheJournal) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  FailingFileSystem crashing(
      fs,
      [](std::size_t, const std::string& call) { return call.rfind("Move C:\\target\\$_Temp0_$", 0) == 0; },
      0, FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, RequestFor(fs, "C:\\target", Numbering(2)));
  std::string journal;
  ASSERT_TRUE(fs.ReadRecord(kFolder + u"\\" + kRecordName, journal));
  FailingFileSystem noFolders(fs, FailingFileSystem::Named("MakeFolder"), 5);
  EXPECT_EQ(PutRightCutOffRun(noFolders, kFolder, {}).refusal, RenameRefusal::kNoWorkFolder);
  std::string after;
  ASSERT_TRUE(fs.ReadRecord(kFolder + u"\\" + kRecordName, after));
  EXPECT_EQ(after, journal);
  OperationResult result;
  EXPECT_TRUE(PutRightIfUnfinished(fs, result));
  EXPECT_TRUE(result.problems.empty());
}

// An undo cut off at any of its calls and then put right leaves the files
// under the names the run gave them and the run as undoable as before.
TEST(Crash, AnUndoCutOffAndPutRightLeavesTheRunUndoable) {
  const Scene& scene = kScenes[0];
  const auto renamed = [&](MemoryFileSystem& fs) {
    Build(fs, scene);
    UndoRecord undo(fs, kUndoFile);
    BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", scene.rules), undo));
  };
  MemoryFileSystem probe;
  renamed(probe);
  const Tree afterTheRun = probe.Tree(kFolder);
  FailingFileSystem recorder(probe);
  UndoRecord probeUndo(recorder, kUndoFile);
  EXPECT_EQ(UndoLastRun(recorder, kFolder, {}, &probeUndo).renamed, 3);
  EXPECT_EQ(WithoutLitter(probe.Tree(kFolder)), probe.Tree(kFolder));
  EXPECT_EQ(Undoable(probe), 0);
  const std::size_t calls = recorder.callCount();
  int putRight = 0;
  for (std::size_t k = 0; k < calls; ++k) {
    SCOPED_TRACE("undo cut at " + std::to_string(k));
    MemoryFileSystem fs;
    renamed(fs);
    FailingFileSystem crashing(fs, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
    UndoRecord undo(crashing, kUndoFile);
    UndoLastRun(crashing, kFolder, {}, &undo);
    EXPECT_FALSE(InspectRuns(fs, ListFolderAt(fs, kFolder)).canFinish)
        << "an undo is put right, never finished";
    OperationResult result;
    if (!PutRightIfUnfinished(fs, result)) continue;
    ++putRight;
    EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), afterTheRun);
    EXPECT_EQ(Undoable(fs), 3);
  }
  EXPECT_GT(putRight, 0);
}

// Putting right killed at its very end, its files home but its journal not
// yet gone, is done: the next listing removes the journal and leaves the run
// before the cut-off one to undo.
TEST(Crash, PuttingRightKilledAtItsEndLeavesTheRunBeforeToUndo) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  MemoryFileSystem original;
  Build(original, kScenes[0]);
  {
    UndoRecord undo(fs, kUndoFile);
    ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, "C:\\target", Prefix("x")), undo)).renamed, 3);
  }
  const Tree afterFirst = fs.Tree(kFolder);
  FailingFileSystem cutting(fs, FailingFileSystem::Named("Move C:\\target\\x2.txt >"), 0,
                            FailingFileSystem::Mode::kCrash);
  {
    UndoRecord undo(cutting, kUndoFile);
    BatchRename(cutting, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), undo));
  }
  ASSERT_TRUE(cutting.crashed());
  FailingFileSystem dying(fs, FailingFileSystem::Named("DeleteRecord C:\\target"), 0,
                          FailingFileSystem::Mode::kCrash);
  {
    UndoRecord undo(dying, kUndoFile);
    PutRightCutOffRun(dying, kFolder, {}, &undo);
  }
  ASSERT_TRUE(dying.crashed());
  ASSERT_EQ(fs.Tree(kFolder).count(kRecordName), 1u);
  ListAgain(fs);
  EXPECT_EQ(fs.Tree(kFolder), afterFirst);
  EXPECT_EQ(Undoable(fs), 3);
  EXPECT_EQ(UndoInANewWindow(fs).renamed, 3);
  EXPECT_EQ(fs.Tree(kFolder), original.Tree(kFolder));
}

// A run that left a file in its work folder keeps its journal; putting it
// right gives every file its old name, and leaves nothing to undo.
TEST(Crash, ARunPutRightLeavesNothingToUndo) {
  MemoryFileSystem fs;
  Build(fs, kScenes[0]);
  MemoryFileSystem original;
  Build(original, kScenes[0]);
  FailingFileSystem stuck(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\4.txt"), 5);
  UndoRecord undo(stuck, kUndoFile);
  const OperationResult run = BatchRename(stuck, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), undo));
  ASSERT_EQ(run.renamed, 2);
  ASSERT_FALSE(run.foldersLeft.empty());
  EXPECT_EQ(Undoable(fs), 0) << "a folder with a file in a work folder asks to be put right first";
  OperationResult result;
  ASSERT_TRUE(PutRightIfUnfinished(fs, result));
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(fs.Tree(kFolder), original.Tree(kFolder));
  EXPECT_EQ(Undoable(fs), 0);
}

// A run whose mark of the end was lost is done on the disk: it can be
// undone.  A file that could not leave in the first pass is done where it
// is, as the mark of the second pass says.
TEST(Crash, ARunWithoutItsEndMarkCanBeUndone) {
  struct Case {
    const char* what;
    FailingFileSystem::Picker fails;
    int renamed;
  };
  const Case kCases[] = {
      {"every mark lost", FailingFileSystem::Named("AppendRecord"), 3},
      {"the end mark lost, and 1.txt could not leave",
       [appends = 0](std::size_t, const std::string& call) mutable {
         if (call.rfind("AppendRecord", 0) == 0) return ++appends == 2;
         return call.rfind("Move C:\\target\\1.txt >", 0) == 0;
       },
       2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    Build(fs, kScenes[0]);
    MemoryFileSystem original;
    Build(original, kScenes[0]);
    FailingFileSystem failing(fs, c.fails, 0, FailingFileSystem::Mode::kFail);
    UndoRecord record(failing, kUndoFile);
    ASSERT_EQ(BatchRename(failing, WithUndo(RequestFor(fs, "C:\\target", Numbering(2)), record)).renamed,
              c.renamed);
    const FolderRuns runs = InspectRuns(fs, ListFolderAt(fs, kFolder), &record);
    EXPECT_FALSE(runs.unfinished);
    EXPECT_EQ(runs.undoable, c.renamed);
    EXPECT_EQ(Undoable(fs), c.renamed);
    const OperationResult undo = UndoLastRun(fs, kFolder, {}, &record);
    EXPECT_EQ(undo.renamed, c.renamed);
    EXPECT_TRUE(undo.problems.empty());
    EXPECT_EQ(WithoutLitter(fs.Tree(kFolder)), original.Tree(kFolder));
  }
}

// The journal's names are the program's in any letter case: no file takes
// them, and a file of the user's that has one is never written over.
TEST(Crash, TheJournalsNamesAreKept) {
  MemoryFileSystem fs;
  fs.AddFolder(kFolder);
  fs.AddFile(kFolder + u"\\$_Vorel_$.txt", "user data 1");
  fs.AddFile(kFolder + u"\\b.txt", "b");
  const OperationResult taken =
      BatchRename(fs, RequestFor(fs, "C:\\target", Extension("txt", "journal.new")));
  ASSERT_EQ(taken.problems.size(), 1u);
  EXPECT_EQ(taken.problems[0].reason, NameProblem::kUnlistedFileHasName);
  EXPECT_EQ(fs.Tree(kFolder).at(u"$_Vorel_$.txt"), "user data 1");

  // The journal is written as a draft first, and the draft's name is kept too.
  for (const WideString name : {u"$_VOREL_$.JOURNAL", u"$_Vorel_$.journal.NEW"}) {
    SCOPED_TRACE(Utf8(name));
    MemoryFileSystem other;
    other.AddFolder(kFolder);
    other.AddFile(kFolder + u"\\" + name, "user data 2");
    other.AddFile(kFolder + u"\\a.txt", "a");
    EXPECT_EQ(BatchRename(other, RequestFor(other, "C:\\target", Prefix("x"))).refusal,
              RenameRefusal::kNoJournal);
    EXPECT_EQ(other.Tree(kFolder), (Tree{{name, "user data 2"}, {u"a.txt", "a"}}));
  }
}

}  // namespace
}  // namespace rename_test
