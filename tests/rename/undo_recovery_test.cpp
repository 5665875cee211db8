// Undo of the last run, and putting right a run that was cut off, over real
// folders under the Win32 services.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fs/names.h"
#include "fs/win32_file_system.h"
#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "rename/finish.h"
#include "rename/put_right.h"
#include "rename/undo.h"
#include "session/rename_texts.h"
#include "tests/fs/failing_file_system.h"
#include "tests/rename/cut_off_run.h"
#include "tests/rename/rename_request.h"
#include "tests/support/temp_folder.h"

namespace rename_test {

using fs_test::FailingFileSystem;

using namespace test_support;
namespace {

const std::string kJournal = "$_Vorel_$.journal";

class RestoreTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  std::string Target() const { return temp_ / "target"; }
  WideString Folder() { return fs_.FromAnsi(Target()); }

  // With empty files of the names `native`, made through Linux first: names
  // that differ only in letter case, which Win32 cannot make side by side.
  void Fresh(const Content& content, const std::vector<std::string>& native = {}) {
    SetCurrentDirectoryA(temp_.Path().c_str());
    RemoveTree(Target());
    MakeFolder(Target());
    if (!native.empty()) {
      ASSERT_TRUE(MakeEmptyFilesNatively(Target(), native));
    }
    Content inside;
    for (const auto& [name, data] : content) inside["target\\" + name] = data;
    temp_.Make(inside);
  }
  // The target folder's tree; the journal is left out and said.
  Content Read(bool* journal = nullptr) const {
    SetCurrentDirectoryA(temp_.Path().c_str());
    Content tree = TempFolder::ReadTree(Target());
    const bool had = tree.erase(kJournal) == 1;
    if (journal) *journal = had;
    return tree;
  }
  OperationResult Rename(const Rules& rules, FileSystem* fileSystem = nullptr) {
    return BatchRename(fileSystem ? *fileSystem : fs_, WithUndo(RequestFor(fs_, Target(), rules), undo_));
  }
  // The tree without an empty work folder, which a run cut off between its
  // last move and the removal of that folder leaves for the next run to clear.
  Content WithoutEmptyWorkFolders(Content tree) const {
    for (auto entry = tree.begin(); entry != tree.end();) {
      const std::string& name = entry->first;
      const auto next = std::next(entry);
      const bool empty = next == tree.end() || next->first.rfind(name, 0) != 0;
      entry = name.rfind("$_Temp", 0) == 0 && name.ends_with("_$\\") && empty ? tree.erase(entry) : next;
    }
    return tree;
  }
  bool Unfinished() {
    const FolderListing listing = ListFolderAt(fs_, Folder());
    return InspectRuns(fs_, listing, &undo_).unfinished;
  }

  std::string startDirectory_ = CurrentDirectory();
  Win32FileSystem fs_;
  TempFolder temp_;
  // Beside the settings, outside the folder.
  UndoRecord undo_{fs_, fs_.FromAnsi(temp_ / "Vorel.undo")};
};

// --- Undo --------------------------------------------------------------------

struct UndoCase {
  const char* what;
  Content before;
  Rules rules;
  int renamed;
  // The calls of the run that fail.
  FailingFileSystem::Picker fails = nullptr;
};

const UndoCase kUndoCases[] = {
    {"a prefix", {{"a.txt", "a"}, {"b.jpg", "b"}}, Prefix("x_"), 2},
    {"a numbering shift", {{"1.txt", "one"}, {"2.txt", "two"}}, Numbering(2), 2},
    {"a swap", {{"10.txt", "ten"}, {"9.txt", "nine"}}, Numbering(9), 2},
    {"a change of letter case only", {{"a.txt", "a"}, {"b.txt", "b"}}, Replace("a", "A"), 1},
    {"a run that partly failed", {{"a.txt", "a"}, {"b.txt", "b"}, {"xb.txt\\", kFolderMark}}, Prefix("x"), 1},
    // The record holds the files that took their new names, not one that
    // went into the work folder and came back.
    {"a file that came back from the work folder",
     {{"a.txt", "a"}, {"b.txt", "b"}},
     Prefix("x"),
     1,
     [](std::size_t, const std::string& call) {
       return call.rfind("Move ", 0) == 0 && call.ends_with("\\target\\xa.txt");
     }},
};

TEST_F(RestoreTest, UndoGivesEveryRenamedFileItsOldNameBack) {
  for (const UndoCase& c : kUndoCases) {
    SCOPED_TRACE(c.what);
    Fresh(c.before);
    const Content before = Read();
    FailingFileSystem failing(fs_, c.fails, ERROR_ACCESS_DENIED);
    ASSERT_EQ(Rename(c.rules, &failing).renamed, c.renamed);
    ASSERT_NE(Read(), before);
    EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, c.renamed);

    const OperationResult undo = UndoLastRun(fs_, Folder(), {}, &undo_);
    EXPECT_EQ(undo.refusal, RenameRefusal::kNone);
    EXPECT_EQ(undo.renamed, c.renamed);
    EXPECT_TRUE(undo.problems.empty());
    EXPECT_TRUE(undo.foldersLeft.empty());
    bool journal = true;
    EXPECT_EQ(Read(&journal), before);
    EXPECT_FALSE(journal) << "an undo that is done leaves no record";

    // A second undo finds nothing to do.
    const OperationResult again = UndoLastRun(fs_, Folder(), {}, &undo_);
    EXPECT_TRUE(again.nothingToDo);
    EXPECT_EQ(again.renamed, 0);
    EXPECT_EQ(Read(), before);
  }
}

// Only a file that is still as the run left it is undone: one renamed, one
// deleted and one replaced by another file of the same name since are left
// alone and reported; a file whose old name was taken since stays too.  One
// only edited since is undone: Wine reports a file's last-write time as its
// creation time, which is then no creation time to go by.
TEST_F(RestoreTest, UndoLeavesAloneWhatChangedSinceTheRun) {
  Fresh({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "d"}, {"e.txt", "e"}});
  ASSERT_EQ(Rename(Prefix("x")).renamed, 5);
  ASSERT_TRUE(MoveFileA((Target() + "\\xa.txt").c_str(), (Target() + "\\other.txt").c_str()));
  ASSERT_TRUE(DeleteFileA((Target() + "\\xb.txt").c_str()));
  ReplaceFile(Target() + "\\xc.txt", "another c");
  WriteFile(Target() + "\\e.txt", "a new e");
  AppendToFile(Target() + "\\xd.txt", ", edited");

  const OperationResult undo = UndoLastRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(undo.renamed, 1);
  std::map<std::string, NameProblem> why;
  for (const RenameProblem& p : undo.problems)
    why[NameOf(p.currentName) + ">" + NameOf(p.newName)] = p.reason;
  EXPECT_EQ(why, (std::map<std::string, NameProblem>{{"xa.txt>a.txt", NameProblem::kChangedSinceRun},
                                                     {"xb.txt>b.txt", NameProblem::kChangedSinceRun},
                                                     {"xc.txt>c.txt", NameProblem::kChangedSinceRun},
                                                     {"xe.txt>e.txt", NameProblem::kTakenSinceRun}}));
  for (const RenameProblem& p : undo.problems) {
    if (p.reason == NameProblem::kTakenSinceRun) {
      EXPECT_EQ(NameOf(p.where), Target() + "\\xe.txt");
    }
  }
  EXPECT_EQ(Read(), (Content{{"other.txt", "a"},
                             {"xc.txt", "another c"},
                             {"d.txt", "d, edited"},
                             {"xe.txt", "e"},
                             {"e.txt", "a new e"}}));
}

// One failing call anywhere in an undo, and a crash anywhere in it: no
// content is lost or doubled, and every file not under its old name is in
// the report, with where it is when that is not in the folder under its name.
TEST_F(RestoreTest, UndoUnderInjectedFaultsLosesNothing) {
  const Content files = {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}};
  const auto renamedState = [&] {
    Fresh(files);
    ASSERT_EQ(Rename(Numbering(2)).renamed, 3);
  };
  renamedState();
  FailingFileSystem recorder(fs_);
  ASSERT_EQ(UndoLastRun(recorder, Folder(), {}, &undo_).renamed, 3);
  const std::size_t calls = recorder.callCount();

  int faults = 0;
  for (const auto mode : {FailingFileSystem::Mode::kFail, FailingFileSystem::Mode::kCrash}) {
    for (std::size_t k = 0; k < calls; ++k) {
      SCOPED_TRACE(std::string(mode == FailingFileSystem::Mode::kCrash ? "crash" : "failure") + " at call " +
                   std::to_string(k));
      renamedState();
      FailingFileSystem failing(fs_, FailingFileSystem::Call(k), ERROR_ACCESS_DENIED, mode);
      const OperationResult undo = UndoLastRun(failing, Folder(), {}, &undo_);
      faults += failing.injected();
      if (mode == FailingFileSystem::Mode::kCrash && Unfinished())
        PutRightCutOffRun(fs_, Folder(), {}, &undo_);

      const Content after = Read();
      std::map<std::string, int> copies;
      for (const auto& [path, data] : after) ++copies[data];
      for (const auto& [name, data] : files) EXPECT_EQ(copies[data], 1) << data;
      if (mode == FailingFileSystem::Mode::kFail) {
        // Every file is back under its old name or in the report.
        int home = 0;
        for (const auto& [name, data] : files) home += after.count(name) && after.at(name) == data;
        if (undo.refusal == RenameRefusal::kNone && !undo.nothingToDo) {
          EXPECT_EQ(home + static_cast<int>(undo.problems.size()), 3);
          EXPECT_LE(undo.renamed, home);
        }
        const std::string report = NameOf(GiveBackReport(fs_, undo));
        for (const RenameProblem& p : undo.problems) {
          EXPECT_NE(report.find(NameOf(p.currentName) + " → " + NameOf(p.newName)), std::string::npos)
              << report;
          if (!p.where.empty()) {
            EXPECT_NE(report.find(NameOf(p.where)), std::string::npos) << report;
          }
        }
      }
    }
  }
  std::printf("undo: %d faults injected\n", faults);
}

// An undo that can move no file says why for each, and leaves the run's
// record as it was, so that the undo can be had once the names are free.
TEST_F(RestoreTest, AnUndoThatCanMoveNothingSaysWhyAndStaysPossible) {
  Fresh({{"a.txt", "a"}});
  ASSERT_EQ(Rename(Prefix("x")).renamed, 1);
  WriteFile(Target() + "\\a.txt", "a new a");
  const OperationResult undo = UndoLastRun(fs_, Folder(), {}, &undo_);
  EXPECT_FALSE(undo.nothingToDo);
  EXPECT_EQ(undo.renamed, 0);
  ASSERT_EQ(undo.problems.size(), 1u);
  EXPECT_EQ(undo.problems[0].reason, NameProblem::kTakenSinceRun);
  EXPECT_EQ(Read(), (Content{{"a.txt", "a new a"}, {"xa.txt", "a"}}));

  ASSERT_TRUE(DeleteFileA((Target() + "\\a.txt").c_str()));
  EXPECT_EQ(UndoLastRun(fs_, Folder(), {}, &undo_).renamed, 1);
  EXPECT_EQ(Read(), (Content{{"a.txt", "a"}}));
}

// A run that renamed nothing (its one file open in another program) is a
// new run in the folder all the same: the run before it is no longer offered
// for undo, in this window or the next.
TEST_F(RestoreTest, ARunThatRenamedNothingForgetsTheRunBeforeIt) {
  Fresh({{"a.txt", "a"}});
  ASSERT_EQ(Rename(Prefix("x")).renamed, 1);
  ASSERT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, 1);
  // Open without leave to delete, so that nobody can rename it.
  const HANDLE open = CreateFileA((Target() + "\\xa.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  const OperationResult second = Rename(Prefix("y"));
  CloseHandle(open);
  EXPECT_EQ(second.renamed, 0);
  EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, 0);
  UndoRecord nextWindow(fs_, undo_.path());
  EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &nextWindow).undoable, 0);
  EXPECT_TRUE(UndoLastRun(fs_, Folder(), {}, &undo_).nothingToDo);
  EXPECT_EQ(Read(), (Content{{"xa.txt", "a"}}));
}

// A name taken while the undo runs is reported as taken since the run, as
// one taken before it is: the user knows of the run, not of a listing.
TEST_F(RestoreTest, ANameTakenDuringTheUndoIsTakenSinceTheRun) {
  Fresh({{"a.txt", "a"}, {"b.txt", "b"}});
  ASSERT_EQ(Rename(Prefix("x")).renamed, 2);
  OperationWatch watch;
  watch.progress = [&](const RunProgress& progress) {
    if (progress.pass == 1 && progress.name == u"xb.txt") WriteFile(Target() + "\\a.txt", "a new a");
  };
  const OperationResult undo = UndoLastRun(fs_, Folder(), {}, &undo_, watch);
  EXPECT_EQ(undo.renamed, 1);
  ASSERT_EQ(undo.problems.size(), 1u);
  EXPECT_EQ(undo.problems[0].reason, NameProblem::kTakenSinceRun);
  EXPECT_EQ(NameOf(undo.problems[0].where), Target() + "\\xa.txt");
  EXPECT_EQ(Read(), (Content{{"a.txt", "a new a"}, {"b.txt", "b"}, {"xa.txt", "a"}}));
}

// An undo whose work folder cannot be removed keeps its journal, which names
// that folder, so that the next run clears the folder away.
TEST_F(RestoreTest, AnUndoWhoseWorkFolderStaysKeepsItsJournal) {
  Fresh({{"a.txt", "a"}});
  ASSERT_EQ(Rename(Prefix("x")).renamed, 1);
  FailingFileSystem keepsFolders(fs_, FailingFileSystem::Named("RemoveFolder"), ERROR_ACCESS_DENIED);
  const OperationResult undo = UndoLastRun(keepsFolders, Folder(), {}, &undo_);
  EXPECT_EQ(undo.renamed, 1);
  ASSERT_EQ(undo.foldersLeft.size(), 1u);
  bool journal = false;
  EXPECT_EQ(Read(&journal), (Content{{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}}));
  EXPECT_TRUE(journal);
  EXPECT_FALSE(Unfinished());
  EXPECT_EQ(Rename(Prefix("y")).renamed, 1);
  EXPECT_EQ(Read(), (Content{{"ya.txt", "a"}}));
}

// Two windows of one program in one folder: the first renamed there, the
// second renamed other files since.  The first window's undo gives back the
// second's run, the folder's last, and then neither window offers a run to
// undo.
TEST_F(RestoreTest, AnUndoGivesBackTheFoldersLastRunWhicheverWindowMadeIt) {
  Fresh({{"a.txt", "a"}, {"b.jpg", "b"}});
  UndoRecord first(fs_, undo_.path()), second(fs_, undo_.path());
  ASSERT_EQ(BatchRename(fs_, WithUndo(RequestFor(fs_, Target(), Prefix("x_")), first)).renamed, 2);
  ASSERT_EQ(BatchRename(fs_, WithUndo(RequestFor(fs_, Target(), Extension("jpg", "jpeg")), second)).renamed,
            1);
  EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &first).undoable, 1);

  const OperationResult undo = UndoLastRun(fs_, Folder(), {}, &first);
  EXPECT_EQ(undo.renamed, 1);
  EXPECT_TRUE(undo.problems.empty()) << NameOf(GiveBackReport(fs_, undo));
  EXPECT_EQ(Read(), (Content{{"x_a.txt", "a"}, {"x_b.jpg", "b"}}));
  for (UndoRecord* window : {&first, &second})
    EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), window).undoable, 0);
}

// An undo that could not give every file back keeps those in the record:
// once they are as the run left them again (renamed back by hand, the old
// name free again), a second undo gives them back.
TEST_F(RestoreTest, WhatAnUndoCouldNotGiveBackStaysToUndo) {
  const Content files = {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}};
  Fresh(files);
  ASSERT_EQ(Rename(Prefix("x")).renamed, 3);
  ASSERT_TRUE(MoveFileA((Target() + "\\xa.txt").c_str(), (Target() + "\\other.txt").c_str()));
  WriteFile(Target() + "\\b.txt", "a new b");
  const OperationResult first = UndoLastRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(first.renamed, 1);
  EXPECT_EQ(first.problems.size(), 2u) << NameOf(GiveBackReport(fs_, first));
  EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, 2);

  ASSERT_TRUE(MoveFileA((Target() + "\\other.txt").c_str(), (Target() + "\\xa.txt").c_str()));
  ASSERT_TRUE(DeleteFileA((Target() + "\\b.txt").c_str()));
  const OperationResult second = UndoLastRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(second.renamed, 2);
  EXPECT_TRUE(second.problems.empty()) << NameOf(GiveBackReport(fs_, second));
  EXPECT_EQ(Read(), files);
  EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, 0);
}

// --- Putting right a run that was cut off ---------------------------------------

struct Scene {
  const char* what;
  Content before;
  Rules rules;
  std::vector<std::string> native = {};
};

// Names another system gave: two that differ only in letter case, ones
// outside Shift_JIS, ones that end in a dot or a blank.
const Content kNamesOfAnotherSystem = {
    {"caf{U+00E9}.txt", "cafe"}, {"{U+C0AC}{U+C9C4}.jpg", "photo"}, {"b.", "b"}, {"c ", "c"}, {"d.txt", "d"}};

const Scene kScenes[] = {
    {"shift", {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}}, Numbering(2)},
    {"swap", {{"10.txt", "ten"}, {"9.txt", "nine"}}, Numbering(9)},
    {"three-way cycle", {{"10.txt", "ten"}, {"11.txt", "eleven"}, {"9.txt", "nine"}}, Numbering(9)},
    {"collision with a subfolder",
     {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"2.txt\\", kFolderMark}},
     Numbering(1)},
    {"case only", {{"a.txt", "a"}, {"ab.txt", "ab"}, {"b.txt", "b"}}, Replace("a", "A")},
    // Putting right leaves the user's folder of a work folder's name alone.
    {"beside a folder of the user's named like a work folder",
     {{"a.txt", "a"}, {"b.txt", "b"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\mine.txt", "mine"}},
     Prefix("x_")},
    {"names of another system, numbered", kNamesOfAnotherSystem, Numbering(1), {"A.TXT", "a.txt"}},
    {"names of another system, prefixed", kNamesOfAnotherSystem, Prefix("x"), {"A.TXT", "a.txt"}},
};

// A crash at every call of a run on real files, then what the next listing
// does: the folder is found unfinished and put right, and then holds exactly
// what it held before; or the run was done before the crash and the folder
// holds what a finished run leaves.
TEST_F(RestoreTest, ARunCutOffAtAnyCallIsPutRight) {
  int crashes = 0, putRight = 0;
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    Fresh(scene.before, scene.native);
    const Content before = Read();
    const BatchRenameRequest request = RequestFor(fs_, Target(), scene.rules);
    FailingFileSystem recorder(fs_);
    BatchRename(recorder, request);
    const Content done = Read();
    const std::size_t calls = recorder.callCount();

    for (std::size_t k = 0; k < calls; ++k) {
      SCOPED_TRACE("crash at call " + std::to_string(k));
      Fresh(scene.before, scene.native);
      FailingFileSystem crashing(fs_, FailingFileSystem::Call(k), 0, FailingFileSystem::Mode::kCrash);
      BatchRename(crashing, RequestFor(fs_, Target(), scene.rules));
      ++crashes;
      if (Unfinished()) {
        ++putRight;
        const OperationResult result = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
        EXPECT_TRUE(result.problems.empty()) << NameOf(GiveBackReport(fs_, result));
        bool journal = true;
        EXPECT_EQ(Read(&journal), before);
        EXPECT_FALSE(journal);
      } else {
        const Content now = WithoutEmptyWorkFolders(Read());
        EXPECT_TRUE(now == before || now == done);
      }
    }
  }
  std::printf("crash on real files: %d crash points, %d put right\n", crashes, putRight);
  EXPECT_GT(putRight, 0);
}

// A journal that is damaged or cut short moves nothing but what is in a work
// folder, each file back under the name it has there where that is free, and
// says that it could not read the journal and which files it could not put
// back.
TEST_F(RestoreTest, ADamagedJournalMovesOnlyWhatIsInAWorkFolder) {
  for (const bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "cut short" : "damaged");
    // A shift cut off after its first move: 1.txt waits in the work folder as
    // 2.txt, whose old owner still has the name.
    Fresh({{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}});
    const BatchRenameRequest request = RequestFor(fs_, Target(), Numbering(2));
    FailingFileSystem crashing(
        fs_,
        [](std::size_t, const std::string& call) {
          return call.rfind("Move ", 0) == 0 && call.find("2.txt >") != std::string::npos;
        },
        0, FailingFileSystem::Mode::kCrash);
    BatchRename(crashing, request);
    ASSERT_TRUE(Exists(Target() + "\\$_Temp0_$\\2.txt"));
    const std::string journalPath = Target() + "\\" + kJournal;
    std::string bytes = ReadFile(journalPath);
    if (cutShort) {
      bytes.resize(bytes.size() / 3);
    } else {
      for (std::size_t i = 20; i < bytes.size(); i += 7) bytes[i] ^= 0x5A;
    }
    SetFileAttributesA(journalPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(journalPath.c_str());
    WriteFile(journalPath, bytes);
    ASSERT_TRUE(Unfinished());

    const OperationResult result = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_TRUE(result.journalDamaged);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].reason, NameProblem::kTakenSinceRun);
    EXPECT_EQ(NameOf(result.problems[0].where), Target() + "\\$_Temp0_$\\2.txt");
    EXPECT_NE(NameOf(GiveBackReport(fs_, result)).find("作業の記録が壊れていた"), std::string::npos);
    // Nothing in the folder itself moved.
    const Content now = Read();
    EXPECT_EQ(now.at("2.txt"), "two");
    EXPECT_EQ(now.at("3.txt"), "three");
    EXPECT_EQ(now.at("$_Temp0_$\\2.txt"), "one");
    EXPECT_TRUE(Unfinished()) << "a file still waits: the question comes again";
  }
}

// A folder of a work folder's name that no journal of the program's names is
// the user's (made by hand, or a copy of a folder from elsewhere): nothing is
// asked about it, putting right moves nothing of it, and a run takes the next
// free work folder and leaves it as it is.
TEST_F(RestoreTest, AWorkFolderNamedByNoJournalIsTheUsers) {
  const Content mine = {{"$_Temp0_$\\", kFolderMark},
                        {"$_Temp0_$\\mine.txt", "mine"},
                        {"$_Temp0_$\\a.txt", "another a"},
                        {"$_Temp3_$\\", kFolderMark},
                        {"$_Temp3_$\\b.txt", "b"}};
  Content before = mine;
  before["a.txt"] = "a";
  Fresh(before);
  EXPECT_FALSE(Unfinished());
  const OperationResult result = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
  EXPECT_TRUE(result.nothingToDo);
  EXPECT_EQ(result.movedOut, 0);
  EXPECT_EQ(result.renamed, 0);
  EXPECT_TRUE(result.problems.empty()) << NameOf(GiveBackReport(fs_, result));
  EXPECT_EQ(Read(), before);

  const OperationResult run = Rename(Prefix("x_"));
  EXPECT_EQ(run.refusal, RenameRefusal::kNone);
  EXPECT_EQ(run.workFolder, "$_Temp1_$");
  EXPECT_EQ(run.renamed, 1);
  Content after = mine;
  after["x_a.txt"] = "a";
  EXPECT_EQ(Read(), after);
  EXPECT_FALSE(Unfinished());
}

// A link named like a work folder (under Windows also a junction), leading
// to a folder with files, is no work folder: with no journal the listing
// finds no run to put right, and beside a damaged journal (which may name
// any work folder) putting right moves nothing of that folder in, and the
// journal goes.  A run leaves it alone.
TEST_F(RestoreTest, ALinkNamedLikeAWorkFolderIsNoWorkFolder) {
  for (const bool damagedJournal : {false, true}) {
    SCOPED_TRACE(damagedJournal ? "beside a damaged journal" : "with no journal");
    Fresh({{"a.txt", "a"}});
    RemoveTree(temp_ / "elsewhere");
    temp_.Make({{"elsewhere\\", kFolderMark}, {"elsewhere\\o.txt", "o"}});
    const std::string link = Target() + "\\$_Temp0_$";
    ASSERT_TRUE(MakeSymbolicLinkNatively(temp_ / "elsewhere", link));
    if (damagedJournal) WriteFile(Target() + "\\" + kJournal, std::string(kRecordMagic) + "damaged");
    const Content elsewhere = TempFolder::ReadTree(temp_ / "elsewhere");
    EXPECT_EQ(Unfinished(), damagedJournal);
    PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_EQ(TempFolder::ReadTree(temp_ / "elsewhere"), elsewhere);
    EXPECT_FALSE(Unfinished());
    EXPECT_EQ(Rename(Prefix("x")).renamed, 1);
    EXPECT_EQ(TempFolder::ReadTree(temp_ / "elsewhere"), elsewhere);
    EXPECT_TRUE(Exists(link));
    ASSERT_TRUE(RemoveSymbolicLinkNatively(link));
    EXPECT_EQ(Read(), (Content{{"xa.txt", "a"}}));
  }
}

// A run that renamed nothing but left a file in its work folder keeps its
// journal, which alone knows the file's old name: putting the run right gives
// the file that name, not the one it has in the work folder.
TEST_F(RestoreTest, ARunThatRenamedNothingButLeftAFileKeepsItsJournal) {
  Fresh({{"a.txt", "a"}});
  const Content before = Read();
  const std::string outOfTheWorkFolder = "Move " + Target() + "\\$_Temp0_$\\";
  FailingFileSystem failing(
      fs_,
      [outOfTheWorkFolder](std::size_t, const std::string& call) {
        return call.rfind(outOfTheWorkFolder, 0) == 0;
      },
      ERROR_ACCESS_DENIED);
  const OperationResult run = Rename(Prefix("x"), &failing);
  EXPECT_EQ(run.renamed, 0);
  ASSERT_EQ(run.foldersLeft.size(), 1u);
  bool journal = false;
  Read(&journal);
  EXPECT_TRUE(journal);
  ASSERT_TRUE(Unfinished());

  const OperationResult result = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
  EXPECT_TRUE(result.problems.empty()) << NameOf(GiveBackReport(fs_, result));
  EXPECT_EQ(Read(&journal), before);
  EXPECT_FALSE(journal);
}

// A file in a work folder whose old name is taken since stays there, and in
// the plan of putting right under the name it is to have: once that name is
// free, the next putting right gives it that name, not the one the cut-off
// run gave it.  The report says what holds the name.
TEST_F(RestoreTest, AFileWhoseOldNameIsTakenWaitsForIt) {
  struct Scene {
    const char* what;
    const char* taker;  // what takes 1.txt after the cut: a file, or a folder
    NameProblem reason;
  };
  const Scene kScenes[] = {
      {"a file", "a new one", NameProblem::kTakenSinceRun},
      {"a folder", kFolderMark, NameProblem::kFolderHasName},
  };
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    Fresh({{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}});
    const Content before = Read();
    // A shift cut off after two moves: 1.txt waits as 2.txt, 2.txt as 3.txt.
    FailingFileSystem crashing(
        fs_,
        [](std::size_t, const std::string& call) {
          return call.rfind("Move ", 0) == 0 && call.find("\\3.txt >") != std::string::npos;
        },
        0, FailingFileSystem::Mode::kCrash);
    Rename(Numbering(2), &crashing);
    ASSERT_EQ(Read(), (Content{{"3.txt", "three"},
                               {"$_Temp0_$\\", kFolderMark},
                               {"$_Temp0_$\\2.txt", "one"},
                               {"$_Temp0_$\\3.txt", "two"}}));
    const std::string taken = Target() + "\\1.txt";
    const bool folder = scene.taker == std::string(kFolderMark);
    if (folder) {
      MakeFolder(taken);
    } else {
      WriteFile(taken, scene.taker);
    }

    const OperationResult first = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_EQ(first.renamed, 1);
    ASSERT_EQ(first.problems.size(), 1u);
    EXPECT_EQ(first.problems[0].reason, scene.reason);
    EXPECT_EQ(NameOf(first.problems[0].where), Target() + "\\$_Temp0_$\\2.txt");
    EXPECT_TRUE(Unfinished());

    ASSERT_TRUE(folder ? RemoveDirectoryA(taken.c_str()) : DeleteFileA(taken.c_str()));
    const OperationResult second = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_EQ(second.renamed, 1);
    EXPECT_TRUE(second.problems.empty()) << NameOf(GiveBackReport(fs_, second));
    bool journal = true;
    EXPECT_EQ(Read(&journal), before);
    EXPECT_FALSE(journal);
  }
}

// Putting right an undo that was cut off, while files wait in a work folder
// for names taken since, keeps its own journal (not the run's record that it
// carries), whether some files could move or none: once the names are free,
// the next putting right gives every file the name the run gave it, and the
// run can be undone as before.
TEST_F(RestoreTest, PuttingRightACutOffUndoKeepsItsJournalWhileFilesWait) {
  struct Scene {
    const char* what;
    std::vector<std::string> taken;
    int restoredFirst;
  };
  const Scene kScenes[] = {
      {"one name taken", {"4.txt"}, 2},
      {"every name taken", {"2.txt", "3.txt", "4.txt"}, 0},
  };
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    Fresh({{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}});
    ASSERT_EQ(Rename(Numbering(2)).renamed, 3);
    const Content renamed = Read();
    // Cut off at the undo's first move back: every file waits in the work
    // folder under its old name.
    const std::string secondPass = "Move " + Target() + "\\$_Temp0_$";
    FailingFileSystem crashing(
        fs_, [secondPass](std::size_t, const std::string& call) { return call.rfind(secondPass, 0) == 0; }, 0,
        FailingFileSystem::Mode::kCrash);
    UndoLastRun(crashing, Folder(), {}, &undo_);
    ASSERT_TRUE(crashing.crashed());
    for (const std::string& name : scene.taken) WriteFile(Target() + "\\" + name, "new " + name);

    const OperationResult first = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_EQ(first.renamed, scene.restoredFirst);
    EXPECT_EQ(first.problems.size(), scene.taken.size()) << NameOf(GiveBackReport(fs_, first));
    bool journal = false;
    Read(&journal);
    EXPECT_TRUE(journal);
    EXPECT_TRUE(Unfinished());

    for (const std::string& name : scene.taken) ASSERT_TRUE(DeleteFileA((Target() + "\\" + name).c_str()));
    const OperationResult second = PutRightCutOffRun(fs_, Folder(), {}, &undo_);
    EXPECT_TRUE(second.problems.empty()) << NameOf(GiveBackReport(fs_, second));
    EXPECT_EQ(Read(), renamed);
    EXPECT_EQ(InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_).undoable, 3);
  }
}

// A file that another program holds open while it waits in the work folder
// can take neither name, and the run leaves it there.  Putting the run right
// would give every file its old name back; it can also be finished: while
// the file is held, it keeps waiting; once the file is free, it takes its
// new name, and the run is the one to undo.
TEST_F(RestoreTest, ARunWhoseFileWaitsCanBeFinishedOnceTheFileIsFree) {
  const Content files = {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}};
  Fresh(files);
  BatchRenameRequest request = WithUndo(RequestFor(fs_, Target(), Prefix("x")), undo_);
  HANDLE held = INVALID_HANDLE_VALUE;
  request.watch.progress = [&](const RunProgress& progress) {
    if (progress.pass != 2 || held != INVALID_HANDLE_VALUE) return;
    held = CreateFileA((Target() + "\\$_Temp0_$\\xb.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  };
  const OperationResult run = BatchRename(fs_, request);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(run.renamed, 2);
  ASSERT_EQ(run.problems.size(), 1u);
  EXPECT_EQ(run.problems[0].reason, NameProblem::kLeftInWorkFolder);
  FolderRuns runs = InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_);
  EXPECT_TRUE(runs.unfinished);
  EXPECT_TRUE(runs.canFinish);
  EXPECT_EQ(runs.waitingFiles, 1);

  const OperationResult whileHeld = FinishCutOffRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(whileHeld.renamed, 0);
  ASSERT_EQ(whileHeld.problems.size(), 1u);
  EXPECT_EQ(whileHeld.problems[0].reason, NameProblem::kInUse);
  EXPECT_TRUE(Unfinished());

  CloseHandle(held);
  const OperationResult finished = FinishCutOffRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(finished.renamed, 1);
  EXPECT_TRUE(finished.problems.empty()) << NameOf(FinishReport(fs_, finished));
  EXPECT_TRUE(finished.foldersLeft.empty());
  bool journal = true;
  EXPECT_EQ(Read(&journal), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}, {"xc.txt", "c"}}));
  EXPECT_FALSE(journal);
  runs = InspectRuns(fs_, ListFolderAt(fs_, Folder()), &undo_);
  EXPECT_FALSE(runs.unfinished);
  EXPECT_EQ(runs.undoable, 3);
  EXPECT_EQ(UndoLastRun(fs_, Folder(), {}, &undo_).renamed, 3);
  EXPECT_EQ(Read(), files);
}

// A rename is refused while the folder holds a run that was cut off.
TEST_F(RestoreTest, ARunIsRefusedUntilTheCutOffOneIsPutRight) {
  Fresh({{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\b.txt", "b"}});
  ASSERT_TRUE(WriteJournalOfACutOffRun(fs_, Folder(), {u"b.txt"}));
  const Content before = Read();
  EXPECT_EQ(Rename(Prefix("x")).refusal, RenameRefusal::kUnfinishedRun);
  EXPECT_EQ(UndoLastRun(fs_, Folder(), {}, &undo_).refusal, RenameRefusal::kUnfinishedRun);
  EXPECT_EQ(Read(), before);
  PutRightCutOffRun(fs_, Folder(), {}, &undo_);
  EXPECT_EQ(Rename(Prefix("x")).renamed, 2);
}

}  // namespace
}  // namespace rename_test
